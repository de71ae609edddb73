// Rose and cigar memory definition files (the memory's keywords and the
// swap sound): read and set up as the cigar memory, then clicked and
// updated, which turns pieces, swaps wrong pairs and fades right ones.
#include "game/puzzles/pz-cigarsmemory.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleCigarsMemory>("cigarsmemory", pData, nSize);
}
