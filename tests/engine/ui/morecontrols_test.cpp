// Image buttons (the suffix search, state images, states out of range),
// the edit box's typing and keys, radio partner buttons, radio buttons and
// groups, and sliders (value mapping, rendering of both styles, the thumb),
// over the headless surface world.
#include "engine/testutil/text_test_util.h"

#include "engine/app/gamemode.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/editbox.h"
#include "engine/ui/radiobutton.h"
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace texttest;

namespace {

Color const RED(200, 0, 0, 255);
Color const GREEN(0, 200, 0, 255);
Color const BLUE(0, 0, 200, 255);
Color const GREY(90, 90, 90, 255);

std::string png(Color c)
{
    return surfacetest::solidPng(4, 4, c);
}

// Notes callbacks and the keys its own handler sees.
class NotingMode : public GameMode {
public:
    std::vector<int> m_callbacks;
    std::vector<int> m_keys;
    void onCallback(int nId, void*) override { m_callbacks.push_back(nId); }
    bool onKeyDown(int nKey, int) override
    {
        m_keys.push_back(nKey);
        return false;
    }
};

class MoreControlsTest : public TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        enableSound();
        addFiles({{"t.theme", "buttonimage normal face\nbuttonimage pushed face\n"
                              "buttonimage highlight face\nbuttonimage disabled face\n"
                              "radiobuttonimages radio_off radio_on\n"},
                  {"face.png", surfacetest::solidPng(40, 10, GREY)},
                  {"radio_off.png", surfacetest::solidPng(12, 12, RED)},
                  {"radio_on.png", surfacetest::solidPng(12, 12, GREEN)},
                  {"flag.png", surfacetest::solidPng(30, 8, BLUE)},
                  {"strings.txt", "opt_full Full screen\n"}});
        m_pTheme = makeTheme();
        m_pTheme->load("t.theme");
        m_pTheme->setFont("Theme::Default", new FakeFont());
        m_pMode = new NotingMode;
        m_pApp->pushMode(m_pMode);
    }
    void TearDown() override
    {
        m_pTheme = KEL::SmartPtr<Theme>();
        TextFixture::TearDown();
    }

    KEL::SmartPtr<Theme> m_pTheme;
    NotingMode* m_pMode = nullptr;
};

// ---------------------------------------------------------------------------
// Image buttons

TEST_F(MoreControlsTest, SuffixSearchPicksTheFirstSpellingOfEachState)
{
    struct Case {
        char const* psBase;
        std::vector<char const*> images;
        std::vector<std::string> expected; // normal, pushed, highlight, disabled
    } const aCases[] = {
        {"a", {"a_up", "a_dn", "a_o"}, {"a_up", "a_dn", "a_o", "a_up"}},
        // The empty separator first; the suffix order before the separator's.
        {"b", {"bnormal", "b_normal"}, {"bnormal", "bnormal", "bnormal", "bnormal"}},
        {"c", {"c_normal", "cup"}, {"c_normal", "c_normal", "c_normal", "c_normal"}},
        {"d", {"d"}, {"d", "d", "d", "d"}},
        // No normal picture: the last name tried, base and "_", everywhere
        // but where a state has its own.
        {"e", {"e_pushed"}, {"e_", "e_pushed", "e_", "e_"}},
        {"f", {"fup", "f_pressed", "f_highlighted", "f_grey", "fhigh"},
         {"fup", "f_pressed", "f_highlighted", "f_grey"}},
        // A base that ends in "_" finds its pictures with the empty separator.
        {"g_", {"g_normal", "g_down", "g_high", "g_gray"}, {"g_normal", "g_down", "g_high", "g_gray"}},
    };
    std::map<std::string, std::string> files;
    for (Case const& c : aCases)
        for (char const* psImage : c.images)
            files[std::string(psImage) + ".png"] = png(RED);
    addFiles(files);
    for (Case const& c : aCases) {
        KEL::String asNames[4];
        CustomButton::findStateImageNames(c.psBase, asNames);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], std::string(asNames[i])) << c.psBase << " state " << i;
    }

    // The toggle form knows no separator and no other spelling.
    addFiles({{"ticknormal.png", png(RED)}, {"tick_pushed.png", png(GREEN)}, {"tickhighlight.png", png(BLUE)}});
    KEL::String asNames[4];
    CustomToggleButton::findStateImageNames("tick", asNames);
    EXPECT_EQ("ticknormal", std::string(asNames[BS_NORMAL]));
    EXPECT_EQ("ticknormal", std::string(asNames[BS_PUSHED]));
    EXPECT_EQ("tickhighlight", std::string(asNames[BS_HIGHLIGHT]));
    EXPECT_EQ("ticknormal", std::string(asNames[BS_DISABLED]));
    KEL::SmartPtr<CustomToggleButton> pTick(new CustomToggleButton(3, "tick"));
    EXPECT_EQ(m_pApp->getImage("ticknormal").getObject(), pTick->getImage().getObject());
}

