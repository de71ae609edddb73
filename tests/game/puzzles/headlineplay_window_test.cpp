// The headline puzzle played in the game's frame with real X input: the
// two-headline sample from the intro dialog through both headlines (parts
// on their start places, marks, locking, the word pictures, the check
// picture, the completion animation, the article with its dialog, the next
// button, the hint of the headline being played) to 501; the snap distance
// measured from the part's centre and the nearer of two slots; a displaced
// part and a part sent home from the start area, gone from the dragger
// until they arrive; flights back into a slot; a definition without its
// optional lines played to its end; and the puzzle's own ids arriving out
// of turn.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"

#include "game/story/puzzlehint.h"
#include "game/story/talkdialog.h"
#include "ho/testutil/drag_puzzle.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

class Headline : public PuzzleHeadline {
public:
    Headline(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleHeadline(psName, lFiles) {}
    void onInit() override
    {
        PuzzleHeadline::onInit();
        m_pSfxPickUp = m_pPickUp = new CountingSound("pickup");
        m_pSfxSnap = m_pSnap = new CountingSound("snap");
        m_pSfxLevelComplete = m_pComplete = new CountingSound("complete");
    }
    void onCallback(int nId, void* pData) override
    {
        m_nSolvedSent += nId == CB_SOLVED;
        PuzzleHeadline::onCallback(nId, pData);
    }
    TAVHeadline* current() { return getHeadlines().getAt(getHeadlineIndex()); }
    TAVHeadlinePart* part(int nSlot) { return current()->slots.getAt(nSlot)->expectedPart; }
    TAVHeadlineSlot* slot(int nSlot) { return current()->slots.getAt(nSlot); }
    bool inDragger(TAVHeadlinePart* pPart)
    {
        DraggableList lAll = getHeadlineDragger()->getDraggables();
        for (int i = 0; i < lAll.getLength(); ++i)
            if (lAll.getAt(i)->getSprite() == pPart->sprite)
                return true;
        return false;
    }
    KEL::SmartPtr<CountingSound> m_pPickUp, m_pSnap, m_pComplete;
    int m_nSolvedSent = 0;
};

class HeadlinePlay : public frametest::FrameFixture {
protected:
    // The puzzle of the definition in the game frame, named
    // "headline::<instance>" and pushed; the intro dialog stays on top.
    Headline* start(char const* psFile, char const* psInstance = "evening")
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        Headline* pPuzzle = new Headline("headline", lFiles);
        pPuzzle->setName((std::string("headline::") + psInstance).c_str());
        m_pFrame.reset(new TAVPuzzleModeCustomizer(m_pHost, pPuzzle));
        pPuzzle->setCustomizer(m_pFrame.get());
        m_pPuzzle = pPuzzle;
        m_pApp->pushMode(pPuzzle);
        frame(0);
        return pPuzzle;
    }
    Headline* startClosed(char const* psFile)
    {
        Headline* pPuzzle = start(psFile);
        EXPECT_TRUE(closeDialog());
        return pPuzzle;
    }
    // Clicks the talk dialog on top through its pages until it has gone.
    bool closeDialog()
    {
        for (int nPage = 0; nPage < 6; ++nPage) {
            TalkDialog* pDialog = top<TalkDialog>();
            if (!pDialog)
                return true;
            if (!framesUntil([&] { return notNULL(pDialog->getButton()); }, 60) ||
                !clickFrameButton(pDialog->getButton()))
                return false;
            framesUntil([&] { return m_pApp->getTopMode() != pDialog; }, 60);
        }
        return top<TalkDialog>() == nullptr;
    }
    // A point of the part's picture that no other draggable covers (parts
    // at home overlap), else its centre.
    static Point grabPoint(Headline* pPuzzle, TAVHeadlinePart* pPart)
    {
        Rect rc = pPart->sprite->getBoundingRect();
        DraggableList lAll = pPuzzle->getHeadlineDragger()->getDraggables();
        for (int y = rc.top + 4; y < rc.bottom - 4; y += 4)
            for (int x = rc.left + 4; x < rc.right - 4; x += 4) {
                Point p((float)x, (float)y);
                bool bFree = pPart->sprite->hitTest(p);
                for (int i = 0; i < lAll.getLength() && bFree; ++i)
                    bFree = lAll.getAt(i)->getSprite() == pPart->sprite || !lAll.getAt(i)->hitTest(p);
                if (bFree)
                    return p;
            }
        return pPart->sprite->getPosition();
    }
    // Presses on the part, drags it in steps until its sprite stands at the
    // point and, unless bHold, releases it there.
    bool drag(Headline* pPuzzle, TAVHeadlinePart* pPart, Point to, bool bHold = false)
    {
        Point grab = grabPoint(pPuzzle, pPart);
        Point offset = pPart->sprite->getPosition() - grab;
        if (!moveTo((int)grab.x, (int)grab.y) || !press())
            return false;
        SpriteDragger* pDragger = pPuzzle->getHeadlineDragger();
        if (!until([&] {
                return pDragger->isDragging() && pDragger->getDraggable()->getSprite() == pPart->sprite;
            }))
            return false;
        Point mouseTo = to - offset;
        for (int i = 1; i <= 4; ++i) {
            Point step = grab + Point((mouseTo.x - grab.x) * (float)i / 4.0f, (mouseTo.y - grab.y) * (float)i / 4.0f);
            if (!moveTo((int)step.x, (int)step.y))
                return false;
        }
        if (!until([&] { return pPart->sprite->getPosition() == to; }))
            return false;
        return bHold || release();
    }
    // Drags the part onto its slot and lets the frames run.
    bool place(Headline* pPuzzle, TAVHeadlinePart* pPart)
    {
        TAVHeadlineSlot* pSlot = slotOf(pPuzzle, pPart);
        bool bDone = pSlot && drag(pPuzzle, pPart, pSlot->position);
        frame(0);
        return bDone;
    }
    // Frames until the dragger's fly-back has ended (id 2004 heard).
    bool flownBack(Headline* pPuzzle)
    {
        SpriteDragger* pDragger = pPuzzle->getHeadlineDragger();
        return framesUntil([&] { return !pDragger->isFlyingBack(); }, 100);
    }
    static TAVHeadlineSlot* slotOf(Headline* pPuzzle, TAVHeadlinePart* pPart)
    {
        for (int i = 0; i < pPuzzle->current()->slots.getLength(); ++i)
            if (pPuzzle->current()->slots.getAt(i)->expectedPart == pPart)
                return pPuzzle->current()->slots.getAt(i);
        return nullptr;
    }
    static std::string markOf(Headline* pPuzzle, TAVHeadlinePart* pPart)
    {
        if (!pPuzzle->hasSprite(pPart->markSprite))
            return "(none)";
        return (char const*)pPart->markSprite->getImage()->getName();
    }
    // The start places the headline's parts took, relative to the offset.
    static std::vector<std::pair<float, float> > homes(TAVHeadline* pHeadline, Point offset)
    {
        std::vector<std::pair<float, float> > v;
        for (int i = 0; i < pHeadline->slots.getLength(); ++i) {
            Point p = pHeadline->slots.getAt(i)->expectedPart->homePosition - offset;
            v.push_back(std::make_pair(p.x, p.y));
        }
        std::sort(v.begin(), v.end());
        return v;
    }

