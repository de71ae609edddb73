// Starting the engine, two benchmarks in the same run on the same display:
//
//   BM_EngineStartup    GameApp::initPlatform as the game calls it (the SDL
//                       platform with its default drivers, flags from the
//                       configuration: an 800 x 600 32-bit window, sound
//                       through SDL's dummy output) up to the first frame
//                       that the video driver presents, with one empty mode
//                       on the stack;
//   BM_SDLWindowSetup   SDL's own: SDL_Init of video, an 800 x 600 OpenGL
//                       window with SDL_SetVideoMode, one cleared frame
//                       swapped.
//
// Building and deleting the application object, and SDL_Quit, are outside
// the measured time in both.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package); with DISPLAY it uses that one. Timings mean something
// in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_platform.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/engine/testutil/xvfb.h"

namespace {

pid_t s_nXvfb = -1;

void stopXvfb()
{
    if (s_nXvfb > 0) {
        kill(s_nXvfb, SIGTERM);
        int nStatus = 0;
        waitpid(s_nXvfb, &nStatus, 0);
        s_nXvfb = -1;
    }
}

// One start of the engine as the game makes it, up to its first frame;
// the error's text when it failed, else empty.
std::string startEngineOnce(benchmark::State* pState)
{
    if (pState)
        pState->PauseTiming();
    GameApp* pApp = new GameApp;
    pApp->setConfig("Fullscreen", "FALSE");
    pApp->setConfig("BPP", "32");
    SDLPlatform* pPlatform = new SDLPlatform;
    pApp->setPlatform(pPlatform);
    pPlatform->createDefaultDrivers();
    GameMode* pMode = new GameMode;
    if (pState)
        pState->ResumeTiming();
    std::string sError;
    try {
        pApp->initPlatform(800, 600, GameApp::IPF_FROM_CONFIG, KEL::SmartPtr<Image>());
        pApp->pushMode(pMode);
        pMode = nullptr;
        uint32_t nLast = pApp->getTicks();
        uint32_t nNext = nLast;
        pApp->frame(nLast, nNext, false);
    } catch (KEL::Exception& e) {
        sError = e.getMessage();
    }
    if (pState)
        pState->PauseTiming();
    delete pMode;
    delete pApp;
    if (pState)
        pState->ResumeTiming();
    return sError;
}

// A display for both benchmarks; false (with the reason) when there is none.
bool haveDisplay(benchmark::State& state)
{
    static int s_nReady = -1;
    if (s_nReady < 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        s_nReady = 1;
        if (!getenv("DISPLAY")) {
            int nDisplay = 0;
            s_nXvfb = startXvfb({"1280x1024x24"}, &nDisplay);
            if (s_nXvfb < 0) {
                s_nReady = 0;
            } else {
                atexit(&stopXvfb);
                setenv("DISPLAY", (":" + std::to_string(nDisplay)).c_str(), 1);
            }
        }
        // Mesa stays loaded between the windows, as it does in the game,
        // where there is only one.
        dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        GameApp::openLog("/dev/null");
        // Mesa's software driver cannot make a visual for the engine's
        // mode in a process whose first OpenGL window was SDL's own and
        // was closed again: the engine opens the first window, whichever
        // benchmark runs first, as it does in the game.
        if (s_nReady == 1)
            startEngineOnce(nullptr);
    }
    if (!s_nReady)
        state.SkipWithError("no display and no Xvfb (install xvfb or run under xvfb-run)");
    return s_nReady == 1;
}

void BM_EngineStartup(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    for (auto _ : state) {
        std::string sError = startEngineOnce(&state);
        if (!sError.empty()) {
            state.SkipWithError(sError.c_str());
            break;
        }
    }
}
BENCHMARK(BM_EngineStartup)->Unit(benchmark::kMillisecond);

void BM_SDLWindowSetup(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    for (auto _ : state) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        if (!SDL_SetVideoMode(800, 600, 32, SDL_OPENGL)) {
            state.SkipWithError(SDL_GetError());
            SDL_Quit();
            break;
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        state.PauseTiming();
        SDL_Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SDLWindowSetup)->Unit(benchmark::kMillisecond);

} // namespace
