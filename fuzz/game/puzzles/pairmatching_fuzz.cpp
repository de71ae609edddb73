// Pair matching definition files: read and checked, the first grid dealt,
// then cells clicked in pairs with the fades run to their end, which may
// deal further grids and solve the puzzle.
#include "game/puzzles/pz-pairmatching.h"

#include "testutil/played_puzzle_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::play<PuzzlePairMatching>("pairmatching", pData, nSize);
}