    std::unique_ptr<PuzzleModeCustomizer> m_pFrame;
};

TEST_F(HeadlinePlay, TwoHeadlinesArePlayedToTheWinInTheGameFrame)
{
    Headline* pPuzzle = start("hl_evening.pzl");
    ASSERT_EQ(2, pPuzzle->getHeadlines().getLength());
    ASSERT_NE(nullptr, top<TalkDialog>()) << "the intro dialog";
    EXPECT_EQ(std::string("Read it out, Tavish."), std::string(top<TalkDialog>()->getLines().getAt(0)).substr(5));
    ASSERT_TRUE(closeDialog());
    Point offset(150, 100);

    for (int nHeadline = 0; nHeadline < 2; ++nHeadline) {
        SCOPED_TRACE(nHeadline);
        TAVHeadline* pHeadline = pPuzzle->current();
        EXPECT_EQ(nHeadline, pPuzzle->getHeadlineIndex());
        EXPECT_EQ(nHeadline, dynamic_cast<IHeadlineHintSource*>(pPuzzle)->getHeadlineIndex());
        EXPECT_TRUE(pPuzzle->hasSprite(pHeadline->headlineSprite));
        // Two parts on the first two start places, in either order.
        std::vector<std::pair<float, float> > want = {{170, 255}, {240, 255}};
        EXPECT_EQ(want, homes(pHeadline, offset));
        TAVHeadlinePart* pA = pPuzzle->part(0);
        TAVHeadlinePart* pB = pPuzzle->part(1);
        EXPECT_EQ(pA->homePosition, pA->sprite->getPosition());
        EXPECT_EQ(PuzzleHeadline::PART_Z, pA->sprite->getZOrder());
        EXPECT_FALSE(pPuzzle->hasSprite(pHeadline->words.getAt(0)->wordSprite));

        // The hint of the headline being played.
        ASSERT_TRUE(clickFrameButton(gameFrame()->getHintButton()));
        ASSERT_TRUE(framesUntil([&] { return top<TAVPuzzleHint>() != nullptr; }, 20));
        EXPECT_EQ("tip_headline::evening_" + std::to_string(nHeadline + 1),
                  std::string(top<TAVPuzzleHint>()->getText()));
        top<TAVPuzzleHint>()->endMode();
        frame(0);

        // The first part in its slot locks with the correct mark.
        int nPickUps = pPuzzle->m_pPickUp->m_nPlays;
        ASSERT_TRUE(place(pPuzzle, pA));
        EXPECT_EQ(nPickUps + 1, pPuzzle->m_pPickUp->m_nPlays);
        EXPECT_EQ(2 * nHeadline + 1, pPuzzle->m_pSnap->m_nPlays);
        EXPECT_TRUE(pA->locked);
        EXPECT_EQ(pPuzzle->slot(0), pA->slot);
        EXPECT_EQ(pA, pPuzzle->slot(0)->occupant);
        EXPECT_EQ(PuzzleHeadline::LOCKED_Z, pA->sprite->getZOrder());
        EXPECT_EQ("hl_tick", markOf(pPuzzle, pA));
        EXPECT_EQ(pPuzzle->slot(0)->position, pA->markSprite->getPosition());
        EXPECT_FALSE(pPuzzle->inDragger(pA)) << "a locked part is no longer dragged";

        // The second completes the word and the headline.
        ASSERT_TRUE(place(pPuzzle, pB));
        TAVHeadlineWord* pWord = pHeadline->words.getAt(0);
        EXPECT_TRUE(pWord->complete);
        EXPECT_TRUE(pPuzzle->hasSprite(pWord->wordSprite));
        EXPECT_FALSE(pPuzzle->hasSprite(pA->sprite));
        EXPECT_FALSE(pPuzzle->hasSprite(pB->markSprite));
        EXPECT_EQ(nHeadline + 1, pPuzzle->m_pComplete->m_nPlays);
        if (nHeadline == 0)
            EXPECT_EQ(KEL::String("hl_checked"), pPuzzle->getCheckSprite()->getImage()->getName());
        else
            EXPECT_TRUE(isNULL(pPuzzle->getCheckSprite()->getImage())) << "no check picture of its own";
        EXPECT_TRUE(pPuzzle->hasSprite(pPuzzle->getCompletionAnimation().getObject()));
        EXPECT_EQ(PuzzleHeadline::STAGE_ANIMATING, pPuzzle->getStage());

        // The played animation leaves; the article and its dialog follow.
        ASSERT_TRUE(framesUntil([&] { return top<TalkDialog>() != nullptr; }, 200));
        EXPECT_TRUE(pPuzzle->hasSprite(pHeadline->articleSprite));
        bool bLast = nHeadline == 1;
        EXPECT_EQ(!bLast, pPuzzle->isInputSprite(pPuzzle->getNextButton().getObject()));
        EXPECT_EQ(0, heard(PuzzleMode::CB_SOLVED));
        ASSERT_TRUE(closeDialog());
        EXPECT_FALSE(pPuzzle->hasSprite(pPuzzle->getCompletionAnimation().getObject())) << "played and removed";
        if (bLast)
            break;
        EXPECT_EQ(0, pPuzzle->getHeadlineIndex()) << "waits for the next button";
        ASSERT_TRUE(clickFrameButton(pPuzzle->getNextButton()));
        frame(0);
        EXPECT_EQ(1, pPuzzle->getHeadlineIndex());
        EXPECT_FALSE(pPuzzle->hasSprite(pPuzzle->getNextButton().getObject()));
        EXPECT_FALSE(pPuzzle->hasSprite(pHeadline->articleSprite));
        EXPECT_FALSE(pPuzzle->hasSprite(pHeadline->headlineSprite));
        EXPECT_FALSE(pPuzzle->hasSprite(pWord->wordSprite));
        EXPECT_EQ(KEL::String("hl_checked"), pPuzzle->getCheckSprite()->getImage()->getName())
            << "until another headline finishes";
    }
    EXPECT_TRUE(pPuzzle->isSolved());
    EXPECT_EQ(1, pPuzzle->m_nSolvedSent);
    ASSERT_TRUE(framesUntil([&] { return heard(PuzzleMode::CB_SOLVED) == 1; }, 200));
    EXPECT_EQ(0, currentCase()->m_nSkipCount) << "the next button's id 0 books no skip";
}

