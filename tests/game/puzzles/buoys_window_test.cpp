// The buoy puzzle in a real window with real X input: the shipped sample
// of two lines played to its win (the tilted counter, the cross-fades of a
// pick, a swap floating above the other buoys at its speed read back over
// frames, the target's quick fade, a right line that keeps taking clicks,
// the correct looks fading in together and the ending at once), the
// counter of the keeper's two lines read at every swap against all their
// buoys, the looks an Item line gives, and every error of a definition
// file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/swap_variant_util.h"

#include "game/puzzles/pz-buoys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using puzzletest::CountingSound;
using swapvariant::nextSwap;
using swapvariant::rightCount;

namespace {

class Buoys : public swapvariant::Counted<PuzzleBuoys> {
public:
    using PuzzleGroupSwap::m_nSolved;
    using Counted::Counted;
    void onInit() override
    {
        Counted::onInit();
        m_pWinSound = m_pWin = new CountingSound("win");
    }
    KEL::SmartPtr<CountingSound> m_pWin;
};

class BuoyPuzzle : public swapvariant::VariantFixture {
protected:
    // A buoy is clicked where its normal look stands.
    bool clickBuoy(SwapItemPtr pItem) { return clickSprite(pItem->m_pWrongSprite); }
    std::string counter(Buoys* pPuzzle) { return (char const*)pPuzzle->getCounterLabel()->getText(); }
    int rightInAll(Buoys* pPuzzle)
    {
        int n = 0;
        for (int g = 0; g < pPuzzle->getGroups().getLength(); ++g)
            n += rightCount(pPuzzle->getGroups().getAt(g));
        return n;
    }
    // A picks, B swaps: B's selected look at once and its normal look gone
    // in 0.15 s, both floating at z 10070; the speed read back over 10 ms
    // frames is returned; frames run until clicks are taken again.
    float swapBuoys(Buoys* pPuzzle, SwapGroupPtr pGroup, SwapItemPtr pA, SwapItemPtr pB)
    {
        Point homeA = pA->m_ptPosition, homeB = pB->m_ptPosition;
        SpritePtr pLookA = PuzzleBuoys::selectLookOf(pA), pLookB = PuzzleBuoys::selectLookOf(pB);
        EXPECT_TRUE(clickBuoy(pA));
        EXPECT_TRUE(until([&] { return pGroup->m_pSelected == pA; }));
        advance(500);
        EXPECT_NEAR(1.0f, pLookA->getAlpha(), 1e-4f);
        EXPECT_NEAR(0.0f, pA->m_pWrongSprite->getAlpha(), 1e-4f);
        EXPECT_TRUE(clickBuoy(pB));
        EXPECT_TRUE(until([&] { return !pPuzzle->isReady(); }));
        EXPECT_TRUE(pGroup->m_bBusy) << "the swap starts with the click";
        EXPECT_NEAR(1.0f, pLookB->getAlpha(), 1e-4f);
        EXPECT_EQ(homeB, pLookB->getPosition());
        EXPECT_EQ(PuzzleBuoys::FLOATING_Z, pA->m_pWrongSprite->getZOrder());
        EXPECT_EQ(PuzzleBuoys::FLOATING_Z, pB->m_pWrongSprite->getZOrder());
        EXPECT_EQ(PuzzleBuoys::FLOATING_Z, pLookA->getZOrder());
        EXPECT_EQ(PuzzleBuoys::FLOATING_Z, pLookB->getZOrder());
        // A click meanwhile does nothing.
        EXPECT_TRUE(pPuzzle->onMouseButtonDown(1, (int)homeA.x + 5, (int)homeA.y + 5));
        EXPECT_EQ(pA, pGroup->m_pSelected);
        advance(80);
        EXPECT_NEAR(0.5f, pB->m_pWrongSprite->getAlpha(), 0.07f) << "B's normal look fading over 0.15 s";
        advance(70);
        EXPECT_NEAR(0.0f, pB->m_pWrongSprite->getAlpha(), 1e-4f);
        SpritePtr pBuoy = pA->m_pWrongSprite;
        std::vector<Point> v = track(pBuoy, [&] { return pBuoy->getPosition() != homeB; }, 10);
        float fSpeed = speedOf(v, homeA, homeB, 10);
        EXPECT_NEAR((homeB - homeA).getLength() / PuzzleBuoys::SPEED * 100.0f, framesTo(v, homeB) + 15, 1.0f)
            << "the whole float from the second click";
        EXPECT_EQ(homeB, pLookA->getPosition());
        frame(1);
        frame(1);
        EXPECT_EQ(PuzzleGroupSwap::ITEM_Z, pA->m_pWrongSprite->getZOrder()) << "back among the others";
        EXPECT_EQ(PuzzleBuoys::SELECT_Z, pLookA->getZOrder());
        EXPECT_EQ(PuzzleGroupSwap::ITEM_Z, pB->m_pWrongSprite->getZOrder());
        // Both cross-fade back over 0.5 s, then clicks are taken again.
        advance(250);
        EXPECT_NEAR(0.5f, pLookA->getAlpha(), 0.05f);
        EXPECT_NEAR(0.5f, pB->m_pWrongSprite->getAlpha(), 0.05f);
        EXPECT_FALSE(pPuzzle->isReady());
        EXPECT_TRUE(framesUntil([&] { return pPuzzle->isReady() || pPuzzle->isEnding(); }, 100));
        EXPECT_FALSE(pGroup->m_bBusy);
        EXPECT_TRUE(isNULL(pGroup->m_pSelected));
        return fSpeed;
    }
};

TEST_F(BuoyPuzzle, TheSampleOfTwoLinesIsPlayedToItsWinWithRealClicks)
{
    Buoys* pPuzzle = launch<Buoys>("buoys%frame", "by_sample.pzl", "harbour");
    ASSERT_NE(nullptr, pPuzzle);
    ASSERT_EQ(2, pPuzzle->getGroups().getLength());
    KEL::SmartPtr<Label> pLabel = pPuzzle->getCounterLabel();
    ASSERT_TRUE(notNULL(pLabel));
    EXPECT_EQ(Point(283.0f, 546.0f), pLabel->getPosition());
    EXPECT_EQ(PuzzleBuoys::COUNTER_Z, pLabel->getZOrder());
    EXPECT_FLOAT_EQ(-7.0f, pLabel->getAngle());
    EXPECT_EQ("Buoys in place: " + std::to_string(rightInAll(pPuzzle)) + " of 6", counter(pPuzzle));
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 3; ++i) {
            SwapItemPtr pItem = pPuzzle->getGroups().getAt(g)->m_lItems.getAt(i);
            EXPECT_TRUE(pItem->m_pWrongSprite->isVisible());
            EXPECT_FALSE(pItem->m_pCorrectSprite->isVisible()) << "no buoy shows it is right";
            EXPECT_NEAR(0.0f, PuzzleBuoys::selectLookOf(pItem)->getAlpha(), 1e-4f);
            EXPECT_EQ(PuzzleBuoys::SELECT_Z, PuzzleBuoys::selectLookOf(pItem)->getZOrder());
        }
    // The counter is drawn tilted: the light pixels of its right half stand
    // at another height than those of its left half (read with the frame's
    // buttons, which it crosses, put aside for a frame).
    pPuzzle->getCustomizer()->showSkipButton(false);
    pPuzzle->getCustomizer()->showSolveLaterButton(false);
    frame();
    std::vector<std::pair<int, int> > vText;
    for (int y = 480; y < 600; ++y)
        for (int x = 270; x < 800; ++x) {
            tilestest::RGB rgb = pixel(x, y);
            if (rgb.r > 200 && rgb.g > 190 && rgb.b > 150)
                vText.push_back({x, y});
        }
    ASSERT_GT(vText.size(), 200u) << "the counter is drawn";
    // The slope of the text: least squares of y over x.
    double fSx = 0, fSy = 0, fSxx = 0, fSxy = 0, fN = (double)vText.size();
    for (auto const& p : vText) {
        fSx += p.first;
        fSy += p.second;
        fSxx += (double)p.first * p.first;
        fSxy += (double)p.first * p.second;
    }
    double fSlope = (fN * fSxy - fSx * fSy) / (fN * fSxx - fSx * fSx);
    EXPECT_NEAR(std::tan(7.0 * M_PI / 180.0), std::abs(fSlope), 0.03) << "7 degrees";
    pPuzzle->getCustomizer()->showSkipButton(true);
    pPuzzle->getCustomizer()->showSolveLaterButton(true);
    SwapGroupPtr pFirst = pPuzzle->getGroups().getAt(0);

