// Flower-box definition files: read and set up as at the first push, then clicked where the
// puzzle's sprites are and updated.
#include "game/puzzles/pz-flowerbox.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleFlowerbox>("flowerbox", pData, nSize);
}
