// Buttons, toggle buttons and labels in a real OpenGL window under the
// sample theme: real X pointer events move them through their states, the
// sounds go to SDL_mixer on SDL's silent dummy device, and what each frame
// drew is read back.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"

#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_truetype.h"
#include "engine/sound/soundtrackmanager.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sdltest;
using namespace tilestest;

using controlstest::BlockFont;
using controlstest::NotingAudio;

namespace {

// A mode that notes the callbacks its buttons fire.
class ButtonMode : public GameMode {
public:
    std::vector<int> m_callbacks;
    void onCallback(int nId, void*) override { m_callbacks.push_back(nId); }
};

class ControlsWindow : public controlstest::ControlsWindowFixture {
protected:
    void SetUp() override
    {
        m_pAudio = new NotingAudio;
        // Started as the game starts it; the sound goes to SDL's dummy
        // device.
        ASSERT_NO_FATAL_FAILURE(startEngine("/tmp/controls_test_XXXXXX", 12 | 32, m_pAudio));
        ASSERT_TRUE(m_pApp->isAudioEnabled()) << SDL_GetError();
        m_pMode = new ButtonMode;
        showMode(m_pMode);
    }

    void TearDown() override
    {
        stopEngine();
        m_pAudio = nullptr;
    }

    KEL::SmartPtr<Button> addButton(Button* pButton)
    {
        KEL::SmartPtr<Button> p(pButton);
        m_pMode->addInputSprite(p.getObject());
        return p;
    }

    int count(std::string const& sSample) const
    {
        int n = 0;
        for (std::string const& s : m_pAudio->m_played)
            if (s.find(sSample) != std::string::npos)
                ++n;
        return n;
    }

    NotingAudio* m_pAudio = nullptr;
    ButtonMode* m_pMode = nullptr;
};

// The Button font's text colour in the sample theme.
RGB const CAPTION{250, 240, 210};

TEST_F(ControlsWindow, ButtonGoesThroughItsStatesAndClicksOnce)
{
    KEL::SmartPtr<Button> pButton = addButton(new Button("Play", 5, 100, 100, 0, -1));
    ASSERT_TRUE(notNULL(pButton->getImage()));
    int nWidth = pButton->getWidth();
    EXPECT_EQ(32, pButton->getHeight());
    EXPECT_EQ(m_pApp->getTheme()->getFont("Theme::Button")->getTextWidth("Play") + 40, nWidth);
    Rect area(100, 100, 100 + nWidth, 132);

    frame();
    EXPECT_TRUE(near(fileRGB("ui_button_normal.png", 5, 16), pixel(105, 116)));
    Rect normalInk = inkBox(area, CAPTION);
    ASSERT_LT(normalInk.left, normalInk.right);

    // Over it: the hover sound, then highlight.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(110, 110); }, [&] { return pButton->getState() == BS_HIGHLIGHT; }));
    EXPECT_EQ(1, count("chime"));
    frame();
    EXPECT_TRUE(near(fileRGB("ui_button_highlight.png", 5, 16), pixel(105, 116)));
    EXPECT_EQ(normalInk, inkBox(area, CAPTION));

    // Pressed: pushed, the caption 3 right and down; no callback yet.
    ASSERT_TRUE(after([&] { m_pInput->button(1, true); }, [&] { return pButton->getState() == BS_PUSHED; }));
    frame();
    EXPECT_TRUE(near(fileRGB("ui_button_pushed.png", 5, 16), pixel(105, 116)));
    Rect pushedInk = inkBox(area, CAPTION);
    EXPECT_EQ(normalInk.left + 3, pushedInk.left);
    EXPECT_EQ(normalInk.top + 3, pushedInk.top);
    EXPECT_TRUE(m_pMode->m_callbacks.empty());

    // Released: highlight, the click sound and one callback.
    ASSERT_TRUE(after([&] { m_pInput->button(1, false); }, [&] { return !m_pMode->m_callbacks.empty(); }));
    settleAfter([] {});
    EXPECT_EQ(std::vector<int>{5}, m_pMode->m_callbacks);
    EXPECT_EQ(BS_HIGHLIGHT, pButton->getState());
    EXPECT_EQ(1, count("click"));
    EXPECT_EQ(1, count("chime"));

    // Away: normal again.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(10, 10); }, [&] { return pButton->getState() == BS_NORMAL; }));

    // Pressed on it, dragged out and released outside: no click.
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(110, 110); }, [&] { return pButton->getState() == BS_HIGHLIGHT; }));
    ASSERT_TRUE(after([&] { m_pInput->button(1, true); }, [&] { return pButton->getState() == BS_PUSHED; }));
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(10, 10); }, [&] { return pButton->getState() == BS_NORMAL; }));
    settleAfter([&] { m_pInput->button(1, false); });
    EXPECT_EQ(std::vector<int>{5}, m_pMode->m_callbacks);

    // Pressed elsewhere, dragged on (pushed, no hover sound), released on it.
    int nChimes = count("chime");
    settleAfter([&] { m_pInput->button(1, true); });
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(112, 112); }, [&] { return pButton->getState() == BS_PUSHED; }));
    EXPECT_EQ(nChimes, count("chime"));
    ASSERT_TRUE(after([&] { m_pInput->button(1, false); }, [&] { return m_pMode->m_callbacks.size() == 2; }));
    EXPECT_EQ((std::vector<int>{5, 5}), m_pMode->m_callbacks);

    // A right click changes nothing and fires nothing.
    settleAfter([&] { m_pInput->click(3); });
    EXPECT_EQ(BS_HIGHLIGHT, pButton->getState());
    EXPECT_EQ(2u, m_pMode->m_callbacks.size());
}

