/*
 * Sets the video mode through SDL and, for textured drivers, keeps textures up to date and draws
 * the sprites of the visible game modes. A mode change shuts the old window down, tries depths and
 * full screen or window in turn, and on success raises the context generation, which makes the
 * existing tile sets stale. Textures are then rebuilt on demand: prepareSDLImage first brings the
 * surface's tiles up to date and then lays out the image's quads from them. To spare needless
 * drawing, render records a description of the picture as a list of words, and needsRender
 * compares a fresh description with it. Subclasses supply the actual mode setting, tile upload and
 * sprite drawing.
 */
#include "engine/sdl/sdl_video_base.h"

#include "engine/gfx/color.h"
#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_surface.h"
#include "engine/sdl/sdl_tiles.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/picturerevision.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <SDL.h>
#include <stdlib.h>
#include <string.h>

namespace {

// SDL's no-frame window flag.
const int WINDOW_NO_FRAME = 0x20;

// True when the program was started with "--hidden".
bool isHiddenRun()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    // Without a GameApp there are no arguments to look at, and the run counts as not hidden.
    return pApp && pApp->getArgs().containsValue(KEL::String("--hidden"));
}

} // namespace

// ---- SDLVideoDriverBase

SDLVideoDriverBase::SDLVideoDriverBase()
    : m_bInitialized(false), m_pPlatform(nullptr), m_ptDesktopSize(-1.0f, -1.0f), m_fDesktopAspect(1.0f),
      m_bWideDesktop(false), m_nWidth(0), m_nHeight(0), m_nPhysWidth(0), m_nPhysHeight(0), m_nScreenWidth(0),
      m_nScreenHeight(0), m_nFlags(0), m_nDriverFlags(0), m_opaqueFormat(), m_alphaFormat(), m_bCustomCursor(true),
      m_bCursorVisible(true), m_pBlankCursor(nullptr), m_pDefaultCursor(nullptr)
{
    KEL_FUNC();
}

SDLVideoDriverBase::~SDLVideoDriverBase()
{
}

void SDLVideoDriverBase::setPlatform(SDLPlatform* pPlatform)
{
    KEL_FUNC();
    // The platform is kept as a bare pointer and not deleted here. It may be null, in which case
    // setCustomCursor leaves out the pointer warp.
    m_pPlatform = pPlatform;
}

