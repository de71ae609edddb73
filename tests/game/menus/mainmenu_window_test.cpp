// The main menu of the game in a window, started as the game starts it,
// with real X events: the first start asks for a player without Cancel,
// the name typed becomes the current player and the greeting, the change
// of player goes through the select dialog, and after the application is
// made anew (a restart) the same player is current and greeted.
#include "engine/testutil/sdl_test_util.h"

#include "game/app/profile.h"
#include "game/app/tavapp.h"
#include "game/menus/mainmenu.h"
#include "ho/front/selectprofile.h"
#include "ho/front/splashscreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

class MainMenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        char acFolder[] = "/tmp/mainmenu_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(acFolder));
        m_sFolder = acFolder;
        ASSERT_TRUE(getcwd(m_acOldCwd, sizeof m_acOldCwd));
        ASSERT_EQ(0, chdir(TAV_BINARY_DIR "/gamedata"));
        GameApp::openLog((m_sFolder + "/tav.log").c_str());
        GameApp::setConfigFilePath((m_sFolder + "/tav.dat").c_str());
        MainMenuProfileManager::resetCorruptedMarkForTests();
        {
            GameApp writer;
            writer.clearConfig();
            writer.setConfig("Fullscreen", "FALSE");
            writer.writeConfigFile((m_sFolder + "/tav.dat").c_str());
        }
    }
    void TearDown() override
    {
        m_pInput.reset();
        delete m_pApp;
        m_pApp = nullptr;
        GameApp::closeLog();
        if (chdir(m_acOldCwd) != 0) {
        }
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // The game started as far as its first screen after the splash.
    void startGame()
    {
        m_pApp = new TAVApp;
        m_pApp->init();
        m_pInput.reset(new sdltest::XInput);
        m_pInput->focusSdlWindow();
        ASSERT_TRUE(framesUntil([&] {
            if (SplashScreen* pSplash = dynamic_cast<SplashScreen*>(m_pApp->getTopMode()))
                pSplash->skipLogo();
            return dynamic_cast<SplashScreen*>(m_pApp->getTopMode()) == nullptr;
        }));
    }
    void stopGame()
    {
        m_pInput.reset();
        delete m_pApp;
        m_pApp = nullptr;
    }

    void frame()
    {
        uint32_t nLast = m_pApp->getTicks();
        uint32_t nNext = nLast;
        m_pApp->frame(nLast, nNext, false);
    }
    bool framesUntil(std::function<bool()> const& condition, int nMilliseconds = 15000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void type(std::string const& sText)
    {
        for (char c : sText) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (c >= 'A' && c <= 'Z')
                m_pInput->chord(XK_Shift_L, XK_a + (c - 'A'));
            else
                m_pInput->tap(XK_a + (c - 'a'));
        }
    }
    void clickOn(SpritePtr pSprite)
    {
        Rect r = pSprite->getBoundingRect();
        int nX = (r.left + r.right) / 2, nY = (r.top + r.bottom) / 2;
        m_pInput->moveInWindow(nX, nY);
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); }));
        m_pInput->click(1);
    }
    MainMenu* menu() { return dynamic_cast<MainMenu*>(m_pApp->getTopMode()); }
    std::string greeting(MainMenu* pMenu) { return std::string(pMenu->getGreeting()->getText()); }

    std::string m_sFolder;
    char m_acOldCwd[4096];
    TAVApp* m_pApp = nullptr;
    std::unique_ptr<sdltest::XInput> m_pInput;
};

TEST_F(MainMenuWindow, TheFirstPlayerIsAskedForGreetedAndCurrentAgainAfterARestart)
{
    startGame();
    CreateProfileDialog* pCreate = dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode());
    ASSERT_TRUE(pCreate);
    EXPECT_FALSE(pCreate->canCancel());
    EXPECT_EQ(nullptr, g_pProfile);
    ASSERT_TRUE(g_pPM);
    EXPECT_EQ(0, g_pPM->getProfileCount());
    type("Ada");
    ASSERT_TRUE(framesUntil([&] { return pCreate->getOkButton()->isEnabled(); }));
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    ASSERT_TRUE(g_pProfile);
    EXPECT_EQ("Ada", std::string(g_pProfile->m_sName));
    EXPECT_EQ("ada", std::string(m_pApp->getConfig("CurrentPlayerName")));
    EXPECT_EQ("Player: Ada", greeting(menu()));

    // A second player through the change-player button, then back to Ada.
    clickOn(menu()->getChangePlayerButton());
    ASSERT_TRUE(framesUntil([&] { return dynamic_cast<SelectProfileDialog*>(m_pApp->getTopMode()) != nullptr; }));
    SelectProfileDialog* pSelect = static_cast<SelectProfileDialog*>(m_pApp->getTopMode());
    frame();
    pSelect->onCallback(SelectProfileDialog::ID_CREATE_NEW, nullptr);
    ASSERT_TRUE(dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode()));
    frame();
    type("Bo");
    m_pInput->tap(XK_Return);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == pSelect; }));
    EXPECT_EQ("bo", std::string(pSelect->getSelectedProfile()));
    pSelect->onCallback(SelectProfileDialog::ID_SELECT, nullptr);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("Player: Bo", greeting(menu()));
    EXPECT_EQ("Bo", std::string(g_pProfile->m_sName));
    menu()->getProfileManager()->showSelectProfileDialog();
    pSelect = static_cast<SelectProfileDialog*>(m_pApp->getTopMode());
    frame();
    pSelect->onCallback(SelectProfileDialog::ID_ROW, nullptr);
    pSelect->onCallback(SelectProfileDialog::ID_SELECT, nullptr);
    ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    EXPECT_EQ("Player: Ada", greeting(menu()));

    // The application made anew reads the players back.
    stopGame();
    EXPECT_EQ(nullptr, g_pPM);
    EXPECT_EQ(nullptr, g_pProfile);
    startGame();
    ASSERT_TRUE(menu());
    EXPECT_EQ("Player: Ada", greeting(menu()));
    ASSERT_TRUE(g_pProfile);
    EXPECT_EQ("Ada", std::string(g_pProfile->m_sName));
    EXPECT_EQ(2, g_pPM->getProfileCount());
}

} // namespace
