// Button faces built by the theme (widths, caps, tiling, centring, caption
// offsets, colours and the disabled caption), the styles' sounds, control
// focus, buttons outside any mode, and label layout.
#include "engine/testutil/block_font_util.h"
#include "engine/testutil/fake_services.h"
#include "engine/testutil/text_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace texttest;

namespace {

// The silent driver that records the names of the samples it is asked to
// play.
class RecordingAudio : public DummyAudioDriver {
public:
    std::vector<Sample*> m_played;
    int playSample(KEL::SmartPtr<Sample> pSample, bool, int) override
    {
        m_played.push_back(pSample.getObject());
        return -1;
    }
};

// Faces whose column x has the red value x, so that every column can be
// traced into a built face.
Color column(int nX, int)
{
    return Color((unsigned char)nX, 100, 0, 255);
}

char const* const THEME =
    "buttonsound highlighted hover_default\n"
    "buttonsound clicked click_default\n"
    "buttonimage normal face60\n"
    "buttonimage pushed face60\n"
    "buttonimage highlight face60\n"
    "buttonimage disabled face60\n"
    "buttoncap 10\n"
    "resizebuttons true\n"
    "tilecenter true\n"
    "buttonstyle Plain\n"
    "buttonimage normal face60\n"
    "buttonimage disabled face60\n"
    "buttoncap 10 5\n"
    "resizebuttons true\n"
    "buttonstyle Fixed\n"
    "buttonimage normal face120\n"
    "buttonstyle OwnClick\n"
    "buttonimage normal face60\n"
    "buttonsound clicked click_own\n";

class ControlsTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        enableSound();
        m_pApp->m_pAudioDriver = &m_recorder;
        addFiles({{"face60.png", surfacetest::rgbaPng(60, 20, column)},
                  {"face120.png", surfacetest::rgbaPng(120, 20, column)},
                  {"cap50.png", surfacetest::solidPng(50, 8, Color(200, 0, 0, 255))},
                  {"cap30.png", surfacetest::solidPng(30, 8, Color(200, 0, 0, 255))},
                  {"cap150.png", surfacetest::solidPng(150, 8, Color(200, 0, 0, 255))},
                  {"t.theme", THEME}});
        m_pTheme = makeTheme();
        m_pTheme->load("t.theme");
    }
    void TearDown() override
    {
        m_pTheme = KEL::SmartPtr<Theme>();
        m_pApp->m_pAudioDriver = &m_audio;
        TextFixture::TearDown();
    }

    ImagePtr face(char const* psCaption, int nState, int nWidth, char const* psStyle)
    {
        return m_pTheme->buildButtonImage(psCaption, nState, nWidth, psStyle);
    }

    RecordingAudio m_recorder;
    KEL::SmartPtr<Theme> m_pTheme;
};

// A label needs no application: without a theme it has no font until it is
// given one, and its picture comes from the installed pictures service.
TEST(LabelWithoutApplication, DrawsItsTextWithTheFontItIsGiven)
{
    ASSERT_EQ(nullptr, GameApp::getInstance());
    enginetest::FakePictures pictures;
    KEL::SmartPtr<Label> pLabel = new Label("abc");
    EXPECT_FALSE(pLabel->getFont());
    pLabel->setFont(new controlstest::BlockFont());
    ImagePtr pImage = pLabel->getImage();
    ASSERT_TRUE(pImage);
    EXPECT_GE(pImage->getWidth(), 30);
    EXPECT_GE(pImage->getHeight(), 20);
    int nInked = 0;
    for (int y = 0; y < pImage->getHeight(); ++y)
        for (int x = 0; x < pImage->getWidth(); ++x)
            nInked += pImage->getPixel(x, y).a > 0 ? 1 : 0;
    EXPECT_EQ(3 * 10 * 20, nInked);
}

