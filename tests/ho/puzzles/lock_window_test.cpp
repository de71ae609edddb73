// The reel lock in a real window, started by its type name through the
// launcher with the framework's frame: reels turned by real X clicks through
// their transition pictures to the solution, the end picture and 501 to the
// host; Skip (503) and Solve later (502, resumed as it was); the picture
// lists of every kind of transition; starts drawn off the solution; the
// definition errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/puzzle_play_util.h"

#include "engine/gfx/animsprite.h"
#include "ho/puzzles/pz-lock.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Three reels of four colours, drawn at (100, 200), 60 pixels apart.
char const* const s_psLock = "Offset 100 200\n"
                             "SlotImagesFormat lockreel_%d_%d\n"
                             "TransitionImages lockspin_%d_%d\n"
                             "ReelNumber 3\n"
                             "PositionNumber 4\n"
                             "SpinDelay 0.25\n"
                             "Solution 2 4 1\n"
                             "EndImage star\n"
                             "TimeToEnd 1\n";

// The colours of the four positions and of a turning reel.
tilestest::RGB const s_aPosition[4] = {{200, 40, 40}, {40, 160, 60}, {40, 80, 200}, {220, 200, 40}};
tilestest::RGB const s_spinning = {128, 128, 128};

// Passes 3 to near as the allowed difference, so a colour read back from the window need not equal
// the picture's value exactly.
bool same(tilestest::RGB const& a, tilestest::RGB const& b)
{
    return tilestest::near(a, b, 3);
}

// startLock runs a lock in the window, where clicks, frames and pixels can be checked; setUp and
// setUpError serve the tests of what comes out of a definition. A state is an index into a reel's
// picture list: an even index is a resting picture and the odd one after it the turn to the next,
// so the resting picture p, from 0, is state 2p.
class Lock : public puzzleplay::PuzzleWindowFixture {
protected:
    // The definition is written to lock.pzl before the start reads it. psName tells plays apart:
    // starting again under the name of a lock left by Solve later gives that same lock back. The
    // tests never delete the returned pointer.
    PzLock* startLock(std::string const& sDefinition = s_psLock, char const* psName = "test")
    {
        script("lock.pzl", sDefinition);
        return start<PzLock>("Lock", "lock.pzl", psName);
    }
    // The message of what setting a lock up from the definition throws, or
    // "no error".
    std::string setUpError(std::string const& sDefinition)
    {
        // The base class has to be named. This method hides the inherited template of the same
        // name, so an unqualified setUpError<PzLock> would find only this one, which is no
        // template.
        return DragWindowFixture::setUpError<PzLock>("Lock", sDefinition);
    }
    std::unique_ptr<PzLock> setUp(std::string const& sDefinition)
    {
        return setUpPuzzle<PzLock>("Lock", sDefinition);
    }
    // Where reel r (from 0) is clicked and where its colour is read.
    static int reelX(int nReel) { return 124 + 60 * nReel; }
    tilestest::RGB reelColour(int nReel) { return pixel(reelX(nReel), 250); }
};

// Works from whatever start the lock draws, since the clicks are counted from each reel's current
// state. No reel starts solved, so the lock is solved only by the last click on reel 2.
TEST_F(Lock, RealClicksTurnTheReelsThroughTheirTransitionsToTheSolutionAnd501)
{
    PzLock* pLock = startLock();
    ASSERT_NE(nullptr, pLock);
    ASSERT_EQ(3, pLock->getReelCount());
    EXPECT_EQ(8, pLock->getImagesPerReel());
    EXPECT_EQ(12, pLock->getReelSprite(0)->getZOrder());
    frame();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        int nState = pLock->getReelState(r);
        EXPECT_TRUE(same(s_aPosition[nState / 2], reelColour(r))) << tilestest::text(reelColour(r));
    }

    for (int r = 0; r < 3; ++r) {
        // Positions are 2 states apart, and adding 4 before the remainder keeps the count from
        // going negative. The first reel's solution 2 is state 2; from a start at state 6 that
        // gives (2 - 6) / 2 + 4 = 2 clicks, by way of state 0.
        int nClicks = ((pLock->getSolution(r) - pLock->getReelState(r)) / 2 + 4) % 4;
        ASSERT_GT(nClicks, 0) << "no reel starts on its solution";
        for (int i = 0; i < nClicks; ++i) {
            // An even state, at most 6, so nFrom + 1 needs no wrap while nFrom + 2 does: from 6
            // the reel turns through 7 to 0.
            int nFrom = pLock->getReelState(r);
            ASSERT_TRUE(clickAt(reelX(r), 240));
            ASSERT_TRUE(until([&] { return pLock->getReelState(r) == nFrom + 1; }));
            frame();
            EXPECT_TRUE(same(s_spinning, reelColour(r))) << "the transition picture while it turns";
            ASSERT_TRUE(framesUntil([&] { return pLock->getReelState(r) % 2 == 0; }));
            EXPECT_EQ((nFrom + 2) % 8, pLock->getReelState(r)) << "the next position, the last wrapping";
            frame();
            EXPECT_TRUE(same(s_aPosition[pLock->getReelState(r) / 2], reelColour(r)));
        }
    }
    EXPECT_TRUE(pLock->isSolved());
    SpritePtr pEnd = pLock->getEndSprite();
    ASSERT_TRUE(notNULL(pEnd)) << "the end picture";
    EXPECT_EQ(13, pEnd->getZOrder());
    EXPECT_EQ(Point(100, 200), pEnd->getPosition());
    EXPECT_TRUE(pLock->hasSprite(pEnd));
    // The lock is ending while the host has no id yet: the second of TimeToEnd lies between the
    // two, and the click below falls into that wait.
    EXPECT_TRUE(pLock->isEnding()) << "501 came with the end picture's first update";
    EXPECT_TRUE(m_pHost->m_ids.empty()) << "the host hears of it when the end wait is over";
    int nState = pLock->getReelState(0);
    ASSERT_TRUE(clickAt(reelX(0), 240));
    EXPECT_EQ(nState, pLock->getReelState(0)) << "a solved lock no longer turns";
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

