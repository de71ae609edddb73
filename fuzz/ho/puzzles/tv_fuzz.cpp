// Television definition files: read and set up, then knobs clicked and the static updated.
#include "ho/puzzles/pz-tv.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleTV>("TV", pData, nSize);
}
