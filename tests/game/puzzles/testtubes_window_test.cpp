// The test-tube puzzle in a real window with real X input: the shipped
// sample played to its win (the lift of TubesMovement, the exchange at its
// speed read back over frames, the sinking, the glows lit one after the
// other and the report after the last), two groups that end only once both
// are right, the default lift, and every error of a definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/swap_variant_util.h"
#include "kel/testutil/table_rows.h"

#include "game/puzzles/pz-testtubes.h"

#include <gtest/gtest.h>

using swapvariant::nextSwap;

namespace {

class Tubes : public swapvariant::Counted<PuzzleTestTubes> {
public:
    using PuzzleTestTubes::m_bLighting;
    using Counted::Counted;
};

class TestTubes : public swapvariant::VariantFixture {
protected:
    // Two tubes of a group picked in turn and exchanged; the exchange's
    // speed (pixels per second) is read back over 20 ms frames, and the
    // frames run until the puzzle takes clicks again.
    float swapTubes(Tubes* pPuzzle, SwapGroupPtr pGroup, SwapItemPtr pA, SwapItemPtr pB)
    {
        Point lift = pPuzzle->getLift();
        Point homeA = pA->m_ptPosition, homeB = pB->m_ptPosition;
        if (!clickItem(pA) || !until([&] { return pGroup->m_pSelected == pA; }))
            return -1.0f;
        for (int i = 0; i < 10; ++i)
            frame(20);
        EXPECT_EQ(homeA + lift, PuzzleGroupSwap::shownSprite(pA)->getPosition()) << "lifted";
        EXPECT_FLOAT_EQ(1.0f, PuzzleTestTubes::glowOf(pA)->getAlpha());
        if (!clickItem(pB) || !until([&] { return !pPuzzle->isReady(); }))
            return -1.0f;
        // A click while the tubes move does nothing.
        Point b = centreOf(PuzzleGroupSwap::shownSprite(pB));
        EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, (int)b.x, (int)b.y));
        EXPECT_EQ(pA, pGroup->m_pSelected);
        EXPECT_TRUE(framesUntil([&] { return pGroup->m_bBusy; }, 50)) << "the exchange once B has risen";
        EXPECT_EQ(homeB + lift, PuzzleGroupSwap::shownSprite(pB)->getPosition());
        SpritePtr pPicture = PuzzleGroupSwap::shownSprite(pA);
        EXPECT_EQ(PuzzleTestTubes::MOVING_Z, pPicture->getZOrder());
        Point from = pPicture->getPosition();
        std::vector<Point> v = track(pPicture, [&] { return pPicture->getPosition() != homeB + lift; }, 20);
        float fSpeed = speedOf(v, from, homeB + lift, 20);
        // Frames of 1 ms: what the last check sets off starts within 1 ms.
        for (int i = 0; i < 400 && !pPuzzle->isReady() && !pPuzzle->m_bLighting; ++i)
            frame(1);
        EXPECT_TRUE(pPuzzle->isReady() || pPuzzle->m_bLighting);
        EXPECT_EQ(homeB, pA->m_ptPosition) << "sunk into B's place";
        EXPECT_EQ(homeA, pB->m_ptPosition);
        EXPECT_EQ(homeB, PuzzleGroupSwap::shownSprite(pA)->getPosition());
        EXPECT_EQ(homeA, PuzzleGroupSwap::shownSprite(pB)->getPosition());
        EXPECT_TRUE(isNULL(pGroup->m_pSelected));
        EXPECT_FALSE(pGroup->m_bBusy);
        if (!pPuzzle->m_bLighting) {
            EXPECT_FLOAT_EQ(0.0f, PuzzleTestTubes::glowOf(pA)->getAlpha());
            EXPECT_FLOAT_EQ(0.0f, PuzzleTestTubes::glowOf(pB)->getAlpha());
        }
        return fSpeed;
    }
    // Swaps until the group is right.
    void solveGroup(Tubes* pPuzzle, SwapGroupPtr pGroup)
    {
        int nWrong = 0, nWanted = 0, nSwaps = 0;
        while (nextSwap(pGroup, nWrong, nWanted)) {
            ASSERT_LT(nSwaps++, 10);
            float fSpeed = swapTubes(pPuzzle, pGroup, pGroup->m_lItems.getAt(nWanted), pGroup->m_lItems.getAt(nWrong));
            EXPECT_NEAR(PuzzleTestTubes::SPEED, fSpeed, 1.0f);
        }
    }
};

