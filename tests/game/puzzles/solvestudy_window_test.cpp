// The study's puzzle solvers (sticky notes, the memories, magnifying glass,
// item toggle, cabinet) on every shipped definition of their kinds: each
// plate's scene opened in the play mode on the test's clock, the plate
// clicked, the puzzle solved through real X input only, from a fresh start
// and again after it was put aside half way and started from its plate
// once more.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platesolve::Plate;

Plate const s_plates[] = {
    {"c01_s03.hos", "o_pz_notes"},   // stickynote
    {"c04_s02.hos", "m_pz_menorah"}, // memory%candlestick
    {"c05_s01.hos", "s_pz_note"},    // stickynote
    {"c05_s01.hos", "s_pz_cigars"},  // cigarsmemory
    {"c05_s01.hos", "s_pz_lens"},    // magglass
    {"c05_s02.hos", "s_pz_bulb"},    // itemtoggle%tabbed
    {"c05_s02.hos", "s_pz_cabinet"}, // cabinet
};

class SolveStudy : public platesolve::PlateSolveFixture, public ::testing::WithParamInterface<Plate> {};

TEST_P(SolveStudy, ThePlatesPuzzleIsSolvedThroughItsInput)
{
    Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem)) << plate.psItem;
}

TEST_P(SolveStudy, APuzzlePutAsideHalfWayIsSolvedWhenItComesBack)
{
    Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    PuzzleMode* pPuzzle = startSeeded(pScene, plate.psItem, 1);
    ASSERT_TRUE(pPuzzle) << plate.psItem;
    // A move (none when the layout drawn is a move from solved), then Solve
    // later in the middle of whatever runs.
    std::string sNone;
    if (stepsBeforeAside(pScene, pPuzzle, 1, &sNone) == 0)
        GTEST_SKIP() << sNone;
    puzzlehands::Hands hands = this->hands();
    ASSERT_TRUE(puzzlesolvers::step(hands, pPuzzle));
    ASSERT_EQ(PuzzleMode::RESULT_RUNNING, pPuzzle->getResult()) << plate.psItem << " was solved too soon";
    ASSERT_TRUE(putAsideTo(pScene, pPuzzle)) << plate.psItem;
    ticks(10);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem)) << plate.psItem;
}

std::string plateName(::testing::TestParamInfo<Plate> const& info)
{
    return info.param.psItem;
}

INSTANTIATE_TEST_SUITE_P(ShippedPlates, SolveStudy, ::testing::ValuesIn(s_plates), plateName);

} // namespace
