// The story's movies of tavmovie: short scenes drawn frame by frame on an
// RGB canvas with soft (anti-aliased) edges. Every shape comes from fixed
// formulas, so the same frame index always gives the same picture.
//
// - logo: the studio's name "QUILLMARK" written stroke by stroke in ink on
//   parchment by a quill, a flourish under it, faded in from and out to
//   black;
// - harbour: the harbour at dusk, a sailing boat coming in over the waves,
//   the lighthouse's lamp sweeping, gulls crossing;
// - letter: a letter sliding onto a desk by candle light, its lines written
//   one after the other, then sealed with red wax;
// - street: a street at night under the moon and stars, windows lighting up,
//   gas lamps glowing, a figure in coat and hat walking across.
#ifndef TAV_TOOLS_TAVSCENES_H
#define TAV_TOOLS_TAVSCENES_H

#include <math.h>
#include <stddef.h>

#include <algorithm>
#include <vector>

namespace TavScenes {

static double const kScenePi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

inline Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline double clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// A smooth step from 0 (at a) to 1 (at b).
inline double ease(double a, double b, double t)
{
    double u = clamp01((t - a) / (b - a));
    return u * u * (3.0 - 2.0 * u);
}

struct Point2 {
    double x, y;
};

class Canvas {
public:
    Canvas(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight), m_px((size_t)nWidth * nHeight) {}

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    Rgb at(int x, int y) const { return m_px[(size_t)y * m_nWidth + x]; }

    // Lays the colour over the pixel with the coverage a (0 to 1).
    void blend(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || a <= 0.0) return;
        Rgb& p = m_px[(size_t)y * m_nWidth + x];
        p = mix(p, c, a > 1.0 ? 1.0 : a);
    }

    // Adds light of the colour with the strength a.
    void add(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || a <= 0.0) return;
        Rgb& p = m_px[(size_t)y * m_nWidth + x];
        p.r = std::min(255.0, p.r + c.r * a);
        p.g = std::min(255.0, p.g + c.g * a);
        p.b = std::min(255.0, p.b + c.b * a);
    }

    // Rows y0 to y1 (exclusive) in a vertical gradient from top to bottom.
    void gradient(int y0, int y1, Rgb top, Rgb bottom)
    {
        for (int y = std::max(0, y0); y < y1 && y < m_nHeight; ++y) {
            Rgb c = mix(top, bottom, y1 - y0 > 1 ? (double)(y - y0) / (y1 - y0 - 1) : 0.0);
            for (int x = 0; x < m_nWidth; ++x) m_px[(size_t)y * m_nWidth + x] = c;
        }
    }

    void rect(double x0, double y0, double x1, double y1, Rgb c, double a = 1.0)
    {
        polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, a);
    }

    // A filled ellipse with soft edges.
    void ellipse(double cx, double cy, double rx, double ry, Rgb c, double a = 1.0)
    {
        double r = std::min(rx, ry);
        for (int y = (int)floor(cy - ry - 1); y <= (int)ceil(cy + ry + 1); ++y) {
            for (int x = (int)floor(cx - rx - 1); x <= (int)ceil(cx + rx + 1); ++x) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                double d = sqrt(dx * dx + dy * dy);
                blend(x, y, c, a * clamp01((1.0 - d) * r + 0.5));
            }
        }
    }

    // Light falling off from the centre to nothing at radius r.
    void glow(double cx, double cy, double r, Rgb c, double a)
    {
        for (int y = (int)floor(cy - r); y <= (int)ceil(cy + r); ++y) {
            for (int x = (int)floor(cx - r); x <= (int)ceil(cx + r); ++x) {
                double d = hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
                if (d < 1.0) add(x, y, c, a * (1.0 - d) * (1.0 - d));
            }
        }
    }

    // A filled polygon (even-odd rule) with edges smoothed over four
    // sub-rows a row and exact coverage along each sub-row.
    void polygon(std::vector<Point2> const& pts, Rgb c, double a = 1.0)
    {
        if (pts.size() < 3) return;
        double fTop = pts[0].y, fBottom = pts[0].y;
        for (Point2 const& p : pts) {
            fTop = std::min(fTop, p.y);
            fBottom = std::max(fBottom, p.y);
        }
        std::vector<double> cover((size_t)m_nWidth + 2);
        std::vector<double> xs;
        for (int y = std::max(0, (int)floor(fTop)); y <= (int)ceil(fBottom) && y < m_nHeight; ++y) {
            std::fill(cover.begin(), cover.end(), 0.0);
            bool bAny = false;
            for (int k = 0; k < 4; ++k) {
                double sy = y + (k + 0.5) / 4.0;
                xs.clear();
                for (size_t i = 0; i < pts.size(); ++i) {
                    Point2 p = pts[i], q = pts[(i + 1) % pts.size()];
                    if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy))
                        xs.push_back(p.x + (sy - p.y) * (q.x - p.x) / (q.y - p.y));
                }
                std::sort(xs.begin(), xs.end());
                for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                    addSpan(cover, std::max(0.0, xs[i]), std::min((double)m_nWidth, xs[i + 1]));
                    bAny = true;
                }
            }
            if (!bAny) continue;
            for (int x = 0; x < m_nWidth; ++x) blend(x, y, c, a * cover[(size_t)x] / 4.0);
        }
    }

    // A round-ended line of the width w.
    void line(Point2 p, Point2 q, double w, Rgb c, double a = 1.0)
    {
        double h = w / 2.0;
        for (int y = (int)floor(std::min(p.y, q.y) - h - 1); y <= (int)ceil(std::max(p.y, q.y) + h + 1); ++y) {
            for (int x = (int)floor(std::min(p.x, q.x) - h - 1); x <= (int)ceil(std::max(p.x, q.x) + h + 1); ++x) {
                blend(x, y, c, a * clamp01(h + 0.5 - segmentDistance(x + 0.5, y + 0.5, p, q)));
            }
        }
    }

    static double segmentDistance(double x, double y, Point2 p, Point2 q)
    {
        double dx = q.x - p.x, dy = q.y - p.y;
        double l2 = dx * dx + dy * dy;
        double t = l2 > 0.0 ? clamp01(((x - p.x) * dx + (y - p.y) * dy) / l2) : 0.0;
        return hypot(x - (p.x + t * dx), y - (p.y + t * dy));
    }

    // Every pixel darkened toward black by the factor f (0 black, 1 as is).
    void dim(double f)
    {
        for (Rgb& p : m_px) p = {p.r * f, p.g * f, p.b * f};
    }

