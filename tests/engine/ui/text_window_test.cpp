// Text on the screen: the built-in glyph font and a TrueType font drawn,
// aligned, into an image that a sprite shows in a real OpenGL window; what
// the frame drew is read back. And the font-cache line of the platform's
// shutdown.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/sdl/sdl_truetype.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tilestest;

namespace {

class TextWindow : public DrawFixture {
protected:
    // Start-up has registered the glyph-font classes and installed a fresh
    // theme with the built-in font.
    void TearDown() override
    {
        if (m_pApp)
            m_pApp->setTheme(KEL::SmartPtr<Theme>());
        Theme::unregisterFontFactory("BitmapFont");
        Theme::unregisterFontFactory("SimpleFont");
        DrawFixture::TearDown();
    }

    static KEL::List<KEL::String> args(char const* psFile, char const* psSize)
    {
        KEL::List<KEL::String> l;
        l.addTail(psFile);
        l.addTail(psSize);
        return l;
    }

    struct Pixel {
        int x, y;
        Color c;
    };
    // The pixels of an image, read before a frame uploads (and drops) them.
    static std::vector<Pixel> pixelsOf(ImagePtr pImage)
    {
        std::vector<Pixel> result;
        for (int y = 0; y < pImage->getHeight(); ++y)
            for (int x = 0; x < pImage->getWidth(); ++x)
                result.push_back(Pixel{x, y, pImage->getPixel(x, y)});
        return result;
    }
};

TEST_F(TextWindow, GlyphAndTrueTypeTextReachTheScreen)
{
    KEL::SmartPtr<Font> pSystem = m_pApp->getTheme()->getFont("System::DefaultFont");
    pSystem->setDrawShadow(false);
    pSystem->setTextColor(Color(255, 0, 0, 255));
    pSystem->setTextAlign(ALIGN_HCENTER);
    KEL::SmartPtr<Font> pTrue = Theme::createFont("TrueType", args("DejaVuSans.ttf", "28"));
    pTrue->setDrawShadow(false);
    pTrue->setTextColor(Color(0, 255, 0, 255));
    pTrue->setTextAlign(ALIGN_RIGHT);

    ImagePtr pImage = m_pApp->createImage(320, 100, true);
    Rect rTop(0, 0, 320, 40);
    pSystem->drawText(pImage, rTop, "HELLO TAVISH");
    Rect rBottom(0, 45, 320, 100);
    pTrue->drawText(pImage, rBottom, "Tavish");
    // The covered rectangles run from the rectangle's left to the right end
    // of the centred or right-aligned line.
    int nSystemWidth = pSystem->getTextWidth("HELLO TAVISH");
    EXPECT_EQ(Rect(0, 0, (320 - nSystemWidth) / 2 + nSystemWidth, pSystem->getLineHeight()), rTop);
    EXPECT_EQ(320, rBottom.right);

    std::vector<Pixel> pixels = pixelsOf(pImage);
    int nRed = 0, nGreen = 0, nRedLeft = 1000, nGreenRight = -1;
    for (Pixel const& p : pixels) {
        if (p.c.a == 255 && p.c.r == 255 && p.c.g == 0) {
            ++nRed;
            nRedLeft = std::min(nRedLeft, p.x);
        }
        if (p.c.a == 255 && p.c.g == 255 && p.c.r == 0) {
            ++nGreen;
            nGreenRight = std::max(nGreenRight, p.x);
        }
    }
    EXPECT_GT(nRed, 30);
    EXPECT_GT(nGreen, 30);
    // Centring and right alignment show in the ink.
    EXPECT_NEAR((320 - nSystemWidth) / 2, nRedLeft, 3);
    EXPECT_NEAR(319, nGreenRight, 4);

    add(pImage, 100, 100);
    frame(RGB{0, 0, 0});
    int nChecked = 0;
    for (Pixel const& p : pixels) {
        if (p.c.a == 255) {
            EXPECT_TRUE(near(RGB{p.c.r, p.c.g, p.c.b}, pixel(100 + p.x, 100 + p.y))) << p.x << "," << p.y;
            ++nChecked;
        } else if (p.c.a == 0) {
            EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(100 + p.x, 100 + p.y))) << p.x << "," << p.y;
        }
    }
    EXPECT_GT(nChecked, 60);
}

TEST_F(TextWindow, ShutdownLogsTheFontCache)
{
    int nHits = SDLTTFFactory::s_nFontCacheHits;
    int nMisses = SDLTTFFactory::s_nFontCacheMisses;
    {
        KEL::SmartPtr<Font> pA = Theme::createFont("truetype", args("DejaVuSans.ttf", "14"));
        KEL::SmartPtr<Font> pB = Theme::createFont("TRUETYPE", args("DejaVuSans.ttf", "14"));
        KEL::SmartPtr<Font> pC = Theme::createFont("TrueType", args("DejaVuSans.ttf", "14"));
    }
    EXPECT_EQ(nHits + 2, SDLTTFFactory::s_nFontCacheHits);
    EXPECT_EQ(nMisses + 1, SDLTTFFactory::s_nFontCacheMisses);
    int nH = SDLTTFFactory::s_nFontCacheHits;
    int nM = SDLTTFFactory::s_nFontCacheMisses;
    char acLine[128];
    snprintf(acLine, sizeof(acLine), "S: Font cache : %d hits (%.1lf%%), %d misses\n", nH,
             (double)(float)(nH * 100.0 / (nH + nM)), nM);

    m_pApp->setTheme(KEL::SmartPtr<Theme>());
    delete m_pApp; // shuts the platform down
    m_pApp = nullptr;
    EXPECT_FALSE(Theme::hasFontFactory("TrueType"));
    std::ifstream log(m_sFolder + "/test.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find(acLine)) << text.str();
}

} // namespace
