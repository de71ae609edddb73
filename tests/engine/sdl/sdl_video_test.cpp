// The OpenGL video driver in a real window on the private X server: the
// log lines of opening a mode, the fallbacks between depths and between
// windowed and full screen, the mapping of the logical screen on wide and
// narrow desktops, clearing and the drawing walk read back from the
// screen, the render state in OpenGL, the error check, cursors, and the
// full-screen toggle and quit requests sent as real key presses and window
// messages.
#include "engine/testutil/sdl_test_util.h"

#include "engine/gfx/color.h"
#include "engine/app/gamemode.h"
#include "kel/error.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>

using namespace sdltest;

namespace {

std::string glText(GLenum nName)
{
    const GLubyte* pText = glGetString(nName);
    return pText ? (char const*)pText : "";
}

// The lines the driver logs about the OpenGL implementation.
std::string glInfoLines()
{
    return "O:   Vendor = " + glText(GL_VENDOR) + "\n" + "O:   Renderer = " + glText(GL_RENDERER) + "\n" +
           "O:   Version = " + glText(GL_VERSION) + "\n";
}

// One pixel of the picture being drawn (the back buffer), as "r,g,b", in
// window pixels from the top-left corner.
std::string drawnPixel(int nX, int nY, int nWindowHeight = 600)
{
    unsigned char acPixel[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(nX, nWindowHeight - 1 - nY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, acPixel);
    return std::to_string(acPixel[0]) + "," + std::to_string(acPixel[1]) + "," + std::to_string(acPixel[2]);
}

// One pixel of what the window shows on the X server, as "r,g,b".
std::string shownPixel(XInput& input, int nX, int nY)
{
    glFinish();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0)
        XSync(info.info.x11.display, False);
    XImage* pImage = XGetImage(input.display(), XInput::sdlWindow(), nX, nY, 1, 1, AllPlanes, ZPixmap);
    if (!pImage)
        return "none";
    unsigned long nPixel = XGetPixel(pImage, 0, 0);
    XDestroyImage(pImage);
    return std::to_string((nPixel >> 16) & 0xFF) + "," + std::to_string((nPixel >> 8) & 0xFF) + "," +
           std::to_string(nPixel & 0xFF);
}

std::string rectText(Rect const& rect)
{
    return std::to_string(rect.getLeft()) + "," + std::to_string(rect.getTop()) + "," +
           std::to_string(rect.getRight()) + "," + std::to_string(rect.getBottom());
}

std::string pointText(Point const& point)
{
    char acText[64];
    snprintf(acText, sizeof(acText), "%g,%g", (double)point.x, (double)point.y);
    return acText;
}

} // namespace

// ---- Opening a mode

struct OpenCase {
    char const* psName;
    int nScreen;
    int nWidth, nHeight, nFlags;
    char const* psDesktopLine;
    char const* psSetLine;
    char const* psGotLine;
    bool bFullscreen;
    int nStoredFlags;
    int nScreenWidth, nScreenHeight;
    char const* psViewport;
    char const* psMouseScale;
    char const* psMouseOffset;
};

