// RemovePairs definition files: read and set up as at the first push, then
// played for a while: each round presses and releases every button on the
// middle of each sprite and runs the mode's update, controllers included,
// so the effects end and call the puzzle back.
#include "ho/puzzles/pz-removepairs.h"

#include "testutil/puzzle_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    puzzlefuzz::World& world = puzzlefuzz::World::get();
    world.serve(pData, nSize);
    fuzzutil::guarded([&] {
        puzzlefuzz::Host host;
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("fuzz.pzl");
        std::unique_ptr<fuzzutil::BoundedReader<PuzzleRemovePairs> > pPuzzle(
            new fuzzutil::BoundedReader<PuzzleRemovePairs>("RemovePairs", lFiles));
        PuzzleModeCustomizer frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        pPuzzle->onInit();
        for (int nRound = 0; nRound < 6 && !pPuzzle->isEnding(); ++nRound) {
            KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
            for (int i = 0; i < lSprites.getLength() && i < 24; ++i) {
                Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
                pPuzzle->onMouseButtonDown(1, (int)p.x, (int)p.y);
                pPuzzle->onMouseButtonUp(1, (int)p.x, (int)p.y);
            }
            for (int i = 0; i < 8; ++i)
                pPuzzle->update(0.4f);
        }
    });
    world.forget();
    return 0;
}
