// A longer play of a puzzle than puzzlefuzz::run gives: the puzzle of
// class T is set up from the input (served as "fuzz.pzl", lines bounded)
// with the framework's frame, then every sprite it shows is clicked in
// turn, pairs of clicks one after the other, with the sprite controllers
// run on between them, so that moves, fades and the callbacks at their
// ends (swaps that end, levels and stages that follow) are reached too.
#ifndef FUZZ_TESTUTIL_PLAYED_PUZZLE_FUZZ_H
#define FUZZ_TESTUTIL_PLAYED_PUZZLE_FUZZ_H

#include "testutil/puzzle_fuzz_util.h"

namespace puzzlefuzz {

template <class T>
int play(char const* psName, uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    world.serve(pData, nSize);
    fuzzutil::guarded([&] {
        Host host;
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("fuzz.pzl");
        std::unique_ptr<fuzzutil::BoundedReader<T> > pPuzzle(new fuzzutil::BoundedReader<T>(psName, lFiles));
        PuzzleModeCustomizer frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        pPuzzle->onInit();
        for (int nRound = 0; nRound < 3; ++nRound) {
            KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
            for (int i = 0; i < lSprites.getLength() && i < 24; ++i) {
                Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
                int nButton = (i % 5 == 4) ? 4 : 1;
                pPuzzle->onMouseButtonDown(nButton, (int)p.x, (int)p.y);
                pPuzzle->onMouseButtonUp(nButton, (int)p.x, (int)p.y);
                if (i % 2 == 1) {
                    pPuzzle->updateControlledSprites(0.7f);
                    pPuzzle->updateControlledSprites(0.7f);
                    pPuzzle->onUpdate(0.5f);
                }
            }
            pPuzzle->updateControlledSprites(2.5f);
            pPuzzle->updateControlledSprites(2.5f);
        }
    });
    world.forget();
    return 0;
}

} // namespace puzzlefuzz

#endif // FUZZ_TESTUTIL_PLAYED_PUZZLE_FUZZ_H