// One reel with two positions leaves a single possible start, so one click is known to solve it:
// state 0, the turn at 1, then the solution at 2.
TEST_F(Lock, AnEndAnimationPlaysOnceBefore501)
{
    PzLock* pLock = startLock("Offset 100 200\n"
                              "SlotImagesFormat lockreel_%d_%d\n"
                              "ReelNumber 1\nPositionNumber 2\nSpinDelay 0.1\n"
                              "Solution 2\n"
                              "EndAnimation smoke.anim\n"
                              "TimeToEnd 0\n");
    ASSERT_NE(nullptr, pLock);
    ASSERT_EQ(0, pLock->getReelState(0)) << "the only start off the solution";
    ASSERT_TRUE(clickAt(reelX(0), 240));
    ASSERT_TRUE(until([&] { return pLock->getReelState(0) == 1; }));
    ASSERT_TRUE(framesUntil([&] { return pLock->isSolved(); }));
    SpritePtr pEnd = pLock->getEndSprite();
    ASSERT_NE(nullptr, dynamic_cast<AnimSprite*>(pEnd.getObject())) << "the animation, not a picture";
    EXPECT_EQ(13, pEnd->getZOrder());
    int nFrames = 0;
    // The end wait is zero here, so the frames counted are those of the animation. It lasts 0.67
    // s, about 41 frames of 16 ms, and the lower bound of 35 leaves some room. The limit of 500
    // ends the loop if no 501 arrives, and the check after it then fails.
    while (m_pHost->m_ids.empty() && nFrames < 500) {
        frame();
        ++nFrames;
    }
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
    // Four frames at six a second.
    EXPECT_GE(nFrames, 35);
}

// The second click ends the turn without waiting for SpinDelay. From state 6 the first click gives
// 7 and the second 0, hence the remainder.
TEST_F(Lock, AClickOnATurningReelMovesItOnAtOnceAndOtherButtonsAndMissesDoNothing)
{
    PzLock* pLock = startLock();
    ASSERT_NE(nullptr, pLock);
    int nFrom = pLock->getReelState(1);
    ASSERT_TRUE(clickAt(reelX(1), 240));
    ASSERT_TRUE(until([&] { return pLock->getReelState(1) == nFrom + 1; }));
    ASSERT_TRUE(clickAt(reelX(1), 240));
    ASSERT_TRUE(until([&] { return pLock->getReelState(1) == (nFrom + 2) % 8; }));
    // Past the last reel, and the right button on a reel.
    int nState = pLock->getReelState(2);
    ASSERT_TRUE(moveTo(reelX(2), 240));
    ASSERT_TRUE(clickButton(3, [&] { return !m_pApp->isMouseButtonDown(4); }));
    ASSERT_TRUE(clickAt(reelX(2) + 40, 240));
    // Gives a wrongly accepted click time to show. Three frames are far shorter than the 0.25 s
    // turn, so the reel would still be in its odd state.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(nState, pLock->getReelState(2));
}