TEST_F(ControlsTest, ResizedFacesTileTheMiddleAndKeepBothCapsWhole)
{
    // Caps 10 and 10 on 60 pixels: a 40-pixel middle, whole tiles only.
    struct Case {
        char const* psCaption;
        int nWidth;
        char const* psStyle;
        int nExpected;
    } const aCases[] = {
        {"cap50", -1, "", 100},     // 50 + 40 asks 90: two tiles
        {"cap30", -1, "", 60},      // 70 needs two, but one already holds the caption
        {"cap30", 130, "", 100},    // a width asked for: three tiles reach it, two hold the caption
        {"cap50", -1, "plain", 90}, // no tiling: the caption and twice the margin
        {"cap50", 73, "PLAIN", 73}, // the width asked for
    };
    for (Case const& c : aCases) {
        ImagePtr pFace = face(c.psCaption, BS_NORMAL, c.nWidth, c.psStyle);
        EXPECT_EQ(c.nExpected, pFace->getWidth()) << c.psCaption << " " << c.nWidth << " " << c.psStyle;
        EXPECT_EQ(20, pFace->getHeight());
    }

    // Every column of the 100-pixel face: left cap, two middles, right cap
    // (the last cap columns of the face image, up to its very last one).
    ImagePtr pFace = face("cap50", BS_NORMAL, -1, "");
    for (int x = 0; x < 100; ++x) {
        int nSource = x < 10 ? x : x < 90 ? 10 + (x - 10) % 40 : 50 + (x - 90);
        EXPECT_EQ(nSource, pFace->getPixel(x, 0).getR()) << x;
    }
    // Caps 10 and 5 without tiling: the last 5 columns are 55 to 59.
    ImagePtr pPlain = face("cap50", BS_NORMAL, 73, "plain");
    for (int x = 68; x < 73; ++x)
        EXPECT_EQ(55 + (x - 68), pPlain->getPixel(x, 0).getR()) << x;
    EXPECT_EQ(0, pPlain->getPixel(0, 0).getR());
}

TEST_F(ControlsTest, FixedFacesCentreTheBackgroundAndIgnoreTheWidth)
{
    ImagePtr pFace = face("cap150", BS_NORMAL, -1, "fixed");
    ASSERT_EQ(150, pFace->getWidth());
    EXPECT_EQ(0, pFace->getPixel(14, 0).getA());
    EXPECT_EQ(Color(0, 100, 0, 255), pFace->getPixel(15, 0));
    EXPECT_EQ(Color(119, 100, 0, 255), pFace->getPixel(134, 0));
    EXPECT_EQ(0, pFace->getPixel(135, 0).getA());

    // The width is not part of the key of a style that does not resize.
    EXPECT_EQ(pFace.getObject(), face("cap150", BS_NORMAL, 400, "fixed").getObject());
    EXPECT_TRUE(m_pApp->isImageCached("t.theme::Btn::fixed::cap150_-1_0"));
    EXPECT_TRUE(m_pApp->isImageCached("Txt::t.theme::Btn::fixed::cap150_-1_0"));
    // A resizing style keeps one face per width.
    EXPECT_NE(face("cap50", BS_NORMAL, 73, "plain").getObject(), face("cap50", BS_NORMAL, 74, "plain").getObject());
}

TEST_F(ControlsTest, CaptionSitsOnTheCentreMovedByTheStateOffset)
{
    // The 50 x 8 caption centred on the 100 x 20 face covers x 25..74 and
    // y 6..13; pushed moves it 3 right and 3 down.
    ImagePtr pNormal = face("cap50", BS_NORMAL, -1, "");
    ImagePtr pPushed = face("cap50", BS_PUSHED, -1, "");
    Color red(200, 0, 0, 255);
    EXPECT_EQ(red, pNormal->getPixel(25, 6));
    EXPECT_EQ(red, pNormal->getPixel(74, 13));
    EXPECT_NE(red, pNormal->getPixel(24, 6));
    EXPECT_NE(red, pNormal->getPixel(75, 13));
    EXPECT_NE(red, pPushed->getPixel(27, 8));
    EXPECT_EQ(red, pPushed->getPixel(28, 9));
    EXPECT_EQ(red, pPushed->getPixel(77, 16));

    m_pTheme->setButtonTextOffset(-4, 2, BS_HIGHLIGHT, "");
    ImagePtr pLit = face("cap50", BS_HIGHLIGHT, -1, "");
    EXPECT_EQ(red, pLit->getPixel(21, 8));
    EXPECT_NE(red, pLit->getPixel(21, 7));
}

