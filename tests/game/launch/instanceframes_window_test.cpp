// The instance frames in a real window with real X input, each around a
// shipped (or small) definition started through the game's launcher: the
// openings (the lobster's tray once the jigsaw is laid out, the dialogue
// frames' start dialogs), the end effects and what starts the ending (an
// animation, a closed dialog, a second of frame time, a click on the lit
// piece), and the skip's path through them.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"

#include "engine/anim/animation.h"
#include "engine/gfx/animsprite.h"
#include "game/launch/tavpmcinstance.h"
#include "game/launch/tavsmm.h"
#include "game/story/talkdialog.h"
#include "game/story/tavpopups.h"
#include "ho/puzzles/pz-jigsaw.h"
#include "ho/puzzles/pz-memory.h"

#include <gtest/gtest.h>

namespace {

// Every test first calls launch, which leaves the started puzzle in m_pPuzzle. The helpers solve,
// skipAndConfirm and playing all use that pointer, so a test has to stop when launch returns null.
class InstanceFrames : public frametest::FrameFixture {
protected:
    void SetUp() override
    {
        // The launcher is built around m_pHost, so the base set-up has to run before it.
        FrameFixture::SetUp();
        m_pSmm.reset(new TAVSMM(m_pHost));
    }
    void TearDown() override
    {
        // The launcher is released last, so it is still there while the base fixture takes its own
        // things down.
        FrameFixture::TearDown();
        m_pSmm.reset();
    }
    // Starts a puzzle through the launcher and returns its frame as an F. The result is null when
    // no puzzle mode came back or when the frame is of another class, so asserting on it also
    // checks that the type name chose the right frame: "jigsaw%lobster" has to give a PuzzleJigsaw
    // inside a TAVPMCLobster.
    template <class F>
    F* launch(char const* psTypeName, char const* psFile)
    {
        KEL::List<KEL::String> lFiles;
        lFiles.addTail(psFile);
        m_pPuzzle = dynamic_cast<PuzzleMode*>(m_pSmm->startMode(psTypeName, "sample", lFiles));
        if (!m_pPuzzle)
            return nullptr;
        // Tests look for a start dialog or an opening animation right after launch, so the first
        // frame is run here.
        frame();
        return dynamic_cast<F*>(m_pPuzzle->getCustomizer());
    }
    // The puzzle reports itself solved.
    void solve() { m_pPuzzle->onCallback(PuzzleMode::CB_SOLVED, nullptr); }
    // The skip, confirmed with a real click on yes.
    bool skipAndConfirm()
    {
        // The callback only asks: the puzzle counts as skipped once the question is answered. If
        // the question is not on top, the helper returns false and the test's ASSERT stops there.
        m_pPuzzle->onCallback(PuzzleMode::CB_SKIP, nullptr);
        TAVConfirmSkipPuzzle* pAsk = top<TAVConfirmSkipPuzzle>();
        if (!pAsk)
            return false;
        run(1.0f);
        // A missed click returns false at once. After a hit the frames run until the puzzle is the
        // top mode again, which also fails if something else opens over it.
        return clickSprite(pAsk->getButton(0).getObject()) &&
               framesUntil([&] { return m_pApp->getTopMode() == static_cast<GameMode*>(m_pPuzzle); });
    }
    // The animated sprites of the puzzle playing that animation.
    std::vector<AnimSprite*> playing(char const* psAnimation)
    {
        std::vector<AnimSprite*> v;
        // A sprite may have no animation, so that is tested before the name is read.
        for (AnimSprite* p : spritesOf<AnimSprite>(m_pPuzzle))
            if (notNULL(p->getAnimation()) && p->getAnimation()->getName() == psAnimation)
                v.push_back(p);
        return v;
    }
    // The talk dialog on top, closed with real clicks on its button.
    bool closeDialog()
    {
        TalkDialog* pDialog = top<TalkDialog>();
        if (!pDialog)
            return false;
        run(1.0f);
        // A click may turn a page instead of closing the dialog, so it is repeated while this same
        // dialog is on top. The limit of ten makes a dialog that stays open fail the test instead
        // of hanging it.
        for (int nPage = 0; nPage < 10 && top<TalkDialog>() == pDialog; ++nPage) {
            if (!clickSprite(pDialog->getButton().getObject()))
                return false;
            run(1.0f);
        }
        // Only the pointers are compared, because the closed dialog may no longer exist. Another
        // talk dialog on top therefore counts as closed too.
        return top<TalkDialog>() != pDialog;
    }