const OpenCase s_aOpenCases[] = {
    {"Window", SCREEN_DESKTOP, 800, 600, 12 | 32, "O: Desktop resolution is 1280 x 1024, aspect 1.250 (not wide)\n",
     "V: Set 800x600 Wnd, 32 BPP [log 800x600]\n", "V: Got 800x600 Wnd, 32 BPP\n", false, 12 | 32, 800, 600,
     "0,0,800,600", "1,1", "0,0"},
    // The server has no 16-bit visual: 16 and 24 fail, 32 is taken; the
    // stored flags keep the requested depth.
    {"SixteenBitsFallBackToThirtyTwo", SCREEN_DESKTOP, 800, 600, 4 | 32,
     "O: Desktop resolution is 1280 x 1024, aspect 1.250 (not wide)\n", "V: Set 800x600 Wnd, 16 BPP [log 800x600]\n",
     "V: Got 800x600 Wnd, 32 BPP\n", false, 4 | 32, 800, 600, "0,0,800,600", "1,1", "0,0"},
    // A 5:4 desktop is not wide: the mode is the logical size.
    {"FullScreenOnNarrowDesktop", SCREEN_DESKTOP, 800, 600, 1 | 12 | 32,
     "O: Desktop resolution is 1280 x 1024, aspect 1.250 (not wide)\n", "V: Set 800x600 Full, 32 BPP [log 800x600]\n",
     "V: Got 800x600 Full, 32 BPP\n", true, 1 | 32, 800, 600, "0,0,800,600", "1,1", "0,0"},
    // A wide desktop keeps its resolution; the picture sits between bars.
    {"FullScreenOnWideDesktop", SCREEN_WIDE, 800, 600, 1 | 12 | 32,
     "O: Desktop resolution is 1440 x 900, aspect 1.600 (wide)\n", "V: Set 800x600 Full, 32 BPP [log 800x600]\n",
     "V: Got 1440x900 Full, 32 BPP\n", true, 1 | 32, 1440, 900, "120,0,1320,900", "1.5,1.5", "120,0"},
    {"WindowOnWideDesktop", SCREEN_WIDE, 800, 600, 12 | 32,
     "O: Desktop resolution is 1440 x 900, aspect 1.600 (wide)\n", "V: Set 800x600 Wnd, 32 BPP [log 800x600]\n",
     "V: Got 800x600 Wnd, 32 BPP\n", false, 12 | 32, 800, 600, "0,0,800,600", "1,1", "0,0"},
    // A window as large as the desktop is never opened: full screen instead.
    {"WindowAsLargeAsTheDesktopBecomesFullScreen", SCREEN_4_3, 1024, 768, 12 | 32,
     "O: Desktop resolution is 1024 x 768, aspect 1.333 (not wide)\n", "V: Set 1024x768 Wnd, 32 BPP [log 1024x768]\n",
     "V: Got 1024x768 Full, 32 BPP\n", true, 1 | 32, 1024, 768, "0,0,1024,768", "1,1", "0,0"},
};

void PrintTo(OpenCase const& c, std::ostream* pStream)
{
    *pStream << c.psName;
}

class OpenModeTest : public WindowFixture, public ::testing::WithParamInterface<OpenCase> {
protected:
    int screen() const override { return GetParam().nScreen; }
};

TEST_P(OpenModeTest, LogsAndMapsTheMode)
{
    OpenCase const& c = GetParam();
    ASSERT_TRUE(openWindow(c.nWidth, c.nHeight, c.nFlags));

    GLint nStencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &nStencilBits);
    EXPECT_GE(nStencilBits, 1);
    std::string sExpected = std::string("O: Driver : x11\n") + c.psDesktopLine + c.psSetLine + c.psGotLine +
                            "O: " + std::to_string(nStencilBits) + " Stencil bits\n" + glInfoLines();
    EXPECT_EQ(sExpected, logText());

    EXPECT_EQ(c.bFullscreen, m_pDriver->isFullscreen());
    EXPECT_EQ(c.nStoredFlags, m_pDriver->getFlags());
    EXPECT_EQ(c.nScreenWidth, m_pDriver->getScreenWidth());
    EXPECT_EQ(c.nScreenHeight, m_pDriver->getScreenHeight());
    EXPECT_EQ(c.nWidth, m_pDriver->getWidth());
    EXPECT_EQ(c.nHeight, m_pDriver->getHeight());
    EXPECT_EQ(32, m_pDriver->getBPP());
    EXPECT_EQ(c.psViewport, rectText(m_pDriver->getViewport()));
    EXPECT_EQ(c.psMouseScale, pointText(m_pDriver->getMouseScale()));
    EXPECT_EQ(c.psMouseOffset, pointText(m_pDriver->getMouseOffset()));
    // The platform took the mapping over.
    EXPECT_EQ(c.psMouseScale, pointText(m_pPlatform->getMouseScale()));
    EXPECT_EQ(c.psMouseOffset, pointText(m_pPlatform->getMouseOffset()));

    // The viewport and the projection in OpenGL: logical pixels, y down.
    GLint anViewport[4];
    glGetIntegerv(GL_VIEWPORT, anViewport);
    Rect viewport = m_pDriver->getViewport();
    EXPECT_EQ(viewport.getLeft(), anViewport[0]);
    EXPECT_EQ(viewport.getTop(), anViewport[1]);
    EXPECT_EQ(viewport.getWidth(), anViewport[2]);
    EXPECT_EQ(viewport.getHeight(), anViewport[3]);
    GLdouble adProjection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, adProjection);
    EXPECT_FLOAT_EQ(2.0f / (float)c.nWidth, (float)adProjection[0]);
    EXPECT_FLOAT_EQ(-2.0f / (float)c.nHeight, (float)adProjection[5]);
    EXPECT_FLOAT_EQ(-1.0f, (float)adProjection[12]);
    EXPECT_FLOAT_EQ(1.0f, (float)adProjection[13]);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenModeTest, ::testing::ValuesIn(s_aOpenCases),
                         [](::testing::TestParamInfo<OpenCase> const& info) { return info.param.psName; });

