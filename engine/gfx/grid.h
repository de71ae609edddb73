// Grid: a rectangular grid of equal cells laid out from an origin, mapping
// screen points to cells and cells to their centres; puzzles and scripted
// screens find the cell under the mouse with it and place items at cell
// centres. Its user sets the members directly (the script reader from a
// grid line).
//
// HexGrid: the parameters of a hexagonal grid as the grid-rotation puzzle
// reads them, zero until set.
#ifndef ENGINE_GRID_H
#define ENGINE_GRID_H

#include "engine/gfx/point.h"
#include "engine/gfx/sprite.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"

#include <stdint.h>

class Grid : public KEL::RefCountedObject {
public:
    // The most lines of either direction createLineSprites makes.
    enum { MAX_LINES = 10000 };

    // Every number 0, both points (0, 0).
    Grid();
    virtual ~Grid();

    // On the grid: from the truncated origin (inside) to the truncated far
    // corner (outside).
    virtual bool contains(Point const& point);
    // The column and row (truncated toward zero) of a point; points up to
    // one cell left of or above the origin give 0, so test contains first.
    virtual Point pointToCell(Point const& point);
    // The centre of the cell (column, row).
    virtual Point cellToPoint(Point const& cell);
    // Red one-pixel lines at that z, sharing one 1 x 1 image: columns + 1
    // vertical lines, then rows + 1 horizontal ones. The caller adds them
    // to a mode. More than MAX_LINES columns or rows raise
    // FatalErrorException.
    virtual KEL::List<SpritePtr> createLineSprites(int nZOrder);

    int32_t columns;
    int32_t rows;
    float cellWidth;
    float cellHeight;
    Point origin;
    // A second point the script gives after the origin; the grid itself
    // does not use it.
    Point secondPoint;
};

typedef KEL::SmartPtr<Grid> GridPtr;

class HexGrid {
public:
    HexGrid();
    virtual ~HexGrid();

    int32_t m_nInt1;
    int32_t m_nInt2;
    int32_t m_nInt3;
    float m_fFloat1;
    float m_fFloat2;
    int32_t m_nInt4;
    int32_t m_nInt5;
    Point m_ptFirst;
    Point m_ptSecond;
};

#endif // ENGINE_GRID_H
