// The game as a player starts it, for the benchmarks of the game's
// screens: the sample content, a configuration with one player in a
// temporary folder, the splash taken away and the main menu on top with
// its player. It needs a display: without DISPLAY it starts a private Xvfb
// of its own. The content comes from TAV_GAMEDATA, else "gamedata" next to
// the bench folder of the build.
#ifndef BENCH_BENCH_GAME_H
#define BENCH_BENCH_GAME_H

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "game/app/profile.h"
#include "game/app/tavapp.h"
#include "game/menus/mainmenu.h"
#include "game/play/playmode.h"
#include "kel/error.h"

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "bench/bench_world.h"

namespace benchgame {

float const FRAME_SECONDS = 1.0f / 60.0f;

struct MenuWorld {
    TAVApp* pApp = nullptr;
    MainMenu* pMenu = nullptr;
    std::string sError;
    std::string sTemp;

    MenuWorld()
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("c01_s01.hos", sData);
        if (!sError.empty())
            return;
        if (chdir(sData.c_str()) != 0) {
            sError = "no sample content in " + sData + " (build sample_content or set TAV_GAMEDATA)";
            return;
        }
        char acTemp[] = "/tmp/bench_game_XXXXXX";
        if (!mkdtemp(acTemp)) {
            sError = "no temporary folder";
            return;
        }
        sTemp = acTemp;
        try {
            GameApp::openLog((sTemp + "/tav.log").c_str());
            std::string sConfig = sTemp + "/tav.dat";
            GameApp::setConfigFilePath(sConfig.c_str());
            {
                GameApp writer;
                writer.clearConfig();
                writer.setConfig("Fullscreen", "FALSE");
                {
                    // Saved into the writer's configuration on its way out.
                    TAVProfileManager manager;
                    manager.createProfile("Bench");
                }
                writer.setConfig("CurrentPlayerName", "bench");
                writer.writeConfigFile(sConfig.c_str());
            }
            pApp = new TAVApp;
            pApp->init();
            // The splash goes; the menu is on top with its player.
            while (pApp->getTopMode() && !dynamic_cast<MainMenu*>(pApp->getTopMode()))
                pApp->getTopMode()->endMode();
            pMenu = dynamic_cast<MainMenu*>(pApp->getTopMode());
            settle();
            if (!pMenu || !g_pProfile)
                sError = "the main menu has no player";
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~MenuWorld()
    {
        delete pApp;
        GameApp::closeLog();
        if (!sTemp.empty()) {
            std::string sCommand = "rm -rf '" + sTemp + "'";
            if (system(sCommand.c_str()) != 0) {
            }
        }
    }

    void frame() { benchworld::frame(pApp, FRAME_SECONDS); }

    // The ended modes leave at the end of a real frame.
    void settle()
    {
        benchworld::settle(pApp);
        pApp->setSkipUpdate(false);
    }

    // The case's scene above the menu, as a case leaves it.
    void playCase()
    {
        g_pProfile->m_nCurrentCase = 0;
        g_pProfile->m_pSceneData = nullptr;
        pApp->pushMode(new PlayMode("c01_s01.hos"));
        frame();
    }
};

// The world of the play mode's benchmarks: an application on the sample
// content with its English texts and theme, and a player whose first tip
// of a scene is already shown (no part of what they time). beforeInit
// adds to the application before its window opens.
struct SceneWorld {
    GameApp* pApp = nullptr;
    TAVProfile profile;
    std::string sError;

    explicit SceneWorld(char const* psLog, std::function<void(GameApp*)> const& beforeInit = nullptr)
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("c01_s01.hos", sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog(psLog);
            pApp = benchworld::openGLApp(sData, nullptr, beforeInit);
            benchworld::loadStringsAndTheme(pApp, sData);
            profile.getTipManager()->setTipShown("TipFirstHO", true);
            g_pProfile = &profile;
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~SceneWorld()
    {
        delete pApp;
        g_pProfile = nullptr;
        GameApp::closeLog();
    }
};

} // namespace benchgame

#endif // BENCH_BENCH_GAME_H
