// The grid-rotation puzzle in a real window, started by its type name
// through the launcher with the framework's frame: tiles turned by real X
// clicks of every button until every line has locked and 501 reaches the
// host; Solve later (502) and Skip (503); a row and a column locked by one
// click with one sound; the hexagonal rows, starts and half tiles; locking
// off; the definition errors.
#include "engine/testutil/sdl_test_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/puzzle_play_util.h"
#include "kel/testutil/table_rows.h"

#include "ho/puzzles/pz-gridrotate.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two by two tiles, their centres at (232, 182), (296, 182), (232, 246), (296, 246).
char const* const s_psSquare = "Offset 200 150\n"
                               "Grid 2 2 64 64 32 32\n"
                               "Item rotatetile_lock rotatetile\n"
                               "Item rotatetile_lock rotatetile\n"
                               "Item rotatetile_lock rotatetile\n"
                               "Item rotatetile_lock rotatetile\n"
                               "TimeToEnd 1\n";

// Rows of three, one and three tiles (where the running sum of the rows
// and half the rows' counts disagree).
char const* const s_psHex = "HexGrid 3 1 3 70 60 100 100 0 35\n"
                            "Item rotatetile_lock rotatetile\n"
                            "Item rotatetile_lock rotatetile\n"
                            "Item rotatetile_lock rotatetile\n"
                            "Item rotatetile_lock rotatetile half\n"
                            "Item rotatetile_lock rotatetile\n"
                            "Item rotatetile_lock rotatetile fake\n"
                            "Item rotatetile_lock rotatetile\n";

// The picture colours expected at window point (215, 200), which lies inside tile 0: a square tile
// of 64 pixels centred at (232, 182) covers x 200 to 264 and y 150 to 214. They are compared with
// a tolerance of 3.
tilestest::RGB const s_free = {40, 70, 180};
tilestest::RGB const s_locked = {40, 150, 60};

// Gives the tests two ways to a puzzle: startGrid() runs it in the window, where clicks and frames
// drive it, while setUp() hands over a puzzle that is on no stack, so the test calls
// lockSolvedLines() and isSolved() itself.
class GridRotate : public puzzleplay::PuzzleWindowFixture {
protected:
    // The definition has to be in place as grid.pzl before the launcher is asked for the puzzle.
    // The sounds are exchanged for counters afterwards, so plays are counted from zero for this
    // puzzle. The result may be null, which callers assert on first.
    PuzzleGridRotate* startGrid(std::string const& sDefinition = s_psSquare, char const* psName = "test")
    {
        script("grid.pzl", sDefinition);
        PuzzleGridRotate* pGrid = start<PuzzleGridRotate>("GridRotate", "grid.pzl", psName);
        if (pGrid) {
            pGrid->setSfxCorrect(m_pCorrect = new puzzletest::CountingSound("correct"));
            pGrid->setSfxSelect(m_pSelect = new puzzletest::CountingSound("select"));
        }
        return pGrid;
    }
    // Set up without being pushed, with a frame of its own.
    std::unique_ptr<PuzzleGridRotate> setUp(std::string const& sDefinition)
    {
        // Only the correct sound gets a counter here; m_pSelect is not set, so a test that uses
        // setUp() alone must not read it. Each call makes a new counter, so counts from an earlier
        // puzzle do not carry over.
        std::unique_ptr<PuzzleGridRotate> pGrid = setUpPuzzle<PuzzleGridRotate>("GridRotate", sDefinition);
        pGrid->setSfxCorrect(m_pCorrect = new puzzletest::CountingSound("correct"));
        return pGrid;
    }
    std::string setUpError(std::string const& sDefinition)
    {
        // The definition goes under the name quiet.pzl, which the expected messages quote.
        return DragWindowFixture::setUpError<PuzzleGridRotate>("GridRotate", sDefinition, "quiet.pzl");
    }
    static Point centre(PuzzleGridRotate* pGrid, int nTile) { return pGrid->getItem(nTile)->m_pSprite->getPosition(); }
    float angle(PuzzleGridRotate* pGrid, int nTile) { return pGrid->getItem(nTile)->m_pSprite->getAngle(); }
    // Turns the first angles.size() tiles and leaves the rest as they are, so a short list changes
    // just the leading rows. It locks nothing by itself: a line set upright here stays open until
    // a click or lockSolvedLines() tests it.
    void setAngles(PuzzleGridRotate* pGrid, std::vector<float> const& angles)
    {
        for (size_t i = 0; i < angles.size(); ++i)
            pGrid->getItem((int)i)->m_pSprite->setAngle(angles[i]);
    }
    // A left click on the tile, pumped until it has turned.
    bool turn(PuzzleGridRotate* pGrid, int nTile)
    {
        // The angle is read before the click so that any change, in either direction, ends the
        // wait. A locked tile never changes, so for one this returns false; use clickAt() there.
        // The click lands 20 pixels below the centre, still within the 32 pixels of half a square
        // tile.
        float fBefore = angle(pGrid, nTile);
        Point p = centre(pGrid, nTile);
        return clickAt((int)p.x, (int)p.y + 20) && until([&] { return angle(pGrid, nTile) != fBefore; });
    }

