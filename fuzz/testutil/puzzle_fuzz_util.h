// The world of the fuzz targets of the puzzles: a windowless application
// with the input served as the definition file "fuzz.pzl", a mode of one
// class made from it with a frame over it (framed: the target reads the
// file itself), and runs that set a puzzle up from it (its lines bounded
// as every script target bounds them) with the framework's frame, then
// turn it a few frames and click it where its sprites are. Pictures the
// file names are not there: the application's placeholder stands in for
// each (the world's warning threshold keeps a missing picture from being
// fatal), so the lines after them are read too.
#ifndef FUZZ_TESTUTIL_PUZZLE_FUZZ_UTIL_H
#define FUZZ_TESTUTIL_PUZZLE_FUZZ_UTIL_H

#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/bounded_reader.h"
#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

#include <memory>
#include <string.h>

namespace puzzlefuzz {

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

public:
    void serve(uint8_t const* pData, size_t nSize) { FuzzWorld::serve("fuzz.pzl", pData, nSize); }

private:
    World()
    {
        m_pApp->setRuntimeWarningThreshold(5);
        KEL::Random::setFixedSeed(1);
    }
};

class Host : public ICallbackTarget {
public:
    void onCallback(int, void*) override {}
};

// Serves the input as "fuzz.pzl" and runs the body on it (any error of
// the file ends it), then forgets the pictures it loaded.
template <class Body>
int served(uint8_t const* pData, size_t nSize, Body body)
{
    World& world = World::get();
    world.serve(pData, nSize);
    fuzzutil::guarded(body);
    world.forget();
    return 0;
}

// The mode of class M made by (name, "fuzz.pzl") from the input, with a
// frame of class Frame over it, handed to play(mode, frame) un-started:
// play reads the file as it likes. M is the class as it stands (wrap it in
// fuzzutil::BoundedReader to bound its lines).
template <class M, class Frame = PuzzleModeCustomizer, class Play>
int framed(char const* psName, uint8_t const* pData, size_t nSize, Play play)
{
    return served(pData, nSize, [&] {
        Host host;
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("fuzz.pzl");
        std::unique_ptr<M> pMode(new M(psName, lFiles));
        Frame frame(&host, pMode.get());
        pMode->setCustomizer(&frame);
        play(*pMode, frame);
    });
}

// The puzzle of class T made by (name, files) from the input, its lines
// bounded, set up with the framework's frame as at its first push, handed
// to play.
template <class T, class Play>
int with(char const* psName, uint8_t const* pData, size_t nSize, Play play)
{
    typedef fuzzutil::BoundedReader<T> Bounded;
    return framed<Bounded>(psName, pData, nSize, [&](Bounded& puzzle, PuzzleModeCustomizer&) {
        puzzle.onInit();
        play(puzzle);
    });
}

// The puzzle of class T made by (name, files) from the input, clicked in
// the middle of its first sprites, a frame after each click.
template <class T>
int run(char const* psName, uint8_t const* pData, size_t nSize)
{
    return with<T>(psName, pData, nSize, [](T& puzzle) {
        KEL::List<SpritePtr> lSprites = puzzle.getSprites();
        for (int i = 0; i < lSprites.getLength() && i < 8; ++i) {
            Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
            puzzle.onMouseButtonDown(1, (int)p.x, (int)p.y);
            puzzle.onMouseButtonUp(1, (int)p.x, (int)p.y);
            puzzle.onUpdate(0.5f);
        }
    });
}

// The puzzle of class T made by (name, files) from the input, played for a
// while: each of six rounds (until it ends) presses and releases on the
// middle of its first 24 sprites, then runs eight frames of the mode's
// update, controllers included, so that effects end and call it back.
template <class T>
int playRounds(char const* psName, uint8_t const* pData, size_t nSize)
{
    return with<T>(psName, pData, nSize, [](T& puzzle) {
        for (int nRound = 0; nRound < 6 && !puzzle.isEnding(); ++nRound) {
            KEL::List<SpritePtr> lSprites = puzzle.getSprites();
            for (int i = 0; i < lSprites.getLength() && i < 24; ++i) {
                Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
                puzzle.onMouseButtonDown(1, (int)p.x, (int)p.y);
                puzzle.onMouseButtonUp(1, (int)p.x, (int)p.y);
            }
            for (int i = 0; i < 8; ++i)
                puzzle.update(0.4f);
        }
    });
}

} // namespace puzzlefuzz

#endif // FUZZ_TESTUTIL_PUZZLE_FUZZ_UTIL_H
