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
// sprite's transform.
struct BareSprite {
    float fX, fY, fAngle, fScaleX, fScaleY, fOffsetX, fOffsetY;
    float fRed, fGreen, fBlue, fAlpha;
    bool bAdditive;
    std::vector<GLuint> vTextures;
    std::vector<float> vCorners; // per tile 4 x (s, t, x, y)
};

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
            GameApp::openLog("/tmp/bench_engine_sprites.log");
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
        pMode->addSprite(new Sprite(pApp->getImage("background"), 0, 0, -1));
        char const* apsNames[] = {"star", "glow", "icon40", "frame2"};
        uint32_t nSeed = 12345;
        auto next = [&nSeed](uint32_t nRange) {
            nSeed = nSeed * 1103515245u + 12345u;
            return (nSeed >> 8) % nRange;
        };
        for (int i = 0; i < 299; ++i) {
            ImagePtr pImage = pApp->getImage(apsNames[i % 4]);
            SpritePtr pSprite = new Sprite(pImage, Point((float)next(800), (float)next(600)), (int)next(5));
            pSprite->setAngle((float)next(360));
            pSprite->setAlpha(0.5f + (float)next(50) / 100.0f);
            float fScale = 0.5f + (float)next(100) / 100.0f;
            pSprite->setScale(fScale, fScale);
            if (i % 4 == 1)
                pSprite->setBlendMode(Sprite::BLEND_ADDITIVE);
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

void BM_EngineRenderPass(benchmark::State& state)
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
BENCHMARK(BM_EngineRenderPass)->Unit(benchmark::kMicrosecond);

void BM_BareGLLoop(benchmark::State& state)
{
    World& w = world();
    if (!w.sError.empty()) {
        state.SkipWithError(w.sError.c_str());
        return;
    }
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
    // The blend function changed behind the driver's back: make it apply
    // its render state again at its next sprite.
    w.pDriver->setBlendMode(-1);
    state.counters["sprites"] = (double)w.vBare.size();
    state.SetItemsProcessed(state.iterations() * (int64_t)w.vBare.size());
}
BENCHMARK(BM_BareGLLoop)->Unit(benchmark::kMicrosecond);

} // namespace
