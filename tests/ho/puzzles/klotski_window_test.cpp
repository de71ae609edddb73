// The sliding-block puzzle in a real window, started by its type name
// through the launcher with the framework's frame: blocks dragged with
// real X events cell by cell along their axis, held by walls, the board's
// edge and each other, dropped onto the nearest cell, until the goal block
// locks on its goal and 501 reaches the host once; the axis rules; goals
// with and without locking; the definition's errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/puzzle_play_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/puzzles/pz-klotski.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A sound that stays playing once played until the test lets it stop.
class StickySound : public SoundSample {
public:
    explicit StickySound(char const* psName) : SoundSample(psName) {}
    void play() override
    {
        ++m_nPlays;
        m_bPlaying = true;
    }
    bool isPlaying() override { return m_bPlaying; }
    int m_nPlays = 0;
    bool m_bPlaying = false;
};

// Six by four open cells from (100, 100), a wall at column 0 of row 3: a
// two-way block at (0, 0), a horizontal one over (1, 1) and (2, 1), a
// vertical one over (1, 2) and (1, 3).
std::string const s_sOpen = "Offset 100 100\nBoard 6 4 64 64 0 0\n"
                            "Row 0 0 0 0 0 0\nRow 0 0 0 0 0 0\nRow 0 0 0 0 0 0\nRow 9 0 0 0 0 0\n"
                            "Piece kl_b b\nPosition 0 0\nRow 1\n"
                            "Piece kl_h h\nPosition 1 1\nRow 1 1\n"
                            "Piece kl_v v\nPosition 1 2\nRow 1\nRow 1\n";

class Klotski : public puzzleplay::PuzzleWindowFixture {
protected:
    PuzzleKlotski* startKlotski(std::string const& sDefinition, char const* psFile = "klotski.pzl",
                                char const* psName = "test")
    {
        if (!sDefinition.empty())
            script(psFile, sDefinition);
        PuzzleKlotski* pKlotski = start<PuzzleKlotski>("Klotski", psFile, psName);
        if (pKlotski) {
            pKlotski->setSfxSlide(m_pSlide = new StickySound("slide"));
            pKlotski->setSfxWrong(m_pWrong = new StickySound("wrong"));
            pKlotski->setSfxSelect(m_pSelect = new StickySound("select"));
            pKlotski->setSfxMatch(m_pMatch = new StickySound("match"));
        }
        return pKlotski;
    }
    std::unique_ptr<PuzzleKlotski> setUp(std::string const& sDefinition)
    {
        return setUpPuzzle<PuzzleKlotski>("Klotski", sDefinition);
    }
    // A press at the point, the pointer through the path (each point seen
    // by the puzzle), and a release unless told not to.
    bool drag(Point const& from, std::vector<Point> const& path, bool bRelease = true)
    {
        if (!moveTo((int)from.x, (int)from.y) || !press())
            return false;
        for (Point const& p : path)
            if (!moveTo((int)p.x, (int)p.y))
                return false;
        return !bRelease || release();
    }
    // The pointer from the point by (dx, dy) in steps of at most nStep pixels.
    static std::vector<Point> line(Point const& from, int nDX, int nDY, int nStep = 16)
    {
        std::vector<Point> path;
        int n = std::max(std::abs(nDX), std::abs(nDY)) / nStep + 1;
        for (int i = 1; i <= n; ++i)
            path.push_back(from + Point((float)(nDX * i / n), (float)(nDY * i / n)));
        return path;
    }
    static Point centre(PuzzleKlotskiPiece* pPiece) { return pPiece->m_pSprite->getBoundingRect().getCenter(); }
    static Point cell(PuzzleKlotskiPiece* pPiece) { return Point((float)pPiece->m_nColumn, (float)pPiece->m_nRow); }
    // The block dragged by (dx, dy) from its centre and released.
    bool dragBy(PuzzleKlotskiPiece* pPiece, int nDX, int nDY, int nStep = 16)
    {
        Point from = centre(pPiece);
        return drag(from, line(from, nDX, nDY, nStep));
    }

    KEL::SmartPtr<StickySound> m_pSlide;
    KEL::SmartPtr<StickySound> m_pWrong;
    KEL::SmartPtr<StickySound> m_pSelect;
    KEL::SmartPtr<StickySound> m_pMatch;
};

