// Lower-casing names as the engine does before every lookup: plain ASCII
// resource names and keywords, and names holding accented Latin and Russian
// letters.
#include "kel/str.h"

#include <benchmark/benchmark.h>

namespace {

char const* const s_apsPlainNames[] = {
    "Data/Scenes/C01_S03/Background.PNG",
    "TAV::MainMenu",
    "ButtonPlay",
    "hint_button_glow.png",
    "PLAYER_MANAGER_PLAYER_PROFILE_DATA",
    "c02_s05.hos",
    "SoundVolume",
    "Journal/Chapter-4/Page_12.jpg",
};

// A hex escape takes in every hex digit that follows it, so a literal is split where the next
// letter is one: "\xA9" "e.PNG" joined up would read \xA9e as a single escape. The names are
// UTF-8, with two bytes to each accented or Russian letter.
char const* const s_apsAccentedNames[] = {
    "Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e.PNG",
    "\xC3\x89TOILE_\xC3\x80_NO\xC3\x8B" "L",
    "Caf\xC3\x89_Ni\xC3\x91" "o/\xC3\x87" "ARTE.png",
    "\xD0\x93\xD0\x9B\xD0\x90\xD0\x92\xD0\x9D\xD0\x9E\xD0\x95_\xD0\x9C\xD0\x95\xD0\x9D\xD0\xAE",
    "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xB4\xD0\xBD\xD1\x8F\xD1\x8F",
    "Sc\xC3\xA8ne/\xD0\x9F\xD0\xA0\xD0\x95\xD0\x94\xD0\x9C\xD0\x95\xD0\xA2_01.png",
};

// The array reference lets N follow the table's length. The source strings are built before the
// timed loop, so a pass measures the conversion and the life of its result.
template <size_t N>
void lowerAll(benchmark::State& state, char const* const (&apsNames)[N])
{
    KEL::String asNames[N];
    for (size_t i = 0; i < N; ++i)
        asNames[i] = apsNames[i];
    for (auto _ : state) {
        for (size_t i = 0; i < N; ++i) {
            KEL::String s = asNames[i].toLower();
            // Counts the result as used, so the optimizer cannot drop the conversion.
            benchmark::DoNotOptimize(s.getBuffer());
        }
    }
    // Items are names, not passes: the plain table gives 8 for each iteration.
    state.SetItemsProcessed(state.iterations() * (int64_t)N);
}

void BM_ToLowerPlainAscii(benchmark::State& state)
{
    lowerAll(state, s_apsPlainNames);
}
BENCHMARK(BM_ToLowerPlainAscii);

void BM_ToLowerAccentedAndRussian(benchmark::State& state)
{
    lowerAll(state, s_apsAccentedNames);
}
BENCHMARK(BM_ToLowerAccentedAndRussian);

void BM_ToUpperAccentedAndRussian(benchmark::State& state)
{
    // Sized from the table, so a name added there is converted and counted here too.
    KEL::String asNames[sizeof(s_apsAccentedNames) / sizeof(s_apsAccentedNames[0])];
    size_t const nCount = sizeof(asNames) / sizeof(asNames[0]);
    for (size_t i = 0; i < nCount; ++i)
        asNames[i] = s_apsAccentedNames[i];
    for (auto _ : state) {
        for (size_t i = 0; i < nCount; ++i) {
            KEL::String s = asNames[i].toUpper();
            benchmark::DoNotOptimize(s.getBuffer());
        }
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)nCount);
}
BENCHMARK(BM_ToUpperAccentedAndRussian);

} // namespace
