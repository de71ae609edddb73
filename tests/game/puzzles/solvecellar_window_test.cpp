// The cellar family's solvers on every shipped definition of their kinds:
// each case scene opened in the play mode in a real window, its plate
// clicked, and the puzzle it starts solved by real X clicks on what the
// puzzle draws, on a clock the test moves, until the scene is back on top
// and its plate gone; the same after a move and a pause (the puzzle put
// aside and started again).
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

platesolve::Plate const s_plates[] = {
    {"c03_s01.hos", "l_pz_ledger"},  // stripsort
    {"c03_s01.hos", "l_pz_jars"},    // groupswap
    {"c03_s01.hos", "l_pz_wheel"},   // rotationlock
    {"c03_s02.hos", "l_pz_buttons"}, // removepairs
    {"c03_s02.hos", "l_pz_glass"},   // testtubes
    {"c03_s02.hos", "l_pz_stocking"}, // hiddenobject
    {"c03_s02.hos", "l_pz_stones"},  // picturelogic
    {"c05_s02.hos", "s_pz_cards"},   // removepairs%bizcards
};

class SolveCellar : public platesolve::PlateSolveFixture,
                    public ::testing::WithParamInterface<platesolve::Plate> {};

TEST_P(SolveCellar, ThePlatesPuzzleIsSolvedThroughItsInput)
{
    platesolve::Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_NE(nullptr, pScene);
    ASSERT_NE(nullptr, pScene->getItem(plate.psItem));
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem));
    // A solved puzzle's plate leaves the scene.
    ticks(10);
    HOItemPtr pPlate = pScene->getItem(plate.psItem);
    ASSERT_TRUE(notNULL(pPlate));
    EXPECT_FALSE(pScene->hasSprite(pPlate->pSprite)) << plate.psItem;
}

// A move made, the puzzle put aside through its frame and started again
// from its plate: the solver goes on from where it stands. The start is
// drawn from a fixed seed, and a layout one move from solved (a strip sort
// may be) gets no move before the pause.
TEST_P(SolveCellar, APuzzlePutAsideAfterAMoveIsSolvedWhenResumed)
{
    platesolve::Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_NE(nullptr, pScene);
    PuzzleMode* pPuzzle = startSeeded(pScene, plate.psItem, 1);
    ASSERT_NE(nullptr, pPuzzle);
    std::string sNone;
    if (stepsBeforeAside(pScene, pPuzzle, 1, &sNone) == 0)
        GTEST_SKIP() << sNone;
    puzzlehands::Hands hands = this->hands();
    ASSERT_TRUE(puzzlesolvers::step(hands, pPuzzle));
    ASSERT_TRUE(m_pApp->getTopMode() == pPuzzle) << plate.psItem << " left after one move";
    ASSERT_EQ(PuzzleMode::RESULT_RUNNING, pPuzzle->getResult()) << plate.psItem << " was solved by one move";
    ASSERT_TRUE(putAsideTo(pScene, pPuzzle));
    ticks(10);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem));
}

std::string plateName(::testing::TestParamInfo<platesolve::Plate> const& info)
{
    return platesolve::testName(info.param);
}

INSTANTIATE_TEST_SUITE_P(ShippedPlates, SolveCellar, ::testing::ValuesIn(s_plates), plateName);

} // namespace
