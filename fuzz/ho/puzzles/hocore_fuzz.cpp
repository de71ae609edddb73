// Scene-puzzle scripts: the file read as the hidden-object puzzle reads it
// at its first push, every line through the frame and then the scene's
// keywords and the frame's, the find list built, a click and a second of
// updates. Pictures the file names are missing (the application's
// placeholder stands in for them).
#include "ho/puzzles/pz-hocore.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    return puzzlefuzz::framed<PzHoCore>("HiddenObjects", pData, nSize, [](PzHoCore& puzzle, PuzzleModeCustomizer&) {
        puzzle.loadScene(puzzle.getSceneFile());
        puzzle.buildFindList();
        puzzle.onMouseButtonUp(1, 320, 310);
        puzzle.onUpdate(1.0f);
    });
}
