// The theme: the built-in defaults of a new theme, font and cursor lookups
// with their fallbacks, every keyword of the theme file and font blocks,
// how settings combine, and every error of a theme file.
#include "engine/testutil/text_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/app/gameapp.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace texttest;

namespace {

// Feeds small theme files from memory to a theme and checks what it then hands back: fonts, button
// and frame styles, cursors, slider settings, pictures and error messages. SetUp registers a few
// pictures of known size and makes a fresh theme, so a size read back tells which picture a
// keyword stored. The texts name those pictures without their extension. load parses into the one
// m_pTheme, so within a test a later load works on what earlier ones left. loadError goes through
// load and turns an exception into its message, which the error tables compare word for word.
class ThemeTest : public TextFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because systemFontPng below reaches the resources through
        // GameApp::getInstance().
        TextFixture::SetUp();
        // Some tests load buttonsound and soundtrackscript lines, so sound is switched on before
        // any theme file is read.
        enableSound();
        // Pictures with and without alpha, served from memory.
        addFiles({{"alpha10x8.png", surfacetest::rgbaPng(10, 8, [](int, int) { return Color(1, 2, 3, 200); })},
                  {"solid20x6.png", surfacetest::solidPng(20, 6, Color(9, 9, 9, 255))},
                  {"solid4x30.png", surfacetest::solidPng(4, 30, Color(9, 9, 9, 255))},
                  {"glyphs.png", systemFontPng()},
                  {"tracks.txt", "Context calm\nBackgroundMusic quiet\n"}});
        m_pTheme = makeTheme();
    }
    void TearDown() override
    {
        // m_pTheme is a member and would otherwise hold its reference until the fixture object is
        // destroyed, which is after TextFixture::TearDown has run. Clearing it here lets the theme
        // go while the application is still there.
        m_pTheme = KEL::SmartPtr<Theme>();
        TextFixture::TearDown();
    }

    // Gives the tests a real glyph picture for "class SimpleFont glyphs" by copying the bytes of
    // the built-in font picture.
    static std::string systemFontPng()
    {
        KEL::SmartPtr<KEL::Resource> pRes = GameApp::getInstance()->getResource("Corvane::SystemFont.png");
        // The size is passed explicitly because PNG data contains zero bytes; built from the
        // pointer alone, the string would stop at the first of them.
        return std::string((char const*)pRes->getData(), pRes->getSize());
    }

    // Loads a theme file held in memory under the name "t.theme".
    void load(std::string const& sText)
    {
        // The same name is registered again on each call, so tests that load several texts rely on
        // the newest one being found under "t.theme".
        addFiles({{"t.theme", sText}});
        m_pTheme->load("t.theme");
    }

    // Returns the message of the exception that load throws, or the marker "(loaded)" when there
    // is none, so success and failure can both be compared as plain strings. An exception that is
    // not a KEL::Exception escapes to the test.
    std::string loadError(std::string const& sText)
    {
        try {
            load(sText);
        } catch (KEL::Exception& e) {
            return e.getMessage();
        }
        return "(loaded)";
    }

    KEL::SmartPtr<Theme> m_pTheme;
};

