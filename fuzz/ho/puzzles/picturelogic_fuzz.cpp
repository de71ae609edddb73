// Picture-logic definition files: read and set up, then clicked and updated (swaps slide and end).
#include "ho/puzzles/pz-picturelogic.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzlePictureLogic>("PictureLogic", pData, nSize);
}