TEST_F(MoreControlsTest, ImageButtonsShowTheirStateImageAndNormalOutsideTheStates)
{
    ImagePtr apImages[4];
    for (int i = 0; i < 4; ++i)
        apImages[i] = canvas(5 + i, 5);
    KEL::SmartPtr<CustomButton> pButton(new CustomButton(1, apImages[0], apImages[1], apImages[2], apImages[3]));
    KEL::SmartPtr<CustomToggleButton> pToggle(
        new CustomToggleButton(2, apImages[0], apImages[1], apImages[2], apImages[3]));
    for (Button* p : {(Button*)pButton.getObject(), (Button*)pToggle.getObject()}) {
        for (int nState : {BS_HIGHLIGHT, BS_DISABLED, BS_PUSHED, BS_NORMAL})  {
            p->setState(nState);
            EXPECT_EQ(apImages[nState].getObject(), p->getImage().getObject()) << nState;
        }
        // A state that is none of the four shows the normal image.
        for (int nState : {4, -1, 1000}) {
            p->setState(nState);
            EXPECT_EQ(apImages[0].getObject(), p->getImage().getObject()) << nState;
        }
    }
    // So does a theme-drawn button, rather than failing.
    KEL::SmartPtr<Button> pPlain(new Button("Go", 5));
    pPlain->setState(7);
    EXPECT_EQ(m_pTheme->buildButtonImage("Go", BS_NORMAL, -1, "").getObject(), pPlain->getImage().getObject());

    // A state without an image hides the button; a caption changes nothing
    // but shows it again.
    pButton->setImages(apImages[0], apImages[1], apImages[2], ImagePtr());
    pButton->setState(BS_DISABLED);
    EXPECT_FALSE(pButton->isVisible());
    pButton->setState(BS_NORMAL);
    EXPECT_FALSE(pButton->isVisible()); // a hidden button rebuilds nothing on a state change
    pButton->setText("ignored");
    EXPECT_TRUE(pButton->isVisible());
    EXPECT_EQ(apImages[0].getObject(), pButton->getImage().getObject());
}

// ---------------------------------------------------------------------------
// Edit box

class EditBoxTest : public MoreControlsTest {
protected:
    KEL::SmartPtr<EditBox> focusedBox(char const* psText, int nFixedWidth = 0)
    {
        KEL::SmartPtr<EditBox> pEdit(new EditBox(0, 0, 0, nFixedWidth, true));
        m_pMode->addInputSprite(pEdit.getObject());
        pEdit->setText(psText);
        pEdit->setCallbackId(40);
        pEdit->setFocus();
        return pEdit;
    }
};

