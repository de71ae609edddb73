// The main menu's return after a played case against one plain frame of the
// menu, in the same run, the same window and the same sample content:
//
//   BM_MenuReturnAfterCase   a case's scene (the play mode on "c01_s01.hos",
//                            which loads its room, objects, panel and
//                            sounds) above the menu is ended: the menu
//                            becomes the top mode again, settles the player,
//                            drops every cached resource nothing uses any
//                            more, and draws its next frame; the scene's
//                            build is outside the measured time;
//   BM_MenuFrame             one frame (update and render) of the menu;
//   BM_MenuReturnAgainstFrame  both in each iteration, reporting the
//                            milliseconds of each and their ratio
//                            (return_per_frame).
//
// The game starts as a player starts it, on a configuration with one
// player; the splash is taken away before the measurements. It needs a
// display: without DISPLAY it starts a private Xvfb of its own. The content
// comes from TAV_GAMEDATA, else "gamedata" next to the bench folder of the
// build. Timings mean something in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "game/app/profile.h"
#include "game/app/tavapp.h"
#include "game/menus/mainmenu.h"
#include "game/play/playmode.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/bench_world.h"

namespace {

float const FRAME_SECONDS = 1.0f / 60.0f;

struct World {
    TAVApp* pApp = nullptr;
    MainMenu* pMenu = nullptr;
    std::string sError;
    std::string sTemp;

    World()
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("c01_s01.hos", sData);
        if (!sError.empty())
            return;
        if (chdir(sData.c_str()) != 0) {
            sError = "no sample content in " + sData + " (build sample_content or set TAV_GAMEDATA)";
            return;
        }
        char acTemp[] = "/tmp/bench_game_mainmenu_XXXXXX";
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

    ~World()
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

    // The modes above the menu end; the menu's return and its next frame.
    double returnToMenu()
    {
        auto t0 = std::chrono::steady_clock::now();
        pMenu->closeModesAbove();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        settle();
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }

    double menuFrame()
    {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

bool ready(benchmark::State& state)
{
    return benchworld::ready(state, world().sError);
}

void BM_MenuReturnAfterCase(benchmark::State& state)
{
    if (!ready(state))
        return;
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.playCase();
        state.ResumeTiming();
        w.pMenu->closeModesAbove();
        w.frame();
        state.PauseTiming();
        w.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MenuReturnAfterCase)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    World& w = world();
    for (auto _ : state)
        w.frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_MenuReturnAgainstFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    World& w = world();
    double fReturn = 0.0;
    double fFrame = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        w.playCase();
        state.ResumeTiming();
        fReturn += w.returnToMenu();
        fFrame += w.menuFrame();
    }
    double fRuns = (double)state.iterations();
    state.counters["return_ms"] = fReturn / fRuns;
    state.counters["frame_ms"] = fFrame / fRuns;
    state.counters["return_per_frame"] = fFrame > 0.0 ? fReturn / fFrame : 0.0;
}
BENCHMARK(BM_MenuReturnAgainstFrame)->Unit(benchmark::kMillisecond);

} // namespace
