// spritedemo: a few sprites of the sample content moving, fading and
// rotating in an 800 x 600 window, drawn by the engine's OpenGL driver:
// the background, a star circling and turning, two glows pulsing with
// additive blending, a round button bouncing and growing, a sub-image of
// the frame sheet fading in and out, a keyed picture swinging, and a
// triangle drawn as a polygon.
//
// It runs from the folder of the sample content:
//     cd build/gamedata && ../tools/spritedemo [--frames N]
// Escape or closing the window ends it; with --frames N it ends by itself
// after N frames (exit status 0). Without a usable display it says which
// display it could not open and ends with status 1.
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/gfx/sprite.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/list_impl.h"

#include <SDL.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

class DemoMode : public GameMode {
public:
    explicit DemoMode(int nFrames) : m_nFramesLeft(nFrames), m_fTime(0.0f) {}

    void onInit() override
    {
        KEL_FUNC();
        GameApp* pApp = GameApp::getInstance();
        addSprite(new Sprite(pApp->getImage("background"), 0, 0, 0));

        ImagePtr pStar = pApp->getImage("star");
        pStar->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        m_pStar = addSprite(new Sprite(pStar, 400, 300, 10));

        ImagePtr pGlow = pApp->getImage("glow");
        pGlow->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        m_pGlow1 = addSprite(new Sprite(pGlow, 650, 110, 5));
        m_pGlow1->setBlendMode(Sprite::BLEND_ADDITIVE);
        m_pGlow1->setTint(Color(255, 220, 120, 255));
        m_pGlow2 = addSprite(new Sprite(pGlow, 150, 480, 5));
        m_pGlow2->setBlendMode(Sprite::BLEND_ADDITIVE);
        m_pGlow2->setTint(Color(120, 200, 255, 255));

        ImagePtr pButton = pApp->getImage("icon40");
        pButton->setInsPoint(ALIGN_HCENTER | ALIGN_BOTTOM);
        m_pButton = addSprite(new Sprite(pButton, 120, 420, 8));

        m_pFrame = addSprite(new Sprite(pApp->getImage("frame2"), 560, 380, 8));
        m_pFrame->setScale(3.0f);

        ImagePtr pKeyed = pApp->getImage("keyed");
        pKeyed->setInsPoint(32, 0);
        m_pKeyed = addSprite(new Sprite(pKeyed, 260, 40, 7));

        // A shape: the sprite draws its polygon in its tint.
        m_pTriangle = addSprite(new Sprite(pApp->createImage(1, 1, false), 680, 470, 6));
        KEL::List<Point> lPoints;
        lPoints.addTail(Point(0.0f, -40.0f));
        lPoints.addTail(Point(40.0f, 30.0f));
        lPoints.addTail(Point(-40.0f, 30.0f));
        m_pTriangle->setPolygon(lPoints);
        m_pTriangle->setTint(Color(250, 90, 150, 255));
    }

    void onUpdate(float fSeconds) override
    {
        KEL_FUNC();
        m_fTime += fSeconds;
        float t = m_fTime;
        // The star circles the middle and turns.
        m_pStar->setPosition(Point(400.0f + 160.0f * cosf(t * 0.8f), 300.0f + 110.0f * sinf(t * 0.8f)));
        m_pStar->setAngle(t * 90.0f);
        // The glows pulse.
        m_pGlow1->setScale(1.5f + 0.5f * sinf(t * 2.0f));
        m_pGlow1->setAlpha(0.6f + 0.4f * sinf(t * 2.0f));
        m_pGlow2->setScale(1.2f + 0.4f * sinf(t * 2.7f + 1.0f));
        // The button bounces and grows as it lands.
        float fBounce = fabsf(sinf(t * 3.0f));
        m_pButton->setPosition(Point(120.0f + 40.0f * sinf(t * 0.5f), 420.0f - 150.0f * fBounce));
        m_pButton->setScale(1.0f + 0.3f * (1.0f - fBounce), 1.0f - 0.2f * (1.0f - fBounce));
        // The frame fades in and out.
        m_pFrame->setAlpha(0.5f + 0.5f * sinf(t * 1.5f));
        // The keyed picture swings about its top.
        m_pKeyed->setAngle(25.0f * sinf(t * 1.7f));
        // The triangle turns the other way.
        m_pTriangle->setAngle(-t * 45.0f);

        if (m_nFramesLeft > 0 && --m_nFramesLeft == 0)
            GameApp::getInstance()->quit(0);
    }

    bool onKeyDown(int nKey, int) override
    {
        if (nKey != SDLK_ESCAPE)
            return false;
        GameApp::getInstance()->quit(0);
        return true;
    }

    bool onQuitRequest() override
    {
        GameApp::getInstance()->quit(0);
        return true;
    }

private:
    int m_nFramesLeft; // 0: until Escape or the window closes
    float m_fTime;
    SpritePtr m_pStar;
    SpritePtr m_pGlow1;
    SpritePtr m_pGlow2;
    SpritePtr m_pButton;
    SpritePtr m_pFrame;
    SpritePtr m_pKeyed;
    SpritePtr m_pTriangle;
};

class DemoApp : public GameApp {
public:
    explicit DemoApp(int nFrames) : m_nFrames(nFrames), m_bVideoStarted(false) {}

    void init() override
    {
        KEL_FUNC();
        SDLPlatform* pPlatform = new SDLPlatform;
        setPlatform(pPlatform);
        pPlatform->setVideoDriver(new OGLVideoDriver);
        addResourceFolder(".", false);
        // Throws, naming the display, when there is no usable one. The
        // demonstration has no sound: the platform has no audio driver.
        initPlatform(800, 600, IVideoDriver::bppToFlags(32) | IVideoDriver::VMF_STENCIL, ImagePtr());
        m_bVideoStarted = true;
        setCaption("Sprite demo");
        getVideoDriver()->setCustomCursor(false);
        pushMode(new DemoMode(m_nFrames));
    }
    // Nothing to save.
    void onExit() override {}
    // Whether the failure came after video started (when the pictures of
    // the sample content are loaded).
    bool isVideoStarted() const { return m_bVideoStarted; }

private:
    int m_nFrames;
    bool m_bVideoStarted;
};

} // namespace

int main(int argc, char** argv)
{
    KEL_FUNC();
    int nFrames = 0;
    KEL::List<KEL::String> lArgs;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            nFrames = atoi(argv[++i]);
            if (nFrames <= 0) {
                fprintf(stderr, "spritedemo: --frames needs a positive number\n");
                return 2;
            }
        } else {
            lArgs.addTail(KEL::String(argv[i]));
        }
    }
    DemoApp* pApp = new DemoApp(nFrames);
    pApp->setArgs(lArgs);
    int nResult = 1;
    try {
        nResult = pApp->run();
    } catch (KEL::Exception& e) {
        // Without a display the message says so; the sample content is
        // only looked for once the window is open.
        fprintf(stderr, "spritedemo: %s\n", e.getMessage());
        if (pApp->isVideoStarted())
            fprintf(stderr, "(run it from the sample content folder, build/gamedata)\n");
    }
    delete pApp;
    return nResult;
}
