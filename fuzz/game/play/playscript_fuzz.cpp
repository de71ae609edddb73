// A case scene's script as the play mode reads it: the game's commands
// (background, found dialogs and popups, task-line entries, music, sounds,
// puzzle marks) on top of every scene keyword, then the task line made from
// its groups and its items activated, clicked and hinted, and a few frames
// of its sounds. Pictures and sounds the script names are missing (the
// placeholders stand in for them); no audio driver plays the sounds.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/sound/dummyaudio.h"
#include "engine/ui/theme.h"
#include "game/play/playmode.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

#include <string.h>

namespace {

// Items clicked per input, at most.
enum { MAX_CLICKS = 64 };

class FuzzPlay : public PlayMode {
public:
    FuzzPlay() : PlayMode("fuzz.hos") {}
    // Commands end at once: the game's own need the screens of later steps.
    void runCommand(HOItemPtr pItem, KEL::List<KEL::String>&) override
    {
        onCallback(CB_COMMAND_DONE, pItem.getObject());
    }
    HOItemList const& allItems() const { return m_lAllItems; }
    void startMusic() { m_pMusicTimer = new Timer(0.0f, Timer::TF_CLAMP); }
};

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

    World()
    {
        m_pApp->setRuntimeWarningThreshold(5);
        // The task line's font: the theme's built-in one.
        KEL::SmartPtr<Theme> pTheme(new Theme());
        pTheme->setFont("TAV::ItemNames", pTheme->getFont("System::DefaultFont"));
        m_pApp->setTheme(pTheme);
        // Silent samples and music; without an audio driver nothing plays.
        m_audio.init();
        m_pApp->getSampleCache().setLoader(m_audio.getSampleLoader());
        m_pApp->getMusicCache().setLoader(m_audio.getMusicLoader());
        KEL::Random::setFixedSeed(1);
    }

    DummyAudioDriver m_audio;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    world.serve("fuzz.hos", pData, nSize);
    fuzzutil::guarded([&] {
        FuzzPlay play;
        play.HiddenObjectCore::onInit();
        play.loadScene("fuzz.hos");
        play.buildFindList();
        play.rebuildOpenGroups();
        play.buildTaskLabels();
        play.buildTaskLine();
        play.shuffleTaskLine();
        play.layoutTaskLine(true);
        play.runStartActions();
        HOItemList lItems = play.allItems();
        for (int i = 0; i < lItems.getLength() && i < MAX_CLICKS; ++i) {
            play.isHintable(lItems.getAt(i));
            play.onItemClicked(lItems.getAt(i));
        }
        play.startMusic();
        for (int i = 0; i < 4; ++i)
            play.updateAmbientSound(0.5f);
        play.refreshTaskLine();
    });
    world.forget();
    return 0;
}