class VideoTest : public WindowFixture {
};

TEST_F(VideoTest, PixelFormatsAndKeyboardSettingsAfterAMode)
{
    ASSERT_TRUE(openWindow());
    PixelFormatInfo opaque = m_pDriver->getOpaqueFormat();
    PixelFormatInfo alpha = m_pDriver->getAlphaFormat();
    EXPECT_EQ(24, opaque.m_nBPP);
    EXPECT_EQ(0, opaque.m_nAlphaMask);
    EXPECT_EQ(0x000000FF, opaque.m_nRedMask);
    EXPECT_EQ(0x0000FF00, opaque.m_nGreenMask);
    EXPECT_EQ(0x00FF0000, opaque.m_nBlueMask);
    EXPECT_EQ(32, alpha.m_nBPP);
    EXPECT_EQ((int32_t)0xFF000000u, alpha.m_nAlphaMask);
    EXPECT_EQ(0x000000FF, alpha.m_nRedMask);
    EXPECT_EQ(0x00FF0000, alpha.m_nBlueMask);
    int nDelay = 0, nInterval = 0;
    SDL_GetKeyRepeat(&nDelay, &nInterval);
    EXPECT_EQ(500, nDelay);
    EXPECT_EQ(30, nInterval);
    EXPECT_EQ(1, SDL_EnableUNICODE(-1));
}

TEST_F(VideoTest, StoredFlagsAcrossModeChanges)
{
    ASSERT_TRUE(openWindow(800, 600, 12 | 32));
    clearLog();
    // Full screen keeps the depth bits stored before, not the request's.
    ASSERT_TRUE(m_pDriver->setVideoMode(800, 600, 1 | 4 | 32));
    EXPECT_EQ(1 | 12 | 32, m_pDriver->getFlags());
    m_pDriver->setFullscreen(false);
    EXPECT_FALSE(m_pDriver->isFullscreen());
    EXPECT_EQ(12 | 32, m_pDriver->getFlags());
    // 15 bits ask for the 16-bit depth.
    m_pDriver->setBPP(15);
    EXPECT_EQ(4 | 32, m_pDriver->getFlags());
    std::string sLog = logText();
    EXPECT_NE(std::string::npos, sLog.find("V: Set 800x600 Full, 16 BPP [log 800x600]\nV: Got 800x600 Full, 32 BPP\n"));
    EXPECT_NE(std::string::npos, sLog.find("V: Set 800x600 Wnd, 32 BPP [log 800x600]\nV: Got 800x600 Wnd, 32 BPP\n"));
    EXPECT_NE(std::string::npos, sLog.find("V: Set 800x600 Wnd, 16 BPP [log 800x600]\nV: Got 800x600 Wnd, 32 BPP\n"));
}

TEST_F(VideoTest, DesktopSizeBeforeAnyMode)
{
    m_pDriver->init(ImagePtr());
    EXPECT_EQ("1280,1024", pointText(m_pDriver->getDesktopSize()));
    EXPECT_FALSE(m_pDriver->isWideDesktop());
    EXPECT_FLOAT_EQ(1.25f, m_pDriver->getDesktopAspect());
    EXPECT_EQ(std::string("O: Driver : x11\nO: Desktop resolution is 1280 x 1024, aspect 1.250 (not wide)\n"),
              logText());
    EXPECT_STREQ("OpenGL Video Driver v1.0", m_pDriver->getName());
    EXPECT_TRUE(m_pDriver->isAccelerated());
}

TEST_F(VideoTest, DepthBeforeAnyModeIsAnAssertion)
{
    m_pDriver->init(ImagePtr());
    try {
        m_pDriver->getBPP();
        FAIL() << "no exception";
    } catch (KEL::AssertFailException const& e) {
        EXPECT_STREQ("Assertion failed : m_pScreenSurf != NULL", e.getMessage());
    }
}