TEST_F(TestTubes, TheSampleIsPlayedToItsWinWithRealClicks)
{
    Tubes* pPuzzle = launch<Tubes>("testtubes%frame", "tt_sample.pzl", "rack");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(Point(10.0f, -30.0f), pPuzzle->getLift()) << "TubesMovement -30 10";
    ASSERT_EQ(1, pPuzzle->getGroups().getLength());
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    ASSERT_EQ(4, pGroup->m_lItems.getLength());
    testrows::eachIndex(4, [&](int i) {
        SpritePtr pGlow = PuzzleTestTubes::glowOf(pGroup->m_lItems.getAt(i));
        ASSERT_TRUE(notNULL(pGlow));
        EXPECT_TRUE(pPuzzle->hasSprite(pGlow));
        EXPECT_EQ(PuzzleTestTubes::GLOW_Z, pGlow->getZOrder());
        EXPECT_FLOAT_EQ(0.0f, pGlow->getAlpha());
        EXPECT_EQ(KEL::String("tt_glow"), pGlow->getImage()->getName());
    });
    EXPECT_FALSE(pPuzzle->hasSprite(pGroup->m_pHighlight)) << "the highlight only lends its picture";
    frame();

    // Picked and dropped again: up by the lift and down again over 0.15 s,
    // clicks taken while it moves.
    SwapItemPtr pTube = pGroup->m_lItems.getAt(0);
    Point home = pTube->m_ptPosition;
    ASSERT_TRUE(clickItem(pTube));
    ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pTube; }));
    EXPECT_EQ(1, pPuzzle->m_pPickUp->m_nPlays);
    advance(75);
    EXPECT_EQ(home + Point(5.0f, -15.0f), PuzzleGroupSwap::shownSprite(pTube)->getPosition()) << "half way up";
    EXPECT_NEAR(0.5f, PuzzleTestTubes::glowOf(pTube)->getAlpha(), 0.01f);
    EXPECT_TRUE(pPuzzle->isReady());
    advance(80);
    EXPECT_EQ(home + Point(10.0f, -30.0f), PuzzleGroupSwap::shownSprite(pTube)->getPosition());
    EXPECT_EQ(home + Point(10.0f, -30.0f), PuzzleTestTubes::glowOf(pTube)->getPosition());
    EXPECT_EQ(home + Point(10.0f, -30.0f), pTube->m_ptPosition);
    ASSERT_TRUE(clickItem(pTube));
    ASSERT_TRUE(until([&] { return isNULL(pGroup->m_pSelected); }));
    for (int i = 0; i < 10; ++i)
        frame(20);
    EXPECT_EQ(home, PuzzleGroupSwap::shownSprite(pTube)->getPosition());
    EXPECT_FLOAT_EQ(0.0f, PuzzleTestTubes::glowOf(pTube)->getAlpha());

    solveGroup(pPuzzle, pGroup);
    ASSERT_TRUE(pPuzzle->m_bLighting);
    EXPECT_FALSE(pPuzzle->isReady());
    EXPECT_EQ(pPuzzle->m_pSwap->m_nPlays, pPuzzle->m_pPickUp->m_nPlays - 1);

    // The glows light in item order 0.33 s apart, the report 0.33 s after
    // the last: read over frames of 10 ms.
    std::vector<int> lit(4, -1);
    int nReported = -1;
    for (int f = 0; f <= 200 && nReported < 0; ++f) {
        if (f > 0)
            frame(10);
        for (int i = 0; i < 4; ++i)
            if (lit[i] < 0 && PuzzleTestTubes::glowOf(pGroup->m_lItems.getAt(i))->getAlpha() == 1.0f)
                lit[i] = f;
        if (pPuzzle->m_nSolvedHeard > 0)
            nReported = f;
    }
    EXPECT_LE(lit[0], 1) << "the first at once";
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(33, lit[i] - lit[i - 1], 1) << "glow " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pGroup->m_lItems.getAt(i)->m_ptPosition,
                  PuzzleTestTubes::glowOf(pGroup->m_lItems.getAt(i))->getPosition());
    EXPECT_NEAR(33, nReported - lit[3], 1) << "501 after the last glow";
    expectClickIgnoredAndOneReport(pPuzzle, pGroup, pTube);
}

