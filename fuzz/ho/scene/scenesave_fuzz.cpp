// Scene saves: the input is the bytes of a saved image, restored into a
// freshly read scene (a small script with hidden objects, inventory items,
// a scene item and actions that wait). A restore that fails must leave the
// scene fresh; one that succeeds is saved again and restored into a second
// fresh scene, which must take its own save. Pictures the script names are
// missing (the application's placeholder stands in for them); the emitter
// records may name "puff.emitter".
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "ho/scene/ho-core.h"
#include "kel/memstream.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"

#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

const char SCRIPT[] = "Background bg\n"
                      "Group things\nItem key\nItem cup\nItem box\n"
                      "Group bag\nStarting false\nClass inventory\nItem can\nItem rope\n"
                      "Group walls\nClass sceneitem\nItem door\nAction Click\nDo setcondition knocked\n"
                      "Do wait 5\nDo addtoinventory rope\nDo emitteronce puff 1 2 3 4\nDo settag key lit\n"
                      "Do additememitter puff door 7 glow 1\nDo setcondition opened\n";

class FuzzScene : public HiddenObjectCore {
public:
    bool isFresh() const
    {
        return m_lSceneItems.isEmpty() && m_lInventory.isEmpty() && m_lPendingItems.isEmpty() &&
               m_hEmitters.isEmpty();
    }
    // Runs one command for the item as its action would.
    void run(char const* psItem, char const* psCommand)
    {
        HOItemPtr pItem = m_hAllItems.getAt(psItem);
        pItem->lActionCommands.addTail(KEL::String(psCommand).split(" "));
        if (!m_lPendingItems.containsValue(pItem))
            m_lPendingItems.addTail(pItem);
        completeCommand();
    }
    // Played a little: items placed and found, one carried and one held, a
    // named emitter waiting, and the door's action waiting in its "wait"
    // with the commands after it pending.
    void play(bool bHold)
    {
        for (char const* psId : {"key", "cup", "box", "door"})
            run("door", (char const*)(KEL::String("additem ") + psId));
        run("door", "find key");
        run("door", "addtoinventory can");
        run("door", "addparticleemitter puff 50 60 5 smoke 2");
        if (bHold)
            selectItem(m_hAllItems.getAt("can"));
        triggerAction(m_hAllItems.getAt("door"), "Click", HOItemPtr());
        m_hAllItems.getAt("door")->nOutcome = 0;
        completeCommand();
    }
};

// Writes the saved image of the scene to the file; false when it cannot.
bool writeSave(FuzzScene& scene, std::string const& sPath)
{
    HOSaveData data;
    scene.saveState(&data);
    KEL::MemStream* pBytes = KEL::stringToBinary(data.sData);
    FILE* pFile = fopen(sPath.c_str(), "wb");
    bool bWritten =
        pFile && fwrite(pBytes->getBuffer(), 1, (size_t)pBytes->getSize(), pFile) == (size_t)pBytes->getSize();
    if (pFile)
        bWritten = fclose(pFile) == 0 && bWritten;
    delete pBytes;
    fprintf(stderr, bWritten ? "wrote %s\n" : "could not write %s\n", sPath.c_str());
    return bWritten;
}

class World {
public:
    static World& get()
    {
        static World* s_pWorld = new World();
        return *s_pWorld;
    }
    void forget() { m_pApp->purgeUnusedImages(); }

private:
    World()
    {
        m_pApp = headless::startApp();
        m_pApp->setRuntimeWarningThreshold(5);
        KEL::MemoryResourceProvider* pFiles = new KEL::MemoryResourceProvider();
        unsigned char* pBytes = new unsigned char[sizeof(SCRIPT)];
        memcpy(pBytes, SCRIPT, sizeof(SCRIPT));
        pFiles->addResource("save.hos", new KEL::Resource((int)sizeof(SCRIPT) - 1, pBytes, true));
        // The one emitter file a saved emitter record may name.
        static const char EMITTER[] = "image glow\nemissionrate 50\nmaxparticles 8\nlifetimerange 1 2\n";
        unsigned char* pEmitter = new unsigned char[sizeof(EMITTER)];
        memcpy(pEmitter, EMITTER, sizeof(EMITTER));
        pFiles->addResource("puff.emitter", new KEL::Resource((int)sizeof(EMITTER) - 1, pEmitter, true));
        m_pApp->addResourceProvider(pFiles, false);
        KEL::Random::setFixedSeed(1);
    }

    GameApp* m_pApp;
};

} // namespace

// The seed corpus: with TAV_FUZZ_WRITE_SEED set to a file name, the target
// writes the saves (the raw bytes the fuzzer mutates) of the fresh scene
// there and of a played one, with and without a held item, beside it
// ("-played", "-held"), and ends.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char const* psSeed = getenv("TAV_FUZZ_WRITE_SEED");
    if (!psSeed)
        return 0;
    World::get();
    bool bWritten = true;
    for (int nKind = 0; nKind < 3; ++nKind) {
        FuzzScene scene;
        scene.onInit();
        scene.loadScene("save.hos");
        scene.onUpdate(0.5f);
        if (nKind > 0)
            scene.play(nKind == 2);
        std::string sPath = std::string(psSeed) + (nKind == 0 ? "" : nKind == 1 ? "-played" : "-held");
        bWritten = writeSave(scene, sPath) && bWritten;
    }
    exit(bWritten ? 0 : 1);
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    HOSaveData data;
    data.bValid = true;
    data.sData = KEL::binaryToString(pData, (int)nSize);
    fuzzutil::guarded([&] {
        FuzzScene scene;
        scene.onInit();
        scene.loadScene("save.hos");
        bool bLoaded = false;
        try {
            scene.loadState(&data);
            bLoaded = true;
        } catch (KEL::Exception&) {
            if (!scene.isFresh())
                abort();
        }
        if (!bLoaded)
            return;
        scene.onUpdate(5.0f);
        HOSaveData again;
        scene.saveState(&again);
        FuzzScene second;
        second.onInit();
        second.loadScene("save.hos");
        second.loadState(&again);
        scene.dump();
    });
    world.forget();
    return 0;
}
