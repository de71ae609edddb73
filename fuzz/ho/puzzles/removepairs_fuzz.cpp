// RemovePairs definition files: read and set up as at the first push, then
// played for a while: each round presses and releases every button on the
// middle of each sprite and runs the mode's update, controllers included,
// so the effects end and call the puzzle back.
#include "ho/puzzles/pz-removepairs.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::playRounds<PuzzleRemovePairs>("RemovePairs", pData, nSize);
}
