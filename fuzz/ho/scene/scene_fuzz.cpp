// The scene script: every keyword of a scene, the pictures and sprites of
// its items, the find list, and the events and the command queue that its
// actions drive. Pictures the script names are missing (the application's
// placeholder stands in for them). The emitter and scope commands run as
// the scene runs them (the emitter file "puff.emitter" is served); every
// other command ends at once, and "fire <event>" queues an event on the
// item again, so that actions can trigger each other up to the queue's
// bound.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "ho/scene/ho-core.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

#include <SDL.h>

#include <string.h>

namespace {

// Items clicked per input, at most.
enum { MAX_CLICKS = 64 };

class FuzzScene : public HiddenObjectCore {
public:
    void runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens) override
    {
        KEL::String sWord = lTokens.getAt(0).toLower();
        if (sWord == "emitteronce" || sWord == "addparticleemitter" || sWord == "additememitter" ||
            sWord == "removeparticleemitter" || sWord == "killparticleemitter" || sWord == "enablescopeeffect" ||
            sWord == "disablescopeeffect") {
            HiddenObjectCore::runCommand(pItem, lTokens);
            return;
        }
        if (sWord == "fire" && lTokens.getLength() > 1)
            triggerAction(pItem, lTokens.getAt(1), HOItemPtr());
        else if (sWord == "select" && lTokens.getLength() > 1)
            selectItems(lTokens.getAt(1));
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }
    HOItemList const& sceneItems() const { return m_lSceneItems; }
};

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

    World()
    {
        // Missing pictures get the placeholder instead of ending the run.
        m_pApp->setRuntimeWarningThreshold(5);
        static uint8_t const s_abEmitter[] = "image glow\nemissionrate 50\nmaxparticles 8\nlifetimerange 1 2\n";
        serve("puff.emitter", s_abEmitter, sizeof s_abEmitter - 1);
        KEL::Random::setFixedSeed(1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    world.serve("fuzz.hos", pData, nSize);
    fuzzutil::guarded([&] {
        FuzzScene scene;
        scene.onInit();
        scene.loadScene("fuzz.hos");
        scene.buildFindList();
        scene.runStartActions();
        HOItemList lItems = scene.sceneItems();
        for (int i = 0; i < lItems.getLength() && i < MAX_CLICKS; ++i)
            scene.onItemClicked(lItems.getAt(i));
        scene.selectItem(HOItemPtr());
        scene.runEndActions();
        scene.dump();
    });
    world.forget();
    return 0;
}
