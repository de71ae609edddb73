// The picture-logic puzzle in a real window, started by its type name
// through the launcher with the framework's frame: pieces selected and
// swapped by real X clicks, sliding for half a second, their markers and
// frames lit by the edge check, until the picture is whole and 501 reaches
// the host; the layout's numbers and depths; one-row and one-column grids;
// the definition errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"

#include "ho/puzzles/pz-picturelogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string const s_sMarkers = "PieceMarkers pl_mark_top pl_mark_bottom pl_mark_left pl_mark_right\n";

// A piece line of picture n (1 to 9) with its edge codes, and its markers.
std::string piece(int n, int nTop, int nBottom, int nLeft, int nRight)
{
    return "Piece pl_piece" + std::to_string(n) + " " + std::to_string(nTop) + " " + std::to_string(nBottom) + " " +
           std::to_string(nLeft) + " " + std::to_string(nRight) + "\n" + s_sMarkers;
}

std::string head(int nBoxWidth)
{
    return "Offset 200 100\nBoxWidth " + std::to_string(nBoxWidth) +
           "\nGridSpecs 64 64 128 128\nActiveMarker pl_frame\nHighlight pl_highlight\n";
}

// Two by two, centres (264, 164), (392, 164), (264, 292), (392, 292). The
// whole picture is pieces 1, 2, 3, 4 row by row; the first two are laid
// out the wrong way round.
std::string const s_sTwoByTwo = head(2) + piece(2, 0, 3, 2, 0) + piece(1, 0, 1, 0, 2) + piece(3, 1, 0, 0, 4) +
                                piece(4, 3, 0, 4, 0);

// One row whose codes already match everywhere.
std::string const s_sOneRow = head(3) + piece(1, 7, 8, 0, 1) + piece(2, 7, 8, 1, 2) + piece(3, 7, 8, 2, 9);

class PictureLogic : public puzzleplay::PuzzleWindowFixture {
protected:
    PuzzlePictureLogic* startLogic(std::string const& sDefinition, char const* psName = "test")
    {
        script("logic.pzl", sDefinition);
        PuzzlePictureLogic* pLogic = start<PuzzlePictureLogic>("PictureLogic", "logic.pzl", psName);
        if (pLogic) {
            pLogic->setSfxSelect(m_pSelect = new puzzletest::CountingSound("select"));
            pLogic->setSfxSwap(m_pSwap = new puzzletest::CountingSound("swap"));
            pLogic->setSfxCorrect(m_pCorrect = new puzzletest::CountingSound("correct"));
        }
        return pLogic;
    }
    // Set up without being pushed, with a frame of its own.
    std::unique_ptr<PuzzlePictureLogic> setUp(std::string const& sDefinition)
    {
        return setUpPuzzle<PuzzlePictureLogic>("PictureLogic", sDefinition);
    }
    static Point at(PuzzlePictureLogic* pLogic, int nIndex)
    {
        return pLogic->getTile(nIndex)->m_pSprite->getPosition();
    }
    // The button (X numbers: 1 left, 2 middle, 3 right) pressed and
    // released over the point, pumped until the release went through.
    bool click(Point const& p, unsigned nButton = 1) { return clickAt((int)p.x, (int)p.y, nButton); }
    static int litCount(PuzzlePictureLogic* pLogic)
    {
        int nLit = 0;
        for (int i = 0; i < pLogic->getTileCount(); ++i) {
            PictureLogicTile* pTile = pLogic->getTile(i);
            EXPECT_NE(pTile->m_pActiveFrame->isVisible(), pTile->m_pOffFrame->isVisible()) << i;
            nLit += pTile->m_pActiveFrame->isVisible() ? 1 : 0;
        }
        return nLit;
    }

    KEL::SmartPtr<puzzletest::CountingSound> m_pSelect;
    KEL::SmartPtr<puzzletest::CountingSound> m_pSwap;
    KEL::SmartPtr<puzzletest::CountingSound> m_pCorrect;
};

