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
    puzzlefuzz::World& world = puzzlefuzz::World::get();
    world.serve(pData, nSize);
    fuzzutil::guarded([&] {
        static TAVProfile* s_pProfile = new TAVProfile;
        g_pProfile = s_pProfile;
        puzzlefuzz::Host host;
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("fuzz.pzl");
        std::unique_ptr<fuzzutil::BoundedReader<PuzzleItemToggle> > pPuzzle(
            new fuzzutil::BoundedReader<PuzzleItemToggle>("itemtoggle%tabbed", lFiles));
        pPuzzle->setName("itemtoggle%tabbed::fuzz");
        TAVPMCTabbed frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        pPuzzle->onInit();
        KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
        for (int i = 0; i < lSprites.getLength() && i < 24; ++i) {
            Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
            pPuzzle->onMouseButtonUp(1, (int)p.x, (int)p.y);
            pPuzzle->onUpdate(0.5f);
        }
        frame.onPuzzleFinished();
        pPuzzle->onMouseButtonUp(1, 400, 300);
    });
    world.forget();
    return 0;
}
