// Reel lock definition files: read and set up, then clicked and updated.
#include "ho/puzzles/pz-lock.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PzLock>("Lock", pData, nSize);
}
