// Every shipped case puzzle as a player sees it, in English and in German:
// each definition started from the plate that first starts it in the
// case's scenes with a real click, and solved by the tests' solvers through
// real X input; at its start and after each move the window is read back
// and looked at (puzzlelook::Looker): every piece, face, mark and pointer
// shows its own picture, the instruction text is not covered, the room
// below does not show through where the puzzle plays, and no text the
// puzzle shows lies over a piece, a target or a mark
// (puzzlelook::textsOverPieces). One test per definition and language.
// The first window a fault shows in is saved under screenshots/.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/plate_solve_util.h"
#include "game/testutil/puzzle_look_util.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platesolve::Plate;

struct PlateLanguage {
    Plate plate;
    char const* psLanguage; // "en", "de"
};

void PrintTo(PlateLanguage const& param, std::ostream* pOut)
{
    platesolve::PrintTo(param.plate, pOut);
    *pOut << " " << param.psLanguage;
}

std::vector<PlateLanguage> platesInBothLanguages()
{
    std::vector<PlateLanguage> v;
    for (char const* psLanguage : {"en", "de"})
        for (Plate const& plate : platesolve::firstPlates())
            v.push_back(PlateLanguage{plate, psLanguage});
    return v;
}

class PuzzleLooks : public platesolve::PlateSolveFixture {
protected:
    // The window read back and looked at; a fault fails the test, the
    // first few are told with the move they came after (or with sWhen).
    void lookAt(PuzzleMode* pPuzzle, std::string const& sName, std::string const& sWhen = std::string())
    {
        // At the start a player reads the instruction first: it is typed
        // out whole.
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        if (m_nLooks == 0 && pFrame && notNULL(pFrame->getLeftTipLabel()))
            ticksUntil([&] { return pFrame->getLeftTipLabel()->getControllerCount() == 0; });
        screenlook::Shot shot = shotAfterFrame();
        std::string sFaults = puzzlelook::Looker(pPuzzle, shot).faults() +
                              puzzlelook::textsOverPieces(pPuzzle, shot, m_sLanguage.substr(5));
        // The board lies whole and framed right of the panel, what the
        // puzzle shows inside its frame.
        sFaults += puzzlelook::boardFaults(pPuzzle);
        ++m_nLooks;
        if (sFaults.empty())
            return;
        if (m_nFaulty++ == 0)
            m_sShot = shot.save("look_" + sName);
        if (m_nFaulty <= 3)
            ADD_FAILURE() << (!sWhen.empty()    ? sWhen
                              : m_nLooks == 1 ? std::string("at the start")
                                              : "after move " + std::to_string(m_nLooks - 1))
                          << ":\n"
                          << sFaults << "(the first faulty window: " << m_sShot << ")";
    }

    // The window after a frame, read back.
    screenlook::Shot shotAfterFrame()
    {
        tick();
        return screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
    }
    // The first piece right of the frame's panel at least nWidth wide.
    static Sprite* pieceRightOfPanel(PuzzleMode* pPuzzle, puzzlelook::Looker const& looker, int nWidth)
    {
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        for (Sprite* p : puzzlelook::drawOrder(pPuzzle))
            if (looker.isPiece(p) && p != pFrame->getLeftTipLabel().getObject() && p->getWidth() >= nWidth &&
                p->getBoundingRect().left >= 140)
                return p;
        return nullptr;
    }

    int m_nLooks = 0;
    int m_nFaulty = 0;
    std::string m_sShot;
};

class ShippedPuzzleLooks : public PuzzleLooks, public ::testing::WithParamInterface<PlateLanguage> {
protected:
    void SetUp() override
    {
        m_sLanguage = std::string("lang_") + GetParam().psLanguage;
        PuzzleLooks::SetUp();
    }
};

TEST_P(ShippedPuzzleLooks, EveryMoveShowsThePiecesTheTextsClearOfThemAndNoRoomThroughTheBoard)
{
    Plate const& plate = GetParam().plate;
    PlayMode* pScene = openScene(plate.psScene);
    ASSERT_TRUE(pScene);
    std::string sName = platesolve::testName(plate) + "_" + GetParam().psLanguage;
    m_afterMove = [&](PuzzleMode* pPuzzle) {
        lookAt(pPuzzle, sName);
        // The radar draws one of its layouts at the start and the other
        // when the time runs out: that one is looked at too, and solved.
        PuzzleRadar* pRadar = dynamic_cast<PuzzleRadar*>(pPuzzle);
        if (pRadar && m_nLooks == 1 && nextRadarLayout(pRadar))
            lookAt(pPuzzle, sName, "in the radar's other layout " + std::string(pRadar->getInstanceName()));
    };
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
    screenlook::Shot shot = shotAfterFrame();
    puzzlelook::Looker looker(pPuzzle, shot);
    ASSERT_EQ("", looker.faults());
    Sprite* pPiece = pieceRightOfPanel(pPuzzle, looker, 20);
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

// A text of the puzzle laid over one of its pieces is told, with the
// piece's picture; taken away again, the puzzle's texts are clear.
TEST_F(PuzzleLooks, ATextOverAPieceIsSeen)
{
    PlayMode* pScene = openScene("c01_s03.hos");
    ASSERT_TRUE(pScene);
    PuzzleMode* pPuzzle = startFromItem(pScene, "o_pz_strongbox");
    ASSERT_TRUE(pPuzzle);
    screenlook::Shot shot = shotAfterFrame();
    ASSERT_EQ("", puzzlelook::textsOverPieces(pPuzzle, shot, "en"));
    Sprite* pPiece = pieceRightOfPanel(pPuzzle, puzzlelook::Looker(pPuzzle, shot), 40);
    ASSERT_TRUE(pPiece);
    Rect piece = pPiece->getBoundingRect();
    SpritePtr pLabel = pPuzzle->addSprite(new Label("Over it", Point((float)piece.left, (float)piece.top + 4.0f),
                                                    pPiece->getZOrder() + 1));
    std::string sFaults = puzzlelook::textsOverPieces(pPuzzle, shotAfterFrame(), "en");
    EXPECT_NE(std::string::npos, sFaults.find("text \"Over it\"")) << sFaults;
    EXPECT_NE(std::string::npos, sFaults.find("lies over '" + std::string(pPiece->getDisplayImage()->getName())))
        << sFaults;
    pPuzzle->removeSprite(pLabel);
    EXPECT_EQ("", puzzlelook::textsOverPieces(pPuzzle, shotAfterFrame(), "en"));
}

INSTANTIATE_TEST_SUITE_P(ShippedPlates, ShippedPuzzleLooks, ::testing::ValuesIn(platesInBothLanguages()),
                         [](::testing::TestParamInfo<PlateLanguage> const& info) {
                             return platesolve::testName(info.param.plate) + "_" + info.param.psLanguage;
                         });

} // namespace