TEST_F(HeadlinePlay, AReleaseSnapsWithinThirtyNinePixelsOfAFreeSlotFromThePartsCentre)
{
    struct Case {
        float dx, dy;
        bool bSnaps;
    };
    Case const cases[] = {{39, 0, true}, {40, 0, false}, {0, -39, true}, {24, -32, false}, {-23, 31, true}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        Headline* pPuzzle = startClosed("hl_sample.pzl");
        // The first part near the second slot, which is free.
        TAVHeadlinePart* pPart = pPuzzle->part(0);
        TAVHeadlineSlot* pSlot = pPuzzle->slot(1);
        Point home = pPart->sprite->getPosition();
        ASSERT_TRUE(drag(pPuzzle, pPart, pSlot->position + Point(c.dx, c.dy)));
        frame(0);
        if (c.bSnaps) {
            EXPECT_EQ(pSlot, pPart->slot);
            EXPECT_EQ(pSlot->position, pPart->sprite->getPosition());
            EXPECT_EQ("hl_cross", markOf(pPuzzle, pPart)) << "another part's slot";
            EXPECT_FALSE(pPart->locked);
            EXPECT_EQ(1, pPuzzle->m_pSnap->m_nPlays);
        } else {
            EXPECT_EQ(nullptr, pPart->slot);
            EXPECT_EQ(nullptr, pSlot->occupant);
            EXPECT_EQ(0, pPuzzle->m_pSnap->m_nPlays);
            ASSERT_TRUE(flownBack(pPuzzle));
            EXPECT_EQ(home, pPart->sprite->getPosition());
            EXPECT_EQ(PuzzleHeadline::PART_Z, pPart->sprite->getZOrder());
            EXPECT_EQ("(none)", markOf(pPuzzle, pPart));
        }
        pPuzzle->end();
        frame(0);
    });
}

