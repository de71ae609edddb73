// The remove-pairs puzzle in a real window, started by its type name with
// the framework's frame: the shipped three-step puzzle played with real X
// clicks through plain pairs (pulse, deselect, mismatch, fade-out), a turned
// grid of alternatives matched in reverse order with the fly-out, and
// shared highlights with selected positions, under WaitMode, to 501; the
// fly-out's path and times, when a faded step is cleared, when WaitMode
// takes clicks again, the grid's angles and cells, the hit test and
// selection rules, how the definition is read, and its errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/scscale.h"
#include "ho/puzzles/pz-removepairs.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using puzzletest::CountingSound;

namespace {

class RemovePairs : public puzzleplay::PuzzleWindowFixture {
protected:
    PuzzleRemovePairs* startPairs(std::string const& sDefinition)
    {
        script("pairs.pzl", sDefinition);
        return counted(start<PuzzleRemovePairs>("RemovePairs", "pairs.pzl"));
    }
    // Set up without being pushed (nothing moves), with a frame of its own.
    std::unique_ptr<PuzzleRemovePairs> setUp(std::string const& sDefinition)
    {
        std::unique_ptr<PuzzleRemovePairs> pPairs = setUpPuzzle<PuzzleRemovePairs>("RemovePairs", sDefinition);
        counted(pPairs.get());
        return pPairs;
    }
    std::string setUpError(std::string const& sDefinition)
    {
        return DragWindowFixture::setUpError<PuzzleRemovePairs>("RemovePairs", sDefinition, "quiet.pzl");
    }
    // Every step's sounds counted together.
    PuzzleRemovePairs* counted(PuzzleRemovePairs* pPairs)
    {
        if (!pPairs)
            return nullptr;
        m_pSelect = new CountingSound("select");
        m_pMatch = new CountingSound("match");
        m_pError = new CountingSound("error");
        for (int i = 0; i < pPairs->getSteps().getLength(); ++i) {
            PRPStep* pStep = pPairs->getSteps().getAt(i);
            pStep->m_pSfxSelect = m_pSelect;
            pStep->m_pSfxMatch = m_pMatch;
            pStep->m_pSfxError = m_pError;
        }
        return pPairs;
    }
    // Plays of select, match and error as one number.
    int sounds() const { return m_pSelect->m_nPlays * 100 + m_pMatch->m_nPlays * 10 + m_pError->m_nPlays; }

    static PRPItem* item(PuzzleRemovePairs* pPairs, int nGroup, int nIndex)
    {
        return pPairs->getCurrentStep()->m_lGroups.getAt(nGroup)->getItems().getAt(nIndex);
    }
    static Point centreOf(PRPItem* pItem) { return pItem->m_pSprite->getPosition(); }
    // A real click on the middle of the item's picture, pumped until the
    // puzzle has seen the release.
    bool clickItem(PRPItem* pItem)
    {
        Point p = centreOf(pItem);
        return clickAt((int)lroundf(p.x), (int)lroundf(p.y));
    }
    // Frames of 10 ms until the condition holds; the seconds it took, or -1.
    float secondsUntil(std::function<bool()> const& condition, float fMost = 5.0f)
    {
        for (int i = 0; i * 0.01f <= fMost; ++i) {
            if (condition())
                return i * 0.01f;
            frame(10);
        }
        return -1.0f;
    }

