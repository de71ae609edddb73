// Cost of recording a call on the call-stack recorder: the same small
// function called with and without KEL_FUNC().
#include "kel/callstack.h"

#include <benchmark/benchmark.h>

namespace {

__attribute__((noinline)) int plainCall(int nValue)
{
    benchmark::DoNotOptimize(nValue);
    return nValue + 1;
}

__attribute__((noinline)) int recordedCall(int nValue)
{
    KEL_FUNC();
    benchmark::DoNotOptimize(nValue);
    return nValue + 1;
}

void BM_PlainCall(benchmark::State& state)
{
    int nValue = 0;
    for (auto _ : state) {
        nValue = plainCall(nValue);
        benchmark::DoNotOptimize(nValue);
    }
}
BENCHMARK(BM_PlainCall);

void BM_RecordedCall(benchmark::State& state)
{
    int nValue = 0;
    for (auto _ : state) {
        nValue = recordedCall(nValue);
        benchmark::DoNotOptimize(nValue);
    }
}
BENCHMARK(BM_RecordedCall);

// A snapshot of a 20-deep stack, the price every exception pays.
__attribute__((noinline)) void nestAndSnap(benchmark::State& state, int nLevels)
{
    KEL_FUNC();
    if (nLevels > 1) {
        nestAndSnap(state, nLevels - 1);
        return;
    }
    for (auto _ : state) {
        KEL::CallStackSnapshot snapshot;
        benchmark::DoNotOptimize(snapshot.m_pNotes);
    }
}

void BM_Snapshot20(benchmark::State& state)
{
    nestAndSnap(state, 20);
}
BENCHMARK(BM_Snapshot20);

} // namespace
