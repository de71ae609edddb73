// Strip sorting definition files: read and laid out, then strips picked up
// and swapped by pairs of clicks with the swaps run to their end, which may
// solve the puzzle.
#include "game/puzzles/pz-stripsort.h"

#include "testutil/played_puzzle_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::play<PuzzleStripSort>("stripsort", pData, nSize);
}