    KEL::SmartPtr<CountingSound> m_pSelect, m_pMatch, m_pError;
};

bool near(Point const& a, Point const& b, float fBy)
{
    return fabsf(a.x - b.x) <= fBy && fabsf(a.y - b.y) <= fBy;
}

bool whole(float fAngle)
{
    return fAngle == floorf(fAngle) && fAngle >= -30.0f && fAngle <= 30.0f;
}

TEST_F(RemovePairs, TheShippedPuzzleIsPlayedThroughItsThreeStepsToItsWin)
{
    PuzzleRemovePairs* pPairs = counted(start<PuzzleRemovePairs>("RemovePairs", "sample_removepairs.pzl", "sample"));
    ASSERT_NE(nullptr, pPairs);
    ASSERT_EQ(3, pPairs->getSteps().getLength());
    EXPECT_EQ(1, pPairs->getStepNumber());
    frame();

    // ---- Step 1: plain pairs where their pictures lie.
    PRPItem* pSun1 = item(pPairs, 0, 0);
    PRPItem* pSun2 = item(pPairs, 0, 1);
    PRPItem* pMoon1 = item(pPairs, 1, 0);
    EXPECT_EQ(Point(130, 150), centreOf(pSun1));
    EXPECT_EQ(Point(550, 410), centreOf(pSun2));
    EXPECT_EQ(22, pSun1->m_pSprite->getZOrder());
    EXPECT_EQ(23, pMoon1->m_pSprite->getZOrder());
    EXPECT_TRUE(tilestest::near(tilestest::RGB{230, 180, 30}, pixel(130, 150), 3)) << tilestest::text(pixel(130, 150));

    // Selected: the symbol pulses; clicked again: deselected, silently.
    ASSERT_TRUE(clickItem(pSun1));
    ASSERT_TRUE(until([&] { return pSun1->m_nState == PRPItem::STATE_SELECTED; }));
    EXPECT_NE(nullptr, pSun1->m_pSprite->findController<SCSinusoidScale>(0));
    EXPECT_EQ(100, sounds());
    ASSERT_TRUE(clickItem(pSun1));
    ASSERT_TRUE(until([&] { return pSun1->m_nState == PRPItem::STATE_NORMAL; }));
    EXPECT_EQ(nullptr, pSun1->m_pSprite->findController<SCSinusoidScale>(0));
    EXPECT_EQ(100, sounds());

    // A sun and a moon: the error sound; a plain mismatch starts no effect,
    // so the next click is taken at once.
    ASSERT_TRUE(clickItem(pSun1));
    ASSERT_TRUE(clickItem(pMoon1));
    ASSERT_TRUE(until([&] { return sounds() == 201; }));
    EXPECT_EQ(PuzzleRemovePairs::STATE_PLAYING, pPairs->getState());
    EXPECT_EQ(0, pPairs->getCurrentStep()->getSelectionCount());
    ASSERT_TRUE(framesUntil([&] { return pSun1->m_pSprite->getScaleX() == 1.0f; }, 100));

    // Each pair matched in turn; while a match fades, clicks wait.
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        PRPItem* pFirst = item(pPairs, g, 0);
        PRPItem* pSecond = item(pPairs, g, 1);
        ASSERT_TRUE(clickItem(pFirst));
        ASSERT_TRUE(clickItem(pSecond));
        ASSERT_TRUE(until([&] { return pSecond->m_nState == PRPItem::STATE_MATCHED; }));
        EXPECT_EQ(PRPItem::STATE_MATCHED, pFirst->m_nState);
        if (g < 2) {
            EXPECT_EQ(PuzzleRemovePairs::STATE_WAITING, pPairs->getState());
            PRPItem* pOther = item(pPairs, g + 1, 0);
            ASSERT_TRUE(clickItem(pOther));
            for (int i = 0; i < 3; ++i)
                pump();
            EXPECT_NE(PRPItem::STATE_SELECTED, pOther->m_nState) << "a click while the match fades";
            EXPECT_EQ(0, pPairs->getCurrentStep()->getSelectionCount());
            float fWait = secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; });
            EXPECT_NEAR(1.2f, fWait, 0.05f);
            EXPECT_EQ(0.0f, pFirst->m_pSprite->getAlpha());
        }
    }
    EXPECT_EQ(500 + 30 + 1, sounds()) << "five selects, three matches, one mismatch";
    ASSERT_GE(secondsUntil([&] { return pPairs->getStepNumber() == 2; }), 0.0f);
    EXPECT_EQ(PuzzleRemovePairs::STATE_PLAYING, pPairs->getState()) << "leaving the step ends the wait";

    // ---- Step 2: alternatives on a turned 3 x 2 grid, matched from the
    // last pair back, flying out.
    std::set<std::pair<int, int> > cells;
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 2; ++i) {
            PRPItem* pItem = item(pPairs, g, i);
            Point p = centreOf(pItem);
            EXPECT_TRUE(whole(pItem->m_pSprite->getAngle())) << pItem->m_pSprite->getAngle();
            int nColumn = ((int)p.x - 250) / 150, nRow = ((int)p.y - 220) / 150;
            EXPECT_EQ(Point((float)(250 + 150 * nColumn), (float)(220 + 150 * nRow)), p);
            cells.insert(std::make_pair(nColumn, nRow));
        }
    }
    EXPECT_EQ(6u, cells.size()) << "every item in a cell of its own";
    frame();
    PRPItem* pStar = item(pPairs, 2, 0);
    ASSERT_TRUE(clickItem(pStar));
    ASSERT_TRUE(until([&] { return pStar->m_nState == PRPItem::STATE_SELECTED; }));
    frame();
    Point star = centreOf(pStar);
    EXPECT_TRUE(tilestest::near(tilestest::RGB{255, 255, 255}, pixel((int)star.x, (int)star.y), 3))
        << "the selected picture's white core";
    ASSERT_TRUE(clickItem(pStar));
    ASSERT_TRUE(until([&] { return pStar->m_nState == PRPItem::STATE_NORMAL; }));
    frame();
    EXPECT_TRUE(tilestest::near(tilestest::RGB{200, 60, 160}, pixel((int)star.x, (int)star.y), 3));

    // The first pair first: a mismatch in this order; the wrong look holds
    // the clicks for its 0.5 s.
    int nSounds = sounds();
    ASSERT_TRUE(clickItem(item(pPairs, 0, 0)));
    ASSERT_TRUE(clickItem(item(pPairs, 0, 1)));
    ASSERT_TRUE(until([&] { return sounds() == nSounds + 101; }));
    EXPECT_EQ(PRPItem::STATE_WRONG, item(pPairs, 0, 1)->m_nState);
    float fPause = secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; });
    EXPECT_NEAR(0.5f, fPause, 0.05f);
    ASSERT_GE(secondsUntil([&] { return item(pPairs, 0, 0)->m_nState == PRPItem::STATE_NORMAL; }, 0.1f), 0.0f);

    for (int g = 2; g >= 0; --g) {
        SCOPED_TRACE(g);
        PRPItem* pFirst = item(pPairs, g, 0);
        PRPItem* pSecond = item(pPairs, g, 1);
        ASSERT_TRUE(clickItem(pFirst));
        ASSERT_TRUE(clickItem(pSecond));
        ASSERT_TRUE(until([&] { return pSecond->m_nState == PRPItem::STATE_MATCHED; }));
        EXPECT_EQ(PuzzleRemovePairs::FLYING_Z, pFirst->m_pSprite->getZOrder());
        if (g > 0) {
            float fFlight = secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; });
            EXPECT_NEAR(1.0f, fFlight, 0.05f);
            EXPECT_TRUE(near(Point(50, 300), centreOf(pFirst), 0.01f));
            EXPECT_TRUE(near(Point(50, 300), centreOf(pSecond), 0.01f));
        }
    }
    ASSERT_GE(secondsUntil([&] { return pPairs->getStepNumber() == 3; }), 0.0f);

    // ---- Step 3: shared highlight frames; the selection goes to the top.
    PRPItem* pLeaf1 = item(pPairs, 0, 0);
    PRPItem* pLeaf2 = item(pPairs, 0, 1);
    PRPItem* pDrop = item(pPairs, 1, 0);
    Point leafPlace = centreOf(pLeaf1);
    Point dropPlace = centreOf(pDrop);
    EXPECT_FALSE(pLeaf1->m_pHighlight->isVisible());
    EXPECT_EQ(pLeaf1->m_pSprite->getZOrder() + 1, pLeaf1->m_pHighlight->getZOrder());
    ASSERT_TRUE(clickItem(pLeaf1));
    ASSERT_TRUE(until([&] { return pLeaf1->m_nState == PRPItem::STATE_SELECTED; }));
    // The middle of the turned picture's box, in whole pixels.
    EXPECT_TRUE(near(Point(330, 80), centreOf(pLeaf1), 1.0f));
    EXPECT_TRUE(pLeaf1->m_pHighlight->isVisible());
    EXPECT_EQ(1.0f, pLeaf1->m_pHighlight->getAlpha());
    // A drop with it: both wrong, their highlights fade for 1.2 s, then
    // both go back to their places.
    ASSERT_TRUE(clickItem(pDrop));
    ASSERT_TRUE(until([&] { return pDrop->m_nState == PRPItem::STATE_WRONG; }));
    EXPECT_TRUE(near(Point(470, 80), centreOf(pDrop), 1.0f));
    EXPECT_EQ(2, pPairs->getPendingEffects());
    float fWrong = secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; });
    EXPECT_NEAR(1.2f, fWrong, 0.05f);
    EXPECT_EQ(leafPlace, centreOf(pLeaf1));
    EXPECT_EQ(dropPlace, centreOf(pDrop));
    EXPECT_FALSE(pDrop->m_pHighlight->isVisible());

    // The leaves matched: the last step is cleared as they fade, and 501
    // follows once the wait is over.
    ASSERT_TRUE(clickItem(pLeaf1));
    ASSERT_TRUE(clickItem(pLeaf2));
    ASSERT_TRUE(until([&] { return pLeaf2->m_nState == PRPItem::STATE_MATCHED; }));
    EXPECT_TRUE(near(Point(470, 80), centreOf(pLeaf2), 1.0f));
    EXPECT_EQ(4, pPairs->getPendingEffects()) << "two sprites of each item";
    float fLeaves = secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; });
    EXPECT_NEAR(1.2f, fLeaves, 0.05f);
    EXPECT_TRUE(m_pHost->m_ids.empty());
    ASSERT_TRUE(clickItem(pDrop));
    ASSERT_TRUE(clickItem(item(pPairs, 1, 1)));
    ASSERT_TRUE(until([&] { return pDrop->m_nState == PRPItem::STATE_MATCHED; }));
    ASSERT_GE(secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_SOLVED; }), 0.0f);
    EXPECT_EQ(3, pPairs->getStepNumber());
    EXPECT_TRUE(pPairs->isEnding());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