TEST_F(ControlsWindow, DisabledButtonNeitherHighlightsNorClicks)
{
    KEL::SmartPtr<Button> pButton = addButton(new Button("Play", 6, 100, 100, 0, -1));
    pButton->setEnabled(false);
    EXPECT_EQ(BS_DISABLED, pButton->getState());
    EXPECT_FALSE(m_pMode->isInputSprite(pButton.getObject()));
    Rect area(100, 100, 100 + pButton->getWidth(), 132);

    settleAfter([&] { m_pInput->moveInWindow(110, 110); });
    settleAfter([&] { m_pInput->click(1); });
    EXPECT_EQ(BS_DISABLED, pButton->getState());
    EXPECT_TRUE(m_pMode->m_callbacks.empty());
    EXPECT_EQ(0, count("chime"));
    EXPECT_EQ(0, count("click"));
    frame();
    EXPECT_TRUE(near(fileRGB("ui_button_disabled.png", 5, 16), pixel(105, 116)));
    // The caption at half opacity: no pixel shows its full colour.
    Rect ink = inkBox(area, CAPTION);
    EXPECT_GT(ink.left, ink.right);

    // Enabled under the pointer: normal until the pointer comes back.
    pButton->setEnabled(true);
    settleAfter([] {});
    EXPECT_EQ(BS_NORMAL, pButton->getState());
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(10, 10); }, [&] { return isNULL(m_pMode->getHoverSprite()); }));
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(112, 112); }, [&] { return pButton->getState() == BS_HIGHLIGHT; }));
    ASSERT_TRUE(after([&] { m_pInput->click(1); }, [&] { return !m_pMode->m_callbacks.empty(); }));
    EXPECT_EQ(std::vector<int>{6}, m_pMode->m_callbacks);
}

TEST_F(ControlsWindow, StyleFontsColourEachState)
{
    KEL::SmartPtr<Button> pButton = addButton(new Button("Go", 7, 100, 100, 0, -1));
    pButton->setStyle("TAV::MainMenu");
    Rect area(100, 100, 100 + pButton->getWidth(), 100 + pButton->getHeight());
    RGB const title{255, 220, 120};
    RGB const lit{255, 255, 200};
    frame();
    EXPECT_LT(inkBox(area, title, 6).left, inkBox(area, title, 6).right);
    EXPECT_GT(inkBox(area, lit, 6).left, inkBox(area, lit, 6).right);
    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(110, 110); }, [&] { return pButton->getState() == BS_HIGHLIGHT; }));
    frame();
    EXPECT_LT(inkBox(area, lit, 6).left, inkBox(area, lit, 6).right);
    EXPECT_GT(inkBox(area, title, 6).left, inkBox(area, title, 6).right);
    // The style's own click sound; the hover sound of the unnamed style.
    ASSERT_TRUE(after([&] { m_pInput->click(1); }, [&] { return !m_pMode->m_callbacks.empty(); }));
    EXPECT_EQ(1, count("click"));
    EXPECT_EQ(1, count("chime"));
}