// No mode at all: a message on standard output and the emergency exit.
TEST(VideoDeathTest, NoModeEndsTheProgram)
{
    XServer::instance()->useScreen(SCREEN_DESKTOP);
    EXPECT_EXIT(
        {
            dup2(2, 1); // the message goes to standard output
            RecordingApp* pApp = new RecordingApp;
            SDLPlatform* pPlatform = new SDLPlatform;
            pApp->setPlatform(pPlatform);
            OGLVideoDriver* pDriver = new OGLVideoDriver;
            pPlatform->setVideoDriver(pDriver);
            pPlatform->init();
            pDriver->init(ImagePtr());
            // Larger than the desktop in a window and than any mode.
            pDriver->setVideoMode(4000, 3000, 12 | 32);
            fprintf(stderr, "returned\n");
            exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Initialization error\n.*Please update your video drivers and/or video card\\.");
}

// ---- Clearing and drawing, read back from the screen

TEST_F(VideoTest, ClearAndPresentShowTheColour)
{
    ASSERT_TRUE(openWindow());
    m_pDriver->clear(Color(255, 0, 0, 255));
    EXPECT_EQ("255,0,0", drawnPixel(0, 0));
    EXPECT_EQ("255,0,0", drawnPixel(799, 599));
    EXPECT_EQ("255,0,0", drawnPixel(400, 300));
    m_pDriver->present();
    EXPECT_EQ("255,0,0", shownPixel(*m_pInput, 400, 300));
    m_pDriver->clearAndPresent(Color(0, 128, 255, 255));
    EXPECT_EQ("0,128,255", shownPixel(*m_pInput, 0, 0));
    EXPECT_EQ("0,128,255", shownPixel(*m_pInput, 799, 599));
}

class WideVideoTest : public WindowFixture {
protected:
    int screen() const override { return SCREEN_WIDE; }
};

TEST_F(WideVideoTest, FullScreenDrawsBetweenBars)
{
    ASSERT_TRUE(openWindow(800, 600, 1 | 12 | 32));
    // Clear the whole screen black, then the picture area white.
    glViewport(0, 0, 1440, 900);
    m_pDriver->clear(Color(0, 0, 0, 255));
    Rect viewport = m_pDriver->getViewport();
    glViewport(viewport.getLeft(), viewport.getTop(), viewport.getWidth(), viewport.getHeight());
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.getLeft(), viewport.getTop(), viewport.getWidth(), viewport.getHeight());
    m_pDriver->clear(Color(255, 255, 255, 255));
    glDisable(GL_SCISSOR_TEST);
    m_pDriver->present();
    EXPECT_EQ("0,0,0", shownPixel(*m_pInput, 119, 450));
    EXPECT_EQ("255,255,255", shownPixel(*m_pInput, 120, 450));
    EXPECT_EQ("255,255,255", shownPixel(*m_pInput, 1319, 450));
    EXPECT_EQ("0,0,0", shownPixel(*m_pInput, 1320, 450));
}

// The drawing walk: from the lowest drawn mode to the top, every active and
// visible mode; a mode with flag 32 clears to black first.
TEST_F(VideoTest, RenderClearsBeforeModesWithFlag32)
{
    ASSERT_TRUE(openWindow());
    GameMode* pBottom = new GameMode;
    GameMode* pTop = new GameMode;
    m_pApp->pushMode(pBottom);
    m_pApp->pushMode(pTop);

    struct {
        int nBottomFlags;
        int nTopFlags;
        char const* psShown;
    } aCases[] = {
        {GameMode::MF_DEFAULT, GameMode::MF_DEFAULT, "255,0,0"},
        // The top mode clears.
        {GameMode::MF_DEFAULT, GameMode::MF_DEFAULT | GameMode::MF_CLEAR_SCREEN, "0,0,0"},
        // An inactive or invisible mode clears nothing.
        {GameMode::MF_DEFAULT, GameMode::MF_VISIBLE | GameMode::MF_CLEAR_SCREEN, "255,0,0"},
        {GameMode::MF_DEFAULT, GameMode::MF_ACTIVE | GameMode::MF_CLEAR_SCREEN, "255,0,0"},
        // The bottom mode is drawn only when the top lets the modes below
        // be drawn.
        {GameMode::MF_DEFAULT | GameMode::MF_CLEAR_SCREEN, GameMode::MF_DEFAULT, "255,0,0"},
        {GameMode::MF_DEFAULT | GameMode::MF_CLEAR_SCREEN, GameMode::MF_DEFAULT | GameMode::MF_DRAW_BELOW, "0,0,0"},
    };
    for (auto const& c : aCases) {
        pBottom->setFlags(c.nBottomFlags);
        pTop->setFlags(c.nTopFlags);
        m_pDriver->clear(Color(255, 0, 0, 255));
        m_pDriver->render();
        EXPECT_EQ(c.psShown, shownPixel(*m_pInput, 400, 300)) << c.nBottomFlags << " / " << c.nTopFlags;
    }
}

// ---- Render state

struct StateCase {
    int nBlend, nMask;
    bool bMasked;
    bool bStencilTest;
    bool bColorWrites;
    GLint nBlendDst;
    bool bAlphaTest;
    GLint nStencilFunc;
    GLint nStencilPass;
    bool bStencilUsed;
};

TEST_F(VideoTest, RenderStateReachesOpenGL)
{
    ASSERT_TRUE(openWindow());
    const StateCase aCases[] = {
        {0, 1, false, false, true, GL_ONE_MINUS_SRC_ALPHA, false, -1, -1, false},
        {1, 1, false, false, true, GL_ONE, false, -1, -1, false},
        // Another blend mode leaves the blend function as it was.
        {7, 1, false, false, true, GL_ONE, false, -1, -1, false},
        // Mask mode 0 writes no colour.
        {0, 0, false, false, false, GL_ONE, false, -1, -1, false},
        // Writing the mask: stencil set wherever alpha is above 0.
        {0, 3, false, true, true, GL_ONE_MINUS_SRC_ALPHA, true, GL_ALWAYS, GL_REPLACE, true},
        {0, 2, false, true, false, GL_ONE_MINUS_SRC_ALPHA, true, GL_ALWAYS, GL_REPLACE, true},
        // Masked: only where the stencil is set.
        {0, 1, true, true, true, GL_ONE_MINUS_SRC_ALPHA, false, GL_EQUAL, GL_KEEP, false},
    };
    for (StateCase const& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nBlend) + " " + std::to_string(c.nMask) + " " + std::to_string(c.bMasked));
        m_pDriver->beginScene(); // a new frame: the stencil is free again
        m_pDriver->setBlendMode(c.nBlend);
        m_pDriver->setMaskMode(c.nMask);
        m_pDriver->setMasked(c.bMasked);
        m_pDriver->applyRenderState();
        EXPECT_FALSE(m_pDriver->isStateDirty());
        EXPECT_EQ(c.bStencilTest, (bool)glIsEnabled(GL_STENCIL_TEST));
        GLboolean abMask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, abMask);
        for (GLboolean bMask : abMask)
            EXPECT_EQ(c.bColorWrites, (bool)bMask);
        GLint nSrc = 0, nDst = 0;
        glGetIntegerv(GL_BLEND_SRC, &nSrc);
        glGetIntegerv(GL_BLEND_DST, &nDst);
        EXPECT_EQ(GL_SRC_ALPHA, nSrc);
        EXPECT_EQ(c.nBlendDst, nDst);
        EXPECT_EQ(c.bAlphaTest, (bool)glIsEnabled(GL_ALPHA_TEST));
        if (c.nStencilFunc != -1) {
            GLint nFunc = 0, nRef = 0, nValueMask = 0, nPass = 0, nWriteMask = 0;
            glGetIntegerv(GL_STENCIL_FUNC, &nFunc);
            glGetIntegerv(GL_STENCIL_REF, &nRef);
            glGetIntegerv(GL_STENCIL_VALUE_MASK, &nValueMask);
            glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &nPass);
            glGetIntegerv(GL_STENCIL_WRITEMASK, &nWriteMask);
            EXPECT_EQ(c.nStencilFunc, nFunc);
            EXPECT_EQ(1, nRef);
            EXPECT_EQ(1, nValueMask);
            EXPECT_EQ(c.nStencilPass, nPass);
            EXPECT_EQ(1, nWriteMask);
        }
        if (c.bAlphaTest) {
            GLint nFunc = 0;
            GLfloat fRef = -1.0f;
            glGetIntegerv(GL_ALPHA_TEST_FUNC, &nFunc);
            glGetFloatv(GL_ALPHA_TEST_REF, &fRef);
            EXPECT_EQ(GL_GREATER, nFunc);
            EXPECT_EQ(0.0f, fRef);
        }
        EXPECT_EQ(c.bStencilUsed, m_pDriver->isStencilUsed());
    }
}

