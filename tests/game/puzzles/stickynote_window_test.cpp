// The sticky-note puzzle in a real window with real X input: the shipped
// sample played to its win (the counter pictures, the glows of a pick and a
// swap, the glide at its speed read back over frames, the glows lit and the
// report after the last swap), the glide's time over a known distance, two
// groups that end only once both are right, and every error of a
// definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/swap_variant_util.h"

#include "game/puzzles/pz-stickynote.h"

#include <gtest/gtest.h>

using swapvariant::nextSwap;
using swapvariant::rightCount;

namespace {

class Notes : public swapvariant::Counted<PuzzleStickyNote> {
public:
    using PuzzleStickyNote::m_bLighting;
    using Counted::Counted;
    // The indexes of the counter pictures shown.
    std::vector<int> shownCounters() const
    {
        std::vector<int> v;
        for (int k = 0; k < m_lCounterSprites.getLength(); ++k)
            if (m_lCounterSprites.getAt(k)->isVisible())
                v.push_back(k);
        return v;
    }
};

class StickyNotes : public swapvariant::VariantFixture {
protected:
    // Two notes of a group picked in turn; the glide of the first is read
    // back over frames of nMilliseconds (its track is returned), then the
    // frames run until the puzzle takes clicks again.
    std::vector<Point> swapNotes(Notes* pPuzzle, SwapGroupPtr pGroup, SwapItemPtr pA, SwapItemPtr pB,
                                 uint32_t nMilliseconds)
    {
        Point offset = pPuzzle->getHighlightOffset();
        Point homeA = pA->m_ptPosition, homeB = pB->m_ptPosition;
        SpritePtr pGlowA = PuzzleStickyNote::glowOf(pA), pGlowB = PuzzleStickyNote::glowOf(pB);
        EXPECT_TRUE(clickItem(pA));
        EXPECT_TRUE(until([&] { return pGroup->m_pSelected == pA; }));
        EXPECT_EQ(homeA + offset, pGlowA->getPosition());
        for (int i = 0; i < 10; ++i)
            frame(20);
        EXPECT_FLOAT_EQ(1.0f, pGlowA->getAlpha());
        EXPECT_TRUE(clickItem(pB));
        EXPECT_TRUE(until([&] { return !pPuzzle->isReady(); }));
        EXPECT_TRUE(framesUntil([&] { return pGroup->m_bBusy; }, 50)) << "the glide once B's glow is lit";
        EXPECT_FLOAT_EQ(1.0f, pGlowB->getAlpha());
        SpritePtr pNote = PuzzleGroupSwap::shownSprite(pA);
        EXPECT_EQ(PuzzleGroupSwap::MOVING_SELECTED_Z, pNote->getZOrder());
        EXPECT_EQ(PuzzleGroupSwap::MOVING_SELECTED_Z, pGlowA->getZOrder());
        EXPECT_EQ(PuzzleGroupSwap::MOVING_CLICKED_Z, pGlowB->getZOrder());
        std::vector<Point> v = track(pNote, [&] { return pNote->getPosition() != homeB; }, nMilliseconds);
        EXPECT_EQ(homeB + offset, pGlowA->getPosition()) << "the glow goes along";
        EXPECT_EQ(homeA + offset, pGlowB->getPosition());
        EXPECT_TRUE(framesUntil([&] { return pPuzzle->isReady() || pPuzzle->m_bLighting; }, 100));
        EXPECT_FALSE(pGroup->m_bBusy);
        EXPECT_TRUE(isNULL(pGroup->m_pSelected));
        EXPECT_EQ(PuzzleStickyNote::GLOW_Z, pGlowA->getZOrder());
        if (!pPuzzle->m_bLighting) {
            EXPECT_FLOAT_EQ(0.0f, pGlowA->getAlpha());
            EXPECT_FLOAT_EQ(0.0f, pGlowB->getAlpha());
        }
        return v;
    }
};

TEST_F(StickyNotes, TheSampleIsPlayedToItsWinWithRealClicks)
{
    Notes* pPuzzle = launch<Notes>("stickynote%frame", "sn_sample.pzl", "board");
    ASSERT_NE(nullptr, pPuzzle);
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    ASSERT_EQ(4, pGroup->m_lItems.getLength());
    EXPECT_EQ(Point(-5.0f, -5.0f), pPuzzle->getHighlightOffset());
    // Four notes: the counter pictures sn_count00 to sn_count04, hidden but
    // the one of the count.
    ASSERT_EQ(5, pPuzzle->getCounterSprites().getLength());
    for (int k = 0; k < 5; ++k) {
        SpritePtr pCounter = pPuzzle->getCounterSprites().getAt(k);
        EXPECT_EQ(KEL::String::format("sn_count%02d", k), pCounter->getImage()->getName());
        EXPECT_EQ(PuzzleStickyNote::COUNTER_Z, pCounter->getZOrder());
        EXPECT_TRUE(pPuzzle->hasSprite(pCounter));
    }
    EXPECT_EQ(std::vector<int>{rightCount(pGroup)}, pPuzzle->shownCounters());
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(0.0f, PuzzleStickyNote::glowOf(pGroup->m_lItems.getAt(i))->getAlpha());
    frame();

    // Picked and dropped: the glow fades in and out over 0.15 s.
    SwapItemPtr pNote = pGroup->m_lItems.getAt(0);
    SpritePtr pGlow = PuzzleStickyNote::glowOf(pNote);
    ASSERT_TRUE(clickItem(pNote));
    ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pNote; }));
    advance(75);
    EXPECT_NEAR(0.5f, pGlow->getAlpha(), 0.01f);
    advance(100);
    ASSERT_TRUE(clickItem(pNote));
    ASSERT_TRUE(until([&] { return isNULL(pGroup->m_pSelected); }));
    advance(75);
    EXPECT_NEAR(0.5f, pGlow->getAlpha(), 0.01f);
    advance(100);
    EXPECT_FLOAT_EQ(0.0f, pGlow->getAlpha());
    EXPECT_EQ(1, pPuzzle->m_pPickUp->m_nPlays);

    int nWrong = 0, nWanted = 0, nSwaps = 0;
    while (nextSwap(pGroup, nWrong, nWanted)) {
        ASSERT_LT(nSwaps++, 10);
        SwapItemPtr pA = pGroup->m_lItems.getAt(nWanted), pB = pGroup->m_lItems.getAt(nWrong);
        Point from = pA->m_ptPosition, to = pB->m_ptPosition;
        std::vector<Point> v = swapNotes(pPuzzle, pGroup, pA, pB, 20);
        EXPECT_NEAR(PuzzleStickyNote::SPEED, speedOf(v, from, to, 20), 1.0f);
        EXPECT_EQ(std::vector<int>{rightCount(pGroup)}, pPuzzle->shownCounters()) << "the new count";
    }
    EXPECT_EQ(nSwaps, pPuzzle->m_pSwap->m_nPlays);
    ASSERT_TRUE(pPuzzle->m_bLighting);
    EXPECT_EQ(std::vector<int>{4}, pPuzzle->shownCounters());

    // All glows light 1.0 s after the last check, the report comes at 2.0 s
    // (read over frames of 10 ms from the frame after the check).
    int nLit = -1, nReported = -1;
    for (int f = 1; f <= 300 && nReported < 0; ++f) {
        frame(10);
        bool bAll = true;
        for (int i = 0; i < 4; ++i)
            bAll = bAll && PuzzleStickyNote::glowOf(pGroup->m_lItems.getAt(i))->getAlpha() == 1.0f;
        if (bAll && nLit < 0)
            nLit = f;
        if (pPuzzle->m_nSolvedHeard > 0)
            nReported = f;
    }
    EXPECT_NEAR(100, nLit, 2);
    EXPECT_NEAR(100, nReported - nLit, 1);
    expectClickIgnoredAndOneReport(pPuzzle, pGroup, pNote);
}