TEST_F(ThemeTest, ANewThemeHoldsOnlyItsDefaults)
{
    EXPECT_EQ(1, m_pTheme->getFontNames().getLength());
    EXPECT_TRUE(m_pTheme->hasFont("System::DefaultFont"));
    // The one frame style is System::DefaultFrame, checked piece by piece below. The unnamed
    // button and frame styles do not exist yet; load creates them.
    EXPECT_EQ(1, m_pTheme->getFrameStyleCount());
    EXPECT_EQ(0, m_pTheme->getButtonStyleCount());
    EXPECT_FALSE(m_pTheme->hasButtonStyle(""));
    EXPECT_FALSE(m_pTheme->hasFrameStyle(""));
    EXPECT_TRUE(isNULL(m_pTheme->getDefaultCursor()));

    FrameStyle* pStyle = m_pTheme->getFrameStyle("System::DefaultFrame");
    struct Piece {
        int nPart, nWidth, nHeight;
    } const aPieces[] = {{FP_BACK, 100, 100}, {FP_TOP, 100, 5},  {FP_BOTTOM, 100, 5}, {FP_LEFT, 5, 100},
                         {FP_RIGHT, 5, 100},  {FP_UL, 5, 5},     {FP_UR, 5, 5},       {FP_LL, 5, 5},
                         {FP_LR, 5, 5}};
    // An ASSERT inside a lambda returns from the lambda and not from the test. Here it keeps the
    // lines after it from dereferencing a null picture.
    testrows::eachRow(aPieces, [&](Piece const& p) {
        ImagePtr pImage = pStyle->lFramePart[p.nPart];
        ASSERT_TRUE(pImage) << p.nPart;
        EXPECT_EQ(p.nWidth, pImage->getWidth()) << p.nPart;
        EXPECT_EQ(p.nHeight, pImage->getHeight()) << p.nPart;
        EXPECT_EQ(Color(128, 128, 128, 255), pImage->getPixel(p.nWidth / 2, p.nHeight / 2)) << p.nPart;
        EXPECT_FALSE(pStyle->bFrameFixed[p.nPart]);
    });
    EXPECT_TRUE(isNULL(pStyle->lFramePart[FP_TL]));
    // Top and bottom are one shared image object, so drawing into one of them would change the
    // other as well.
    EXPECT_EQ(pStyle->lFramePart[FP_TOP].getObject(), pStyle->lFramePart[FP_BOTTOM].getObject());
    // The border is measured from the pieces: 5-px wide left and right, 5-px high top and bottom.
    // The style is found although its name is spelled in lower case.
    EXPECT_EQ(Rect(5, 5, 5, 5), m_pTheme->getFrameBorder("system::defaultframe"));
    EXPECT_TRUE(pStyle->bHasBorder);
    EXPECT_FALSE(pStyle->bHasAlpha);
    // Unlike a font lookup, asking for an unknown frame style does not fall back to the default;
    // it fails an assertion.
    EXPECT_EQ("Assertion failed : m_hFrmStyle.hasKey(sKey)",
              messageOf<KEL::AssertFailException>([&] { m_pTheme->getFrameStyle("nosuch"); }));
}

TEST_F(ThemeTest, FontLookupsPreferTheLanguageAndFallBack)
{
    // An unknown name yields a copy of the default font, with a new object for each call. The
    // source name shows it is the same font, the differing pointers show that the two callers do
    // not share it.
    KEL::SmartPtr<Font> pDefault = m_pTheme->getFont("System::DefaultFont");
    KEL::SmartPtr<Font> pMissing = m_pTheme->getFont("No::Such");
    KEL::SmartPtr<Font> pMissing2 = m_pTheme->getFont("No::Such");
    ASSERT_TRUE(pMissing);
    EXPECT_NE(pMissing.getObject(), pMissing2.getObject());
    EXPECT_EQ(pDefault->getSourceName(), pMissing->getSourceName());
    // A returned copy is the caller's own.
    pMissing->setTextColor(Color(1, 1, 1, 255));
    EXPECT_EQ(Color(255, 255, 255, 255), m_pTheme->getFont("System::DefaultFont")->getTextColor());

    // The fake fonts differ in line height, 11 against 22, so the height alone tells which of them
    // a lookup has chosen.
    KEL::SmartPtr<FakeFont> pPlain = new FakeFont();
    KEL::SmartPtr<FakeFont> pGerman = new FakeFont();
    pPlain->m_nLineHeight = 11;
    pGerman->m_nLineHeight = 22;
    m_pTheme->setFont("Menu", pPlain.getObject());
    m_pTheme->setFont("Menu_de", pGerman.getObject());
    EXPECT_EQ(11, m_pTheme->getFont("Menu")->getLineHeight());
    // The suffix is appended to the requested name: with "_de" set, asking for "Menu" finds
    // "Menu_de" before the plain "Menu".
    m_pTheme->setFontSuffix("_de");
    EXPECT_EQ(22, m_pTheme->getFont("Menu")->getLineHeight());
    EXPECT_TRUE(m_pTheme->hasFont("Menu"));
    // Font names are exact.
    EXPECT_FALSE(m_pTheme->hasFont("menu"));
}