TEST_F(VideoTest, UnchangedStateIsNotAppliedAgainUntilAModeChange)
{
    ASSERT_TRUE(openWindow());
    m_pDriver->setBlendMode(0);
    m_pDriver->setMaskMode(1);
    m_pDriver->setMasked(false);
    m_pDriver->applyRenderState();
    // Changed behind the driver's back: the same request applies nothing.
    glBlendFunc(GL_ONE, GL_ZERO);
    m_pDriver->setBlendMode(0);
    m_pDriver->applyRenderState();
    GLint nDst = 0;
    glGetIntegerv(GL_BLEND_DST, &nDst);
    EXPECT_EQ(GL_ZERO, nDst);
    // A new context gets the whole state at the first request.
    m_pDriver->setFullscreen(false);
    EXPECT_TRUE(m_pDriver->isStateDirty());
    m_pDriver->setBlendMode(0);
    m_pDriver->setMaskMode(1);
    m_pDriver->setMasked(false);
    m_pDriver->applyRenderState();
    glGetIntegerv(GL_BLEND_DST, &nDst);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, nDst);
}

// Bit 4 of the mask mode clears the stencil; a frame that wrote it clears it
// at its start.
TEST_F(VideoTest, StencilClearing)
{
    ASSERT_TRUE(openWindow());
    auto stencilAt = [](int nX, int nY) {
        GLubyte nValue = 99;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(nX, nY, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &nValue);
        return (int)nValue;
    };
    auto fillStencil = [] {
        glStencilMask(0xFF);
        glClearStencil(1);
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
    };
    fillStencil();
    ASSERT_EQ(1, stencilAt(10, 10));
    m_pDriver->setMaskMode(1 | 4);
    m_pDriver->applyRenderState();
    EXPECT_EQ(0, stencilAt(10, 10));

    fillStencil();
    m_pDriver->setMaskMode(1 | 2);
    m_pDriver->applyRenderState();
    EXPECT_TRUE(m_pDriver->isStencilUsed());
    EXPECT_TRUE(m_pDriver->beginScene());
    EXPECT_FALSE(m_pDriver->isStencilUsed());
    EXPECT_EQ(0, stencilAt(10, 10));
    // A frame that wrote no mask leaves the stencil alone.
    fillStencil();
    m_pDriver->beginScene();
    EXPECT_EQ(1, stencilAt(10, 10));
}

