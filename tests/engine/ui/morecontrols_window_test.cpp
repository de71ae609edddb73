// Image buttons, the edit box, radio buttons and sliders in a real OpenGL
// window under the sample theme, driven by real X pointer and key events;
// what the frames drew is read back.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"

#include "engine/sdl/sdl_truetype.h"
#include "engine/sound/dummyaudio.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/editbox.h"
#include "engine/ui/radiobutton.h"
#include "engine/ui/slider.h"
#include "engine/ui/theme.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace sdltest;
using namespace tilestest;

using controlstest::BlockFont;

namespace {

// Notes the callbacks and the keys that reach the mode's own handler; the
// radio group keeps its single choice as an options screen does.
class OptionsMode : public GameMode {
public:
    std::vector<int> m_callbacks;
    std::vector<std::pair<int, int> > m_keys;
    RadioGroup m_radios;
    void onCallback(int nId, void*) override
    {
        m_callbacks.push_back(nId);
        m_radios.select(nId);
    }
    bool onKeyDown(int nKey, int nModifiers) override
    {
        m_keys.push_back(std::make_pair(nKey, nModifiers));
        return false;
    }
    int keysSeen(int nKey) const
    {
        int n = 0;
        for (auto const& k : m_keys)
            n += k.first == nKey ? 1 : 0;
        return n;
    }
};

class MoreControlsWindow : public controlstest::ControlsWindowFixture {
protected:
    void SetUp() override
    {
        // Started as the game starts it, without sound: the theme's button
        // sounds go to the silent driver.
        ASSERT_NO_FATAL_FAILURE(
            startEngine("/tmp/morecontrols_test_XXXXXX", 12 | 32 | GameApp::IPF_NO_SOUND, nullptr));
        m_pMode = new OptionsMode;
        showMode(m_pMode);
    }

    void TearDown() override
    {
        if (m_pMode)
            m_pMode->m_radios.removeAll();
        stopEngine();
    }

    OptionsMode* m_pMode = nullptr;
};

TEST_F(MoreControlsWindow, ImageButtonShowsTheArtworkFoundByItsSuffixes)
{
    KEL::SmartPtr<CustomButton> pButton(new CustomButton(4, "play"));
    char const* const apsExpected[4] = {"play_up", "play_dn", "play_o", "play_up"};
    for (int nState = 0; nState < 4; ++nState)
        EXPECT_EQ(m_pApp->getImage(apsExpected[nState]).getObject(), pButton->getStateImage(nState).getObject())
            << nState;
    pButton->setPosition(200, 200);
    m_pMode->addInputSprite(pButton.getObject());
    // The disc's colour left of the triangle, in each state's picture.
    auto shows = [&](char const* psFile) {
        frame();
        return near(fileRGB(psFile, 12, 24), pixel(200 + 12, 200 + 24), 6);
    };
    EXPECT_TRUE(shows("play_up.png"));

    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(220, 220); }, [&] { return pButton->getState() == BS_HIGHLIGHT; }));
    EXPECT_TRUE(shows("play_o.png"));
    ASSERT_TRUE(after([&] { m_pInput->button(1, true); }, [&] { return pButton->getState() == BS_PUSHED; }));
    EXPECT_TRUE(shows("play_dn.png"));
    ASSERT_TRUE(after([&] { m_pInput->button(1, false); }, [&] { return !m_pMode->m_callbacks.empty(); }));
    EXPECT_EQ(std::vector<int>{4}, m_pMode->m_callbacks);
    pButton->setEnabled(false);
    EXPECT_TRUE(shows("play_up.png"));
}

// The Theme::Default colour of the sample theme.
RGB const TEXT_WHITE{255, 255, 255};