TEST_F(ControlsTest, DisabledCaptionFadesOnAPrivateCopy)
{
    ImagePtr pPicture = m_pApp->getImage("cap50");
    ImagePtr pDisabled = face("cap50", BS_DISABLED, -1, "plain");
    ImagePtr pOther = face("cap50", BS_DISABLED, 120, "plain");
    // Half the caption over the face column.
    Color c = pDisabled->getPixel(45, 10);
    EXPECT_GT(c.getR(), 45);
    EXPECT_LT(c.getR(), 200);
    EXPECT_GT(c.getG(), 20);
    EXPECT_EQ(c, pOther->getPixel(45, 10)) << "the second disabled face is no fainter";
    // The picture and the cached caption keep their pixels.
    EXPECT_EQ(255, pPicture->getPixel(0, 0).getA());
    EXPECT_EQ(255, m_pApp->getImage("Txt::t.theme::Btn::plain::cap50_-1_3")->getPixel(0, 0).getA());
    EXPECT_EQ(Color(200, 0, 0, 255), face("cap50", BS_NORMAL, -1, "plain")->getPixel(45, 10));
}

TEST_F(ControlsTest, RenderedCaptionsTakeTheStateColour)
{
    m_pTheme->setButtonTextColor(Color(0, 255, 0, 255), BS_HIGHLIGHT, "plain");
    auto greenPixels = [](ImagePtr pImage) {
        int n = 0;
        for (int y = 0; y < pImage->getHeight(); ++y)
            for (int x = 0; x < pImage->getWidth(); ++x) {
                Color c = pImage->getPixel(x, y);
                if (c.getG() > 200 && c.getR() < 60 && c.getB() < 60)
                    ++n;
            }
        return n;
    };
    m_pTheme->getButtonStyle("plain")->pImage[BS_HIGHLIGHT] = m_pTheme->getButtonStyle("plain")->pImage[BS_NORMAL];
    // The caption image is two lines high: a vertically centred font puts
    // the text on the middle of the face.
    KEL::SmartPtr<Font> pFont = m_pTheme->getFont("System::DefaultFont");
    pFont->setTextAlign(ALIGN_LEFT | ALIGN_VCENTER);
    m_pTheme->setFont("Theme::Button", pFont);
    ImagePtr pNormal = face("HELLO", BS_NORMAL, -1, "plain");
    ImagePtr pLit = face("HELLO", BS_HIGHLIGHT, -1, "plain");
    EXPECT_EQ(0, greenPixels(pNormal));
    EXPECT_GT(greenPixels(pLit), 10);
    // The rendered caption is as wide as its text in the fallback font.
    int nText = m_pTheme->getFont("Theme::Button")->getTextWidth("HELLO");
    EXPECT_EQ(nText + 40, pLit->getWidth());
}

TEST_F(ControlsTest, FaceErrors)
{
    EXPECT_EQ("Unknown button style 'Nope'",
              messageOf<KEL::FatalErrorException>([&] { face("x", BS_NORMAL, -1, "Nope"); }));
    // A state the style has no picture for.
    EXPECT_NE("(no exception)", messageOf<KEL::FatalErrorException>([&] { face("x", BS_PUSHED, -1, "fixed"); }));
}

TEST_F(ControlsTest, SoundsFallBackToTheUnnamedStylePerEvent)
{
    m_pTheme->playButtonClickSound("OwnClick");
    m_pTheme->playButtonHoverSound("ownclick");
    m_pTheme->playButtonClickSound("plain");
    m_pTheme->playButtonHoverSound(nullptr);
    auto sound = [&](char const* psStyle, char const* psEvent) {
        return m_pTheme->getButtonStyle(psStyle)->hSounds.getAt(psEvent).getAt(0).getObject();
    };
    EXPECT_EQ((std::vector<Sample*>{sound("ownclick", "clicked"), sound("", "highlighted"), sound("", "clicked"),
                                    sound("", "highlighted")}),
              m_recorder.m_played);
    EXPECT_NE(sound("ownclick", "clicked"), sound("", "clicked"));
    EXPECT_NE("(no exception)",
              messageOf<KEL::FatalErrorException>([&] { m_pTheme->playButtonClickSound("nope"); }));
}