TEST_F(Klotski, RealDragsFreeTheSampleBlockWhichLocksOnItsGoalAnd501Once)
{
    PuzzleKlotski* pKlotski = startKlotski("", "sample_klotski.pzl");
    ASSERT_NE(nullptr, pKlotski);
    ASSERT_EQ(4, pKlotski->getPieceCount());
    PuzzleKlotskiPiece* pGoal = pKlotski->getPiece(0);
    PuzzleKlotskiPiece* pVertical = pKlotski->getPiece(1);
    PuzzleKlotskiPiece* pHorizontal = pKlotski->getPiece(2);
    EXPECT_EQ(Point(208, 236), pGoal->m_pSprite->getPosition());
    EXPECT_EQ(PuzzleKlotski::PIECE_Z, pGoal->m_pSprite->getZOrder());
    frame();
    EXPECT_TRUE(tilestest::near({210, 50, 50}, pixel(272, 268), 3)) << tilestest::text(pixel(272, 268));

    // Blocked by the blue block two cells on: stops before it, one wrong sound.
    ASSERT_TRUE(dragBy(pGoal, 192, 0));
    EXPECT_EQ(Point(2, 2), cell(pGoal));
    EXPECT_EQ(Point(272, 236), pGoal->m_pSprite->getPosition());
    EXPECT_EQ(1, m_pWrong->m_nPlays) << "not again while it plays";
    EXPECT_EQ(1, m_pSlide->m_nPlays);
    EXPECT_EQ(1, m_pSelect->m_nPlays);
    // The blue block goes down one cell only: the green one holds it.
    m_pWrong->m_bPlaying = false;
    ASSERT_TRUE(dragBy(pVertical, 0, 128));
    EXPECT_EQ(Point(4, 2), cell(pVertical));
    EXPECT_EQ(2, m_pWrong->m_nPlays);
    ASSERT_TRUE(dragBy(pHorizontal, 128, 0));
    EXPECT_EQ(Point(5, 4), cell(pHorizontal));
    ASSERT_TRUE(dragBy(pVertical, 0, 64));
    EXPECT_EQ(Point(4, 3), cell(pVertical));
    EXPECT_FALSE(pKlotski->isEnding()) << "moving the other blocks solves nothing";

    // Out through the gap: it locks on the goal cells and shows its goal picture.
    ASSERT_TRUE(dragBy(pGoal, 320, 0));
    EXPECT_EQ(Point(6, 2), cell(pGoal));
    EXPECT_TRUE(pGoal->m_bLocked);
    EXPECT_EQ(1, m_pMatch->m_nPlays);
    EXPECT_TRUE(pKlotski->isEnding());
    frame();
    EXPECT_TRUE(tilestest::near({240, 200, 40}, pixel(592, 268), 3)) << tilestest::text(pixel(592, 268));
    KEL::List<SpritePtr> lSprites = pKlotski->getSprites();
    EXPECT_EQ(-1, lSprites.indexOf(pGoal->m_pSprite));
    EXPECT_NE(-1, lSprites.indexOf(pGoal->m_pGoalSprite));
    // A locked block is not picked up.
    ASSERT_TRUE(dragBy(pGoal, -64, 0));
    EXPECT_EQ(Point(6, 2), cell(pGoal));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

TEST_F(Klotski, AxesTiesHalfWayDropsAndTheOpenEdgeOfTheBoard)
{
    struct Case {
        char const* psWhat;
        int nPiece;
        int nDX, nDY;
        Point cell;
        bool bWrong;
        int nStep;
    };
    Case const cases[] = {
        {"horizontal never moves down", 1, 0, 128, Point(1, 1), false, 16},
        {"vertical never moves left", 2, -128, 0, Point(1, 2), false, 16},
        {"half-way right drops right", 1, 32, 0, Point(2, 1), false, 16},
        {"half-way left drops back right", 1, -32, 0, Point(1, 1), false, 16},
        {"just past half-way left", 1, -33, 0, Point(0, 1), false, 16},
        {"half-way down drops down", 0, 0, 32, Point(0, 1), false, 16},
        {"two-way on a tie goes across", 0, 40, 40, Point(1, 0), false, 16},
        {"two-way down", 0, 10, 120, Point(0, 2), false, 16},
        {"open left edge blocks", 0, -100, 0, Point(0, 0), true, 16},
        {"open top edge blocks", 0, 0, -100, Point(0, 0), true, 16},
        {"open right edge blocks", 1, 300, 0, Point(4, 1), true, 16},
        {"open bottom edge blocks", 2, 0, 100, Point(1, 2), true, 16},
        {"other blocks hold it", 2, 0, -100, Point(1, 2), true, 16},
        {"several cells in one move", 1, 128, 0, Point(3, 1), false, 200},
        {"the wall holds it", 0, 0, 200, Point(0, 2), true, 16},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psWhat);
        PuzzleKlotski* pKlotski = startKlotski(s_sOpen, "klotski.pzl", c.psWhat);
        ASSERT_NE(nullptr, pKlotski);
        PuzzleKlotskiPiece* pPiece = pKlotski->getPiece(c.nPiece);
        bool bDragged = false;
        std::string sError = thrown([&] { bDragged = dragBy(pPiece, c.nDX, c.nDY, c.nStep); });
        EXPECT_EQ("(no exception)", sError);
        EXPECT_TRUE(bDragged);
        EXPECT_EQ(c.cell, cell(pPiece));
        EXPECT_EQ(pKlotski->cellPosition((int)c.cell.x, (int)c.cell.y), pPiece->m_pSprite->getPosition());
        EXPECT_EQ(c.bWrong, m_pWrong->m_nPlays > 0);
        EXPECT_FALSE(pKlotski->isDragging());
        EXPECT_EQ(-1, pKlotski->getAxis());
        pKlotski->end();
        frame();
    });
}