bool SDLVideoDriverBase::setVideoMode(int nWidth, int nHeight, int nFlags)
{
    KEL_FUNC();
    bool bHidden = isHiddenRun();
    int nBPP = flagsToBpp(nFlags);
    bool bFullscreen = (nFlags & VMF_FULLSCREEN) != 0;

    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // The logical size is what the game draws in, the physical size what the picture takes up in
    // pixels. With a video factor of 1.5, a logical 640 x 480 becomes 960 x 720; fractions are cut
    // off.
    m_nPhysWidth = (int)((float)nWidth * getVideoFactor());
    m_nPhysHeight = (int)((float)nHeight * getVideoFactor());
    GameApp::log("V: Set %dx%d %s, %d BPP [log %dx%d]\n", m_nPhysWidth, m_nPhysHeight, bFullscreen ? "Full" : "Wnd",
                 nBPP, m_nWidth, m_nHeight);

    // Restarting SDL video takes the old window, its context and its
    // cursors with it. A blank cursor that is not in use would not be
    // freed by SDL, so it goes first.
    if (m_pBlankCursor && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCursor() != m_pBlankCursor)
        SDL_FreeCursor(m_pBlankCursor);
    // Both cursors belong to the video session that ends here. Null makes hideSystemCursor create
    // a new blank one and makes the code below fetch the new session's default cursor.
    m_pBlankCursor = nullptr;
    m_pDefaultCursor = nullptr;
    // From here on there is no way back to the old mode: a false return leaves the old window
    // closed and the new sizes already stored.
    shutdown();
    // Without video (the display went away) there is no mode to try, and
    // SDL's mode queries would crash.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        GameApp::log("V: No video : %s\n", SDL_GetError());
        return false;
    }

    // A hidden run gets a window without a frame, and showWindow is left out for it further down.
    int nWindowFlags = (bFullscreen || (nFlags & VMF_BORDERLESS) || bHidden) ? WINDOW_NO_FRAME : 0;
    if (notNULL(m_pIcon))
        SDL_WM_SetIcon(m_pIcon->getSDLSurface(), nullptr);
    setCaption(m_sCaption);
    onBeforeSetMode();

    // Depths in the order to try; the last try lets SDL pick.
    int anDepths[4];
    // The wanted depth comes first, then the other two; any depth besides 16 and 24 is treated as
    // 32. A request for 24 thus tries 24, 32, 16 and finally 0.
    switch (nBPP) {
    case 16:
        anDepths[0] = 16;
        anDepths[1] = 24;
        anDepths[2] = 32;
        break;
    case 24:
        anDepths[0] = 24;
        anDepths[1] = 32;
        anDepths[2] = 16;
        break;
    default:
        anDepths[0] = 32;
        anDepths[1] = 24;
        anDepths[2] = 16;
        break;
    }
    anDepths[3] = 0;
    // The requested kind of screen is tried at all four depths before the other kind gets its
    // turn.
    bool abFullscreen[2] = {bFullscreen, !bFullscreen};

    Point ptDesktop = getDesktopSize();
    bool bDone = false;
    int nGotWidth = 0;
    int nGotHeight = 0;
    for (int i = 0; i < 2 && !bDone; ++i) {
        bool bTryFullscreen = abFullscreen[i];
        // A window as large as the desktop is never opened (a desktop of
        // unknown size sets no limit).
        if (!bTryFullscreen && isDesktopSizeKnown() &&
            ((float)m_nPhysWidth >= ptDesktop.x || (float)m_nPhysHeight >= ptDesktop.y))
            continue;
        int nTryWidth = m_nPhysWidth;
        int nTryHeight = m_nPhysHeight;
        // On a wide desktop, full screen takes the desktop's own size instead of the picture's,
        // and getViewport places the picture between bars at the sides.
        if (bTryFullscreen && m_bWideDesktop) {
            nTryWidth = (int)ptDesktop.x;
            nTryHeight = (int)ptDesktop.y;
        }
        for (int j = 0; j < 4; ++j) {
            if (!trySetMode(nTryWidth, nTryHeight, anDepths[j], bTryFullscreen, nFlags, nWindowFlags)) {
                // A try restarts video; when it could not, the display is
                // gone and no other mode can be tried.
                if (!SDL_WasInit(SDL_INIT_VIDEO)) {
                    GameApp::log("V: No video : %s\n", SDL_GetError());
                    return false;
                }
                continue;
            }
            if (bTryFullscreen)
                m_nFlags |= VMF_FULLSCREEN;
            else
                m_nFlags = nFlags & ~VMF_FULLSCREEN;
            m_nFlags |= nFlags & VMF_STENCIL;
            nGotWidth = nTryWidth;
            nGotHeight = nTryHeight;
            bDone = true;
            break;
        }
    }
    if (!bDone)
        return false;

    setCaption(m_sCaption);
    // This is the size that was opened. It differs from the physical size when a wide desktop goes
    // full screen, and getViewport works from both.
    m_nScreenWidth = nGotWidth;
    m_nScreenHeight = nGotHeight;
    int nGotBPP = getBPP();
    GameApp::log("V: Got %dx%d %s, %d BPP\n", m_nScreenWidth, m_nScreenHeight, isFullscreen() ? "Full" : "Wnd",
                 nGotBPP);
    // The driver draws with direct colours, so a mode of another depth, such as a palette mode of
    // 8 bits that SDL picked at depth 0, ends in an exception instead of a false return.
    if (nGotBPP != 16 && nGotBPP != 24 && nGotBPP != 32)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Couldn't get a direct color video mode [actual BPP = %d]", nGotBPP));
    if (!bHidden)
        showWindow();
    // A key held for 500 ms repeats every 30 ms, and the second call makes SDL supply the
    // character belonging to a key press.
    SDL_EnableKeyRepeat(500, 30);
    SDL_EnableUNICODE(1);
    // The system's cursor must be fetched before setCustomCursor installs the blank one;
    // afterwards SDL_GetCursor would return the blank cursor as the default.
    if (!m_pDefaultCursor)
        m_pDefaultCursor = SDL_GetCursor();
    setCustomCursor(m_bCustomCursor);
    setOrigin(0, 0);
    return true;
}

char const* const SDLVideoDriverBase::REFUSE_MODE_CHANGE_VARIABLE = "TAV_VIDEO_REFUSE_MODE_CHANGE";

bool SDLVideoDriverBase::isModeChangeRefused()
{
    char const* psValue = getenv(REFUSE_MODE_CHANGE_VARIABLE);
    // Any value that is not empty refuses the change, even "0".
    return psValue && *psValue;
}

bool SDLVideoDriverBase::isDesktopSizeKnown() const
{
    // The constructor sets both sides to -1, which stands for unknown; both must be above 0 before
    // setVideoMode uses them as a limit for windows.
    return m_ptDesktopSize.x > 0.0f && m_ptDesktopSize.y > 0.0f;
}

bool SDLVideoDriverBase::isFullscreen()
{
    return (m_nFlags & VMF_FULLSCREEN) != 0;
}

