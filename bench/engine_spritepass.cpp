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
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_tiles.h"
#include "engine/gfx/sprite.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bench_world.h"

namespace {

// ---- A private X server when there is no display

// What the bare loop draws for one sprite: the engine's quads and the
// sprite's transform and states.
struct BareSprite {
    float fX, fY, fAngle, fScaleX, fScaleY, fOffsetX, fOffsetY;
    float fRed, fGreen, fBlue, fAlpha;
    bool bAdditive;
    bool bMasked;
    bool bMaskWriter;
    std::vector<GLuint> vTextures;
    std::vector<float> vCorners; // per tile 4 x (s, t, x, y)
};

const int SPRITES = 2000;

struct World {
    GameApp* pApp = nullptr;
    OGLVideoDriver* pDriver = nullptr;
    GameMode* pMode = nullptr;
    std::vector<BareSprite> vBare;
    std::string sError;

    World()
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("background.jpg", sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog("/tmp/bench_engine_spritepass.log");
            pApp = benchworld::openGLApp(sData, &pDriver);
            pMode = new GameMode;
            pApp->pushMode(pMode);
            buildScene();
            // The first pass makes the textures.
            pDriver->render();
            collectQuads();
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~World()
    {
        delete pApp;
        GameApp::closeLog();
    }

    void buildScene()
    {
        pMode->addSprite(new Sprite(pApp->getImage("background"), 0, 0, -2));
        // The mask: a large glow that only writes the stencil.
        SpritePtr pMask = new Sprite(pApp->getImage("glow"), Point(400.0f, 300.0f), -1);
        pMask->setScale(6.0f, 4.0f);
        pMask->setMaskMode(Sprite::MASK_WRITE);
        pMode->addSprite(pMask);
        char const* apsNames[] = {"star", "glow", "icon40", "frame2"};
        uint32_t nSeed = 12345;
        auto next = [&nSeed](uint32_t nRange) {
            nSeed = nSeed * 1103515245u + 12345u;
            return (nSeed >> 8) % nRange;
        };
        for (int i = 0; i < SPRITES; ++i) {
            ImagePtr pImage = pApp->getImage(apsNames[i % 4]);
            SpritePtr pSprite = new Sprite(pImage, Point((float)next(800), (float)next(600)), (int)next(5));
            pSprite->setAngle((float)next(360));
            pSprite->setAlpha(0.5f + (float)next(50) / 100.0f);
            float fScale = 0.5f + (float)next(100) / 100.0f;
            pSprite->setScale(fScale, fScale * 0.8f);
            pSprite->setTint(Color((unsigned char)(128 + next(128)), (unsigned char)(128 + next(128)),
                                   (unsigned char)(128 + next(128)), 255));
            if (i % 4 == 1)
                pSprite->setBlendMode(Sprite::BLEND_ADDITIVE);
            if (i % 10 == 3)
                pSprite->setMasked(true);
            pMode->addSprite(pSprite);
        }
    }

    // The engine's quads of every sprite, in drawing order.
    void collectQuads()
    {
        KEL::List<SpritePtr> lSprites = pMode->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            Sprite* pSprite = lSprites.getAt(i).getObject();
            SDLImage* pImage = dynamic_cast<SDLImage*>(pSprite->getDisplayImage().getObject());
            OGLTileData* pTiles = static_cast<OGLTileData*>(pImage->getDriverData()->m_pTiles);
            BareSprite bare;
            pSprite->getPosition(&bare.fX, &bare.fY);
            bare.fAngle = pSprite->getAngle();
            pSprite->getScale(&bare.fScaleX, &bare.fScaleY);
            bare.fOffsetX = (float)(pImage->getPhysOffset().x - pImage->getInsPoint().x);
            bare.fOffsetY = (float)(pImage->getPhysOffset().y - pImage->getInsPoint().y);
            Color tint = pSprite->getTint();
            bare.fRed = tint.r / 255.0f;
            bare.fGreen = tint.g / 255.0f;
            bare.fBlue = tint.b / 255.0f;
            bare.fAlpha = pSprite->getAlpha();
            bare.bAdditive = pSprite->getBlendMode() == Sprite::BLEND_ADDITIVE;
            bare.bMasked = pSprite->isMasked();
            bare.bMaskWriter = (pSprite->getMaskMode() & Sprite::MASK_WRITE) != 0;
            for (int t = 0; t < pTiles->m_nCount; ++t) {
                bare.vTextures.push_back(pTiles->getTextures()[t]);
                for (int v = 4 * t; v < 4 * t + 4; ++v) {
                    bare.vCorners.push_back(pTiles->m_pS[v]);
                    bare.vCorners.push_back(pTiles->m_pT[v]);
                    bare.vCorners.push_back(pTiles->m_pX[v]);
                    bare.vCorners.push_back(pTiles->m_pY[v]);
                }
            }
            vBare.push_back(bare);
        }
    }
};

World& world()
{
    static World s_world;
    return s_world;
}

void BM_SpritePass2000(benchmark::State& state)
{
    World& w = world();
    if (!w.sError.empty()) {
        state.SkipWithError(w.sError.c_str());
        return;
    }
    int nUploads = w.pDriver->getTileUploadCount();
    for (auto _ : state)
        w.pDriver->render();
    state.counters["sprites"] = (double)w.vBare.size();
    state.counters["tile_uploads"] = (double)(w.pDriver->getTileUploadCount() - nUploads);
    state.SetItemsProcessed(state.iterations() * (int64_t)w.vBare.size());
}
BENCHMARK(BM_SpritePass2000)->Unit(benchmark::kMicrosecond);

// The render states a sprite needs, as the bare loop sets them.
enum { ST_PLAIN, ST_MASK_WRITE, ST_MASKED };

void BM_BareGLLoop2000(benchmark::State& state)
{
    World& w = world();
    if (!w.sError.empty()) {
        state.SkipWithError(w.sError.c_str());
        return;
    }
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
            glColor4f(s.fRed, s.fGreen, s.fBlue, s.fAlpha);
            glPushMatrix();
            glTranslatef(s.fX, s.fY, 0.0f);
            glRotatef(s.fAngle, 0.0f, 0.0f, 1.0f);
            glScalef(s.fScaleX, s.fScaleY, 1.0f);
            float const* pCorner = s.vCorners.data();
            for (GLuint nTexture : s.vTextures) {
                glBindTexture(GL_TEXTURE_2D, nTexture);
                glBegin(GL_QUADS);
                for (int v = 0; v < 4; ++v, pCorner += 4) {
                    glTexCoord2f(pCorner[0], pCorner[1]);
                    glVertex2f(s.fOffsetX + pCorner[2], s.fOffsetY + pCorner[3]);
                }
                glEnd();
            }
            glPopMatrix();
        }
        SDL_GL_SwapBuffers();
    }
    // The states changed behind the driver's back: make it apply its render
    // state again at its next sprite.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glColorMask(1, 1, 1, 1);
    w.pDriver->setBlendMode(-1);
    state.counters["sprites"] = (double)w.vBare.size();
    state.SetItemsProcessed(state.iterations() * (int64_t)w.vBare.size());
}
BENCHMARK(BM_BareGLLoop2000)->Unit(benchmark::kMicrosecond);

} // namespace
