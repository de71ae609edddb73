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

#include <memory>
#include <string.h>

namespace {

class World {
public:
    static World& get()
    {
        static World* s_pWorld = new World();
        return *s_pWorld;
    }
    void serve(char const* psName, uint8_t const* pData, size_t nSize)
    {
        unsigned char* pBytes = new unsigned char[nSize + 1];
        if (nSize > 0)
            memcpy(pBytes, pData, nSize);
        pBytes[nSize] = 0;
        m_pFiles->addResource(psName, new KEL::Resource((int)nSize, pBytes, true));
    }
    void forget() { m_pApp->purgeUnusedImages(); }

private:
    World()
    {
        m_pApp = headless::startApp();
        m_pApp->setRuntimeWarningThreshold(5);
        m_pFiles = new KEL::MemoryResourceProvider();
        m_pApp->addResourceProvider(m_pFiles, false);
        KEL::Random::setFixedSeed(1);
    }

    GameApp* m_pApp;
    KEL::MemoryResourceProvider* m_pFiles; // owned by the application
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