TEST_F(Klotski, OnlyAGoalBlockReleasedOnItsGoalSolvesAndTheFrameGetsTheReleasesAfter)
{
    // Goal cells at columns 2 and 3 of row 0.
    std::string const sBoard = "Offset 100 100\nBoard 4 2 64 64 0 0\nRow 0 0 2 2\nRow 0 0 0 0\n";
    std::string const sOther = "Piece kl_b b\nPosition 0 1\nRow 1\n";

    // Without LockOnGoal: solved on the release, not locked; the frame's
    // wait for a click ends with the next release.
    PuzzleKlotski* pKlotski = startKlotski(sBoard + "Piece kl_b b goal\nPosition 0 0\nRow 4\n" + sOther +
                                               "EndForegroundWaitClick true\n",
                                           "goal.pzl", "free");
    ASSERT_NE(nullptr, pKlotski);
    PuzzleKlotskiPiece* pGoal = pKlotski->getPiece(0);
    EXPECT_EQ(PuzzleKlotskiPiece::TYPE_BOTH + PuzzleKlotskiPiece::TYPE_GOAL, pGoal->m_nType);
    ASSERT_TRUE(dragBy(pGoal, 64, 0));
    EXPECT_EQ(PuzzleMode::RESULT_RUNNING, pKlotski->getResult()) << "column 1 is no goal";
    ASSERT_TRUE(dragBy(pGoal, 64, 0));
    EXPECT_EQ(Point(2, 0), cell(pGoal));
    EXPECT_FALSE(pGoal->m_bLocked);
    EXPECT_EQ(0, m_pMatch->m_nPlays);
    EXPECT_EQ(PuzzleMode::RESULT_SOLVED, pKlotski->getResult());
    for (int i = 0; i < 10; ++i)
        frame(50);
    EXPECT_TRUE(onStack(pKlotski)) << "waiting for the click";
    // The blocks take no more drags; the release is the frame's click.
    ASSERT_TRUE(dragBy(pKlotski->getPiece(1), 64, 0));
    EXPECT_EQ(Point(0, 1), cell(pKlotski->getPiece(1)));
    EXPECT_FALSE(pKlotski->isDragging());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);

    // A goal block on its goal from the start: moving the others never
    // solves; its own release does.
    pKlotski = startKlotski(sBoard + "LockOnGoal 1\nPiece kl_b b goal\nPosition 3 0\nRow 4\n" + sOther,
                            "home.pzl", "home");
    ASSERT_NE(nullptr, pKlotski);
    ASSERT_TRUE(dragBy(pKlotski->getPiece(1), 64, 0));
    EXPECT_EQ(Point(1, 1), cell(pKlotski->getPiece(1)));
    EXPECT_FALSE(pKlotski->isEnding());
    ASSERT_TRUE(dragBy(pKlotski->getPiece(0), 0, 0));
    EXPECT_TRUE(pKlotski->getPiece(0)->m_bLocked);
    EXPECT_EQ(1, m_pMatch->m_nPlays);
    EXPECT_TRUE(pKlotski->isEnding());
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501, 501}), m_pHost->m_ids);

    // Without goal blocks nothing completes; a block's 2 cells let others by.
    pKlotski = startKlotski(sBoard + "Piece kl_b b\nPosition 1 1\nRow 2\n" + sOther, "none.pzl", "none");
    ASSERT_NE(nullptr, pKlotski);
    ASSERT_TRUE(dragBy(pKlotski->getPiece(1), 64, 0));
    EXPECT_EQ(Point(1, 1), cell(pKlotski->getPiece(1))) << "onto the cell the other block leaves passable";
    ASSERT_TRUE(dragBy(pKlotski->getPiece(0), 64, -64));
    EXPECT_FALSE(pKlotski->isEnding());
    EXPECT_EQ(PuzzleMode::RESULT_RUNNING, pKlotski->getResult());
}

