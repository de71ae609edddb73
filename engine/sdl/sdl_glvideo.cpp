#include "engine/sdl/sdl_glvideo.h"

#include "engine/color.h"
#include "engine/gameapp.h"
#include "engine/sdl/sdl_platform.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <SDL.h>
#include <GL/gl.h>

namespace {

// The text of an OpenGL string query, empty when there is none.
KEL::String glText(GLenum nName)
{
    KEL_FUNC();
    const GLubyte* pText = glGetString(nName);
    return KEL::String(pText ? (char const*)pText : "");
}

} // namespace

OGLVideoDriver::OGLVideoDriver() : m_pScreenSurf(nullptr)
{
    KEL_FUNC();
}

OGLVideoDriver::~OGLVideoDriver()
{
    KEL_FUNC();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetCursor(nullptr);
        // SDL frees the cursor in use when video stops, not the others.
        if (m_pBlankCursor && SDL_GetCursor() != m_pBlankCursor)
            SDL_FreeCursor(m_pBlankCursor);
    }
    m_pBlankCursor = nullptr;
    m_pDefaultCursor = nullptr;
    OGLVideoDriver::shutdown();
}

void OGLVideoDriver::init(KEL::SmartPtr<Image>)
{
    KEL_FUNC();
    // The window icon is used once images can be given to SDL.
    startVideo();
}

void OGLVideoDriver::startVideo()
{
    KEL_FUNC();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        KEL_THROW(FatalErrorException, KEL::String::format("Could not initialize SDL video : %s", SDL_GetError()));
    m_sCaption = "";
    char acDriver[128];
    if (SDL_VideoDriverName(acDriver, sizeof(acDriver)))
        GameApp::log("O: Driver : %s\n", acDriver);
    m_ptDesktopSize = getDesktopSize();
    m_fDesktopAspect = m_ptDesktopSize.x / m_ptDesktopSize.y;
    m_bWideDesktop = m_fDesktopAspect > 1.3333334f;
    GameApp::log("O: Desktop resolution is %d x %d, aspect %.3lf (%s)\n", (int)m_ptDesktopSize.x,
                 (int)m_ptDesktopSize.y, (double)m_fDesktopAspect, m_bWideDesktop ? "wide" : "not wide");
    m_bInitialized = true;
}

void OGLVideoDriver::shutdown()
{
    KEL_FUNC();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_pScreenSurf = nullptr;
    m_bInitialized = false;
}

char const* OGLVideoDriver::getName()
{
    return "OpenGL Video Driver v1.0";
}

bool OGLVideoDriver::isAccelerated()
{
    return true;
}

Point OGLVideoDriver::getDesktopSize()
{
    KEL_FUNC();
    if (m_ptDesktopSize.x < 0.0f && m_ptDesktopSize.y < 0.0f) {
        // Before any mode is set the current size is the desktop's.
        const SDL_VideoInfo* pInfo = SDL_GetVideoInfo();
        if (pInfo)
            m_ptDesktopSize = Point((float)pInfo->current_w, (float)pInfo->current_h);
    }
    return m_ptDesktopSize;
}

void OGLVideoDriver::onBeforeSetMode()
{
}

bool OGLVideoDriver::trySetMode(int nWidth, int nHeight, int nBPP, bool bFullscreen, int nFlags, int)
{
    KEL_FUNC();
    Uint32 nSDLFlags = SDL_OPENGL;
    if (bFullscreen)
        nSDLFlags |= SDL_FULLSCREEN;
    if (SDL_VideoModeOK(nWidth, nHeight, nBPP, nSDLFlags) != nBPP)
        return false;

    // A fresh video subsystem for every try: the old context goes with it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    m_pDefaultCursor = nullptr;
    m_pBlankCursor = nullptr;

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (nFlags & VMF_STENCIL)
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    if (nFlags & VMF_BORDERLESS)
        nSDLFlags |= SDL_NOFRAME;
    m_pScreenSurf = SDL_SetVideoMode(nWidth, nHeight, nBPP, nSDLFlags);
    return m_pScreenSurf != nullptr;
}