TEST_F(MoreControlsWindow, EditBoxTypesMovesItsCaretAndPassesReturnOn)
{
    m_pApp->getTheme()->setFont("Theme::Default", new BlockFont());
    KEL::SmartPtr<EditBox> pEdit(new EditBox(100, 300, 0, 0, true));
    pEdit->setTextColor(Color(255, 255, 255, 255));
    pEdit->setCallbackId(12);
    m_pMode->addInputSprite(pEdit.getObject());
    pEdit->setText("abc");
    Rect area(90, 290, 300, 340);

    // A click gives it the focus and puts the caret at the end.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(110, 310); }, [&] { return m_pMode->getHoverSprite() == pEdit; }));
    ASSERT_TRUE(after([&] { m_pInput->click(1); }, [&] { return pEdit->hasFocus(); }));
    EXPECT_EQ(3, pEdit->getCaretPos());
    frame();
    // Three blocks and the caret after them, from the margin 3 on.
    EXPECT_EQ(Rect(103, 303, 143, 323), inkBox(area, TEXT_WHITE));

    ASSERT_TRUE(after([&] { m_pInput->tap(XK_Left); }, [&] { return pEdit->getCaretPos() == 2; }));
    ASSERT_TRUE(after([&] { m_pInput->tap(XK_Left); }, [&] { return pEdit->getCaretPos() == 1; }));
    ASSERT_TRUE(after([&] { m_pInput->tap(XK_x); }, [&] { return pEdit->getText() == "axbc"; }));
    EXPECT_EQ(2, pEdit->getCaretPos());
    EXPECT_EQ(std::vector<int>{12}, m_pMode->m_callbacks);
    EXPECT_EQ(0, m_pMode->keysSeen(EditBox::KEY_LEFT));

    // With Shift the edit box leaves Left to the mode.
    ASSERT_TRUE(after([&] { m_pInput->chord(XK_Shift_L, XK_Left); },
                      [&] { return m_pMode->keysSeen(EditBox::KEY_LEFT) == 1; }));
    EXPECT_EQ(2, pEdit->getCaretPos());
    EXPECT_NE(0, m_pMode->m_keys.back().second & 0x0003);

    // Caps Lock does not count as a modifier.
    settleAfter([&] { m_pInput->tap(XK_Caps_Lock); });
    ASSERT_TRUE(after([&] { m_pInput->tap(XK_Left); }, [&] { return pEdit->getCaretPos() == 1; }));
    EXPECT_EQ(1, m_pMode->keysSeen(EditBox::KEY_LEFT));
    settleAfter([&] { m_pInput->tap(XK_Caps_Lock); });

    // Return reaches the mode's key handler once: handed on, and consumed.
    ASSERT_TRUE(after([&] { m_pInput->tap(XK_Return); }, [&] { return m_pMode->keysSeen(EditBox::KEY_RETURN) > 0; }));
    settleAfter([] {});
    EXPECT_EQ(1, m_pMode->keysSeen(EditBox::KEY_RETURN));

    ASSERT_TRUE(after([&] { m_pInput->tap(XK_Home); }, [&] { return pEdit->getCaretPos() == 0; }));
    ASSERT_TRUE(after([&] { m_pInput->tap(XK_End); }, [&] { return pEdit->getCaretPos() == 4; }));
    frame();
    EXPECT_EQ(Rect(103, 303, 153, 323), inkBox(area, TEXT_WHITE));

    // Backspace removes the x's neighbour before the caret.
    ASSERT_TRUE(after([&] { m_pInput->tap(XK_BackSpace); }, [&] { return pEdit->getText() == "axb"; }));
    EXPECT_EQ(3, pEdit->getCaretPos());
    EXPECT_EQ((std::vector<int>{12, 12}), m_pMode->m_callbacks);

    // A click elsewhere takes the focus and the caret away.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(600, 500); }, [&] { return isNULL(m_pMode->getHoverSprite()); }));
    ASSERT_TRUE(after([&] { m_pInput->click(1); }, [&] { return !pEdit->hasFocus(); }));
    frame();
    EXPECT_EQ(Rect(103, 303, 133, 323), inkBox(area, TEXT_WHITE));
}

TEST_F(MoreControlsWindow, RadioPairKeepsOneChoice)
{
    RadioButtonPtr pWindowed(new RadioButton(m_pMode, "Windowed", 21));
    RadioButtonPtr pFull(new RadioButton(m_pMode, "Full screen", 22));
    m_pMode->m_radios.addTail(pWindowed);
    m_pMode->m_radios.addTail(pFull);
    pWindowed->setPosition(Point(100.0f, 100.0f));
    pFull->setPosition(Point(100.0f, 160.0f));
    EXPECT_TRUE(m_pMode->m_radios.select(21));
    EXPECT_TRUE(pWindowed->isChecked());
    EXPECT_FALSE(pFull->isChecked());
    EXPECT_EQ("Radio::Full screen", std::string(pFull->getName()));

    ImagePtr pOff = m_pApp->getImage("ui_radio_off");
    ImagePtr pOn = m_pApp->getImage("ui_radio_on");
    SpritePtr pFullCheck = pFull->getCheckButton().getObject();
    SpritePtr pFullText = pFull->getTextButton().getObject();
    EXPECT_EQ(pOff.getObject(), pFullCheck->getImage().getObject());

    // A press on the second option's text checks its image too; the mode
    // answers the id and the first option lets go.
    Rect text = pFullText->getBoundingRect();
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(text.left + 5, (text.top + text.bottom) / 2); },
                      [&] { return m_pMode->getHoverSprite() == pFullText; }));
    ASSERT_TRUE(after([&] { m_pInput->click(1); }, [&] { return !m_pMode->m_callbacks.empty(); }));
    EXPECT_EQ(std::vector<int>{22}, m_pMode->m_callbacks);
    EXPECT_TRUE(pFull->isChecked());
    EXPECT_TRUE(pFull->getTextButton()->isChecked());
    EXPECT_FALSE(pWindowed->isChecked());
    EXPECT_FALSE(pWindowed->getTextButton()->isChecked());
    EXPECT_EQ(pOn.getObject(), pFullCheck->getImage().getObject());
    frame();
    Rect check = pFullCheck->getBoundingRect();
    int nMidX = (check.left + check.right) / 2;
    int nMidY = (check.top + check.bottom) / 2;
    EXPECT_TRUE(near(fileRGB("ui_radio_on.png", 10, 10), pixel(nMidX, nMidY), 8));
    Rect windowedCheck = pWindowed->getCheckButton()->getBoundingRect();
    EXPECT_TRUE(near(fileRGB("ui_radio_off.png", 10, 10),
                     pixel((windowedCheck.left + windowedCheck.right) / 2, (windowedCheck.top + windowedCheck.bottom) / 2),
                     8));

    // A press on the first option's image brings the choice back.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow((windowedCheck.left + windowedCheck.right) / 2,
                                                   (windowedCheck.top + windowedCheck.bottom) / 2); },
                      [&] { return m_pMode->getHoverSprite() == pWindowed->getCheckButton(); }));
    ASSERT_TRUE(after([&] { m_pInput->click(1); }, [&] { return m_pMode->m_callbacks.size() == 2; }));
    EXPECT_TRUE(pWindowed->isChecked());
    EXPECT_FALSE(pFull->isChecked());
    EXPECT_FALSE(pFull->getTextButton()->isChecked());
}