void SDLVideoDriverBase::setFullscreen(bool bFullscreen)
{
    KEL_FUNC();
    if (isModeChangeRefused()) {
        GameApp::log("V: Mode change refused (%s)\n", REFUSE_MODE_CHANGE_VARIABLE);
        return;
    }
    int nFlags = m_nFlags;
    if (bFullscreen)
        nFlags |= VMF_FULLSCREEN;
    else
        nFlags &= ~VMF_FULLSCREEN;
    // The logical size is passed on, not the physical one, because setVideoMode applies the video
    // factor itself.
    setVideoMode(m_nWidth, m_nHeight, nFlags);
    setCustomCursor(m_bCustomCursor);
}

void SDLVideoDriverBase::setBPP(int nBPP)
{
    KEL_FUNC();
    // Only the depth bits are replaced, so full screen, border and stencil flags carry over into
    // the new mode.
    setVideoMode(m_nWidth, m_nHeight, (m_nFlags & ~VMF_DEPTH_MASK) | bppToFlags(nBPP));
}

PixelFormatInfo SDLVideoDriverBase::getOpaqueFormat()
{
    return m_opaqueFormat;
}

PixelFormatInfo SDLVideoDriverBase::getAlphaFormat()
{
    return m_alphaFormat;
}

void SDLVideoDriverBase::setCaption(char const* psCaption)
{
    KEL_FUNC();
    // The text may be the stored caption itself.
    KEL::String sCaption(psCaption);
    m_sCaption = sCaption;
    SDL_WM_SetCaption(m_sCaption, nullptr);
}

void SDLVideoDriverBase::iconify()
{
    KEL_FUNC();
    SDL_WM_IconifyWindow();
}

int SDLVideoDriverBase::getWidth()
{
    return m_nWidth;
}

int SDLVideoDriverBase::getHeight()
{
    return m_nHeight;
}

void SDLVideoDriverBase::getSize(int* pWidth, int* pHeight)
{
    KEL_FUNC();
    *pWidth = getWidth();
    *pHeight = getHeight();
}

void SDLVideoDriverBase::setCursorImage(Image* pImage)
{
    KEL_FUNC();
    // An image of another class than SDLImage gives null here.
    m_pCursorImage = dynamic_cast<SDLImage*>(pImage);
}

KEL::SmartPtr<SDLImage> SDLVideoDriverBase::getIcon() const
{
    return m_pIcon;
}

KEL::SmartPtr<SDLImage> SDLVideoDriverBase::getCursorImage() const
{
    return m_pCursorImage;
}

void SDLVideoDriverBase::setCursorVisible(bool bVisible)
{
    KEL_FUNC();
    m_bCursorVisible = bVisible;
    // The custom cursor is drawn by the driver, never by SDL.
    SDL_ShowCursor(!m_bCustomCursor && bVisible ? 1 : 0);
}

bool SDLVideoDriverBase::isCursorVisible()
{
    return m_bCursorVisible;
}

void SDLVideoDriverBase::setCustomCursor(bool bCustom)
{
    KEL_FUNC();
    m_bCustomCursor = bCustom;
    if (bCustom) {
        hideSystemCursor();
        SDL_ShowCursor(0);
    } else {
        SDL_SetCursor(m_pDefaultCursor);
        SDL_ShowCursor(1);
    }
    // Warp the pointer to where it is, so that the new cursor shows at once.
    if (isFullscreen() && m_pPlatform) {
        int nX = 0;
        int nY = 0;
        m_pPlatform->getMousePosition(&nX, &nY);
        m_pPlatform->setMousePosition(nX, nY);
    }
}

bool SDLVideoDriverBase::isCustomCursor()
{
    return m_bCustomCursor;
}

// Empty here; setVideoMode calls it after a mode was set, except in a hidden run, and a subclass
// can override it.
void SDLVideoDriverBase::showWindow()
{
}

void SDLVideoDriverBase::invalidateTextures()
{
}

void SDLVideoDriverBase::hideSystemCursor()
{
    KEL_FUNC();
    if (!m_pBlankCursor) {
        // One byte holds a whole row of eight pixels, so a single data byte and a single mask byte
        // are enough for a 1 x 1 cursor. Both being 0 makes the pixel transparent. The cursor is
        // made once and reused until the next mode change.
        Uint8 nData = 0;
        Uint8 nMask = 0;
        m_pBlankCursor = SDL_CreateCursor(&nData, &nMask, 1, 1, 0, 0);
    }
    SDL_SetCursor(m_pBlankCursor);
}

