// The game's two moving memories in a real window with real X input, over
// the sample study with the framework's frame: the rose memory (a wrong
// pair flies to each other's places along arcs and lands face down, a right
// pair fades, the last pair solves at once) and the cigar memory (the
// highlights of a matching reveal, the lit last piece waiting for a click
// on its pixels), each played to its win from its shipped definition.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/mode_sprites_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "engine/app/methodshortcuts.h"
#include "game/puzzles/pz-cigarsmemory.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

// A memory with its sounds counted and its members in reach.
template <class Base>
class Counted : public Base {
public:
    using Base::m_fTimeToEnd;
    using Base::m_lPieces;
    using Base::m_nPairsFound;

    Counted(char const* psName, KEL::List<KEL::String> const& lFiles) : Base(psName, lFiles) {}
    void onInit() override
    {
        Base::onInit();
        this->m_pSfxSelect = m_pSelect = new CountingSound("select");
        this->m_pSfxSwap = m_pSwap = new CountingSound("swap");
        this->m_pWinSound = m_pWin = new CountingSound("win");
    }
    void onCallback(int nId, void* pData) override
    {
        if (nId == PuzzleMode::CB_SOLVED)
            ++m_nSolved;
        Base::onCallback(nId, pData);
    }
    std::vector<MemoryPiece*> named(char const* psName)
    {
        std::vector<MemoryPiece*> v;
        for (int i = 0; i < m_lPieces.getLength(); ++i)
            if (m_lPieces.getAt(i)->m_sName == psName)
                v.push_back(m_lPieces.getAt(i));
        return v;
    }
    // How many sprites of the mode show the picture.
    int spritesOf(char const* psImage) { return (int)modesprites::spritesShowing(this, psImage).size(); }

    KEL::SmartPtr<CountingSound> m_pSelect, m_pSwap, m_pWin;
    int m_nSolved = 0;
};

typedef Counted<PuzzleRoseMemory> Roses;
typedef Counted<PuzzleCigarsMemory> Cigars;

SuspendableMode* makeRoses(KEL::List<KEL::String> const& lFiles)
{
    return new Roses("Roses", lFiles);
}
SuspendableMode* makeCigars(KEL::List<KEL::String> const& lFiles)
{
    return new Cigars("Cigars", lFiles);
}
bool const s_bRegistered = SuspendableModeManager::registerFactory("Roses", &makeRoses) &&
                           SuspendableModeManager::registerFactory("Cigars", &makeCigars);

class Memories : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        ASSERT_TRUE(s_bRegistered);
    }
    static Point middle(MemoryPiece* pPiece) { return pPiece->m_pCoverSprite->getBoundingRect().getCenter(); }
    bool clickPiece(MemoryPiece* pPiece)
    {
        Point p = middle(pPiece);
        return clickAt((int)p.x, (int)p.y);
    }
    // Turns the two pieces up by real clicks; true once both are up.
    template <class T>
    bool turn(T* pPuzzle, MemoryPiece* pFirst, MemoryPiece* pSecond)
    {
        return clickPiece(pFirst) && clickPiece(pSecond) &&
               until([&] { return pPuzzle->getState() == PuzzleMemory::STATE_TWO_UP; });
    }
    template <class T>
    T* board(char const* psType, std::string const& sDefinition)
    {
        script("board.pzl", sDefinition);
        return start<T>(psType, "board", "board.pzl");
    }
    // Two pieces of different names that stand in one column, or in none.
    template <class T>
    std::pair<MemoryPiece*, MemoryPiece*> wrongPair(T* pPuzzle, bool bSameColumn)
    {
        for (int i = 0; i < pPuzzle->m_lPieces.getLength(); ++i)
            for (int j = 0; j < pPuzzle->m_lPieces.getLength(); ++j) {
                MemoryPiece* a = pPuzzle->m_lPieces.getAt(i);
                MemoryPiece* b = pPuzzle->m_lPieces.getAt(j);
                if (a == b || a->m_sName == b->m_sName || a == pPuzzle->getLastPiece() ||
                    b == pPuzzle->getLastPiece() || a->m_bMatched || b->m_bMatched)
                    continue;
                bool bColumn = a->m_pFaceSprite->getPosition().x == b->m_pFaceSprite->getPosition().x;
                bool bRow = a->m_pFaceSprite->getPosition().y == b->m_pFaceSprite->getPosition().y;
                if (bColumn == bSameColumn && (bSameColumn || !bRow))
                    return std::make_pair(a, b);
            }
        return std::make_pair(nullptr, nullptr);
    }
};

char const* const s_psBoard = "GridWidth 3\n"
                              "PiecesOffset 200 100\n"
                              "PiecesSeparation 100 100\n"
                              "Cover mem_cover\n"
                              "Pair mem_sun\nPair mem_leaf\nPair mem_drop\nPair mem_rose\n"
                              "Last mem_moon\n";

