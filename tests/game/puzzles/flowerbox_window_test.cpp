// The flower-box puzzle in a real window with real X input: the shipped
// sample played to its win (a flower in place keeps its dim look until
// its highlighting group is complete, which then lights together with the
// match sound once and takes no more clicks), two highlighting groups lit
// by one swap with one sound, and every error of a definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/swap_variant_util.h"
#include "kel/testutil/table_rows.h"

#include "game/puzzles/pz-flowerbox.h"

#include <gtest/gtest.h>

using puzzletest::CountingSound;
using swapvariant::nextSwap;

namespace {

class Boxes : public PuzzleFlowerbox {
public:
    using PuzzleGroupSwap::m_nSolved;
    Boxes(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleFlowerbox(psName, lFiles) {}
    void onInit() override
    {
        PuzzleFlowerbox::onInit();
        m_pSfxPickUp = m_pPickUp = new CountingSound("pickup");
        m_pSfxMatch = m_pMatch = new CountingSound("match");
    }
    void onCallback(int nId, void* pData) override
    {
        m_nSolvedHeard += nId == CB_SOLVED;
        PuzzleFlowerbox::onCallback(nId, pData);
    }
    KEL::SmartPtr<CountingSound> m_pPickUp, m_pMatch;
    int m_nSolvedHeard = 0;
};

class FlowerBoxes : public swapvariant::VariantFixture {
protected:
    static FlowerboxGroup* boxes(SwapGroupPtr const& pGroup) { return dynamic_cast<FlowerboxGroup*>(pGroup.getObject()); }
    // A flower is clicked where its dim look stands.
    bool clickFlower(SwapItemPtr pItem) { return clickSprite(pItem->m_pWrongSprite); }
    // Picks A, then B: the two change places in 0.5 s.
    void swapFlowers(SwapGroupPtr pGroup, SwapItemPtr pA, SwapItemPtr pB)
    {
        ASSERT_TRUE(clickFlower(pA));
        ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pA; }));
        ASSERT_TRUE(clickFlower(pB));
        ASSERT_TRUE(until([&] { return pGroup->m_bBusy; }));
        EXPECT_TRUE(isNULL(pGroup->m_pSelected));
        advance(490);
        EXPECT_TRUE(pGroup->m_bBusy);
        // Done in the frames that end the slide.
        for (int i = 0; i < 3 && pGroup->m_bBusy; ++i)
            frame(10);
        EXPECT_FALSE(pGroup->m_bBusy);
    }
};

TEST_F(FlowerBoxes, TheSampleIsPlayedToItsWinWithRealClicks)
{
    Boxes* pPuzzle = launch<Boxes>("flowerbox%frame", "fb_sample.pzl", "window");
    ASSERT_NE(nullptr, pPuzzle);
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    FlowerboxGroup* pBoxes = boxes(pGroup);
    ASSERT_NE(nullptr, pBoxes);
    ASSERT_EQ(2, pBoxes->lHighlightingGroups.getLength());
    testrows::eachIndex(2, [&](int h) {
        FlowerboxHighGroupPtr pHigh = pBoxes->lHighlightingGroups.getAt(h);
        ASSERT_EQ(2, pHigh->m_lMembers.getLength());
        EXPECT_FALSE(pHigh->m_bComplete) << "the shuffle leaves every pair apart";
        for (int m = 0; m < 2; ++m) {
            EXPECT_TRUE(pHigh->m_lMembers.getAt(m)->m_pWrongSprite->isVisible());
            EXPECT_FALSE(pHigh->m_lMembers.getAt(m)->m_pCorrectSprite->isVisible());
        }
    });
    EXPECT_EQ(0, pPuzzle->m_pMatch->m_nPlays);
    frame();

    // Picked and dropped: the ring comes and goes.
    SwapItemPtr pFlower = pGroup->m_lItems.getAt(0);
    ASSERT_TRUE(clickFlower(pFlower));
    ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pFlower; }));
    EXPECT_TRUE(pPuzzle->hasSprite(pGroup->m_pHighlight));
    EXPECT_EQ(pFlower->m_ptPosition, pGroup->m_pHighlight->getPosition());
    ASSERT_TRUE(clickFlower(pFlower));
    ASSERT_TRUE(until([&] { return isNULL(pGroup->m_pSelected); }));
    EXPECT_FALSE(pPuzzle->hasSprite(pGroup->m_pHighlight));
    EXPECT_EQ(1, pPuzzle->m_pPickUp->m_nPlays);

    int nWrong = 0, nWanted = 0, nSwaps = 0, nLit = 0, nMatches = 0;
    while (nextSwap(pGroup, nWrong, nWanted)) {
        ASSERT_LT(nSwaps++, 10);
        SwapItemPtr pA = pGroup->m_lItems.getAt(nWanted), pB = pGroup->m_lItems.getAt(nWrong);
        swapFlowers(pGroup, pA, pB);
        int nNowLit = 0;
        for (int h = 0; h < 2; ++h) {
            FlowerboxHighGroupPtr pHigh = pBoxes->lHighlightingGroups.getAt(h);
            bool bAllRight = true;
            for (int m = 0; m < 2; ++m)
                bAllRight = bAllRight && pHigh->m_lMembers.getAt(m)->m_bCorrect;
            EXPECT_EQ(bAllRight, pHigh->m_bComplete);
            nNowLit += pHigh->m_bComplete;
            for (int m = 0; m < 2; ++m) {
                SwapItemPtr pMember = pHigh->m_lMembers.getAt(m);
                // Right alone is not enough to look right.
                EXPECT_EQ(pHigh->m_bComplete, pMember->m_pCorrectSprite->isVisible());
                EXPECT_NE(pHigh->m_bComplete, pMember->m_pWrongSprite->isVisible());
                SpritePtr pShown = pHigh->m_bComplete ? pMember->m_pCorrectSprite : pMember->m_pWrongSprite;
                EXPECT_EQ(pMember->m_ptPosition, pShown->getPosition());
            }
        }
        // The match sound once for the pairs a swap lights.
        EXPECT_EQ(nMatches + (nNowLit > nLit ? 1 : 0), pPuzzle->m_pMatch->m_nPlays);
        nMatches = pPuzzle->m_pMatch->m_nPlays;
        nLit = nNowLit;
        // A lit flower takes no click.
        for (int h = 0; h < 2 && !pPuzzle->isSolvedReported(); ++h) {
            FlowerboxHighGroupPtr pHigh = pBoxes->lHighlightingGroups.getAt(h);
            if (!pHigh->m_bComplete)
                continue;
            Point centre = centreOf(pHigh->m_lMembers.getAt(0)->m_pCorrectSprite);
            EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, (int)centre.x, (int)centre.y));
            EXPECT_TRUE(isNULL(pGroup->m_pSelected));
        }
    }
    EXPECT_EQ(2, nLit);
    EXPECT_EQ(1, pPuzzle->m_nSolved);
    EXPECT_EQ(1, pPuzzle->m_nSolvedHeard);
    GameMode* pAsMode = pPuzzle;
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 400));
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
}

