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
