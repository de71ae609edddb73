// Every shipped case puzzle as a player sees it: each definition started
// from the plate that first starts it in the case's scenes with a real
// click, and solved by the tests' solvers through real X input; at its
// start and after each move the window is read back and looked at
// (puzzlelook::Looker): every piece, face, mark and pointer shows its own
// picture, the instruction text is not covered, and the room below does
// not show through where the puzzle plays. The first window a fault shows
// in is saved under screenshots/.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"
#include "game/testutil/puzzle_look_util.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platesolve {

void PrintTo(Plate const& plate, std::ostream* pOut)
{
    *pOut << plate.psScene << " " << plate.psItem;
}

} // namespace platesolve

namespace {

using platesolve::Plate;

class PuzzleLooks : public platesolve::PlateSolveFixture, public ::testing::WithParamInterface<Plate> {
protected:
    // The window read back and looked at; a fault fails the test, the
    // first few are told with the move they came after.
    void lookAt(PuzzleMode* pPuzzle, std::string const& sName)
    {
        // At the start a player reads the instruction first: it is typed
        // out whole.
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        if (m_nLooks == 0 && pFrame && notNULL(pFrame->getLeftTipLabel()))
            ticksUntil([&] { return pFrame->getLeftTipLabel()->getControllerCount() == 0; });
        tick();
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        std::string sFaults = puzzlelook::Looker(pPuzzle, shot).faults();
        ++m_nLooks;
        if (sFaults.empty())
            return;
        if (m_nFaulty++ == 0)
            m_sShot = shot.save("look_" + sName);
        if (m_nFaulty <= 3)
            ADD_FAILURE() << (m_nLooks == 1 ? std::string("at the start") : "after move " + std::to_string(m_nLooks - 1))
                          << ":\n"
                          << sFaults << "(the first faulty window: " << m_sShot << ")";
    }

    int m_nLooks = 0;
    int m_nFaulty = 0;
    std::string m_sShot;
};

TEST_P(PuzzleLooks, EveryMoveShowsThePiecesTheTextAndNoRoomThroughTheBoard)
{
    Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    std::string sName = platesolve::testName(plate);
    m_afterMove = [&](PuzzleMode* pPuzzle) { lookAt(pPuzzle, sName); };
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem));
    EXPECT_GE(m_nLooks, 2) << "looked at the start and after a move at least";
    EXPECT_EQ(0, m_nFaulty) << "of " << m_nLooks << " windows looked at";
}

INSTANTIATE_TEST_SUITE_P(ShippedPlates, PuzzleLooks, ::testing::ValuesIn(platesolve::firstPlates()),
                         [](::testing::TestParamInfo<Plate> const& info) { return platesolve::testName(info.param); });

} // namespace