TEST_F(PictureLogic, RealClicksSwapTwoPiecesWhichSlideLightAndWinOnce)
{
    PuzzlePictureLogic* pLogic = startLogic(s_sTwoByTwo + "Background background\n");
    ASSERT_NE(nullptr, pLogic);
    ASSERT_EQ(4, pLogic->getTileCount());
    EXPECT_EQ(0, litCount(pLogic));
    PictureLogicTile* pFirst = pLogic->getTile(0);
    PictureLogicTile* pSecond = pLogic->getTile(1);
    frame();
    EXPECT_TRUE(tilestest::near({200, 60, 60}, pixel(392, 190), 3)) << "piece 1 in the second cell";

    // Select the first cell's piece: its sound, the highlight over it.
    ASSERT_TRUE(click(Point(264, 190)));
    EXPECT_EQ(0, pLogic->getSelected());
    EXPECT_EQ(1, m_pSelect->m_nPlays);
    EXPECT_TRUE(pLogic->getHighlight(0)->isVisible());
    EXPECT_EQ(Point(264, 164), pLogic->getHighlight(0)->getPosition());

    // The swap: 16 slides of half a second.
    ASSERT_TRUE(click(Point(392, 190)));
    EXPECT_EQ(PuzzlePictureLogic::STATE_SWAPPING, pLogic->getState());
    EXPECT_EQ(16, pLogic->getPendingMoves());
    EXPECT_EQ(1, m_pSwap->m_nPlays);
    EXPECT_EQ(1, m_pSelect->m_nPlays);
    EXPECT_EQ(pSecond, pLogic->getTile(0)) << "exchanged in the list at once";
    EXPECT_TRUE(pLogic->getHighlight(1)->isVisible());
    // A click while they slide is ignored.
    ASSERT_TRUE(click(Point(264, 300)));
    EXPECT_EQ(-1, pLogic->getSelected());
    EXPECT_EQ(1, m_pSelect->m_nPlays);

    // 0.5 s in frames of 50 ms (the most a frame moves).
    for (int i = 0; i < 9; ++i)
        frame(50);
    EXPECT_EQ(16, pLogic->getPendingMoves()) << "not done before half a second";
    EXPECT_NE(Point(264, 164), at(pLogic, 0));
    frame(50);
    frame(50);
    EXPECT_EQ(0, pLogic->getPendingMoves());
    EXPECT_EQ(Point(264, 164), at(pLogic, 0));
    EXPECT_EQ(Point(392, 164), at(pLogic, 1));
    EXPECT_EQ(Point(392, 164), pFirst->m_pActiveFrame->getPosition()) << "the frame travelled along";
    EXPECT_EQ(Point(264, 164), pSecond->m_pTopMarker->getPosition());
    EXPECT_FALSE(pLogic->getHighlight(0)->isVisible());
    EXPECT_FALSE(pLogic->getHighlight(1)->isVisible());

    // Solved: every piece lit with one sound, the ending, 501 once.
    EXPECT_EQ(PuzzlePictureLogic::STATE_SOLVED, pLogic->getState());
    EXPECT_EQ(4, litCount(pLogic));
    EXPECT_EQ(1, m_pCorrect->m_nPlays);
    EXPECT_TRUE(pLogic->isEnding());
    frame();
    EXPECT_TRUE(tilestest::near({200, 60, 60}, pixel(264, 190), 3)) << "piece 1 in the first cell";
    EXPECT_TRUE(tilestest::near({250, 220, 60}, pixel(206, 120), 3)) << "its active frame";
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
    EXPECT_EQ(1, m_pCorrect->m_nPlays);
}

TEST_F(PictureLogic, SelectionByAnyButtonAndClearedByAClickOutsideOrOnItself)
{
    PuzzlePictureLogic* pLogic = startLogic(s_sTwoByTwo);
    ASSERT_NE(nullptr, pLogic);
    struct Step {
        Point point;
        unsigned nButton;
        int nSelected;
        int nSelectSounds;
    };
    Step const steps[] = {
        {Point(100, 500), 1, -1, 0},  // nothing to clear
        {Point(392, 300), 3, 3, 1},   // the right button selects
        {Point(100, 500), 1, -1, 1},  // outside: cleared, no sound
        {Point(264, 170), 2, 0, 2},   // the middle button too
        {Point(264, 170), 1, -1, 2},  // the selected piece again
    };
    for (Step const& s : steps) {
        SCOPED_TRACE(s.nButton);
        ASSERT_TRUE(click(s.point, s.nButton));
        EXPECT_EQ(s.nSelected, pLogic->getSelected());
        EXPECT_EQ(s.nSelectSounds, m_pSelect->m_nPlays);
        EXPECT_EQ(s.nSelected >= 0, pLogic->getHighlight(0)->isVisible());
    }
    EXPECT_EQ(PuzzlePictureLogic::STATE_WAITING, pLogic->getState());
}

