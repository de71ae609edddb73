// The covered-pairs memory puzzle in a real window with real X input over
// the sample study: started by type name through the study's mini-game
// host and played to its win (a wrong try turned back, every pair matched,
// the last piece turned up by itself, 501 once a second of updates later,
// in frames of 50 ms, the application's longest update),
// the board's layout, covers that open or go, the hit test on the cover's
// canvas or its pixels, the turns a press makes in each state, the forced
// end, every error of a definition file, and every shipped definition.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "ho/puzzles/pz-memory.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

// The puzzle with its sounds counted and its members in reach.
class Cards : public PuzzleMemory {
public:
    using PuzzleMemory::m_bRemoveCovers;
    using PuzzleMemory::m_nPairsFound;
    using PuzzleMemory::m_pFirst;
    using PuzzleMemory::m_pSecond;
    using PuzzleMemory::m_pTimer;
    using PuzzleMemory::m_sCoverOpen;

    Cards(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleMemory(psName, lFiles) {}
    void onInit() override
    {
        PuzzleMemory::onInit();
        m_pSfxSelect = m_pSelect = new CountingSound("select");
        m_pSfxCorrect = m_pCorrect = new CountingSound("correct");
        m_pSfxWrong = m_pWrong = new CountingSound("wrong");
    }
    void onCallback(int nId, void* pData) override
    {
        if (nId == CB_SOLVED) {
            ++m_nSolved;
            ++solvedCount();
        }
        PuzzleMemory::onCallback(nId, pData);
    }
    // The pieces of the board named so, in board order.
    std::vector<MemoryPiece*> named(char const* psName)
    {
        std::vector<MemoryPiece*> v;
        for (int i = 0; i < m_lPieces.getLength(); ++i)
            if (m_lPieces.getAt(i)->m_sName == psName)
                v.push_back(m_lPieces.getAt(i));
        return v;
    }
    int sounds() { return m_pSelect->m_nPlays * 100 + m_pCorrect->m_nPlays * 10 + m_pWrong->m_nPlays; }

    // 501 heard by this puzzle, and by every puzzle of the test (which
    // outlives the puzzle).
    static int& solvedCount()
    {
        static int s_nSolved = 0;
        return s_nSolved;
    }

    KEL::SmartPtr<CountingSound> m_pSelect, m_pCorrect, m_pWrong;
    int m_nSolved = 0;
};

SuspendableMode* makeCards(KEL::List<KEL::String> const& lFiles)
{
    return new Cards("Cards", lFiles);
}

bool const s_bCardsRegistered = SuspendableModeManager::registerFactory("Cards", &makeCards);

class MemoryPuzzle : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        ASSERT_TRUE(s_bCardsRegistered);
        Cards::solvedCount() = 0;
    }
    // The window point in the middle of the piece's cover.
    static Point middle(MemoryPiece* pPiece) { return pPiece->m_pCoverSprite->getBoundingRect().getCenter(); }
    bool clickPiece(MemoryPiece* pPiece)
    {
        Point p = middle(pPiece);
        return clickAt((int)p.x, (int)p.y);
    }
    // A puzzle of the definition, pushed over the study with a frame.
    Cards* cards(std::string const& sDefinition)
    {
        script("cards.pzl", sDefinition);
        return start<Cards>("Cards", "cards", "cards.pzl");
    }
    // The message of the error that reading the definition raises.
    std::string failure(std::string const& sDefinition) { return setUpError<PuzzleMemory>("Memory", sDefinition); }
    std::string errorOf(char const* psFile) { return fileError<PuzzleMemory>("Memory", psFile); }
};

char const* const s_psBoard = "GridWidth 3\n"
                              "PiecesOffset 100 100\n"
                              "PiecesSeparation 80 80\n"
                              "Cover mem_cover\n"
                              "Pair mem_sun mem_matched\n"
                              "Pair mem_leaf\n"
                              "Last mem_moon\n";