// Two groups of two notes, 250 and 1000 pixels apart (the second beyond
// the window: only its positions are read): the first right alone does
// not end; the glides take 0.5 s and 2.0 s. The counter shows the count of
// the last group.
TEST_F(StickyNotes, GlidesFollowTheDistanceAndTwoGroupsEndOnlyOnceBothAreRight)
{
    std::string sText = "Offset 100 100\nTimeToEnd 0.5\n";
    for (int g = 0; g < 2; ++g) {
        std::string sX = g == 0 ? "250" : "1000", sY = g == 0 ? "50" : "250";
        sText += "Group\nItemHighlight sn_glow 0 0\nContainer sn_spot a\nContainer sn_spot b\n"
                 "ContLocation 0 " + sY + "\nContLocation " + sX + " " + sY + "\n"
                 "ItemLocation 0 " + sY + "\nItemLocation " + sX + " " + sY + "\n"
                 "Item sn_note_red\nItemContainer a\nItem sn_note_blue\nItemContainer b\n";
    }
    sText += "CorrectCounterPrefix sn_count\n";
    script("two.pzl", sText);
    Notes* pPuzzle = launch<Notes>("stickynote", "two.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(3, pPuzzle->getCounterSprites().getLength()) << "the last group's two notes";
    EXPECT_EQ(std::vector<int>{0}, pPuzzle->shownCounters());
    frame();
    SwapGroupPtr pFirst = pPuzzle->getGroups().getAt(0), pSecond = pPuzzle->getGroups().getAt(1);
    SwapItemPtr pA = pFirst->m_lItems.getAt(0), pB = pFirst->m_lItems.getAt(1);
    Point to = pB->m_ptPosition;
    std::vector<Point> v = swapNotes(pPuzzle, pFirst, pA, pB, 10);
    EXPECT_NEAR(50, framesTo(v, to), 1) << "250 px in 0.5 s";
    EXPECT_EQ(2, rightCount(pFirst));
    EXPECT_EQ(std::vector<int>{0}, pPuzzle->shownCounters()) << "the count of the last group checked";
    for (int i = 0; i < 100; ++i)
        frame(30);
    EXPECT_TRUE(pPuzzle->isReady()) << "one right group of two does not end";
    EXPECT_EQ(0, pPuzzle->m_nSolvedHeard);

    // The second group's notes stand beyond the window: picked directly.
    pA = pSecond->m_lItems.getAt(0);
    pB = pSecond->m_lItems.getAt(1);
    to = pB->m_ptPosition;
    pPuzzle->selectItem(pA);
    frame(200);
    pPuzzle->swapItems(pB);
    ASSERT_TRUE(framesUntil([&] { return pSecond->m_bBusy; }, 50));
    SpritePtr pNote = PuzzleGroupSwap::shownSprite(pA);
    v = track(pNote, [&] { return pNote->getPosition() != to; }, 10);
    EXPECT_NEAR(200, framesTo(v, to), 1) << "1000 px in 2.0 s";
    ASSERT_TRUE(framesUntil([&] { return pPuzzle->m_bLighting; }, 100));
    EXPECT_EQ(std::vector<int>{2}, pPuzzle->shownCounters());
    ASSERT_TRUE(framesUntil([&] { return pPuzzle->m_nSolvedHeard > 0; }, 300));
    EXPECT_EQ(1, pPuzzle->m_nSolvedHeard);
    GameMode* pAsMode = pPuzzle;
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 400));
}

