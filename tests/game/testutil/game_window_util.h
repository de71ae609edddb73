// The game in a window as it starts, with real X input: a fresh
// configuration in a temporary folder, the game's working folder, the
// splash skipped, frames run until a condition holds, typing and clicks on
// the drawn pixels of a sprite (the game's button pictures are often
// screen-sized, with the button in its place).
#ifndef TESTS_GAME_GAME_WINDOW_UTIL_H
#define TESTS_GAME_GAME_WINDOW_UTIL_H

#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/mode_sprites_util.h"

#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "game/app/profile.h"
#include "game/app/tavapp.h"
#include "game/menus/mainmenu.h"
#include "game/story/tavtipmode.h"
#include "ho/front/mmprofilemanager.h"
#include "ho/front/selectprofile.h"
#include "ho/front/splashscreen.h"
#include "kel/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gamewindow {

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

    // The game started as far as its first screen after the splash, with
    // the command-line arguments given.
    void startGame(std::vector<std::string> const& args = {})
    {
        m_pApp = new TAVApp;
        KEL::List<KEL::String> lArgs;
        for (std::string const& sArg : args)
            lArgs.addTail(KEL::String(sArg.c_str()));
        m_pApp->setArgs(lArgs);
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

    // One frame. Its time step is next to nothing, unless the test asks
    // for real time (m_bRealTime): then each frame covers the time since
    // the one before, at most a tenth of a second.
    void frame()
    {
        uint32_t nNow = m_pApp->getTicks();
        uint32_t nLast = nNow;
        if (m_bRealTime && m_nLastTick != 0)
            nLast = nNow - m_nLastTick < 100 ? m_nLastTick : nNow - 100;
        m_nLastTick = nNow;
        uint32_t nNext = nNow;
        m_pApp->frame(nLast, nNext, false);
    }
    // Frames 5 ms apart until the condition holds, as many as 5 ms go into
    // the milliseconds: a busy machine takes longer for them, but never
    // gets fewer frames or less time. A failure says what the game saw
    // last.
    ::testing::AssertionResult framesUntil(std::function<bool()> const& condition, int nMilliseconds = 15000)
    {
        return sdltest::pumpUntil([this] { frame(); }, condition, nMilliseconds, [this] { return seen(); });
    }
    // What the game saw last: its top mode and where it has the pointer.
    std::string seen() { return sdltest::lastSeen(m_pApp, m_pInput.get()); }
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
    // The middle of the sprite's drawn pixels (the menu's button pictures
    // are screen-sized, with the button in its place).
    static Point drawnCentre(SpritePtr pSprite)
    {
        return modesprites::drawnCentreOf(pSprite, pSprite->getImage(), 2);
    }
    void clickOn(SpritePtr pSprite)
    {
        Point centre = drawnCentre(pSprite);
        int nX = (int)centre.x, nY = (int)centre.y;
        m_pInput->moveInWindow(nX, nY);
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getMousePosition() == Point((float)nX, (float)nY); }))
            << "the pointer moved to " << nX << "," << nY;
        m_pInput->click(1);
    }
    // Waits for the tip popup, then closes it with a real click on its OK
    // button.
    void closeTip()
    {
        TAVTipMode* pTip = nullptr;
        ASSERT_TRUE(framesUntil([&] { return (pTip = dynamic_cast<TAVTipMode*>(m_pApp->getTopMode())) != nullptr; }));
        ASSERT_TRUE(pTip->getButton());
        clickOn(pTip->getButton().getObject());
        ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() != pTip; }));
    }
    MainMenu* menu() { return dynamic_cast<MainMenu*>(m_pApp->getTopMode()); }
    std::string greeting(MainMenu* pMenu) { return std::string(pMenu->getNameLabel()->getText()); }

    bool m_bRealTime = false;
    uint32_t m_nLastTick = 0;
    std::string m_sFolder;
    char m_acOldCwd[4096];
    TAVApp* m_pApp = nullptr;
    std::unique_ptr<sdltest::XInput> m_pInput;
};

// The first player created, the menu on top.
class MainMenuScreen : public MainMenuWindow {
protected:
    void startWithPlayer(std::vector<std::string> const& args = {})
    {
        startGame(args);
        ASSERT_TRUE(dynamic_cast<CreateProfileDialog*>(m_pApp->getTopMode()));
        type("Ada");
        frame();
        m_pInput->tap(XK_Return);
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
    }
    std::string log()
    {
        std::ifstream in(m_sFolder + "/tav.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The menu's bonus file replaced by the text.
    void bonusFile(std::string const& sText)
    {
        KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
        unsigned char* pBytes = new unsigned char[sText.size() + 1];
        memcpy(pBytes, sText.data(), sText.size());
        pBytes[sText.size()] = 0;
        pFiles->addResource("bonus_games.txt", new KEL::Resource((int)sText.size(), pBytes, true));
        m_pApp->addResourceProvider(pFiles, true);
    }
};

} // namespace gamewindow

#endif // TESTS_GAME_GAME_WINDOW_UTIL_H