TEST_F(MemoryPuzzle, TheShippedBoardIsPlayedToItsWinWithRealClicks)
{
    Cards* pCards = start<Cards>("Cards", "board", "memory_cards.pzl");
    ASSERT_NE(nullptr, pCards);
    ASSERT_EQ(9, pCards->getPieces().getLength());
    MemoryPiece* pLast = pCards->getLastPiece();
    ASSERT_NE(nullptr, pLast);
    for (int i = 0; i < 9; ++i) {
        MemoryPiece* pPiece = pCards->getPieces().getAt(i);
        EXPECT_EQ(PuzzleMemory::FACE_Z, pPiece->m_pFaceSprite->getZOrder());
        EXPECT_EQ(PuzzleMemory::COVER_Z, pPiece->m_pCoverSprite->getZOrder());
        EXPECT_FALSE(pPiece->m_pFaceSprite->isVisible());
        EXPECT_TRUE(pPiece->m_pCoverSprite->isVisible());
    }
    std::vector<MemoryPiece*> suns = pCards->named("mem_sun");
    std::vector<MemoryPiece*> leaves = pCards->named("mem_leaf");
    ASSERT_EQ(2u, suns.size());

    // A wrong try: both up, the open cover over them, back after the
    // reveal time; presses in between are neither taken nor consumed.
    ASSERT_TRUE(clickPiece(suns[0]));
    ASSERT_TRUE(until([&] { return pCards->getState() == PuzzleMemory::STATE_ONE_UP; }));
    EXPECT_EQ(PuzzleMemory::COVER_OPEN_Z, suns[0]->m_pCoverSprite->getZOrder());
    EXPECT_TRUE(suns[0]->m_pFaceSprite->isVisible());
    ASSERT_TRUE(clickPiece(leaves[0]));
    ASSERT_TRUE(until([&] { return pCards->getState() == PuzzleMemory::STATE_TWO_UP; }));
    EXPECT_EQ(201, pCards->sounds()) << "two selects and the wrong sound at the press";
    EXPECT_FALSE(pCards->onMouseButtonDown(1, (int)middle(suns[1]).x, (int)middle(suns[1]).y));
    ASSERT_TRUE(clickPiece(suns[1]));
    EXPECT_FALSE(suns[1]->m_pFaceSprite->isVisible());
    for (int i = 0; i < 19; ++i)
        frame(50);
    EXPECT_EQ(PuzzleMemory::STATE_TWO_UP, pCards->getState());
    frame(50);
    EXPECT_EQ(PuzzleMemory::STATE_IDLE, pCards->getState());
    EXPECT_FALSE(suns[0]->m_pFaceSprite->isVisible());
    EXPECT_EQ(PuzzleMemory::COVER_Z, leaves[0]->m_pCoverSprite->getZOrder());

    // The right button is not consumed and turns nothing.
    EXPECT_FALSE(pCards->onMouseButtonDown(3, (int)middle(suns[0]).x, (int)middle(suns[0]).y));
    Point p = middle(suns[0]);
    ASSERT_TRUE(moveTo((int)p.x, (int)p.y));
    m_pInput->click(3);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(PuzzleMemory::STATE_IDLE, pCards->getState());

    // Every pair matched: the matched face at the press, the place empty
    // of its face after the reveal time.
    char const* const apsPairs[] = {"mem_sun", "mem_leaf", "mem_drop", "mem_rose"};
    for (char const* psName : apsPairs) {
        std::vector<MemoryPiece*> pair = pCards->named(psName);
        ASSERT_EQ(2u, pair.size()) << psName;
        ASSERT_TRUE(clickPiece(pair[0]));
        ASSERT_TRUE(clickPiece(pair[1]));
        ASSERT_TRUE(until([&] { return pCards->getState() == PuzzleMemory::STATE_TWO_UP; })) << psName;
        EXPECT_EQ(pair[0]->m_pMatchedImage, pair[0]->m_pFaceSprite->getImage());
        EXPECT_NE(pair[0]->m_pImage, pair[0]->m_pMatchedImage);
        ASSERT_TRUE(framesUntil([&] { return pCards->getState() != PuzzleMemory::STATE_TWO_UP; }, 100));
        EXPECT_TRUE(pair[0]->m_bMatched && pair[1]->m_bMatched);
        EXPECT_FALSE(pair[1]->m_pFaceSprite->isVisible());
        EXPECT_TRUE(pair[1]->m_pCoverSprite->isVisible()) << "the open cover stays";
    }
    // The last piece up by itself with the select sound, 501 one second
    // of updates later, once.
    EXPECT_EQ(PuzzleMemory::STATE_COMPLETE, pCards->getState());
    EXPECT_TRUE(pLast->m_pFaceSprite->isVisible());
    EXPECT_EQ(2 + 8 + 1, pCards->m_pSelect->m_nPlays);
    EXPECT_EQ(4, pCards->m_pCorrect->m_nPlays);
    EXPECT_FALSE(pCards->onMouseButtonDown(1, 0, 0)) << "no presses after completion";
    for (int i = 0; i < 19; ++i)
        frame(50);
    EXPECT_EQ(0, pCards->m_nSolved);
    frame(50);
    EXPECT_EQ(1, pCards->m_nSolved);
    EXPECT_TRUE(pCards->isEnding());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    frame();
    EXPECT_EQ(1, Cards::solvedCount());
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
    EXPECT_FALSE(m_pStudy->m_bBusy);
}

