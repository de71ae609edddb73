// Template expansion of the script reader: every body line of every range
// step is one pass over the line, so the cost of a call grows with the
// lines it expands and not with the highest $N of the body.
//
// - BM_ExpandRangeSteps/steps: a body of 4 lines using $1 ... $40 called
//   with a range of 1,024 to 65,536 steps. The fitted complexity should come
//   out as O(N) in the steps.
// - BM_ExpandBodyLines/lines: the same body repeated, 4 to 256 lines, over
//   250 range steps: O(N) in the body lines.
// - BM_ExpandHighestParameter/N: 4 lines that use $1 and $N (2 to 999),
//   1,000 range steps: the time per line ("items_per_second") stays the
//   same whatever N is (O(1) in N).
// Every expanded line reaches a command that only counts it.
#include "engine/gfx/scriptreader.h"

#include "kel/tokenfilereader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// "Note" counts its lines; everything else goes to the base.
class CountingReader : public ScriptReader {
public:
    long m_nNotes = 0;

    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        setTokenCursor(1);
        if (pContext && pContext->m_pCurrentTemplate)
            return ScriptReader::processCommand(pContext, lTokens, pReader);
        if (lTokens.getAtRef(0) == "Note") {
            ++m_nNotes;
            return true;
        }
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    }
};

// A template "t" of nLines body lines (each "Note" and the given
// parameters), then one call with the range {1,nSteps} as its first
// argument and the arguments a2 ... aN.
std::string makeScript(int nLines, std::string const& sParameters, int nHighest, int nSteps)
{
    std::string sScript = "DefTemplate t\n";
    for (int i = 0; i < nLines; ++i)
        sScript += "Note " + sParameters + "\n";
    sScript += "EndTemplate\n@t {1," + std::to_string(nSteps) + "}";
    for (int k = 2; k <= nHighest; ++k)
        sScript += " a" + std::to_string(k);
    return sScript + "\n";
}

void runScript(benchmark::State& state, std::string const& sScript, long nExpected)
{
    CountingReader reader;
    for (auto _ : state) {
        reader.m_nNotes = 0;
        reader.readLines(new KEL::TokenFileReader(sScript.c_str()), nullptr);
        if (reader.m_nNotes != nExpected) {
            state.SkipWithError("wrong number of expanded lines");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * nExpected);
}

// "$1 $2 ... $N".
std::string allParameters(int nHighest)
{
    std::string s;
    for (int k = 1; k <= nHighest; ++k)
        s += (k > 1 ? " $" : "$") + std::to_string(k);
    return s;
}

void BM_ExpandRangeSteps(benchmark::State& state)
{
    int nSteps = (int)state.range(0);
    runScript(state, makeScript(4, allParameters(40), 40, nSteps), 4L * nSteps);
    state.SetComplexityN(nSteps);
}
BENCHMARK(BM_ExpandRangeSteps)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ExpandBodyLines(benchmark::State& state)
{
    int nLines = (int)state.range(0);
    runScript(state, makeScript(nLines, allParameters(40), 40, 250), 250L * nLines);
    state.SetComplexityN(nLines);
}
BENCHMARK(BM_ExpandBodyLines)
    ->RangeMultiplier(4)
    ->Range(4, 256)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ExpandHighestParameter(benchmark::State& state)
{
    int nHighest = (int)state.range(0);
    std::string sParameters = "$1 $" + std::to_string(nHighest);
    runScript(state, makeScript(4, sParameters, nHighest, 1000), 4000L);
    state.SetComplexityN(nHighest);
}
BENCHMARK(BM_ExpandHighestParameter)
    ->Arg(2)
    ->Arg(10)
    ->Arg(100)
    ->Arg(999)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

} // namespace