// The fly-out of an alternatives pair from y = 600 (the second pair keeps
// the step in play): the parabola peaks at y = 201, the fade runs from
// 0.5 s to 0.75 s, z 2000, the end at (50, 300) whatever the Offset, and
// the callback at 1.0 s.
TEST_F(RemovePairs, TheFlyOutPeaksFadesAndEndsWhereItShould)
{
    struct Case {
        char const* psOffset;
        float fPeak; // the path's highest point (-1: not looked at)
    };
    Case const cases[] = {{"Offset 370 570\n", 201.0f}, {"Offset 100 40\n", -1.0f}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psOffset);
        PuzzleRemovePairs* pPairs = startPairs(std::string(c.psOffset) +
                                               "WaitMode\nAlternatives\nRemoveItemEffect flyout\n"
                                               "Pair rp_sun rp_sun_sel rp_sun rp_sun_sel\n"
                                               "Pair rp_moon rp_moon_sel rp_moon rp_moon_sel\n");
        ASSERT_NE(nullptr, pPairs);
        PRPStep* pStep = pPairs->getCurrentStep();
        PRPGroup* pGroup = pStep->m_lGroups.getAt(0);
        SpritePtr pSprite = pGroup->getItems().getAt(0)->m_pSprite;
        Point from = pSprite->getPosition();
        pStep->clickItem(pGroup, 0);
        pStep->clickItem(pGroup, 1);
        EXPECT_EQ(PuzzleRemovePairs::FLYING_Z, pSprite->getZOrder());
        EXPECT_EQ(PuzzleRemovePairs::STATE_WAITING, pPairs->getState());
        float fHighest = from.y, fFadeStart = -1, fFadeEnd = -1, fCallback = -1;
        for (int i = 1; i <= 120 && fCallback < 0; ++i) {
            frame(10);
            float t = i * 0.01f;
            fHighest = fminf(fHighest, pSprite->getPosition().y);
            if (fFadeStart < 0 && pSprite->getAlpha() < 1.0f)
                fFadeStart = t;
            if (fFadeEnd < 0 && pSprite->getAlpha() <= 0.0f)
                fFadeEnd = t;
            if (pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING)
                fCallback = t;
        }
        if (c.fPeak >= 0) {
            EXPECT_NEAR(c.fPeak, fHighest, 1.0f);
        }
        EXPECT_NEAR(0.5f, fFadeStart, 0.03f);
        EXPECT_NEAR(0.75f, fFadeEnd, 0.03f);
        EXPECT_NEAR(1.0f, fCallback, 0.03f);
        EXPECT_TRUE(near(Point(50, 300), pSprite->getPosition(), 0.01f));
        EXPECT_EQ(1, pPairs->getStepNumber());
        pPairs->end();
        frame();
    });
}