    KEL::SmartPtr<puzzletest::CountingSound> m_pCorrect;
    KEL::SmartPtr<puzzletest::CountingSound> m_pSelect;
};

TEST_F(GridRotate, RealClicksTurnTheTilesUntilEveryLineHasLockedAnd501)
{
    PuzzleGridRotate* pGrid = startGrid();
    ASSERT_NE(nullptr, pGrid);
    ASSERT_EQ(4, pGrid->getItemCount());
    EXPECT_EQ(Point(232, 182), centre(pGrid, 0));
    EXPECT_EQ(Point(296, 246), centre(pGrid, 3));
    EXPECT_EQ(10, pGrid->getItem(0)->m_pSprite->getZOrder());
    // Not upright at the start, so that the play below has lines to lock.
    setAngles(pGrid, {90, 0, 180, 270});
    // A frame has to be drawn with the new angles before a pixel can be read back.
    frame();
    EXPECT_TRUE(tilestest::near(s_free, pixel(215, 200), 3)) << tilestest::text(pixel(215, 200));

    int nClicks = 0;
    for (int t = 0; t < 4; ++t) {
        // Locked tiles are passed over as well as upright ones, since turn() would fail on them.
        // From 90, 0, 180 and 270 degrees the tiles need 3, 0, 2 and 1 clicks to reach a whole
        // turn, 6 in all. The limit of 12 stops the loop if a tile never comes upright.
        while (pGrid->getItem(t)->m_bUnlocked && !PuzzleGridRotate::isUpright(pGrid->getItem(t))) {
            ASSERT_TRUE(turn(pGrid, t));
            ++nClicks;
            ASSERT_LT(nClicks, 12);
        }
    }
    EXPECT_EQ(nClicks, m_pSelect->m_nPlays);
    EXPECT_EQ(6, nClicks);
    for (int t = 0; t < 4; ++t)
        EXPECT_FALSE(pGrid->getItem(t)->m_bUnlocked) << t;
    EXPECT_TRUE(pGrid->isSolved());
    // The puzzle is ending but still on the stack, which leaves time to look at the locked picture
    // and try one more click before the host is told.
    EXPECT_TRUE(pGrid->isEnding());
    frame();
    EXPECT_TRUE(tilestest::near(s_locked, pixel(215, 200), 3)) << "the locked picture";
    // A click on a locked tile turns nothing.
    float fAngle = angle(pGrid, 0);
    ASSERT_TRUE(clickAt(232, 200));
    EXPECT_EQ(fAngle, angle(pGrid, 0));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{501}), m_pHost->m_ids);
}

