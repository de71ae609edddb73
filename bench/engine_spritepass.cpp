// The sprite pass at its limit: 2,000 sprites of the sample pictures over
// the 800 x 600 background, each turned, scaled, tinted and faded, a tenth
// of them masked (shown only where a mask sprite drawn first set the
// stencil), in one mode. Two benchmarks in the same run and the same
// window:
//
//   BM_SpritePass2000    the video driver's render pass over them;
//   BM_BareGLLoop2000    the fair limit: a bare SDL 1.2 + OpenGL loop
//                        drawing the same textured quads (the engine's own
//                        textures and corners, read out once) with the same
//                        transforms, tints, blending and stencil states,
//                        then swapping.
//
// It needs a display. Without DISPLAY it starts a private Xvfb of its own;
//     xvfb-run -a -s "-ac -screen 0 1280x1024x24" build/bench/bench_engine_spritepass
// works too. The pictures come from the sample content: the folder in
// TAV_GAMEDATA, else "gamedata" next to the bench folder of the build.
// Timings mean something in a release build without sanitizers.
#include "engine/gfx/sprite.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include "bench/bench_sprites.h"

namespace {

using benchsprites::BareSprite;

const int SPRITES = 2000;

// The background, the mask and the sprites.
void buildScene(benchsprites::World& w)
{
    w.pMode->addSprite(new Sprite(w.pApp->getImage("background"), 0, 0, -2));
    // The mask: a large glow that only writes the stencil.
    SpritePtr pMask = new Sprite(w.pApp->getImage("glow"), Point(400.0f, 300.0f), -1);
    pMask->setScale(6.0f, 4.0f);
    pMask->setMaskMode(Sprite::MASK_WRITE);
    w.pMode->addSprite(pMask);
    benchsprites::Numbers numbers;
    for (int i = 0; i < SPRITES; ++i) {
        float fScale = 0.0f;
        SpritePtr pSprite = benchsprites::randomSprite(w.pApp, i, numbers, fScale);
        pSprite->setScale(fScale, fScale * 0.8f);
        pSprite->setTint(Color((unsigned char)(128 + numbers.next(128)), (unsigned char)(128 + numbers.next(128)),
                               (unsigned char)(128 + numbers.next(128)), 255));
        if (i % 10 == 3)
            pSprite->setMasked(true);
        w.pMode->addSprite(pSprite);
    }
}

benchsprites::World& world()
{
    static benchsprites::World s_world("/tmp/bench_engine_spritepass.log", buildScene);
    return s_world;
}

void BM_SpritePass2000(benchmark::State& state)
{
    benchsprites::measureRenderPass(state, world());
}
BENCHMARK(BM_SpritePass2000)->Unit(benchmark::kMicrosecond);

// The render states a sprite needs, as the bare loop sets them.
enum { ST_PLAIN, ST_MASK_WRITE, ST_MASKED };

void BM_BareGLLoop2000(benchmark::State& state)
{
    benchsprites::World& w = world();
    if (!benchworld::ready(state, w.sError))
        return;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    for (auto _ : state) {
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_ALPHA_TEST);
        glColorMask(1, 1, 1, 1);
        int nState = ST_PLAIN;
        bool bAdditive = false;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (BareSprite const& s : w.vBare) {
            int nWanted = s.bMaskWriter ? ST_MASK_WRITE : s.bMasked ? ST_MASKED : ST_PLAIN;
            if (nWanted != nState) {
                nState = nWanted;
                if (nState == ST_PLAIN) {
                    glDisable(GL_STENCIL_TEST);
                    glDisable(GL_ALPHA_TEST);
                    glColorMask(1, 1, 1, 1);
                } else if (nState == ST_MASK_WRITE) {
                    glEnable(GL_STENCIL_TEST);
                    glColorMask(0, 0, 0, 0);
                    glStencilMask(1);
                    glStencilFunc(GL_ALWAYS, 1, 1);
                    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
                    glEnable(GL_ALPHA_TEST);
                    glAlphaFunc(GL_GREATER, 0.0f);
                } else {
                    glEnable(GL_STENCIL_TEST);
                    glDisable(GL_ALPHA_TEST);
                    glColorMask(1, 1, 1, 1);
                    glStencilMask(1);
                    glStencilFunc(GL_EQUAL, 1, 1);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                }
            }
            if (s.bAdditive != bAdditive) {
                bAdditive = s.bAdditive;
                glBlendFunc(GL_SRC_ALPHA, bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            }
            benchsprites::drawBare(s);
        }
        SDL_GL_SwapBuffers();
    }
    // The stencil and alpha tests and the colour mask changed behind the
    // driver's back too.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glColorMask(1, 1, 1, 1);
    benchsprites::finishBare(state, w);
}
BENCHMARK(BM_BareGLLoop2000)->Unit(benchmark::kMicrosecond);

} // namespace
