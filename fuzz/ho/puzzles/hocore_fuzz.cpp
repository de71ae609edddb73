// Scene-puzzle scripts: the file read as the hidden-object puzzle reads it
// at its first push, every line through the frame and then the scene's
// keywords and the frame's, the find list built, a click and a second of
// updates. Pictures the file names are missing (the application's
// placeholder stands in for them).
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/puzzles/pz-hocore.h"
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
        std::unique_ptr<PzHoCore> pPuzzle(new PzHoCore("HiddenObjects", lFiles));
        PuzzleModeCustomizer frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        pPuzzle->loadScene(pPuzzle->getSceneFile());
        pPuzzle->buildFindList();
        pPuzzle->onMouseButtonUp(1, 320, 310);
        pPuzzle->onUpdate(1.0f);
    });
    world.forget();
    return 0;
}
