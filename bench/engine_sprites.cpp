// Drawing 300 sprites: an 800 x 600 background (40 texture tiles) and 299
// small sprites of the sample pictures (star, glow, round button and a
// sub-image of the frame sheet), turned, faded and some added, in one
// mode. Two benchmarks in the same run and the same window:
//
//   BM_EngineRenderPass  the video driver's render pass (the walk over the
//                        mode's layers, the per-sprite state, the quads of
//                        every image, the buffer swap);
//   BM_BareGLLoop        a bare SDL/OpenGL loop drawing the same textured
//                        quads (the engine's own textures and corners, read
//                        out once) with the same transforms and blending,
//                        then swapping.
//
// The engine pass reports the tiles it uploaded while measured
// (tile_uploads): steady frames upload no texture, so it stays 0.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own
// (the xvfb package); with DISPLAY it uses that one, so
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_engine_sprites
// works too. The pictures come from the sample content: the folder in
// TAV_GAMEDATA, else "gamedata" next to the bench folder of the build
// (build the target sample_content first). Timings mean something in a
// release build without sanitizers.
#include "engine/gfx/sprite.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include "bench/bench_sprites.h"

namespace {

using benchsprites::BareSprite;

// The background and the 299 small sprites.
void buildScene(benchsprites::World& w)
{
    w.pMode->addSprite(new Sprite(w.pApp->getImage("background"), 0, 0, -1));
    benchsprites::Numbers numbers;
    for (int i = 0; i < 299; ++i) {
        float fScale = 0.0f;
        SpritePtr pSprite = benchsprites::randomSprite(w.pApp, i, numbers, fScale);
        pSprite->setScale(fScale, fScale);
        w.pMode->addSprite(pSprite);
    }
}

benchsprites::World& world()
{
    static benchsprites::World s_world("/tmp/bench_engine_sprites.log", buildScene);
    return s_world;
}

void BM_EngineRenderPass(benchmark::State& state)
{
    benchsprites::measureRenderPass(state, world());
}
BENCHMARK(BM_EngineRenderPass)->Unit(benchmark::kMicrosecond);

void BM_BareGLLoop(benchmark::State& state)
{
    benchsprites::World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glColorMask(1, 1, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    for (auto _ : state) {
        bool bAdditive = false;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (BareSprite const& s : w.vBare) {
            if (s.bAdditive != bAdditive) {
                bAdditive = s.bAdditive;
                glBlendFunc(GL_SRC_ALPHA, bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
            benchsprites::drawBare(s);
        }
        SDL_GL_SwapBuffers();
    }
    benchsprites::finishBare(state, w);
}
BENCHMARK(BM_BareGLLoop)->Unit(benchmark::kMicrosecond);

} // namespace