    std::unique_ptr<TAVSMM> m_pSmm;
};

// Solving does not end this puzzle directly. It starts the lid's animation and disables the skip
// button, and the ending follows when the animation has run, here within 200 frames.
TEST_F(InstanceFrames, TheLobsterTrayOpensOnTheLaidOutJigsawAndTheLidEndsIt)
{
    TAVPMCLobster* pFrame = launch<TAVPMCLobster>("jigsaw%lobster", "sample_jigsaw.pzl");
    ASSERT_TRUE(pFrame);
    PuzzleJigsaw* pJigsaw = dynamic_cast<PuzzleJigsaw*>(m_pPuzzle);
    ASSERT_EQ(4, pJigsaw->getPieceCount());
    std::vector<AnimSprite*> trays = playing("lobster_tray_open.anim");
    ASSERT_EQ(1u, trays.size());
    EXPECT_EQ(Point(300.0f, 225.0f), trays[0]->getPosition()) << "the Offset";
    EXPECT_EQ(10066, trays[0]->getZOrder());
    EXPECT_FALSE(pFrame->onMouseButtonUp(1, 400, 300)) << "never consumed";

    solve();
    std::vector<AnimSprite*> lids = playing("lobster_open.anim");
    ASSERT_EQ(1u, lids.size());
    // The lid is expected at the tray's own position and z-order, so a change to one of the two
    // has to be made to the other as well.
    EXPECT_EQ(Point(300.0f, 225.0f), lids[0]->getPosition());
    EXPECT_EQ(10066, lids[0]->getZOrder());
    EXPECT_TRUE(m_samples.asked("slide"));
    EXPECT_FALSE(pFrame->getSkipButton()->isEnabled());
    EXPECT_FALSE(m_pPuzzle->isEnding()) << "the lid plays first";
    EXPECT_TRUE(framesUntil([&] { return m_pPuzzle->isEnding(); }, 200));
    EXPECT_EQ(1u, playing("lobster_open.anim").size()) << "kept to its end";
}

// The start and the end dialog are of the same class, so the frame has to tell them apart: closing
// the first leaves the puzzle running, closing the one opened by the solve ends it.
TEST_F(InstanceFrames, TheDialogueFramesTalkBeforeAndAfterAndTheClosedDialogEnds)
{
    TAVPMCSiteplan* pFrame = launch<TAVPMCSiteplan>("gridrotate%siteplan", "sample_gridrotate.pzl");
    ASSERT_TRUE(pFrame);
    TalkDialog* pStart = top<TalkDialog>();
    ASSERT_TRUE(pStart);
    ASSERT_EQ(1, pStart->getLines().getLength());
    EXPECT_NE(std::string::npos, std::string(pStart->getLines().getAt(0)).find("The site plan is torn."));
    EXPECT_TRUE(notNULL(pFrame->getPanelBackground())) << "the game frame's start too";
    ASSERT_TRUE(closeDialog());
    EXPECT_FALSE(m_pPuzzle->isEnding()) << "the start dialog ends nothing";

    solve();
    TalkDialog* pEnd = top<TalkDialog>();
    ASSERT_TRUE(pEnd);
    EXPECT_NE(std::string::npos, std::string(pEnd->getLines().getAt(0)).find("the old mill"));
    EXPECT_FALSE(pFrame->getSkipButton()->isEnabled());
    run(1.0f);
    EXPECT_FALSE(m_pPuzzle->isEnding()) << "until the dialog is closed";
    ASSERT_TRUE(closeDialog());
    EXPECT_TRUE(framesUntil([&] { return m_pPuzzle->isEnding(); }, 10));
}

// The solve does two things here: it swaps the closed box for the open one and opens the end
// dialog with the note's picture. The ending then waits for that dialog to be closed.
TEST_F(InstanceFrames, TheBricksOpenTheFireplaceBoxAndShowTheNoteWithTheEndDialogue)
{
    TAVPMCBricks* pFrame = launch<TAVPMCBricks>("klotski%bricks", "sample_klotski.pzl");
    ASSERT_TRUE(pFrame);
    TalkDialog* pStart = top<TalkDialog>();
    ASSERT_TRUE(pStart);
    EXPECT_NE(std::string::npos, std::string(pStart->getLines().getAt(0)).find("Loose bricks."));
    ASSERT_TRUE(closeDialog());
    // The test puts the closed box into the puzzle itself and tells the frame nothing about it, so
    // the frame has to find it among the puzzle's sprites.
    SpritePtr pBox = new Sprite("fireplace_puzzle_box", 200, 100, 50);
    m_pPuzzle->addSprite(pBox);

    solve();
    EXPECT_FALSE(m_pPuzzle->hasSprite(pBox));
    std::vector<SpritePtr> open = modesprites::spritesShowing(m_pPuzzle, "fireplace_puzzle_box_open");
    ASSERT_EQ(1u, open.size());
    // The open box stands at 185, which is 15 to the left of the 200 given to the closed one, at
    // the same height.
    EXPECT_EQ(Point(185.0f, 100.0f), open[0]->getPosition());
    EXPECT_EQ(10070, open[0]->getZOrder());
    TalkDialog* pEnd = top<TalkDialog>();
    ASSERT_TRUE(pEnd);
    frame();
    ASSERT_EQ(1, pEnd->getLines().getLength());
    EXPECT_EQ("anna|A note in the box, written in lamp-oil ink.", std::string(pEnd->getLines().getAt(0)));
    // A dialog with a picture shows two lines a page, four without.
    EXPECT_EQ(2, pEnd->getLinesPerPage()) << "the popup picture before the first blank";
    ASSERT_TRUE(closeDialog());
    EXPECT_TRUE(framesUntil([&] { return m_pPuzzle->isEnding(); }, 10));

    struct Split {
        char const* psText;
        char const* psImage;
        char const* psDialogue;
    };
    // The text is cut at its first blank. "note anna|Hello there." gives the picture "note" and
    // keeps the second blank inside the dialogue. "anna|Hello." has no blank, so all of it is
    // dialogue and the picture is empty. "note " leaves an empty dialogue.
    Split const splits[] = {
        {"note anna|Hello there.", "note", "anna|Hello there."},
        {"anna|Hello.", "", "anna|Hello."},
        {"note ", "note", ""},
    };
    for (Split const& s : splits) {
        KEL::String sImage, sDialogue;
        TAVPMCBricks::splitPopup(s.psText, sImage, sDialogue);
        EXPECT_EQ(s.psImage, std::string(sImage)) << s.psText;
        EXPECT_EQ(s.psDialogue, std::string(sDialogue)) << s.psText;
    }
}

TEST_F(InstanceFrames, TheChestUnlocksAndEndsOneSecondOfFrameTimeLater)
{
    TAVPMCChest* pFrame = launch<TAVPMCChest>("lock%chest", "sample_lock.pzl");
    ASSERT_TRUE(pFrame);
    solve();
    EXPECT_TRUE(m_samples.asked("cabinet_latch"));
    std::vector<SpritePtr> unlocked = modesprites::spritesShowing(m_pPuzzle, "c05_s02_unlocked_bg");
    ASSERT_EQ(1u, unlocked.size());
    Point offset = m_pPuzzle->getOffset();
    // The background is placed on whole pixels, so the expected offset loses its fraction in the
    // same way: 12.7 becomes 12. Comparing with the raw offset would fail whenever it is not
    // whole.
    EXPECT_EQ(Point((float)(int)offset.x, (float)(int)offset.y), unlocked[0]->getPosition());
    EXPECT_EQ(10071, unlocked[0]->getZOrder());
    EXPECT_FALSE(pFrame->getSkipButton()->isEnabled());
    // Frames of 50 ms of the test clock, however long they take to run.
    run(0.9f);
    EXPECT_FALSE(m_pPuzzle->isEnding()) << "0.9 s";
    // At 50 ms a frame, 0.9 s are 18 frames and 0.2 s are four more. The one-second delay, 20
    // frames, thus falls between the two checks, and neither depends on rounding at exactly 1.0 s.
    run(0.2f);
    EXPECT_TRUE(m_pPuzzle->isEnding()) << "1.1 s";
    EXPECT_TRUE(isNULL(pFrame->getEndDelay())) << "runs once";
}

TEST_F(InstanceFrames, TheCandleLightsTheLastPieceAndItsClickEndsOnce)
{
    TAVPMCCandlestick* pFrame = launch<TAVPMCCandlestick>("memory%candlestick", "memory_cards.pzl");
    ASSERT_TRUE(pFrame);
    PuzzleMemory* pMemory = dynamic_cast<PuzzleMemory*>(m_pPuzzle);
    ASSERT_TRUE(pMemory);
    // The cards are completed from code, as this test is about what follows. The frame needs some
    // frames until it is ready, hence the wait.
    pMemory->forceComplete();
    ASSERT_TRUE(framesUntil([&] { return pFrame->isReady(); }, 200));
    SpritePtr pTarget = pFrame->getTarget();
    ASSERT_TRUE(notNULL(pTarget));
    // The target is the very face sprite of the last piece and not a copy of it, so the click is
    // tested against the piece the player sees.
    EXPECT_EQ(pMemory->getLastPiece()->m_pFaceSprite, pTarget);
    EXPECT_TRUE(pTarget->isVisible());
    KEL::SmartPtr<ParticleEmitter> pLight = pFrame->getLight();
    ASSERT_TRUE(notNULL(pLight));
    // The light sits 10 pixels below the middle of the piece and on whole pixels: a centre of
    // 100.5, 90.5 gives 100, 100.
    Point centre = pTarget->getBoundingRect().getCenter() + Point(0.0f, 10.0f);
    EXPECT_EQ(Point((float)(int)centre.x, (float)(int)centre.y), pLight->getPosition());
    EXPECT_EQ(10571, pLight->getZOrder());
    EXPECT_FALSE(pFrame->getSkipButton()->isEnabled());
    run(0.5f);
    EXPECT_FALSE(m_pPuzzle->isEnding()) << "waits for the click";

    // Outside the piece: nothing; on it: the ending, once.
    Rect box = pTarget->getBoundingRect();
    // Thirty pixels left of and above the corner is outside the piece's box, so this click must
    // change nothing.
    ASSERT_TRUE(clickAt((int)box.getLeft() - 30, (int)box.getTop() - 30));
    frame(0);
    EXPECT_FALSE(pFrame->isClicked());
    EXPECT_FALSE(m_pPuzzle->isEnding());
    ASSERT_TRUE(clickSprite(pTarget));
    EXPECT_TRUE(pFrame->isClicked());
    EXPECT_TRUE(isNULL(pFrame->getLight()));
    EXPECT_TRUE(m_pPuzzle->isEnding());
    // The handler is called directly to see its return value. The first click on the piece is
    // consumed, as the skip test below shows; after it the frame answers false.
    Point inside = pTarget->getBoundingRect().getCenter();
    EXPECT_FALSE(pFrame->onMouseButtonUp(1, (int)inside.x, (int)inside.y)) << "later clicks do nothing";
}

// A confirmed skip leads into the same wait as a solve: the piece is revealed and lit, and the
// click on it starts the ending. The result was fixed by the skip and stays RESULT_SKIPPED.
TEST_F(InstanceFrames, TheCandleAfterAConfirmedSkipStillWaitsForTheClick)
{
    TAVPMCCandlestick* pFrame = launch<TAVPMCCandlestick>("memory%candlestick", "memory_cards.pzl");
    ASSERT_TRUE(pFrame);
    ASSERT_TRUE(skipAndConfirm());
    EXPECT_TRUE(pFrame->isReady());
    ASSERT_TRUE(notNULL(pFrame->getTarget()));
    EXPECT_TRUE(pFrame->getTarget()->isVisible()) << "the Last piece revealed";
    EXPECT_TRUE(notNULL(pFrame->getLight()));
    run(3.0f);
    EXPECT_FALSE(m_pPuzzle->isEnding());
    EXPECT_EQ(PuzzleMode::RESULT_SKIPPED, m_pPuzzle->getResult()) << "still a skip";
    // While it waits, real clicks on the covered pieces turn none of them.
    PuzzleMemory* pMemory = dynamic_cast<PuzzleMemory*>(m_pPuzzle);
    ASSERT_TRUE(pMemory);
    int nTried = 0;
    for (int i = 0; i < pMemory->getPieces().getLength() && nTried < 2; ++i) {
        MemoryPiece* pPiece = pMemory->getPieces().getAt(i);
        // The last piece is the one to be clicked and a matched piece has nothing left to turn, so
        // both are passed over. Two of the others are enough.
        if (pPiece == pMemory->getLastPiece() || pPiece->m_bMatched)
            continue;
        ++nTried;
        SCOPED_TRACE(nTried);
        ASSERT_TRUE(clickSprite(pPiece->m_pCoverSprite));
        run(1.0f);
        EXPECT_FALSE(pPiece->m_pFaceSprite->isVisible());
        EXPECT_EQ(PuzzleMemory::STATE_IDLE, pMemory->getState());
        EXPECT_FALSE(pFrame->isClicked());
    }
    // Without this count the loop could find no covered piece, check nothing and still pass.
    EXPECT_EQ(2, nTried);
    EXPECT_FALSE(m_pPuzzle->isEnding());
    Point inside = pFrame->getTarget()->getBoundingRect().getCenter();
    EXPECT_TRUE(pFrame->onMouseButtonUp(1, (int)inside.x, (int)inside.y)) << "consumed";
    EXPECT_TRUE(m_pPuzzle->isEnding());
}

TEST_F(InstanceFrames, TheBusinessCardsLightTheLastCardButEndAtOnceAfterASkip)
{
    // A stage with a single card has no pair to remove, so it is solved without a click and that
    // card becomes the target.
    script("bizcards.pzl", "TimeToEnd 1\n"
                           "StepBackgrounds rp_bg1\n"
                           "Group\n"
                           "Item rp_sun rp_sun_sel rp_sun rp_sun\n");
    TAVPMCBizcards* pFrame = launch<TAVPMCBizcards>("removepairs%bizcards", "bizcards.pzl");
    ASSERT_TRUE(pFrame);
    ASSERT_TRUE(framesUntil([&] { return pFrame->isReady(); }, 20)) << "a lone card solves the stage";
    SpritePtr pCard = pFrame->getTarget();
    ASSERT_TRUE(notNULL(pCard));
    ASSERT_TRUE(notNULL(pFrame->getLight()));
    EXPECT_EQ(10571, pFrame->getLight()->getZOrder());
    // The point is taken before the click because it is used again afterwards, when the ending has
    // begun.
    Point inside = pCard->getBoundingRect().getCenter();
    EXPECT_FALSE(pFrame->onMouseButtonUp(1, (int)inside.x - 200, (int)inside.y)) << "outside";
    EXPECT_FALSE(m_pPuzzle->isEnding());
    ASSERT_TRUE(clickSprite(pCard));
    EXPECT_TRUE(pFrame->isClicked());
    EXPECT_TRUE(m_pPuzzle->isEnding());
    // Unlike the candle frame, this one returns false for clicks; compare the consumed click in
    // the candle's skip test.
    EXPECT_FALSE(pFrame->onMouseButtonUp(1, (int)inside.x, (int)inside.y)) << "never consumed";
    // The first puzzle is ended and given a frame to go before launch replaces m_pPuzzle with the
    // next one.
    m_pPuzzle->end();
    frame();

    // The shipped three stages, skipped: the ending at once, no light.
    pFrame = launch<TAVPMCBizcards>("removepairs%bizcards", "sample_removepairs.pzl");
    ASSERT_TRUE(pFrame);
    // Here the two click frames differ: the candle still waits for its click after a skip, while
    // the business cards end at once and set neither target nor light.
    ASSERT_TRUE(skipAndConfirm());
    EXPECT_TRUE(m_pPuzzle->isEnding());
    EXPECT_TRUE(isNULL(pFrame->getLight()));
    EXPECT_TRUE(isNULL(pFrame->getTarget()));
}

// Both frames normally wait for a click on their target. With no target that wait would last for
// ever, so they have to end the puzzle themselves.
TEST_F(InstanceFrames, TheClickFramesWithNothingToLightEndAtOnce)
{
    // A reel lock in the candle frame: no memory, so no Last piece.
    TAVPMCCandlestick* pCandle = launch<TAVPMCCandlestick>("lock%candlestick", "sample_lock.pzl");
    ASSERT_TRUE(pCandle);
    solve();
    // Ready means that the solve has been dealt with, not that there is something to click: the
    // target is null here.
    EXPECT_TRUE(pCandle->isReady());
    EXPECT_TRUE(isNULL(pCandle->getTarget()));
    EXPECT_TRUE(isNULL(pCandle->getLight()));
    EXPECT_TRUE(m_pPuzzle->isEnding()) << "no piece to click";
    m_pPuzzle->end();
    frame();

    // The shipped cards solved at their first stage: more than one card.
    TAVPMCBizcards* pCards = launch<TAVPMCBizcards>("removepairs%bizcards", "sample_removepairs.pzl");
    ASSERT_TRUE(pCards);
    // Solved from code at the first stage, several cards are still there, so none of them is the
    // last one and no target is chosen.
    solve();
    EXPECT_TRUE(pCards->isReady());
    EXPECT_TRUE(isNULL(pCards->getTarget()));
    EXPECT_TRUE(isNULL(pCards->getLight()));
    EXPECT_TRUE(m_pPuzzle->isEnding()) << "no card to click";
}

} // namespace