private:
    // Adds the part of [x0, x1) that falls on each pixel.
    static void addSpan(std::vector<double>& cover, double x0, double x1)
    {
        if (x1 <= x0) return;
        int i0 = (int)floor(x0), i1 = (int)floor(x1);
        if (i0 == i1) {
            cover[(size_t)i0] += x1 - x0;
            return;
        }
        cover[(size_t)i0] += i0 + 1 - x0;
        for (int i = i0 + 1; i < i1; ++i) cover[(size_t)i] += 1.0;
        if (i1 < (int)cover.size()) cover[(size_t)i1] += x1 - i1;
    }

    int m_nWidth;
    int m_nHeight;
    std::vector<Rgb> m_px;
};

// A pen path: strokes (polylines) drawn in order; reveal() draws the first
// part of their total length and tells where the pen is.
class PenPath {
public:
    void stroke(std::vector<Point2> const& pts) { m_strokes.push_back(pts); }

    double length() const
    {
        double l = 0.0;
        for (auto const& s : m_strokes)
            for (size_t i = 1; i < s.size(); ++i) l += hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
        return l;
    }

    // Draws the path up to the length l with the width w; returns the pen's
    // point there.
    Point2 reveal(Canvas& canvas, double l, double w, Rgb c) const
    {
        Point2 pen = {0.0, 0.0};
        for (auto const& s : m_strokes) {
            for (size_t i = 1; i < s.size(); ++i) {
                double d = hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
                if (l <= 0.0) return pen;
                double t = d > 0.0 ? std::min(1.0, l / d) : 1.0;
                Point2 q = {s[i - 1].x + (s[i].x - s[i - 1].x) * t, s[i - 1].y + (s[i].y - s[i - 1].y) * t};
                canvas.line(s[i - 1], q, w, c);
                pen = q;
                l -= d;
            }
        }
        return pen;
    }

private:
    std::vector<std::vector<Point2>> m_strokes;
};

