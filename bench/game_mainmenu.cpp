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
// The game starts as a player starts it (bench_game.h). Timings mean
// something in a release build without sanitizers.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_game.h"

namespace {

struct World : benchgame::MenuWorld {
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
