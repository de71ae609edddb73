// A jigsaw of 200 pieces: one release against one render pass of the same
// pieces, in the same run and the same window.
//
//   BM_JigsawRelease200  the release check of a dropped piece (the snap
//                        tests against every piece, the completion test)
//                        and the refresh of the group overlays, as a left
//                        release runs them;
//   BM_JigsawRender200   the video driver's render pass over the puzzle.
//
// The pieces are the sample four-piece picture's, 200 of them in ten
// numbered groups of twenty, each naming its neighbours in a 20 x 10 grid
// (CanSnap), scattered over the screen; each group has an overlay. The
// released piece lies where nothing fits, so every release does the whole
// search and changes nothing. The goal is a release of at most one render
// pass.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own;
//     xvfb-run -a -s "-ac -screen 0 1280x1024x24" build/bench/bench_ho_jigsaw
// works too. The pictures come from the sample content: the folder in
// TAV_GAMEDATA, else "gamedata" next to the bench folder of the build.
// Timings mean something in a release build without sanitizers.
#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_platform.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/spritedragger.h"
#include "ho/puzzles/pz-jigsaw.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>

#include "bench/bench_world.h"

namespace {

int const PIECES = 200;
int const COLUMNS = 20;
int const GROUP_SIZE = 20;

class Host : public ICallbackTarget {
public:
    void onCallback(int, void*) override {}
};

struct World {
    GameApp* pApp = nullptr;
    OGLVideoDriver* pDriver = nullptr;
    PuzzleJigsaw* pJigsaw = nullptr;
    PuzzleModeCustomizer* pFrame = nullptr;
    Host host;
    std::string sDefinition;
    std::string sError;

    World()
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("jigsaw_1.png", sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog("/tmp/bench_ho_jigsaw.log");
            pApp = benchworld::openGLApp(sData, &pDriver);
            // The frame's buttons take their style from the theme.
            pApp->reloadTheme("tav.theme");
            KEL::MemoryResourceProvider* pScripts = new KEL::MemoryResourceProvider();
            pApp->addResourceProvider(pScripts, true);
            sDefinition = definition();
            pScripts->addResource("bench_jigsaw.pzl",
                                  new KEL::Resource((int)sDefinition.size(), &sDefinition[0], false));
            KEL::List<KEL::String> lFiles;
            lFiles.addTail("bench_jigsaw.pzl");
            pJigsaw = new PuzzleJigsaw("Jigsaw", lFiles);
            pFrame = new PuzzleModeCustomizer(&host, pJigsaw);
            pJigsaw->setCustomizer(pFrame);
            pApp->pushMode(pJigsaw);
            // The first pass makes the textures.
            pDriver->render();
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    // 200 pieces in groups of 20, each naming its grid neighbours, with an
    // overlay per group.
    static std::string definition()
    {
        std::string s = "Offset 300 225\nSnapToBackground\n";
        for (int g = 0; g < PIECES / GROUP_SIZE; ++g)
            s += "GroupOverlay " + std::to_string(g) + " jigsaw_s_overlay0 jigsaw_s_overlay1\n";
        for (int i = 0; i < PIECES; ++i) {
            s += "ItemPiece jigsaw_" + std::to_string(i % 4 + 1) + "\n";
            s += "ItemPieceGroup " + std::to_string(i / GROUP_SIZE) + "\n";
            int nColumn = i % COLUMNS;
            if (nColumn > 0)
                s += "CanSnap " + std::to_string(i - 1) + "\n";
            if (nColumn < COLUMNS - 1)
                s += "CanSnap " + std::to_string(i + 1) + "\n";
            if (i >= COLUMNS)
                s += "CanSnap " + std::to_string(i - COLUMNS) + "\n";
            if (i + COLUMNS < PIECES)
                s += "CanSnap " + std::to_string(i + COLUMNS) + "\n";
        }
        return s;
    }
};

World& world()
{
    // Kept to the end of the process, as the window is.
    static World* s_pWorld = new World();
    return *s_pWorld;
}

void BM_JigsawRelease200(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    // The last piece of the last group, away from the picture's place.
    ItemPiecePtr pPiece = w.pJigsaw->getPiece(PIECES - 1);
    pPiece->getSprite()->setPosition(Point(760, 40));
    SpriteDragger* pDragger = w.pJigsaw->getDragger();
    for (auto _ : state) {
        pDragger->setDraggable(DraggablePtr(pPiece.getObject()), false);
        w.pJigsaw->onPieceReleased();
        w.pJigsaw->updateGroupOverlays();
    }
    if (pPiece->getState() != ItemPiece::STATE_LOOSE)
        state.SkipWithError("the released piece snapped");
    state.counters["pieces"] = (double)w.pJigsaw->getPieceCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JigsawRelease200)->Unit(benchmark::kMicrosecond);

void BM_JigsawRender200(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    for (auto _ : state)
        w.pDriver->render();
    state.counters["sprites"] = (double)w.pJigsaw->getSprites().getLength();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JigsawRender200)->Unit(benchmark::kMicrosecond);

} // namespace
