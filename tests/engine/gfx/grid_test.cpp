// Grids: points to cells and back, the area a grid covers, its line
// sprites, and the grid line of scripts.
#include "engine/testutil/modes_test_util.h"

#include "engine/gfx/scriptreader.h"
#include "engine/gfx/grid.h"
#include "kel/error.h"

#include <gtest/gtest.h>

using namespace modestest;

namespace {

// Checks Grid arithmetic on one sample grid and then the script reader that builds a Grid from
// tokens. Tests that need the sample take a fresh grid from sample() and change single fields, so
// no state passes from one test to another. The script test builds its grids through ScriptReader,
// whose token cursor has to be set before each read.
class GridTest : public ModesFixture {
protected:
    // 4 x 3 cells of 10 x 20 from (100, 50).
    GridPtr sample()
    {
        // The sample spans 4 * 10 = 40 across and 3 * 20 = 60 down, so it covers x 100 to 140 and
        // y 50 to 110.
        GridPtr pGrid = new Grid;
        pGrid->columns = 4;
        pGrid->rows = 3;
        pGrid->cellWidth = 10.0f;
        pGrid->cellHeight = 20.0f;
        pGrid->origin = Point(100.0f, 50.0f);
        return pGrid;
    }
};

TEST_F(GridTest, NewGridIsAllZeroAndContainsNothing)
{
    GridPtr pGrid = new Grid;
    EXPECT_EQ(0, pGrid->columns);
    EXPECT_EQ(0, pGrid->rows);
    EXPECT_EQ(0.0f, pGrid->cellWidth);
    EXPECT_EQ(Point(0.0f, 0.0f), pGrid->secondPoint);
    EXPECT_FALSE(pGrid->contains(Point(0.0f, 0.0f)));

    // The point tested is the origin, which the full sample contains, so the zero row count alone
    // makes the answer false.
    GridPtr pFlat = sample();
    pFlat->rows = 0;
    EXPECT_FALSE(pFlat->contains(Point(100.0f, 50.0f)));
}

TEST_F(GridTest, ContainsFromTheOriginUpToTheFarEdges)
{
    GridPtr pGrid = sample();
    EXPECT_TRUE(pGrid->contains(Point(100.0f, 50.0f)));
    EXPECT_TRUE(pGrid->contains(Point(139.9f, 109.9f)));
    // The far edges are exclusive: x 140 and y 110 already lie outside, while 139.9 and 109.9 are
    // still inside.
    EXPECT_FALSE(pGrid->contains(Point(140.0f, 60.0f)));
    EXPECT_FALSE(pGrid->contains(Point(120.0f, 110.0f)));
    EXPECT_FALSE(pGrid->contains(Point(99.9f, 60.0f)));
}

TEST_F(GridTest, PointsMapToCellsAndCellsToTheirCentres)
{
    GridPtr pGrid = sample();
    // (125 - 100) / 10 = 2.5 and (95 - 50) / 20 = 2.25, both cut to 2. The way back gives the
    // cell's centre, so y 95 returns as 50 + 2 * 20 + 10 = 100.
    EXPECT_EQ(Point(2.0f, 2.0f), pGrid->pointToCell(Point(125.0f, 95.0f)));
    EXPECT_EQ(Point(125.0f, 100.0f), pGrid->cellToPoint(Point(2.0f, 2.0f)));
    EXPECT_EQ(Point(105.0f, 60.0f), pGrid->cellToPoint(Point(0.0f, 0.0f)));
    // Truncation toward zero: just outside the top-left is still cell 0.
    EXPECT_EQ(Point(0.0f, 0.0f), pGrid->pointToCell(Point(95.0f, 45.0f)));
    // (89 - 100) / 10 = -1.1 is cut to -1, while (45 - 50) / 20 = -0.25 becomes 0.
    EXPECT_EQ(Point(-1.0f, 0.0f), pGrid->pointToCell(Point(89.0f, 45.0f)));
}

TEST_F(GridTest, LineSpritesAreRedColumnsThenRows)
{
    KEL::List<SpritePtr> lLines = sample()->createLineSprites(7);
    // Four columns need five lines and three rows need four, as both outer edges are drawn.
    ASSERT_EQ(9, lLines.getLength());
    int aX[] = {100, 110, 120, 130, 140};
    for (int i = 0; i < 5; ++i) {
        SpritePtr pLine = lLines.getAt(i);
        EXPECT_EQ(aX[i], pLine->getX());
        EXPECT_EQ(50, pLine->getY());
        EXPECT_EQ(1.0f, pLine->getScaleX());
        EXPECT_EQ(60.0f, pLine->getScaleY());
        EXPECT_EQ(7, pLine->getZOrder());
    }
    int aY[] = {50, 70, 90, 110};
    for (int j = 0; j < 4; ++j) {
        SpritePtr pLine = lLines.getAt(5 + j);
        EXPECT_EQ(100, pLine->getX());
        EXPECT_EQ(aY[j], pLine->getY());
        EXPECT_EQ(40.0f, pLine->getScaleX());
        EXPECT_EQ(1.0f, pLine->getScaleY());
    }
    // One shared 1 x 1 red picture.
    ImagePtr pImage = lLines.getAt(0)->getImage();
    EXPECT_EQ(pImage.getObject(), lLines.getAt(8)->getImage().getObject());
    EXPECT_EQ(1, pImage->getWidth());
    EXPECT_EQ(Color::Red, pImage->getPixel(0, 0));
}

TEST_F(GridTest, CellsOfNoSizeOrHugeOnesGiveHeldNumbers)
{
    GridPtr pGrid = sample();
    pGrid->cellWidth = 0.0f;
    // 25 / 0 is infinite and is held at 2000000000 before it becomes a cell number.
    EXPECT_EQ(Point(2000000000.0f, 2.0f), pGrid->pointToCell(Point(125.0f, 95.0f)));
    EXPECT_EQ(Point(0.0f, 2.0f), pGrid->pointToCell(Point(100.0f, 95.0f))); // 0 / 0
    pGrid->cellWidth = 1e30f;
    EXPECT_TRUE(pGrid->contains(Point(1e6f, 60.0f)));
}

TEST_F(GridTest, GridOfMillionsOfLinesIsBadData)
{
    GridPtr pGrid = sample();
    pGrid->columns = 50000000;
    EXPECT_THROW(pGrid->createLineSprites(0), KEL::FatalErrorException);
}

KEL::List<KEL::String> tokens(char const* psLine)
{
    return KEL::String(psLine).split(" ");
}

TEST_F(GridTest, ScriptGridLineFillsTheGridFromTheCursor)
{
    ScriptReader reader;
    // Token 0 is the word "Grid"; reading starts at the cursor, so 1 points at the column count.
    reader.setTokenCursor(1);
    GridPtr pGrid = reader.getGrid(tokens("Grid 4 3 50.5 40"));
    EXPECT_EQ(4, pGrid->columns);
    EXPECT_EQ(3, pGrid->rows);
    EXPECT_EQ(50.5f, pGrid->cellWidth);
    EXPECT_EQ(40.0f, pGrid->cellHeight);
    EXPECT_EQ(Point(0.0f, 0.0f), pGrid->origin);

    // The reader is used again, so its cursor goes back to the first number.
    reader.setTokenCursor(1);
    pGrid = reader.getGrid(tokens("Grid 4 3 50.5 40 100 50 7 8"));
    EXPECT_EQ(Point(100.0f, 50.0f), pGrid->origin);
    EXPECT_EQ(Point(7.0f, 8.0f), pGrid->secondPoint);

    // Six tokens: the origin read runs past the last one.
    reader.setTokenCursor(1);
    EXPECT_THROW(reader.getGrid(tokens("Grid 4 3 50.5 40 100")), KEL::FatalErrorException);
}

} // namespace