// A wrong pair trades places through the air and lands face down there;
// the next clicks find each piece at its new place. Presses while they fly
// turn nothing.
TEST_F(Memories, AWrongPairOfTheRoseMemoryTradesPlacesAndLandsFaceDown)
{
    Roses* pRoses = start<Roses>("Roses", "roses", "rose_memory.pzl");
    ASSERT_NE(nullptr, pRoses);
    EXPECT_FLOAT_EQ(1.0f, pRoses->getSwapTime());
    auto wrong = wrongPair(pRoses, false);
    ASSERT_NE(nullptr, wrong.first);
    MemoryPiece* a = wrong.first;
    MemoryPiece* b = wrong.second;
    Point pa = a->m_pFaceSprite->getPosition(), pb = b->m_pFaceSprite->getPosition();
    int nA = pRoses->m_lPieces.indexOf(a), nB = pRoses->m_lPieces.indexOf(b);
    ASSERT_TRUE(turn(pRoses, a, b));
    // The reveal second, then the flight.
    ASSERT_TRUE(framesUntil([&] { return pRoses->getState() == PuzzleRoseMemory::STATE_SWAPPING; }, 200));
    EXPECT_EQ(1, pRoses->m_pSwap->m_nPlays);
    EXPECT_EQ(PuzzleRoseMemory::FIRST_FLIGHT_Z, a->m_pFaceSprite->getZOrder());
    EXPECT_EQ(PuzzleRoseMemory::SECOND_FLIGHT_Z, b->m_pFaceSprite->getZOrder());
    EXPECT_EQ(b, pRoses->m_lPieces.getAt(nA)) << "the list keeps grid order";
    EXPECT_EQ(a, pRoses->m_lPieces.getAt(nB));

    // The first piece arcs over the top of both places, the second
    // underneath; a press on a piece that does not fly turns nothing.
    float fHighest = pa.y, fLowest = pb.y;
    for (int i = 0; i < 31; ++i) {
        frame(16);
        fHighest = std::min(fHighest, a->m_pFaceSprite->getPosition().y);
        fLowest = std::max(fLowest, b->m_pFaceSprite->getPosition().y);
    }
    EXPECT_LT(fHighest, std::min(pa.y, pb.y) - 10.0f);
    EXPECT_GT(fLowest, std::max(pa.y, pb.y) + 10.0f);
    MemoryPiece* pOther = pRoses->getLastPiece();
    ASSERT_TRUE(clickPiece(pOther));
    EXPECT_FALSE(pOther->m_pFaceSprite->isVisible()) << "no turn while pieces fly";
    int nSelects = pRoses->m_pSelect->m_nPlays;

    ASSERT_TRUE(framesUntil([&] { return pRoses->getState() == PuzzleMemory::STATE_IDLE; }, 200));
    EXPECT_EQ(pb, a->m_pFaceSprite->getPosition());
    EXPECT_EQ(pa, b->m_pFaceSprite->getPosition());
    for (MemoryPiece* p : {a, b}) {
        EXPECT_FALSE(p->m_pFaceSprite->isVisible());
        EXPECT_TRUE(p->m_pCoverSprite->isVisible());
        EXPECT_EQ(p->m_pFaceSprite->getPosition(), p->m_pCoverSprite->getPosition());
        EXPECT_EQ(PuzzleRoseMemory::LANDED_Z, p->m_pFaceSprite->getZOrder());
    }
    // A click where a was now turns b up.
    Point centre = b->m_pCoverSprite->getBoundingRect().getCenter();
    ASSERT_TRUE(clickAt((int)centre.x, (int)centre.y));
    EXPECT_TRUE(b->m_pFaceSprite->isVisible());
    EXPECT_EQ(nSelects + 1, pRoses->m_pSelect->m_nPlays);
    EXPECT_EQ(0, pRoses->m_nSolved);
}

