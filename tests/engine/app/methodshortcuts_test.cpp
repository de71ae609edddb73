// Method shortcuts: a mode reaches images, texts, samples, cursors and theme
// fonts through its own operations, and getFittedFont picks the largest
// size at which a text fits a box.
#include "engine/testutil/text_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/app/methodshortcuts.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

class Shortcuts : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_pTheme = makeTheme();
        m_pFactory = new SizedFakeFactory();
        KEL::List<KEL::String> lArgs;
        lArgs.addTail("20");
        KEL::SmartPtr<Font> pFont = m_pFactory->createFont(lArgs);
        pFont->setTextColor(Color(9, 8, 7, 255));
        m_pTheme->setFont("Fit", pFont);
    }
    void TearDown() override
    {
        m_pTheme = KEL::SmartPtr<Theme>();
        TextFixture::TearDown();
    }

    KEL::SmartPtr<Theme> m_pTheme;
    KEL::SmartPtr<SizedFakeFactory> m_pFactory;
};

TEST_F(Shortcuts, AModeReachesTheApplicationsServices)
{
    addFiles({{"t.txt", "hello Hi there\n"}});
    m_pApp->loadStringTable("t.txt");
    ImagePtr pCursor = m_pApp->createImage(3, 3, true);
    m_pTheme->setCursor("hand", pCursor);
    GameMode mode;
    EXPECT_EQ(GameApp::getInstance(), mode.getApp());
    EXPECT_STREQ("Hi there", mode.getString("Hello"));
    EXPECT_STREQ("unknown", mode.getString("unknown"));
    EXPECT_EQ(pCursor.getObject(), mode.getCursor("hand").getObject());
    ImagePtr pBlank = mode.createImage(10, 10, false);
    EXPECT_FALSE(pBlank->hasAlphaChannel());
    EXPECT_EQ(m_pApp->getImage("empty").getObject(), mode.getImage("empty").getObject());
    KEL::SmartPtr<Font> pFont = GameMode::getFont("Fit");
    EXPECT_EQ(20, pFont->getLineHeight());
}

TEST_F(Shortcuts, FitsTheLargestSizeThatFits)
{
    KEL::String sWrapped("untouched");
    // At its own size the text fits: a new font of that size.
    KEL::SmartPtr<Font> pFont = MethodShortcuts::getFittedFont("Fit", 100, 100, "abc", &sWrapped);
    EXPECT_EQ(20, pFont->getLineHeight());
    EXPECT_NE(m_pTheme->getFont("Fit")->getFactory().getObject(), (FontFactory*)nullptr);
    EXPECT_EQ("abc", std::string(sWrapped));
    // The theme font's settings come along.
    EXPECT_EQ(Color(9, 8, 7, 255), pFont->getTextColor());

    // A line exactly as wide as the maximum fits, as the wrap lets it
    // through (3 x 20 = 60); one a pixel wider does not.
    EXPECT_EQ(20, MethodShortcuts::getFittedFont("Fit", 60, 100, "abc")->getLineHeight());
    EXPECT_EQ(19, MethodShortcuts::getFittedFont("Fit", 59, 100, "abc")->getLineHeight());
    // Height in pixels, strictly lower: two lines of 16 + 16 < 33 at 16.
    EXPECT_EQ(16, MethodShortcuts::getFittedFont("Fit", 100, 33, "ab\ncd")->getLineHeight());

    // Line-count mode: at most two lines, none wider than 45 without the
    // blank that ends it ("aa " is 45 wide at 15, its letters 30).
    pFont = MethodShortcuts::getFittedFont("Fit", 45, 2, "aa bb", &sWrapped, true);
    EXPECT_EQ(15, pFont->getLineHeight());
    EXPECT_EQ("aa \nbb", std::string(sWrapped));

    // Nothing down to 6 fits: the theme font at its own size, the wrapped
    // text left alone.
    sWrapped = "untouched";
    int nBefore = m_pFactory->m_nCreated;
    pFont = MethodShortcuts::getFittedFont("Fit", 10, 100, "abcdef", &sWrapped);
    EXPECT_EQ(20, pFont->getLineHeight());
    EXPECT_EQ("untouched", std::string(sWrapped));
    EXPECT_EQ(nBefore + 15, m_pFactory->m_nCreated); // sizes 20 down to 6

    // No text: fits at once.
    EXPECT_EQ(20, MethodShortcuts::getFittedFont("Fit", 10, 10, "")->getLineHeight());
    EXPECT_EQ(20, MethodShortcuts::getFittedFont("Fit", 10, 10, nullptr)->getLineHeight());
}

TEST_F(Shortcuts, OnlyResizableFontsAreFitted)
{
    // A glyph font has no factory: the system font, not itself.
    addFiles({{"glyphs.png", std::string((char const*)m_pApp->getResource("Corvane::SystemFont.png")->getData(),
                                         m_pApp->getResource("Corvane::SystemFont.png")->getSize())}});
    KEL::List<KEL::String> lArgs;
    lArgs.addTail("glyphs");
    KEL::SmartPtr<Font> pGlyphs = Theme::createFont("SimpleFont", lArgs);
    pGlyphs->setTextColor(Color(1, 2, 3, 255));
    m_pTheme->setFont("Glyphs", pGlyphs);
    KEL::SmartPtr<Font> pFont = MethodShortcuts::getFittedFont("Glyphs", 500, 500, "x");
    EXPECT_EQ(m_pTheme->getFont("System::DefaultFont")->getTextColor(), pFont->getTextColor());
    EXPECT_NE(Color(1, 2, 3, 255), pFont->getTextColor());
    // A font missing from the theme: the system font too.
    EXPECT_EQ(m_pTheme->getFont("System::DefaultFont")->getSourceName(),
              MethodShortcuts::getFittedFont("Nope", 500, 500, "x")->getSourceName());
}

} // namespace