TEST_F(ThemeTest, AMissingPictureShowsItsNameInTheSystemFont)
{
    m_pApp->m_nWarningThreshold = 5;
    KEL::SmartPtr<Font> pFont = m_pTheme->getFont("System::DefaultFont");
    ImagePtr pImage = m_pApp->getImage("No_Such_Picture");
    ASSERT_TRUE(pImage);
    // The replacement picture is sized from the name itself: its text width and one line height,
    // with 10 px added to each.
    EXPECT_EQ(pFont->getTextWidth("No_Such_Picture") + 10, pImage->getWidth());
    EXPECT_EQ(pFont->getLineHeight() + 10, pImage->getHeight());
    EXPECT_EQ(Color(255, 255, 255, 255), pImage->getPixel(0, 0));
    // The name is written inside the border.
    int nInk = 0;
    // The loops leave out the outermost row and column on each side, because the white border
    // would otherwise be counted as ink. Each comparison adds 0 or 1 to the count.
    for (int y = 1; y < pImage->getHeight() - 1; ++y)
        for (int x = 1; x < pImage->getWidth() - 1; ++x)
            nInk += pImage->getPixel(x, y).a > 128;
    EXPECT_GT(nInk, 30);
}

TEST_F(ThemeTest, CommentsOnlyLeaveTheDefaultsAndFreshUnnamedStyles)
{
    // Even a file without a single command gives the theme an unnamed button style and an unnamed
    // frame style, so the counts go from 0 to 1 and from 1 to 2.
    load("# nothing here\n\n   # still nothing\n");
    EXPECT_EQ("t.theme", std::string(m_pTheme->getFileName()));
    // Without a textprefix line the prefix is the file name followed by "::".
    EXPECT_EQ("t.theme::", std::string(m_pTheme->getTextPrefix()));
    EXPECT_EQ(1, m_pTheme->getButtonStyleCount());
    EXPECT_EQ(2, m_pTheme->getFrameStyleCount());
    EXPECT_TRUE(m_pTheme->hasButtonStyle(nullptr));
    int nFrom = 0, nTo = 0;
    // With no range set the call returns false but still overwrites nFrom with -1, so the return
    // value decides whether the numbers mean anything.
    EXPECT_FALSE(m_pTheme->getSliderRange(nFrom, nTo));
    EXPECT_EQ(-1, nFrom);
    float fA = 0, fB = 0;
    m_pTheme->getSliderScale(fA, fB);
    EXPECT_EQ(1.0f, fA);
    EXPECT_EQ(1.0f, fB);
    EXPECT_EQ(0, m_pTheme->getSliderStyle());
    // The new button style's defaults.
    ButtonStyle* pStyle = m_pTheme->getButtonStyle(nullptr);
    // A pushed button moves its text by 3 px right and down by default, while a highlighted one
    // leaves it in place.
    EXPECT_EQ(3, pStyle->nTextOffsetX[BS_PUSHED]);
    EXPECT_EQ(3, pStyle->nTextOffsetY[BS_PUSHED]);
    EXPECT_EQ(0, pStyle->nTextOffsetX[BS_HIGHLIGHT]);
    EXPECT_EQ(20, pStyle->nTextMargin);
    EXPECT_FALSE(pStyle->hSoundSet.getAt("clicked"));
}

