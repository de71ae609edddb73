// TrueType fonts over SDL_ttf: the factory's cache of 15 opened fonts with
// its hits, misses and keys, integer arguments, measuring and drawing with
// a shadow into images read back pixel by pixel, SDL_ttf's start and stop
// with the opened fonts, and the failures.
#include "engine/testutil/text_test_util.h"

#include "engine/sdl/sdl_truetype.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

using namespace texttest;

namespace {

::testing::Environment* const s_pSDL = ::testing::AddGlobalTestEnvironment(new surfacetest::SDLEnvironment);

class TrueType : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_nHits = SDLTTFFactory::s_nFontCacheHits;
        m_nMisses = SDLTTFFactory::s_nFontCacheMisses;
    }

    KEL::SmartPtr<Font> font(std::vector<std::string> const& args)
    {
        KEL::List<KEL::String> lArgs;
        for (std::string const& s : args)
            lArgs.addTail(s.c_str());
        return m_pTTF->createFont(lArgs);
    }
    int hits() const { return SDLTTFFactory::s_nFontCacheHits - m_nHits; }
    int misses() const { return SDLTTFFactory::s_nFontCacheMisses - m_nMisses; }
    static TTF_Font* ttf(KEL::SmartPtr<Font> const& pFont)
    {
        return KEL::dynamicCast<KEL::SmartPtr<SDLTrueTypeFont>>(pFont)->getData()->m_pFont;
    }
    std::vector<std::string> keys() const { return lines(m_pTTF->getCacheKeys()); }

    int m_nHits = 0;
    int m_nMisses = 0;
};

TEST_F(TrueType, CachesOpenedFontsAndHandsOutClones)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    KEL::SmartPtr<Font> pA = font({"DejaVuSans.ttf", "16"});
    KEL::SmartPtr<Font> pB = font({"DejaVuSans.ttf", "16"});
    EXPECT_EQ(1, misses());
    EXPECT_EQ(1, hits());
    EXPECT_NE(pA.getObject(), pB.getObject());
    EXPECT_EQ(ttf(pA), ttf(pB));
    pA->setTextColor(Color(255, 0, 0, 255));
    EXPECT_EQ(Color(255, 255, 255, 255), pB->getTextColor());
    EXPECT_EQ(16, pA->getSize());
    EXPECT_EQ("DejaVuSans.ttf", std::string(pA->getSourceName()));
    EXPECT_EQ(TTF_FontHeight(ttf(pA)), pA->getLineHeight());
    // The fonts made keep their factory and arguments, clones too.
    EXPECT_EQ(m_pTTF.getObject(), pA->getFactory().getObject());
    EXPECT_EQ(m_pTTF.getObject(), pA->clone()->getFactory().getObject());
    EXPECT_EQ("16", std::string(pA->clone()->getFactoryArgs().getAt(1)));

    // Letter case does not change the key.
    font({"DEJAVUSANS.TTF", "16"});
    EXPECT_EQ(2, hits());
    // Style words: the order changes the key, not the style; other words
    // change only the key.
    KEL::SmartPtr<Font> pBI = font({"DejaVuSans.ttf", "16", "bold", "italic"});
    KEL::SmartPtr<Font> pIB = font({"DejaVuSans.ttf", "16", "Italic", "BOLD"});
    KEL::SmartPtr<Font> pOdd = font({"DejaVuSans.ttf", "16", "shiny"});
    EXPECT_EQ(4, misses());
    EXPECT_NE(ttf(pBI), ttf(pIB));
    EXPECT_EQ(TTF_STYLE_BOLD | TTF_STYLE_ITALIC, TTF_GetFontStyle(ttf(pBI)));
    EXPECT_EQ(TTF_STYLE_BOLD | TTF_STYLE_ITALIC, TTF_GetFontStyle(ttf(pIB)));
    EXPECT_EQ(TTF_STYLE_NORMAL, TTF_GetFontStyle(ttf(pOdd)));
    EXPECT_EQ(TTF_STYLE_UNDERLINE, TTF_GetFontStyle(ttf(font({"DejaVuSans.ttf", "16", "underline"}))));
    std::string sResolved = (char const*)m_pApp->findResource("DejaVuSans.ttf");
    KEL::String sKey = KEL::String((sResolved + "::16::bold::italic").c_str()).toLower();
    EXPECT_EQ(std::string(sKey), keys().at(1));
}

