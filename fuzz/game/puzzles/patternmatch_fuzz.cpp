// Pattern matching definition files: read and the first stage shown, then
// presses on the spots and overlays with the fades run on, which may finish
// stages and solve the puzzle.
#include "game/puzzles/pz-patternmatch.h"

#include "testutil/played_puzzle_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::play<PuzzlePatternMatch>("patternmatch", pData, nSize);
}
