// Rotation lock definition files: read and set up (the wheels drawn away
// from their solution), then clicked and updated, which turns wheels and
// may open the lock.
#include "game/puzzles/pz-rotationlock.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::run<PzRotationLock>("rotationlock", pData, nSize);
}
