// What the game holds in memory, in one run on one display and the same
// sample content, reported as counters (megabytes, kB and per cent):
//
//   BM_MainMenuResident  the main menu of a game just started, after ten
//                        seconds of its frames (the clouds drift, the birds
//                        fly): the resident size (goal: at most 130 MB,
//                        within_goal 1 when met) and the heap in use;
//   BM_SceneResident     the first case's scene (the play mode on
//                        "c01_s01.hos") over the menu after ten seconds of
//                        its frames, then the menu again once the scene has
//                        left;
//   BM_OptionsCycles     the options popup opened over the menu and closed
//                        again a hundred times: how much the heap in use
//                        and the resident size grew.
//
// The resident size counts everything the process maps, Mesa's software
// renderer and its LLVM included, as a player's system monitor shows it.
// The heap is the allocator's own count. The game starts as a player
// starts it (bench_game.h); the figures mean something in a release build
// without sanitizers.
#include "game/menus/tavgameoptions.h"

#include <benchmark/benchmark.h>

#include "bench/bench_game.h"
#include "tests/engine/testutil/heap_util.h"

namespace {

int const TEN_SECONDS_OF_FRAMES = 600;
double const MENU_GOAL_MB = 130.0;

benchgame::MenuWorld& world()
{
    static benchgame::MenuWorld s_world;
    return s_world;
}

bool ready(benchmark::State& state)
{
    return benchworld::ready(state, world().sError);
}

double residentMb()
{
    return (double)heaputil::residentKb() / 1024.0;
}

double heapMb()
{
    return (double)heaputil::heapInUse() / (1024.0 * 1024.0);
}

void BM_MainMenuResident(benchmark::State& state)
{
    if (!ready(state))
        return;
    benchgame::MenuWorld& w = world();
    for (auto _ : state)
        for (int i = 0; i < TEN_SECONDS_OF_FRAMES; ++i)
            w.frame();
    double fResident = residentMb();
    state.counters["rss_mb"] = fResident;
    state.counters["heap_mb"] = heapMb();
    state.counters["goal_mb"] = MENU_GOAL_MB;
    state.counters["within_goal"] = fResident <= MENU_GOAL_MB ? 1.0 : 0.0;
}
BENCHMARK(BM_MainMenuResident)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SceneResident(benchmark::State& state)
{
    if (!ready(state))
        return;
    benchgame::MenuWorld& w = world();
    for (auto _ : state) {
        w.playCase();
        for (int i = 0; i < TEN_SECONDS_OF_FRAMES; ++i)
            w.frame();
        state.counters["rss_mb"] = residentMb();
        state.counters["heap_mb"] = heapMb();
        w.pMenu->closeModesAbove();
        w.frame();
        w.settle();
        w.frame();
    }
    state.counters["menu_after_rss_mb"] = residentMb();
    state.counters["menu_after_heap_mb"] = heapMb();
}
BENCHMARK(BM_SceneResident)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OptionsCycles(benchmark::State& state)
{
    if (!ready(state))
        return;
    benchgame::MenuWorld& w = world();
    size_t nHeapBefore = heaputil::heapInUse();
    long nResidentBefore = heaputil::residentKb();
    for (auto _ : state) {
        for (int nCycle = 0; nCycle < 100; ++nCycle) {
            w.pApp->pushMode(new TAVGameOptionsDialog());
            for (int i = 0; i < 10; ++i)
                w.frame();
            w.pMenu->closeModesAbove();
            w.frame();
            w.settle();
        }
    }
    long nHeapGrowth = (long)heaputil::heapInUse() - (long)nHeapBefore;
    state.counters["heap_growth_kb"] = (double)nHeapGrowth / 1024.0;
    state.counters["heap_growth_percent"] = 100.0 * (double)nHeapGrowth / (double)nHeapBefore;
    state.counters["rss_growth_kb"] = (double)(heaputil::residentKb() - nResidentBefore);
}
BENCHMARK(BM_OptionsCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
