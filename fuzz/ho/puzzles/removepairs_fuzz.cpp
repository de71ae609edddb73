// Remove-pairs definition files: read and set up with the first step on
// screen, then clicked where its sprites are and updated.
#include "ho/puzzles/pz-removepairs.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleRemovePairs>("RemovePairs", pData, nSize);
}
