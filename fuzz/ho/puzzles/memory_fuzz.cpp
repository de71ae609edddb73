// Memory puzzle definitions: the file read as the puzzle reads it at its
// first push (keywords, the required lines, the shuffle and the layout),
// then a press on every piece with the reveal time run out after each
// second one, and the forced end. Pictures the file names are missing (the
// application's placeholder stands in for them).
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/puzzles/pz-memory.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

#include <memory>
#include <string.h>

namespace {

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    world.serve("fuzz.pzl", pData, nSize);
    fuzzutil::guarded([&] {
        Host host;
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("fuzz.pzl");
        std::unique_ptr<PuzzleMemory> pPuzzle(new PuzzleMemory("Memory", lFiles));
        PuzzleModeCustomizer frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        pPuzzle->readDefinition();
        KEL::List<MemoryPiece*> lPieces = pPuzzle->getPieces();
        for (int i = 0; i < lPieces.getLength() && i < 64; ++i) {
            Point p = lPieces.getAt(i)->m_pCoverSprite->getPosition();
            pPuzzle->onMouseButtonDown(1, (int)p.x + 1, (int)p.y + 1);
            pPuzzle->onUpdate(0.6f);
            pPuzzle->onUpdate(0.6f);
        }
        pPuzzle->forceComplete();
        pPuzzle->onUpdate(1.1f);
    });
    world.forget();
    return 0;
}