// Points of an elliptic arc from angle a0 to a1 (radians, y down).
inline std::vector<Point2> arc(double cx, double cy, double rx, double ry, double a0, double a1, int n = 24)
{
    std::vector<Point2> pts;
    for (int i = 0; i <= n; ++i) {
        double a = a0 + (a1 - a0) * i / n;
        pts.push_back({cx + rx * cos(a), cy + ry * sin(a)});
    }
    return pts;
}

inline std::vector<Point2> join(std::vector<Point2> a, std::vector<Point2> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A quill with its nib at the point: a long feather leaning up to the right.
inline void quill(Canvas& canvas, Point2 nib)
{
    double ux = 0.5, uy = -0.866; // along the shaft
    double nx = 0.866, ny = 0.5;  // across it
    auto at = [&](double along, double across) {
        return Point2{nib.x + ux * along + nx * across, nib.y + uy * along + ny * across};
    };
    std::vector<Point2> vane;
    for (int i = 0; i <= 16; ++i) {
        double s = i / 16.0;
        vane.push_back(at(40 + 130 * s, 16 * sin(kScenePi * s) + 4 * (1 - s)));
    }
    for (int i = 16; i >= 0; --i) {
        double s = i / 16.0;
        vane.push_back(at(40 + 130 * s, -11 * sin(kScenePi * s) - 2 * (1 - s)));
    }
    canvas.polygon(vane, {245, 242, 232});
    for (int i = 1; i < 8; ++i) {
        double s = i / 8.0;
        canvas.line(at(40 + 130 * s, 0), at(52 + 130 * s, 14 * sin(kScenePi * s)), 1.0, {200, 196, 186});
    }
    canvas.line(at(0, 0), at(175, 0), 2.5, {150, 130, 100});
    canvas.line(at(0, 0), at(14, 0), 3.5, {40, 30, 25});
}

// ---- The logo: "QUILLMARK" written by a quill.

inline PenPath studioName(double x0, double top, double h)
{
    PenPath path;
    double x = x0;
    auto P = [&](double fx, double fy) { return Point2{x + fx * h, top + fy * h}; };
    // Q
    path.stroke(arc(x + 0.42 * h, top + 0.5 * h, 0.4 * h, 0.5 * h, -kScenePi / 2, 1.5 * kScenePi, 40));
    path.stroke({P(0.5, 0.7), P(0.9, 1.05)});
    x += 0.95 * h;
    // U
    path.stroke(join(join({P(0.05, 0.0)}, arc(x + 0.38 * h, top + 0.62 * h, 0.33 * h, 0.38 * h, kScenePi, 0.0)),
                     {P(0.71, 0.0)}));
    x += 0.9 * h;
    // I
    path.stroke({P(0.1, 0.0), P(0.1, 1.0)});
    x += 0.38 * h;
    // L L
    for (int i = 0; i < 2; ++i) {
        path.stroke({P(0.05, 0.0), P(0.05, 1.0), P(0.6, 1.0)});
        x += 0.75 * h;
    }
    // M
    path.stroke({P(0.05, 1.0), P(0.05, 0.0), P(0.45, 0.62), P(0.85, 0.0), P(0.85, 1.0)});
    x += 1.05 * h;
    // A
    path.stroke({P(0.0, 1.0), P(0.38, 0.0), P(0.76, 1.0)});
    path.stroke({P(0.15, 0.62), P(0.61, 0.62)});
    x += 0.9 * h;
    // R
    path.stroke(join(join({P(0.05, 1.0), P(0.05, 0.0), P(0.35, 0.0)},
                          arc(x + 0.35 * h, top + 0.25 * h, 0.27 * h, 0.25 * h, -kScenePi / 2, kScenePi / 2)),
                     {P(0.05, 0.5)}));
    path.stroke({P(0.3, 0.5), P(0.68, 1.0)});
    x += 0.85 * h;
    // K
    path.stroke({P(0.05, 0.0), P(0.05, 1.0)});
    path.stroke({P(0.68, 0.0), P(0.05, 0.6)});
    path.stroke({P(0.25, 0.42), P(0.7, 1.0)});
    return path;
}

inline void drawLogo(Canvas& canvas, int nIndex, int nFrames)
{
    int w = canvas.width(), h = canvas.height();
    double t = (double)nIndex / nFrames;
    canvas.gradient(0, h, {240, 228, 198}, {222, 204, 166});
    // A darker rim, as on old paper.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double dx = (x - 300.0) / 330.0, dy = (y - 225.0) / 260.0;
            double d = dx * dx + dy * dy;
            if (d > 0.45) canvas.blend(x, y, {150, 110, 60}, 0.5 * clamp01((d - 0.45) / 0.6));
        }
    }
    Rgb const ink = {48, 32, 22};
    // The letters are 70 pixels high; the name is about 7.2 heights wide.
    PenPath name = studioName(47.0, 160.0, 70.0);
    PenPath flourish;
    std::vector<Point2> wave;
    for (int i = 0; i <= 60; ++i) {
        double s = i / 60.0;
        wave.push_back({90.0 + 420.0 * s, 272.0 + 9.0 * sin(2.0 * kScenePi * s) * (1.0 - s)});
    }
    flourish.stroke(wave);
    double fWrite = ease(0.08, 0.72, t);
    double fUnder = ease(0.72, 0.82, t);
    Point2 pen = name.reveal(canvas, name.length() * fWrite, 6.0, ink);
    if (fUnder > 0.0) pen = flourish.reveal(canvas, flourish.length() * fUnder, 3.0, ink);
    if (t < 0.88) quill(canvas, pen);
    // Fades from and to black (the splash's background).
    canvas.dim(ease(0.0, 0.08, t) * (1.0 - ease(0.88, 1.0, t)));
}

