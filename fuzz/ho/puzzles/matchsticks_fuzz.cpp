// Matchstick definition files: read and set up, then clicked and updated.
#include "ho/puzzles/pz-matchstick.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleMatchstick>("Matchsticks", pData, nSize);
}