TEST_F(MemoryPuzzle, SolveLaterAndSkipReachTheStudy)
{
    Cards* pCards = start<Cards>("Cards", "board", "memory_cards.pzl");
    ASSERT_NE(nullptr, pCards);
    ASSERT_TRUE(clickPiece(pCards->getPieces().getAt(0)));
    ASSERT_TRUE(clickButton(pCards->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return m_pApp->getTopMode() == m_pStudy; }));
    EXPECT_EQ((std::vector<int>{502}), m_pStudy->m_reports);
    m_pStudy->m_lPendingItems.addTail(m_pStudy->item("lamp"));
    m_pStudy->completeCommand();
    ASSERT_EQ(static_cast<GameMode*>(pCards), m_pApp->getTopMode());
    EXPECT_EQ(PuzzleMemory::STATE_ONE_UP, pCards->getState()) << "resumed as it was";
    ASSERT_TRUE(clickButton(pCards->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pStudy->m_reports);
    EXPECT_EQ(0, Cards::solvedCount());
}

// GridWidth 4 with nine pieces: rows of 4, 4 and 1, from the pieces'
// offset plus the puzzle's Offset as the file ends.
TEST_F(MemoryPuzzle, TheBoardIsLaidOutRowByRow)
{
    Cards* pCards = cards("Offset 10.7 20.2\n"
                          "GridWidth 4\n"
                          "PiecesOffset 100 50\n"
                          "PiecesSeparation 70 80\n"
                          "Cover mem_cover\n"
                          "Pair mem_sun\nPair mem_leaf\nPair mem_drop\nPair mem_rose\n"
                          "Last mem_moon\n");
    ASSERT_NE(nullptr, pCards);
    ASSERT_EQ(9, pCards->getPieces().getLength());
    for (int i = 0; i < 9; ++i) {
        MemoryPiece* pPiece = pCards->getPieces().getAt(i);
        Point expected((float)(110 + (i % 4) * 70), (float)(70 + (i / 4) * 80));
        EXPECT_EQ(expected, pPiece->m_pCoverSprite->getPosition()) << i;
        EXPECT_EQ(expected, pPiece->m_pFaceSprite->getPosition()) << i;
    }
    EXPECT_EQ(2u, pCards->named("mem_sun").size());
}