// Two racks: the first put right alone does not end the puzzle; the
// second, with its tubes twice as far apart, takes twice as long at the
// same speed. Without TubesMovement a tube rises 20 pixels straight up.
TEST_F(TestTubes, TwoGroupsEndOnlyOnceBothAreRight)
{
    std::string sText = "Offset 100 100\nTimeToEnd 0.5\n";
    for (int g = 0; g < 2; ++g) {
        int nGap = g == 0 ? 100 : 200;
        int nY = g == 0 ? 60 : 260;
        sText += "Group\nItemHighlight tt_glow\n";
        sText += "Container tt_slot red\nContainer tt_slot blue\n";
        sText += "ContLocation 0 " + std::to_string(nY + 100) + "\nContLocation " + std::to_string(nGap) + " " +
                 std::to_string(nY + 100) + "\n";
        sText += "ItemLocation 10 " + std::to_string(nY) + "\nItemLocation " + std::to_string(nGap + 10) + " " +
                 std::to_string(nY) + "\n";
        sText += "Item tt_tube_red\nItemContainer red\nItem tt_tube_blue\nItemContainer blue\n";
    }
    script("two.pzl", sText);
    Tubes* pPuzzle = launch<Tubes>("testtubes", "two.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(Point(0.0f, -20.0f), pPuzzle->getLift());
    SwapGroupPtr pFirst = pPuzzle->getGroups().getAt(0);
    SwapGroupPtr pSecond = pPuzzle->getGroups().getAt(1);
    ASSERT_EQ(0, swapvariant::rightCount(pFirst)) << "two tubes always start swapped";
    frame();

    // The exchange of the first pair: 100 px at 300 px/s.
    SwapItemPtr pA = pFirst->m_lItems.getAt(0), pB = pFirst->m_lItems.getAt(1);
    ASSERT_TRUE(clickItem(pA));
    ASSERT_TRUE(until([&] { return pFirst->m_pSelected == pA; }));
    for (int i = 0; i < 10; ++i)
        frame(20);
    EXPECT_EQ(pA->m_ptPosition, PuzzleGroupSwap::shownSprite(pA)->getPosition());
    ASSERT_TRUE(clickItem(pB));
    ASSERT_TRUE(framesUntil([&] { return pFirst->m_bBusy; }, 50));
    Point to = pA->m_ptPosition;
    SpritePtr pPicture = PuzzleGroupSwap::shownSprite(pA);
    std::vector<Point> v = track(pPicture, [&] { return pPicture->getPosition() != to; }, 10);
    EXPECT_NEAR(34, framesTo(v, to), 1) << "100 px in 0.33 s";
    ASSERT_TRUE(framesUntil([&] { return pPuzzle->isReady(); }, 100));
    EXPECT_EQ(2, swapvariant::rightCount(pFirst));
    for (int i = 0; i < 100; ++i)
        frame(20);
    EXPECT_TRUE(pPuzzle->isReady()) << "one right group of two does not end";
    EXPECT_FALSE(pPuzzle->m_bLighting);
    EXPECT_EQ(0, pPuzzle->m_nSolvedHeard);
    EXPECT_FLOAT_EQ(0.0f, PuzzleTestTubes::glowOf(pA)->getAlpha());

    // The second pair, 200 px apart: twice as long.
    pA = pSecond->m_lItems.getAt(0);
    pB = pSecond->m_lItems.getAt(1);
    ASSERT_TRUE(clickItem(pA));
    ASSERT_TRUE(until([&] { return pSecond->m_pSelected == pA; }));
    for (int i = 0; i < 10; ++i)
        frame(20);
    ASSERT_TRUE(clickItem(pB));
    ASSERT_TRUE(framesUntil([&] { return pSecond->m_bBusy; }, 50));
    to = pA->m_ptPosition;
    pPicture = PuzzleGroupSwap::shownSprite(pA);
    v = track(pPicture, [&] { return pPicture->getPosition() != to; }, 10);
    EXPECT_NEAR(67, framesTo(v, to), 1) << "200 px in 0.67 s";
    ASSERT_TRUE(framesUntil([&] { return pPuzzle->m_bLighting; }, 100));
    ASSERT_TRUE(framesUntil([&] { return pPuzzle->m_nSolvedHeard > 0; }, 300));
    EXPECT_EQ(1, pPuzzle->m_nSolvedHeard);
    GameMode* pAsMode = pPuzzle;
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 400));
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
}

TEST_F(TestTubes, EveryErrorOfADefinitionIsReportedWhenItIsRead)
{
    std::string const sRack = "Group\nItemHighlight tt_glow\nContainer tt_slot red\nContLocation 0 0\n"
                              "ItemLocation 0 0\n";
    swapvariant::ErrorCase const cases[] = {
        {"Item tt_tube_red\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"Group\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"TubesMovement\n", "Assertion failed : lTokens.size() >= 2"},
        {"TubesMovement -30\n", "~'TubesMovement' needs the vertical and the horizontal lift in 'bad.pzl' at line 1"},
        {"TubesMovement -30 1e30\n", "~out of range"},
        {"Group\nContainer tt_slot red\nContLocation 0 0\nItemLocation 0 0\nItem tt_tube_red\n",
         "~a tube needs its group's ItemHighlight (the glow) before it in 'bad.pzl' at line 5"},
        {sRack + "Item tt_tube_red\nItemContainer red\nItemHighlight tt_slot\n", "no error"},
        {"tubesmovement -30 10\n" + sRack + "ITEM tt_tube_red tt_tube_red_wrong\nItemContainer red\n", "no error"},
    };
    expectErrors<PuzzleTestTubes>(cases);
}

} // namespace