// ---------------------------------------------------------------------------
// Controls in a mode and in none

class FocusSprite : public Sprite {
public:
    std::vector<std::string>* m_pEvents = nullptr;
    std::string m_sName;
    void onFocusGained() override { m_pEvents->push_back(m_sName + " gained"); }
    void onFocusLost() override { m_pEvents->push_back(m_sName + " lost"); }
};

class FocusControl : public Control {
public:
    explicit FocusControl(std::vector<std::string>& events, std::string const& sName)
        : Control(0, 0, 0, true), m_events(events), m_sName(sName)
    {
    }
    void onFocusGained() override { m_events.push_back(m_sName + " gained"); }
    void onFocusLost() override { m_events.push_back(m_sName + " lost"); }
    void updateImage() override { m_events.push_back(m_sName + " image"); }
    std::vector<std::string>& m_events;
    std::string m_sName;
};

TEST_F(ControlsTest, FocusFollowsPressesAndTheFlags)
{
    GameMode* pMode = new GameMode;
    m_pApp->pushMode(pMode);
    std::vector<std::string> events;
    KEL::SmartPtr<FocusControl> a(new FocusControl(events, "a"));
    KEL::SmartPtr<FocusControl> b(new FocusControl(events, "b"));
    pMode->addSprite(a.getObject());
    pMode->addSprite(b.getObject());

    // Not focusable: presses pass.
    EXPECT_FALSE(a->onMouseButtonDown(1));
    a->setFocusable(true);
    EXPECT_FALSE(a->onMouseButtonDown(2));
    EXPECT_FALSE(a->onMouseButtonDown(8));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(a->onMouseButtonDown(4));
    EXPECT_TRUE(a->hasFocus());
    EXPECT_TRUE(a->onMouseButtonDown(1));
    EXPECT_EQ((std::vector<std::string>{"a gained"}), events);

    // Disabling a control that does not hold the focus leaves it in place;
    // disabling the holder drops it.
    b->setEnabled(false);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_FALSE(b->onMouseButtonDown(1));
    a->setEnabled(false);
    EXPECT_FALSE(a->hasFocus());
    EXPECT_TRUE(isNULL(pMode->getFocusedSprite()));
    EXPECT_EQ((std::vector<std::string>{"a gained", "a lost"}), events);

    // Clearing the focusable flag of any control releases whoever held it.
    a->setEnabled(true);
    a->setFocus();
    b->setFocusable(false);
    EXPECT_TRUE(isNULL(pMode->getFocusedSprite()));

    // A theme change redraws every control of the stack once.
    events.clear();
    m_pApp->setTheme(m_pTheme);
    std::sort(events.begin(), events.end());
    EXPECT_EQ((std::vector<std::string>{"a image", "b image"}), events);
    pMode->removeAllSprites();
}

