// Memory puzzle definitions: the file read as the puzzle reads it at its
// first push (keywords, the required lines, the shuffle and the layout),
// then a press on every piece with the reveal time run out after each
// second one, and the forced end. Pictures the file names are missing (the
// application's placeholder stands in for them).
#include "ho/puzzles/pz-memory.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::framed<PuzzleMemory>("Memory", pData, nSize, [](PuzzleMemory& puzzle, PuzzleModeCustomizer&) {
        puzzle.readDefinition();
        KEL::List<MemoryPiece*> lPieces = puzzle.getPieces();
        for (int i = 0; i < lPieces.getLength() && i < 64; ++i) {
            Point p = lPieces.getAt(i)->m_pCoverSprite->getPosition();
            puzzle.onMouseButtonDown(1, (int)p.x + 1, (int)p.y + 1);
            puzzle.onUpdate(0.6f);
            puzzle.onUpdate(0.6f);
        }
        puzzle.forceComplete();
        puzzle.onUpdate(1.1f);
    });
}