// A plain pair faded out over 1.2 s: its step is left once the pictures are
// down to an opacity of 0.1, about 1.08 s after the match.
TEST_F(RemovePairs, AFadedStepIsClearedAtATenthOfItsOpacity)
{
    PuzzleRemovePairs* pPairs = startPairs("Pair rp_p_sun_1 rp_p_sun_2\nStep\nPair rp_sun rp_moon\n");
    ASSERT_NE(nullptr, pPairs);
    PRPStep* pStep = pPairs->getCurrentStep();
    PRPGroup* pGroup = pStep->m_lGroups.getAt(0);
    pStep->clickItem(pGroup, 0);
    pStep->clickItem(pGroup, 1);
    EXPECT_FALSE(pStep->isSolved());
    float fCleared = secondsUntil([&] { return pPairs->getStepNumber() == 2; });
    EXPECT_NEAR(1.08f, fCleared, 0.025f);
    float fAlpha = pGroup->getItems().getAt(0)->m_pSprite->getAlpha();
    EXPECT_LE(fAlpha, 0.1f);
    EXPECT_GT(fAlpha, 0.05f);
    EXPECT_EQ(nullptr, pGroup->getItems().getAt(0)->m_pSprite->getMode()) << "the old step's pictures left";
    EXPECT_EQ(static_cast<GameMode*>(pPairs), item(pPairs, 0, 0)->m_pSprite->getMode());
}

// A group of three with group size 2 leaves play at its first match: its
// third item takes no click and the step never ends.
TEST_F(RemovePairs, AGroupIsMatchedOnce)
{
    PuzzleRemovePairs* pPairs = startPairs("Pair rp_p_sun_1 rp_p_sun_2 rp_p_moon_1\nStep\nPair rp_sun rp_moon\n");
    ASSERT_NE(nullptr, pPairs);
    PRPStep* pStep = pPairs->getCurrentStep();
    PRPGroup* pGroup = pStep->m_lGroups.getAt(0);
    pStep->clickItem(pGroup, 0);
    pStep->clickItem(pGroup, 1);
    EXPECT_TRUE(pStep->m_lRemainingGroups.isEmpty());
    for (int i = 0; i < 200; ++i)
        frame(10);
    EXPECT_EQ(1, pPairs->getStepNumber());
    Point third = pGroup->getItems().getAt(2)->m_pSprite->getPosition();
    EXPECT_TRUE(pPairs->onMouseButtonUp(1, (int)third.x, (int)third.y));
    EXPECT_EQ(0, pStep->getSelectionCount());
    EXPECT_EQ(PRPItem::STATE_NORMAL, pGroup->getItems().getAt(2)->m_nState);
}