Rect SDLVideoDriverBase::getViewport()
{
    KEL_FUNC();
    // A 640 x 480 picture on a 1280 x 720 desktop has scales 2 and 1.5; the smaller one gives a
    // width of 960 and a left edge of 160, so the result is (160, 0, 1120, 720). The height is the
    // screen's, which makes the top 0.
    if ((m_nFlags & VMF_FULLSCREEN) && m_bWideDesktop) {
        // The pixel aspect of the screen mode: 1 at the desktop resolution.
        float fAspect = (m_ptDesktopSize.x / (float)m_nScreenWidth) / (m_ptDesktopSize.y / (float)m_nScreenHeight);
        float fScaleX = (float)m_nScreenWidth / (float)m_nPhysWidth;
        float fScaleY = (float)m_nScreenHeight / (float)m_nPhysHeight;
        float fScale = fScaleX < fScaleY ? fScaleX : fScaleY;
        int nHeight = m_nScreenHeight;
        int nWidth = (int)((float)m_nPhysWidth / fAspect * fScale);
        int nLeft = (m_nScreenWidth - nWidth) / 2;
        int nTop = (m_nScreenHeight - nHeight) / 2;
        return Rect(nLeft, nTop, nLeft + nWidth, nTop + nHeight);
    }
    return Rect(0, 0, m_nPhysWidth, m_nPhysHeight);
}

Point SDLVideoDriverBase::getMouseScale()
{
    KEL_FUNC();
    // Taken from where the picture really lies (the viewport), so that the
    // pointer maps through the picture as it is drawn: scaled between bars
    // on a wide desktop, unscaled in a window or a full screen of the
    // picture's own size.
    Rect viewport = getViewport();
    // Before the first mode is set the logical size is 0, and this guards the division.
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return Point(0.0f, 0.0f);
    // In the example of getViewport, with a video factor of 1, this is 960 / 640 = 1.5 across and
    // 720 / 480 = 1.5 down, and getMouseOffset gives (160, 0).
    return Point((float)viewport.getWidth() / (float)m_nWidth, (float)viewport.getHeight() / (float)m_nHeight);
}

Point SDLVideoDriverBase::getMouseOffset()
{
    KEL_FUNC();
    Rect viewport = getViewport();
    return Point((float)viewport.getLeft(), (float)viewport.getTop());
}

// ---- SDL3DVideoDriverBase

int SDL3DVideoDriverBase::s_nContextGeneration = 0;

SDL3DVideoDriverBase::SDL3DVideoDriverBase()
    : m_bStencilUsed(false), m_nBlendMode(-1), m_bMasked(true), m_nMaskMode(-1), m_bStateDirty(false),
      m_nTileUploads(0), m_nSurfaceBuilds(0), m_nImageBuilds(0), m_bPictureValid(false),
      m_bTrackingPicture(false)
{
    KEL_FUNC();
    // No context of this driver exists yet; whatever an earlier driver
    // made is gone with its context.
    contextLost();
}

void SDL3DVideoDriverBase::contextLost()
{
    // Tile sets are current only while their recorded generation equals this number, so one
    // increment makes all of them stale without visiting any. The counter is static and keeps
    // growing across drivers, so a new driver cannot match tiles of an earlier one.
    ++s_nContextGeneration;
}

SDL3DVideoDriverBase::~SDL3DVideoDriverBase()
{
}

bool SDL3DVideoDriverBase::setVideoMode(int nWidth, int nHeight, int nFlags)
{
    KEL_FUNC();
    bool bResult = SDLVideoDriverBase::setVideoMode(nWidth, nHeight, nFlags);
    if (bResult) {
        setupPixelFormats();
        // A new context: every texture is made again at its next use.
        contextLost();
        // A new context knows nothing of the blend and mask state set in the old one, so the state
        // must be applied again even if no mode changes.
        m_bStateDirty = true;
        m_bStencilUsed = false;
    }
    // Done on failure too, since the old window and the picture in it are gone either way.
    invalidatePicture();
    return bResult;
}

void SDL3DVideoDriverBase::setupPixelFormats()
{
    KEL_FUNC();
    // Red sits in the lowest byte, so on a little-endian machine the bytes lie in memory as red,
    // green, blue and, with 32 bits, alpha. isUploadFormat tests for these same masks, and the two
    // must be changed together.
    m_opaqueFormat.m_nBPP = 24;
    m_opaqueFormat.m_nAlphaMask = 0;
    m_opaqueFormat.m_nRedMask = 0x000000FF;
    m_opaqueFormat.m_nGreenMask = 0x0000FF00;
    m_opaqueFormat.m_nBlueMask = 0x00FF0000;
    m_alphaFormat.m_nBPP = 32;
    m_alphaFormat.m_nAlphaMask = (int32_t)0xFF000000u;
    m_alphaFormat.m_nRedMask = 0x000000FF;
    m_alphaFormat.m_nGreenMask = 0x0000FF00;
    m_alphaFormat.m_nBlueMask = 0x00FF0000;
}