TEST_F(GridRotate, TheRightButtonAndTheWheelUpTurnBackTheOthersOn)
{
    PuzzleGridRotate* pGrid = startGrid();
    ASSERT_NE(nullptr, pGrid);
    setAngles(pGrid, {90, 90, 90, 90});
    Point p = centre(pGrid, 3);
    // The pointer is placed once, because clickButton() presses wherever it already stands.
    ASSERT_TRUE(moveTo((int)p.x, (int)p.y + 20));
    struct Case {
        unsigned nXButton;
        float fTurn;
    };
    // From 90 the angle goes 180, 270, 180, 90, 180 and back to 90. It never reaches a whole turn,
    // and the neighbours stay at 90, so no line can lock and stop the tile halfway through the
    // table.
    Case const cases[] = {{1, 90}, {2, 90}, {3, -90}, {4, -90}, {5, 90}, {3, -90}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.nXButton);
        float fBefore = angle(pGrid, 3);
        ASSERT_TRUE(clickButton(c.nXButton, [&] { return angle(pGrid, 3) != fBefore; }));
        EXPECT_EQ(fBefore + c.fTurn, angle(pGrid, 3)) << "stored without wrapping";
    });
    EXPECT_EQ(90.0f, angle(pGrid, 3));
    EXPECT_EQ(90.0f, angle(pGrid, 2)) << "only the tile under the pointer";
}

TEST_F(GridRotate, ARowAndAColumnLockedByOneClickPlayTheSoundOnce)
{
    PuzzleGridRotate* pGrid = startGrid();
    ASSERT_NE(nullptr, pGrid);
    // One click takes tile 0 from 270 to 360, which completes row 0 (tiles 0 and 1) and column 0
    // (tiles 0 and 2) together. Tile 3 at 90 keeps row 1 and column 1 open.
    setAngles(pGrid, {270, 0, 0, 90});
    ASSERT_TRUE(turn(pGrid, 0));
    EXPECT_EQ(1, m_pCorrect->m_nPlays);
    EXPECT_FALSE(pGrid->getItem(0)->m_bUnlocked);
    EXPECT_FALSE(pGrid->getItem(1)->m_bUnlocked) << "row 0";
    EXPECT_FALSE(pGrid->getItem(2)->m_bUnlocked) << "column 0";
    EXPECT_TRUE(pGrid->getItem(3)->m_bUnlocked);
    // Locked lines are tested again and note nothing new.
    pGrid->lockSolvedLines();
    EXPECT_EQ(1, m_pCorrect->m_nPlays);
    // Tile 3 goes from -90 to 0 with one click, completing row 1 and column 1. That adds a single
    // play, making 2.
    setAngles(pGrid, {360, 0, 0, -90});
    ASSERT_TRUE(turn(pGrid, 3));
    EXPECT_EQ(2, m_pCorrect->m_nPlays);
    EXPECT_TRUE(pGrid->isEnding());
}

TEST_F(GridRotate, SolveLaterReports502AndResumesSkipReports503)
{
    PuzzleGridRotate* pGrid = startGrid(s_psSquare, "first");
    ASSERT_NE(nullptr, pGrid);
    // With every tile at 90, turning tile 1 to 180 completes no line, so the puzzle is still
    // unsolved when it is put aside.
    setAngles(pGrid, {90, 90, 90, 90});
    ASSERT_TRUE(turn(pGrid, 1));
    ASSERT_TRUE(clickFrameButton(pGrid->getCustomizer()->getSolveLaterButton()));
    ASSERT_TRUE(until([&] { return !m_pHost->m_ids.empty(); }));
    EXPECT_FALSE(onStack(pGrid));
    // Called directly and not through startGrid(), as only the name "first" matters for getting
    // the same object back. The 180 degrees below are the 90 set above plus the one click.
    EXPECT_EQ(pGrid, start<PuzzleGridRotate>("GridRotate", "grid.pzl", "first"));
    EXPECT_EQ(180.0f, angle(pGrid, 1)) << "resumed as it was";
    ASSERT_TRUE(clickFrameButton(pGrid->getCustomizer()->getSkipButton()));
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pHost; }));
    EXPECT_EQ((std::vector<int>{502, 503}), m_pHost->m_ids);
}