TEST_F(Lock, SpinDelayZeroStillDrawsTheTransitionForOneFrame)
{
    std::string sDefinition = s_psLock;
    sDefinition += "SpinDelay 0\n";
    PzLock* pLock = startLock(sDefinition);
    ASSERT_NE(nullptr, pLock);
    frame();
    int nFrom = pLock->getReelState(0);
    ASSERT_TRUE(moveTo(reelX(0), 240));
    // Both events are sent without waiting in between, and framesUntil then stops at the frame in
    // which the state changes. One frame more and the turn would be over, as the checks at the end
    // show.
    m_pInput->button(1, true);
    m_pInput->button(1, false);
    // The release is handled between a frame's update and its drawing.
    ASSERT_TRUE(framesUntil([&] { return pLock->getReelState(0) != nFrom; }, 5000));
    EXPECT_EQ(nFrom + 1, pLock->getReelState(0));
    EXPECT_TRUE(same(s_spinning, reelColour(0)));
    frame();
    EXPECT_EQ((nFrom + 2) % 8, pLock->getReelState(0));
    EXPECT_TRUE(same(s_aPosition[(nFrom + 2) % 8 / 2], reelColour(0)));
}

TEST_F(Lock, SkipReports503AndSolveLaterReports502AndResumesTheSameLock)
{
    PzLock* pLock = startLock(s_psLock, "first");
    ASSERT_NE(nullptr, pLock);
    ASSERT_TRUE(clickFrameButton(pLock->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return !m_pHost->m_ids.empty(); }));
    EXPECT_EQ((std::vector<int>{502}), m_pHost->m_ids);
    EXPECT_FALSE(onStack(pLock));
    int nState = pLock->getReelState(0);
    EXPECT_EQ(pLock, startLock(s_psLock, "first")) << "resumed, not read again";
    EXPECT_EQ(nState, pLock->getReelState(0));
    EXPECT_EQ(3, pLock->getReelCount());

    ASSERT_TRUE(clickFrameButton(pLock->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pHost->m_ids);
}

TEST_F(Lock, TheReelsPictureListsFollowTheTransitionKind)
{
    struct Case {
        char const* psLines;
        std::vector<std::string> images; // reel 1's list
        int nSolution;                   // reel 1's solution index
    };
    // With no transition pictures, each resting picture fills two entries. Odd and even split the
    // numbered pictures instead: odd turns through 1 and 3 and rests on 2 and 4, even the other
    // way round, so four pictures give four entries, not eight. Solution n is then index n - 1 (3
    // gives 2), otherwise 2(n - 1) (2 gives 2). With reverse the pattern takes the position first,
    // so the second transition of reel 1 is lockspin_2_1.
    Case const cases[] = {
        {"TransitionImages lockspin_%d_%d\nSolution 2\n",
         {"lockreel_1_1", "lockspin_1_1", "lockreel_1_2", "lockspin_1_2"}, 2},
        {"Solution 2\n", {"lockreel_1_1", "lockreel_1_1", "lockreel_1_2", "lockreel_1_2"}, 2},
        {"TransitionImages ODD\nPositionNumber 4\nSolution 1\n",
         {"lockreel_1_2", "lockreel_1_1", "lockreel_1_4", "lockreel_1_3"}, 0},
        {"TransitionImages Even\nPositionNumber 4\nSolution 3\n",
         {"lockreel_1_1", "lockreel_1_2", "lockreel_1_3", "lockreel_1_4"}, 2},
        {"TransitionImages lockspin_%d_%d reverse\nSolution 1\n",
         {"lockreel_1_1", "lockspin_1_1", "lockreel_1_2", "lockspin_2_1"}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psLines);
        // A PositionNumber among the case's own lines replaces the 2 given here.
        std::unique_ptr<PzLock> pLock = setUp(std::string("slotimagesformat lockreel_%d_%d\n"
                                                          "ReelNumber 1\nPositionNumber 2\n") +
                                              c.psLines);
        std::vector<std::string> images;
        for (int i = 0; i < pLock->getImagesPerReel(); ++i)
            images.push_back((char const*)pLock->getReelImageName(0, i));
        EXPECT_EQ(c.images, images);
        EXPECT_EQ(c.nSolution, pLock->getSolution(0));
    }
    // Indices 1 and 0 mean reel 2 and position 1; without reverse the name would be lockreel_2_1.
    // Width digits such as those in %01d are accepted and change nothing for one-digit numbers.
    std::unique_ptr<PzLock> pLock = setUp("SlotImagesFormat lockreel_%01d_%1d reverse\nReelNumber 2\n"
                                          "PositionNumber 2\n");
    EXPECT_EQ("lockreel_1_2", std::string(pLock->getReelImageName(1, 0))) << "(position, reel)";
    EXPECT_EQ(0, pLock->getSolution(1)) << "no Solution line: every reel's first position";
}