// ---- The harbour at dusk.

inline void drawBoat(Canvas& canvas, double x, double y, double fRoll)
{
    Rgb const hull = {60, 38, 28}, sail = {236, 226, 200}, shadowSail = {200, 188, 162};
    double r = fRoll;
    canvas.polygon({{x - 70, y - 14 + r}, {x + 78, y - 14 - r}, {x + 56, y + 12 - r}, {x - 52, y + 12 + r}}, hull);
    canvas.line({x, y - 14}, {x + 2 * r, y - 150}, 4.0, {50, 34, 26});
    canvas.polygon({{x + 6, y - 146}, {x + 6, y - 24}, {x + 80, y - 24}}, sail);
    canvas.polygon({{x - 6, y - 130}, {x - 6, y - 24}, {x - 62, y - 24}}, shadowSail);
    canvas.rect(x - 44, y - 20, x + 50, y - 14, {120, 70, 40});
}

inline void drawGull(Canvas& canvas, double x, double y, double fFlap)
{
    double wing = -8.0 * fFlap;
    canvas.line({x - 14, y + wing}, {x - 5, y - 2}, 2.4, {40, 36, 44});
    canvas.line({x - 5, y - 2}, {x, y + 2}, 2.4, {40, 36, 44});
    canvas.line({x, y + 2}, {x + 5, y - 2}, 2.4, {40, 36, 44});
    canvas.line({x + 5, y - 2}, {x + 14, y + wing}, 2.4, {40, 36, 44});
}