TEST_F(ControlsTest, ControlsAndButtonsInNoMode)
{
    std::vector<std::string> events;
    KEL::SmartPtr<FocusControl> c(new FocusControl(events, "c"));
    c->setFocusable(true);
    c->setFocus();
    EXPECT_FALSE(c->hasFocus());
    EXPECT_TRUE(c->onMouseButtonDown(1));
    c->setEnabled(false);
    EXPECT_FALSE(c->isEnabled());
    c->releaseFocus();

    // A button outside any mode: the flag, the state and the image change.
    KEL::SmartPtr<Button> pButton(new Button("cap50", 7));
    EXPECT_TRUE(isNULL(pButton->getImage()));
    pButton->setEnabled(false);
    EXPECT_EQ(BS_DISABLED, pButton->getState());
    EXPECT_EQ(face("cap50", BS_DISABLED, -1, "").getObject(), pButton->getImage().getObject());
    pButton->setEnabled(true);
    EXPECT_EQ(BS_NORMAL, pButton->getState());
    // No target: a click fires nothing.
    EXPECT_TRUE(pButton->onMouseButtonUp(1));
    EXPECT_EQ(BS_HIGHLIGHT, pButton->getState());

    // The size asks a width of the theme; the height is ignored.
    pButton->setState(BS_NORMAL);
    pButton->setStyle("Plain");
    pButton->setSize(140, 3);
    EXPECT_EQ(140, pButton->getRequestedWidth());
    EXPECT_EQ(140, pButton->getImage()->getWidth());
    // Hidden, then shown again by a new caption.
    pButton->setVisible(false);
    pButton->setText("cap30");
    EXPECT_TRUE(pButton->isVisible());
    // A hidden toggle button's flag changes while its look waits.
    KEL::SmartPtr<ToggleButton> pToggle(new ToggleButton("cap30", 8));
    pToggle->setEnabled(false);
    pToggle->setChecked(true);
    EXPECT_TRUE(pToggle->isChecked());
    EXPECT_EQ(BS_DISABLED, pToggle->getState());
    pToggle->setEnabled(true);
    EXPECT_EQ(BS_NORMAL, pToggle->getState());
}

class NotedTarget : public ICallbackTarget {
public:
    std::vector<int> m_ids;
    void onCallback(int nId, void*) override { m_ids.push_back(nId); }
};

TEST_F(ControlsTest, ButtonTargetsAndTheQuietHover)
{
    GameMode* pMode = new GameMode;
    m_pApp->pushMode(pMode);
    NotedTarget own;
    KEL::SmartPtr<Button> pOwn(new Button("cap30", 1, 300, 300, 0, -1)); // away from the pointer
    pOwn->setCallbackTarget(&own);
    KEL::SmartPtr<Button> pPlain(new Button("cap30", 2, 200, 200, 0, -1));
    pMode->addInputSprite(pOwn.getObject());
    pMode->addInputSprite(pPlain.getObject());
    EXPECT_EQ(&own, pOwn->getCallbackTarget());
    EXPECT_EQ(static_cast<ICallbackTarget*>(pMode), pPlain->getCallbackTarget());
    EXPECT_EQ(BS_NORMAL, pPlain->getState());
    EXPECT_TRUE(notNULL(pPlain->getImage()));

    // Flag 0x100: no hover sound, but the highlight all the same.
    pPlain->setFlags(Button::BF_NO_HOVER_SOUND);
    pPlain->onMouseEnter();
    EXPECT_EQ(BS_HIGHLIGHT, pPlain->getState());
    EXPECT_TRUE(m_recorder.m_played.empty());
    pOwn->onMouseEnter();
    EXPECT_EQ(1u, m_recorder.m_played.size());
    // Only the left button presses.
    EXPECT_FALSE(pOwn->onMouseButtonDown(4));
    EXPECT_FALSE(pOwn->onMouseButtonUp(2));
    EXPECT_EQ(BS_HIGHLIGHT, pOwn->getState());
    EXPECT_TRUE(pOwn->onMouseButtonDown(1));
    EXPECT_TRUE(pOwn->onMouseButtonUp(1));
    EXPECT_EQ(std::vector<int>{1}, own.m_ids);

    pMode->removeSprite(pOwn.getObject());
    pMode->removeSprite(pPlain.getObject());
    EXPECT_EQ(&own, pOwn->getCallbackTarget());
    EXPECT_EQ(nullptr, pPlain->getCallbackTarget());
}

// ---------------------------------------------------------------------------
// Labels

class LabelTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_pTheme = makeTheme();
        FakeFont* pFont = new FakeFont();
        pFont->m_nLineHeight = 20;
        m_pTheme->setFont("Theme::Default", pFont);
    }
    void TearDown() override
    {
        m_pTheme = KEL::SmartPtr<Theme>();
        TextFixture::TearDown();
    }
    KEL::SmartPtr<Theme> m_pTheme;
};

