// Drawing tests in a real OpenGL window on the private X server (include
// "engine/testutil/sdl_test_util.h" first, from the test program's one source file): the
// application over an SDL platform whose image factory makes SDLImages,
// the OpenGL driver with an 800 x 600 window with stencil, started through
// GameApp::initPlatform without sound, the sample content's working folder
// as resource folder and one mode on the stack.
// Frames run through GameApp::frame; what a frame drew is read back with
// glReadPixels just before it is presented.
#ifndef TESTS_ENGINE_TILES_TEST_UTIL_H
#define TESTS_ENGINE_TILES_TEST_UTIL_H

#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_surface.h"
#include "engine/sdl/sdl_tiles.h"
#include "engine/testutil/surface_pixel.h"
#include "engine/gfx/sprite.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace tilestest {

// The OpenGL driver that keeps what each frame drew: before presenting, the
// whole picture is read back from the back buffer (glReadPixels).
class CapturingDriver : public OGLVideoDriver {
public:
    void endScene() override
    {
        capture();
        OGLVideoDriver::endScene();
    }
    void capture()
    {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        m_vFrame.assign((size_t)WIDTH * HEIGHT * 4, 0);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, m_vFrame.data());
        ++m_nFrames;
    }

    enum { WIDTH = 800, HEIGHT = 600 };
    std::vector<unsigned char> m_vFrame;
    int m_nFrames = 0;
};

struct RGB {
    int r, g, b;
};