inline void drawHarbour(Canvas& canvas, int nIndex, int nFrames)
{
    int w = canvas.width();
    double t = (double)nIndex / nFrames;
    double fSeconds = nIndex / 25.0;
    int const horizon = 250;
    canvas.gradient(0, horizon, {52, 66, 118}, {246, 176, 112});
    canvas.glow(230, 246, 170, {255, 190, 110}, 0.5);
    canvas.ellipse(230, 250, 44, 44, {255, 214, 140});
    // The far shore: the town's roofs and a church tower on the left.
    canvas.polygon({{0, 252}, {0, 226}, {30, 226}, {44, 212}, {58, 226}, {80, 226}, {80, 196}, {86, 184},
                    {92, 196}, {92, 226}, {130, 226}, {150, 232}, {170, 252}},
                   {92, 70, 84});
    canvas.gradient(horizon, 450, {70, 80, 120}, {18, 30, 60});
    canvas.rect(0, horizon, w, horizon + 3, {250, 200, 140}, 0.7);
    // The sun's path on the water and the waves' crests moving toward us.
    for (int i = 0; i < 26; ++i) {
        double y = horizon + 6 + i * i * 0.32;
        double fPhase = fSeconds * 1.6 + i * 0.9;
        for (int k = 0; k < 7; ++k) {
            double x = fmod(k * 97.0 + i * 53.0 + fSeconds * (8 + i), w + 80.0) - 40.0;
            double len = 14 + i * 1.6;
            canvas.line({x, y + 1.5 * sin(fPhase + k)}, {x + len, y + 1.5 * sin(fPhase + k + 1)}, 1.0 + i * 0.09,
                        {150, 170, 210}, 0.35);
        }
        double fSun = 0.5 * (1.0 - (double)i / 26.0);
        double cx = 230 + 6 * sin(fPhase);
        canvas.line({cx - 30 + i, y}, {cx + 30 - i, y}, 2.0, {255, 200, 130}, fSun);
    }
    // The lighthouse on its rock, the lamp's beam turning.
    canvas.polygon({{430, 450}, {450, 330}, {520, 318}, {600, 340}, {600, 450}}, {34, 30, 38});
    canvas.polygon({{492, 330}, {500, 200}, {528, 200}, {536, 330}}, {230, 222, 210});
    for (int k = 0; k < 3; ++k) canvas.rect(496 - k * 1.5, 236 + k * 36, 532 + k * 1.5, 250 + k * 36, {170, 50, 44});
    canvas.rect(494, 186, 534, 202, {50, 44, 48});
    canvas.polygon({{490, 188}, {514, 168}, {538, 188}}, {50, 44, 48});
    double fBeam = sin(2.0 * kScenePi * fSeconds / 3.0);
    canvas.polygon({{514, 194}, {514 + 300 * fBeam, 150}, {514 + 300 * fBeam, 238}}, {255, 240, 190},
                   0.18 + 0.12 * fabs(fBeam));
    canvas.glow(514, 194, 40, {255, 236, 170}, 0.8);
    // The boat comes in from the left, rolling on the swell.
    double bx = -90 + 460 * ease(0.0, 0.95, t);
    double by = 318 + 3 * sin(fSeconds * 2.2);
    drawBoat(canvas, bx, by, 4 * sin(fSeconds * 2.2));
    canvas.polygon({{bx - 66, by + 12}, {bx + 60, by + 12}, {bx + 50, by + 20}, {bx - 50, by + 20}}, {20, 26, 50},
                   0.5);
    // The pier in front, planks on posts.
    canvas.rect(0, 392, 250, 404, {70, 48, 32});
    for (int k = 0; k < 5; ++k) canvas.rect(10 + 56 * k, 404, 22 + 56 * k, 450, {52, 36, 26});
    canvas.rect(0, 386, 250, 392, {96, 68, 44});
    // Two gulls crossing the sky.
    for (int g = 0; g < 2; ++g) {
        double gx = -40 + (w + 80) * fmod(t * 0.9 + 0.3 * g, 1.0);
        double gy = 90 + 30 * g + 10 * sin(fSeconds * 1.3 + g);
        drawGull(canvas, gx, gy, sin(fSeconds * 7.0 + 2 * g));
    }
    canvas.dim(ease(0.0, 0.06, t) * (1.0 - ease(0.9, 1.0, t)));
}

// ---- The letter on the desk.