TEST_F(LabelTest, SizesAndMargins)
{
    LabelPtr pLabel(new Label("abcd"));
    EXPECT_EQ(3, pLabel->getMargin());
    EXPECT_EQ(40 + 6, pLabel->getImage()->getWidth());
    EXPECT_EQ(20 + 6, pLabel->getImage()->getHeight());
    EXPECT_TRUE(pLabel->isVisible());
    EXPECT_EQ(Sprite::HIT_CONTENTS, pLabel->getHitMode());

    // An empty text still has a line's height.
    LabelPtr pEmpty(new Label(""));
    EXPECT_EQ(6, pEmpty->getImage()->getWidth());
    EXPECT_EQ(26, pEmpty->getImage()->getHeight());

    pLabel->setBackground(m_pApp->createImage(90, 40, true));
    EXPECT_EQ(10, pLabel->getMargin());
    EXPECT_EQ(90, pLabel->getImage()->getWidth());
    EXPECT_EQ(40, pLabel->getImage()->getHeight());
    pLabel->setBackground(m_pApp->createImage(90, 15, true));
    EXPECT_EQ(0, pLabel->getMargin());
    pLabel->setMargin(5);
    EXPECT_EQ(5, pLabel->getMargin());
    pLabel->setBackground(ImagePtr());
    EXPECT_EQ(50, pLabel->getImage()->getWidth());
    pLabel->setMargin(-1);
    EXPECT_EQ(3, pLabel->getMargin());
}

TEST_F(LabelTest, FramedBackgroundHasItsOwnInsertionPoint)
{
    LabelPtr pLabel(new Label("ab", 0, 0, 0));
    pLabel->setFrameBackground(120, 60, "System::DefaultFrame", 4, 5);
    ASSERT_TRUE(notNULL(pLabel->getBackground()));
    EXPECT_EQ(120, pLabel->getImage()->getWidth());
    EXPECT_EQ(60, pLabel->getImage()->getHeight());
    EXPECT_EQ(4, pLabel->getImage()->getInsPointX());
    EXPECT_EQ(5, pLabel->getImage()->getInsPointY());
    EXPECT_EQ(20, pLabel->getMargin());
    // The cached panel stays where it was for everyone else.
    ImagePtr pPanel = m_pApp->getImage("Frm::System::DefaultFrame::120x60");
    EXPECT_EQ(0, pPanel->getInsPointX());
    EXPECT_EQ(0, pPanel->getInsPointY());
}

// How many pixels of the image have exactly the colour.
int countColor(ImagePtr pImage, Color const& color)
{
    int nCount = 0;
    for (int y = 0; y < pImage->getHeight(); ++y)
        for (int x = 0; x < pImage->getWidth(); ++x) {
            Color c = pImage->getPixel(x, y);
            nCount += c.getR() == color.getR() && c.getG() == color.getG() && c.getB() == color.getB() &&
                      c.getA() == color.getA();
        }
    return nCount;
}

std::vector<uint32_t> pixelsOf(ImagePtr pImage)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < pImage->getHeight(); ++y)
        for (int x = 0; x < pImage->getWidth(); ++x) {
            Color c = pImage->getPixel(x, y);
            pixels.push_back((uint32_t)c.getR() << 24 | (uint32_t)c.getG() << 16 | (uint32_t)c.getB() << 8 | c.getA());
        }
    return pixels;
}