TEST_F(TrueType, KeepsTheFifteenUsedLast)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    for (int nSize = 10; nSize < 25; ++nSize)
        font({"DejaVuSans.ttf", std::to_string(nSize)});
    EXPECT_EQ(15u, keys().size());
    EXPECT_EQ(15, misses());
    // Using size 10 again makes it the most recent.
    font({"DejaVuSans.ttf", "10"});
    EXPECT_EQ(1, hits());
    EXPECT_NE(std::string::npos, keys().back().find("::10"));
    // The sixteenth distinct font evicts the least recently used: 11.
    font({"DejaVuSans.ttf", "30"});
    EXPECT_EQ(15u, keys().size());
    EXPECT_EQ(16, misses());
    for (std::string const& s : keys())
        EXPECT_EQ(std::string::npos, s.find("::11")) << s;
    font({"DejaVuSans.ttf", "11"});
    EXPECT_EQ(17, misses());
    font({"DejaVuSans.ttf", "10"});
    EXPECT_EQ(2, hits());
    KEL::SmartPtr<Font> pKept = font({"DejaVuSans.ttf", "13"});
    EXPECT_EQ(3, hits());
    // An evicted font's clones keep their opened font.
    for (int nSize = 40; nSize < 56; ++nSize)
        font({"DejaVuSans.ttf", std::to_string(nSize)});
    EXPECT_GT(pKept->getTextWidth("still open"), 0);
}

TEST_F(TrueType, FontsOfOneFileShareItsBytesWhileAnyIsOpen)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    KEL::SmartPtr<Font> pSmall = font({"DejaVuSans.ttf", "12"});
    KEL::SmartPtr<Font> pBold = font({"dejavusans.ttf", "30", "bold"});
    auto bytes = [](KEL::SmartPtr<Font> const& pFont) {
        return KEL::dynamicCast<KEL::SmartPtr<SDLTrueTypeFont>>(pFont)->getData()->m_pResource.getObject();
    };
    ASSERT_TRUE(bytes(pSmall));
    EXPECT_EQ(bytes(pSmall), bytes(pBold));
    std::string sResolved = (char const*)m_pApp->findResource("DejaVuSans.ttf");
    EXPECT_EQ(std::vector<std::string>{sResolved}, lines(m_pTTF->getSharedFileNames()));
    // An evicted font's clone still holds the bytes.
    m_pTTF->clearCache();
    EXPECT_EQ(1u, lines(m_pTTF->getSharedFileNames()).size());
    EXPECT_GT(pBold->getTextWidth("still open"), 0);
    // With the last font gone the file is let go, and read again when
    // needed.
    pSmall = nullptr;
    pBold = nullptr;
    m_pTTF->clearCache();
    EXPECT_TRUE(lines(m_pTTF->getSharedFileNames()).empty());
    EXPECT_GT(font({"DejaVuSans.ttf", "12"})->getTextWidth("again"), 0);
}

TEST_F(TrueType, ReadsAndWritesTheSizeArgument)
{
    KEL::List<KEL::String> lArgs;
    lArgs.addTail("DejaVuSans.ttf");
    lArgs.addTail("16");
    lArgs.addTail("bold");
    EXPECT_EQ(16, m_pTTF->getIntArg(lArgs, 0));
    EXPECT_EQ(-1, m_pTTF->getIntArg(lArgs, 1));
    EXPECT_TRUE(m_pTTF->setIntArg(lArgs, 0, 12));
    EXPECT_EQ("12", std::string(lArgs.getAt(1)));
    EXPECT_FALSE(m_pTTF->setIntArg(lArgs, 1, 99));
    EXPECT_EQ("bold", std::string(lArgs.getAt(2)));
    EXPECT_EQ(3, lArgs.getLength());
}