TEST_F(GridRotate, HexRowsStartOffUprightAndCheckTheTilesSetUpPlacedInThem)
{
    // A hundred fixed seeds make the random starts repeatable. Each tile must begin at a multiple
    // of 60 from 60 to 300, so 0 and 360 are ruled out.
    for (uint32_t nSeed = 1; nSeed <= 100; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        std::unique_ptr<PuzzleGridRotate> pGrid = setUp(s_psHex);
        for (int t = 0; t < 7; ++t) {
            float fAngle = angle(pGrid.get(), t);
            ASSERT_TRUE(fAngle >= 60 && fAngle <= 300 && (int)fAngle % 60 == 0) << nSeed << " " << fAngle;
        }
    }
    KEL::Random::clearFixedSeed();

    std::unique_ptr<PuzzleGridRotate> pGrid = setUp(s_psHex);
    // Even rows hold 3 tiles and odd rows 1, so row 1 is tile 3 and row 2 starts at tile 4. Tile 2
    // is at 100 + 2 * 70 = 240; tile 3 at 100 + 35 = 135 across and 100 + 60 = 160 down; tile 5,
    // second in row 2, at (170, 220).
    EXPECT_EQ(Point(100, 100), centre(pGrid.get(), 0));
    EXPECT_EQ(Point(240, 100), centre(pGrid.get(), 2));
    EXPECT_EQ(Point(135, 160), centre(pGrid.get(), 3)) << "the odd row's offset";
    EXPECT_EQ(Point(170, 220), centre(pGrid.get(), 5));
    // Row 1 is tile 3 alone, a half tile upright at 180 degrees.
    setAngles(pGrid.get(), {60, 60, 0, 180, 0, 120, 0});
    pGrid->lockSolvedLines();
    EXPECT_FALSE(pGrid->getItem(3)->m_bUnlocked);
    EXPECT_TRUE(pGrid->getItem(2)->m_bUnlocked) << "row 0 is not upright";
    // Row 2: the fake tile does not keep it from locking.
    EXPECT_FALSE(pGrid->getItem(4)->m_bUnlocked);
    EXPECT_FALSE(pGrid->getItem(6)->m_bUnlocked);
    // Rows 1 and 2 locked in the same call, and that counts as one play.
    EXPECT_EQ(1, m_pCorrect->m_nPlays);
    EXPECT_FALSE(pGrid->isSolved());
    // Three values reach row 0 only. Whole turns count as upright whatever their sign or number,
    // so -360, 720 and 0 complete the last open row.
    setAngles(pGrid.get(), {-360, 720, 0});
    pGrid->lockSolvedLines();
    EXPECT_TRUE(pGrid->isSolved());
    EXPECT_EQ(2, m_pCorrect->m_nPlays);
}

TEST_F(GridRotate, WithLockingOffEveryTileMustStandUprightAtOnce)
{
    std::unique_ptr<PuzzleGridRotate> pGrid = setUp(std::string(s_psSquare) + "LockItems no\n");
    EXPECT_FALSE(pGrid->isLockingItems());
    // Row 0 is complete, but each column has a tile at 90, so exactly one line locks.
    setAngles(pGrid.get(), {0, 0, 90, 90});
    pGrid->lockSolvedLines();
    EXPECT_EQ(1, m_pCorrect->m_nPlays) << "a completed line still locks its pictures";
    EXPECT_FALSE(pGrid->getItem(0)->m_bUnlocked);
    EXPECT_EQ(ImagePtr(pGrid->getItem(0)->m_pLockedImage), pGrid->getItem(0)->m_pSprite->getImage());
    EXPECT_FALSE(pGrid->isSolved());
    // From here only angles change and lockSolvedLines() is not called again. The answer therefore
    // follows where the tiles stand now: locked tile 0 at 90 spoils it, and at 360 the puzzle is
    // solved although tiles 2 and 3 were never locked.
    setAngles(pGrid.get(), {90, 0, 0, 0});
    EXPECT_FALSE(pGrid->isSolved()) << "a locked tile turned away";
    setAngles(pGrid.get(), {360, 0, 0, 0});
    EXPECT_TRUE(pGrid->isSolved());
}

