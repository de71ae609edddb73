// Sticky-note definition files: read and set up as at the first push, then clicked where the
// puzzle's sprites are and updated.
#include "game/puzzles/pz-stickynote.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PuzzleStickyNote>("stickynote", pData, nSize);
}