// Two pieces of one column swing sideways: the first out to the left of
// the column, the second to the right.
TEST_F(Memories, PiecesOfOneColumnSwapAlongSidewaysArcs)
{
    Roses* pRoses = board<Roses>("Roses", s_psBoard);
    ASSERT_NE(nullptr, pRoses);
    auto wrong = wrongPair(pRoses, true);
    ASSERT_NE(nullptr, wrong.first);
    float fColumn = wrong.first->m_pFaceSprite->getPosition().x;
    ASSERT_TRUE(turn(pRoses, wrong.first, wrong.second));
    ASSERT_TRUE(framesUntil([&] { return pRoses->getState() == PuzzleRoseMemory::STATE_SWAPPING; }, 200));
    float fLeftmost = fColumn, fRightmost = fColumn;
    while (pRoses->getState() == PuzzleRoseMemory::STATE_SWAPPING && fLeftmost > 0.0f) {
        frame(16);
        fLeftmost = std::min(fLeftmost, wrong.first->m_pFaceSprite->getPosition().x);
        fRightmost = std::max(fRightmost, wrong.second->m_pFaceSprite->getPosition().x);
    }
    EXPECT_LT(fLeftmost, fColumn - 10.0f);
    EXPECT_GT(fRightmost, fColumn + 10.0f);
    EXPECT_EQ(PuzzleMemory::STATE_IDLE, pRoses->getState());
    EXPECT_EQ(fColumn, wrong.first->m_pFaceSprite->getPosition().x);
    EXPECT_EQ(2, pRoses->m_pSelect->m_nPlays) << "landing plays no select";
}

// A right pair is marked at once and fades over half a second; the last
// pair solves in the frame its reveal ends, the last piece uncovered
// without a sound.
TEST_F(Memories, TheRoseMemoryIsPlayedToItsWin)
{
    Roses* pRoses = start<Roses>("Roses", "roses", "rose_memory.pzl");
    ASSERT_NE(nullptr, pRoses);
    std::vector<MemoryPiece*> teapots = pRoses->named("c01_rose_teapot");
    ASSERT_TRUE(turn(pRoses, teapots[0], teapots[1]));
    ASSERT_TRUE(framesUntil([&] { return pRoses->getState() != PuzzleMemory::STATE_TWO_UP; }, 200));
    EXPECT_TRUE(teapots[0]->m_bMatched && teapots[1]->m_bMatched);
    EXPECT_EQ(nullptr, pRoses->pieceAt((int)middle(teapots[0]).x, (int)middle(teapots[0]).y));
    for (int i = 0; i < 5; ++i)
        frame(50);
    EXPECT_NEAR(0.5f, teapots[0]->m_pFaceSprite->getAlpha(), 0.12f) << "half of a half-second fade";
    EXPECT_TRUE(teapots[1]->m_pFaceSprite->isVisible());
    for (int i = 0; i < 6; ++i)
        frame(50);
    EXPECT_FLOAT_EQ(0.0f, teapots[0]->m_pFaceSprite->getAlpha());

    for (char const* psName : {"c01_rose_mug", "c01_rose_tomato", "c01_rose_rose"}) {
        std::vector<MemoryPiece*> pair = pRoses->named(psName);
        ASSERT_TRUE(turn(pRoses, pair[0], pair[1])) << psName;
        int nSelects = pRoses->m_pSelect->m_nPlays;
        ASSERT_TRUE(framesUntil([&] { return pRoses->getState() != PuzzleMemory::STATE_TWO_UP; }, 200));
        EXPECT_EQ(nSelects, pRoses->m_pSelect->m_nPlays);
    }
    EXPECT_EQ(PuzzleMemory::STATE_COMPLETE, pRoses->getState());
    EXPECT_EQ(1, pRoses->m_nSolved) << "solved in the frame the last reveal ended";
    EXPECT_TRUE(pRoses->getLastPiece()->m_pFaceSprite->isVisible());
    EXPECT_FALSE(pRoses->getLastPiece()->m_pCoverSprite->isVisible());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
}

