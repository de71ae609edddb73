// The cutscene script: every command of a cutscene, the speech lines and
// their timing, the characters with their picture variants, facing, slides
// and emotion changes, and the fades, played to the end (or for a bounded
// number of frames) with the frame updates and left clicks that move a
// cutscene on. The mode is driven off the mode stack, so its end is only
// its callback. The pictures of a small cast stand in memory; other names
// get the application's placeholder.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/color.h"
#include "engine/ui/theme.h"
#include "game/story/cutscenemode.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

#include <string.h>

namespace {

// Frames per input, at most; every other one ends with a left click.
enum { MAX_FRAMES = 32 };

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

    World()
    {
        m_pApp->setTheme(new Theme());
        // Missing pictures get the placeholder instead of ending the run.
        m_pApp->setRuntimeWarningThreshold(5);
        char const* const apsPictures[] = {
            "cs_harbour", "dialogue_box", "name_plate", "btn_skip_normal", "btn_menu_normal",
            "tavish_normal", "tavish_normal_2", "tavish_normal_flip", "tavish_happy",
            "anna_normal", "anna_normal_2", "anna_normal_2_3", "anna_angry",
        };
        int nShade = 40;
        for (char const* psName : apsPictures) {
            ImagePtr pImage = m_pApp->createImage(24, 32, true);
            pImage->fill(Color((unsigned char)nShade, 80, 120, 255));
            m_pApp->addImage(psName, pImage, true);
            nShade += 15;
        }
        KEL::Random::setFixedSeed(1);
    }
};

// Counts the cutscene's callback: it must come at most once.
class Owner : public ICallbackTarget {
public:
    void onCallback(int, void*) override
    {
        if (++m_nCalls > 1)
            abort();
    }
    int m_nCalls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize)
{
    World& world = World::get();
    world.serve("fuzz.cutscene", pData, nSize);
    Owner owner;
    CutsceneMode* pCutscene = new CutsceneMode(nullptr, "fuzz.cutscene");
    pCutscene->setCallback(&owner, 3008, nullptr);
    bool bBuilt = false;
    fuzzutil::guarded([&] {
        pCutscene->onInit();
        bBuilt = true;
    });
    for (int i = 0; bBuilt && owner.m_nCalls == 0 && i < MAX_FRAMES; ++i) {
        bool bFailed = true;
        fuzzutil::guarded([&] {
            pCutscene->update(0.3f);
            if (i % 2 == 1)
                pCutscene->onMouseButtonUp(1, 400, 300);
            bFailed = false;
        });
        if (bFailed)
            break;
    }
    delete pCutscene;
    world.forget();
    return 0;
}
