// Font: wrapping, aligned and justified drawing into a rectangle, the text
// rectangle, settings and the font-factory registry, over a font double
// whose every character is 10 pixels wide.
#include "engine/testutil/text_test_util.h"

#include "kel/error.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

typedef std::vector<std::string> Lines;

class FontLayout : public ::testing::Test {
protected:
    KEL::SmartPtr<FakeFont> m_pFont = new FakeFont();

    Lines draw(Rect& rect, char const* psText)
    {
        m_pFont->m_draws.clear();
        m_pFont->drawText(ImagePtr(), rect, psText);
        return m_pFont->m_draws;
    }
};

TEST_F(FontLayout, WrapsAtWordsKeepingBreaksAndBlanks)
{
    struct Case {
        char const* psText;
        int nWidth;
        Lines expected;
    } const aCases[] = {
        // The first word and its blank fit, both words do not.
        {"one two", 45, {"one ", "two"}},
        {"one two", 70, {"one two"}},
        // A hard break stays at the end of its line; an empty line is a break.
        {"a\n\nb", 100, {"a\n", "\n", "b"}},
        // A word wider than the width stands alone, with no empty line
        // before it, also after a hard break.
        {"abcdefgh", 30, {"abcdefgh"}},
        {"ab\nabcdefgh cd", 30, {"ab\n", "abcdefgh", " cd"}},
        {"ab abcdefgh", 30, {"ab ", "abcdefgh"}},
        {"", 100, {}},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(c.expected, lines(m_pFont->wrapText(c.psText, c.nWidth))) << c.psText << " at " << c.nWidth;
    EXPECT_TRUE(m_pFont->wrapText(nullptr, 100).isEmpty());
}

TEST_F(FontLayout, TrimsLinesUnlessTold)
{
    Rect rect(0, 0, 45, 100);
    EXPECT_EQ((Lines{"0,0:one", "0,10:two"}), draw(rect, "one two"));
    m_pFont->setTrimLines(false);
    rect = Rect(0, 0, 45, 100);
    EXPECT_EQ((Lines{"0,0:one ", "0,10:two"}), draw(rect, "one two"));
}

TEST_F(FontLayout, CentresVerticallyAndReturnsTheCoveredRectangle)
{
    // Three lines of height 10 with spacing 2 in 40 pixels: (40 - 30 - 4) / 2.
    m_pFont->setExtraLineSpacing(2);
    m_pFont->setTextAlign(ALIGN_LEFT | ALIGN_VCENTER);
    Rect rect(5, 100, 105, 140);
    EXPECT_EQ((Lines{"5,103:a", "5,115:b", "5,127:c"}), draw(rect, "a\nb\nc"));
    // Right edge: the widest line plus the shadow; bottom: after the last
    // line's spacing.
    EXPECT_EQ(Rect(5, 100, 16, 139), rect);

    // Top, bottom and no vertical bit all start at the top.
    for (int nAlign : {(int)ALIGN_TOP, (int)ALIGN_BOTTOM, 0}) {
        m_pFont->setTextAlign(nAlign);
        rect = Rect(5, 100, 105, 140);
        EXPECT_EQ("5,100:a", draw(rect, "a\nb").at(0)) << nAlign;
    }
}

TEST_F(FontLayout, AlignsLinesHorizontally)
{
    m_pFont->setDrawShadow(false);
    m_pFont->setTextAlign(ALIGN_HCENTER);
    // A line 5 pixels wider than the rectangle: (-5) / 2 truncates to -2.
    Rect rect(0, 0, 25, 50);
    EXPECT_EQ((Lines{"-2,0:abc"}), draw(rect, "abc"));
    rect = Rect(10, 0, 60, 50);
    EXPECT_EQ((Lines{"25,0:ab", "20,10:abc"}), draw(rect, "ab\nabc"));
    EXPECT_EQ(Rect(10, 0, 50, 20), rect);
    m_pFont->setTextAlign(ALIGN_RIGHT);
    rect = Rect(10, 0, 60, 50);
    EXPECT_EQ((Lines{"40,0:ab", "30,10:abc"}), draw(rect, "ab\nabc"));
}

TEST_F(FontLayout, JustifiesEveryLineWithoutABreak)
{
    m_pFont->setTextAlign(7);
    Rect rect(0, 0, 100, 100);
    // "aa bb cc" fits: spread over 100 with gaps of (100 - 60) / 2.
    EXPECT_EQ((Lines{"0,0:aa", "40,0:bb", "80,0:cc"}), draw(rect, "aa bb cc"));
    EXPECT_EQ(Rect(0, 0, 101, 10), rect);
    // A line ending in a hard break is drawn as it is; the last line is
    // spread; the remainder of the division is not distributed (the last
    // word ends at 100 of 101).
    rect = Rect(0, 0, 101, 100);
    EXPECT_EQ((Lines{"0,0:aa bb", "0,10:cc", "40,10:dd", "80,10:ee"}), draw(rect, "aa bb\ncc   dd ee"));
    // One word is drawn unspread; a letter, two breaks and a letter: both
    // broken lines drawn whole.
    rect = Rect(0, 0, 100, 100);
    EXPECT_EQ((Lines{"0,0:a", "0,10:", "0,20:b"}), draw(rect, "a\n\nb"));
    // Words wider together than the width overlap.
    m_pFont->m_draws.clear();
    m_pFont->drawJustifiedLine(ImagePtr(), 0, 0, 30, "aa bb cc");
    EXPECT_EQ((Lines{"0,0:aa", "5,0:bb", "10,0:cc"}), m_pFont->m_draws);
    m_pFont->m_draws.clear();
    m_pFont->drawJustifiedLine(ImagePtr(), 0, 0, 30, "   ");
    EXPECT_TRUE(m_pFont->m_draws.empty());
}

TEST_F(FontLayout, MeasuresTheTextRectangle)
{
    m_pFont->m_nLineHeight = 12;
    // Four lines of 12 in an area 30 high end at its bottom.
    EXPECT_EQ(Rect(0, 10, 20, 40), m_pFont->measureTextRect(Rect(0, 10, 20, 40), "a b c d"));
    EXPECT_EQ(Rect(0, 10, 40, 34), m_pFont->measureTextRect(Rect(0, 10, 40, 100), "ab\ncd"));
    // No text: the magnitude of the spacing.
    m_pFont->setExtraLineSpacing(3);
    EXPECT_EQ(Rect(0, 7, 40, 10), m_pFont->measureTextRect(Rect(0, 10, 40, 100), ""));
}

TEST_F(FontLayout, CopiesSettingsButNotTheFactory)
{
    EXPECT_TRUE(m_pFont->getTrimLines());
    EXPECT_EQ(Color(255, 255, 255, 255), m_pFont->getTextColor());
    EXPECT_TRUE(m_pFont->getDrawShadow());
    EXPECT_EQ(Color(0, 0, 0, 255), m_pFont->getShadowColor());
    EXPECT_EQ(1, m_pFont->getShadowOffset());
    EXPECT_EQ(ALIGN_LEFT, m_pFont->getTextAlign());
    EXPECT_EQ(0, m_pFont->getExtraLineSpacing());

    KEL::SmartPtr<FakeFont> pOther = new FakeFont();
    pOther->setTrimLines(false);
    pOther->setTextColor(Color(1, 2, 3, 4));
    pOther->setDrawShadow(false);
    pOther->setShadowColor(Color(5, 6, 7, 8));
    pOther->setShadowOffset(3);
    pOther->setTextAlign(36);
    pOther->setExtraLineSpacing(-2);
    KEL::List<KEL::String> lArgs;
    lArgs.addTail("x");
    pOther->setFactory(new SizedFakeFactory(), lArgs);
    m_pFont->copySettings(pOther.getObject());
    EXPECT_FALSE(m_pFont->getTrimLines());
    EXPECT_EQ(Color(1, 2, 3, 4), m_pFont->getTextColor());
    EXPECT_FALSE(m_pFont->getDrawShadow());
    EXPECT_EQ(Color(5, 6, 7, 8), m_pFont->getShadowColor());
    EXPECT_EQ(3, m_pFont->getShadowOffset());
    EXPECT_EQ(36, m_pFont->getTextAlign());
    EXPECT_EQ(-2, m_pFont->getExtraLineSpacing());
    EXPECT_TRUE(isNULL(m_pFont->getFactory()));
    EXPECT_EQ(1, pOther->getFactoryArgs().getLength());
}

TEST(FontRegistry, CreatesByClassNameInAnyCase)
{
    KEL::SmartPtr<SizedFakeFactory> pFactory = new SizedFakeFactory();
    Theme::registerFontFactory("FakeClass", pFactory.getObject());
    KEL::List<KEL::String> lArgs;
    lArgs.addTail("7");
    KEL::SmartPtr<Font> pFont = Theme::createFont("fakeclass", lArgs);
    ASSERT_TRUE(pFont);
    EXPECT_EQ(7, pFont->getLineHeight());
    EXPECT_EQ(pFactory.getObject(), pFont->getFactory().getObject());
    EXPECT_EQ(1, pFactory->m_nCreated);
    // The base factory has no integer arguments.
    EXPECT_EQ(-1, pFactory->FontFactory::getIntArg(lArgs, 0));
    EXPECT_FALSE(pFactory->FontFactory::setIntArg(lArgs, 0, 3));
    EXPECT_EQ("7", std::string(lArgs.getAt(0)));

    Theme::unregisterFontFactory("FAKECLASS");
    Theme::unregisterFontFactory("FakeClass"); // absent: nothing happens
    EXPECT_EQ("Can't find factory for font class 'fakeclass'",
              messageOf<KEL::FatalErrorException>([&] { Theme::createFont("FakeClass", lArgs); }));
}

} // namespace
