// The harbour's kinds of puzzle (lock, buoys, radar, matchsticks, jigsaw,
// wireless, the rose memory) in every shipped scene that plates them: each
// started from its plate with a real click and solved by the tests' solvers
// through real X input in its frame, on a clock the test moves. A puzzle put
// aside through its frame partly played (a jigsaw with pieces on their
// places, the rose memory with a piece turned) comes back as it was when its
// plate is clicked again, and is solved from there.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"

#include "game/launch/tavpzcustomizer.h"
#include "game/puzzles/pz-rosememory.h"
#include "ho/puzzles/pz-jigsaw.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SolveHarbour : public platesolve::PlateSolveFixture,
                     public ::testing::WithParamInterface<platesolve::Plate> {
};

TEST_P(SolveHarbour, ThePlatesPuzzleIsSolvedThroughItsInput)
{
    platesolve::Plate plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    PuzzleMode* pPuzzle = startFromItem(pScene, plate.psItem);
    ASSERT_TRUE(pPuzzle);
    // A jigsaw scatters its pieces where the player sees them: right of the
    // frame's panel.
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    ASSERT_TRUE(pFrame && pFrame->getPanelBackground());
    if (PuzzleJigsaw* pJigsaw = dynamic_cast<PuzzleJigsaw*>(pPuzzle)) {
        EXPECT_GE(pJigsaw->getStartArea().left, pFrame->getPanelBackground()->getBoundingRect().right);
    }
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveOnTop(pScene, pPuzzle));
}

platesolve::Plate const s_aPlates[] = {
    {"c01_s01.hos", "c01_s01_rose"},   {"c01_s02.hos", "c01_s01_rose"},   {"c01_s03.hos", "o_pz_strongbox"},
    {"c01_s03.hos", "o_pz_postcard"},  {"c02_s01.hos", "k_pz_strongbox"}, {"c02_s01.hos", "k_pz_docks"},
    {"c02_s01.hos", "k_pz_junk"},      {"c02_s02.hos", "k_pz_matchbox"},  {"c02_s02.hos", "k_pz_lobster"},
    {"c02_s02.hos", "k_pz_radio"},
};

INSTANTIATE_TEST_SUITE_P(ShippedPlates, SolveHarbour, ::testing::ValuesIn(s_aPlates),
                         [](::testing::TestParamInfo<platesolve::Plate> const& info) {
                             return platesolve::testName(info.param);
                         });

class SolveHarbourResumed : public platesolve::PlateSolveFixture {
};

int placedPieces(PuzzleJigsaw* pJigsaw)
{
    int nPlaced = 0;
    for (int i = 0; i < pJigsaw->getPieceCount(); ++i)
        nPlaced += pJigsaw->getPiece(i)->getState() == ItemPiece::STATE_PLACED ? 1 : 0;
    return nPlaced;
}

TEST_F(SolveHarbourResumed, AJigsawPutAsideWithPiecesPlacedIsSolvedFromThere)
{
    PlayMode* pScene = openScene("c02_s02.hos");
    ASSERT_TRUE(pScene);
    // (Its pieces' start places and turns drawn from a fixed seed: a piece
    // that chance lays by its goal could be placed along with another.)
    PuzzleJigsaw* pJigsaw = dynamic_cast<PuzzleJigsaw*>(startSeeded(pScene, "k_pz_lobster", 1));
    ASSERT_TRUE(pJigsaw);
    int nPieces = pJigsaw->getPieceCount();
    ASSERT_GE(nPieces, 2);
    // Steps until a piece is on its place, the others not yet all.
    puzzlehands::Hands hands = this->hands();
    for (int nStep = 0; nStep < 100 && placedPieces(pJigsaw) == 0; ++nStep)
        ASSERT_TRUE(puzzlesolvers::step(hands, pJigsaw));
    int nPlaced = placedPieces(pJigsaw);
    ASSERT_GE(nPlaced, 1);
    ASSERT_LT(nPlaced, nPieces);
    ASSERT_EQ(PuzzleMode::RESULT_RUNNING, pJigsaw->getResult());

    ASSERT_TRUE(putAsideTo(pScene, pJigsaw));
    PuzzleJigsaw* pResumed = dynamic_cast<PuzzleJigsaw*>(startFromItem(pScene, "k_pz_lobster"));
    ASSERT_EQ(pJigsaw, pResumed) << "the same puzzle taken up again";
    EXPECT_EQ(nPlaced, placedPieces(pResumed)) << "the pieces placed before are still placed";
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveOnTop(pScene, pResumed));
}

TEST_F(SolveHarbourResumed, TheRoseMemoryPutAsideWithAPieceTurnedIsSolvedFromThere)
{
    PlayMode* pScene = openScene("c01_s01.hos");
    ASSERT_TRUE(pScene);
    PuzzleRoseMemory* pRoses = dynamic_cast<PuzzleRoseMemory*>(startSeeded(pScene, "c01_s01_rose", 1));
    ASSERT_TRUE(pRoses);
    // A piece with a twin turned with a click on its cover, then the frame's
    // Solve later while it is up.
    MemoryPiece* pPiece = nullptr;
    for (int i = 0; i < pRoses->getPieces().getLength() && !pPiece; ++i)
        if (pRoses->getPieces().getAt(i) != pRoses->getLastPiece())
            pPiece = pRoses->getPieces().getAt(i);
    ASSERT_TRUE(pPiece);
    ticks(20);
    ASSERT_TRUE(clickSprite(pPiece->m_pCoverSprite, [&] { return pRoses->getState() == PuzzleMemory::STATE_ONE_UP; }));
    ASSERT_TRUE(putAsideTo(pScene, pRoses));
    PuzzleRoseMemory* pResumed = dynamic_cast<PuzzleRoseMemory*>(startFromItem(pScene, "c01_s01_rose"));
    ASSERT_EQ(pRoses, pResumed) << "the same puzzle taken up again";
    EXPECT_EQ(PuzzleMemory::STATE_ONE_UP, pResumed->getState());
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveOnTop(pScene, pResumed));
}

} // namespace