// Solve later takes the puzzle off the stack and it comes back as it was;
// Skip ends it with 503.
TEST_F(RemovePairs, SolveLaterResumesAsItWasAndSkipReports503)
{
    PuzzleRemovePairs* pPairs = counted(start<PuzzleRemovePairs>("RemovePairs", "sample_removepairs.pzl", "later"));
    ASSERT_NE(nullptr, pPairs);
    PRPItem* pSun = item(pPairs, 0, 0);
    ASSERT_TRUE(clickItem(pSun));
    ASSERT_TRUE(until([&] { return pSun->m_nState == PRPItem::STATE_SELECTED; }));
    ASSERT_TRUE(clickFrameButton(pPairs->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return !m_pHost->m_ids.empty(); }));
    EXPECT_FALSE(onStack(pPairs));
    EXPECT_EQ(pPairs, start<PuzzleRemovePairs>("RemovePairs", "sample_removepairs.pzl", "later"));
    EXPECT_EQ(PRPItem::STATE_SELECTED, pSun->m_nState) << "resumed as it was";
    EXPECT_EQ(1, pPairs->getCurrentStep()->getSelectionCount());
    ASSERT_TRUE(clickItem(item(pPairs, 0, 1)));
    ASSERT_TRUE(until([&] { return pSun->m_nState == PRPItem::STATE_MATCHED; }));
    ASSERT_TRUE(clickFrameButton(pPairs->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }, 400));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pHost->m_ids);
}

// WaitMode holds clicks until the effects a judged selection started have
// all ended, and not at all when it started none.
TEST_F(RemovePairs, WaitModeWaitsForTheEffectsOfTheSelectionOnly)
{
    struct Case {
        char const* psDefinition;
        bool bMatch;    // the first pair (else a mismatch with the second group)
        float fWait;    // seconds the clicks wait
        int nEffects;   // effects started
    };
    Case const cases[] = {
        {"Pair rp_sun rp_sun\nPair rp_moon rp_moon\n", false, 0.0f, 0},
        {"RemoveOnEnd false\nGroup\nItem rp_sun rp_sun rp_sun rp_sun\nItem rp_sun rp_sun rp_sun rp_sun\n"
         "Pair rp_moon rp_moon\n",
         true, 0.0f, 0},
        {"Pair rp_sun rp_sun\nPair rp_moon rp_moon\n", true, 1.2f, 2},
        {"Alternatives\nPair rp_sun rp_sun_sel rp_sun rp_sun_sel\nPair rp_moon rp_moon rp_moon rp_moon\n", false,
         0.5f, 2},
        {"Highlights\nPair rp_sun rp_sun\nPair rp_moon rp_moon\n", true, 1.2f, 4},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psDefinition);
        PuzzleRemovePairs* pPairs = startPairs(std::string("WaitMode\n") + c.psDefinition);
        ASSERT_NE(nullptr, pPairs);
        PRPStep* pStep = pPairs->getCurrentStep();
        PRPGroup* pFirst = pStep->m_lGroups.getAt(0);
        pStep->clickItem(pFirst, 0);
        pStep->clickItem(c.bMatch ? pFirst : pStep->m_lGroups.getAt(1), c.bMatch ? 1 : 0);
        EXPECT_EQ(c.nEffects, pPairs->getPendingEffects());
        EXPECT_NEAR(c.fWait, secondsUntil([&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; }),
                    0.03f);
        // The next click is taken.
        PRPGroup* pSecond = pStep->m_lGroups.getAt(1);
        Point p = pSecond->getItems().getAt(1)->m_pSprite->getPosition();
        int nSelected = pStep->getSelectionCount();
        pPairs->onMouseButtonUp(1, (int)p.x, (int)p.y);
        EXPECT_NE(nSelected, pStep->getSelectionCount());
        pPairs->end();
        frame();
    });
}

// Over 100 seeded grids of 3 x 2 cells and six items every item lands in a
// cell of its own, turned by a whole degree in [-30, 30]; a grid with more
// cells than items stops when they run out, one with fewer leaves the rest
// where their pictures lie.
TEST_F(RemovePairs, GridsTurnByWholeDegreesAndGiveEveryCellItsOwnItem)
{
    std::string const sPairs = "Pair rp_sun rp_sun\nPair rp_moon rp_moon\nPair rp_star rp_star\n";
    for (uint32_t nSeed = 1; nSeed <= 100; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        std::unique_ptr<PuzzleRemovePairs> pPairs = setUp("Offset 5 7\nGrid 3 2 100 90 200 100\n" + sPairs);
        std::set<std::pair<float, float> > places;
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < 2; ++i) {
                SpritePtr pSprite = item(pPairs.get(), g, i)->m_pSprite;
                ASSERT_TRUE(whole(pSprite->getAngle())) << nSeed << " " << pSprite->getAngle();
                Point p = pSprite->getPosition();
                int nColumn = ((int)p.x - 205) / 100, nRow = ((int)p.y - 107) / 90;
                ASSERT_EQ(Point(205.0f + 100 * nColumn, 107.0f + 90 * nRow), p) << nSeed;
                ASSERT_TRUE(nColumn >= 0 && nColumn < 3 && nRow >= 0 && nRow < 2);
                ASSERT_EQ(PuzzleRemovePairs::ITEM_Z + 2 * ((2 - nRow) * nRow + (3 - nColumn)), pSprite->getZOrder());
                places.insert(std::make_pair(p.x, p.y));
            }
        }
        ASSERT_EQ(6u, places.size()) << nSeed;
    }
    KEL::Random::clearFixedSeed();

    std::unique_ptr<PuzzleRemovePairs> pLarge;
    EXPECT_EQ("(no exception)", thrown([&] { pLarge = setUp("Grid 4 4 50 50 100 100\n" + sPairs); }));
    std::unique_ptr<PuzzleRemovePairs> pSmall = setUp("Grid 2 1 50 50 100 100\n" + sPairs);
    int nAway = 0;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 2; ++i)
            if (item(pSmall.get(), g, i)->m_pSprite->getPosition() == Point(30, 30))
                ++nAway;
    EXPECT_EQ(4, nAway) << "the items the two cells did not take stay at their pictures' place";
}

