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
#include "game/story/cutscenemode.h"
#include "kel/random.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <string.h>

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

// The window with the script "bench.cutscene" in memory.
struct World : benchworld::GameWindow {
    World()
        : GameWindow("harbour.cutscene", "/tmp/bench_game_cutscene.log", [](GameApp* pApp) {
              KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
              size_t nSize = strlen(SCRIPT);
              unsigned char* pBytes = new unsigned char[nSize + 1];
              memcpy(pBytes, SCRIPT, nSize + 1);
              pFiles->addResource("bench.cutscene", new KEL::Resource((int)nSize, pBytes, true));
              pApp->addResourceProvider(pFiles, true);
          })
    {
    }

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

    // 300 frames (update by a fixed time, render) of the mode; it is ended
    // afterwards.
    double playFrames(GameMode* pMode)
    {
        double fMilliseconds = benchworld::timeFrames(pApp, FRAMES, FRAME_SECONDS);
        if (pApp->getTopMode() == pMode)
            pMode->endMode();
        settle();
        return fMilliseconds;
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

// 300 frames of the mode push puts on top of the stack; the push and the
// end of the mode are not timed.
void measureFrames(benchmark::State& state, GameMode* (World::*push)())
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        GameMode* pMode = (w.*push)();
        state.ResumeTiming();
        for (int i = 0; i < FRAMES; ++i)
            benchworld::frame(w.pApp, FRAME_SECONDS);
        state.PauseTiming();
        pMode->endMode();
        w.settle();
        state.ResumeTiming();
    }
    state.counters["frames"] = FRAMES;
}

void BM_CutsceneFrames(benchmark::State& state)
{
    measureFrames(state, &World::pushCutscene);
}
BENCHMARK(BM_CutsceneFrames)->Unit(benchmark::kMillisecond);

void BM_BackgroundFrames(benchmark::State& state)
{
    measureFrames(state, &World::pushBackground);
}
BENCHMARK(BM_BackgroundFrames)->Unit(benchmark::kMillisecond);

void BM_CutsceneAgainstBackground(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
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
