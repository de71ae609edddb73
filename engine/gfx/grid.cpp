/*
 * Converts between points and cells by offsetting from the origin and scaling by the cell size,
 * and builds sprites that draw the grid's lines. Coordinates pass through truncToInt, so huge
 * values are clamped before they become ints. HexGrid only carries values.
 */
#include "engine/gfx/grid.h"

#include "engine/gfx/geometry.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/rect.h"
#include "kel/callstack.h"
#include "kel/error.h"

Grid::Grid() : columns(0), rows(0), cellWidth(0.0f), cellHeight(0.0f)
{
}

Grid::~Grid()
{
}

bool Grid::contains(Point const& point)
{
    KEL_FUNC();
    Rect area(truncToInt(origin.x), truncToInt(origin.y), truncToInt(cellWidth * (float)columns + origin.x),
              truncToInt(cellHeight * (float)rows + origin.y), true);
    return area.pointInside(point);
}

Point Grid::pointToCell(Point const& point)
{
    KEL_FUNC();
    Point d = point - origin;
    // With origin (100, 50) and 32 x 32 cells, (170, 60) gives 2.19 and 0.31, hence cell (2, 0). A
    // zero cell size yields 0 or the clamp limit of 2e9.
    return Point((float)truncToInt(d.x / cellWidth), (float)truncToInt(d.y / cellHeight));
}

Point Grid::cellToPoint(Point const& cell)
{
    KEL_FUNC();
    // Cell (2, 0) of that grid gives (180, 66).
    return origin + Point(cellWidth * cell.x, cellHeight * cell.y) + Point(cellWidth / 2.0f, cellHeight / 2.0f);
}

KEL::List<SpritePtr> Grid::createLineSprites(int nZOrder)
{
    KEL_FUNC();
    int nLeft = truncToInt(origin.x);
    int nRight = truncToInt((float)columns * cellWidth + origin.x);
    int nTop = truncToInt(origin.y);
    int nBottom = truncToInt((float)rows * cellHeight + origin.y);

    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures);
    ImagePtr pImage = pPictures->createImage(1, 1, false);
    pImage->fill(Color::Red);

    // The counts come from scripts: a grid of millions of lines is bad data.
    if (columns > MAX_LINES || rows > MAX_LINES)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Grid::createLineSprites : %d x %d cells, more than %d lines", (int)columns,
                                      (int)rows, (int)MAX_LINES));
    KEL::List<SpritePtr> lSprites;
    // The inclusive bound adds the closing line, so 3 columns make 4 lines. Each sprite stretches
    // the shared pixel to the grid's full height here, and to its full width in the next loop.
    for (int i = 0; i <= columns; ++i) {
        SpritePtr pSprite = new Sprite(pImage, truncToInt(cellWidth * (float)i + (float)nLeft), nTop, nZOrder);
        pSprite->setScale(1.0f, (float)(nBottom - nTop));
        lSprites.addTail(pSprite);
    }
    for (int j = 0; j <= rows; ++j) {
        SpritePtr pSprite = new Sprite(pImage, nLeft, truncToInt(cellHeight * (float)j + (float)nTop), nZOrder);
        pSprite->setScale((float)(nRight - nLeft), 1.0f);
        lSprites.addTail(pSprite);
    }
    return lSprites;
}

HexGrid::HexGrid()
    : m_nInt1(0), m_nInt2(0), m_nInt3(0), m_fFloat1(0.0f), m_fFloat2(0.0f), m_nInt4(0), m_nInt5(0)
{
}

HexGrid::~HexGrid()
{
}