TEST_F(EditBoxTest, TypingKeepsToTheLimitsAndTheCharacterSets)
{
    KEL::SmartPtr<EditBox> pEdit = focusedBox("abc");
    EXPECT_EQ(3, pEdit->getCaretPos());
    EXPECT_FALSE(pEdit->onChar(0));

    pEdit->setMaxLength(3);
    EXPECT_TRUE(pEdit->onChar('d'));
    EXPECT_EQ("abc", std::string(pEdit->getText()));
    EXPECT_TRUE(m_pMode->m_callbacks.empty());
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_BACKSPACE, 0));
    EXPECT_EQ("ab", std::string(pEdit->getText()));
    EXPECT_EQ(std::vector<int>{40}, m_pMode->m_callbacks);
    pEdit->setMaxLength(-1);

    pEdit->setAllowedChars("0123456789\xC3\xA9");
    EXPECT_FALSE(pEdit->onChar('a'));
    EXPECT_TRUE(pEdit->onChar('5'));
    EXPECT_TRUE(pEdit->onChar(0xE9)); // two bytes in the text, one character
    EXPECT_EQ("ab5\xC3\xA9", std::string(pEdit->getText()));
    EXPECT_EQ(4, pEdit->getCaretPos());
    pEdit->setAllowedChars(nullptr);
    pEdit->setForbiddenChars("xy");
    EXPECT_FALSE(pEdit->onChar('y'));
    EXPECT_TRUE(pEdit->onChar('z'));
    EXPECT_EQ("ab5\xC3\xA9z", std::string(pEdit->getText()));

    // Characters of the caret position: inserted in the middle.
    pEdit->setCaretPos(1);
    EXPECT_TRUE(pEdit->onChar(0x20AC)); // three bytes
    EXPECT_EQ("a\xE2\x82\xAC" "b5\xC3\xA9z", std::string(pEdit->getText()));
    EXPECT_EQ(2, pEdit->getCaretPos());
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_DELETE, 0));
    EXPECT_EQ("a\xE2\x82\xAC" "5\xC3\xA9z", std::string(pEdit->getText()));
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_BACKSPACE, 0));
    EXPECT_EQ("a5\xC3\xA9z", std::string(pEdit->getText()));
    EXPECT_EQ(1, pEdit->getCaretPos());

    // A fixed width of 50 (10 a character): the sixth is too wide; the
    // caret's room does not count.
    KEL::SmartPtr<EditBox> pNarrow = focusedBox("abcd", 50);
    EXPECT_TRUE(pNarrow->onChar('e'));
    EXPECT_TRUE(pNarrow->onChar('f'));
    EXPECT_EQ("abcde", std::string(pNarrow->getText()));
    EXPECT_EQ(5, pNarrow->getCaretPos());
}

TEST_F(EditBoxTest, KeysMoveDeleteAndReachTheMode)
{
    KEL::SmartPtr<EditBox> pEdit = focusedBox("abc");
    struct Case {
        int nKey;
        int nModifiers;
        bool bConsumed;
        int nCaret;
    } const aCases[] = {
        {EditBox::KEY_HOME, 0, true, 0},
        {EditBox::KEY_LEFT, 0, true, 0},       // stays at 0
        {EditBox::KEY_RIGHT, 0x1000, true, 1}, // Num Lock is no modifier
        {EditBox::KEY_RIGHT, 0x4000 | 0x8000, true, 2},
        {EditBox::KEY_LEFT, 0x0001, false, 2}, // Shift is
        {EditBox::KEY_HOME, 0x0040, false, 2}, // so is Ctrl
        {EditBox::KEY_END, 0x2000, true, 3},
        {EditBox::KEY_RIGHT, 0, true, 3},      // stays at the end
        {'q', 0, false, 3},
    };
    for (Case const& c : aCases) {
        EXPECT_EQ(c.bConsumed, pEdit->onKeyDown(c.nKey, c.nModifiers)) << c.nKey << " " << c.nModifiers;
        EXPECT_EQ(c.nCaret, pEdit->getCaretPos()) << c.nKey << " " << c.nModifiers;
    }
    EXPECT_TRUE(m_pMode->m_callbacks.empty());

    // Nothing to delete still reports the edit.
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_DELETE, 0x0001));
    pEdit->setCaretPos(0);
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_BACKSPACE, 0));
    EXPECT_EQ("abc", std::string(pEdit->getText()));
    EXPECT_EQ((std::vector<int>{40, 40}), m_pMode->m_callbacks);

    // Escape, Return and Tab go to the mode's own handler and are consumed;
    // with a modifier they are left alone.
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_ESCAPE, 0));
    EXPECT_TRUE(pEdit->onKeyDown(EditBox::KEY_TAB, 0x2000));
    EXPECT_FALSE(pEdit->onKeyDown(EditBox::KEY_RETURN, 0x0100));
    EXPECT_EQ((std::vector<int>{EditBox::KEY_ESCAPE, EditBox::KEY_TAB}), m_pMode->m_keys);
    // Through the mode's routing, Return reaches the handler once.
    m_pMode->m_keys.clear();
    EXPECT_TRUE(m_pMode->routeKeyDown(EditBox::KEY_RETURN, 0));
    EXPECT_EQ(std::vector<int>{EditBox::KEY_RETURN}, m_pMode->m_keys);
}