TEST_F(HeadlinePlay, AReleaseNearTwoFreeSlotsTakesTheNearerAndOnATieTheEarlier)
{
    // Two slots 30 px apart: the same picture read before and after an
    // offset.
    script("near.pzl", "Headline hl_paper\nWord hl_word1\nPart hl_word1_a\nOffset 30 0\nPart hl_word1_a\n");
    Headline* pPuzzle = startClosed("near.pzl");
    TAVHeadlineSlot* pFirst = pPuzzle->slot(0);
    TAVHeadlineSlot* pSecond = pPuzzle->slot(1);
    ASSERT_EQ(pFirst->position + Point(30, 0), pSecond->position);
    // 20 px from the first, 10 from the second.
    TAVHeadlinePart* pOne = pPuzzle->part(0);
    ASSERT_TRUE(drag(pPuzzle, pOne, pFirst->position + Point(20, 0)));
    frame(0);
    EXPECT_EQ(pSecond, pOne->slot);
    EXPECT_FALSE(pOne->locked);
    // Half-way between a free slot and one taken by an unlocked part: the
    // earlier slot.
    TAVHeadlinePart* pTwo = pPuzzle->part(1);
    ASSERT_TRUE(drag(pPuzzle, pTwo, pFirst->position + Point(15, 0)));
    frame(0);
    EXPECT_EQ(pFirst, pTwo->slot);
    EXPECT_FALSE(pTwo->locked);
    EXPECT_EQ(pSecond, pOne->slot) << "left where it was";
}

