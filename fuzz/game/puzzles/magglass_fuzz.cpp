// Magnifying-glass scene scripts: the file read as the puzzle reads it at
// its first push (scene keywords, FindTotal and the frame's), the count
// made, clicks where its sprites are and updates.
#include "game/puzzles/pz-magglass.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleMagGlass>("magglass", pData, nSize);
}
