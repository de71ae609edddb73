// Picking the topmost of 200 overlapping draggables under the pointer, by
// pixel, against the sprite holder's own search over the same sprites. Two
// benchmarks in the same run:
//
//   BM_DraggerPick      the dragger's pick rule: every draggable is hit-
//                       tested (the sprite's opaque-pixel test) and the one
//                       of the highest z order among those hit wins;
//   BM_HolderFindSprite ISpriteHolder::findSpriteAt over the same sprites
//                       with the pixel test (threshold 0).
//
// The 200 sprites are 64 x 64 pictures with an alpha channel whose left
// half is opaque, spread 2 pixels apart so that most of them cover the
// probe points; every iteration asks 16 points. The goal is a pick of at
// most twice the holder's search (a release build here: about 1.25
// times). Timings mean something in a release build without sanitizers;
// no display is needed.
#include "tests/engine/testutil/headless_app.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "ho/modes/draggable.h"
#include "ho/modes/spritedragger.h"

#include <benchmark/benchmark.h>

namespace {

int const PIECES = 200;
int const PROBES = 16;

class PickWorld {
public:
    PickWorld()
    {
        m_pApp = headless::startApp();
        ImagePtr pImage = m_pApp->createImage(64, 64, true);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pImage->setPixel(x, y, Color(200, 100, 50, x < 32 ? 255 : 0));
        m_pDragger = new SpriteDragger();
        for (int i = 0; i < PIECES; ++i) {
            SpritePtr pSprite = new Sprite(pImage, 100 + 2 * (i % 100), 100 + (i / 100) * 3, (i * 37) % PIECES);
            m_lSprites.addTail(pSprite);
            m_pDragger->add(new Draggable(pSprite, 1000, false));
        }
        for (int i = 0; i < PROBES; ++i)
            m_lProbes.addTail(Point((float)(150 + 9 * i), (float)(120 + 2 * i)));
    }

    SpriteDragger* dragger() { return m_pDragger; }
    KEL::List<SpritePtr> const& sprites() const { return m_lSprites; }
    KEL::List<Point> const& probes() const { return m_lProbes; }
    GameMode& holder() { return m_mode; }

private:
    GameApp* m_pApp = nullptr;
    SpriteDragger* m_pDragger = nullptr;
    KEL::List<SpritePtr> m_lSprites;
    KEL::List<Point> m_lProbes;
    GameMode m_mode;
};

PickWorld& world()
{
    // Kept to the end of the process: the sprites outlive the benchmarks.
    static PickWorld* s_pWorld = new PickWorld();
    return *s_pWorld;
}

void BM_DraggerPick(benchmark::State& state)
{
    PickWorld& w = world();
    int nFound = 0;
    for (auto _ : state) {
        for (int i = 0; i < PROBES; ++i)
            if (notNULL(w.dragger()->draggableAt(w.probes().getAt(i))))
                ++nFound;
    }
    benchmark::DoNotOptimize(nFound);
    state.SetItemsProcessed(state.iterations() * PROBES);
}
BENCHMARK(BM_DraggerPick)->Unit(benchmark::kMicrosecond);

void BM_HolderFindSprite(benchmark::State& state)
{
    PickWorld& w = world();
    int nFound = 0;
    for (auto _ : state) {
        for (int i = 0; i < PROBES; ++i)
            if (notNULL(w.holder().findSpriteAt(w.probes().getAt(i), w.sprites(), true, 0)))
                ++nFound;
    }
    benchmark::DoNotOptimize(nFound);
    state.SetItemsProcessed(state.iterations() * PROBES);
}
BENCHMARK(BM_HolderFindSprite)->Unit(benchmark::kMicrosecond);

} // namespace