inline std::string text(RGB const& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Each channel within the tolerance.
inline ::testing::AssertionResult near(RGB const& expected, RGB const& got, int nTolerance = 2)
{
    if (abs(expected.r - got.r) <= nTolerance && abs(expected.g - got.g) <= nTolerance &&
        abs(expected.b - got.b) <= nTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << text(expected) << ", got " << text(got);
}

// A pixel of a surface SDL_image read (locked, where it must be): red,
// green, blue, alpha.
inline std::vector<unsigned char> surfacePixel(SDL_Surface* pSurface, int nX, int nY)
{
    surfacepixel::RGBA c = surfacepixel::at(pSurface, nX, nY);
    return std::vector<unsigned char>{c.r, c.g, c.b, c.a};
}

// A pixel of a picture file of the sample content as SDL_image reads it:
// red, green, blue, alpha.
inline std::vector<unsigned char> filePixel(char const* psFile, int nX, int nY)
{
    std::string sPath = std::string(TAV_BINARY_DIR) + "/gamedata/" + psFile;
    SDL_Surface* pLoaded = IMG_Load(sPath.c_str());
    EXPECT_NE(nullptr, pLoaded) << sPath;
    std::vector<unsigned char> v(4, 0);
    if (!pLoaded)
        return v;
    SDL_LockSurface(pLoaded);
    v = surfacePixel(pLoaded, nX, nY);
    SDL_UnlockSurface(pLoaded);
    SDL_FreeSurface(pLoaded);
    return v;
}

inline RGB fileRGB(char const* psFile, int nX, int nY)
{
    std::vector<unsigned char> v = filePixel(psFile, nX, nY);
    return RGB{v[0], v[1], v[2]};
}

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        create();
        start(12 | 32 | GameApp::IPF_NO_SOUND);
    }

    // The application over the SDL platform with the capturing driver
    // attached, the log in a temporary folder and the sample content as
    // resource folder; nothing started yet.
    void create()
    {
        sdltest::XServer::instance()->useScreen(sdltest::SCREEN_DESKTOP);
        char acFolder[] = "/tmp/tiles_test_XXXXXX";
        if (!mkdtemp(acFolder))
            throw std::runtime_error("mkdtemp failed");
        m_sFolder = acFolder;
        GameApp::openLog((m_sFolder + "/test.log").c_str());
        m_pApp = new GameApp;
        m_pPlatform = newPlatform();
        m_pApp->setPlatform(m_pPlatform);
        m_pDriver = new CapturingDriver;
        m_pPlatform->setVideoDriver(m_pDriver);
        m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
    }

    // The platform the application runs on (a fixture may give it a clock
    // of its own).
    virtual SDLPlatform* newPlatform() { return new SDLPlatform; }

    // Starts the engine as the game does, an 800 x 600 window with the
    // start-up flags, then the system cursor (the themed one would be drawn
    // into every frame) and one empty mode on the stack.
    void start(int nFlags)
    {
        m_pApp->initPlatform(800, 600, nFlags, ImagePtr());
        ASSERT_EQ(800, m_pDriver->getWidth());
        ASSERT_EQ(600, m_pDriver->getHeight());
        m_pDriver->setCustomCursor(false);
        m_pMode = new GameMode;
        m_pApp->pushMode(m_pMode);
    }

    void TearDown() override
    {
        delete m_pApp; // the modes, the caches, the platform and its drivers
        m_pApp = nullptr;
        GameApp::closeLog();
        std::string sCommand = "rm -rf '" + m_sFolder + "'";
        if (system(sCommand.c_str()) != 0) {
        }
    }

    // One frame of the application (update, events, render, the frame
    // count goes up), the screen cleared to the colour first.
    void frame(RGB const& background = RGB{0, 0, 0})
    {
        m_pDriver->clear(Color((unsigned char)background.r, (unsigned char)background.g,
                               (unsigned char)background.b, 255));
        uint32_t nLast = m_pApp->getTicks();
        uint32_t nNext = nLast;
        m_pApp->frame(nLast, nNext, false);
    }

    // A pixel of the last frame drawn, logical = window pixels, y down.
    RGB pixel(int nX, int nY) const
    {
        if (m_pDriver->m_vFrame.empty() || nX < 0 || nY < 0 || nX >= CapturingDriver::WIDTH ||
            nY >= CapturingDriver::HEIGHT) {
            ADD_FAILURE() << "no pixel " << nX << "," << nY;
            return RGB{-1, -1, -1};
        }
        size_t nAt = ((size_t)(CapturingDriver::HEIGHT - 1 - nY) * CapturingDriver::WIDTH + (size_t)nX) * 4;
        unsigned char const* p = &m_pDriver->m_vFrame[nAt];
        return RGB{p[0], p[1], p[2]};
    }

    // The last frame drawn, saved as a binary PPM picture under the build
    // folder (screenshots/<name>.ppm) for a person to look at.
    void saveFrame(std::string const& sName) const
    {
        std::string sFolder = std::string(TAV_BINARY_DIR) + "/screenshots";
        mkdir(sFolder.c_str(), 0755);
        FILE* pFile = fopen((sFolder + "/" + sName + ".ppm").c_str(), "wb");
        ASSERT_TRUE(pFile) << sFolder;
        fprintf(pFile, "P6\n%d %d\n255\n", (int)CapturingDriver::WIDTH, (int)CapturingDriver::HEIGHT);
        for (int y = 0; y < CapturingDriver::HEIGHT; ++y) {
            for (int x = 0; x < CapturingDriver::WIDTH; ++x) {
                RGB c = pixel(x, y);
                unsigned char ac[3] = {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b};
                fwrite(ac, 1, 3, pFile);
            }
        }
        fclose(pFile);
    }

    // A blank image of one colour from the platform's factory.
    ImagePtr solid(int nWidth, int nHeight, Color const& color, bool bAlpha = true)
    {
        ImagePtr pImage = m_pApp->createImage(nWidth, nHeight, bAlpha);
        pImage->fill(color);
        return pImage;
    }

    SpritePtr add(ImagePtr pImage, float fX, float fY, int nZ = 0)
    {
        SpritePtr pSprite = new Sprite(pImage, Point(fX, fY), nZ);
        m_pMode->addSprite(pSprite);
        return pSprite;
    }

    std::string m_sFolder;
    GameApp* m_pApp = nullptr;
    SDLPlatform* m_pPlatform = nullptr;
    CapturingDriver* m_pDriver = nullptr;
    GameMode* m_pMode = nullptr;
};

} // namespace tilestest

#endif // TESTS_ENGINE_TILES_TEST_UTIL_H