TEST_F(HeadlinePlay, DisplacedAndSentHomePartsWaitOutOfTheDraggerAndFlightsReturnToTheirSlot)
{
    Headline* pPuzzle = startClosed("hl_sample.pzl");
    TAVHeadlinePart* pA = pPuzzle->part(0);
    TAVHeadlinePart* pB = pPuzzle->part(1);
    TAVHeadlineSlot* pSlotB = pPuzzle->slot(1);

    // A in B's slot; released on the same slot again it is seated again.
    ASSERT_TRUE(drag(pPuzzle, pA, pSlotB->position));
    frame(0);
    ASSERT_EQ(pSlotB, pA->slot);
    ASSERT_TRUE(drag(pPuzzle, pA, pSlotB->position + Point(5, 5), true));
    EXPECT_EQ("(none)", markOf(pPuzzle, pA)) << "the mark leaves with the pick-up";
    ASSERT_TRUE(release());
    frame(0);
    EXPECT_EQ(pSlotB, pA->slot);
    EXPECT_EQ("hl_cross", markOf(pPuzzle, pA));
    int nSnaps = pPuzzle->m_pSnap->m_nPlays;

    // Released outside the start area away from every slot: it flies back
    // into its slot and its mark comes back.
    Point outside = pPuzzle->getStartArea().getCenter() + Point(150, 100) + Point(0, -120);
    ASSERT_FALSE(pPuzzle->getStartArea().pointInside(outside - Point(150, 100)));
    ASSERT_TRUE(drag(pPuzzle, pA, outside));
    frame(0);
    EXPECT_EQ(nSnaps, pPuzzle->m_pSnap->m_nPlays);
    ASSERT_TRUE(flownBack(pPuzzle));
    EXPECT_EQ(pSlotB->position, pA->sprite->getPosition());
    EXPECT_EQ(pSlotB, pA->slot);
    EXPECT_EQ("hl_cross", markOf(pPuzzle, pA));

    // B takes its own slot: A loses its mark and moves home in 1 s, out of
    // the dragger meanwhile.
    ASSERT_TRUE(place(pPuzzle, pB));
    EXPECT_TRUE(pB->locked);
    EXPECT_EQ(nullptr, pA->slot);
    EXPECT_EQ("(none)", markOf(pPuzzle, pA));
    EXPECT_FALSE(pPuzzle->inDragger(pA));
    EXPECT_EQ(1, pPuzzle->getReturningDraggables().getLength());
    run(0.9f);
    EXPECT_NE(pA->homePosition, pA->sprite->getPosition());
    EXPECT_FALSE(pPuzzle->inDragger(pA));
    run(0.15f);
    EXPECT_EQ(pA->homePosition, pA->sprite->getPosition());
    EXPECT_TRUE(pPuzzle->inDragger(pA));
    EXPECT_EQ(0, pPuzzle->getReturningDraggables().getLength());

    // A locked slot is never a target: released on it, A flies back home.
    ASSERT_TRUE(drag(pPuzzle, pA, pSlotB->position));
    frame(0);
    EXPECT_EQ(pB, pSlotB->occupant);
    EXPECT_EQ(nullptr, pA->slot);
    ASSERT_TRUE(flownBack(pPuzzle));
    EXPECT_EQ(pA->homePosition, pA->sprite->getPosition());

    // Seated in the third slot, then released inside the start area away
    // from the slots: home again in 1 s.
    TAVHeadlineSlot* pSlotC = pPuzzle->slot(2);
    frame(0);
    ASSERT_TRUE(drag(pPuzzle, pA, pSlotC->position));
    frame(0);
    ASSERT_EQ(pSlotC, pA->slot);
    Point inside = Point(150, 100) + Point(480, 160);
    ASSERT_TRUE(pPuzzle->getStartArea().pointInside(inside - Point(150, 100)));
    ASSERT_TRUE(drag(pPuzzle, pA, inside));
    frame(0);
    EXPECT_EQ(nullptr, pA->slot);
    EXPECT_EQ(nullptr, pSlotC->occupant);
    EXPECT_FALSE(pPuzzle->inDragger(pA));
    run(1.05f);
    EXPECT_EQ(pA->homePosition, pA->sprite->getPosition());
    EXPECT_TRUE(pPuzzle->inDragger(pA));

    // A part at home released in the start area flies back home.
    TAVHeadlinePart* pC = pPuzzle->part(2);
    Point home = pC->sprite->getPosition();
    ASSERT_TRUE(drag(pPuzzle, pC, inside));
    frame(0);
    EXPECT_TRUE(pPuzzle->inDragger(pC));
    ASSERT_TRUE(flownBack(pPuzzle));
    EXPECT_EQ(home, pC->sprite->getPosition());
}