bool OGLVideoDriver::setVideoMode(int nWidth, int nHeight, int nFlags)
{
    KEL_FUNC();
    if (!SDL3DVideoDriverBase::setVideoMode(nWidth, nHeight, nFlags)) {
        GameApp::showErrorMessage("Initialization error",
                                  "Can't set your video mode.\r\nPlease update your video drivers and/or video card.");
        GameApp::emergencyExit();
        return false;
    }
    if (m_nFlags & VMF_STENCIL) {
        int nStencil = 0;
        SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &nStencil);
        GameApp::log("O: %d Stencil bits\n", nStencil);
    }
    Rect viewport = getViewport();
    glViewport(viewport.getLeft(), viewport.getTop(), viewport.getWidth(), viewport.getHeight());

    KEL::String sVendor = glText(GL_VENDOR);
    KEL::String sRenderer = glText(GL_RENDERER);
    KEL::String sVersion = glText(GL_VERSION);
    GameApp::log("O:   Vendor = %s\n", (char const*)sVendor);
    GameApp::log("O:   Renderer = %s\n", (char const*)sRenderer);
    GameApp::log("O:   Version = %s\n", (char const*)sVersion);
    if (sRenderer.find("GMA 950") != -1 && sVersion.find("APPLE") != -1) {
        m_nDriverFlags |= DF_WHOLE_TEXTURE_UPLOAD;
        GameApp::log("O: Enabling slow glTexSubImage2D workaround\n");
    }

    // The state of a fresh context; blending, colour writes, stencil and
    // alpha test follow at the first sprite.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_BLEND);

    if (m_pPlatform)
        m_pPlatform->updateMouseMapping();
    return true;
}

int OGLVideoDriver::getBPP()
{
    KEL_FUNC();
    KEL_ASSERT(m_pScreenSurf != NULL);
    int nBPP = m_pScreenSurf->format->BitsPerPixel;
    if (nBPP == 15)
        nBPP = 16;
    return (nBPP == 16 || nBPP == 24 || nBPP == 32) ? nBPP : 0;
}

void OGLVideoDriver::present()
{
    KEL_FUNC();
    SDL_GL_SwapBuffers();
}

void OGLVideoDriver::clear(Color const& color)
{
    KEL_FUNC();
    glClearColor(color.getRf(), color.getGf(), color.getBf(), color.getAf());
    glClear(GL_COLOR_BUFFER_BIT);
}

void OGLVideoDriver::clearAndPresent(Color const& color)
{
    KEL_FUNC();
    clear(color);
    SDL_GL_SwapBuffers();
}

void OGLVideoDriver::setOrigin(int nX, int nY)
{
    KEL_FUNC();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho((double)nX, (double)(m_nWidth + nX), (double)(m_nHeight + nY), (double)nY, -1.0, 1.0);
}

void OGLVideoDriver::invalidateTextures()
{
    KEL_FUNC();
    s_nContextStamp = GameApp::getInstance()->getFrameCount();
}

bool OGLVideoDriver::beginScene()
{
    KEL_FUNC();
    if (m_bStencilUsed)
        glClear(GL_STENCIL_BUFFER_BIT);
    m_bStencilUsed = false;
    return true;
}

void OGLVideoDriver::endScene()
{
    KEL_FUNC();
    SDL_GL_SwapBuffers();
}

void OGLVideoDriver::applyRenderState()
{
    KEL_FUNC();
    if (!m_bStateDirty)
        return;
    m_bStateDirty = false;

    if ((m_nMaskMode & MASK_WRITE) || m_bMasked)
        glEnable(GL_STENCIL_TEST);
    else
        glDisable(GL_STENCIL_TEST);
    if (m_nMaskMode & MASK_CLEAR)
        glClear(GL_STENCIL_BUFFER_BIT);
    if (m_nMaskMode & MASK_DRAW_COLOR) {
        glColorMask(1, 1, 1, 1);
        if (m_nBlendMode == BLEND_NORMAL)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else if (m_nBlendMode == BLEND_ADDITIVE)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glColorMask(0, 0, 0, 0);
    }
    glDisable(GL_ALPHA_TEST);
    if (m_nMaskMode & MASK_WRITE) {
        // Every pixel the sprite covers with alpha above 0 sets the stencil.
        m_bStencilUsed = true;
        glStencilMask(1);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    } else if (m_bMasked) {
        // The sprite shows only where the stencil is set.
        glStencilMask(1);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

bool OGLVideoDriver::checkGLError()
{
    KEL_FUNC();
    bool bAny = false;
    for (GLenum nError = glGetError(); nError != GL_NO_ERROR; nError = glGetError()) {
        bAny = true;
        GameApp::log("O: GL err ");
        switch (nError) {
        case GL_INVALID_ENUM:
            GameApp::log("GL_INVALID_ENUM\n");
            break;
        case GL_INVALID_VALUE:
            GameApp::log("GL_INVALID_VALUE\n");
            break;
        case GL_INVALID_OPERATION:
            GameApp::log("GL_INVALID_OPERATION\n");
            break;
        case GL_STACK_OVERFLOW:
            GameApp::log("GL_STACK_OVERFLOW\n");
            break;
        case GL_STACK_UNDERFLOW:
            GameApp::log("GL_STACK_UNDERFLOW\n");
            break;
        case GL_OUT_OF_MEMORY:
            GameApp::log("GL_OUT_OF_MEMORY\n");
            break;
        case 0x8031: // GL_TABLE_TOO_LARGE
            GameApp::log("GL_TABLE_TOO_LARGE\n");
            break;
        default:
            GameApp::log("0x%04X\n", (unsigned)nError);
            break;
        }
    }
    return bAny;
}
