// The element loop over KEL::List: the length is read once and element i is
// fetched by index through the index cache, one step from element i - 1, so
// a whole walk must stay linear in the length. Run over lists of 1x, 2x and
// 4x a base size; the fitted complexity should come out as O(N).
#include "kel/list_impl.h"

#include <benchmark/benchmark.h>

namespace {

const int kBaseSize = 1 << 14;

void BM_ListForeachInt(benchmark::State& state)
{
    const int n = (int)state.range(0);
    KEL::List<int> l;
    for (int i = 0; i < n; ++i)
        l.addTail(i);
    for (auto _ : state) {
        int v = 0;
        long nSum = 0;
        KEL_FOREACH(v, l)
            nSum += v;
        benchmark::DoNotOptimize(nSum);
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ListForeachInt)->RangeMultiplier(2)->Range(kBaseSize, 4 * kBaseSize)->Complexity(benchmark::oN);

// The same walk over strings: each element is copied into the loop variable.
void BM_ListForeachString(benchmark::State& state)
{
    const int n = (int)state.range(0);
    KEL::List<KEL::String> l;
    for (int i = 0; i < n; ++i)
        l.addTail(KEL::String::format("item%d", i));
    for (auto _ : state) {
        KEL::String s;
        long nBytes = 0;
        KEL_FOREACH(s, l)
            nBytes += s.getLength();
        benchmark::DoNotOptimize(nBytes);
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ListForeachString)->RangeMultiplier(2)->Range(kBaseSize, 4 * kBaseSize)->Complexity(benchmark::oN);

} // namespace