bool SDL3DVideoDriverBase::prepareSurface(Surface* pSurface)
{
    KEL_FUNC();
    // Returns true when the textures were built anew, which tells prepareSDLImage that its quads
    // are out of date. The driver data is created at the first use and then belongs to the
    // surface's later calls as well.
    DrvSurfaceData* pData = pSurface->getDriverData();
    if (!pData) {
        pData = createSurfaceData();
        pSurface->setDriverData(pData);
    }
    Drv3DTileData* pTiles = pData->m_pTiles;
    // Both tests are needed: the stamps catch changed pixels, the generation catches a new
    // context. Data stamped 12 with tiles built in frame 12 counts as current; a data stamp of 13
    // leads to a rebuild.
    if (pData->m_nStamp <= pTiles->m_nStamp && pTiles->isCurrentContext())
        return false;

    bool bAlpha = pSurface->hasAlphaChannel() || pSurface->hasColorKey();
    // The upload reads 4-byte red, green, blue, alpha pixels for a picture
    // with alpha or a colour key and 3-byte red, green, blue pixels for the
    // others. Anything else (a palette, another layout, a colour key over
    // 3-byte pixels) is uploaded from a display-format copy, which also
    // turns keyed pixels transparent.
    KEL::SmartPtr<Surface> pConverted;
    Surface* pSource = pSurface;
    if (!isUploadFormat(pSurface, bAlpha)) {
        pConverted = pSurface->displayFormat();
        pSource = pConverted.getObject();
    }

    // This must come before alloc, which releases the array of names, and before the new
    // generation is recorded, because deleteTextures goes by the old one to tell whether the
    // textures still exist.
    pTiles->deleteTextures();
    int nWidth = 0;
    int nHeight = 0;
    pSurface->getSize(&nWidth, &nHeight);
    TileGrid grid(nWidth, nHeight);
    pTiles->alloc(grid.getCount());
    pTiles->m_nTexWidth = grid.getTexWidth();
    pTiles->m_nTexHeight = grid.getTexHeight();
    // The textures belong to this context from the first one on, so that
    // a build that fails half-way still deletes what it made next time.
    pTiles->m_nStamp = -1;
    pTiles->m_nGeneration = s_nContextGeneration;
    // A 100 x 100 surface is cut into one full 64 x 64 tile, a right strip, a bottom strip and a
    // corner, so four tiles are uploaded. Each owns four corners, and tile 3 starts at corner 12.
    for (int j = 0; j < grid.getCount(); ++j) {
        Rect r = grid.getTileRect(j);
        uploadTile(pTiles, j, pData, pSource, 4 * j, r.left, r.top, r.right, r.bottom, bAlpha);
        ++m_nTileUploads;
    }
    GameApp* pApp = GameApp::getInstance();
    pTiles->m_nStamp = pApp ? pApp->getFrameCount() : 0;
    // The new serial differs from the one that images copied with their quads, so each of them
    // lays out its quads again when it is next prepared.
    pTiles->m_nSerial = Drv3DTileData::nextSerial();
    ++m_nSurfaceBuilds;
    // The pixels are let go after the last tile has read them.
    pSurface->unloadPixels();
    return true;
}

bool SDL3DVideoDriverBase::isUploadFormat(Surface* pSurface, bool bAlpha)
{
    KEL_FUNC();
    if (pSurface->isPaletted())
        return false;
    SDL_PixelFormat const* pFormat = pSurface->getFormat();
    if (!pFormat)
        return false;
    // A surface with a colour key counts as one with alpha, so keyed 3-byte pixels fail here and
    // are converted first.
    if (pFormat->BytesPerPixel != (bAlpha ? 4 : 3))
        return false;
    if (pFormat->Rmask != 0x000000FFu || pFormat->Gmask != 0x0000FF00u || pFormat->Bmask != 0x00FF0000u)
        return false;
    return !bAlpha || pFormat->Amask == 0xFF000000u;
}

bool SDL3DVideoDriverBase::beginScene()
{
    // A subclass that cannot draw returns false; render then stops at once, and the picture stays
    // invalid.
    return true;
}

void SDL3DVideoDriverBase::endScene()
{
}

