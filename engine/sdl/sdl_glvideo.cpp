#include "engine/sdl/sdl_glvideo.h"

#include "engine/gfx/color.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/sprite.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_surface.h"
#include "engine/sdl/sdl_tiles.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <SDL.h>
#include <GL/gl.h>
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The text of an OpenGL string query, empty when there is none.
KEL::String glText(GLenum nName)
{
    KEL_FUNC();
    const GLubyte* pText = glGetString(nName);
    return KEL::String(pText ? (char const*)pText : "");
}

// Throws the failing call's name after checkGLError has logged every
// pending error.
void throwOnGLError(char const* psCall)
{
    if (OGLVideoDriver::checkGLError())
        KEL_THROW(FatalErrorException, psCall);
}

// SDL 1.2 falls back from X11 to any video driver it can start, the
// text-mode ones (aalib, caca) among them: they draw over the terminal and
// can never give an OpenGL window. The driver a user chose with
// SDL_VIDEODRIVER is used as it is; otherwise X11 is the only one tried.
const char* const DEFAULT_SDL_VIDEO_DRIVER = "x11";

void chooseSDLVideoDriver()
{
    KEL_FUNC();
    char const* psDriver = getenv("SDL_VIDEODRIVER");
    if (!psDriver || !*psDriver)
        setenv("SDL_VIDEODRIVER", DEFAULT_SDL_VIDEO_DRIVER, 1);
}

// Why SDL video did not start, naming the display (or the driver the user
// chose) the program could not use.
KEL::String describeVideoFailure(char const* psSDLError)
{
    KEL_FUNC();
    KEL::String sDriver(getenv("SDL_VIDEODRIVER"));
    if (sDriver != DEFAULT_SDL_VIDEO_DRIVER)
        return KEL::String::format(
            "OGLVideoDriver::startVideo : Could not start the SDL video driver \"%s\" (SDL_VIDEODRIVER) : %s",
            (char const*)sDriver, psSDLError);
    char const* psDisplay = getenv("DISPLAY");
    if (!psDisplay || !*psDisplay)
        return KEL::String("OGLVideoDriver::startVideo : Could not open a display : DISPLAY is not set");
    return KEL::String::format("OGLVideoDriver::startVideo : Could not open the display \"%s\" : %s", psDisplay,
                               psSDLError);
}

} // namespace

SpriteDrawState::SpriteDrawState()
    : m_fX(0.0f), m_fY(0.0f), m_fAngle(0.0f), m_fScaleX(1.0f), m_fScaleY(1.0f), m_fOffsetX(0.0f), m_fOffsetY(0.0f),
      m_tint(255, 255, 255, 255), m_fAlpha(1.0f), m_nBlendMode(0), m_nMaskMode(1), m_bMasked(false)
{
}

OGLVideoDriver::OGLVideoDriver() : m_pScreenSurf(nullptr), m_nOriginX(0), m_nOriginY(0), m_pDisplayHold(nullptr)
{
    KEL_FUNC();
}

OGLVideoDriver::~OGLVideoDriver()
{
    KEL_FUNC();
    m_pCursorImage = KEL::SmartPtr<SDLImage>();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetCursor(nullptr);
        // SDL frees the cursor in use when video stops, not the others.
        if (m_pBlankCursor && SDL_GetCursor() != m_pBlankCursor)
            SDL_FreeCursor(m_pBlankCursor);
    }
    m_pBlankCursor = nullptr;
    m_pDefaultCursor = nullptr;
    m_pCursorSprite = KEL::SmartPtr<Sprite>();
    OGLVideoDriver::shutdown();
    if (m_pDisplayHold)
        XCloseDisplay(m_pDisplayHold);
    m_pDisplayHold = nullptr;
}

void OGLVideoDriver::init(KEL::SmartPtr<Image> pIcon)
{
    KEL_FUNC();
    startVideo();
    m_pIcon = dynamic_cast<SDLImage*>(pIcon.getObject());
}

