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
    return with<T>(psName, pData, nSize, [](T& puzzle) {
        for (int nRound = 0; nRound < 3; ++nRound) {
            KEL::List<SpritePtr> lSprites = puzzle.getSprites();
            for (int i = 0; i < lSprites.getLength() && i < 24; ++i) {
                Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
                int nButton = (i % 5 == 4) ? 4 : 1;
                puzzle.onMouseButtonDown(nButton, (int)p.x, (int)p.y);
                puzzle.onMouseButtonUp(nButton, (int)p.x, (int)p.y);
                if (i % 2 == 1) {
                    puzzle.updateControlledSprites(0.7f);
                    puzzle.updateControlledSprites(0.7f);
                    puzzle.onUpdate(0.5f);
                }
            }
            puzzle.updateControlledSprites(2.5f);
            puzzle.updateControlledSprites(2.5f);
        }
    });
}

} // namespace puzzlefuzz

#endif // FUZZ_TESTUTIL_PLAYED_PUZZLE_FUZZ_H