// The turns a press makes: the same piece or empty board turns the first
// back without a sound; without an open cover the cover goes while the
// piece is up; RemoveCovers empties a matched place; the forced end.
TEST_F(MemoryPuzzle, PressesTurnPiecesAndMatchedPlacesShowWhatTheCoversSay)
{
    Cards* pCards = cards(std::string(s_psBoard) + "RemoveCovers yes\n");
    ASSERT_NE(nullptr, pCards);
    std::vector<MemoryPiece*> suns = pCards->named("mem_sun");
    Point p = middle(suns[0]);
    EXPECT_TRUE(pCards->onMouseButtonDown(1, 5, 5)) << "empty board: consumed";
    EXPECT_EQ(PuzzleMemory::STATE_IDLE, pCards->getState());
    EXPECT_TRUE(pCards->onMouseButtonDown(1, (int)p.x, (int)p.y));
    EXPECT_FALSE(suns[0]->m_pCoverSprite->isVisible()) << "no open cover: the cover goes";
    EXPECT_TRUE(pCards->onMouseButtonDown(1, (int)p.x, (int)p.y));
    EXPECT_EQ(PuzzleMemory::STATE_IDLE, pCards->getState());
    EXPECT_TRUE(suns[0]->m_pCoverSprite->isVisible());
    EXPECT_TRUE(pCards->onMouseButtonDown(1, (int)p.x, (int)p.y));
    EXPECT_TRUE(pCards->onMouseButtonDown(1, 5, 5));
    EXPECT_EQ(PuzzleMemory::STATE_IDLE, pCards->getState());
    EXPECT_EQ(200, pCards->sounds()) << "turning back is silent";

    Point q = middle(suns[1]);
    pCards->onMouseButtonDown(1, (int)p.x, (int)p.y);
    pCards->onMouseButtonDown(1, (int)q.x, (int)q.y);
    ASSERT_TRUE(framesUntil([&] { return pCards->getState() == PuzzleMemory::STATE_IDLE; }, 100));
    EXPECT_FALSE(suns[0]->m_pCoverSprite->isVisible());
    EXPECT_FALSE(suns[1]->m_pFaceSprite->isVisible());
    EXPECT_EQ(nullptr, pCards->pieceAt((int)p.x, (int)p.y)) << "a matched piece takes no press";
    EXPECT_EQ(1, pCards->m_nPairsFound);

    // Forced: the open leaf turned back, the last piece up, 501 later.
    std::vector<MemoryPiece*> leaves = pCards->named("mem_leaf");
    pCards->onMouseButtonDown(1, (int)middle(leaves[0]).x, (int)middle(leaves[0]).y);
    pCards->forceComplete();
    EXPECT_FALSE(leaves[0]->m_pFaceSprite->isVisible());
    EXPECT_TRUE(pCards->getLastPiece()->m_pFaceSprite->isVisible());
    EXPECT_EQ(1, pCards->m_nPairsFound);
    pCards->forceComplete();
    ASSERT_TRUE(framesUntil([&] { return pCards->m_nSolved == 1; }, 100));
}

// With an open cover a turned piece shows it above its face, and a matched
// place keeps it; without ClickInsideContents only the cover's pixels
// count (its corners are clear).
TEST_F(MemoryPuzzle, OpenCoversStayAndTheHitTestReadsTheCoverPixels)
{
    Cards* pCards = cards(std::string(s_psBoard) + "Cover mem_cover mem_cover_open\nClickInsideContents no\n");
    ASSERT_NE(nullptr, pCards);
    std::vector<MemoryPiece*> suns = pCards->named("mem_sun");
    Point corner = suns[0]->m_pCoverSprite->getPosition();
    EXPECT_EQ(nullptr, pCards->pieceAt((int)corner.x, (int)corner.y));
    EXPECT_EQ(suns[0], pCards->pieceAt((int)corner.x + 32, (int)corner.y + 32));
    Point p = middle(suns[0]), q = middle(suns[1]);
    pCards->onMouseButtonDown(1, (int)p.x, (int)p.y);
    EXPECT_TRUE(suns[0]->m_pCoverSprite->isVisible());
    EXPECT_EQ(PuzzleMemory::COVER_OPEN_Z, suns[0]->m_pCoverSprite->getZOrder());
    pCards->onMouseButtonDown(1, (int)q.x, (int)q.y);
    ASSERT_TRUE(framesUntil([&] { return pCards->getState() == PuzzleMemory::STATE_IDLE; }, 100));
    EXPECT_TRUE(suns[1]->m_pCoverSprite->isVisible());
    EXPECT_EQ(PuzzleMemory::COVER_OPEN_Z, suns[1]->m_pCoverSprite->getZOrder());

    // Without a ClickInsideContents line a press on the canvas counts.
    Cards* pOther = cards(s_psBoard);
    ASSERT_NE(nullptr, pOther);
    Point at = pOther->getPieces().getAt(0)->m_pCoverSprite->getPosition();
    EXPECT_EQ(pOther->getPieces().getAt(0), pOther->pieceAt((int)at.x, (int)at.y));
}