TEST_F(Lock, NoReelStartsOnItsSolutionOverAHundredSeededStarts)
{
    std::vector<int> counts(4, 0);
    for (uint32_t nSeed = 1; nSeed <= 100; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        std::unique_ptr<PzLock> pLock = setUp(s_psLock);
        for (int r = 0; r < 3; ++r) {
            ASSERT_NE(pLock->getSolution(r), pLock->getReelState(r)) << "seed " << nSeed;
            ASSERT_EQ(0, pLock->getReelState(r) % 2);
        }
        ++counts[pLock->getReelState(0) / 2];
    }
    // The seed is set through a static call, not in the fixture, so it is cleared for the tests
    // that follow.
    KEL::Random::clearFixedSeed();
    EXPECT_EQ(0, counts[1]) << "reel 1's solution is its second position";
    // With the solution left out, 100 starts fall on three positions, about 33 each if drawn
    // evenly. Asking for more than 10 shows that each one comes up without demanding an exact
    // split.
    EXPECT_GT(counts[0], 10);
    EXPECT_GT(counts[2], 10);
    EXPECT_GT(counts[3], 10);
}

TEST_F(Lock, DefinitionErrorsNameTheirFileAndLine)
{
    std::string const sGood = "SlotImagesFormat lockreel_%d_%d\nReelNumber 3\nPositionNumber 4\n";
    struct Case {
        std::string sText;
        char const* psMessage;
    };
    // Solution 0 is refused by the general range 1 to 1000 even with no reel or position count
    // given, while 5 passes that range and fails against the four positions. In the last case %%
    // stands for a plain percent sign and %i is taken like %d, so the message holds the finished
    // name for reel 1, position 1.
    Case const cases[] = {
        {sGood + "Solution 1 2\n", "Solution size doesn't match reel count in 'bad.pzl'"},
        {"ReelNumber\n", "List index out of range : 1 (have 1) in 'bad.pzl' at line 1"},
        {"\nSlotImagesFormat\n", "List index out of range : 1 (have 1) in 'bad.pzl' at line 2"},
        {"TransitionImages\n", "List index out of range : 1 (have 1)"},
        {"PositionNumber\n", "List index out of range : 1 (have 1)"},
        {"SpinDelay\n", "List index out of range : 1 (have 1)"},
        {"EndAnimation\n", "List index out of range : 1 (have 1)"},
        {"EndImage\n", "List index out of range : 1 (have 1)"},
        {"Foreground\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxAnimStart\n", "Assertion failed : lTokens.size() >= 2"},
        {"SlotImagesFormat reel_%s_%d\n", "bad picture pattern: 'reel_%s_%d' has a conversion other than %d or %i in 'bad.pzl' at line 1"},
        {"SlotImagesFormat reel_%d\n", "needs exactly two number conversions, it has 1"},
        {"TransitionImages spin_%d_%d_%n\n", "a conversion other than"},
        {"SlotImagesFormat reel_%123d_%d\n", "a width of more than two digits"},
        {"ReelNumber 0\n", "ReelNumber must be 1 to 64, not 0 in 'bad.pzl' at line 1"},
        {"PositionNumber 100000\n", "PositionNumber must be 1 to 1000"},
        {"Solution 0\n", "solution position 0 is not 1 to 1000"},
        {"SlotImagesFormat lockreel_%d_%d\nPositionNumber 4\n", "no ReelNumber line in 'bad.pzl'"},
        {"SlotImagesFormat lockreel_%d_%d\nReelNumber 1\n", "no PositionNumber line"},
        {"ReelNumber 1\nPositionNumber 4\n", "no SlotImagesFormat line"},
        {sGood + "PositionNumber 1\n", "a reel needs at least two resting positions"},
        {sGood + "TransitionImages odd\nPositionNumber 2\n", "a reel needs at least two resting positions"},
        {sGood + "TransitionImages even\nPositionNumber 3\n", "TransitionImages even needs an even PositionNumber, not 3"},
        {sGood + "Solution 1 5 1\n", "the solution of reel 2 is not one of its resting positions"},
        {sGood + "TransitionImages even\nSolution 1 2 1\n", "the solution of reel 2 is not one of its resting positions"},
        {sGood + "Solution 1 1 1\nNoSuchKeyword\n", "Unknown command 'NoSuchKeyword'"},
        {sGood + "Solution 1 1 1\n", "no error"},
        {sGood + "Solution 1 1 1\nslotimagesformat 100%%_%d_%i\n", "100%_1_1"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sText);
        std::string sMessage = setUpError(c.sText);
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
}

} // namespace