// ---- Error check

TEST_F(VideoTest, GLErrorsAreLoggedAndCleared)
{
    ASSERT_TRUE(openWindow());
    ASSERT_FALSE(m_pDriver->checkGLError());
    struct {
        std::function<void()> provoke;
        char const* psLine;
    } aCases[] = {
        {[] { glEnable(0x7FFF); }, "O: GL err GL_INVALID_ENUM\n"},
        {[] { glViewport(0, 0, -1, -1); }, "O: GL err GL_INVALID_VALUE\n"},
        {[] { glEnd(); }, "O: GL err GL_INVALID_OPERATION\n"},
        {[] {
             glMatrixMode(GL_MODELVIEW);
             glPopMatrix();
         },
         "O: GL err GL_STACK_UNDERFLOW\n"},
        {[] {
             glMatrixMode(GL_PROJECTION);
             for (int i = 0; i < 64; ++i)
                 glPushMatrix();
         },
         "O: GL err GL_STACK_OVERFLOW\n"},
    };
    for (auto const& c : aCases) {
        clearLog();
        c.provoke();
        EXPECT_TRUE(m_pDriver->checkGLError());
        EXPECT_EQ(c.psLine, logText());
        EXPECT_FALSE(m_pDriver->checkGLError());
        EXPECT_EQ(c.psLine, logText());
    }
}

// ---- Window and cursor

