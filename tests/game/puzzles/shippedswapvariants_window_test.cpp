// Every shipped definition of the game's test-tube, sticky-note,
// flower-box and buoy puzzles (named by their prefixes "tt_", "sn_", "fb_"
// and "by_") is read without an error, and pushed by the launcher it draws
// its pictures.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/shipped_puzzle_util.h"

#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-testtubes.h"

#include <gtest/gtest.h>

namespace {

using ShippedSwapVariants = gamepuzzle::ShippedPuzzleFixture;

TEST_F(ShippedSwapVariants, EveryDefinitionLoadsAndDraws)
{
    EXPECT_GE(check<PuzzleTestTubes>("tt_", "testtubes", true), 1);
    EXPECT_GE(check<PuzzleStickyNote>("sn_", "stickynote", true), 1);
    EXPECT_GE(check<PuzzleFlowerbox>("fb_", "flowerbox", true), 1);
    EXPECT_GE(check<PuzzleBuoys>("by_", "buoys", true), 1);
}

} // namespace