TEST_F(ThemeTest, ButtonKeywordsFillTheCurrentStyle)
{
    // Each line acts on the style that is current at that point. The first two lines come before
    // any buttonstyle line and go to the unnamed style. The last buttonstyle line returns to "Big"
    // under another spelling, and continues it instead of starting it afresh.
    load("buttonsound Clicked snd_a\n"
         "buttonimage NORMAL alpha10x8\n"
         "ButtonStyle Big\n"
         "buttonimage pushed solid20x6\n"
         "buttonfont Theme::Big\n"
         "buttonfont highlight Theme::Lit\n"
         "buttontextoffset disabled -2 4\n"
         "buttoncap 7\n"
         "resizebuttons No\n"
         "tilecenter yes\n"
         "buttonsound highlighted snd_b\n"
         "buttonsound highlighted snd_c\n"
         "buttonstyle other\n"
         "buttoncap 3 9\n"
         "resizebuttons FALSE\n"
         "tilecenter TRUE\n"
         "buttonstyle BIG\n"
         "buttontextoffset normal 1 1\n");
    ButtonStyle* pUnnamed = m_pTheme->getButtonStyle("");
    EXPECT_TRUE(pUnnamed->pImage[BS_NORMAL]);
    EXPECT_TRUE(pUnnamed->hSoundSet.getAt("clicked"));
    EXPECT_EQ(1, pUnnamed->hSounds.getAt("clicked").getLength());

    ASSERT_TRUE(m_pTheme->hasButtonStyle("big"));
    ButtonStyle* pBig = m_pTheme->getButtonStyle("bIg");
    // The normal picture was given to the unnamed style, and a new style takes nothing over from
    // it.
    EXPECT_TRUE(isNULL(pBig->pImage[BS_NORMAL]));
    EXPECT_EQ(20, pBig->pImage[BS_PUSHED]->getWidth());
    // A buttonfont line without a state sets the font for the states in general; the later line
    // for "highlight" then replaces that one state only.
    EXPECT_EQ("Theme::Big", std::string(pBig->sFontName[BS_NORMAL]));
    EXPECT_EQ("Theme::Big", std::string(pBig->sFontName[BS_DISABLED]));
    EXPECT_EQ("Theme::Lit", std::string(pBig->sFontName[BS_HIGHLIGHT]));
    EXPECT_EQ(-2, pBig->nTextOffsetX[BS_DISABLED]);
    EXPECT_EQ(4, pBig->nTextOffsetY[BS_DISABLED]);
    // The style continued after "other".
    EXPECT_EQ(1, pBig->nTextOffsetX[BS_NORMAL]);
    // A single buttoncap number serves for both ends, so 7 becomes 7 and 7, while "3 9" in the
    // other style sets left and right apart.
    EXPECT_EQ(7, pBig->nCapLeft);
    EXPECT_EQ(7, pBig->nCapRight);
    EXPECT_TRUE(pBig->bResize);      // any word but "false"
    EXPECT_FALSE(pBig->bTileCenter); // only "true"
    // Repeated buttonsound lines for one event add up: snd_b and snd_c are both kept. The event
    // names are looked up in lower case.
    EXPECT_EQ(2, pBig->hSounds.getAt("highlighted").getLength());
    EXPECT_TRUE(pBig->hSoundSet.getAt("highlighted"));
    EXPECT_FALSE(pBig->hSoundSet.getAt("clicked"));

    ButtonStyle* pOther = m_pTheme->getButtonStyle("OTHER");
    EXPECT_EQ(3, pOther->nCapLeft);
    EXPECT_EQ(9, pOther->nCapRight);
    EXPECT_FALSE(pOther->bResize);
    EXPECT_TRUE(pOther->bTileCenter);

    // BS_ALL spreads the colour over the states, and setting a colour also turns on bUseTextColor.
    // The offset set next names one state, so the normal state stays at 0.
    m_pTheme->setButtonTextColor(Color(1, 2, 3, 255), BS_ALL, "other");
    m_pTheme->setButtonTextOffset(5, 6, BS_PUSHED, "Other");
    EXPECT_TRUE(pOther->bUseTextColor[BS_DISABLED]);
    EXPECT_EQ(Color(1, 2, 3, 255), pOther->cTextColor[BS_NORMAL]);
    EXPECT_EQ(5, pOther->nTextOffsetX[BS_PUSHED]);
    EXPECT_EQ(0, pOther->nTextOffsetX[BS_NORMAL]);
}