KEL::String OGLVideoDriver::getGLLibraryName()
{
    KEL_FUNC();
    char const* psName = getenv("SDL_VIDEO_GL_DRIVER");
    return KEL::String(psName && *psName ? psName : "libGL.so.1");
}

bool OGLVideoDriver::holdGLLibrary()
{
    KEL_FUNC();
    // SDL loads the OpenGL library when it sets a mode and unloads it when
    // its video stops, which happens at every mode change. The program
    // itself does not keep the library loaded: it calls OpenGL through the
    // dispatch library, and the linker drops the GLX library because no
    // code of ours calls it (builds with sanitizers keep every library
    // named on the link, which hid the fault there). So each mode change
    // unloaded the GLX side and loaded it anew beside the dispatch and
    // vendor libraries that stayed loaded, and the new one found no visual
    // for the next mode ("Couldn't find matching GLX visual"): switching
    // to full screen and back failed. Held here once for the whole
    // process, the library stays what it was at the first mode. It is
    // never unloaded, so that a driver made later in the same process
    // finds it as the first one left it.
    static void* s_pLibrary = nullptr;
    if (!s_pLibrary) {
        KEL::String sName = getGLLibraryName();
        s_pLibrary = dlopen(sName, RTLD_LAZY | RTLD_GLOBAL);
        if (!s_pLibrary) {
            char const* psError = dlerror();
            GameApp::log("O: Could not load %s : %s\n", (char const*)sName, psError ? psError : "unknown error");
        }
    }
    return s_pLibrary != nullptr;
}

void OGLVideoDriver::holdDisplayConnection()
{
    KEL_FUNC();
    // SDL's video closes every connection to the X server when it stops,
    // which it does at every mode change, and opens new ones when it starts
    // again. A server that resets when its last client leaves (Xvfb as
    // xvfb-run starts it, say) went through a reset in the middle of each
    // mode change and refused or half served the new connections: the
    // mode, or the connection itself, failed at random. With a connection
    // of its own the program stays a client all along.
    if (m_pDisplayHold)
        return;
    char acDriver[32];
    if (!SDL_VideoDriverName(acDriver, sizeof(acDriver)) || strcmp(acDriver, "x11") != 0)
        return;
    m_pDisplayHold = XOpenDisplay(nullptr);
}

void OGLVideoDriver::startVideo()
{
    KEL_FUNC();
    // Without it SDL reports its own error when the mode is set.
    holdGLLibrary();
    chooseSDLVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        KEL_THROW(FatalErrorException, describeVideoFailure(SDL_GetError()));
    holdDisplayConnection();
    m_sCaption = "";
    char acDriver[128];
    if (SDL_VideoDriverName(acDriver, sizeof(acDriver)))
        GameApp::log("O: Driver : %s\n", acDriver);
    m_ptDesktopSize = getDesktopSize();
    if (isDesktopSizeKnown()) {
        m_fDesktopAspect = m_ptDesktopSize.x / m_ptDesktopSize.y;
        m_bWideDesktop = m_fDesktopAspect > 1.3333334f;
        GameApp::log("O: Desktop resolution is %d x %d, aspect %.3lf (%s)\n", (int)m_ptDesktopSize.x,
                     (int)m_ptDesktopSize.y, (double)m_fDesktopAspect, m_bWideDesktop ? "wide" : "not wide");
    } else {
        m_fDesktopAspect = 0.0f;
        m_bWideDesktop = false;
        GameApp::log("O: Desktop resolution is unknown\n");
    }
    m_bInitialized = true;
}

void OGLVideoDriver::shutdown()
{
    KEL_FUNC();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The OpenGL context went with SDL video.
    contextLost();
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
        // Before any mode is set the current size is the desktop's. A
        // driver that does not know it says 0 x 0.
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
    // SDL's mode query crashes without video (the display went away).
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    if (SDL_VideoModeOK(nWidth, nHeight, nBPP, nSDLFlags) != nBPP)
        return false;

    // A fresh video subsystem for every try: the old context goes with it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    int nInit = SDL_InitSubSystem(SDL_INIT_VIDEO);
    m_pDefaultCursor = nullptr;
    m_pBlankCursor = nullptr;
    // Without video there is no mode to set (and SDL's OpenGL calls would
    // find no driver).
    if (nInit < 0)
        return false;
    if (notNULL(m_pIcon))
        SDL_WM_SetIcon(m_pIcon->getSDLSurface(), nullptr);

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
        GameApp::emergencyExit(KEL::String::format("Can't set the video mode (%s)", SDL_GetError()));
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
    m_nOriginX = nX;
    m_nOriginY = nY;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho((double)nX, (double)(m_nWidth + nX), (double)(m_nHeight + nY), (double)nY, -1.0, 1.0);
}