TEST_F(VideoTest, CaptionSurvivesModeChanges)
{
    ASSERT_TRUE(openWindow());
    m_pDriver->setCaption("Tavish");
    char* psTitle = nullptr;
    SDL_WM_GetCaption(&psTitle, nullptr);
    EXPECT_STREQ("Tavish", psTitle);
    m_pDriver->setFullscreen(false);
    SDL_WM_GetCaption(&psTitle, nullptr);
    EXPECT_STREQ("Tavish", psTitle);
    EXPECT_EQ("Tavish", std::string(m_pDriver->getCaption()));
}

TEST_F(VideoTest, SystemHiddenAndCustomCursor)
{
    ASSERT_TRUE(openWindow());
    // Custom (the default): the system cursor is a blank one and hidden.
    EXPECT_TRUE(m_pDriver->isCustomCursor());
    EXPECT_EQ(0, SDL_ShowCursor(-1));
    SDL_Cursor* pBlank = SDL_GetCursor();
    m_pDriver->setCustomCursor(false);
    EXPECT_EQ(1, SDL_ShowCursor(-1));
    EXPECT_NE(pBlank, SDL_GetCursor());
    m_pDriver->setCursorVisible(false);
    EXPECT_FALSE(m_pDriver->isCursorVisible());
    EXPECT_EQ(0, SDL_ShowCursor(-1));
    m_pDriver->setCursorVisible(true);
    EXPECT_EQ(1, SDL_ShowCursor(-1));
    // A custom cursor is never shown by SDL.
    m_pDriver->setCustomCursor(true);
    m_pDriver->setCursorVisible(true);
    EXPECT_EQ(0, SDL_ShowCursor(-1));
    EXPECT_EQ(pBlank, SDL_GetCursor());
}

// ---- Full-screen toggle and quit requests through real input

