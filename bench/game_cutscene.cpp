// A cutscene's frames against the bare background's. Three benchmarks in
// the same run, the same window and the same sample content:
//
//   BM_CutsceneFrames         300 frames (update and render) of a cutscene
//                             with three characters on the harbour
//                             background: one slides, one changes emotion
//                             with a cross-fade, a long line of speech
//                             waits under its name plate;
//   BM_BackgroundFrames       300 frames of the same background alone in a
//                             plain mode;
//   BM_CutsceneAgainstBackground  both in each iteration, reporting the
//                             milliseconds of each and their ratio
//                             (cutscene_per_background).
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package). The content comes from the sample content: the
// folder in TAV_GAMEDATA, else "gamedata" next to the bench folder of the
// build. Timings mean something in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "game/story/cutscenemode.h"
#include "kel/error.h"
#include "kel/random.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/bench_world.h"

namespace {

int const FRAMES = 300;
float const FRAME_SECONDS = 1.0f / 60.0f;

char const* const SCRIPT = "Background cs_harbour\n"
                           "AddCharacter tavish 250\n"
                           "AddCharacter anna 470 2\n"
                           "AddCharacter maid 650 3\n"
                           "ChangeEmotion anna normal\n"
                           "SlideCharacter maid 560 2.0\n"
                           "ChangeEmotion anna angry\n"
                           "Speak 400 | Anna | cs_harbour_2\n";

struct World {
    GameApp* pApp = nullptr;
    GameMode* pBottom = nullptr;
    std::string sError;

    World()
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("harbour.cutscene", sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog("/tmp/bench_game_cutscene.log");
            pApp = benchworld::openGLApp(sData);
            benchworld::loadStringsAndTheme(pApp, sData);
            KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
            size_t nSize = strlen(SCRIPT);
            unsigned char* pBytes = new unsigned char[nSize + 1];
            memcpy(pBytes, SCRIPT, nSize + 1);
            pFiles->addResource("bench.cutscene", new KEL::Resource((int)nSize, pBytes, true));
            pApp->addResourceProvider(pFiles, true);
            pBottom = new GameMode;
            pApp->pushMode(pBottom);
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~World()
    {
        delete pApp;
        GameApp::closeLog();
    }

    // One frame: the update of the modes by a fixed time, then the render.
    void frame() { benchworld::frame(pApp, FRAME_SECONDS); }

    // The ended modes leave at the end of a real frame.
    void settle() { benchworld::settle(pApp); }

    GameMode* pushCutscene()
    {
        KEL::Random::setFixedSeed(11);
        CutsceneMode* pCutscene = new CutsceneMode(pBottom, "bench.cutscene");
        pApp->pushMode(pCutscene);
        KEL::Random::clearFixedSeed();
        return pCutscene;
    }

    GameMode* pushBackground()
    {
        GameMode* pMode = new GameMode;
        pMode->addFlags(GameMode::MF_DRAW_BELOW);
        ImagePtr pImage = pApp->getImage("cs_harbour")->clone(false);
        pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        pMode->addSprite(new Sprite(pImage, 470, 300, 0));
        pApp->pushMode(pMode);
        return pMode;
    }

    // 300 frames of the mode; it is ended afterwards.
    double playFrames(GameMode* pMode)
    {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < FRAMES; ++i)
            frame();
        auto t1 = std::chrono::steady_clock::now();
        if (pApp->getTopMode() == pMode)
            pMode->endMode();
        settle();
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

void BM_CutsceneFrames(benchmark::State& state)
{
    World& w = world();
    if (!w.sError.empty()) {
        state.SkipWithError(w.sError.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        GameMode* pMode = w.pushCutscene();
        state.ResumeTiming();
        for (int i = 0; i < FRAMES; ++i)
            w.frame();
        state.PauseTiming();
        pMode->endMode();
        w.settle();
        state.ResumeTiming();
    }
    state.counters["frames"] = FRAMES;
}
BENCHMARK(BM_CutsceneFrames)->Unit(benchmark::kMillisecond);

void BM_BackgroundFrames(benchmark::State& state)
{
    World& w = world();
    if (!w.sError.empty()) {
        state.SkipWithError(w.sError.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        GameMode* pMode = w.pushBackground();
        state.ResumeTiming();
        for (int i = 0; i < FRAMES; ++i)
            w.frame();
        state.PauseTiming();
        pMode->endMode();
        w.settle();
        state.ResumeTiming();
    }
    state.counters["frames"] = FRAMES;
}
BENCHMARK(BM_BackgroundFrames)->Unit(benchmark::kMillisecond);

void BM_CutsceneAgainstBackground(benchmark::State& state)
{
    World& w = world();
    if (!w.sError.empty()) {
        state.SkipWithError(w.sError.c_str());
        return;
    }
    double fCutscene = 0.0;
    double fBackground = 0.0;
    for (auto _ : state) {
        fCutscene += w.playFrames(w.pushCutscene());
        fBackground += w.playFrames(w.pushBackground());
    }
    double fRuns = (double)state.iterations();
    state.counters["cutscene_ms"] = fCutscene / fRuns;
    state.counters["background_ms"] = fBackground / fRuns;
    state.counters["cutscene_per_background"] = fBackground > 0.0 ? fCutscene / fBackground : 0.0;
}
BENCHMARK(BM_CutsceneAgainstBackground)->Unit(benchmark::kMillisecond);

} // namespace
