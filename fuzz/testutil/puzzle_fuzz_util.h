// The world of the fuzz targets of the framework's puzzles: a windowless
// application with the input served as the definition file "fuzz.pzl",
// and a run that sets a puzzle of one class up from it (its lines bounded
// as every script target bounds them) with the
// framework's frame, then turns it a few frames and clicks it where its
// sprites are. Pictures the file names are not there; their errors end
// the input as any error of the file does.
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

// The puzzle of class T made by (name, files) from the input.
template <class T>
int run(char const* psName, uint8_t const* pData, size_t nSize)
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
        KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
        for (int i = 0; i < lSprites.getLength() && i < 8; ++i) {
            Point p = lSprites.getAt(i)->getBoundingRect().getCenter();
            pPuzzle->onMouseButtonDown(1, (int)p.x, (int)p.y);
            pPuzzle->onMouseButtonUp(1, (int)p.x, (int)p.y);
            pPuzzle->onUpdate(0.5f);
        }
    });
    world.forget();
    return 0;
}

} // namespace puzzlefuzz

#endif // FUZZ_TESTUTIL_PUZZLE_FUZZ_UTIL_H
