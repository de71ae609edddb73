// Puzzle definition files: every common keyword of a puzzle, read through
// the puzzle's frame as a puzzle reads its file at its first push, then
// the end sequence the file sets up (end foregrounds, sounds, the end
// wait). Pictures the file names are missing (the application's
// placeholder stands in for them).
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/ui/bitmapfont.h"
#include "engine/ui/theme.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "kel/random.h"
#include "kel/resource.h"

#include "testutil/fuzz_util.h"
#include "testutil/fuzz_world.h"

#include <memory>
#include <string.h>

namespace {

class FuzzPuzzle : public PuzzleMode {
public:
    FuzzPuzzle() : PuzzleMode("Fuzz%puzzle") {}
};

class World : public fuzzworld::FuzzWorld<World> {
    friend class fuzzworld::FuzzWorld<World>;

    World()
    {
        m_pApp->setRuntimeWarningThreshold(5);
        KEL::Random::setFixedSeed(1);
        // A theme with the built-in font for the labels of the file.
        BitmapFont::registerFactory();
        SimpleFont::registerFactory();
        static char s_acTheme[] = "\n";
        m_pFiles->addResource("fuzz.theme", new KEL::Resource(1, s_acTheme, false));
        KEL::SmartPtr<Theme> pTheme = new Theme();
        pTheme->load("fuzz.theme");
        KEL::List<KEL::String> lArgs;
        lArgs.addTail("Corvane::SystemFont");
        pTheme->setFont("Theme::Default", Theme::createFont("SimpleFont", lArgs));
        m_pApp->setTheme(pTheme);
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
        std::unique_ptr<FuzzPuzzle> pPuzzle(new FuzzPuzzle());
        PuzzleModeCustomizer frame(&host, pPuzzle.get());
        pPuzzle->setCustomizer(&frame);
        PuzzleModeContext context;
        pPuzzle->readFile("fuzz.pzl", &context);
        pPuzzle->showEndForegrounds();
        pPuzzle->onUpdate(0.1f);
    });
    world.forget();
    return 0;
}