// The hit test takes the highest z, ties going to the later group; a group
// size of 3 judges at the third click; RemoveInOrder matches from the last
// group back; a deselect frees the selected position it held for the next.
TEST_F(RemovePairs, HitsSelectionsAndTheMatchingRule)
{
    std::unique_ptr<PuzzleRemovePairs> pOverlap =
        setUp("Pair rp_sun\nPair rp_sun\nGroup\nItem rp_sun rp_sun rp_sun rp_sun\n");
    PRPStep* pStep = pOverlap->getCurrentStep();
    EXPECT_EQ(22, item(pOverlap.get(), 0, 0)->m_pSprite->getZOrder());
    EXPECT_EQ(23, item(pOverlap.get(), 1, 0)->m_pSprite->getZOrder());
    EXPECT_EQ(22 + 2 * 3, item(pOverlap.get(), 2, 0)->m_pSprite->getZOrder());
    pOverlap->onMouseButtonUp(1, 30, 30);
    EXPECT_EQ(PRPItem::STATE_SELECTED, item(pOverlap.get(), 2, 0)->m_nState) << "the highest z";
    item(pOverlap.get(), 2, 0)->m_pSprite->setZOrder(23);
    pStep->clearSelection();
    pOverlap->onMouseButtonUp(1, 30, 30);
    EXPECT_EQ(PRPItem::STATE_SELECTED, item(pOverlap.get(), 2, 0)->m_nState) << "a tie: the later group";
    pStep->clearSelection();
    pOverlap->onMouseButtonUp(3, 30, 30);
    pOverlap->onMouseButtonUp(1, 300, 300);
    EXPECT_EQ(0, pStep->getSelectionCount()) << "the right button and a miss select nothing";
    EXPECT_TRUE(pOverlap->onMouseButtonUp(3, 30, 30));

    // Group size 3: two of one group and one of another are a mismatch of
    // all three; three of one group match.
    std::unique_ptr<PuzzleRemovePairs> pThree =
        setUp("GroupSize 3\nPair rp_sun rp_sun rp_sun\nPair rp_moon rp_moon rp_moon\n");
    pStep = pThree->getCurrentStep();
    PRPGroup* pSuns = pStep->m_lGroups.getAt(0);
    PRPGroup* pMoons = pStep->m_lGroups.getAt(1);
    pStep->clickItem(pSuns, 0);
    pStep->clickItem(pSuns, 1);
    EXPECT_EQ(200, sounds());
    pStep->clickItem(pMoons, 0);
    EXPECT_EQ(201, sounds());
    EXPECT_EQ(PRPItem::STATE_WRONG, pSuns->getItems().getAt(1)->m_nState);
    EXPECT_EQ(PRPItem::STATE_WRONG, pMoons->getItems().getAt(0)->m_nState);
    for (int i = 0; i < 3; ++i)
        pStep->clickItem(pSuns, i);
    EXPECT_EQ(PRPItem::STATE_MATCHED, pSuns->getItems().getAt(2)->m_nState);
    EXPECT_EQ(1, pStep->m_lRemainingGroups.getLength());

    // RemoveInOrder with groups A, B, C: C first matches, A first does not.
    std::unique_ptr<PuzzleRemovePairs> pOrder =
        setUp("RemoveInOrder\nPair rp_sun rp_sun\nPair rp_moon rp_moon\nPair rp_star rp_star\n");
    pStep = pOrder->getCurrentStep();
    pStep->clickItem(pStep->m_lGroups.getAt(0), 0);
    pStep->clickItem(pStep->m_lGroups.getAt(0), 1);
    EXPECT_EQ(3, pStep->m_lRemainingGroups.getLength()) << "A first";
    pStep->clickItem(pStep->m_lGroups.getAt(2), 0);
    pStep->clickItem(pStep->m_lGroups.getAt(2), 1);
    EXPECT_EQ(2, pStep->m_lRemainingGroups.getLength()) << "C first";
    pStep->clickItem(pStep->m_lGroups.getAt(1), 0);
    pStep->clickItem(pStep->m_lGroups.getAt(1), 1);
    EXPECT_EQ(1, pStep->m_lRemainingGroups.getLength()) << "then B";

    // Selected positions with group size 3: A to the first, B to the second;
    // A deselected goes back exactly; C then takes the second position too.
    std::unique_ptr<PuzzleRemovePairs> pPlaces = setUp("GroupSize 3\nGlobalSelectedPosition 100 50 200 50 300 50\n"
                                                       "Alternatives\nPair rp_p_sun_1 rp_sun_sel rp_p_sun_2 rp_sun_sel "
                                                       "rp_p_moon_1 rp_moon_sel\n");
    pStep = pPlaces->getCurrentStep();
    PRPGroup* pGroup = pStep->m_lGroups.getAt(0);
    Point home = pGroup->getItems().getAt(0)->m_pSprite->getPosition();
    pStep->clickItem(pGroup, 0);
    pStep->clickItem(pGroup, 1);
    EXPECT_EQ(Point(100, 50), pGroup->getItems().getAt(0)->m_pSprite->getPosition());
    EXPECT_EQ(Point(200, 50), pGroup->getItems().getAt(1)->m_pSprite->getPosition());
    pStep->clickItem(pGroup, 0);
    EXPECT_EQ(home, pGroup->getItems().getAt(0)->m_pSprite->getPosition());
    pStep->clickItem(pGroup, 2);
    EXPECT_EQ(Point(200, 50), pGroup->getItems().getAt(2)->m_pSprite->getPosition());
}