TEST_F(EditBoxTest, CaretFollowsTextAndFocus)
{
    KEL::SmartPtr<EditBox> pEdit = focusedBox("abcdef");
    // Wider by "__" while focused, the caret drawn at the margin plus the
    // width of the characters before it (margin 1: a sixth of 10).
    EXPECT_EQ(80 + 2, pEdit->getWidth());
    pEdit->setCaretPos(2);
    pEdit->setText("ab");
    EXPECT_EQ(2, pEdit->getCaretPos());
    pEdit->setText("a");
    EXPECT_EQ(1, pEdit->getCaretPos());
    pEdit->setCaretPos(-4);
    EXPECT_EQ(0, pEdit->getCaretPos());
    pEdit->setCaretPos(99);
    EXPECT_EQ(1, pEdit->getCaretPos());
    EXPECT_TRUE(m_pMode->m_callbacks.empty());

    m_pMode->setFocusedSprite(SpritePtr());
    EXPECT_EQ(10 + 2, pEdit->getWidth());
    pEdit->setText("abcd");
    pEdit->setCaretPos(1);
    pEdit->setFocus();
    EXPECT_EQ(4, pEdit->getCaretPos());

    // With the id left at -1 no edit reports.
    KEL::SmartPtr<EditBox> pQuiet(new EditBox());
    m_pMode->addInputSprite(pQuiet.getObject());
    pQuiet->setFocus();
    EXPECT_TRUE(pQuiet->onChar('a'));
    EXPECT_TRUE(pQuiet->onKeyDown(EditBox::KEY_BACKSPACE, 0));
    EXPECT_TRUE(m_pMode->m_callbacks.empty());
    // The mode became the target even of a box whose creator set one.
    EXPECT_EQ(static_cast<ICallbackTarget*>(m_pMode), pQuiet->getCallbackTarget());
}

// ---------------------------------------------------------------------------
// Radio partner buttons, radio buttons and groups

TEST_F(MoreControlsTest, RadioPartnersKeepEachOtherInStep)
{
    ImagePtr a = canvas(4, 4), b = canvas(5, 5), c = canvas(6, 6), d = canvas(7, 7);
    KEL::SmartPtr<RadioCustomButton> pFirst(new RadioCustomButton(nullptr, 1, a, b, c, d));
    KEL::SmartPtr<ToggleButton> pPlain(new ToggleButton("x", 2));
    pPlain->setChecked(true);
    // A checked partner checks the new button, which does not call back.
    KEL::SmartPtr<RadioCustomButton> pSecond(new RadioCustomButton(pPlain.getObject(), 1, a, b, c, d));
    EXPECT_TRUE(pSecond->isChecked());
    EXPECT_EQ(b.getObject(), pSecond->getImage().getObject());
    pSecond->setChecked(false);
    EXPECT_FALSE(pPlain->isChecked());

    // Partners of each other; a disabled one shows disabled while its flag
    // follows.
    pSecond->setOtherButton(pFirst.getObject());
    pFirst->setOtherButton(pSecond.getObject());
    pSecond->setEnabled(false);
    pFirst->setChecked(true);
    EXPECT_TRUE(pSecond->isChecked());
    EXPECT_EQ(BS_DISABLED, pSecond->getState());
    EXPECT_EQ(BS_PUSHED, pFirst->getState());
    pSecond->setChecked(false);
    EXPECT_FALSE(pFirst->isChecked());
    EXPECT_EQ(BS_NORMAL, pFirst->getState());
    // Without a partner it is a plain custom toggle button.
    pFirst->setOtherButton(nullptr);
    pFirst->setChecked(true);
    EXPECT_FALSE(pSecond->isChecked());
}

