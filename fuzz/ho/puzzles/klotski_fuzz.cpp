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
    puzzlefuzz::World& world = puzzlefuzz::World::get();
    world.serve(pData, nSize);
    fuzzutil::guarded([&] {
        puzzlefuzz::Host host;
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("fuzz.pzl");
        std::unique_ptr<fuzzutil::BoundedReader<PuzzleKlotski> > pPuzzle(
            new fuzzutil::BoundedReader<PuzzleKlotski>("Klotski", lFiles));
        PuzzleModeCustomizer frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        pPuzzle->onInit();
        Grid const* pGrid = pPuzzle->getBoard()->m_pGrid.getObject();
        for (int i = 0; i < pPuzzle->getPieceCount() && i < 8; ++i) {
            Point p = pPuzzle->getPiece(i)->m_pSprite->getBoundingRect().getCenter();
            pPuzzle->onMouseButtonDown(1, (int)p.x, (int)p.y);
            for (auto const& step : s_afPath)
                pPuzzle->onMouseMove((int)(p.x + step[0] * pGrid->cellWidth),
                                     (int)(p.y + step[1] * pGrid->cellHeight));
            pPuzzle->onMouseButtonUp(1, (int)p.x, (int)p.y);
        }
    });
    world.forget();
    return 0;
}