// A matching reveal gets its two highlights once, at its first frame, and
// they leave with the faces; a wrong pair gets none; the last pair lights
// the last piece, plays the win sound, and waits: presses elsewhere, the
// right button and the piece's clear corner do nothing; a left click on
// its pixels solves.
TEST_F(Memories, TheCigarMemoryLightsItsLastPieceAndWaitsForAClickOnIt)
{
    Cigars* pCigars = start<Cigars>("Cigars", "cigars", "cigars_memory.pzl");
    ASSERT_NE(nullptr, pCigars);
    EXPECT_FLOAT_EQ(0.0f, pCigars->m_fTimeToEnd);
    char const* psHighlight = PuzzleCigarsMemory::HIGHLIGHT_IMAGE;

    auto wrong = wrongPair(pCigars, false);
    ASSERT_TRUE(turn(pCigars, wrong.first, wrong.second));
    frame();
    frame();
    EXPECT_EQ(0, pCigars->spritesOf(psHighlight));
    ASSERT_TRUE(framesUntil([&] { return pCigars->getState() == PuzzleMemory::STATE_IDLE; }, 400));

    std::vector<MemoryPiece*> suns = pCigars->named("mem_sun");
    ASSERT_TRUE(turn(pCigars, suns[0], suns[1]));
    frame();
    EXPECT_EQ(2, pCigars->spritesOf(psHighlight));
    frame();
    frame();
    EXPECT_EQ(2, pCigars->spritesOf(psHighlight)) << "once per reveal";
    ASSERT_TRUE(framesUntil([&] { return pCigars->spritesOf(psHighlight) == 0; }, 200));
    EXPECT_TRUE(suns[0]->m_bMatched);

    // The next matching reveal is armed again.
    std::vector<MemoryPiece*> leaves = pCigars->named("mem_leaf");
    ASSERT_TRUE(turn(pCigars, leaves[0], leaves[1]));
    frame();
    EXPECT_EQ(2, pCigars->spritesOf(psHighlight));
    ASSERT_TRUE(framesUntil([&] { return pCigars->getState() == PuzzleMemory::STATE_IDLE; }, 200));

    for (char const* psName : {"mem_drop", "mem_rose"}) {
        std::vector<MemoryPiece*> pair = pCigars->named(psName);
        ASSERT_TRUE(turn(pCigars, pair[0], pair[1])) << psName;
        ASSERT_TRUE(framesUntil([&] { return pCigars->getState() != PuzzleMemory::STATE_TWO_UP; }, 200));
    }
    ASSERT_EQ(PuzzleCigarsMemory::STATE_LIT, pCigars->getState());
    EXPECT_EQ(1, pCigars->m_pWin->m_nPlays) << "the win sound before the finishing click";
    ASSERT_NE(nullptr, pCigars->getLightEmitter());
    MemoryPiece* pLast = pCigars->getLastPiece();
    Point centre = pLast->m_pFaceSprite->getBoundingRect().getCenter();
    EXPECT_EQ(Point(centre.x, centre.y + 10.0f), pCigars->getLightEmitter()->getPosition());
    EXPECT_TRUE(pLast->m_pFaceSprite->isVisible());
    EXPECT_FALSE(pLast->m_pCoverSprite->isVisible());
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_GT(pCigars->getLightEmitter()->getParticleCount(), 0);

    Rect r = pLast->m_pFaceSprite->getBoundingRect();
    ASSERT_TRUE(clickAt(700, 150)) << "the empty board";
    ASSERT_TRUE(clickAt((int)r.left, (int)r.top)) << "the card's clear corner";
    ASSERT_TRUE(moveTo((int)centre.x, (int)centre.y));
    m_pInput->click(3);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(PuzzleCigarsMemory::STATE_LIT, pCigars->getState());
    EXPECT_EQ(0, pCigars->m_nSolved);

    KEL::SmartPtr<CountingSound> pWin = pCigars->m_pWin;
    ASSERT_TRUE(clickAt((int)centre.x, (int)centre.y));
    EXPECT_EQ(PuzzleMemory::STATE_COMPLETE, pCigars->getState());
    EXPECT_EQ(1, pCigars->m_nSolved);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 100));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
    EXPECT_EQ(1, pWin->m_nPlays) << "the ending does not sound it again";
}

// The swap sound: a line without a name is refused; without the line the
// swaps are silent; a definition's TimeToEnd overrides the cigar memory's
// 0; the puzzles keep the ids below 5 from the frame.
TEST_F(Memories, DefinitionLinesAndCallbackIds)
{
    KEL::List<KEL::String> lFiles;
    script("noname.pzl", std::string(s_psBoard) + "SfxSwap\n");
    lFiles.addTail("noname.pzl");
    {
        PuzzleRoseMemory rose("rosememory", lFiles);
        PuzzleModeCustomizer frame(static_cast<GameMode*>(m_pStudy), &rose);
        rose.setCustomizer(&frame);
        try {
            rose.onInit();
            ADD_FAILURE() << "no error";
        } catch (KEL::AssertFailException& e) {
            EXPECT_NE(std::string::npos, std::string(e.getMessage()).find("Assertion failed : lTokens.size() >= 2"))
                << e.getMessage();
        }
    }
    {
        std::unique_ptr<PuzzleCigarsMemory> pPlain =
            setUpPuzzle<PuzzleCigarsMemory>("cigarsmemory", s_psBoard, "plain.pzl");
        EXPECT_EQ(SoundSample::s_pEmpty.getObject(), pPlain->getSwapSound()) << "silent swaps";
    }
    Cigars* pCigars = board<Cigars>("Cigars", std::string(s_psBoard) + "TimeToEnd 2\n");
    ASSERT_NE(nullptr, pCigars);
    EXPECT_FLOAT_EQ(2.0f, pCigars->m_fTimeToEnd);
    for (int nId = 2; nId < 5; ++nId)
        pCigars->onCallback(nId, nullptr);
    frame();
    EXPECT_TRUE(m_pStudy->m_reports.empty());
    EXPECT_EQ(static_cast<GameMode*>(pCigars), m_pApp->getTopMode());
}

} // namespace