inline void drawLetter(Canvas& canvas, int nIndex, int nFrames)
{
    int w = canvas.width(), h = canvas.height();
    double t = (double)nIndex / nFrames;
    double fSeconds = nIndex / 25.0;
    // The desk: dark wood with its grain.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double g = 0.5 + 0.5 * sin(x * 0.05 + 3.0 * sin(y * 0.013 + x * 0.004));
            canvas.blend(x, y, mix({78, 46, 26}, {104, 64, 36}, g), 1.0);
        }
    }
    // The candle on the left and its flickering light.
    double fFlicker = 0.85 + 0.1 * sin(fSeconds * 17.0) + 0.05 * sin(fSeconds * 29.0);
    canvas.glow(70, 130, 260 * fFlicker, {255, 190, 110}, 0.35);
    canvas.ellipse(70, 300, 46, 14, {150, 140, 120});
    canvas.rect(52, 150, 88, 300, {238, 228, 204});
    canvas.ellipse(70, 150, 18, 6, {250, 242, 222});
    canvas.line({70, 150}, {70, 138}, 2.0, {30, 24, 20});
    canvas.ellipse(70 + 2 * sin(fSeconds * 11.0), 124, 7, 16 * fFlicker, {255, 214, 120});
    canvas.ellipse(70 + 2 * sin(fSeconds * 11.0), 129, 3, 8, {255, 250, 220});
    // The sheet slides up from the bottom edge onto the desk.
    double fIn = ease(0.0, 0.2, t);
    double top = 470 - 420 * fIn, left = 170 + 20 * (1.0 - fIn);
    double right = left + 300, bottom = top + 380;
    canvas.polygon({{left + 10, top + 12}, {right + 12, top + 10}, {right + 12, bottom + 10}, {left + 10, bottom + 12}},
                   {30, 18, 10}, 0.45);
    canvas.rect(left, top, right, bottom, {246, 236, 212});
    canvas.rect(left, top + 190, right, top + 192, {220, 206, 176});
    // The lines of the letter, written one after the other.
    PenPath writing;
    for (int line = 0; line < 8; ++line) {
        double y = top + 60 + line * 32;
        double x0 = left + 30, x1 = right - 30 - (line == 7 ? 120 : (line * 37) % 50);
        std::vector<Point2> pts;
        for (double x = x0; x <= x1; x += 2.0) {
            double u = x - x0;
            double fWord = fmod(u, 46.0) < 38.0 ? 1.0 : 0.0; // the gaps between words
            pts.push_back({x + 3.0 * sin(u * 0.9), y - fWord * (5.0 + 4.0 * sin(u * 0.45 + line)) * fabs(sin(u * 0.9))});
        }
        writing.stroke(pts);
    }
    double fWrite = ease(0.24, 0.8, t);
    Point2 pen = writing.reveal(canvas, writing.length() * fWrite, 1.6, {40, 40, 70});
    if (fWrite > 0.0 && fWrite < 1.0) quill(canvas, pen);
    // The seal: a red wax disc pressed at the bottom right.
    double fSeal = ease(0.84, 0.88, t);
    if (fSeal > 0.0) {
        double cx = right - 50, cy = bottom - 50;
        canvas.ellipse(cx + 3, cy + 4, 27, 25, {30, 10, 10}, 0.4 * fSeal);
        canvas.ellipse(cx, cy, 28, 26, {160, 24, 30}, fSeal);
        canvas.ellipse(cx, cy, 18, 17, {128, 16, 22}, fSeal);
        canvas.line({cx - 8, cy + 6}, {cx, cy - 8}, 3.0, {190, 50, 50}, fSeal);
        canvas.line({cx, cy - 8}, {cx + 8, cy + 6}, 3.0, {190, 50, 50}, fSeal);
    }
    canvas.dim(ease(0.0, 0.05, t) * (1.0 - ease(0.92, 1.0, t)));
}

// ---- The street at night.

inline void drawWalker(Canvas& canvas, double x, double y, double fStep)
{
    Rgb const coat = {14, 12, 18};
    double s = sin(fStep);
    canvas.line({x - 2, y - 50}, {x - 2 + 14 * s, y}, 7.0, coat);
    canvas.line({x + 2, y - 50}, {x + 2 - 14 * s, y}, 7.0, coat);
    canvas.polygon({{x - 14, y - 48}, {x - 10, y - 112}, {x + 10, y - 112}, {x + 16, y - 48}}, coat);
    canvas.line({x + 6, y - 104}, {x + 6 - 10 * s, y - 62}, 6.0, coat);
    canvas.ellipse(x + 1, y - 124, 10, 12, coat);
    canvas.rect(x - 16, y - 134, x + 18, y - 130, coat);
    canvas.rect(x - 10, y - 152, x + 12, y - 133, coat);
}