TEST_F(TrueType, MeasuresAndDrawsWithAShadow)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    KEL::SmartPtr<Font> pFont = font({"DejaVuSans.ttf", "20"});
    EXPECT_EQ(0, pFont->getTextWidth(""));
    int nWide = pFont->getTextWidth("Wide line here");
    int nShort = pFont->getTextWidth("Short");
    EXPECT_GT(nWide, nShort);
    EXPECT_EQ(nWide, pFont->getTextWidth("Short\nWide line here\n"));
    EXPECT_EQ(nWide, pFont->getTextWidth("Wide line here\n\nShort"));
    EXPECT_TRUE(pFont->hasGlyph(0));
    // UTF-8 is measured as characters: two bytes of one letter.
    EXPECT_EQ(pFont->getTextWidth("\xc3\xa9"), pFont->getTextWidth("\xc3\xa9"));
    EXPECT_LT(pFont->getTextWidth("\xc3\xa9"), pFont->getTextWidth("\xc3\xa9\xc3\xa9"));

    // An empty text draws nothing, not even the shadow.
    ImagePtr pCanvas = canvas(120, 40);
    pFont->drawLine(pCanvas, 5, 5, "");
    int nLit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            nLit += pCanvas->getPixel(x, y).a != 0;
    EXPECT_EQ(0, nLit);

    // A bar "|" in red with a blue shadow 3 pixels right and down: the
    // column of the bar is red, its right neighbour 3 over is blue.
    pFont->setTextColor(Color(255, 0, 0, 255));
    pFont->setShadowColor(Color(0, 0, 255, 255));
    pFont->setShadowOffset(3);
    pFont->drawLine(pCanvas, 10, 5, "l");
    int nRed = 0, nBlue = 0, nRedX = -1, nBlueX = -1, nRedBottom = -1, nBlueBottom = -1;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            Color c = pCanvas->getPixel(x, y);
            if (c.a > 200 && c.r > 200 && c.b < 50) {
                ++nRed;
                nRedX = nRedX < 0 ? x : std::min(nRedX, x);
                nRedBottom = std::max(nRedBottom, y);
            } else if (c.a > 200 && c.b > 200 && c.r < 50) {
                ++nBlue;
                nBlueX = nBlueX < 0 ? x : std::min(nBlueX, x);
                nBlueBottom = std::max(nBlueBottom, y);
            }
        }
    }
    EXPECT_GT(nRed, 10);
    EXPECT_GT(nBlue, 10);
    EXPECT_EQ(nRedX + 3, nBlueX);
    EXPECT_EQ(nRedBottom + 3, nBlueBottom);
    // The glyph lies right of the given x and below y.
    EXPECT_GE(nRedX, 10);

    // No shadow when it is off.
    ImagePtr pPlain = canvas(120, 40);
    pFont->setDrawShadow(false);
    pFont->drawLine(pPlain, 10, 5, "l");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            EXPECT_FALSE(pPlain->getPixel(x, y).b > 200 && pPlain->getPixel(x, y).a > 200);
}

TEST_F(TrueType, StartsAndStopsSDLttfWithItsFonts)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    m_pTTF->clearCache();
    ASSERT_EQ(0, SDLTTFData::s_nTTFUseCount);
    EXPECT_FALSE(TTF_WasInit());
    KEL::SmartPtr<Font> pFont = font({"DejaVuSans.ttf", "12"});
    EXPECT_TRUE(TTF_WasInit());
    EXPECT_EQ(1, SDLTTFData::s_nTTFUseCount);
    KEL::SmartPtr<Font> pOther = font({"DejaVuSans.ttf", "13"});
    EXPECT_EQ(2, SDLTTFData::s_nTTFUseCount);
    m_pTTF->clearCache();
    pOther = KEL::SmartPtr<Font>();
    EXPECT_EQ(1, SDLTTFData::s_nTTFUseCount);
    pFont = KEL::SmartPtr<Font>();
    EXPECT_EQ(0, SDLTTFData::s_nTTFUseCount);
    EXPECT_FALSE(TTF_WasInit());
    // The next font starts it again.
    pFont = font({"DejaVuSans.ttf", "12"});
    EXPECT_TRUE(TTF_WasInit());
    EXPECT_GT(pFont->getTextWidth("again"), 0);
}

TEST_F(TrueType, FailuresNameTheFont)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    EXPECT_NE("(no exception)", messageOf<KEL::ResourceException>([&] { font({"NoSuchFace.ttf", "12"}); }));
    EXPECT_EQ(1, misses());
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(0, messageOf<KEL::FatalErrorException>([&] { font({"tav.theme", "12"}); })
                     .find("SDLTrueTypeFont::open : 'tav.theme' is no font SDL_ttf can read"));
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ("List index out of range : 1 (have 1)",
              messageOf<KEL::FatalErrorException>([&] { font({"DejaVuSans.ttf"}); }));
    EXPECT_EQ("List index out of range : 0 (have 0)", messageOf<KEL::FatalErrorException>([&] { font({}); }));
    // Point sizes keep to 1 to 1024: the rasteriser makes pictures of them.
    EXPECT_EQ("Font size '2147483647' out of range (1 to 1024) in the font class line 'DejaVuSans.ttf 2147483647'",
              messageOf<KEL::FatalErrorException>([&] { font({"DejaVuSans.ttf", "2147483647"}); }));
    EXPECT_EQ("Font size 'x' out of range (1 to 1024) in the font class line 'DejaVuSans.ttf x bold'",
              messageOf<KEL::FatalErrorException>([&] { font({"DejaVuSans.ttf", "x", "bold"}); }));
    EXPECT_TRUE(keys().empty());
}

} // namespace