namespace {

void addWord(std::vector<uint32_t>& vWords, uint32_t nWord)
{
    vWords.push_back(nWord);
}

void addFloat(std::vector<uint32_t>& vWords, float fValue)
{
    uint32_t nBits = 0;
    // Comparing bits instead of values lets a NaN equal itself, so such a value does not make the
    // picture look changed on every probe.
    memcpy(&nBits, &fValue, sizeof nBits);
    vWords.push_back(nBits);
}

void addPointer(std::vector<uint32_t>& vWords, void const* p)
{
    // Widened to 64 bits first, so a pointer takes two words on any platform and the shift by 32
    // is defined.
    uint64_t n = (uint64_t)(uintptr_t)p;
    vWords.push_back((uint32_t)n);
    vWords.push_back((uint32_t)(n >> 32));
}

void addRect(std::vector<uint32_t>& vWords, Rect const& r)
{
    addFloat(vWords, (float)r.left);
    addFloat(vWords, (float)r.top);
    addFloat(vWords, (float)r.right);
    addFloat(vWords, (float)r.bottom);
}

} // namespace

void SDL3DVideoDriverBase::describeSprite(std::vector<uint32_t>& vWords, Sprite* pSprite, bool bPosition)
{
    // Callers make sure that the sprite has a display image; the smart pointer keeps it alive
    // while its values are read.
    ImagePtr pDisplay = pSprite->getDisplayImage();
    Image* pImage = pDisplay.getObject();
    addPointer(vWords, pSprite);
    addPointer(vWords, pImage);
    if (bPosition) {
        float fX = 0.0f;
        float fY = 0.0f;
        pSprite->getPosition(&fX, &fY);
        addFloat(vWords, fX);
        addFloat(vWords, fY);
    }
    addFloat(vWords, pSprite->getAlpha());
    addFloat(vWords, pSprite->getAngle());
    addFloat(vWords, pSprite->getScaleX());
    addFloat(vWords, pSprite->getScaleY());
    Color tint = pSprite->getTint();
    // One byte per channel with red lowest: red 1, green 2, blue 3, alpha 255 gives 0xFF030201.
    addWord(vWords, (uint32_t)tint.getR() | (uint32_t)tint.getG() << 8 | (uint32_t)tint.getB() << 16 |
                        (uint32_t)tint.getA() << 24);
    addWord(vWords, (uint32_t)pSprite->getBlendMode());
    addWord(vWords, (uint32_t)pSprite->getMaskMode());
    // Bit 2 announces the clip rectangle that follows, and the polygon's point count stands before
    // its points. Parts of varying length therefore cannot be mistaken for one another.
    addWord(vWords, (pSprite->isMasked() ? 1u : 0u) | (pSprite->hasClipRect() ? 2u : 0u));
    if (pSprite->hasClipRect())
        addRect(vWords, pSprite->getClipRect());
    KEL::List<Point>& lPolygon = pSprite->getPolygon();
    int nPoints = lPolygon.getLength();
    addWord(vWords, (uint32_t)nPoints);
    for (int i = 0; i < nPoints; ++i) {
        Point const& point = lPolygon.getAtRef(i);
        addFloat(vWords, point.x);
        addFloat(vWords, point.y);
    }
    // What the driver reads of the image: its cut, insertion point, flips,
    // pixel scale and surface alpha, and which textures it is drawn from.
    int nA = 0;
    int nB = 0;
    pImage->getPhysOffset(&nA, &nB);
    addWord(vWords, (uint32_t)nA);
    addWord(vWords, (uint32_t)nB);
    pImage->getInsPoint(&nA, &nB);
    addWord(vWords, (uint32_t)nA);
    addWord(vWords, (uint32_t)nB);
    pImage->getPhysSize(&nA, &nB);
    addWord(vWords, (uint32_t)nA);
    addWord(vWords, (uint32_t)nB);
    pImage->getSurfaceOffset(&nA, &nB);
    addWord(vWords, (uint32_t)nA);
    addWord(vWords, (uint32_t)nB);
    bool bHFlip = false;
    bool bVFlip = false;
    pImage->getFlips(&bHFlip, &bVFlip);
    // The flips take bits 0 and 1 and the surface alpha starts at bit 8: a horizontal flip with
    // alpha 128 gives 0x8001.
    addWord(vWords, (bHFlip ? 1u : 0u) | (bVFlip ? 2u : 0u) | (uint32_t)pImage->getSurfaceAlpha() << 8);
    addFloat(vWords, pImage->getPixelScale());
    if (SDLImage* pSDLImage = dynamic_cast<SDLImage*>(pImage)) {
        KEL::SmartPtr<Surface> pSurface = pSDLImage->getSurface();
        addPointer(vWords, pSurface.getObject());
        DrvImageData* pImageData = pSDLImage->getDriverData();
        // The stamps show changed pixels or layout behind unchanged pointers. An image or surface
        // without driver data yet gets 0xFFFFFFFF, so gaining the data changes the description
        // too.
        addWord(vWords, pImageData ? (uint32_t)pImageData->m_nStamp : 0xFFFFFFFFu);
        DrvSurfaceData* pSurfaceData = notNULL(pSurface) ? pSurface->getDriverData() : nullptr;
        addWord(vWords, pSurfaceData ? (uint32_t)pSurfaceData->m_nStamp : 0xFFFFFFFFu);
    }
}