TEST_F(MoreControlsTest, RadioButtonsShowTextOrPictureAndGroupsSelectOne)
{
    m_pApp->loadStringTable("strings.txt");
    RadioButtonPtr pThree(new RadioButton(m_pMode, "Windowed", 3));
    RadioButtonPtr pFour(new RadioButton(m_pMode, "opt_full", 4));
    RadioButtonPtr pFlag(new RadioButton(m_pMode, "flag", 9));
    EXPECT_EQ("Radio::opt_full", std::string(pFour->getName()));
    EXPECT_EQ("Full screen", std::string(pFour->getText()));
    EXPECT_EQ("", std::string(pFlag->getText()));
    EXPECT_EQ(m_pApp->getImage("flag").getObject(), pFlag->getTextButton()->getImage().getObject());
    // The text's picture: its width in the font with a sixth of a line of
    // margin on each side, in every state.
    EXPECT_EQ(110 + 2, pFour->getTextButton()->getWidth());
    pFour->getTextButton()->setChecked(true);
    EXPECT_EQ(110 + 2, pFour->getTextButton()->getWidth());
    pFour->setChecked(false);

    // Both buttons of each in the mode, quiet on entry, hit by rectangle;
    // the check image is the theme's.
    for (RadioButtonPtr p : {pThree, pFour}) {
        for (Button* pButton : {(Button*)p->getCheckButton().getObject(), (Button*)p->getTextButton().getObject()}) {
            EXPECT_TRUE(m_pMode->isInputSprite(pButton));
            EXPECT_EQ(Button::BF_NO_HOVER_SOUND, pButton->getFlags());
            EXPECT_EQ(Sprite::HIT_CONTENTS, pButton->getHitMode());
        }
    }
    EXPECT_EQ(m_pApp->getImage("radio_off").getObject(), pThree->getCheckButton()->getImage().getObject());

    RadioGroup group;
    group.addTail(pThree);
    group.addTail(pFour);
    EXPECT_TRUE(group.select(4));
    EXPECT_FALSE(pThree->isChecked());
    EXPECT_TRUE(pFour->isChecked());
    EXPECT_TRUE(pFour->getTextButton()->isChecked());
    EXPECT_EQ(m_pApp->getImage("radio_on").getObject(), pFour->getCheckButton()->getImage().getObject());
    EXPECT_FALSE(group.select(5));
    EXPECT_FALSE(pThree->isChecked());
    EXPECT_FALSE(pFour->isChecked());
    EXPECT_FALSE(pFour->getTextButton()->isChecked());

    // A new id for both parts; the size stays what the cells give.
    pFour->setId(8);
    EXPECT_EQ(8, pFour->getTextButton()->getCallbackId());
    EXPECT_TRUE(group.select(8));
    int nWidth = 0, nHeight = 0;
    pFour->getSize(&nWidth, &nHeight);
    pFour->setSize(500, 300);
    int nAfterW = 0, nAfterH = 0;
    pFour->getSize(&nAfterW, &nAfterH);
    EXPECT_EQ(nWidth, nAfterW);
    EXPECT_EQ(nHeight, nAfterH);
    EXPECT_EQ(12 + 112, nWidth);

    // A font on a picture option draws its empty text instead.
    pFlag->setFont(KEL::SmartPtr<Font>(new FakeFont()));
    EXPECT_EQ(2, pFlag->getTextButton()->getWidth());

    // A radio button that goes leaves its buttons (still in the mode) apart.
    KEL::SmartPtr<ToggleButton> pCheck = pThree->getCheckButton();
    pThree = RadioButtonPtr();
    group.removeAll();
    pCheck->setChecked(true);
    EXPECT_EQ(nullptr, static_cast<RadioCustomButton*>(pCheck.getObject())->getOtherButton());
}

// ---------------------------------------------------------------------------
// Sliders

class SliderTest : public MoreControlsTest {
protected:
    // First, second and thumb images: 100 x 10 grey, 100 x 10 green, a
    // 20 x 20 thumb.
    KEL::SmartPtr<HSlider> slider(int nMin, int nMax, int nValue, int nStart, int nEnd)
    {
        ImagePtr pFirst = canvas(100, 10);
        pFirst->fill(GREY);
        ImagePtr pSecond = canvas(100, 10);
        pSecond->fill(GREEN);
        ImagePtr pThumb = canvas(20, 20);
        pThumb->fill(RED);
        KEL::SmartPtr<HSlider> p(new HSlider(pFirst, pSecond, pThumb, 50, nMin, nMax, nValue));
        p->setThumbRange(nStart, nEnd);
        return p;
    }
};

