// Every shipped definition of the market's kinds of puzzles (pair matching,
// flower box, pattern match, headline, grid rotate, klotski, differences)
// solved through real X input: its case scene opened in the play mode on a
// clock the test moves, its plate clicked, and the puzzle played by the
// tests' solvers in its frame until it reports itself solved and the scene
// is back on top.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platesolve {

// A plate named in the test's output by its scene and item.
void PrintTo(Plate const& plate, std::ostream* pOut)
{
    *pOut << plate.psScene << " " << plate.psItem;
}

} // namespace platesolve

namespace {

platesolve::Plate const s_aPlates[] = {
    {"c04_s01.hos", "m_pz_glove"},    // pair matching
    {"c04_s01.hos", "m_pz_daffodil"}, // flower box
    {"c04_s01.hos", "m_pz_pawprint"}, // pattern match
    {"c04_s01.hos", "m_pz_newspaper"}, // headline
    {"c04_s02.hos", "m_pz_plan"},     // grid rotate, square grid
    {"c04_s02.hos", "m_pz_bricks"},   // klotski
    {"c04_s02.hos", "m_pz_townhall"}, // differences
    {"c05_s02.hos", "s_pz_chest"},    // grid rotate, hexagonal grid
};

class SolveMarket : public platesolve::PlateSolveFixture,
                    public ::testing::WithParamInterface<platesolve::Plate> {};

TEST_P(SolveMarket, PlateSolvedThroughInput)
{
    platesolve::Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem)) << plate.psScene << " " << plate.psItem;
}

std::string plateName(::testing::TestParamInfo<platesolve::Plate> const& info)
{
    std::string sName = std::string(info.param.psScene).substr(0, 7) + "_" + info.param.psItem;
    for (char& c : sName)
        if (!isalnum((unsigned char)c))
            c = '_';
    return sName;
}

INSTANTIATE_TEST_SUITE_P(Shipped, SolveMarket, ::testing::ValuesIn(s_aPlates), plateName);

} // namespace
