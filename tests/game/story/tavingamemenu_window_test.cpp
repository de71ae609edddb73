// The game's pause menu and quit question in a window with real X events:
// the buttons where the layout puts them, what each button and key tells
// the owner and when, the play area's dimming strip, and the quit answers.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "game/story/tavingamemenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace controlstest;

namespace {

// The application's run state (0 running, 1 quit).
struct RunState : GameApp {
    static int of(GameApp* pApp) { return pApp->*(&RunState::m_nRunState); }
};

// The screen below: white all over; records what it hears and whether it
// was the top mode then.
class OwnerMode : public GameMode {
public:
    void onInit() override
    {
        ImagePtr pWhite = createImage(800, 600, false);
        pWhite->fill(Color(255, 255, 255, 255));
        addSprite(SpritePtr(new Sprite(pWhite, 0, 0, 0)));
    }
    void onCallback(int nId, void*) override { m_vHeard.push_back({nId, getApp()->getTopMode() == this}); }
    void onUpdate(float) override { ++m_nUpdates; }
    std::vector<std::pair<int, bool> > m_vHeard;
    int m_nUpdates = 0;
};

class MenuWindow : public ControlsWindowFixture {
protected:
    void SetUp() override
    {
        startEngine("/tmp/tavingamemenu_test_XXXXXX", 0, nullptr);
        m_pOwner = new OwnerMode;
        showMode(m_pOwner);
    }
    void TearDown() override { stopEngine(); }

    bool clickOn(SpritePtr pButton)
    {
        Rect r = pButton->getBoundingRect();
        if (!moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2))
            return false;
        m_pInput->click(1);
        return true;
    }
    TAVInGameMenu* openMenu(int nFlags)
    {
        TAVInGameMenu* pMenu = new TAVInGameMenu(m_pOwner, nullptr, nFlags);
        m_pApp->pushMode(pMenu);
        sdltest::pumpFor([this] { pump(); }, 50);
        return pMenu;
    }

    OwnerMode* m_pOwner = nullptr;
};

TEST_F(MenuWindow, TheMenusButtonsStandOnePerFiftyPixelsDownTheMiddleOfItsPicture)
{
    TAVInGameMenu* pMenu = openMenu(2);
    EXPECT_EQ(GameMode::MF_ACTIVE | GameMode::MF_VISIBLE | GameMode::MF_DRAW_BELOW, pMenu->getFlags());
    EXPECT_FALSE(pMenu->getTable()->isFramed());
    struct Place {
        int nId;
        int nDown;
    } const places[] = {{InGameMenu::IGM_ID_CONTINUE, -30}, {InGameMenu::IGM_ID_OPTIONS, 20}, {InGameMenu::IGM_ID_QUIT, 70}};
    testrows::eachRow(places, [&](Place const& p) {
        SCOPED_TRACE(p.nId);
        KEL::SmartPtr<CustomButton> pButton = pMenu->getButton(p.nId);
        ASSERT_TRUE(pButton);
        EXPECT_EQ(Point((float)(480 - pButton->getWidth() / 2), (float)(300 - pButton->getHeight() / 2 + p.nDown)),
                  pButton->getPosition());
        EXPECT_EQ(1, pButton->getZOrder());
    });
    // The save-and-exit button greys out when disabled.
    KEL::SmartPtr<CustomButton> pSave = pMenu->getButton(InGameMenu::IGM_ID_QUIT);
    pMenu->setSaveAndExitEnabled(false);
    EXPECT_EQ(pSave->getStateImage(3), pSave->getImage());
    EXPECT_NE(pSave->getStateImage(0), pSave->getImage());
    pMenu->setSaveAndExitEnabled(true);
    // Without the dimming bit no strip: the owner's white shows beside the
    // menu's picture.
    EXPECT_FALSE(pMenu->getDimStrip());
    frame();
    EXPECT_EQ(255, pixel(700, 100).r);
}

TEST_F(MenuWindow, ThePlayModesMenuDimsRightOfTheLeftPanelInHalfASecond)
{
    TAVInGameMenu* pMenu = openMenu(4098);
    SpritePtr pStrip = pMenu->getDimStrip();
    ASSERT_TRUE(pStrip);
    EXPECT_EQ(Point(140.0f, 0.0f), pStrip->getPosition());
    EXPECT_EQ(-1, pStrip->getZOrder());
    m_pApp->update(0.25f);
    EXPECT_NEAR(0.25f, pStrip->getAlpha(), 0.01f);
    m_pApp->update(0.3f);
    EXPECT_NEAR(0.5f, pStrip->getAlpha(), 0.001f);
    frame();
    EXPECT_EQ(255, pixel(139, 100).r) << "the left panel stays as it is";
    EXPECT_NEAR(128, pixel(140, 100).r, 3);
    EXPECT_NEAR(128, pixel(799, 599).r, 3);
}

