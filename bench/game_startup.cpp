// Starting the game, two benchmarks in the same run on the same display:
//
//   BM_GameStartup     TAVApp::init on the sample content (the packs, the
//                      language, the string tables, the window, the theme,
//                      the main menu and the splash with its logos) and the
//                      first frame, which puts the first logo on screen and
//                      presents it;
//   BM_EngineStartup   the engine's own part of that: GameApp::initPlatform
//                      with the SDL platform and its default drivers, one
//                      empty mode and its first presented frame.
//
// Both open an 800 x 600 window (the configuration asks for no full
// screen). Building and deleting the application are outside the measured
// time. The goal for the game: under 1 s.
//
// It reads the sample content from the build's gamedata folder next to the
// bench folder. It needs a display: without DISPLAY it starts a private
// Xvfb of its own. Timings mean something in a release build without
// sanitizers.
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_platform.h"
#include "game/app/tavapp.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/engine/testutil/xvfb.h"

namespace {

pid_t s_nXvfb = -1;
std::string s_sTemp;

void cleanUp()
{
    if (s_nXvfb > 0) {
        kill(s_nXvfb, SIGTERM);
        int nStatus = 0;
        waitpid(s_nXvfb, &nStatus, 0);
        s_nXvfb = -1;
    }
    if (!s_sTemp.empty()) {
        std::string sCommand = "rm -rf '" + s_sTemp + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }
}

// A display, the game's folder as the working directory and a windowed
// configuration; false (with the reason) when something is missing.
bool ready(benchmark::State& state)
{
    static int s_nReady = -1;
    static std::string s_sError;
    if (s_nReady < 0) {
        s_nReady = 1;
        atexit(&cleanUp);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!getenv("DISPLAY")) {
            int nDisplay = 0;
            s_nXvfb = startXvfb({"1280x1024x24"}, &nDisplay);
            if (s_nXvfb < 0) {
                s_nReady = 0;
                s_sError = "no display and no Xvfb (install xvfb or run under xvfb-run)";
            } else {
                setenv("DISPLAY", (":" + std::to_string(nDisplay)).c_str(), 1);
            }
        }
        char acExe[4096];
        ssize_t nLength = readlink("/proc/self/exe", acExe, sizeof acExe - 1);
        std::string sExe = nLength > 0 ? std::string(acExe, (size_t)nLength) : std::string();
        std::string sData = sExe.substr(0, sExe.rfind('/')) + "/../gamedata";
        if (s_nReady && chdir(sData.c_str()) != 0) {
            s_nReady = 0;
            s_sError = "no sample content at " + sData;
        }
        char acTemp[] = "/tmp/bench_game_XXXXXX";
        if (s_nReady && mkdtemp(acTemp)) {
            s_sTemp = acTemp;
            GameApp::openLog("/dev/null");
            std::string sConfig = s_sTemp + "/tav.dat";
            {
                GameApp app;
                app.clearConfig();
                app.setConfig("Fullscreen", "FALSE");
                app.writeConfigFile(sConfig.c_str());
            }
            GameApp::setConfigFilePath(sConfig.c_str());
        }
        dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    }
    if (!s_nReady)
        state.SkipWithError(s_sError.c_str());
    return s_nReady == 1;
}

void BM_GameStartup(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        TAVApp* pApp = new TAVApp;
        state.ResumeTiming();
        try {
            pApp->init();
            uint32_t nLast = pApp->getTicks();
            uint32_t nNext = nLast;
            pApp->frame(nLast, nNext, false);
        } catch (KEL::Exception& e) {
            state.SkipWithError(e.getMessage());
        }
        state.PauseTiming();
        delete pApp;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameStartup)->Unit(benchmark::kMillisecond);

void BM_EngineStartup(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        GameApp* pApp = new GameApp;
        pApp->setConfig("Fullscreen", "FALSE");
        SDLPlatform* pPlatform = new SDLPlatform;
        pApp->setPlatform(pPlatform);
        pPlatform->createDefaultDrivers();
        GameMode* pMode = new GameMode;
        state.ResumeTiming();
        try {
            pApp->initPlatform(800, 600, GameApp::IPF_FROM_CONFIG, KEL::SmartPtr<Image>());
            pApp->pushMode(pMode);
            pMode = nullptr;
            uint32_t nLast = pApp->getTicks();
            uint32_t nNext = nLast;
            pApp->frame(nLast, nNext, false);
        } catch (KEL::Exception& e) {
            state.SkipWithError(e.getMessage());
        }
        state.PauseTiming();
        delete pMode;
        delete pApp;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineStartup)->Unit(benchmark::kMillisecond);

} // namespace
