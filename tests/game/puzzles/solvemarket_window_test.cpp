// Every shipped definition of the market's kinds of puzzles (pair matching,
// flower box, pattern match, headline, grid rotate, klotski, differences)
// solved through real X input: its case scene opened in the play mode on a
// clock the test moves, its plate clicked, and the puzzle played by the
// tests' solvers in its frame until it reports itself solved and the scene
// is back on top; and the same from the state a puzzle was put aside in,
// and from a grid drawn solved.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"

#include "ho/puzzles/pz-gridrotate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// A plate, and how many steps the solver takes before the puzzle is put
// aside (fewer when the layout drawn needs no more than that).
struct MarketPlate {
    platesolve::Plate plate;
    int nStepsBeforeAside;
};

void PrintTo(MarketPlate const& c, std::ostream* pOut)
{
    *pOut << c.plate.psScene << " " << c.plate.psItem;
}

MarketPlate const s_aPlates[] = {
    {{"c04_s01.hos", "m_pz_glove"}, 2},     // pair matching
    {{"c04_s01.hos", "m_pz_daffodil"}, 1},  // flower box
    {{"c04_s01.hos", "m_pz_pawprint"}, 2},  // pattern match
    {{"c04_s01.hos", "m_pz_newspaper"}, 2}, // headline
    {{"c04_s02.hos", "m_pz_plan"}, 2},      // grid rotate, square grid
    {{"c04_s02.hos", "m_pz_bricks"}, 1},    // klotski
    {{"c04_s02.hos", "m_pz_townhall"}, 2},  // differences
    {{"c05_s02.hos", "s_pz_chest"}, 2},     // grid rotate, hexagonal grid
};

class SolveMarket : public platesolve::PlateSolveFixture,
                    public ::testing::WithParamInterface<MarketPlate> {};

TEST_P(SolveMarket, PlateSolvedThroughInput)
{
    platesolve::Plate const& plate = GetParam().plate;
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem)) << plate.psScene << " " << plate.psItem;
}

// Put aside after the solver's first moves and started again from its
// plate, the puzzle is solved from the state it was left in. Its start is
// drawn from a fixed seed, and the steps before the pause are fewer than
// the layout needs (a grid's tiles may all start upright).
TEST_P(SolveMarket, PutAsideAfterMovesAndSolvedOnReturn)
{
    platesolve::Plate const& plate = GetParam().plate;
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    PuzzleMode* pPuzzle = startSeeded(pScene, plate.psItem, 1);
    ASSERT_TRUE(pPuzzle) << plate.psItem;
    std::string sNone;
    int nSteps = stepsBeforeAside(pScene, pPuzzle, GetParam().nStepsBeforeAside, &sNone);
    if (nSteps == 0)
        GTEST_SKIP() << sNone;
    puzzlehands::Hands hands = this->hands();
    for (int nStep = 0; nStep < nSteps; ++nStep)
        ASSERT_TRUE(puzzlesolvers::step(hands, pPuzzle));
    ASSERT_EQ(PuzzleMode::RESULT_RUNNING, pPuzzle->getResult()) << "solved before it was put aside";
    ASSERT_TRUE(putAsideTo(pScene, pPuzzle));
    ASSERT_EQ(PuzzleMode::RESULT_LATER, pPuzzle->getResult()) << "kept with the scene's mini-game host";
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem)) << plate.psScene << " " << plate.psItem;
}

class SolveMarketDrawn : public platesolve::PlateSolveFixture {};

// A square grid may be drawn with every tile upright; its lines are only
// looked at after a click, so it is won by a tile turned once round (two
// clicks on a half tile). Seed 717 draws the site plan so.
TEST_F(SolveMarketDrawn, ASitePlanDrawnUprightIsWonByATileTurnedOnceRound)
{
    PlayMode* pScene = openScene("c04_s02.hos");
    ASSERT_TRUE(pScene);
    PuzzleGridRotate* pGrid = dynamic_cast<PuzzleGridRotate*>(startSeeded(pScene, "m_pz_plan", 717));
    ASSERT_TRUE(pGrid);
    for (int i = 0; i < pGrid->getItemCount(); ++i)
        ASSERT_TRUE(PuzzleGridRotate::isUpright(pGrid->getItem(i))) << "tile " << i;
    ticks(10);
    ASSERT_EQ(PuzzleMode::RESULT_RUNNING, pGrid->getResult()) << "not won before a click";
    EXPECT_EQ(2, solveplan::fewestSteps(pGrid));
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveOnTop(pScene, pGrid, 100));
}

std::string plateName(::testing::TestParamInfo<MarketPlate> const& info)
{
    return platesolve::testName(info.param.plate);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SolveMarket, ::testing::ValuesIn(s_aPlates), plateName);

} // namespace