void SDL3DVideoDriverBase::describePicture(std::vector<uint32_t>& vWords)
{
    vWords.clear();
    uint64_t nRevision = PictureRevision::get();
    addWord(vWords, (uint32_t)nRevision);
    addWord(vWords, (uint32_t)(nRevision >> 32));
    addWord(vWords, (uint32_t)s_nContextGeneration);
    addWord(vWords, (uint32_t)m_nWidth);
    addWord(vWords, (uint32_t)m_nHeight);
    addWord(vWords, (uint32_t)m_nPhysWidth);
    addWord(vWords, (uint32_t)m_nPhysHeight);
    addWord(vWords, (uint32_t)m_nScreenWidth);
    addWord(vWords, (uint32_t)m_nScreenHeight);
    addWord(vWords, (uint32_t)m_nFlags);
    addFloat(vWords, getVideoFactor());
    GameApp* pApp = GameApp::getInstance();
    // The loop and its conditions mirror those in render. Whatever render is taught to draw or
    // skip must be followed here, or needsRender will miss changes to it.
    for (int i = pApp->getLowestDrawnModeIndex(); i >= 0; --i) {
        GameMode* pMode = pApp->getModeAt(i);
        if (!pMode->isActive() || !pMode->isVisible())
            continue;
        // The mode's address separates its sprites from those of the next mode, so a sprite that
        // moves between modes changes the description.
        addPointer(vWords, pMode);
        addWord(vWords, (uint32_t)(pMode->getFlags() & GameMode::MF_CLEAR_SCREEN));
        SpriteLayers const& lLayers = pMode->getSpriteLayers();
        int nLayers = lLayers.getLength();
        for (int nLayer = 0; nLayer < nLayers; ++nLayer) {
            SpriteLayer const* pLayer = lLayers.getAt(nLayer);
            int nSprites = pLayer->getLength();
            for (int nSprite = 0; nSprite < nSprites; ++nSprite) {
                Sprite* pSprite = pLayer->getAtRef(nSprite).getObject();
                if (pSprite->isVisible() && notNULL(pSprite->getDisplayImage()))
                    describeSprite(vWords, pSprite, true);
            }
        }
    }
    bool bCursor = m_bCursorVisible && notNULL(m_pCursorSprite) && m_bCustomCursor;
    addWord(vWords, bCursor ? 1u : 0u);
    if (bCursor) {
        // The cursor sprite is drawn at the mouse, wherever it was left.
        int nX = 0;
        int nY = 0;
        pApp->getMousePosition(&nX, &nY);
        addWord(vWords, (uint32_t)nX);
        addWord(vWords, (uint32_t)nY);
        if (notNULL(m_pCursorSprite->getDisplayImage()))
            describeSprite(vWords, m_pCursorSprite.getObject(), false);
    }
}

bool SDL3DVideoDriverBase::needsRender()
{
    KEL_FUNC();
    // The first call switches recording on and returns true, as nothing has been recorded yet.
    // After the next render, a call with nothing changed returns false.
    m_bTrackingPicture = true;
    if (!m_bPictureValid)
        return true;
    describePicture(m_vProbedPicture);
    return m_vProbedPicture != m_vDrawnPicture;
}

void SDL3DVideoDriverBase::invalidatePicture()
{
    // The next needsRender returns true without comparing anything.
    m_bPictureValid = false;
}

void SDL3DVideoDriverBase::render()
{
    KEL_FUNC();
    // Cleared before drawing, so a failed beginScene or an exception half-way leaves the picture
    // marked as not drawn.
    m_bPictureValid = false;
    if (!beginScene())
        return;
    GameApp* pApp = GameApp::getInstance();
    // Modes are drawn from the highest index down to 0, so mode 0 comes last and lies on top of
    // the others.
    for (int i = pApp->getLowestDrawnModeIndex(); i >= 0; --i) {
        GameMode* pMode = pApp->getModeAt(i);
        if (!pMode->isActive() || !pMode->isVisible())
            continue;
        // The clear wipes what the modes before this one have drawn, so its place ahead of the
        // mode's own sprites matters.
        if (pMode->getFlags() & GameMode::MF_CLEAR_SCREEN)
            clear(Color(0, 0, 0, 255));
        SpriteLayers const& lLayers = pMode->getSpriteLayers();
        int nLayers = lLayers.getLength();
        for (int nLayer = 0; nLayer < nLayers; ++nLayer) {
            SpriteLayer const* pLayer = lLayers.getAt(nLayer);
            int nSprites = pLayer->getLength();
            for (int nSprite = 0; nSprite < nSprites; ++nSprite) {
                Sprite* pSprite = pLayer->getAtRef(nSprite).getObject();
                if (pSprite->isVisible() && notNULL(pSprite->getDisplayImage()))
                    drawSprite(pSprite);
            }
        }
    }
    if (m_bCursorVisible && notNULL(m_pCursorSprite) && m_bCustomCursor) {
        int nX = 0;
        int nY = 0;
        pApp->getMousePosition(&nX, &nY);
        // The position is overwritten on each draw, which is why describePicture records the mouse
        // position and leaves out the sprite's own.
        m_pCursorSprite->setPosition(nX, nY);
        drawSprite(m_pCursorSprite.getObject());
    }
    endScene();
    // Drawing prepares images, which may stamp them: what was drawn is
    // what is described after it. A driver whose caller never asks
    // (needsRender) describes nothing.
    if (m_bTrackingPicture) {
        describePicture(m_vDrawnPicture);
        m_bPictureValid = true;
    }
}