void OGLVideoDriver::invalidateTextures()
{
    KEL_FUNC();
    // Every tile set counts as lost and is built again at its next use.
    contextLost();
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

// ---- Textures and drawing

void OGLVideoDriver::prepareSDLImage(SDLImage* pImage)
{
    KEL_FUNC();
    SDL3DVideoDriverBase::prepareSDLImage(pImage);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OGLVideoDriver::drawSprite(Sprite* pSprite)
{
    KEL_FUNC();
    // The clipped copy when the sprite has a clip rectangle.
    ImagePtr pDisplay = pSprite->getDisplayImage();
    SDLImage* pImage = dynamic_cast<SDLImage*>(pDisplay.getObject());
    if (!pImage)
        return;
    prepareSDLImage(pImage);

    SpriteDrawState state;
    pSprite->getPosition(&state.m_fX, &state.m_fY);
    int nOX = 0;
    int nOY = 0;
    pImage->getPhysOffset(&nOX, &nOY);
    int nIX = 0;
    int nIY = 0;
    pImage->getInsPoint(&nIX, &nIY);
    float fAlpha = (float)pImage->getSurfaceAlpha() / 255.0f * pSprite->getAlpha();
    state.m_fAlpha = fAlpha < 0.0f ? 0.0f : fAlpha > 1.0f ? 1.0f : fAlpha;
    state.m_tint = pSprite->getTint();
    state.m_fAngle = pSprite->getAngle();
    pSprite->getScale(&state.m_fScaleX, &state.m_fScaleY);
    // The insertion point (hotspot) lands on the position.
    float fPixelScale = pImage->getPixelScale();
    state.m_fOffsetX = (float)(nOX - nIX) / fPixelScale;
    state.m_fOffsetY = (float)(nOY - nIY) / fPixelScale;
    state.m_nBlendMode = pSprite->getBlendMode();
    state.m_nMaskMode = pSprite->getMaskMode();
    state.m_bMasked = pSprite->isMasked();
    DrvImageData* pData = pImage->getDriverData();
    // The clipped copy leaves out only the image pixels wholly outside the
    // clip rectangle; the scissor box cuts at its exact edges, whatever the
    // scale, rotation or position.
    bool bClip = pSprite->hasClipRect();
    if (bClip)
        setScissor(pSprite->getClipRect());
    try {
        drawTiles(state, pData ? pData->m_pTiles : nullptr, &pSprite->getPolygon());
    } catch (...) {
        if (bClip)
            glDisable(GL_SCISSOR_TEST);
        throw;
    }
    if (bClip)
        glDisable(GL_SCISSOR_TEST);
}

void OGLVideoDriver::setScissor(Rect const& clip)
{
    KEL_FUNC();
    // Logical pixels to window pixels through the projection and the
    // viewport; OpenGL counts window rows from the bottom.
    Rect viewport = getViewport();
    float fScaleX = (float)viewport.getWidth() / (float)m_nWidth;
    float fScaleY = (float)viewport.getHeight() / (float)m_nHeight;
    int nLeft = viewport.getLeft() + (int)lroundf((float)(clip.left - m_nOriginX) * fScaleX);
    int nRight = viewport.getLeft() + (int)lroundf((float)(clip.right - m_nOriginX) * fScaleX);
    int nBottom = viewport.getTop() + (int)lroundf((float)(m_nHeight - (clip.bottom - m_nOriginY)) * fScaleY);
    int nTop = viewport.getTop() + (int)lroundf((float)(m_nHeight - (clip.top - m_nOriginY)) * fScaleY);
    glEnable(GL_SCISSOR_TEST);
    glScissor(nLeft, nBottom, nRight > nLeft ? nRight - nLeft : 0, nTop > nBottom ? nTop - nBottom : 0);
}

DrvImageData* OGLVideoDriver::createImageData()
{
    KEL_FUNC();
    return new OGLImageData;
}

DrvSurfaceData* OGLVideoDriver::createSurfaceData()
{
    KEL_FUNC();
    return new OGLSurfaceData;
}

void OGLVideoDriver::uploadTile(Drv3DTileData* pTiles, int nTile, DrvSurfaceData*, Surface* pSurface, int nVertex,
                                int nLeft, int nTop, int nRight, int nBottom, bool bAlpha)
{
    KEL_FUNC();
    unsigned char* pPixels = nullptr;
    int nPitch = 0;
    pSurface->lockRect(Rect(nLeft, nTop, nRight, nBottom), &pPixels, &nPitch);
    try {
        uploadTilePixels(pTiles, nTile, nVertex, nLeft, nTop, nRight, nBottom, bAlpha, pPixels, nPitch,
                         pSurface->getBytesPerPixel());
    } catch (...) {
        pSurface->unlockRect();
        throw;
    }
    pSurface->unlockRect();
}

void OGLVideoDriver::uploadTilePixels(Drv3DTileData* pTiles, int nTile, int nVertex, int nLeft, int nTop, int nRight,
                                      int nBottom, bool bAlpha, unsigned char const* pPixels, int nPitch,
                                      int nBytesPerPixel)
{
    KEL_FUNC();
    int nComponents = bAlpha ? 4 : 3;
    KEL_ASSERT(nBytesPerPixel == nComponents);
    OGLTileData* pGLTiles = static_cast<OGLTileData*>(pTiles);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    pGLTiles->getTextures()[nTile] = nTexture;
    glBindTexture(GL_TEXTURE_2D, nTexture);
    GLenum nFormat = bAlpha ? GL_RGBA : GL_RGB;

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Filtering is state of the texture object: set once here rather than
    // at every draw.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    throwOnGLError("glTexParameteri");
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    throwOnGLError("glTexEnvf");

    int w = nRight - nLeft;
    int h = nBottom - nTop;
    int nTexW = nextPow2(w);
    int nTexH = nextPow2(h);
    glTexImage2D(GL_TEXTURE_2D, 0, nComponents, nTexW, nTexH, 0, nFormat, GL_UNSIGNED_BYTE, nullptr);
    throwOnGLError("glTexImage2D");

    bool bWhole = (m_nDriverFlags & DF_WHOLE_TEXTURE_UPLOAD) != 0;
    float fUMax = bWhole ? 1.0f : (float)w / (float)nTexW;
    float fVMax = bWhole ? 1.0f : (float)h / (float)nTexH;
    pTiles->setCorner(nVertex, (float)nLeft, (float)nTop, 0.0f, 0.0f);
    pTiles->setCorner(nVertex + 1, (float)nRight, (float)nTop, fUMax, 0.0f);
    pTiles->setCorner(nVertex + 2, (float)nRight, (float)nBottom, fUMax, fVMax);
    pTiles->setCorner(nVertex + 3, (float)nLeft, (float)nBottom, 0.0f, fVMax);

    // Rows of SDL surfaces are padded to 4 bytes: with the alignment taken
    // from the pitch and a row length of pitch / components, the stride
    // OpenGL computes equals the pitch for 3- and 4-byte pixels. Pixels
    // whose pitch cannot be expressed so are packed into rows of their own.
    static const int s_anAlignments[4] = {1, 2, 4, 8};
    int nAlignment = s_anAlignments[nPitch % nComponents];
    int nRowLength = nPitch / nComponents;
    int nStride = (nRowLength * nComponents + nAlignment - 1) / nAlignment * nAlignment;
    unsigned char* pPacked = nullptr;
    if (nStride != nPitch || nRowLength < w) {
        pPacked = new unsigned char[(size_t)w * (size_t)h * (size_t)nComponents];
        for (int y = 0; y < h; ++y)
            memcpy(pPacked + (size_t)y * (size_t)w * (size_t)nComponents, pPixels + (size_t)y * (size_t)nPitch,
                   (size_t)w * (size_t)nComponents);
        pPixels = pPacked;
        nPitch = w * nComponents;
        nAlignment = 1;
        nRowLength = w;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, nAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, nRowLength);
    if (checkGLError()) {
        delete[] pPacked;
        KEL_THROW(FatalErrorException, "glPixelStorei");
    }

    if (bWhole || (w == nTexW && h == nTexH)) {
        glTexImage2D(GL_TEXTURE_2D, 0, nFormat, w, h, 0, nFormat, GL_UNSIGNED_BYTE, pPixels);
    } else {
        if (h < nTexH)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h, w, 1, nFormat, GL_UNSIGNED_BYTE,
                            pPixels + (size_t)(h - 1) * (size_t)nPitch);
        if (w < nTexW)
            glTexSubImage2D(GL_TEXTURE_2D, 0, w, 0, 1, h, nFormat, GL_UNSIGNED_BYTE,
                            pPixels + (size_t)(w - 1) * (size_t)nBytesPerPixel);
        // The texel between the repeated row and column, from the tile's
        // last pixel, so that the bottom-right corner filters cleanly too.
        if (h < nTexH && w < nTexW)
            glTexSubImage2D(GL_TEXTURE_2D, 0, w, h, 1, 1, nFormat, GL_UNSIGNED_BYTE,
                            pPixels + (size_t)(h - 1) * (size_t)nPitch + (size_t)(w - 1) * (size_t)nBytesPerPixel);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, nFormat, GL_UNSIGNED_BYTE, pPixels);
    }
    delete[] pPacked;
    // Leave the unpacking state as OpenGL starts with it.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    throwOnGLError("glTexSubImage2D");
}

