// Item-toggle definition files: read and dealt into the grid, then clicked
// and updated.
#include "game/puzzles/pz-itemtoggle.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleItemToggle>("itemtoggle", pData, nSize);
}