    // Picked and dropped: a cross-fade over 0.5 s each way.
    SwapItemPtr pBuoy = pFirst->m_lItems.getAt(0);
    SpritePtr pLook = PuzzleBuoys::selectLookOf(pBuoy);
    ASSERT_TRUE(clickBuoy(pBuoy));
    ASSERT_TRUE(until([&] { return pFirst->m_pSelected == pBuoy; }));
    EXPECT_EQ(pBuoy->m_ptPosition, pLook->getPosition());
    advance(250);
    EXPECT_NEAR(0.5f, pLook->getAlpha(), 0.01f);
    EXPECT_NEAR(0.5f, pBuoy->m_pWrongSprite->getAlpha(), 0.01f);
    advance(250);
    ASSERT_TRUE(clickBuoy(pBuoy));
    ASSERT_TRUE(until([&] { return isNULL(pFirst->m_pSelected); }));
    advance(500);
    EXPECT_NEAR(0.0f, pLook->getAlpha(), 1e-4f);
    EXPECT_NEAR(1.0f, pBuoy->m_pWrongSprite->getAlpha(), 1e-4f);
    EXPECT_EQ(1, pPuzzle->m_pPickUp->m_nPlays);

    int nSwaps = 0;
    for (int g = 0; g < 2; ++g) {
        SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(g);
        int nWrong = 0, nWanted = 0;
        while (nextSwap(pGroup, nWrong, nWanted)) {
            ASSERT_LT(nSwaps++, 10);
            float fSpeed = swapBuoys(pPuzzle, pGroup, pGroup->m_lItems.getAt(nWanted), pGroup->m_lItems.getAt(nWrong));
            EXPECT_NEAR(PuzzleBuoys::SPEED, fSpeed, 1.0f);
            EXPECT_EQ("Buoys in place: " + std::to_string(rightInAll(pPuzzle)) + " of 6", counter(pPuzzle));
        }
        if (g == 0) {
            // A right line alone shows nothing and keeps taking clicks.
            EXPECT_TRUE(pPuzzle->isReady());
            EXPECT_FALSE(pPuzzle->isEnding());
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(pGroup->m_lItems.getAt(i)->m_pCorrectSprite->isVisible());
        }
    }
    EXPECT_EQ(nSwaps, pPuzzle->m_pSwap->m_nPlays);
    EXPECT_EQ("Buoys in place: 6 of 6", counter(pPuzzle)) << "every buoy of both lines";