// A label draws into a copy of its background: the picture it was given,
// and the cached frame panel that other labels, edit boxes and dialogs of
// the same style and size reuse, keep their pixels.
TEST_F(LabelTest, ALabelDrawsOnlyIntoItsOwnCopyOfItsBackground)
{
    m_pTheme->setFont("Theme::Default", new controlstest::BlockFont());
    Color const red(255, 0, 0, 255);
    Color const blue(0, 0, 255, 255);

    ImagePtr pBackground = m_pApp->createImage(90, 40, true);
    std::vector<uint32_t> const background = pixelsOf(pBackground);
    LabelPtr pFirst(new Label("ab", 0, 0, 0, pBackground, true));
    pFirst->setTextColor(red);
    LabelPtr pSecond(new Label("cde", 0, 0, 0, pBackground, true));
    pSecond->setTextColor(blue);
    // Two boxes of red in the first, three of blue in the second, and no
    // other label's text in either.
    EXPECT_EQ(2 * 200, countColor(pFirst->getImage(), red));
    EXPECT_EQ(0, countColor(pFirst->getImage(), blue));
    EXPECT_EQ(3 * 200, countColor(pSecond->getImage(), blue));
    EXPECT_EQ(0, countColor(pSecond->getImage(), red));
    EXPECT_EQ(background, pixelsOf(pBackground));

    // A framed label beside a panel of the same frame style and size.
    ImagePtr pPanel = m_pTheme->buildFrameImage(120, 60, "System::DefaultFrame");
    std::vector<uint32_t> const panel = pixelsOf(pPanel);
    EXPECT_EQ(0, countColor(pPanel, red));
    LabelPtr pFramed(new Label("xyz", 0, 0, 0));
    pFramed->setFrameBackground(120, 60, "System::DefaultFrame", 0, 0);
    pFramed->setTextColor(red);
    EXPECT_EQ(3 * 200, countColor(pFramed->getImage(), red));
    EXPECT_EQ(panel, pixelsOf(pPanel));
    EXPECT_EQ(panel, pixelsOf(m_pApp->getImage("Frm::System::DefaultFrame::120x60")));
    EXPECT_EQ(panel, pixelsOf(m_pTheme->buildFrameImage(120, 60, "System::DefaultFrame")));
}

TEST_F(LabelTest, WrappedTextIsCappedByTheLineCount)
{
    // "aaa bbb ccc" at 100 pixels wraps into three lines of 10-pixel bytes.
    LabelPtr pLabel(new Label("aaaaaaa bbbbbbb ccccccc", 0, 0, 0, 100, true));
    EXPECT_EQ(106, pLabel->getImage()->getWidth());
    EXPECT_EQ(20 + 6 + 6, pLabel->getImage()->getHeight()); // the block capped at 1 line and 2 margins
    pLabel->setFixedWidth(100, true);
    EXPECT_EQ(3, pLabel->getLineCount());
    EXPECT_EQ(60 + 6, pLabel->getImage()->getHeight());
    pLabel->setFixedWidth(0, true);
    EXPECT_EQ(1, pLabel->getLineCount());
}

TEST_F(LabelTest, MaskTextFontCopiesAndUnchangedTexts)
{
    LabelPtr pLabel(new Label("abc"));
    pLabel->setMaskText("*");
    pLabel->setText("\xc3\xa9xy"); // three characters, four bytes
    EXPECT_EQ("***", std::string(pLabel->getDisplayText()));
    EXPECT_EQ("\xc3\xa9xy", std::string(pLabel->getText()));
    EXPECT_EQ(30 + 6, pLabel->getImage()->getWidth());

    ImagePtr pBefore = pLabel->getImage();
    pLabel->setText("\xc3\xa9xy");
    EXPECT_EQ(pBefore.getObject(), pLabel->getImage().getObject());
    LabelPtr pEmpty(new Label(nullptr));
    ImagePtr pEmptyImage = pEmpty->getImage();
    pEmpty->setText(nullptr);
    EXPECT_EQ(pEmptyImage.getObject(), pEmpty->getImage().getObject());

    // A colour for one label leaves the other's font as it was.
    LabelPtr pOther(new Label("x"));
    KEL::SmartPtr<Font> pShared = pOther->getFont();
    pLabel->setTextColor(Color(1, 2, 3, 255));
    pLabel->setShadowColor(Color(4, 5, 6, 255));
    EXPECT_EQ(Color(1, 2, 3, 255), pLabel->getFont()->getTextColor());
    EXPECT_TRUE(pLabel->getFont()->getDrawShadow());
    EXPECT_NE(Color(1, 2, 3, 255), pOther->getFont()->getTextColor());
    EXPECT_EQ(pShared.getObject(), pOther->getFont().getObject());
}

} // namespace
