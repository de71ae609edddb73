// Every shipped case puzzle as a player sees it: each definition started
// from the plate that first starts it in the case's scenes with a real
// click, and solved by the tests' solvers through real X input; at its
// start and after each move the window is read back and looked at
// (puzzlelook::Looker): every piece, face, mark and pointer shows its own
// picture, the instruction text is not covered, and the room below does
// not show through where the puzzle plays. The first window a fault shows
// in is saved under screenshots/.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"
#include "game/testutil/puzzle_look_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platesolve::Plate;

class PuzzleLooks : public platesolve::PlateSolveFixture, public ::testing::WithParamInterface<Plate> {
protected:
    // The window read back and looked at; a fault fails the test, the
    // first few are told with the move they came after.
    void lookAt(PuzzleMode* pPuzzle, std::string const& sName)
    {
        // At the start a player reads the instruction first: it is typed
        // out whole.
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        if (m_nLooks == 0 && pFrame && notNULL(pFrame->getLeftTipLabel()))
            ticksUntil([&] { return pFrame->getLeftTipLabel()->getControllerCount() == 0; });
        tick();
        screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
        std::string sFaults = puzzlelook::Looker(pPuzzle, shot).faults();
        // The board lies whole and framed right of the panel, what the
        // puzzle shows inside its frame.
        sFaults += puzzlelook::boardFaults(pPuzzle);
        ++m_nLooks;
        if (sFaults.empty())
            return;
        if (m_nFaulty++ == 0)
            m_sShot = shot.save("look_" + sName);
        if (m_nFaulty <= 3)
            ADD_FAILURE() << (m_nLooks == 1 ? std::string("at the start") : "after move " + std::to_string(m_nLooks - 1))
                          << ":\n"
                          << sFaults << "(the first faulty window: " << m_sShot << ")";
    }

    int m_nLooks = 0;
    int m_nFaulty = 0;
    std::string m_sShot;
};

TEST_P(PuzzleLooks, EveryMoveShowsThePiecesTheTextAndNoRoomThroughTheBoard)
{
    Plate const& plate = GetParam();
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    std::string sName = platesolve::testName(plate);
    m_afterMove = [&](PuzzleMode* pPuzzle) { lookAt(pPuzzle, sName); };
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, solveFromPlate(pScene, plate.psItem));
    // (A solver may solve a puzzle in one move: then only its start is
    // looked at.)
    EXPECT_GE(m_nLooks, 1) << "looked at the start at least";
    EXPECT_EQ(0, m_nFaulty) << "of " << m_nLooks << " windows looked at";
}

// What is drawn over a puzzle that looks right is seen in the pixels: an
// opaque picture in a mode above it, over a piece and over the instruction
// text, makes both differ from their pictures.
TEST_F(PuzzleLooks, APictureDrawnOverThePuzzleIsSeen)
{
    PlayMode* pScene = openScene("c01_s03.hos");
    ASSERT_TRUE(pScene);
    PuzzleMode* pPuzzle = startFromItem(pScene, "o_pz_strongbox");
    ASSERT_TRUE(pPuzzle);
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    ASSERT_TRUE(pFrame && notNULL(pFrame->getLeftTipLabel()));
    ASSERT_TRUE(ticksUntil([&] { return pFrame->getLeftTipLabel()->getControllerCount() == 0; }));
    tick();
    screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
    puzzlelook::Looker looker(pPuzzle, shot);
    ASSERT_EQ("", looker.faults());
    Sprite* pPiece = nullptr;
    for (Sprite* p : puzzlelook::drawOrder(pPuzzle))
        if (!pPiece && looker.isPiece(p) && p != pFrame->getLeftTipLabel().getObject() && p->getWidth() >= 20 &&
            p->getBoundingRect().left >= 140)
            pPiece = p;
    ASSERT_TRUE(pPiece);

    GameMode* pAbove = new GameMode;
    m_pApp->pushMode(pAbove);
    Rect piece = pPiece->getBoundingRect(), text = pFrame->getLeftTipLabel()->getBoundingRect();
    pAbove->addSprite(new Sprite("gui_left_bg", piece.left, piece.top, 1));
    pAbove->addSprite(new Sprite("gui_left_bg", text.left, text.top, 1));
    ticks(2);
    screenlook::Shot covered = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
    std::string sFaults = puzzlelook::Looker(pPuzzle, covered).faults();
    EXPECT_NE(std::string::npos, sFaults.find("pixels where it is on top differ from its picture")) << sFaults;
    EXPECT_NE(std::string::npos, sFaults.find("instruction text (")) << sFaults;
    pAbove->endMode();
    ticks(2);
}

// The board's checks see a board moved under the panel, a piece moved
// onto the board's frame and a counter moved over the frame's corner.
TEST_F(PuzzleLooks, ABoardUnderThePanelAndAPieceOrACounterOverItsFrameAreSeen)
{
    PlayMode* pScene = openScene("c01_s03.hos");
    ASSERT_TRUE(pScene);
    PuzzleStickyNote* pNotes = dynamic_cast<PuzzleStickyNote*>(startFromItem(pScene, "o_pz_notes"));
    ASSERT_TRUE(pNotes);
    ticks(2);
    ASSERT_EQ("", puzzlelook::boardFaults(pNotes));
    Sprite* pBoard = pNotes->getBackground().getObject();
    ASSERT_TRUE(pBoard);
    Rect board = pBoard->getBoundingRect();
    Sprite* pCounter = nullptr;
    for (int i = 0; i < pNotes->getCounterSprites().getLength(); ++i)
        if (pNotes->getCounterSprites().getAt(i)->isVisible())
            pCounter = pNotes->getCounterSprites().getAt(i).getObject();
    SwapItemPtr pItem = pNotes->getGroups().getAt(0)->m_lItems.getAt(0);
    Sprite* pNote =
        (pItem->m_pCorrectSprite->isVisible() ? pItem->m_pCorrectSprite : pItem->m_pWrongSprite).getObject();
    ASSERT_TRUE(pCounter && pNote);

    // The note onto the board's left rim, the counter over its top left
    // corner.
    Rect note = puzzlelook::drawnBox(pNote), counter = puzzlelook::drawnBox(pCounter);
    pNote->move(Point((float)(board.left + 1 - note.left), 0.0f));
    pCounter->move(Point((float)(board.left - 10 - counter.left), (float)(board.top - 10 - counter.top)));
    std::string sFaults = puzzlelook::boardFaults(pNotes);
    EXPECT_NE(std::string::npos, sFaults.find("piece '" + std::string(pNote->getImage()->getName()) + "'")) << sFaults;
    EXPECT_NE(std::string::npos, sFaults.find("counter '" + std::string(pCounter->getImage()->getName()) + "'"))
        << sFaults;
    EXPECT_EQ(std::string::npos, sFaults.find("reaches under the frame's panel")) << sFaults;

    // The board halfway under the panel.
    pBoard->move(Point((float)(100 - board.left), 0.0f));
    sFaults = puzzlelook::boardFaults(pNotes);
    EXPECT_NE(std::string::npos, sFaults.find("reaches under the frame's panel")) << sFaults;
}

INSTANTIATE_TEST_SUITE_P(ShippedPlates, PuzzleLooks, ::testing::ValuesIn(platesolve::firstPlates()),
                         [](::testing::TestParamInfo<Plate> const& info) { return platesolve::testName(info.param); });

} // namespace
