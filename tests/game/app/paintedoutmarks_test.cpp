// The stamps of the system's tuxpaint-stamps-default that bear words, a
// maker's name or an emblem are taken by every picture of the content with
// those marks painted out. The build writes each such stamp as the
// pictures take it (data/stamps_unmarked/<its path>); each mark below is
// told on the stamp as the system ships it, by its box and its look (pale
// or dark strokes, or all that stands out from the surface round the box).
// Of its pixels no more than a quarter may still be as they were, and none
// of its letters or signs may be left readable: no run of the mark's
// pixels left as they were, touching each other side by side or corner to
// corner, of more than two pixels (a letter of the smallest of these
// marks, in the spanner's groove three to five pixels high, is a longer
// run; what the painting leaves of the real marks is single pixels and
// pairs, which read as no sign).
// Where the mark lies on a plain surface, the painted box shows no
// straight edge either: no row or column of the box and a little round it
// where the colour jumps all along.
#include "engine/testutil/surface_pixel.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface load(std::string const& sPath)
{
    return Surface(IMG_Load(sPath.c_str()), SDL_FreeSurface);
}

struct Rgba {
    int r, g, b, a;
};

Rgba pixelOf(SDL_Surface* pSurface, int nX, int nY)
{
    surfacepixel::RGBA c = surfacepixel::at(pSurface, nX, nY);
    return Rgba{c.r, c.g, c.b, c.a};
}