void OGLVideoDriver::drawTiles(SpriteDrawState const& state, Drv3DTileData* pTiles, KEL::List<Point> const* pPolygon)
{
    KEL_FUNC();
    glColor4f((float)state.m_tint.r / 255.0f, (float)state.m_tint.g / 255.0f, (float)state.m_tint.b / 255.0f,
              state.m_fAlpha);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(state.m_fX, state.m_fY, 0.0f);
    glRotatef(state.m_fAngle, 0.0f, 0.0f, 1.0f);
    glScalef(state.m_fScaleX, state.m_fScaleY, 1.0f);

    setBlendMode(state.m_nBlendMode);
    setMaskMode(state.m_nMaskMode);
    setMasked(state.m_bMasked);
    applyRenderState();

    float fDX = state.m_fOffsetX;
    float fDY = state.m_fOffsetY;
    if (!pPolygon || pPolygon->isEmpty()) {
        OGLTileData* pGLTiles = static_cast<OGLTileData*>(pTiles);
        unsigned int const* pnTextures = pGLTiles ? pGLTiles->getTextures() : nullptr;
        int nCount = pnTextures ? pTiles->m_nCount : 0;
        for (int i = 0; i < nCount; ++i) {
            glBindTexture(GL_TEXTURE_2D, pnTextures[i]);
            glBegin(GL_QUADS);
            for (int v = 4 * i; v < 4 * i + 4; ++v) {
                glTexCoord2f(pTiles->m_pS[v], pTiles->m_pT[v]);
                glVertex2f(fDX + pTiles->m_pX[v], fDY + pTiles->m_pY[v]);
            }
            glEnd();
        }
    } else {
        // A filled shape in the tint colour instead of the picture.
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_POLYGON);
        int nPoints = pPolygon->getLength();
        for (int i = 0; i < nPoints; ++i) {
            Point const& p = pPolygon->getAtRef(i);
            glVertex2f(fDX + p.x, fDY + p.y);
        }
        glEnd();
        glEnable(GL_TEXTURE_2D);
    }
    glPopMatrix();
}
