// What the sprite benchmarks share: a mode of sprites of the sample
// pictures in the window of benchworld, the engine's own quads of every
// sprite read out once for a bare SDL/OpenGL loop that draws the same, and
// the measuring of the video driver's render pass over them.
#ifndef BENCH_BENCH_SPRITES_H
#define BENCH_BENCH_SPRITES_H

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_tiles.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/bench_world.h"

namespace benchsprites {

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

// The same numbers below nRange on every run.
class Numbers {
public:
    uint32_t next(uint32_t nRange)
    {
        m_nSeed = m_nSeed * 1103515245u + 12345u;
        return (m_nSeed >> 8) % nRange;
    }

private:
    uint32_t m_nSeed = 12345;
};

// Sprite i of a scene: the pictures star, glow, round button and frame
// sheet in turn, at a random place and layer, turned and faded, every
// fourth one from the second added to what is below it. Its scale is
// drawn too and goes to fScale, for the caller to apply.
inline SpritePtr randomSprite(GameApp* pApp, int i, Numbers& numbers, float& fScale)
{
    char const* const apsNames[] = {"star", "glow", "icon40", "frame2"};
    ImagePtr pImage = pApp->getImage(apsNames[i % 4]);
    SpritePtr pSprite =
        new Sprite(pImage, Point((float)numbers.next(800), (float)numbers.next(600)), (int)numbers.next(5));
    pSprite->setAngle((float)numbers.next(360));
    pSprite->setAlpha(0.5f + (float)numbers.next(50) / 100.0f);
    fScale = 0.5f + (float)numbers.next(100) / 100.0f;
    if (i % 4 == 1)
        pSprite->setBlendMode(Sprite::BLEND_ADDITIVE);
    return pSprite;
}

// The engine's quads of every sprite of the mode, in drawing order (the
// sprites' textures must have been made by a render pass).
inline std::vector<BareSprite> collectQuads(GameMode* pMode)
{
    std::vector<BareSprite> vBare;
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
    return vBare;
}

// The window with one mode whose sprites buildScene(world) adds, rendered
// once (which makes the textures), and the quads of its sprites. sError
// says what failed.
struct World {
    GameApp* pApp = nullptr;
    OGLVideoDriver* pDriver = nullptr;
    GameMode* pMode = nullptr;
    std::vector<BareSprite> vBare;
    std::string sError;

    World(char const* psLog, std::function<void(World&)> const& buildScene)
    {
        std::string sData;
        sError = benchworld::openDisplayAndContent("background.jpg", sData);
        if (!sError.empty())
            return;
        try {
            GameApp::openLog(psLog);
            pApp = benchworld::openGLApp(sData, &pDriver);
            pMode = new GameMode;
            pApp->pushMode(pMode);
            buildScene(*this);
            // The first pass makes the textures.
            pDriver->render();
            vBare = collectQuads(pMode);
        } catch (KEL::Exception& e) {
            sError = std::string("set-up failed: ") + (char const*)e.getMessage();
        }
    }

    ~World()
    {
        delete pApp;
        GameApp::closeLog();
    }
};

// The video driver's render pass over the world's sprites, with the tiles
// it uploaded while measured (steady frames upload none).
inline void measureRenderPass(benchmark::State& state, World& w)
{
    if (!benchworld::ready(state, w.sError))
        return;
    int nUploads = w.pDriver->getTileUploadCount();
    for (auto _ : state)
        w.pDriver->render();
    state.counters["sprites"] = (double)w.vBare.size();
    state.counters["tile_uploads"] = (double)(w.pDriver->getTileUploadCount() - nUploads);
    state.SetItemsProcessed(state.iterations() * (int64_t)w.vBare.size());
}

// One sprite's quads in its tint and transform; the blending and stencil
// states are the caller's.
inline void drawBare(BareSprite const& s)
{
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

// After a bare loop: the driver applies its render state again at its next
// sprite (the blend function changed behind its back), and the loop's
// counts.
inline void finishBare(benchmark::State& state, World& w)
{
    w.pDriver->setBlendMode(-1);
    state.counters["sprites"] = (double)w.vBare.size();
    state.SetItemsProcessed(state.iterations() * (int64_t)w.vBare.size());
}

} // namespace benchsprites

#endif // BENCH_BENCH_SPRITES_H