// How lines build steps, groups and items.
TEST_F(RemovePairs, TheDefinitionBuildsStepsGroupsAndItems)
{
    // No Step line: one step. Alternatives pairs two by two (an odd last
    // name ignored); an empty Pair is done from the start.
    std::unique_ptr<PuzzleRemovePairs> p = setUp("alternatives\nPAIR rp_sun rp_sun_sel rp_moon rp_moon_sel\n"
                                                 "Pair rp_sun rp_sun_sel rp_star\nPair\n");
    ASSERT_EQ(1, p->getSteps().getLength());
    PRPStep* pStep = p->getCurrentStep();
    ASSERT_EQ(3, pStep->m_lGroups.getLength());
    EXPECT_EQ(2, pStep->m_lGroups.getAt(0)->getItems().getLength());
    EXPECT_EQ(1, pStep->m_lGroups.getAt(1)->getItems().getLength());
    EXPECT_EQ(0, pStep->m_lGroups.getAt(2)->getItems().getLength());
    EXPECT_TRUE(pStep->m_lGroups.getAt(1)->isDone()) << "one item";
    EXPECT_TRUE(pStep->m_lGroups.getAt(2)->isDone()) << "no item";
    EXPECT_FALSE(pStep->m_lGroups.getAt(0)->isDone());
    EXPECT_EQ(PRPGroup::KIND_ALTERNATIVES, pStep->m_lGroups.getAt(0)->getKind());

    // RemoveOnEnd false holds for Group lines, not for Pair lines; Item
    // lines in highlights mode take four names until the step has shared
    // highlights; an Item after Step adds to the last group before it.
    p = setUp("RemoveOnEnd false\nPair rp_sun rp_sun\nGroup\nItem rp_sun rp_sun_sel rp_sun rp_sun\n"
              "Highlights\nGroup\nItem rp_moon rp_moon_sel rp_moon rp_moon\n"
              "GlobalHighlights rp_hl_sel rp_hl_ok rp_hl_bad\nGroup\nItem rp_star\nItem rp_star\n"
              "Step\nItem rp_leaf rp_leaf rp_leaf rp_leaf\nStepBackgrounds rp_bg1 rp_bg2 rp_bg3\n");
    ASSERT_EQ(2, p->getSteps().getLength());
    pStep = p->getCurrentStep();
    ASSERT_EQ(4, pStep->m_lGroups.getLength());
    EXPECT_TRUE(pStep->m_lGroups.getAt(0)->getRemoveOnEnd());
    EXPECT_FALSE(pStep->m_lGroups.getAt(1)->getRemoveOnEnd());
    EXPECT_EQ(PRPGroup::KIND_PLAIN, pStep->m_lGroups.getAt(1)->getKind());
    EXPECT_EQ(22 + 2 * 2, pStep->m_lGroups.getAt(1)->getItems().getAt(0)->m_pSprite->getZOrder());
    PRPItem* pMoon = pStep->m_lGroups.getAt(2)->getItems().getAt(0);
    EXPECT_EQ("rp_moon_sel", std::string(pMoon->m_pSelectedImage->getName()));
    EXPECT_EQ(PRPGroup::KIND_HIGHLIGHTS, pStep->m_lGroups.getAt(2)->getKind());
    ASSERT_TRUE(notNULL(pMoon->m_pHighlight));
    PRPGroup* pStars = pStep->m_lGroups.getAt(3);
    ASSERT_EQ(3, pStars->getItems().getLength()) << "the later step's Item joined it";
    EXPECT_EQ("rp_hl_ok", std::string(pStars->getItems().getAt(0)->m_pMatchedImage->getName()));
    EXPECT_EQ("rp_leaf", std::string(pStars->getItems().getAt(2)->m_pImage->getName()));
    PRPStep* pSecond = p->getSteps().getAt(1);
    ASSERT_EQ(3, pSecond->m_lBackgrounds.getLength());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(11 + i, pSecond->m_lBackgrounds.getAt(i)->getZOrder());
    EXPECT_TRUE(pSecond->m_lGroups.isEmpty());

    // HighlightCorrect: no matched name shows the selected picture.
    struct Case {
        char const* psHighlight;
        char const* psMatched;
    };
    Case const cases[] = {{"", "rp_sun"}, {"HighlightCorrect\n", "rp_sun_sel"}, {"HighlightCorrect no\n", "rp_sun"}};
    for (Case const& c : cases) {
        p = setUp(std::string(c.psHighlight) + "Alternatives\nPair rp_sun rp_sun_sel\n");
        EXPECT_EQ(c.psMatched, std::string(item(p.get(), 0, 0)->m_pMatchedImage->getName())) << c.psHighlight;
        EXPECT_EQ("rp_sun", std::string(item(p.get(), 0, 0)->m_pWrongImage->getName()));
    }

    // A file that begins with Step: its empty first step is left at the
    // first update.
    PuzzleRemovePairs* pPushed = startPairs("Step\nPair rp_sun rp_sun\n");
    ASSERT_NE(nullptr, pPushed);
    ASSERT_EQ(2, pPushed->getSteps().getLength());
    EXPECT_EQ(1, pPushed->getStepNumber());
    frame();
    EXPECT_EQ(2, pPushed->getStepNumber());
    EXPECT_TRUE(m_pHost->m_ids.empty());
}