TEST_F(Klotski, DefinitionModelAndErrors)
{
    std::unique_ptr<PuzzleKlotski> pKlotski =
        setUp("Row 7 7\nOffset 10 20\nBoard 2 1 64 64 0 0\nRow 0 0\nBOARD 3 1 32 16 5 6 7 8\nrow 0 2 0\n"
              "PIECE kl_b v\nposition 1 0\nRow 1\nGoalSprite KL_GOAL_HOME 30 40\nsfxwrong click\n");
    PuzzleKlotskiBoard* pBoard = pKlotski->getBoard();
    ASSERT_NE(nullptr, pBoard);
    ASSERT_EQ(1, pBoard->m_lCells.getLength()) << "the second board only; the row before any board dropped";
    EXPECT_EQ(3, pBoard->m_lCells.getAt(0).getLength());
    EXPECT_EQ(32.0f, pBoard->m_pGrid->cellWidth);
    EXPECT_EQ(16.0f, pBoard->m_pGrid->cellHeight);
    EXPECT_EQ(Point(5, 6), pBoard->m_pGrid->origin);
    EXPECT_EQ(Point(7, 8), pBoard->m_pGrid->secondPoint);
    PuzzleKlotskiPiece* pPiece = pKlotski->getPiece(0);
    EXPECT_EQ(PuzzleKlotskiPiece::TYPE_VERTICAL, pPiece->m_nType);
    EXPECT_EQ(Point(47, 26), pPiece->m_pSprite->getPosition());
    EXPECT_EQ(1, PuzzleKlotski::valueAt(pBoard->m_lState, 0, 1));
    EXPECT_EQ(2, PuzzleKlotski::valueAt(pBoard->m_lCells, 0, 1));
    ASSERT_TRUE(notNULL(pPiece->m_pGoalSprite));
    EXPECT_EQ(Point(40, 60), pPiece->m_pGoalSprite->getPosition());
    EXPECT_EQ(PuzzleKlotski::GOAL_Z, pPiece->m_pGoalSprite->getZOrder());
    EXPECT_EQ(-1, pKlotski->getSprites().indexOf(pPiece->m_pGoalSprite)) << "not shown before it locks";

    EXPECT_EQ("Unknown type: q\n", thrown([&] { setUp("Piece kl_x q\n"); }));
    std::string const sBoard = "Board 2 1 64 64 0 0\nRow 0 0\n";
    struct Case {
        std::string sText;
        char const* psMessage;
    };
    Case const cases[] = {
        {"Board 2 1 64 64 0\n", "Assertion failed : lTokens.size() >= 7"},
        {"Row\n", "Assertion failed : lTokens.size() >= 2"},
        {"Piece kl_b b\nPosition 1\n", "Assertion failed : lTokens.size() >= 3"},
        {"Piece kl_b b\nGoalSprite kl_b 1\n", "Assertion failed : lTokens.size() >= 4"},
        {"Piece kl_b\n", "Assertion failed : lTokens.size() >= 3"},
        {"LockOnGoal\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSlide\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxWrong\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxMatch\n", "Assertion failed : lTokens.size() >= 2"},
        {"LockOnGoal maybe\n", "Invalid boolean value 'maybe'"},
        {"Piece kl_b H\n", "Unknown type: H"},
        {"Position 1 1\n", "a Position line before any Piece line in 'quiet.pzl' at line 1"},
        {sBoard + "GoalSprite kl_b 1 2\n", "a GoalSprite line before any Piece line in 'quiet.pzl' at line 3"},
        {"Piece kl_b b\nRow 1\n", "no Board line in 'quiet.pzl'"},
        {sBoard + "Piece kl_b b\nPosition 1 0\nRow 1 1\n", "block 1 reaches past the board in 'quiet.pzl'"},
        {sBoard + "Piece kl_b b\nPosition 0 -1\nRow 1\n", "block 1 reaches past the board"},
        {sBoard + "Piece kl_b b\nPosition 1 0\nRow 1 0\nRow 0\n", "(no exception)"},
        {"Board 2 1 0 64 0 0\n", "Cell width"},
        {"Board 2 1 64 -3 0 0\n", "Cell height"},
        {sBoard + "Piece kl_b b\nPosition 99999 0\n", "Column"},
        {"Piece kl_nosuch b\n", "kl_nosuch"},
        {sBoard + "Piece kl_b b\nGoalSprite kl_nosuchgoal 1 2\n", "kl_nosuchgoal"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sText);
        std::string sMessage = thrown([&] { setUp(c.sText); });
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
}

} // namespace