void SDL3DVideoDriverBase::setCursorImage(Image* pImage)
{
    KEL_FUNC();
    SDLVideoDriverBase::setCursorImage(pImage);
    // The sprite wraps the image so that the cursor can go through drawSprite like the rest of the
    // picture.
    if (notNULL(m_pCursorImage))
        m_pCursorSprite = new Sprite(ImagePtr(m_pCursorImage.getObject()), 0, 0, 0);
    invalidatePicture();
}

KEL::SmartPtr<Sprite> SDL3DVideoDriverBase::getCursorSprite()
{
    return m_pCursorSprite;
}

void SDL3DVideoDriverBase::prepareImage(Image* pImage)
{
    KEL_FUNC();
    // Images of other classes carry no tiles of this driver and are passed over.
    SDLImage* pSDLImage = dynamic_cast<SDLImage*>(pImage);
    if (pSDLImage)
        prepareSDLImage(pSDLImage);
}

void SDL3DVideoDriverBase::prepareSDLImage(SDLImage* pImage)
{
    KEL_FUNC();
    KEL::SmartPtr<Surface> pSurface = pImage->getSurface();
    if (isNULL(pSurface))
        return;
    // The surface goes first because the quads copy its texture names and serial; laid out earlier
    // they would refer to textures that this call may delete.
    bool bRebuilt = prepareSurface(pSurface.getObject());
    DrvImageData* pData = pImage->getDriverData();
    if (!pData) {
        pData = createImageData();
        pImage->setDriverData(pData);
    }
    Drv3DTileData* pTiles = pData->m_pTiles;
    Drv3DTileData* pSurfaceTiles = pSurface->getDriverData()->m_pTiles;
    // The quads copy texture names: they are current only while they were
    // made from the surface's present textures.
    if (!bRebuilt && pData->m_nStamp <= pTiles->m_nStamp && pTiles->isCurrentContext() &&
        pTiles->m_nSourceSerial == pSurfaceTiles->m_nSerial)
        return;

    int nSX = 0;
    int nSY = 0;
    pImage->getSurfaceOffset(&nSX, &nSY);
    int nWidth = 0;
    int nHeight = 0;
    pImage->getPhysSize(&nWidth, &nHeight);
    bool bHFlip = false;
    bool bVFlip = false;
    pImage->getFlips(&bHFlip, &bVFlip);
    // The rectangle is in surface pixels: an offset of (10, 20) and a size of 30 x 40 give (10,
    // 20, 40, 60).
    layoutImageTiles(pTiles, pSurfaceTiles, Rect(nSX, nSY, nSX + nWidth, nSY + nHeight), bHFlip, bVFlip,
                     pImage->getPixelScale());
    GameApp* pApp = GameApp::getInstance();
    pTiles->m_nStamp = pApp ? pApp->getFrameCount() : 0;
    // Stamp and generation are recorded after the layout, so an exception in it does not leave the
    // quads marked as current.
    pTiles->m_nGeneration = s_nContextGeneration;
    ++m_nImageBuilds;
}

void SDL3DVideoDriverBase::setBlendMode(int nMode)
{
    // Setting the same mode again leaves the state flag alone, so runs of sprites with equal modes
    // ask for no state change. The constructor's -1 makes the first real mode count as a change.
    if (nMode != m_nBlendMode) {
        m_nBlendMode = nMode;
        m_bStateDirty = true;
    }
}

void SDL3DVideoDriverBase::setMaskMode(int nMode)
{
    if (nMode != m_nMaskMode) {
        m_nMaskMode = nMode;
        m_bStateDirty = true;
    }
}

void SDL3DVideoDriverBase::setMasked(bool bMasked)
{
    if (bMasked != m_bMasked) {
        m_bMasked = bMasked;
        m_bStateDirty = true;
    }
}