inline void drawStreet(Canvas& canvas, int nIndex, int nFrames)
{
    int w = canvas.width(), h = canvas.height();
    double t = (double)nIndex / nFrames;
    double fSeconds = nIndex / 25.0;
    canvas.gradient(0, 330, {8, 10, 28}, {34, 40, 78});
    // Stars at fixed places, twinkling.
    unsigned int nSeed = 12345u;
    for (int i = 0; i < 70; ++i) {
        nSeed = nSeed * 1103515245u + 12345u;
        double x = (nSeed >> 8) % (unsigned)w;
        nSeed = nSeed * 1103515245u + 12345u;
        double y = (nSeed >> 8) % 200u;
        double a = 0.5 + 0.5 * sin(fSeconds * 3.0 + i * 1.7);
        canvas.ellipse(x, y, 1.2, 1.2, {230, 230, 255}, 0.4 + 0.6 * a);
    }
    // The moon, a crescent in the sky's colour cut out of the disc.
    canvas.glow(470, 70, 90, {180, 190, 230}, 0.25);
    canvas.ellipse(470, 70, 30, 30, {240, 238, 220});
    canvas.ellipse(482, 62, 27, 27, canvas.at(500, 40));
    // The houses: gabled fronts of different heights, lit windows.
    struct House {
        double x0, x1, top, roof;
    } const houses[] = {{-10, 110, 150, 60}, {110, 220, 120, 50}, {220, 320, 170, 40},
                        {320, 450, 130, 70}, {450, 540, 160, 45}, {540, 620, 140, 55}};
    int nHouse = 0;
    for (House const& hs : houses) {
        Rgb wall = nHouse % 2 ? Rgb{28, 26, 38} : Rgb{36, 32, 44};
        canvas.rect(hs.x0, hs.top, hs.x1, 340, wall);
        canvas.polygon({{hs.x0 - 6, hs.top}, {(hs.x0 + hs.x1) / 2, hs.top - hs.roof}, {hs.x1 + 6, hs.top}},
                       {20, 18, 28});
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 2; ++col) {
                double wx = hs.x0 + 22 + col * (hs.x1 - hs.x0 - 66), wy = hs.top + 24 + row * 52;
                if (wy + 30 > 320) continue;
                // Each window lights up at its own moment.
                double fAt = 0.1 + 0.13 * ((nHouse * 5 + row * 3 + col * 7) % 6);
                double fOn = ease(fAt, fAt + 0.04, t);
                bool bLit = (nHouse + row + col) % 3 != 1;
                Rgb glass = bLit ? mix({40, 44, 70}, {250, 206, 120}, fOn) : Rgb{40, 44, 70};
                canvas.rect(wx, wy, wx + 22, wy + 30, glass);
                canvas.rect(wx + 10, wy, wx + 12, wy + 30, wall);
                canvas.rect(wx, wy + 14, wx + 22, wy + 16, wall);
                if (bLit && fOn > 0.0) canvas.glow(wx + 11, wy + 15, 40, {250, 190, 100}, 0.25 * fOn);
            }
        }
        ++nHouse;
    }
    // The cobbled street.
    canvas.gradient(340, h, {46, 44, 54}, {30, 28, 36});
    for (int row = 0; row < 8; ++row) {
        double y = 348 + row * row * 1.6 + row * 6;
        double sw = 18 + row * 6;
        for (double x = fmod(row * 17.0, sw) - sw; x < w + sw; x += sw)
            canvas.ellipse(x, y, sw * 0.42, 2.5 + row * 0.8, {62, 60, 72}, 0.8);
    }
    // Two gas lamps with their halos and the pools of light under them.
    for (double lx : {150.0, 430.0}) {
        canvas.ellipse(lx, 420, 90, 18, {250, 200, 120}, 0.15);
        canvas.rect(lx - 3, 250, lx + 3, 420, {18, 18, 22});
        canvas.rect(lx - 12, 226, lx + 12, 252, {30, 30, 34});
        canvas.rect(lx - 9, 230, lx + 9, 248, {255, 222, 150});
        canvas.polygon({{lx - 16, 228}, {lx, 214}, {lx + 16, 228}}, {18, 18, 22});
        canvas.glow(lx, 239, 110, {255, 200, 120}, 0.45);
    }
    // The figure walks from the left to the right, its shadow on the street.
    double wx = -30 + (w + 60) * ease(0.05, 1.0, t);
    canvas.ellipse(wx + 30, 432, 40, 5, {10, 10, 14}, 0.5);
    drawWalker(canvas, wx, 432, fSeconds * 2.0 * kScenePi / 0.9);
    canvas.dim(ease(0.0, 0.06, t) * (1.0 - ease(0.9, 1.0, t)));
}

} // namespace TavScenes

#endif // TAV_TOOLS_TAVSCENES_H