TEST_F(MemoryPuzzle, DefinitionErrorsNameTheFileAndLine)
{
    struct Case {
        char const* psDefinition;
        char const* psMessage;
    };
    Case const aCases[] = {
        {"ClickInsideContents\n", "Assertion failed : lTokens.size() >= 2"},
        {"RemoveCovers\n", "Assertion failed : lTokens.size() >= 2"},
        {"GridWidth\n", "Assertion failed : lTokens.size() >= 2"},
        {"PiecesOffset 1\n", "Assertion failed : lTokens.size() >= 3"},
        {"PiecesSeparation 1\n", "Assertion failed : lTokens.size() >= 3"},
        {"Cover\n", "Assertion failed : lTokens.size() >= 2"},
        {"Cover mem_cover\nPair\n", "Assertion failed : lTokens.size() >= 2"},
        {"Cover mem_cover\nLast\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxCorrect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxWrong\n", "Assertion failed : lTokens.size() >= 2"},
        {"RemoveCovers maybe\n", "Invalid boolean value 'maybe'"},
        {"GridWidth 0\n", "PuzzleMemory : 'GridWidth' needs numbers from 1 to 1000 in 'bad.pzl' at line 1"},
        {"GridWidth 2\nPiecesSeparation 5 200000\n",
         "PuzzleMemory : 'PiecesSeparation' needs numbers from -100000 to 100000 in 'bad.pzl' at line 2"},
        {"GridWidth 2\nPair mem_sun\n", "PuzzleMemory : 'Pair' before the 'Cover' line in 'bad.pzl' at line 2"},
        {"Cover mem_cover\nLast mem_sun\nLast mem_moon\n",
         "PuzzleMemory : a second 'Last' line in 'bad.pzl' at line 3"},
        {"GridWidth 2\nCover mem_cover\nPair mem_sun\n", "PuzzleMemory : no 'Last' line in 'bad.pzl'"},
        {"Cover mem_cover\nPair mem_sun\nLast mem_moon\n", "PuzzleMemory : no 'GridWidth' line in 'bad.pzl'"},
    };
    for (Case const& c : aCases)
        EXPECT_NE(std::string::npos, failure(c.psDefinition).find(c.psMessage))
            << c.psDefinition << " gave: " << failure(c.psDefinition);
    EXPECT_EQ("no error", failure(s_psBoard));
}

TEST_F(MemoryPuzzle, EveryShippedDefinitionLoads)
{
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/gamedata";
    DIR* pDir = opendir(sFolder.c_str());
    ASSERT_NE(nullptr, pDir);
    std::vector<std::string> files;
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        if (sName.compare(0, 7, "memory_") == 0 && sName.size() > 4 &&
            sName.compare(sName.size() - 4, 4, ".pzl") == 0)
            files.push_back(sName);
    }
    closedir(pDir);
    ASSERT_FALSE(files.empty());
    for (std::string const& sName : files)
        EXPECT_EQ("no error", errorOf(sName.c_str())) << sName;
}

} // namespace