TEST_F(SliderTest, PointsMapToTheNearestStepWithinTheRange)
{
    struct Case {
        int nMin, nMax, nStart, nEnd;
        int nTrack;
        int nExpected;
    } const aCases[] = {
        {0, 255, 8, 121, 8, 0},    {0, 255, 8, 121, 121, 255}, {0, 255, 8, 121, 64, 126},
        {0, 255, 8, 121, 0, 0},    {0, 255, 8, 121, -300, 0},  {0, 255, 8, 121, 122, 255},
        {0, 255, 8, 121, 5000, 255}, {0, 10, 0, 100, 4, 0},    {0, 10, 0, 100, 5, 1},
        {0, 10, 0, 100, 95, 10},   {-5, 5, 0, 100, 50, 0},
        // No steps or no travel: the minimum, without dividing by zero.
        {7, 7, 0, 100, 60, 7},     {0, 10, 30, 30, 60, 0},
    };
    for (Case const& c : aCases) {
        KEL::SmartPtr<HSlider> p = slider(c.nMin, c.nMax, c.nMin + 1, c.nStart, c.nEnd);
        p->setPosition(40, 30);
        // The track starts half the thumb (10) past the slider's position.
        p->setValueFromPoint(Point((float)(40 + 10 + c.nTrack), 33.0f));
        EXPECT_EQ(c.nExpected, p->getValue()) << c.nMin << ".." << c.nMax << " " << c.nTrack;
    }
    // A slider without steps shows its minimum.
    KEL::SmartPtr<HSlider> pFlat = slider(7, 7, 7, 0, 100);
    EXPECT_EQ(10, pFlat->getThumb()->getX());
}

TEST_F(SliderTest, ValueChangesFireOnlyInAMode)
{
    KEL::SmartPtr<HSlider> p = slider(0, 10, 5, 0, 100);
    p->setValue(6);
    EXPECT_TRUE(m_pMode->m_callbacks.empty());
    m_pMode->addInputSprite(p.getObject());
    EXPECT_EQ(static_cast<ICallbackTarget*>(m_pMode), p->getCallbackTarget());
    EXPECT_TRUE(m_pMode->isInputSprite(p->getThumb().getObject()));
    p->setValue(6);
    EXPECT_TRUE(m_pMode->m_callbacks.empty());
    p->setValue(7);
    EXPECT_EQ(std::vector<int>{50}, m_pMode->m_callbacks);
    // The thumb is kept one step above and moves with the slider.
    p->setZOrder(4);
    p->setPosition(100, 50);
    EXPECT_EQ(5, p->getThumb()->getZOrder());
    EXPECT_EQ(100 + 10 + 70, p->getThumb()->getX());
    EXPECT_EQ(50 + 5, p->getThumb()->getY());
    // Values outside the range are kept, and shown at the nearer end.
    p->setValue(40);
    EXPECT_EQ(40, p->getValue());
    EXPECT_EQ(100 + 10 + 100, p->getThumb()->getX());
    // Removed, the thumb goes with it.
    SpritePtr pThumb = p->getThumb().getObject();
    m_pMode->removeSprite(p.getObject());
    EXPECT_FALSE(m_pMode->hasSprite(pThumb));
}

TEST_F(SliderTest, EmptyFullTrackAndThumb)
{
    KEL::SmartPtr<HSlider> p = slider(0, 100, 50, 0, 100);
    ImagePtr pTrack = p->getImage();
    ASSERT_TRUE(notNULL(pTrack));
    EXPECT_EQ(120, pTrack->getWidth());
    EXPECT_EQ(10, pTrack->getHeight());
    EXPECT_EQ(0, pTrack->getPixel(9, 5).getA());
    EXPECT_EQ(GREEN, pTrack->getPixel(10, 5));
    EXPECT_EQ(GREEN, pTrack->getPixel(59, 5));
    EXPECT_EQ(GREY, pTrack->getPixel(60, 5));
    EXPECT_EQ(GREY, pTrack->getPixel(109, 5));
    EXPECT_EQ(10 + 50, p->getThumb()->getX());
    // The thumb image's insertion point is its centre.
    EXPECT_EQ(10, p->getThumbImage()->getInsPoint().x);

    // The vertical track: along y, the minimum at the top.
    ImagePtr pFirst = canvas(10, 100);
    pFirst->fill(GREY);
    ImagePtr pSecond = canvas(10, 100);
    pSecond->fill(GREEN);
    ImagePtr pThumb = canvas(20, 30);
    KEL::SmartPtr<VSlider> pV(new VSlider(pFirst, pSecond, pThumb, 51, 0, 10, 3));
    EXPECT_EQ(0, pV->getThumbStart());
    EXPECT_EQ(100, pV->getThumbEnd());
    EXPECT_EQ(130, pV->getImage()->getHeight());
    EXPECT_EQ(GREEN, pV->getImage()->getPixel(5, 15 + 29));
    EXPECT_EQ(GREY, pV->getImage()->getPixel(5, 15 + 30));
    EXPECT_EQ(15 + 30, pV->getThumb()->getY());
    EXPECT_EQ(5, pV->getThumb()->getX());
    pV->setValueFromPoint(Point(0.0f, 15.0f + 71.0f));
    EXPECT_EQ(7, pV->getValue());

    // A thumb without image is invisible.
    KEL::SmartPtr<HSlider> pBare(new HSlider(pFirst, pSecond, ImagePtr(), 52, 0, 10, 0));
    EXPECT_FALSE(pBare->getThumb()->isVisible());
}