TEST_F(ThemeTest, FrameKeywordsAndBorders)
{
    load("framestyle Wood\n"
         "frame back alpha10x8\n"
         "frame TOP solid20x6\n"
         "frame DOWN solid20x6\n"
         "frame left solid4x30 fixed\n"
         "frame left solid4x30\n"
         "decoration UL alpha10x8\n"
         "decoration ul alpha10x8 IgnoreSize\n"
         "framestyle boxed\n"
         "frame top solid20x6\n"
         "border_udlr 1 2 3 4\n"
         "framestyle gone\n"
         "frame top solid20x6\n"
         "framestyle Gone\n"
         "frame back alpha10x8\n");
    FrameStyle* pWood = m_pTheme->getFrameStyle("wood");
    EXPECT_TRUE(pWood->lFramePart[FP_BOTTOM]);
    // A second frame line for the same part adds another picture to choose from and does not
    // replace the first.
    EXPECT_EQ(2, pWood->lFramePartImages[FP_LEFT].getLength());
    EXPECT_TRUE(pWood->bFrameFixed[FP_LEFT]); // never cleared
    EXPECT_FALSE(pWood->bFrameFixed[FP_TOP]);
    // The back piece has pixels of alpha 200, and this one piece is enough to mark the whole style
    // as having alpha.
    EXPECT_TRUE(pWood->bHasAlpha);
    EXPECT_TRUE(pWood->bHasBorder);
    // Decorations of one corner add up too, and IgnoreSize belongs only to the line that carries
    // it.
    ASSERT_EQ(2, pWood->lDecorations[FP_UL].getLength());
    EXPECT_FALSE(pWood->lDecorations[FP_UL].getAt(0)->bIgnoreSize);
    EXPECT_TRUE(pWood->lDecorations[FP_UL].getAt(1)->bIgnoreSize);
    // Left 4 wide, top and bottom 6 high, no right piece.
    EXPECT_EQ(Rect(4, 6, 0, 6), m_pTheme->getFrameBorder("Wood"));
    // The file gives up, down, left, right, and Rect holds left, top, right, bottom, so 1 2 3 4
    // turns into (3, 1, 4, 2). The explicit top of 1 wins over the 6-px height of the top piece.
    EXPECT_EQ(Rect(3, 1, 4, 2), m_pTheme->getFrameBorder("boxed"));
    // A frame style named again starts empty.
    FrameStyle* pGone = m_pTheme->getFrameStyle("gone");
    // The second "framestyle Gone" drops the top piece given under "gone" before it. This is the
    // opposite of buttonstyle, where a repeated name continues the old style.
    EXPECT_TRUE(isNULL(pGone->lFramePart[FP_TOP]));
    EXPECT_FALSE(pGone->bHasBorder);
    EXPECT_TRUE(pGone->bHasAlpha);
}

