// Every shipped definition of the game's group-swap, hidden-object,
// rectangle-differences, radar and headline puzzles (named by their
// prefixes "gs_", "tho_", "rd_", "rdr_" and "hl_") is read without an error,
// and pushed by the launcher it draws its pictures.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/shipped_puzzle_util.h"

#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-radar.h"
#include "game/puzzles/pz-rect_differences.h"
#include "game/puzzles/pz-tav-ho.h"

#include <gtest/gtest.h>

namespace {

using ShippedFindSwap = gamepuzzle::ShippedPuzzleFixture;

TEST_F(ShippedFindSwap, EveryDefinitionLoadsAndDraws)
{
    EXPECT_GE(check<PuzzleGroupSwap>("gs_", "groupswap"), 1);
    EXPECT_GE(check<TAVPzHo>("tho_", "hiddenobject"), 1);
    EXPECT_GE(check<PuzzleRectDifferences>("rd_", "rect_differences"), 1);
    EXPECT_GE(check<PuzzleRadar>("rdr_", "radar"), 1);
    EXPECT_GE(check<PuzzleHeadline>("hl_", "headline"), 1);
}

} // namespace