TEST_F(MoreControlsWindow, SliderMapsTheTrackAndFollowsTheDraggedThumb)
{
    KEL::SmartPtr<HSlider> pSlider(new HSlider(31, 0, 255, 0));
    EXPECT_EQ(8, pSlider->getThumbStart());
    EXPECT_EQ(121, pSlider->getThumbEnd());
    pSlider->setPosition(200, 450);
    m_pMode->addInputSprite(pSlider.getObject());
    KEL::SmartPtr<Control> pThumb = pSlider->getThumb();
    ASSERT_TRUE(m_pMode->isInputSprite(pThumb.getObject()));
    EXPECT_EQ(pSlider->getZOrder() + 1, pThumb->getZOrder());
    int nHalf = pSlider->getThumbImage()->getWidth() / 2;
    int nTrackY = 450 + pSlider->getHeight() / 2;
    EXPECT_EQ(200 + nHalf + 8, pThumb->getX());

    // A press on the track at track position 64: 255 * 56 / 113 + 0.5.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(200 + nHalf + 64, nTrackY); },
                      [&] { return m_pMode->getHoverSprite() == pSlider; }));
    ASSERT_TRUE(after([&] { m_pInput->button(1, true); }, [&] { return pSlider->getValue() == 126; }));
    EXPECT_EQ(std::vector<int>{31}, m_pMode->m_callbacks);
    EXPECT_TRUE(pSlider->isDragging());
    EXPECT_TRUE(pThumb->hasFocus());
    ASSERT_TRUE(after([&] { m_pInput->button(1, false); }, [&] { return !pSlider->isDragging(); }));
    EXPECT_FALSE(pThumb->hasFocus());
    EXPECT_EQ(200 + nHalf + 8 + (int)(113.0f * (126.0f / 255.0f)), pThumb->getX());
    frame();
    // The full track up to the value, the empty one after it.
    EXPECT_TRUE(near(fileRGB("ui_slider_full.png", 40, 6), pixel(200 + nHalf + 40, 450 + 6), 8));
    EXPECT_TRUE(near(fileRGB("ui_slider_empty.png", 100, 6), pixel(200 + nHalf + 100, 450 + 6), 8));

    // The thumb grabbed at its centre and dragged: it stays under the
    // pointer, and beyond the end the value stops at the maximum.
    int nThumbX = pThumb->getX();
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(nThumbX, nTrackY); },
                      [&] { return m_pMode->getHoverSprite() == pThumb; }));
    size_t nBefore = m_pMode->m_callbacks.size();
    settleAfter([&] { m_pInput->button(1, true); });
    // 113 pixels hold no whole number of 255 steps: the thumb's pixel
    // (track position 63) means 124.
    EXPECT_EQ(124, pSlider->getValue());
    EXPECT_EQ(nBefore + 1, m_pMode->m_callbacks.size());
    EXPECT_TRUE(pSlider->isDragging());
    for (int nTo : {nThumbX - 30, nThumbX + 25}) {
        ASSERT_TRUE(after([&] { m_pInput->moveInWindow(nTo, nTrackY + 15); },
                          [&] { return std::abs(pThumb->getX() - nTo) <= 1; }))
            << nTo << " " << pThumb->getX();
    }
    EXPECT_GT(m_pMode->m_callbacks.size(), nBefore);
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(700, nTrackY - 100); }, [&] { return pSlider->getValue() == 255; }));
    EXPECT_EQ(200 + nHalf + 121, pThumb->getX());
    // Released far away: the thumb had the focus, so the drag ends.
    ASSERT_TRUE(after([&] { m_pInput->button(1, false); }, [&] { return !pSlider->isDragging(); }));
    settleAfter([&] { m_pInput->moveInWindow(300, nTrackY); });
    EXPECT_EQ(255, pSlider->getValue());
}

} // namespace
