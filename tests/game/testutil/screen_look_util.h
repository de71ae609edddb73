// What a player sees of the game's window: its pixels read back from the X
// server (include "engine/testutil/sdl_test_util.h" first), saved as a PNG
// picture under the build folder, and the checks a player makes by eye:
// the contrast of a text against the pixels behind it (the accessibility
// ratio of relative luminances), where the ink of a text lies in its box,
// how far two areas differ, whether a picture's shape is cut off at its
// edge, and whether texts overlap.
#ifndef TESTS_GAME_SCREEN_LOOK_UTIL_H
#define TESTS_GAME_SCREEN_LOOK_UTIL_H

#include "engine/gfx/image.h"
#include "engine/gfx/rect.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdint.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace screenlook {

struct Colour {
    int r = 0, g = 0, b = 0;
    bool operator==(Colour const& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The relative luminance of a colour (sRGB channels made linear).
inline double luminance(Colour const& c)
{
    auto lin = [](int n) {
        double v = n / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
inline double contrast(Colour const& a, Colour const& b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The window as read back: 24-bit colour, row by row from the top.
class Shot {
public:
    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    Colour at(int nX, int nY) const
    {
        nX = std::min(std::max(nX, 0), m_nWidth - 1);
        nY = std::min(std::max(nY, 0), m_nHeight - 1);
        size_t i = ((size_t)nY * m_nWidth + nX) * 3;
        return Colour{m_vRGB[i], m_vRGB[i + 1], m_vRGB[i + 2]};
    }

    // The SDL window's pixels as the X server holds them.
    static Shot ofWindow(Display* pDisplay, Window window)
    {
        Shot shot;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(pDisplay, window, &attributes))
            return shot;
        XImage* pImage = XGetImage(pDisplay, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!pImage)
            return shot;
        shot.m_nWidth = attributes.width;
        shot.m_nHeight = attributes.height;
        shot.m_vRGB.resize((size_t)shot.m_nWidth * shot.m_nHeight * 3);
        for (int y = 0; y < shot.m_nHeight; ++y)
            for (int x = 0; x < shot.m_nWidth; ++x) {
                unsigned long nPixel = XGetPixel(pImage, x, y);
                size_t i = ((size_t)y * shot.m_nWidth + x) * 3;
                shot.m_vRGB[i] = (uint8_t)((nPixel & pImage->red_mask) >> shift(pImage->red_mask));
                shot.m_vRGB[i + 1] = (uint8_t)((nPixel & pImage->green_mask) >> shift(pImage->green_mask));
                shot.m_vRGB[i + 2] = (uint8_t)((nPixel & pImage->blue_mask) >> shift(pImage->blue_mask));
            }
        XDestroyImage(pImage);
        return shot;
    }

    // Saved as "<build>/screenshots/<name>.png"; returns the path.
    std::string save(std::string const& sName) const
    {
        std::string sFolder = std::string(TAV_BINARY_DIR) + "/screenshots";
        mkdir(sFolder.c_str(), 0755);
        std::string sPath = sFolder + "/" + sName + ".png";
        std::vector<uint8_t> vRaw;
        for (int y = 0; y < m_nHeight; ++y) {
            vRaw.push_back(0);
            vRaw.insert(vRaw.end(), m_vRGB.begin() + (size_t)y * m_nWidth * 3,
                        m_vRGB.begin() + (size_t)(y + 1) * m_nWidth * 3);
        }
        uLongf nPacked = compressBound(vRaw.size());
        std::vector<uint8_t> vPacked(nPacked);
        compress(vPacked.data(), &nPacked, vRaw.data(), vRaw.size());
        vPacked.resize(nPacked);
        std::vector<uint8_t> vHeader;
        put32(vHeader, (uint32_t)m_nWidth);
        put32(vHeader, (uint32_t)m_nHeight);
        vHeader.insert(vHeader.end(), {8, 2, 0, 0, 0});
        FILE* pFile = fopen(sPath.c_str(), "wb");
        if (!pFile)
            return sPath;
        static uint8_t const acSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
        fwrite(acSignature, 1, 8, pFile);
        chunk(pFile, "IHDR", vHeader);
        chunk(pFile, "IDAT", vPacked);
        chunk(pFile, "IEND", {});
        fclose(pFile);
        return sPath;
    }

private:
    static int shift(unsigned long nMask)
    {
        int n = 0;
        while (nMask && !(nMask & 1)) {
            nMask >>= 1;
            ++n;
        }
        return n;
    }
    static void put32(std::vector<uint8_t>& v, uint32_t n)
    {
        for (int s = 24; s >= 0; s -= 8)
            v.push_back((uint8_t)(n >> s));
    }
    static void chunk(FILE* pFile, char const* psType, std::vector<uint8_t> const& vData)
    {
        std::vector<uint8_t> v;
        put32(v, (uint32_t)vData.size());
        v.insert(v.end(), psType, psType + 4);
        v.insert(v.end(), vData.begin(), vData.end());
        uLong nCrc = crc32(0L, v.data() + 4, (uInt)(v.size() - 4));
        put32(v, (uint32_t)nCrc);
        fwrite(v.data(), 1, v.size(), pFile);
    }

    int m_nWidth = 0, m_nHeight = 0;
    std::vector<uint8_t> m_vRGB;
};

// The commonest colour of the box: the ground a text is drawn on.
inline Colour groundOf(Shot const& shot, Rect const& box)
{
    std::vector<std::pair<int, int>> counts;
    std::vector<int> keys;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            Colour c = shot.at(x, y);
            keys.push_back((c.r << 16) | (c.g << 8) | c.b);
        }
    std::sort(keys.begin(), keys.end());
    int nBest = 0, nBestCount = 0;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        if ((int)(j - i) > nBestCount) {
            nBestCount = (int)(j - i);
            nBest = keys[i];
        }
        i = j;
    }
    return Colour{(nBest >> 16) & 255, (nBest >> 8) & 255, nBest & 255};
}

// The text of a box as a player reads it: its ground (the commonest
// colour), its ink (the pixel that stands out most from the ground), their
// contrast, and the bounds of the pixels that stand clearly apart from the
// ground (empty when there are none).
struct TextLook {
    Colour ground, ink;
    double dContrast = 1.0;
    Rect inkBounds;
    bool hasInk() const { return inkBounds.right > inkBounds.left; }
};

inline TextLook textLook(Shot const& shot, Rect const& box)
{
    TextLook look;
    look.ground = groundOf(shot, box);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            double d = contrast(shot.at(x, y), look.ground);
            if (d > look.dContrast) {
                look.dContrast = d;
                look.ink = shot.at(x, y);
            }
        }
    // Ink: at least half way (in contrast) from the ground to the ink.
    double dLimit = 1.0 + (look.dContrast - 1.0) / 2.0;
    int nLeft = box.right, nTop = box.bottom, nRight = box.left, nBottom = box.top;
    if (look.dContrast >= 1.5)
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (contrast(shot.at(x, y), look.ground) >= dLimit) {
                    nLeft = std::min(nLeft, x);
                    nTop = std::min(nTop, y);
                    nRight = std::max(nRight, x + 1);
                    nBottom = std::max(nBottom, y + 1);
                }
    look.inkBounds = Rect(nLeft, nTop, std::max(nLeft, nRight), std::max(nTop, nBottom));
    return look;
}

inline std::string describe(Rect const& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The text in the box reads at the accessibility ratio of 4.5 : 1 or
// better, and its ink lies inside the box, clear of its edges.
inline ::testing::AssertionResult readableIn(Shot const& shot, Rect const& box)
{
    TextLook look = textLook(shot, box);
    if (!look.hasInk())
        return ::testing::AssertionFailure() << "no text in " << describe(box);
    if (look.dContrast < 4.5)
        return ::testing::AssertionFailure() << "contrast " << look.dContrast << " : 1 in " << describe(box);
    Rect const& r = look.inkBounds;
    if (r.left <= box.left || r.top <= box.top || r.right >= box.right || r.bottom >= box.bottom)
        return ::testing::AssertionFailure() << "the text " << describe(r) << " touches the edge of " << describe(box);
    return ::testing::AssertionSuccess() << "contrast " << look.dContrast << " : 1";
}

// The share of the pixels of two equal boxes whose colours differ by
// more than the tolerance in some channel.
inline double differing(Shot const& a, Rect const& ra, Shot const& b, Rect const& rb, int nTolerance = 24)
{
    int nCount = 0, nAll = 0;
    for (int y = 0; y < ra.bottom - ra.top; ++y)
        for (int x = 0; x < ra.right - ra.left; ++x) {
            Colour ca = a.at(ra.left + x, ra.top + y), cb = b.at(rb.left + x, rb.top + y);
            ++nAll;
            if (std::abs(ca.r - cb.r) > nTolerance || std::abs(ca.g - cb.g) > nTolerance ||
                std::abs(ca.b - cb.b) > nTolerance)
                ++nCount;
        }
    return nAll ? (double)nCount / nAll : 0.0;
}

// Where a picture's shape runs into the picture's edge: a run of at least
// nRun edge pixels that are neither clear nor solid. A soft shape (a
// cloud, a shadow, a glow) drawn whole fades out before the edge; cut off,
// it meets the edge half seen through along a straight line. Solid sides
// (a panel's, a background's) and clear edges pass. Empty when whole, else
// the first such run.
inline std::string cutEdgeOf(Image* pImage, int nRun = 8)
{
    if (!pImage)
        return "";
    pImage->prepareForPixelAccess();
    int w = pImage->getWidth(), h = pImage->getHeight();
    struct Edge {
        char const* psName;
        int nLength;
        int x0, y0, dx, dy;
    } const edges[] = {{"top", w, 0, 0, 1, 0},
                       {"bottom", w, 0, h - 1, 1, 0},
                       {"left", h, 0, 0, 0, 1},
                       {"right", h, w - 1, 0, 0, 1}};
    for (Edge const& e : edges) {
        int nSoft = 0;
        for (int i = 0; i < e.nLength; ++i) {
            int a = pImage->getPixel(e.x0 + e.dx * i, e.y0 + e.dy * i).a;
            nSoft = a > 8 && a < 248 ? nSoft + 1 : 0;
            if (nSoft >= nRun)
                return std::string(pImage->getName()) + ": " + e.psName + " edge cut at " + std::to_string(i);
        }
    }
    return "";
}

inline bool overlap(Rect const& a, Rect const& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The bounds of pixels added one at a time; empty (all 0) until the first.
struct Bounds {
    Rect box = Rect(0, 0, 0, 0);
    bool bAny = false;
    void add(int nX, int nY)
    {
        if (!bAny) {
            box = Rect(nX, nY, nX + 1, nY + 1);
            bAny = true;
            return;
        }
        box = Rect(std::min(box.left, nX), std::min(box.top, nY), std::max(box.right, nX + 1),
                   std::max(box.bottom, nY + 1));
    }
};

// Every line of the lists the picture generators write for the tests into
// the build folder's data/: the files named <prefix>*.txt ("texts_",
// "boards_").
inline std::vector<std::string> generatorListLines(std::string const& sPrefix)
{
    std::vector<std::string> vLines;
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/data";
    DIR* pDir = opendir(sFolder.c_str());
    if (!pDir)
        return vLines;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        if (sName.rfind(sPrefix, 0) != 0 || sName.size() < 4 || sName.substr(sName.size() - 4) != ".txt")
            continue;
        std::ifstream in(sFolder + "/" + sName);
        std::string sLine;
        while (std::getline(in, sLine))
            vLines.push_back(sLine);
    }
    closedir(pDir);
    return vLines;
}

} // namespace screenlook

#endif // TESTS_GAME_SCREEN_LOOK_UTIL_H