TEST_F(SliderTest, FrontBackTintsFromTheColourScaleAndScalesTheThumb)
{
    addFiles({{"s.theme", "sliderimages first second knob\nsliderstyle frontback scale\nsliderscale 1.0 2.0\n"},
              {"first.png", surfacetest::solidPng(50, 8, GREY)},
              {"second.png", surfacetest::solidPng(50, 8, GREEN)},
              {"knob.png", surfacetest::solidPng(8, 8, RED)},
              {"scale.png", surfacetest::rgbPng(16, 1, [](int x, int) {
                   return Color((unsigned char)(x * 10), 0, 0, 255);
               })}});
    KEL::SmartPtr<Theme> pTheme = makeTheme();
    pTheme->load("s.theme");
    KEL::SmartPtr<HSlider> p(new HSlider(60, 0, 100, 100));
    EXPECT_EQ(m_pApp->getImage("second").getObject(), p->getImage().getObject());
    EXPECT_EQ(0, p->getThumbStart());
    EXPECT_EQ(50, p->getThumbEnd());
    EXPECT_EQ(Color(150, 0, 0, 255), p->getTint()); // the last column
    EXPECT_FLOAT_EQ(2.0f, p->getThumb()->getScaleX());
    p->setValue(50);
    EXPECT_EQ(Color(80, 0, 0, 255), p->getTint());
    EXPECT_FLOAT_EQ(1.5f, p->getThumb()->getScaleX());
    p->setValue(0);
    EXPECT_EQ(Color(0, 0, 0, 255), p->getTint());
    EXPECT_FLOAT_EQ(1.0f, p->getThumb()->getScaleX());
}

// Notes whether the thumb held the focus when the slider saw the press and
// the release.
class WatchedSlider : public HSlider {
public:
    WatchedSlider(ImagePtr pImage) : HSlider(pImage, pImage, pImage, 70, 0, 10, 0) {}
    std::vector<std::string> m_seen;
    bool onMouseButtonDown(int nButton) override
    {
        m_seen.push_back(std::string("down ") + (getThumb()->hasFocus() ? "focused" : "-") +
                         (getThumb()->isFocusable() ? " focusable" : ""));
        return HSlider::onMouseButtonDown(nButton);
    }
    bool onMouseButtonUp(int nButton) override
    {
        m_seen.push_back(std::string("up ") + (getThumb()->hasFocus() ? "focused" : "-") +
                         (getThumb()->isFocusable() ? " focusable" : ""));
        return HSlider::onMouseButtonUp(nButton);
    }
};

TEST_F(SliderTest, TheThumbHoldsTheFocusFromPressToRelease)
{
    KEL::SmartPtr<WatchedSlider> p(new WatchedSlider(canvas(20, 20)));
    m_pMode->addInputSprite(p.getObject());
    KEL::SmartPtr<Control> pThumb = p->getThumb();
    EXPECT_FALSE(pThumb->isFocusable());
    EXPECT_TRUE(pThumb->onMouseButtonDown(16));
    EXPECT_TRUE(p->isDragging());
    EXPECT_TRUE(pThumb->hasFocus());
    EXPECT_TRUE(pThumb->onMouseButtonUp(1));
    EXPECT_FALSE(p->isDragging());
    EXPECT_FALSE(pThumb->hasFocus());
    EXPECT_FALSE(pThumb->isFocusable());
    EXPECT_EQ((std::vector<std::string>{"down focused focusable", "up -"}), p->m_seen);
    // A move without a press changes nothing.
    p->setValue(3);
    pThumb->onMouseMove(500, 0);
    EXPECT_EQ(3, p->getValue());
}

} // namespace
