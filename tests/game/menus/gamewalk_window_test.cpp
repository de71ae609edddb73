// The whole game played as a player plays it, a case per test so that the
// five run side by side: each from a new player whose profile holds what
// the cases before it left, through every visit of its case with real X
// events only (every object found by a click at its visible place, every
// puzzle met put aside, skipped or solved through its own input as the
// case's plan says), to its score popup and its OK; then the progress read
// back from tav.dat. The third case is left in the middle of its first
// scene through the in-game menu's Save and exit, the game started again
// and the case continued there.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_walk_util.h"

namespace {

class GameWalk : public gamewalk::GameWalk {
protected:
    // The case from its book to its score's OK and the progress it saved.
    void playWholeCase(int nCase)
    {
        ASSERT_NO_FATAL_FAILURE(startCase(nCase));
        ASSERT_NO_FATAL_FAILURE(walkUntilScore());
        ASSERT_NO_FATAL_FAILURE(closeScore());
        checkWalk();
        checkSavedProgress();
    }
};

TEST_F(GameWalk, TheFirstCaseFromANewPlayerToItsScore)
{
    playWholeCase(0);
}

TEST_F(GameWalk, TheSecondCaseAfterTheFirst)
{
    playWholeCase(1);
}

TEST_F(GameWalk, TheThirdCaseLeftWithSaveAndExitInItsFirstSceneAndContinuedAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(startCase(2));
    // Into the first scene, its puzzles met and some of its objects found.
    auto midScene = [&] {
        PlayMode* pScene = top<PlayMode>();
        if (!pScene || m_nVisit != 0 || m_nPlates < 3 || pScene->getPendingFound() != 0 || pScene->getSelectedItem())
            return false;
        int nFound = 0, nLeft = 0;
        countObjects(pScene, &nFound, &nLeft);
        return nFound >= 4 && nLeft >= 4;
    };
    ASSERT_NO_FATAL_FAILURE(walkUntilScore(midScene));
    ASSERT_TRUE(midScene()) << where();
    ASSERT_NO_FATAL_FAILURE(saveExitAndResume());
    ASSERT_NO_FATAL_FAILURE(walkUntilScore());
    ASSERT_NO_FATAL_FAILURE(closeScore());
    checkWalk();
    checkSavedProgress();
}

TEST_F(GameWalk, TheFourthCaseAfterTheFirstThree)
{
    playWholeCase(3);
}

TEST_F(GameWalk, TheLastCaseEndsOnItsScoreAndOpensNothingFurther)
{
    playWholeCase(4);
    // Every case solved, and the shelf offers no case beyond them.
    for (int i = 0; i < TAVProfile::CASE_COUNT; ++i)
        EXPECT_TRUE(g_pProfile->m_lCases.getAt(i)->m_bSolved) << i;
    EXPECT_EQ(TAVProfile::CASE_COUNT, g_pProfile->m_lCases.getLength());
    EXPECT_TRUE(shelf());
}

} // namespace