TEST_F(ThemeTest, CursorsSeparatorsSlidersAndPictures)
{
    load("defaultcursor alpha10x8 2 3\n"
         "cursor Hand solid20x6 4 5\n"
         "cursor Wait solid4x30 7\n"
         "longseparator solid20x6\n"
         "textprefix My::Prefix\n"
         "sliderimages alpha10x8 solid20x6 solid4x30\n"
         "sliderstyle FrontBack FrontImage\n"
         "sliderrange 5 50\n"
         "sliderscale 0.5 2.25\n"
         "radiobuttonimages solid4x30 alpha10x8\n"
         "imagecopy solid20x6 copied\n"
         "imageinspos copied right middle\n"
         "soundtrackscript tracks.txt\n");
    ImagePtr pDefault = m_pTheme->getDefaultCursor();
    ASSERT_TRUE(pDefault);
    // The two numbers after a cursor's picture become that picture's insertion point, which serves
    // as the hotspot.
    EXPECT_EQ(2, pDefault->getInsPointX());
    EXPECT_EQ(3, pDefault->getInsPointY());
    ASSERT_TRUE(m_pTheme->hasCursor("hand"));
    EXPECT_EQ(4, m_pTheme->getCursor("hand")->getInsPointX());
    // One number after the picture: the hotspot is left alone.
    EXPECT_EQ(0, m_pTheme->getCursor("wait")->getInsPointX());
    // Looked up unchanged: a name in another case gives the default cursor.
    EXPECT_EQ(pDefault.getObject(), m_pTheme->getCursor("Hand").getObject());
    EXPECT_EQ("My::Prefix", std::string(m_pTheme->getTextPrefix()));
    // The short separator falls back to the long one.
    EXPECT_EQ(m_pTheme->getLongSeparator().getObject(), m_pTheme->getShortSeparator().getObject());
    ImagePtr p1, p2, p3;
    m_pTheme->getSliderImages(p1, p2, p3);
    EXPECT_EQ(10, p1->getWidth());
    EXPECT_EQ(20, p2->getWidth());
    EXPECT_EQ(4, p3->getWidth());
    EXPECT_EQ(1, m_pTheme->getSliderStyle());
    // The second word of the sliderstyle line is stored as it was written, capitals included.
    EXPECT_EQ("FrontImage", std::string(m_pTheme->getSliderColorScale()));
    int nFrom = 0, nTo = 0;
    EXPECT_TRUE(m_pTheme->getSliderRange(nFrom, nTo));
    EXPECT_EQ(5, nFrom);
    EXPECT_EQ(50, nTo);
    float fA = 0, fB = 0;
    m_pTheme->getSliderScale(fA, fB);
    EXPECT_EQ(0.5f, fA);
    EXPECT_EQ(2.25f, fB);
    ImagePtr pOff, pOn;
    m_pTheme->getRadioButtonImages(pOff, pOn);
    // The first picture of the radiobuttonimages line is the off state, the second the on state;
    // the widths 4 and 10 tell them apart.
    EXPECT_EQ(4, pOff->getWidth());
    EXPECT_EQ(10, pOn->getWidth());
    ImagePtr pCopy = m_pApp->getImage("copied");
    // The words are worked out from the copy's size of 20 x 6: "right" gives x = 20 and "middle"
    // gives y = 6 / 2 = 3.
    EXPECT_EQ(20, pCopy->getInsPointX());
    EXPECT_EQ(3, pCopy->getInsPointY());
    // The copy has its own insertion point: the source keeps the cursor's.
    EXPECT_EQ(4, m_pApp->getImage("solid20x6")->getInsPointX());
    // The context comes from inside tracks.txt, so finding it shows that the script was read and
    // not merely named.
    EXPECT_TRUE(m_pApp->getSoundtrackManager()->hasContext("calm"));
    // A second load resets the slider settings but keeps the front image.
    load("\n");
    EXPECT_EQ(0, m_pTheme->getSliderStyle());
    EXPECT_FALSE(m_pTheme->getSliderRange(nFrom, nTo));
    EXPECT_EQ("FrontImage", std::string(m_pTheme->getSliderColorScale()));
    EXPECT_TRUE(m_pTheme->hasCursor("hand"));
}

