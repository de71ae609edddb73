// Definition files of puzzles in the tabbed frame: every line through the
// frame's keywords first, then the item-toggle puzzle's, the tabs, their
// tips and the popup set up for a current player, then clicks on the
// tabs and the puzzle's sprites and updates, and the puzzle's finish.
#include "game/app/profile.h"
#include "game/launch/tavpmctabbed.h"
#include "game/puzzles/pz-itemtoggle.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    typedef fuzzutil::BoundedReader<PuzzleItemToggle> Puzzle;
    char const* psName = "itemtoggle%tabbed";
    return puzzlefuzz::framed<Puzzle, TAVPMCTabbed>(psName, pData, nSize, [](Puzzle& puzzle, TAVPMCTabbed& frame) {
        static TAVProfile* s_pProfile = new TAVProfile;
        g_pProfile = s_pProfile;
        puzzle.setName("itemtoggle%tabbed::fuzz");
        puzzle.onInit();
        KEL::List<SpritePtr> lSprites = puzzle.getSprites();
        for (int i = 0; i < lSprites.getLength() && i < 24; ++i) {
            Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
            puzzle.onMouseButtonUp(1, (int)p.x, (int)p.y);
            puzzle.onUpdate(0.5f);
        }
        frame.onPuzzleFinished();
        puzzle.onMouseButtonUp(1, 400, 300);
    });
}
