// The cigar memory's light: frames of the puzzle waiting on its lit last
// piece with the "magiclight.emitter" running at full strength, against
// the same frames with the emitter removed, in the same run, the same
// window and the same sample content:
//
//   BM_LitAgainstUnlit   each iteration plays a fresh puzzle to its lit
//                        state (untimed), lets the light fill up, then
//                        times 300 frames (update and render) with it and
//                        300 frames without; it reports the milliseconds of
//                        each and their ratio (lit_per_unlit).
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package). The content comes from the sample content: the
// folder in TAV_GAMEDATA, else "gamedata" next to the bench folder of the
// build. Timings mean something in a release build without sanitizers.
#include "game/puzzles/pz-cigarsmemory.h"
#include "ho/modes/puzzlecustomizer.h"
#include "kel/random.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_world.h"

namespace {

int const FRAMES = 300;
float const FRAME_SECONDS = 1.0f / 60.0f;

// The puzzle with its light in reach.
class Cigars : public PuzzleCigarsMemory {
public:
    using PuzzleCigarsMemory::PuzzleCigarsMemory;
    void dropLight() { m_pLightEmitter = nullptr; }
};

struct World : benchworld::GameWindow {
    World() : GameWindow("cigars_memory.pzl", "/tmp/bench_game_cigarsmemory.log") {}

    void frame() { benchworld::frame(pApp, FRAME_SECONDS); }

    void settle() { benchworld::settle(pApp); }

    // A fresh puzzle played to its lit last piece, the light run for two
    // seconds so that it is at full strength; null if that failed.
    Cigars* litPuzzle(std::unique_ptr<PuzzleModeCustomizer>& pFrame)
    {
        KEL::Random::setFixedSeed(7);
        KEL::List<KEL::String> lFiles;
        lFiles.addTail("cigars_memory.pzl");
        Cigars* pPuzzle = new Cigars("cigarsmemory", lFiles);
        pFrame.reset(new PuzzleModeCustomizer(pBottom, pPuzzle));
        pPuzzle->setCustomizer(pFrame.get());
        pApp->pushMode(pPuzzle);
        KEL::Random::clearFixedSeed();
        KEL::List<MemoryPiece*> const& lPieces = pPuzzle->getPieces();
        for (int i = 0; i < lPieces.getLength(); ++i) {
            for (int j = i + 1; j < lPieces.getLength(); ++j) {
                MemoryPiece* a = lPieces.getAt(i);
                MemoryPiece* b = lPieces.getAt(j);
                if (a->m_bMatched || a->m_sName != b->m_sName)
                    continue;
                for (MemoryPiece* p : {a, b}) {
                    Point c = p->m_pCoverSprite->getBoundingRect().getCenter();
                    pPuzzle->onMouseButtonDown(1, (int)c.x, (int)c.y);
                }
                for (int n = 0; n < 120 && pPuzzle->getState() == PuzzleMemory::STATE_TWO_UP; ++n)
                    frame();
            }
        }
        if (pPuzzle->getState() != PuzzleCigarsMemory::STATE_LIT)
            return nullptr;
        for (int n = 0; n < 120; ++n)
            frame();
        return pPuzzle;
    }

    double timeFrames() { return benchworld::timeFrames(pApp, FRAMES, FRAME_SECONDS); }
};

World& world()
{
    static World s_world;
    return s_world;
}

void BM_LitAgainstUnlit(benchmark::State& state)
{
    World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    double fLit = 0.0;
    double fUnlit = 0.0;
    int nParticles = 0;
    for (auto _ : state) {
        std::unique_ptr<PuzzleModeCustomizer> pFrame;
        Cigars* pPuzzle = w.litPuzzle(pFrame);
        if (!pPuzzle) {
            state.SkipWithError("the puzzle did not reach its lit last piece");
            return;
        }
        nParticles = pPuzzle->getLightEmitter()->getParticleCount();
        fLit += w.timeFrames();
        pPuzzle->dropLight();
        fUnlit += w.timeFrames();
        pPuzzle->endMode();
        w.settle();
    }
    double fRuns = (double)state.iterations();
    state.counters["lit_ms"] = fLit / fRuns;
    state.counters["unlit_ms"] = fUnlit / fRuns;
    state.counters["particles"] = nParticles;
    state.counters["lit_per_unlit"] = fUnlit > 0.0 ? fLit / fUnlit : 0.0;
}
BENCHMARK(BM_LitAgainstUnlit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