TEST_F(PictureLogic, AOneRowGridLightsAndAMatchLostPutsTheOffFramesBack)
{
    // Centres (264, 164), (392, 164), (520, 164).
    PuzzlePictureLogic* pLogic = startLogic(s_sOneRow + "EndForegroundWaitClick true\n");
    ASSERT_NE(nullptr, pLogic);
    EXPECT_EQ(3, litCount(pLogic)) << "the border markers of the one row";
    EXPECT_EQ(PuzzlePictureLogic::STATE_WAITING, pLogic->getState()) << "matching at the start is not solved";

    ASSERT_TRUE(click(Point(264, 164)));
    ASSERT_TRUE(click(Point(392, 164)));
    ASSERT_TRUE(framesUntil([&] { return pLogic->getPendingMoves() == 0; }));
    EXPECT_EQ(0, litCount(pLogic));
    EXPECT_FALSE(pLogic->getTile(1)->m_pLeftMarker->isVisible());
    EXPECT_FALSE(pLogic->getTile(0)->m_pRightMarker->isVisible());
    EXPECT_TRUE(pLogic->getTile(0)->m_pLeftMarker->isVisible()) << "the border";
    EXPECT_EQ(0, m_pCorrect->m_nPlays);
    EXPECT_EQ(PuzzlePictureLogic::STATE_WAITING, pLogic->getState());

    // Back: solved. The frame waits for a click, which the puzzle passes on.
    ASSERT_TRUE(click(Point(392, 164)));
    ASSERT_TRUE(click(Point(264, 164)));
    ASSERT_TRUE(framesUntil([&] { return pLogic->getPendingMoves() == 0; }));
    EXPECT_EQ(3, litCount(pLogic));
    EXPECT_EQ(1, m_pCorrect->m_nPlays);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pLogic->getResult());
    for (int i = 0; i < 20; ++i)
        frame(50);
    EXPECT_TRUE(onStack(pLogic)) << "waiting for the click";
    ASSERT_TRUE(click(Point(100, 500)));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

TEST_F(PictureLogic, LayoutNumbersDepthsAndWhatEachLineAppliesTo)
{
    std::string sPieces;
    for (int i = 0; i < 5; ++i)
        sPieces += piece(i + 1, 0, 0, 0, 0);
    std::unique_ptr<PuzzlePictureLogic> pLogic =
        setUp("Background background\nBackground background\nOffset 10 20\nbgoverlay pl_piece9 5\n"
              "BOXWIDTH 3\ngridspecs 100 50 64 64\nActiveMarker pl_frame\nHighlight pl_highlight\n" +
              sPieces + "Piece pl_piece6 1 2 3 4\n" + s_sMarkers + "HIGHLIGHT pl_highlight\n");
    ASSERT_EQ(6, pLogic->getTileCount());
    EXPECT_EQ(Point(110, 70), at(pLogic.get(), 0));
    EXPECT_EQ(Point(238, 134), at(pLogic.get(), 5)) << "column 2, row 1";
    PictureLogicTile* pFifth = pLogic->getTile(4);
    EXPECT_EQ(1, pFifth->m_nColumn);
    EXPECT_EQ(1, pFifth->m_nRow);
    PictureLogicTile* pSixth = pLogic->getTile(5);
    EXPECT_EQ(1, pSixth->m_nTop);
    EXPECT_EQ(2, pSixth->m_nBottom);
    EXPECT_EQ(3, pSixth->m_nLeft);
    EXPECT_EQ(4, pSixth->m_nRight);
    EXPECT_EQ(Point(238, 134), pSixth->m_pRightMarker->getPosition()) << "its own markers";
    EXPECT_EQ(4, pLogic->getHighlightCount());
    EXPECT_EQ(11, pSixth->m_pSprite->getZOrder());
    EXPECT_EQ(12, pSixth->m_pBottomMarker->getZOrder());
    EXPECT_EQ(12, pSixth->m_pOffFrame->getZOrder());
    EXPECT_EQ(14, pLogic->getHighlight(0)->getZOrder());
    // Centred copies: the picture's centre on the cell centre.
    Rect rc = pSixth->m_pSprite->getBoundingRect();
    EXPECT_EQ(Point(238, 134), rc.getCenter());
    // The overlay: at the Offset, depth 5 above the two backgrounds.
    bool bOverlay = false;
    KEL::List<SpritePtr> lSprites = pLogic->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        if (pSprite->getZOrder() == 8 && pSprite->getPosition() == Point(10, 20))
            bOverlay = true;
    }
    EXPECT_TRUE(bOverlay);

    // Overlapping pictures: the piece earlier in grid order is hit.
    EXPECT_TRUE(pLogic->onMouseButtonUp(1, 140, 70));
    EXPECT_EQ(0, pLogic->getSelected());
    EXPECT_TRUE(pLogic->onMouseButtonUp(1, 140, 70));
    EXPECT_TRUE(pLogic->onMouseButtonUp(1, 200, 70));
    EXPECT_EQ(1, pLogic->getSelected());

    // One column: each piece shows its right border and the last its bottom.
    pLogic = setUp(head(1) + piece(1, 0, 5, 0, 0) + piece(2, 5, 0, 0, 0));
    EXPECT_EQ(2, litCount(pLogic.get()));
    EXPECT_TRUE(pLogic->checkEdges());
    // Pieces of an incomplete last row take no part.
    pLogic = setUp(head(2) + piece(1, 0, 0, 0, 1) + piece(2, 0, 0, 1, 0) + piece(3, 9, 9, 9, 9));
    EXPECT_TRUE(pLogic->checkEdges());
    EXPECT_EQ(2, litCount(pLogic.get()));
}

