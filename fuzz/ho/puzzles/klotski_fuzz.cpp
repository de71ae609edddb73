// Sliding-block definition files: read and set up as the puzzle does at its
// first push, then each block pressed, dragged by a cell and more in every
// direction (also past the board's edge) and released.
#include "ho/puzzles/pz-klotski.h"

#include "testutil/puzzle_fuzz_util.h"

namespace {

// Pointer offsets of one drag, in cells.
float const s_afPath[][2] = {{0.3f, 0.0f}, {1.0f, 0.1f}, {2.5f, 0.0f}, {-3.0f, 0.0f}, {0.0f, 1.5f},
                             {0.2f, -4.0f}, {0.5f, 0.5f}, {7.0f, 7.0f}, {-9.0f, -2.0f}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::with<PuzzleKlotski>("Klotski", pData, nSize, [](PuzzleKlotski& puzzle) {
        Grid const* pGrid = puzzle.getBoard()->m_pGrid.getObject();
        for (int i = 0; i < puzzle.getPieceCount() && i < 8; ++i) {
            Point p = puzzle.getPiece(i)->m_pSprite->getBoundingRect().getCenter();
            puzzle.onMouseButtonDown(1, (int)p.x, (int)p.y);
            for (auto const& step : s_afPath)
                puzzle.onMouseMove((int)(p.x + step[0] * pGrid->cellWidth), (int)(p.y + step[1] * pGrid->cellHeight));
            puzzle.onMouseButtonUp(1, (int)p.x, (int)p.y);
        }
    });
}