TEST_F(GridRotate, DefinitionErrorsAndTheOptionalSecondPoint)
{
    std::string const sItems = "Item rotatetile_lock rotatetile\nItem rotatetile_lock rotatetile\n";
    struct Case {
        std::string sText;
        char const* psMessage;
    };
    // The token counts include the keyword, so "Grid 1 2 3 4 5" has 6 of the 7 needed. The
    // negative sizes matter because -1 x -2 multiplies to a plausible 2 tiles, and rows of 3 and
    // -1 also add up to 2. Where both grids are given, the complaint quotes the hexagonal grid's 4
    // tiles, not the square one's 1.
    Case const cases[] = {
        {"Item rotatetile\n", "Assertion failed : lTokens.size() >= 3"},
        {"Grid 1 2 3 4 5\n", "Assertion failed : lTokens.size() >= 7"},
        {"HexGrid 1 2 3 4 5 6 7 8\n", "Assertion failed : lTokens.size() >= 10"},
        {"SfxSelect\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxCorrect\n", "Assertion failed : lTokens.size() >= 2"},
        {"LockItems\n", "Assertion failed : lTokens.size() >= 2"},
        {"LockItems maybe\n", "Invalid boolean value 'maybe'"},
        {sItems, "no Grid or HexGrid line in 'quiet.pzl'"},
        {"Grid 2 2 64 64 0 0\n" + sItems, "the grid holds 4 tiles, the file gives 2 Item lines in 'quiet.pzl'"},
        {"Grid 0 2 64 64 0 0\n" + sItems, "the grid holds no tile"},
        {"Grid -1 -2 64 64 0 0\n", "a grid of -1 x -2 tiles in 'quiet.pzl' at line 1"},
        {"Grid 1000 1000 64 64 0 0\n", "a grid of 1000 x 1000 tiles"},
        {"HexGrid 3 -1 2 60 60 0 0 0 0\n", "a hexagonal grid of 2 rows of 3 and -1 tiles"},
        {"HexGrid 1 1 100000 60 60 0 0 0 0\n", "a hexagonal grid of 100000 rows"},
        {"HexGrid 3 2 3 60 60 5000000 0 0 0\n", "out of range"},
        {"Grid 3 2 60 60 5000000 0\n", "out of range"},
        {"HexGrid 2 2 2 60 60 0 0 0 0\nGrid 1 1 64 64 0 0\n" + sItems, "the grid holds 4 tiles"},
        {"Item rotatetile_lock nosuchpicture\n", "nosuchpicture"},
        {"Grid 1 2 64 64 0 0\n" + sItems, "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sText);
        std::string sMessage = setUpError(c.sText);
        // The expected text need only be part of the message. A definition that sets up without
        // trouble yields "no error", which lets the valid last row share the table.
        EXPECT_NE(std::string::npos, sMessage.find(c.psMessage)) << sMessage;
    }
    // A second point takes effect only when both its numbers are there: the lone 7 leaves it at
    // (0, 0), while "7 8" in the next definition sets it.
    std::unique_ptr<PuzzleGridRotate> pGrid = setUp("Grid 1 2 64 64 5 6 7\n" + sItems);
    EXPECT_EQ(Point(5, 6), pGrid->getSquareGrid()->origin);
    EXPECT_EQ(Point(0, 0), pGrid->getSquareGrid()->secondPoint) << "one number of the second point is ignored";
    pGrid = setUp("Grid 1 2 64 64 5 6 7 8\nHexGrid 1 1 2 60 60 0 0 0 0 9\n" + sItems);
    EXPECT_EQ(Point(7, 8), pGrid->getSquareGrid()->secondPoint);
    EXPECT_EQ(Point(0, 0), pGrid->getHexGrid()->m_ptSecond);
    // The square grid puts tile 1 one row down, at 6 + 64 = 70; the hexagonal one would have put
    // it at (0, 60).
    EXPECT_EQ(Point(5, 70), centre(pGrid.get(), 1)) << "both grids: the square layout";
}

} // namespace
