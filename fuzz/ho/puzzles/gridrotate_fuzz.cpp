// Grid-rotation definition files: read and set up, then clicked and updated.
#include "ho/puzzles/pz-gridrotate.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleGridRotate>("GridRotate", pData, nSize);
}