    // Both lines right: the correct looks fade in together over 0.5 s and
    // the ending has started in the same check, without a 501 of its own.
    ASSERT_TRUE(pPuzzle->isEnding());
    EXPECT_EQ(1, pPuzzle->m_pWin->m_nPlays);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pPuzzle->getResult());
    EXPECT_EQ(0, pPuzzle->m_nSolvedHeard);
    EXPECT_EQ(0, pPuzzle->m_nSolved);
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 3; ++i) {
            SwapItemPtr pItem = pPuzzle->getGroups().getAt(g)->m_lItems.getAt(i);
            EXPECT_TRUE(pItem->m_pCorrectSprite->isVisible());
            EXPECT_FALSE(pItem->m_pWrongSprite->isVisible());
            EXPECT_EQ(pItem->m_ptPosition, pItem->m_pCorrectSprite->getPosition());
            EXPECT_LT(pItem->m_pCorrectSprite->getAlpha(), 0.1f);
        }
    SpritePtr pCorrect = pFirst->m_lItems.getAt(0)->m_pCorrectSprite;
    advance(250);
    EXPECT_NEAR(0.5f, pCorrect->getAlpha(), 0.05f);
    advance(260);
    EXPECT_NEAR(1.0f, pCorrect->getAlpha(), 1e-4f);
    GameMode* pAsMode = pPuzzle;
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 400));
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED)) << "the result, once";
}

// The keeper's docks: the counter counts the buoys of both lines against
// all six, never past its total: none right at the start, the top line
// and one buoy of the bottom line make four, both lines six. (A puzzle of
// one line counts against its three: see the next test.)
TEST_F(BuoyPuzzle, TheCounterOfTwoLinesCountsAgainstEveryBuoy)
{
    Buoys* pPuzzle = launch<Buoys>("buoys%frame", "c02_s01_buoys.pzl", "c02s01buoys");
    ASSERT_NE(nullptr, pPuzzle);
    ASSERT_EQ(2, pPuzzle->getGroups().getLength());
    frame();
    EXPECT_EQ("Buoys in place: 0 of 6", counter(pPuzzle)) << "each line of three distinct buoys starts all wrong";
    std::vector<std::string> seen;
    for (int g = 0; g < 2; ++g) {
        SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(g);
        int nWrong = 0, nWanted = 0;
        while (nextSwap(pGroup, nWrong, nWanted)) {
            ASSERT_LT(seen.size(), 6u);
            swapBuoys(pPuzzle, pGroup, pGroup->m_lItems.getAt(nWanted), pGroup->m_lItems.getAt(nWrong));
            seen.push_back(counter(pPuzzle));
        }
    }
    // A line of three all wrong takes two swaps: one buoy right, then all.
    EXPECT_EQ((std::vector<std::string>{"Buoys in place: 1 of 6", "Buoys in place: 3 of 6", "Buoys in place: 4 of 6",
                                        "Buoys in place: 6 of 6"}),
              seen);
    EXPECT_TRUE(pPuzzle->isEnding());
}