TEST_F(ControlsWindow, ToggleButtonFiresOnThePressAndStaysPushed)
{
    KEL::SmartPtr<Button> p = addButton(new ToggleButton("Mute", 9, 300, 100, 0, -1));
    ToggleButton* pToggle = static_cast<ToggleButton*>(p.getObject());

    ASSERT_TRUE(after([&] { m_pInput->moveInWindow(310, 110); }, [&] { return pToggle->getState() == BS_HIGHLIGHT; }));
    ASSERT_TRUE(after([&] { m_pInput->button(1, true); }, [&] { return !m_pMode->m_callbacks.empty(); }));
    EXPECT_TRUE(pToggle->isChecked());
    EXPECT_EQ(BS_PUSHED, pToggle->getState());
    EXPECT_EQ(1, count("click"));
    settleAfter([&] { m_pInput->button(1, false); });
    EXPECT_EQ(std::vector<int>{9}, m_pMode->m_callbacks);
    EXPECT_EQ(BS_PUSHED, pToggle->getState());
    frame();
    EXPECT_TRUE(near(fileRGB("ui_button_pushed.png", 5, 16), pixel(305, 116)));

    // Leaving and coming back while checked: still pushed, no hover sound.
    int nChimes = count("chime");
    settleAfter([&] { m_pInput->moveInWindow(10, 10); });
    settleAfter([&] { m_pInput->moveInWindow(310, 110); });
    EXPECT_EQ(BS_PUSHED, pToggle->getState());
    EXPECT_EQ(nChimes, count("chime"));

    // A second press unchecks it and shows normal under the pointer.
    ASSERT_TRUE(after([&] { m_pInput->button(1, true); }, [&] { return m_pMode->m_callbacks.size() == 2; }));
    settleAfter([&] { m_pInput->button(1, false); });
    EXPECT_FALSE(pToggle->isChecked());
    EXPECT_EQ(BS_NORMAL, pToggle->getState());
    EXPECT_EQ((std::vector<int>{9, 9}), m_pMode->m_callbacks);
}

TEST_F(ControlsWindow, TooltipsShowTheThemesTooltipFace)
{
    EXPECT_EQ("Tooltip", std::string(m_pMode->getDefaultTooltipStyle()));
    void* hTip = m_pMode->addTooltip(Rect(0, 0, 50, 50), "Hint", Sprite::noPosition());
    ImagePtr pFace = m_pApp->getTheme()->buildButtonImage("Hint", BS_NORMAL, -1, "Tooltip");
    EXPECT_EQ(pFace.getObject(), m_pMode->getTooltipRecord(hTip)->m_pSprite->getImage().getObject());
    EXPECT_FALSE(m_pMode->getTooltipRecord(hTip)->m_pSprite->isVisible());
}

TEST_F(ControlsWindow, LabelsShowTextMarginsBackgroundsAndMasks)
{
    m_pApp->getTheme()->setFont("Theme::Default", new BlockFont());
    RGB const green{0, 255, 0};
    RGB const blue{0, 0, 255};
    auto label = [&](Label* pLabel) {
        LabelPtr p(pLabel);
        p->setTextColor(Color(0, 255, 0, 255));
        m_pMode->addSprite(p.getObject());
        return p;
    };
    auto solid = [&](int nWidth, int nHeight) {
        ImagePtr pImage = m_pApp->createImage(nWidth, nHeight, true);
        pImage->fill(Color(0, 0, 255, 255));
        return pImage;
    };

    // A 20-pixel font: margin 3 on every side.
    LabelPtr pPlain = label(new Label("ab", 100, 300, 0));
    // A 40-pixel background: the line centred, margin 10.
    LabelPtr pTall = label(new Label("ab", 200, 300, 0, solid(80, 40), false));
    // A 15-pixel background: margin 0, the text cut at its bottom.
    LabelPtr pLow = label(new Label("abcdefghijkl", 400, 300, 0, solid(80, 15), false));
    // A mask: three characters, three stars.
    LabelPtr pMasked = label(new Label("", 100, 400, 0));
    pMasked->setMaskText("*");
    pMasked->setText("abc");
    frame();

    EXPECT_EQ(Rect(103, 303, 123, 323), inkBox(Rect(90, 290, 190, 340), green));
    EXPECT_EQ(26, pPlain->getWidth());
    EXPECT_EQ(Rect(210, 310, 230, 330), inkBox(Rect(190, 290, 300, 350), green));
    EXPECT_EQ(Rect(200, 300, 280, 340), inkBox(Rect(190, 290, 300, 350), blue));
    EXPECT_TRUE(near(blue, pixel(209, 310)));
    EXPECT_TRUE(near(blue, pixel(230, 329)));
    EXPECT_EQ(Rect(400, 300, 480, 315), inkBox(Rect(390, 290, 500, 330), green));
    EXPECT_EQ(Rect(103, 403, 133, 423), inkBox(Rect(90, 390, 200, 440), green));
    EXPECT_EQ("abc", std::string(pMasked->getText()));
}

} // namespace