TEST_F(PictureLogic, DefinitionErrors)
{
    std::string const sHead = head(2);
    struct Case {
        std::string sText;
        char const* psMessage;
    };
    Case const cases[] = {
        {"BGOverlay pl_piece1\n", "Assertion failed : lTokens.size() >= 3"},
        {"BoxWidth\n", "Assertion failed : lTokens.size() >= 2"},
        {"GridSpecs 1 2 3\n", "Assertion failed : lTokens.size() >= 5"},
        {sHead + "Piece pl_piece1 1 2 3\n", "Assertion failed : lTokens.size() >= 6"},
        {"ActiveMarker\n", "Assertion failed : lTokens.size() >= 2"},
        {sHead + "Piece pl_piece1 1 2 3 4\nPieceMarkers a b c\n", "Assertion failed : lTokens.size() >= 5"},
        {"Highlight\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSwap\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxCorrect\n", "Assertion failed : lTokens.size() >= 2"},
        {"Frobnicate 1 2\n", "Unknown command 'Frobnicate'"},
        {"GridSpecs 0 0 64 64\nActiveMarker pl_frame\n" + piece(1, 0, 0, 0, 0),
         "BoxWidth and GridSpecs must come before the first Piece in 'quiet.pzl' at line 3"},
        {"BoxWidth 2\nActiveMarker pl_frame\n" + piece(1, 0, 0, 0, 0), "BoxWidth and GridSpecs must come before"},
        {"BoxWidth 2\nGridSpecs 0 0 64 64\n" + piece(1, 0, 0, 0, 0), "ActiveMarker must come before the first Piece"},
        {"BoxWidth 0\n", "BoxWidth"},
        {"BoxWidth 100000\n", "BoxWidth"},
        {sHead + s_sMarkers, "a PieceMarkers line before any Piece line in 'quiet.pzl' at line 6"},
        {sHead + piece(1, 0, 0, 0, 0) + "Piece pl_piece2 0 0 0 0\n", "piece 2 has no PieceMarkers line in 'quiet.pzl'"},
        {"BoxWidth 2\nGridSpecs 0 0 64 64\nActiveMarker pl_frame\n" + piece(1, 0, 0, 0, 0), "no Highlight line"},
        {sHead, "no Piece line in 'quiet.pzl'"},
        {sHead + "Piece pl_nosuchpicture 0 0 0 0\n", "pl_nosuchpicture"},
        {sHead + "ActiveMarker pl_nosuchframe\n" + piece(1, 0, 0, 0, 0), "pl_nosuchframe_off"},
        {sHead + piece(1, 0, 0, 0, 0), "(no exception)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sText);
        std::string sMessage = thrown([&] { setUp(c.sText); });
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
}

} // namespace