TEST_F(ThemeTest, FontBlocksBuildAndStoreFonts)
{
    // The opening brace may stand on the font line or on a line of its own, and a second one is
    // tolerated. A block gets its font from class or copy before its attributes are applied.
    load("font Plain {\n"
         "class SimpleFont glyphs\n"
         "}\n"
         "font Styled\n"
         "{\n"
         "{\n"
         "class simplefont glyphs extra words\n"
         "textcolor 300 2 3\n"
         "shadowcolor 4 5 6\n"
         "shadowoffset 3\n"
         "extralinespacing -2\n"
         "drawshadow True\n"
         "textalign middle left\n"
         "}\n"
         "font Copied {\n"
         "copy Styled\n"
         "drawshadow yes\n"
         "}\n"
         "font Borrowed {\n"
         "class SimpleFont glyphs\n"
         "copysettings Styled\n"
         "}\n"
         "font Fallback {\n"
         "copy NotThere\n"
         "}\n");
    KEL::SmartPtr<Font> pPlain = m_pTheme->getFont("Plain");
    EXPECT_EQ(Color(255, 255, 255, 255), pPlain->getTextColor());
    EXPECT_EQ(ALIGN_LEFT, pPlain->getTextAlign());
    KEL::SmartPtr<Font> pStyled = m_pTheme->getFont("Styled");
    // Colour components are cut to eight bits and not refused: 300 & 0xFF is 44. The range checks
    // of other numbers do not apply here.
    EXPECT_EQ(Color(300 & 0xFF, 2, 3, 255), pStyled->getTextColor());
    EXPECT_EQ(Color(4, 5, 6, 255), pStyled->getShadowColor());
    EXPECT_EQ(3, pStyled->getShadowOffset());
    EXPECT_EQ(-2, pStyled->getExtraLineSpacing());
    EXPECT_TRUE(pStyled->getDrawShadow());
    EXPECT_EQ(37, pStyled->getTextAlign());
    KEL::SmartPtr<Font> pCopied = m_pTheme->getFont("Copied");
    // Only "true" switches the shadow on. The copied font had it on, so "yes" has actively turned
    // it off, while the text colour of "Styled" came through unchanged.
    EXPECT_FALSE(pCopied->getDrawShadow());
    EXPECT_EQ(Color(300 & 0xFF, 2, 3, 255), pCopied->getTextColor());
    // copysettings takes over colours and alignment but leaves the font made by the block's own
    // class line.
    KEL::SmartPtr<Font> pBorrowed = m_pTheme->getFont("Borrowed");
    EXPECT_EQ(Color(4, 5, 6, 255), pBorrowed->getShadowColor());
    EXPECT_EQ(37, pBorrowed->getTextAlign());
    // Copying from an unknown font is not an error; the block still stores a usable font under its
    // name.
    EXPECT_TRUE(m_pTheme->hasFont("Fallback"));

    struct Align {
        char const* psWords;
        int nAlign;
    } const aAligns[] = {{"middle left", 37}, {"left justify", 7}, {"justify top", 15}, {"", 0},
                         {"Right BOTTOM", 18}, {"hcenter vcenter sideways", 36}};
    // Each pass defines font "A" again, so the new definition has to replace the old one. Case
    // does not matter in the words, and an unknown one such as "sideways" passes without an error.
    for (Align const& a : aAligns) {
        load(std::string("font A {\nclass SimpleFont glyphs\ntextalign ") + a.psWords + "\n}\n");
        EXPECT_EQ(a.nAlign, m_pTheme->getFont("A")->getTextAlign()) << a.psWords;
    }
}