TEST_F(RemovePairs, DefinitionErrorsSayWhatIsWrong)
{
    struct Case {
        char const* psDefinition;
        char const* psMessage;
    };
    Case const cases[] = {
        {"RemoveOnEnd\n", "Assertion failed : lTokens.size() >= 2"},
        {"GroupSize\n", "Assertion failed : lTokens.size() >= 2"},
        {"StepBackgrounds\n", "Assertion failed : lTokens.size() >= 2"},
        {"GlobalHighlights rp_hl_sel rp_hl_ok\n", "Assertion failed : lTokens.size() >= 4"},
        {"GlobalHighlightsPosition 4\n", "Assertion failed : lTokens.size() >= 3"},
        {"GlobalSelectedPosition 4\n", "Assertion failed : lTokens.size() >= 3"},
        {"Pair rp_sun\nItem\n", "Assertion failed : lTokens.size() >= 2"},
        {"Pair rp_sun\nItem rp_sun rp_sun_sel rp_sun\n", "Assertion failed : lTokens.size() >= 5"},
        {"Grid 1 2 3 4 5\n", "Assertion failed : lTokens.size() >= 7"},
        {"RemoveItemEffect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxMatch\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxError\n", "Assertion failed : lTokens.size() >= 2"},
        {"RemoveItemEffect spin\n", "Unkown effect in 'quiet.pzl' at line 1"},
        {"RemoveOnEnd perhaps\n", "Invalid boolean value 'perhaps'"},
        {"HighlightCorrect perhaps\n", "Invalid boolean value 'perhaps'"},
        {"GlobalSelectedPosition 1 2 3\n", "List index out of range : 4 (have 4)"},
        {"Grid 2 2 10 10 0 0 5\n", "List index out of range : 8 (have 8)"},
        {"Item rp_sun rp_sun rp_sun rp_sun\n",
         "PuzzleRemovePairs : 'Item' before the first 'Group' or 'Pair' line in 'quiet.pzl' at line 1"},
        {"GroupSize 0\n", "GroupSize"},
        {"Grid 200 200 1 1 0 0\n", "PuzzleRemovePairs : a grid of 200 x 200 cells in 'quiet.pzl' at line 1"},
        {"Grid -1 2 1 1 0 0\n", "Grid columns '-1' out of range"},
        {"GroupSize 3\nGlobalSelectedPosition 1 2 3 4\nAlternatives\nPair rp_sun rp_sun rp_sun rp_sun\n",
         "PuzzleRemovePairs : step 1 has 2 selected positions for groups of 3 in 'quiet.pzl'"},
    };
    for (Case const& c : cases) {
        std::string sError = setUpError(c.psDefinition);
        EXPECT_NE(std::string::npos, sError.find(c.psMessage)) << c.psDefinition << " gave: " << sError;
    }
    // Plain groups never use the selected positions.
    EXPECT_EQ("no error", setUpError("GroupSize 3\nGlobalSelectedPosition 1 2\nPair rp_sun rp_sun rp_sun\n"));
    EXPECT_EQ("no error", setUpError("removeitemeffect FLYOUT\nWAITMODE\nremoveinorder\n"));
}

} // namespace