TEST_F(MenuWindow, ContinueAndEscapeEndTheMenuSilentlyOptionsStaysSaveAndExitEndsFirst)
{
    // Options: relayed, the menu stays on top.
    TAVInGameMenu* pMenu = openMenu(2);
    ASSERT_TRUE(clickOn(pMenu->getButton(InGameMenu::IGM_ID_OPTIONS)));
    ASSERT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return !m_pOwner->m_vHeard.empty(); }));
    EXPECT_EQ(50000, m_pOwner->m_vHeard[0].first);
    EXPECT_FALSE(m_pOwner->m_vHeard[0].second);
    EXPECT_EQ(pMenu, m_pApp->getTopMode());
    // Nothing below moves while the menu is up.
    int nUpdates = m_pOwner->m_nUpdates;
    m_pApp->update(0.1f);
    EXPECT_EQ(nUpdates, m_pOwner->m_nUpdates);

    // Continue: the menu ends, the owner hears nothing.
    ASSERT_TRUE(clickOn(pMenu->getButton(InGameMenu::IGM_ID_CONTINUE)));
    ASSERT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return m_pApp->getTopMode() == m_pOwner; }));
    EXPECT_EQ(1u, m_pOwner->m_vHeard.size());
    frame();

    // The release of Escape ends it the same way.
    pMenu = openMenu(2);
    m_pInput->key(XK_Escape, true);
    sdltest::pumpFor([this] { pump(); }, 100);
    EXPECT_EQ(pMenu, m_pApp->getTopMode()) << "not on the press";
    m_pInput->key(XK_Escape, false);
    ASSERT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return m_pApp->getTopMode() == m_pOwner; }));
    EXPECT_EQ(1u, m_pOwner->m_vHeard.size());
    frame();

    // Save and exit: the menu has ended when the owner hears 50003.
    pMenu = openMenu(2);
    ASSERT_TRUE(clickOn(pMenu->getButton(InGameMenu::IGM_ID_QUIT)));
    ASSERT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return m_pOwner->m_vHeard.size() == 2; }));
    EXPECT_EQ(50003, m_pOwner->m_vHeard[1].first);
    EXPECT_TRUE(m_pOwner->m_vHeard[1].second);
    EXPECT_EQ(m_pOwner, m_pApp->getTopMode());
}

TEST_F(MenuWindow, TheQuitQuestionQuitsOnYesOrItsKeysAndNoGoesBack)
{
    TAVExitConfirmMode* pQuit = new TAVExitConfirmMode;
    m_pApp->pushMode(pQuit);
    KEL::SmartPtr<CustomButton> pYes = pQuit->getButton(0), pNo = pQuit->getButton(1);
    ASSERT_TRUE(pYes && pNo);
    EXPECT_EQ(Point((float)(400 - 60 - pYes->getWidth() / 2), (float)(350 - pYes->getHeight() / 2)), pYes->getPosition());
    EXPECT_EQ(Point((float)(400 + 60 - pNo->getWidth() / 2), (float)(350 - pNo->getHeight() / 2)), pNo->getPosition());
    // Escape and other keys do nothing.
    m_pInput->focusSdlWindow();
    settleAfter([&] {
        m_pInput->tap(XK_Escape);
        m_pInput->tap(XK_a);
    });
    EXPECT_EQ(pQuit, m_pApp->getTopMode());
    EXPECT_EQ(0, RunState::of(m_pApp));
    // The screen behind is dimmed.
    frame();
    EXPECT_NEAR(128, pixel(20, 20).r, 3);
    // No goes back.
    ASSERT_TRUE(clickOn(pNo));
    ASSERT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return m_pApp->getTopMode() == m_pOwner; }));
    EXPECT_EQ(0, RunState::of(m_pApp));
    frame();

    // Return, Space and keypad Enter quit at once, as yes does.
    testrows::eachRow(std::vector<KeySym>{XK_Return, XK_space, XK_KP_Enter, 0}, [&](KeySym nKey) {
        SCOPED_TRACE(nKey);
        GameApp* pApp = m_pApp;
        pQuit = new TAVExitConfirmMode;
        m_pApp->pushMode(pQuit);
        sdltest::pumpFor([this] { pump(); }, 50);
        if (nKey)
            m_pInput->tap(nKey);
        else
            ASSERT_TRUE(clickOn(pQuit->getButton(0)));
        EXPECT_TRUE(sdltest::pumpUntil([this] { pump(); }, [&] { return RunState::of(pApp) == 1; }));
        // A fresh run state for the next answer.
        stopEngine();
        startEngine("/tmp/tavingamemenu_test_XXXXXX", 0, nullptr);
        m_pOwner = new OwnerMode;
        showMode(m_pOwner);
    });
}

} // namespace