// SDL unloads its OpenGL library whenever its video stops, at every mode
// change; loaded anew, the GLX side found no visual for the next mode and
// full screen could not be entered. The driver keeps the library loaded
// for good, through mode changes and after it stopped.
TEST_F(VideoTest, TheOpenGLLibraryStaysLoadedThroughModeChanges)
{
    ASSERT_TRUE(openWindow(800, 600, 12 | 32, false));
    for (int nFlags : {1 | 12 | 32, 12 | 32, 1 | 12 | 32, 12 | 32}) {
        ASSERT_TRUE(m_pDriver->setVideoMode(800, 600, nFlags)) << nFlags;
        EXPECT_EQ(nFlags, m_pDriver->getFlags());
    }
    m_pDriver->shutdown();
    KEL::String sLibrary = OGLVideoDriver::getGLLibraryName();
    EXPECT_STREQ("libGL.so.1", sLibrary);
    void* pLibrary = dlopen(sLibrary, RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(nullptr, pLibrary);
    if (pLibrary)
        dlclose(pLibrary);
}

TEST_F(VideoTest, AltReturnTogglesFullScreen)
{
    ASSERT_TRUE(openWindow());
    clearLog();
    m_pInput->chord(XK_Alt_L, XK_Return);
    ASSERT_TRUE(pumpUntil([this] { pump(); }, [this] { return m_pDriver->isFullscreen(); }));
    EXPECT_NE(std::string::npos,
              logText().find("V: Set 800x600 Full, 32 BPP [log 800x600]\nV: Got 800x600 Full, 32 BPP\n"));
    pumpFor([this] { pump(); }, 100);

    clearLog();
    m_pInput->chord(XK_Alt_R, XK_Return);
    ASSERT_TRUE(pumpUntil([this] { pump(); }, [this] { return !m_pDriver->isFullscreen(); }));
    EXPECT_NE(std::string::npos, logText().find("V: Set 800x600 Wnd, 32 BPP [log 800x600]\nV: Got 800x600 Wnd, 32 BPP\n"));
    pumpFor([this] { pump(); }, 100);
    // Nobody saw the Return key go down.
    for (std::string const& sEvent : takeEvents())
        EXPECT_EQ(std::string::npos, sEvent.find("key down 13 ")) << sEvent;
}

TEST_F(VideoTest, QuitRequests)
{
    ASSERT_TRUE(openWindow());
    // The window manager's close request arrives as SDL's quit event.
    m_pInput->sendCloseRequest();
    EXPECT_TRUE(pumpUntilEvent("quit"));
    takeEvents();

    // Alt+F4 is a quit request, never a key press.
    m_pInput->chord(XK_Alt_L, XK_F4);
    EXPECT_TRUE(pumpUntilEvent("key up 308 0"));
    std::vector<std::string> events = takeEvents();
    EXPECT_EQ((std::vector<std::string>{"key down 308 0", "quit", "key up 285 256", "key up 308 0"}), events);

    // So is Command-Q, with the left Command (Meta) key only.
    m_pInput->chord(XK_Meta_L, XK_q);
    EXPECT_TRUE(pumpUntilEvent("key up 310 0"));
    EXPECT_EQ((std::vector<std::string>{"key down 310 0", "quit", "key up 113 1024", "key up 310 0"}), takeEvents());
    m_pInput->chord(XK_Meta_R, XK_q);
    EXPECT_TRUE(pumpUntilEvent("key up 309 0"));
    EXPECT_EQ((std::vector<std::string>{"key down 309 0", "key down 113 2048", "char 113", "key up 113 2048",
                                        "key up 309 0"}),
              takeEvents());
}

TEST_F(VideoTest, TerminationSignalIsAQuitRequest)
{
    ASSERT_TRUE(openWindow());
    struct sigaction current;
    sigaction(SIGTERM, nullptr, &current);
    if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SDL did not take SIGTERM";
    kill(getpid(), SIGTERM);
    EXPECT_TRUE(pumpUntilEvent("quit"));
}

// ---- Web addresses

TEST_F(VideoTest, OpeningAnAddressLeavesFullScreenAndHandsItOver)
{
    ASSERT_TRUE(openWindow(800, 600, 1 | 12 | 32));
    ASSERT_TRUE(m_pDriver->isFullscreen());
    std::string sScript = m_sFolder + "/opener.sh";
    std::string sArgs = m_sFolder + "/args";
    FILE* pScript = fopen(sScript.c_str(), "w");
    ASSERT_NE(nullptr, pScript);
    fprintf(pScript, "#!/bin/sh\nprintf '%%s|' \"$#\" \"$@\" > '%s.tmp' && mv '%s.tmp' '%s'\n",
            sArgs.c_str(), sArgs.c_str(), sArgs.c_str());
    fclose(pScript);
    chmod(sScript.c_str(), 0755);
    setenv("TAV_URL_OPENER", sScript.c_str(), 1);
    EXPECT_TRUE(m_pPlatform->openURL("example.org/bonus games?a=1&b=\"2\""));
    unsetenv("TAV_URL_OPENER");
    EXPECT_FALSE(m_pDriver->isFullscreen());
    std::string sReceived;
    ASSERT_TRUE(pumpUntil([this] { pump(); }, [&] {
        std::ifstream in(sArgs);
        std::getline(in, sReceived);
        return !sReceived.empty();
    }, 10000));
    EXPECT_EQ("1|http://example.org/bonus games?a=1&b=\"2\"|", sReceived);
}

TEST_F(VideoTest, WithoutABrowserTheGameStaysFullScreenAndIsTold)
{
    ASSERT_TRUE(openWindow(800, 600, 1 | 12 | 32));
    ASSERT_TRUE(m_pDriver->isFullscreen());
    setenv("TAV_URL_OPENER", "/nonexistent/browser", 1);
    EXPECT_FALSE(m_pPlatform->openURL("example.org"));
    unsetenv("TAV_URL_OPENER");
    EXPECT_TRUE(m_pDriver->isFullscreen());
}

// Video that cannot start again (as when the display went away) is one more
// way of finding no mode: the emergency exit, not a crash in SDL.
TEST(VideoDeathTest, ModeChangeWithoutVideoEndsTheProgram)
{
    XServer::instance()->useScreen(SCREEN_DESKTOP);
    EXPECT_EXIT(
        {
            dup2(2, 1); // the message goes to standard output
            RecordingApp* pApp = new RecordingApp;
            SDLPlatform* pPlatform = new SDLPlatform;
            pApp->setPlatform(pPlatform);
            OGLVideoDriver* pDriver = new OGLVideoDriver;
            pPlatform->setVideoDriver(pDriver);
            pPlatform->init();
            pDriver->init(ImagePtr());
            pDriver->setVideoMode(800, 600, 12 | 32);
            setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
            pDriver->setVideoMode(800, 600, 12 | 32);
            fprintf(stderr, "returned\n");
            exit(0);
        },
        ::testing::ExitedWithCode(1), "Can't set your video mode");
}