// Two highlighting groups of one flower each, which the shuffle leaves
// crossed: one swap lights both with a single match sound and solves.
TEST_F(FlowerBoxes, OneSwapLightingTwoGroupsPlaysTheMatchSoundOnce)
{
    script("pair.pzl", "Group\nItemHighlight fb_ring\nContainer fb_box a\nContainer fb_box b\n"
                       "ContLocation 100 300\nContLocation 300 300\nItemLocation 110 240\nItemLocation 310 240\n"
                       "HighlightingGroup\nItem fb_flower_red fb_flower_red_dim\nItemContainer a\n"
                       "HighlightingGroup\nItem fb_flower_blue fb_flower_blue_dim\nItemContainer b\n");
    Boxes* pPuzzle = launch<Boxes>("flowerbox", "pair.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    frame();
    swapFlowers(pGroup, pGroup->m_lItems.getAt(0), pGroup->m_lItems.getAt(1));
    EXPECT_EQ(1, pPuzzle->m_pMatch->m_nPlays);
    EXPECT_TRUE(pPuzzle->isSolvedReported());
    EXPECT_EQ(1, pPuzzle->m_nSolvedHeard);
}

// Of two overlapping flowers under the pointer, the one placed further
// right (or lower) is picked, though the other comes first in the file.
TEST_F(FlowerBoxes, AClickOnOverlappingFlowersPicksTheOnePlacedFurtherRight)
{
    script("overlap.pzl", "Group\nItemHighlight fb_ring\nContainer fb_box a\nContainer fb_box b\n"
                          "ContLocation 100 300\nContLocation 300 300\nItemLocation 200 200\nItemLocation 220 200\n"
                          "HighlightingGroup\nItem fb_flower_red fb_flower_red_dim\nItemContainer b\n"
                          "Item fb_flower_blue fb_flower_blue_dim\nItemContainer a\n");
    Boxes* pPuzzle = launch<Boxes>("flowerbox", "overlap.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    FlowerboxHighGroupPtr pHigh = boxes(pGroup)->lHighlightingGroups.getAt(0);
    // Both wrong where the file put them: the shuffle keeps that order.
    ASSERT_EQ(pHigh->m_lMembers.getAt(0), pGroup->m_lItems.getAt(0));
    frame();
    ASSERT_TRUE(clickAt(235, 210)) << "on both flowers";
    ASSERT_TRUE(until([&] { return notNULL(pGroup->m_pSelected); }));
    EXPECT_EQ(pGroup->m_lItems.getAt(1), pGroup->m_pSelected);
}

TEST_F(FlowerBoxes, EveryErrorOfADefinitionIsReportedWhenItIsRead)
{
    std::string const sBox = "Group\nItemHighlight fb_ring\nContainer fb_box a\nContLocation 0 0\n"
                             "ItemLocation 0 0\n";
    struct Case {
        std::string sDefinition;
        std::string sError;
    };
    Case const cases[] = {
        {"HighlightingGroup\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {sBox + "Item fb_flower_red\n", "Assertion failed : !pFGroup->lHighlightingGroups.isEmpty()"},
        {"Group\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"Item fb_flower_red\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"SfxMatch\n", "Assertion failed : lTokens.size() >= 2"},
        {sBox + "HighlightingGroup extra tokens\nItem fb_flower_red\nItemContainer a\nSfxMatch CHIME\n", "no error"},
        // A group without highlighting groups counts as solved.
        {"Group\n", "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sDefinition);
        EXPECT_EQ(c.sError, setUpError<PuzzleFlowerbox>("probe", c.sDefinition));
    }
}

} // namespace