TEST_F(BuoyPuzzle, AnItemLineGivesItsLooksAndBadLinesAreReported)
{
    // One image: the normal look is that image at half opacity; two: the
    // second is the normal look; three: the third is the selected look. A
    // buoy without a selected look shows its normal look when picked.
    script("looks.pzl", "Group\nContainer by_mark a\nContainer by_mark b\nContainer by_mark c\n"
                        "ContLocation 0 300\nContLocation 200 300\nContLocation 400 300\n"
                        "ItemLocation 0 230\nItemLocation 200 230\nItemLocation 400 230\n"
                        "Item by_buoy_red_correct\nItemContainer a\n"
                        "Item by_buoy_green_correct by_buoy_green_normal\nItemContainer b\n"
                        "Item by_buoy_blue_correct by_buoy_blue_normal by_buoy_blue_selected\nItemContainer c\n");
    Buoys* pPuzzle = launch<Buoys>("buoys", "looks.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    SwapGroupPtr pGroup = pPuzzle->getGroups().getAt(0);
    auto find = [&](char const* psImage) {
        for (int i = 0; i < 3; ++i)
            if (pGroup->m_lItems.getAt(i)->m_pCorrectSprite->getImage()->getName() == KEL::String(psImage))
                return pGroup->m_lItems.getAt(i);
        return SwapItemPtr();
    };
    SwapItemPtr pRed = find("by_buoy_red_correct"), pGreen = find("by_buoy_green_correct"),
                pBlue = find("by_buoy_blue_correct");
    ASSERT_TRUE(pRed && pGreen && pBlue);
    EXPECT_EQ(KEL::String("by_buoy_red_correct"), pRed->m_pWrongSprite->getImage()->getName());
    EXPECT_FLOAT_EQ(0.5f, pRed->m_pWrongSprite->getAlpha());
    EXPECT_EQ(KEL::String("by_buoy_green_normal"), pGreen->m_pWrongSprite->getImage()->getName());
    EXPECT_NEAR(1.0f, pGreen->m_pWrongSprite->getAlpha(), 1e-4f);
    EXPECT_EQ(KEL::String("by_buoy_green_normal"), PuzzleBuoys::selectLookOf(pGreen)->getImage()->getName());
    EXPECT_EQ(KEL::String("by_buoy_blue_selected"), PuzzleBuoys::selectLookOf(pBlue)->getImage()->getName());
    EXPECT_EQ("Buoys in place: " + std::to_string(rightCount(pGroup)) + " of 3", counter(pPuzzle));
    frame();
    // Buoys 400 px apart float for 1.0 s.
    SwapItemPtr pLeft = pGroup->m_lItems.getAt(0), pRight = pGroup->m_lItems.getAt(2);
    Point to = pRight->m_ptPosition;
    ASSERT_TRUE(clickBuoy(pLeft));
    ASSERT_TRUE(until([&] { return pGroup->m_pSelected == pLeft; }));
    ASSERT_TRUE(clickBuoy(pRight));
    ASSERT_TRUE(until([&] { return pGroup->m_bBusy; }));
    SpritePtr pMoving = pLeft->m_pWrongSprite;
    std::vector<Point> v = track(pMoving, [&] { return pMoving->getPosition() != to; }, 10);
    EXPECT_NEAR(100, framesTo(v, to), 1);
    pPuzzle->end();
    frame();

    swapvariant::ErrorCase const cases[] = {
        {"Item by_buoy_red_correct\n", "Assertion failed : notNULL(pCtx->pGroup)"},
        {"Group\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"Group\nContainer by_mark\n", "Assertion failed : lTokens.size() >= 3"},
        {"Group\nContainer by_mark a\nContLocation 0 0\nItem by_buoy_red_correct\n",
         "~the group has fewer ItemLocation lines than items in 'bad.pzl' at line 1"},
        // Buoys use no highlight pictures.
        {"Group\nContainer by_mark a\nContLocation 0 0\nItemLocation 0 0\nitem by_buoy_red_correct\n"
         "ItemContainer a\n",
         "no error"},
    };
    expectErrors<PuzzleBuoys>(cases);
}

} // namespace