TEST_F(StickyNotes, EveryErrorOfADefinitionIsReportedWhenItIsRead)
{
    std::string const sBoard = "Group\nItemHighlight sn_glow 2 3\nContainer sn_spot a\nContLocation 0 0\n"
                               "ItemLocation 0 0\n";
    swapvariant::ErrorCase const cases[] = {
        {"Group\nItemHighlight sn_glow 2\n", "Assertion failed : lTokens.size() >= 4"},
        {"Group\nItemHighlight sn_glow\n", "Assertion failed : lTokens.size() >= 4"},
        {"ItemHighlight sn_glow 2 3\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"Group\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"Item sn_note_red\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"Group\nCorrectCounterPrefix\n", "Assertion failed : lTokens.size() >= 2"},
        {"CorrectCounterPrefix sn_count\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"Group\nContainer sn_spot a\nContLocation 0 0\nItemLocation 0 0\nItem sn_note_red\n",
         "~a note needs its group's ItemHighlight (the glow) before it in 'bad.pzl' at line 5"},
        // A prefix that looks like a format is a name like any other.
        {sBoard + "Item sn_note_red\nItemContainer a\nCorrectCounterPrefix sn_count%s%n\n", "~sn_count%s%n00"},
        {sBoard + "Item sn_note_red\nItemContainer a\nCorrectCounterPrefix sn_count\n", "no error"},
        {"group\nitemhighlight sn_glow 0 0\ncontainer sn_spot a\ncontlocation 0 0\nitemlocation 0 0\n"
         "ITEM sn_note_red\nitemcontainer a\ncorrectcounterprefix sn_count\n",
         "no error"},
    };
    expectErrors<PuzzleStickyNote>(cases);
}

} // namespace
