// The set-up the window benchmarks share: a display (a private Xvfb when
// there is none), the sample content, and an application on SDL with the
// OpenGL driver in an 800 x 600 window without sound.
#ifndef BENCH_BENCH_WORLD_H
#define BENCH_BENCH_WORLD_H

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "kel/error.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_display.h"

namespace benchworld {

// SDL's dummy sound driver, a display, Mesa's driver kept loaded (it would
// unload with the last context; kept, what it keeps for good stays
// attributable to it), and the sample content folder, which must hold
// psNeeded. Returns the error, empty when all is there.
inline std::string openDisplayAndContent(char const* psNeeded, std::string& sData)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!getenv("DISPLAY") && !benchdisplay::startPrivateDisplay())
        return "no display and no Xvfb (install xvfb or run under xvfb-run)";
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    sData = benchdisplay::gamedataFolder();
    struct stat info;
    if (stat((sData + "/" + psNeeded).c_str(), &info) != 0)
        return "no sample content in " + sData + " (build sample_content or set TAV_GAMEDATA)";
    return std::string();
}

// Whether a benchmark may run: when the world's set-up failed (sError),
// the benchmark is skipped with that error.
inline bool ready(benchmark::State& state, std::string const& sError)
{
    if (sError.empty())
        return true;
    state.SkipWithError(sError.c_str());
    return false;
}

// An application on SDL with the OpenGL driver reading the folder sData,
// its window of 800 x 600 open without sound and with the system cursor.
// beforeInit, when given, adds to the application before the window
// opens. The driver goes to ppDriver when it is given.
inline GameApp* openGLApp(std::string const& sData, OGLVideoDriver** ppDriver = nullptr,
                          std::function<void(GameApp*)> const& beforeInit = nullptr)
{
    GameApp* pApp = new GameApp;
    SDLPlatform* pPlatform = new SDLPlatform;
    pApp->setPlatform(pPlatform);
    OGLVideoDriver* pDriver = new OGLVideoDriver;
    pPlatform->setVideoDriver(pDriver);
    pApp->addResourceFolder(sData.c_str(), false);
    if (beforeInit)
        beforeInit(pApp);
    pApp->initPlatform(800, 600, 12 | 32 | GameApp::IPF_NO_SOUND, ImagePtr());
    pDriver->setCustomCursor(false);
    if (ppDriver)
        *ppDriver = pDriver;
    return pApp;
}

// The English strings and the theme of the sample content.
inline void loadStringsAndTheme(GameApp* pApp, std::string const& sData)
{
    pApp->addResourceFile((sData + "/lang_en.dat").c_str(), true);
    pApp->loadStringTable("messages.txt");
    pApp->reloadTheme("tav.theme");
}

// Each iteration decodes every file with SDL_image alone (the bare decode
// a load is measured against); a file that does not decode ends the run.
inline void decodeEach(benchmark::State& state, std::vector<std::string> const& vFiles)
{
    for (auto _ : state) {
        for (std::string const& sFile : vFiles) {
            SDL_Surface* pSurface = IMG_Load(sFile.c_str());
            if (!pSurface) {
                state.SkipWithError("IMG_Load failed");
                return;
            }
            benchmark::DoNotOptimize(pSurface->pixels);
            SDL_FreeSurface(pSurface);
        }
    }
}

// One frame: the modes updated by fSeconds, then the render.
inline void frame(GameApp* pApp, float fSeconds)
{
    pApp->update(fSeconds);
    pApp->getVideoDriver()->render();
}

// A real frame with its update skipped, at whose end the ended modes leave.
inline void settle(GameApp* pApp)
{
    uint32_t nLast = pApp->getTicks();
    uint32_t nNext = nLast;
    pApp->setSkipUpdate(true);
    pApp->frame(nLast, nNext, false);
}

// The milliseconds of nFrames frames of fSeconds each.
inline double timeFrames(GameApp* pApp, int nFrames, float fSeconds)
{
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < nFrames; ++i)
        frame(pApp, fSeconds);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The window of a game benchmark: the application over the sample content
// (which must hold psNeeded) with its English strings and theme, what
// addFiles adds then (when given), and a plain mode at the bottom of the
// stack. sError says what failed.
struct GameWindow {
    GameApp* pApp = nullptr;
    GameMode* pBottom = nullptr;
    std::string sError;

    GameWindow(char const* psNeeded, char const* psLog, std::function<void(GameApp*)> const& addFiles = nullptr)
    {
        std::string sData;
        sError = openDisplayAndContent(psNeeded, sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog(psLog);
            pApp = openGLApp(sData);
            loadStringsAndTheme(pApp, sData);
            if (addFiles)
                addFiles(pApp);
            pBottom = new GameMode;
            pApp->pushMode(pBottom);
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~GameWindow()
    {
        delete pApp;
        GameApp::closeLog();
    }
};

} // namespace benchworld

#endif // BENCH_BENCH_WORLD_H