TEST_F(ThemeTest, EveryErrorOfAThemeFile)
{
    // Commands and class names appear in lower case in the messages, whatever the file's spelling.
    // A missing number shows up as a list index: "border_udlr 1 2 3" splits into four words,
    // indexes 0 to 3, so reading the fourth number asks for index 4 of 4.
    struct Case {
        char const* psText;
        char const* psMessage;
    } const aCases[] = {
        {"framestyle ok\nbogus 1 2\n", "Theme::load : Unknown command bogus"},
        {"BOGUS\n", "Theme::load : Unknown command bogus"},
        {"font F {\nclass SimpleFont glyphs\nfancy 1\n}\n", "Theme::loadFontSpec : Unknown command fancy"},
        {"sliderstyle Wobbly\n", "Unknown slider style 'Wobbly'"},
        {"buttonimage Sideways alpha10x8\n", "Hash key not found : \"sideways\""},
        {"frame Middle alpha10x8\n", "Hash key not found : \"middle\""},
        {"decoration nowhere alpha10x8\n", "Hash key not found : \"nowhere\""},
        {"font F {\nclass Wingdings x\n}\n", "Can't find factory for font class 'wingdings'"},
        {"buttontextoffset normal 3\n", "List index out of range : 3 (have 3)"},
        {"border_udlr 1 2 3\n", "List index out of range : 4 (have 4)"},
        // The file ends inside a font block.
        {"font F {\nclass SimpleFont glyphs\n", "List index out of range : 0 (have 0)"},
        // Attributes need a font.
        {"font F {\ntextcolor 1 2 3\n}\n", "Theme::loadFontSpec : font F sets textcolor before its class"},
        {"font F {\n}\n", "Theme::loadFontSpec : font F has no class"},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(c.psMessage, loadError(c.psText)) << c.psText;

    // Only the first 23 characters are compared, exactly the length of the expected text; whatever
    // follows the picture's name is left open.
    EXPECT_EQ("[image] no_such_picture", loadError("buttonimage normal no_such_picture\n").substr(0, 23));
    EXPECT_NE(std::string::npos, loadError("").find("(loaded)"));
    // A missing file is the resource lookup's error.
    EXPECT_NE("(loaded)", messageOf<KEL::ResourceException>([&] { m_pTheme->load("missing.theme"); }));
    // What came before an error stays.
    loadError("framestyle kept\nframe top solid20x6\nnonsense\n");
    // Loading is not undone on an error: the lines before the failing one have already changed the
    // theme.
    EXPECT_TRUE(m_pTheme->hasFrameStyle("kept"));
}

TEST_F(ThemeTest, NumbersBeyondTheirRangeAreRefusedNamingTheFileAndLine)
{
    struct Case {
        char const* psText;
        char const* psMessage;
    } const aCases[] = {
        {"imageinspos alpha10x8 0 -2147483648\n",
         "Position offset '-2147483648' out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"imageinspos alpha10x8 right+1048571 0\n",
         "Position 'right+1048571' 1048581 out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"buttonstyle x\n\nbuttoncap 2147483647\n",
         "Button cap '2147483647' out of range (0 to 16384) in 't.theme' at line 3"},
        {"buttoncap 2 -1\n", "Button cap '-1' out of range (0 to 16384) in 't.theme' at line 1"},
        {"buttontextoffset normal 2147483647 0\n",
         "Text offset x '2147483647' out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"border_udlr 1 2 3 -2147483648\n",
         "Border '-2147483648' out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"cursor hand alpha10x8 0 2147483648\n",
         "Cursor y '2147483648' out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"defaultcursor alpha10x8 -1048577 0\n",
         "Cursor x '-1048577' out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"sliderrange 0 2147483647\n", "Slider range '2147483647' out of range (-1048576 to 1048576) in 't.theme' at line 1"},
        {"sliderscale 1 nan\n", "Slider scale 'nan' is not a finite number in 't.theme' at line 1"},
        {"font F {\nclass SimpleFont glyphs\nshadowoffset 2147483647\n}\n",
         "Shadow offset '2147483647' out of range (-1048576 to 1048576) in 't.theme' at line 3"},
        {"font F {\nclass SimpleFont glyphs\nextralinespacing -2147483648\n}\n",
         "Extra line spacing '-2147483648' out of range (-1048576 to 1048576) in 't.theme' at line 3"},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(c.psMessage, loadError(c.psText)) << c.psText;
    // The ends of the ranges are taken; caps as wide as the picture leave
    // its button no middle, which the face's builder refuses by name.
    EXPECT_EQ("(loaded)", loadError("imageinspos alpha10x8 1048576 -1048576\nbuttonstyle wide\n"
                                    "buttonimage normal solid20x6\nresizebuttons true\nbuttoncap 16384 0\n"));
    // Loading accepts a cap of 16384 for a 20-px wide picture, because it checks the number's
    // range alone. The caps are held against the picture when the button image is built, and the
    // message then names the style.
    EXPECT_EQ("Theme::buildButtonImage : the caps of button style 'wide' leave no middle",
              messageOf<KEL::FatalErrorException>([&] { m_pTheme->buildButtonImage("Go", 0, -1, "wide"); }));
}

} // namespace