TEST_F(HeadlinePlay, ADefinitionWithoutItsOptionalLinesIsPlayedToItsEnd)
{
    // No animation, marks, check picture, next button, article or dialog:
    // each one-part word completes its headline at once, and closing each
    // dialog goes on.
    script("bare.pzl", "Headline hl_paper\nWord hl_word1\nPart hl_word1_a\n"
                       "Headline hl_paper\nWord hl_word2\nPart hl_word2_a\n");
    Headline* pPuzzle = startClosed("bare.pzl");
    for (int nHeadline = 0; nHeadline < 2; ++nHeadline) {
        SCOPED_TRACE(nHeadline);
        ASSERT_EQ(nHeadline, pPuzzle->getHeadlineIndex());
        TAVHeadlinePart* pPart = pPuzzle->part(0);
        ASSERT_TRUE(place(pPuzzle, pPart));
        EXPECT_TRUE(pPart->word->complete);
        EXPECT_EQ(PuzzleHeadline::STAGE_ARTICLE, pPuzzle->getStage());
        ASSERT_NE(nullptr, top<TalkDialog>());
        ASSERT_TRUE(closeDialog());
        frame(0);
    }
    EXPECT_TRUE(pPuzzle->isSolved());
    ASSERT_TRUE(framesUntil([&] { return heard(PuzzleMode::CB_SOLVED) == 1; }, 200));
}

TEST_F(HeadlinePlay, ThePuzzlesOwnIdsOutOfTurnChangeNothing)
{
    Headline* pPuzzle = startClosed("hl_evening.pzl");
    TAVHeadlinePart* pA = pPuzzle->part(0);
    for (int nId = 0; nId <= 4; ++nId)
        pPuzzle->onCallback(nId, nullptr);
    frame(0);
    EXPECT_EQ(0, pPuzzle->getHeadlineIndex());
    EXPECT_EQ(PuzzleHeadline::STAGE_PLACING, pPuzzle->getStage());
    EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getTopMode()) << "no article dialog";
    EXPECT_TRUE(pPuzzle->inDragger(pA));
    EXPECT_EQ(0, pPuzzle->m_nSolvedSent);
    EXPECT_EQ(0, currentCase()->m_nSkipCount);
    // During the completion animation the next id does not skip the article.
    ASSERT_TRUE(place(pPuzzle, pA));
    ASSERT_TRUE(place(pPuzzle, pPuzzle->part(1)));
    ASSERT_EQ(PuzzleHeadline::STAGE_ANIMATING, pPuzzle->getStage());
    pPuzzle->onCallback(PuzzleHeadline::CB_NEXT_HEADLINE, nullptr);
    EXPECT_EQ(0, pPuzzle->getHeadlineIndex());
    ASSERT_TRUE(framesUntil([&] { return top<TalkDialog>() != nullptr; }, 200));
    pPuzzle->onCallback(PuzzleHeadline::CB_ANIMATION_PLAYED, nullptr);
    frame(0);
    EXPECT_EQ(static_cast<GameMode*>(pPuzzle), m_pApp->getModeAt(1)) << "one article dialog";
}

} // namespace