int difference(Rgba const& a, Rgba const& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Mark {
    char const* psStamp;
    int nLeft, nTop, nRight, nBottom; // right and bottom outside
    enum Look { PALE, DARK, STANDS_OUT } look;
    // PALE: every channel above nLevel, the channels within nSpread of each
    // other; DARK: every channel below nLevel; STANDS_OUT: farther than
    // nLevel from the mean of the opaque pixels round the box.
    int nLevel, nSpread;
    bool bRound;   // the mark fills the ellipse of its box only
    bool bSurface; // on a plain surface: no straight edge may show
};

void PrintTo(Mark const& mark, std::ostream* pOut)
{
    *pOut << mark.psStamp << " (" << mark.nLeft << ", " << mark.nTop << ")";
}

std::vector<Mark> const& marks()
{
    static std::vector<Mark> const list = {
        // the model's badge on the camera's front, the writing round its lens
        {"hobbies/camera_35mm.png", 22, 32, 46, 40, Mark::PALE, 60, 70, false, true},
        {"hobbies/camera_35mm.png", 77, 70, 92, 76, Mark::PALE, 70, 70, false, false},
        {"hobbies/camera_35mm.png", 91, 73, 103, 87, Mark::PALE, 70, 70, false, false},
        // a program's name along the highlighter
        {"household/arttools/highlighter.png", 43, 4, 108, 19, Mark::STANDS_OUT, 90, 0, false, true},
        // "DRY ERASE" down the marker
        {"household/arttools/pen_dryerase.png", 0, 44, 20, 123, Mark::DARK, 90, 0, false, false},
        // the maker's name on the kettle's foot
        {"household/kettle.png", 19, 110, 42, 116, Mark::PALE, 18, 40, false, false},
        // "25' TAPE MEASURE" on the tape's round label
        {"household/tools/measuring_tape.png", 6, 17, 47, 51, Mark::DARK, 90, 0, true, false},
        // "TOOLS" on the toolbox's black label
        {"household/tools/toolbox.png", 74, 73, 123, 89, Mark::DARK, 90, 0, false, true},
        // the maker's name along the spanner
        {"household/tools/wrench.png", 20, 12, 80, 62, Mark::PALE, 70, 55, false, false},
        // "DROP FORGED STEEL" and the size in the adjustable spanner's groove
        {"household/tools/wrench_adjustable.png", 44, 11, 60, 14, Mark::DARK, 248, 0, false, false},
        {"household/tools/wrench_adjustable.png", 60, 9, 70, 13, Mark::DARK, 248, 0, false, false},
        {"household/tools/wrench_adjustable.png", 70, 8, 84, 13, Mark::DARK, 248, 0, false, false},
        {"household/tools/wrench_adjustable.png", 84, 7, 101, 11, Mark::DARK, 248, 0, false, false},
        // the crown and cypher, the line cast below them, the plate's printing
        {"town/uk_post_box.png", 26, 57, 45, 86, Mark::STANDS_OUT, 90, 0, false, false},
        {"town/uk_post_box.png", 21, 89, 49, 97, Mark::STANDS_OUT, 40, 0, false, false},
        {"town/uk_post_box.png", 32, 37, 42, 50, Mark::DARK, 225, 0, false, false},
        // the postal service's eagle and name
        {"town/usps_mailbox.png", 17, 61, 60, 98, Mark::STANDS_OUT, 90, 0, false, true},
        // the tug's name on its hull
        {"vehicles/ship/cartoon/tugboat.png", 25, 56, 76, 66, Mark::STANDS_OUT, 90, 0, false, false},
    };
    return list;
}

class PaintedOutMarks : public ::testing::TestWithParam<Mark> {};

TEST(PaintedOutMarksList, EveryStampThePicturesTakeUnmarkedHasItsMarksHere)
{
    std::ifstream in(TAV_BINARY_DIR "/data/stamps_unmarked.txt");
    ASSERT_TRUE(in.good());
    std::set<std::string> listed, told;
    for (std::string sLine; std::getline(in, sLine);)
        listed.insert(sLine);
    for (Mark const& mark : marks())
        told.insert(mark.psStamp);
    EXPECT_EQ(told, listed);
}

// The largest run of the points, each touching the next side by side or
// corner to corner: its count of points and its box.
struct InkRun {
    int nPoints = 0;
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0; // right and bottom outside
};

InkRun largestRun(std::set<std::pair<int, int>> const& points)
{
    InkRun best;
    std::set<std::pair<int, int>> seen;
    for (std::pair<int, int> const& start : points) {
        if (!seen.insert(start).second)
            continue;
        InkRun run{0, start.first, start.second, start.first + 1, start.second + 1};
        std::vector<std::pair<int, int>> todo{start};
        while (!todo.empty()) {
            std::pair<int, int> p = todo.back();
            todo.pop_back();
            ++run.nPoints;
            run.nLeft = std::min(run.nLeft, p.first), run.nRight = std::max(run.nRight, p.first + 1);
            run.nTop = std::min(run.nTop, p.second), run.nBottom = std::max(run.nBottom, p.second + 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    std::pair<int, int> q(p.first + dx, p.second + dy);
                    if (points.count(q) && seen.insert(q).second)
                        todo.push_back(q);
                }
        }
        if (run.nPoints > best.nPoints)
            best = run;
    }
    return best;
}

TEST_P(PaintedOutMarks, NoLetterOrSignOfTheMarkIsLeftAndNoEdgeShows)
{
    Mark const& mark = GetParam();
    Surface original = load(std::string("/usr/share/tuxpaint/stamps/") + mark.psStamp);
    Surface drawn = load(std::string(TAV_BINARY_DIR "/data/stamps_unmarked/") + mark.psStamp);
    ASSERT_TRUE(original && drawn) << IMG_GetError();
    ASSERT_EQ(original->w, drawn->w);
    ASSERT_EQ(original->h, drawn->h);
    SDL_LockSurface(original.get());
    SDL_LockSurface(drawn.get());
    int const w = original->w, h = original->h;
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };

    // the surface round the box: the mean of its opaque pixels 2 deep
    Rgba round{0, 0, 0, 255};
    int nRound = 0;
    for (int y = mark.nTop - 2; y < mark.nBottom + 2; ++y)
        for (int x = mark.nLeft - 2; x < mark.nRight + 2; ++x) {
            bool bInBox = x >= mark.nLeft && x < mark.nRight && y >= mark.nTop && y < mark.nBottom;
            if (bInBox || !inside(x, y))
                continue;
            Rgba c = pixelOf(original.get(), x, y);
            if (c.a > 200) {
                round.r += c.r, round.g += c.g, round.b += c.b;
                ++nRound;
            }
        }
    if (nRound)
        round = Rgba{round.r / nRound, round.g / nRound, round.b / nRound, 255};

    int nMark = 0, nLeft = 0;
    std::set<std::pair<int, int>> left;
    for (int y = mark.nTop; y < mark.nBottom; ++y)
        for (int x = mark.nLeft; x < mark.nRight; ++x) {
            if (mark.bRound) {
                float u = (x + 0.5f - (mark.nLeft + mark.nRight) / 2.0f) / ((mark.nRight - mark.nLeft) / 2.0f);
                float v = (y + 0.5f - (mark.nTop + mark.nBottom) / 2.0f) / ((mark.nBottom - mark.nTop) / 2.0f);
                if (u * u + v * v > 1)
                    continue;
            }
            Rgba c = pixelOf(original.get(), x, y);
            int nLeast = std::min({c.r, c.g, c.b}), nMost = std::max({c.r, c.g, c.b});
            bool bMark = c.a > 128 && (mark.look == Mark::PALE   ? nLeast > mark.nLevel && nMost - nLeast < mark.nSpread
                                       : mark.look == Mark::DARK ? nMost < mark.nLevel
                                                                 : difference(c, round) > mark.nLevel);
            if (!bMark)
                continue;
            ++nMark;
            if (difference(c, pixelOf(drawn.get(), x, y)) < 24) {
                ++nLeft;
                left.insert(std::make_pair(x, y));
            }
        }
    ASSERT_LE(4, nMark) << "the stamp as the system ships it shows its mark there";
    EXPECT_LE(nLeft * 4, nMark) << nLeft << " of the mark's " << nMark << " pixels are left as they were";
    InkRun run = largestRun(left);
    EXPECT_GE(2, run.nPoints) << "a run of " << run.nPoints << " of the mark's pixels is left as it was, from ("
                              << run.nLeft << ", " << run.nTop << ") to (" << run.nRight << ", " << run.nBottom
                              << "): a letter or sign of it still reads";

    if (mark.bSurface) {
        // the box and 3 pixels round it: the mean jump across each column
        // line and each row line, between opaque pixels
        int l = std::max(1, mark.nLeft - 3), t = std::max(1, mark.nTop - 3);
        int r = std::min(w, mark.nRight + 3), b = std::min(h, mark.nBottom + 3);
        auto jump = [&](int x0, int y0, int x1, int y1) {
            Rgba a = pixelOf(drawn.get(), x0, y0), c = pixelOf(drawn.get(), x1, y1);
            return a.a > 200 && c.a > 200 ? difference(a, c) : 0;
        };
        for (int x = l; x < r; ++x) {
            int nSum = 0;
            for (int y = t; y < b; ++y)
                nSum += jump(x, y, x - 1, y);
            EXPECT_GE(60 * (b - t), nSum) << "an edge between columns " << x - 1 << " and " << x;
        }
        for (int y = t; y < b; ++y) {
            int nSum = 0;
            for (int x = l; x < r; ++x)
                nSum += jump(x, y, x, y - 1);
            EXPECT_GE(60 * (r - l), nSum) << "an edge between rows " << y - 1 << " and " << y;
        }
    }
    SDL_UnlockSurface(original.get());
    SDL_UnlockSurface(drawn.get());
}

INSTANTIATE_TEST_SUITE_P(Stamps, PaintedOutMarks, ::testing::ValuesIn(marks()),
                         [](::testing::TestParamInfo<Mark> const& info) {
                             std::string sName = info.param.psStamp;
                             sName = sName.substr(sName.rfind('/') + 1);
                             sName = sName.substr(0, sName.find('.')) + "_" + std::to_string(info.param.nLeft) + "_" +
                                     std::to_string(info.param.nTop);
                             for (char& c : sName)
                                 if (!isalnum((unsigned char)c))
                                     c = '_';
                             return sName;
                         });

} // namespace
