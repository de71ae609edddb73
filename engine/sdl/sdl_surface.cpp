/*
 * Loads pictures from the application's resources into SDL surfaces, converts them to the video
 * driver's formats and gives access to their pixels. loadFromFiles finds the picture and an
 * optional mask, loadFromResource decodes the bytes, and setSurface takes the result over together
 * with a private copy of its pixel format. That copy and the stored size outlive the pixels:
 * unloadPixels may drop them, and getSDLSurface loads them again by name when they are next
 * needed. The modified flag prevents such a drop. The raw pixel methods work on the surface as it
 * stands, so lock has to come before them.
 */
#include "engine/sdl/sdl_surface.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/videodriver.h"
#include "engine/gfx/pictureheader.h"
#include "engine/gfx/picturerevision.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string.h>

namespace {

// The application, which every lookup needs.
GameApp* app()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    return pApp;
}


// True when the resolved name ends in ".tga", in any case: SDL_image cannot
// tell a TGA picture from its bytes.
bool isTgaName(char const* psName)
{
    KEL_FUNC();
    KEL::String sName = KEL::String(psName).toLower();
    return sName.getLength() >= 4 && sName.right(4) == ".tga";
}

} // namespace

// ---------------------------------------------------------------------------
// File-level helpers

SDL_Surface* convertSurface(SDL_Surface* pSource, PixelFormatInfo const& format)
{
    // The result is a new surface that the caller owns; the source is neither changed nor freed.
    KEL_FUNC();
    // An empty surface of the format, only for its SDL pixel format.
    SDL_Surface* pFormatSurface =
        SDL_CreateRGBSurface(0, 0, 0, format.m_nBPP, (Uint32)format.m_nRedMask, (Uint32)format.m_nGreenMask,
                             (Uint32)format.m_nBlueMask, (Uint32)format.m_nAlphaMask);
    if (!pFormatSurface)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("SDL_CreateRGBSurface failed for %d BPP [%08X %08X %08X %08X] : %s",
                                      format.m_nBPP, (unsigned int)format.m_nRedMask,
                                      (unsigned int)format.m_nGreenMask, (unsigned int)format.m_nBlueMask,
                                      (unsigned int)format.m_nAlphaMask, SDL_GetError()));
    SDL_Surface* pConverted = SDL_ConvertSurface(pSource, pFormatSurface->format, 0);
    // The converted surface has a pixel format of its own, so the helper can go before the result
    // is even checked.
    SDL_FreeSurface(pFormatSurface);
    if (!pConverted)
        KEL_THROW(FatalErrorException, KEL::String::format("SDL_ConvertSurface failed : %s", SDL_GetError()));
    return pConverted;
}

namespace {

// Whether a conversion to the format would only copy the pixels: the same
// depth and channel masks, no palette.
bool isInFormat(SDL_Surface const* pSurface, PixelFormatInfo const& format)
{
    SDL_PixelFormat const* p = pSurface->format;
    // The masks matter as much as the depth: two 32-bit pictures with red and blue swapped differ
    // only there, and skipping the conversion would swap their colours.
    return p->palette == nullptr && p->BitsPerPixel == format.m_nBPP && p->Rmask == (Uint32)format.m_nRedMask &&
           p->Gmask == (Uint32)format.m_nGreenMask && p->Bmask == (Uint32)format.m_nBlueMask &&
           p->Amask == (Uint32)format.m_nAlphaMask;
}

} // namespace

// A deep copy. Copying the structure alone would share the palette with the surface, and
// SDL_FreeSurface would leave the copy pointing at freed colours.
SDL_PixelFormat* copyPixelFormat(SDL_PixelFormat const* pFormat)
{
    KEL_FUNC();
    KEL_ASSERT(pFormat);
    SDL_PixelFormat* pCopy = new SDL_PixelFormat(*pFormat);
    if (pFormat->palette) {
        SDL_Palette* pPalette = new SDL_Palette;
        int nColors = pFormat->palette->ncolors;
        // A negative count is taken as an empty palette: the copy still has a palette, so it still
        // counts as paletted, but its colour array is null.
        if (nColors < 0)
            nColors = 0;
        pPalette->ncolors = nColors;
        pPalette->colors = nullptr;
        if (nColors > 0) {
            pPalette->colors = new SDL_Color[nColors];
            memcpy(pPalette->colors, pFormat->palette->colors, sizeof(SDL_Color) * (size_t)nColors);
        }
        pCopy->palette = pPalette;
    }
    return pCopy;
}

// Only for formats made by copyPixelFormat, which allocates with new; the format inside an SDL
// surface belongs to SDL. The caller's pointer is set to null, so a second call does nothing.
void freePixelFormat(SDL_PixelFormat** ppFormat)
{
    KEL_FUNC();
    if (!ppFormat || !*ppFormat)
        return;
    SDL_PixelFormat* pFormat = *ppFormat;
    if (pFormat->palette) {
        delete[] pFormat->palette->colors;
        delete pFormat->palette;
    }
    delete pFormat;
    *ppFormat = nullptr;
}

// The caller owns the returned surface and still owns the source.
SDL_Surface* toDisplayFormat(SDL_Surface* pSource)
{
    KEL_FUNC();
    return convertSurface(pSource, requireVideoDriver()->getOpaqueFormat());
}

SDL_Surface* toDisplayFormatAlpha(SDL_Surface* pSource)
{
    KEL_FUNC();
    return convertSurface(pSource, requireVideoDriver()->getAlphaFormat());
}

void rawBlit(SDL_Surface* pSource, SDL_Surface* pDest, int nSrcX, int nSrcY, int nWidth, int nHeight, int nDstX,
             int nDstY)
{
    KEL_FUNC();
    KEL_ASSERT(pSource && pDest);
    // The source's alpha and key settings are saved here because the next calls switch them off in
    // the source itself; they are put back after the copy.
    Uint32 nFlags = pSource->flags;
    Uint8 nAlpha = pSource->format->alpha;
    Uint32 nKey = pSource->format->colorkey;
    // Neither blending nor keying: every byte, alpha included, is copied.
    SDL_SetAlpha(pSource, 0, 255);
    SDL_SetColorKey(pSource, 0, 0);
    SDL_Rect srcRect;
    // SDL_Rect holds 16-bit fields, so positions must lie within -32768 to 32767 and sizes within
    // 0 to 65535.
    srcRect.x = (Sint16)nSrcX;
    srcRect.y = (Sint16)nSrcY;
    srcRect.w = (Uint16)nWidth;
    srcRect.h = (Uint16)nHeight;
    SDL_Rect dstRect;
    dstRect.x = (Sint16)nDstX;
    dstRect.y = (Sint16)nDstY;
    // SDL takes only the position from the destination rectangle; the size comes from the source
    // rectangle.
    dstRect.w = 0;
    dstRect.h = 0;
    SDL_BlitSurface(pSource, &srcRect, pDest, &dstRect);
    if (nFlags & SDL_SRCALPHA)
        SDL_SetAlpha(pSource, SDL_SRCALPHA, nAlpha);
    if (nFlags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(pSource, SDL_SRCCOLORKEY, nKey);
}

// ---------------------------------------------------------------------------
// Construction

Surface::Surface(SDL_Surface* pSurf)
    : m_bHasColorKey(false),
      m_nWidth(0),
      m_nHeight(0),
      m_fPixelScale(1.0f),
      m_pSurface(nullptr),
      m_pFormat(nullptr),
      m_bOwnSurface(true),
      m_bModified(true),
      m_bConvert(false),
      m_bAlpha(false),
      m_pDriverData(nullptr)
{
    KEL_FUNC();
    KEL_ASSERT(pSurf);
    // The surface is owned from here on. It has no resource name to reload from, and it starts as
    // modified, so unloadPixels never drops its pixels.
    setSurface(pSurf);
}

Surface::Surface(char const* psName, bool bConvert, bool bAlpha)
    : m_bHasColorKey(false),
      m_nWidth(0),
      m_nHeight(0),
      m_fPixelScale(1.0f),
      m_pSurface(nullptr),
      m_pFormat(nullptr),
      m_bOwnSurface(true),
      m_bModified(false),
      m_bConvert(bConvert),
      m_bAlpha(bAlpha),
      m_pDriverData(nullptr)
{
    KEL_FUNC();
    try {
        loadFromFiles(psName, bConvert, bAlpha);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        if (m_pSurface)
            SDL_FreeSurface(m_pSurface);
        freePixelFormat(&m_pFormat);
        throw;
    }
    // A picture fresh from its file counts as unmodified, which lets unloadPixels drop the pixels.
    m_bModified = false;
    // The name is kept as it was given, not as it was resolved, so a reload runs the same lookup
    // for picture and mask again.
    m_sResourcePrefix = psName;
}

Surface::~Surface()
{
    KEL_FUNC();
    if (m_bOwnSurface && m_pSurface)
        SDL_FreeSurface(m_pSurface);
    m_pSurface = nullptr;
    freePixelFormat(&m_pFormat);
    // The driver data belongs to the surface once setDriverData has been given it.
    delete m_pDriverData;
}

// Takes over the new surface and frees the old one if it was owned; passing the current surface
// again only refreshes the format copy, key flag and size. The modified flag is left alone,
// because loading and reloading come through here too.
void Surface::setSurface(SDL_Surface* pSurface)
{
    KEL_FUNC();
    KEL_ASSERT(pSurface);
    if (m_bOwnSurface && m_pSurface && m_pSurface != pSurface)
        SDL_FreeSurface(m_pSurface);
    m_pSurface = nullptr;
    freePixelFormat(&m_pFormat);
    m_pSurface = pSurface;
    m_pFormat = copyPixelFormat(pSurface->format);
    m_bHasColorKey = (pSurface->flags & SDL_SRCCOLORKEY) != 0;
    m_nWidth = pSurface->w;
    m_nHeight = pSurface->h;
}

// ---------------------------------------------------------------------------
// Loading

void Surface::loadFromResource(KEL::SmartPtr<KEL::Resource> pResource, char const* psName)
{
    KEL_FUNC();
    KEL_ASSERT(pResource);
    // What the bytes declare is checked before the decoder reads them.
    KEL::String sProblem =
        checkPictureBytes((unsigned char const*)pResource->getData(), (size_t)pResource->getSize(), isTgaName(psName));
    if (sProblem.getLength())
        KEL_THROW(ResourceException,
                  KEL::String::format("Surface::loadFromResource : Can't load %s [%s]", psName, (char const*)sProblem));
    // The stream reads the resource's bytes in place, so the resource must stay held until
    // decoding is over.
    SDL_RWops* pStream = SDL_RWFromMem(pResource->getData(), pResource->getSize());
    SDL_Surface* pDecoded = nullptr;
    if (pStream) {
        if (isTgaName(psName))
            pDecoded = IMG_LoadTyped_RW(pStream, 0, const_cast<char*>("TGA"));
        else
            pDecoded = IMG_Load_RW(pStream, 0);
        // The loaders were called with 0 for freeing the stream, so it is released here once,
        // whether decoding worked or not. The bytes stay with the resource.
        SDL_FreeRW(pStream);
    }
    if (!pDecoded)
        KEL_THROW(ResourceException,
                  KEL::String::format("Surface::loadFromResource : Can't load %s [%s]", psName, SDL_GetError()));
    // Must come before the key is looked up: getPixel then finds the pixels present and does not
    // start another load.
    setSurface(pDecoded);

    // Only the existence of the marker counts, its contents are not read. The key is the colour of
    // the bottom left pixel: in a picture 64 wide and 32 high that is pixel (0, 31). An empty
    // picture has no such pixel and gets no key.
    KEL::String sMarker = KEL::String(psName).left(-4) + ".colorkey";
    if (app()->hasResource(sMarker) && m_nWidth > 0 && m_nHeight > 0)
        setColorKey(getPixel(0, m_nHeight - 1));
}

void Surface::loadFromFiles(char const* psName, bool bConvert, bool bAlpha)
{
    // Serves both the constructor and the reload in getSDLSurface, so whatever it does to the
    // pixels must give the same picture each time.
    KEL_FUNC();
    GameApp* pApp = app();
    static char const* const s_aPictureExtensions[] = {"", ".jpg", ".png", ".tga", nullptr};
    static char const* const s_aMaskExtensions[] = {".jpg", ".png", nullptr};

    KEL::String sFile = pApp->findResource(psName, s_aPictureExtensions);
    if (sFile.getLength() == 0)
        KEL_THROW(BadParmException, KEL::String::format("Surface::loadFromFiles : resource %s not found", psName));

    KEL::String sName(psName);
    KEL::String sMask;
    // A picture whose own name contains ".alpha" is a mask already and gets no second one. Finding
    // no mask is not an error.
    if (bAlpha && sName.find(".alpha", 0) < 0)
        sMask = pApp->findResource(sName + ".alpha", s_aMaskExtensions);
    bool bMask = sMask.getLength() > 0;

    // The resolved name is passed on because its ending decides how the bytes are decoded and
    // where the colour key marker is looked for.
    loadFromResource(pApp->getResource(sFile), sFile);

    // A mask counts like an alpha channel when the format is chosen: an opaque picture with a mask
    // goes straight to the alpha format, so applyAlphaMask need not convert it a second time.
    if (bConvert) {
        if (m_bHasColorKey) {
            // A keyed truecolour picture becomes an alpha picture, its keyed
            // pixels transparent (the conversion leaves them out, so they
            // keep the zero bytes of the new surface). A paletted one stays
            // as it is; the driver converts it for its upload.
            if (!isPaletted())
                convertToAlpha();
        } else if (!hasAlphaChannel() && !bMask) {
            // A picture decoded in the upload format already is kept.
            if (!isInFormat(m_pSurface, requireVideoDriver()->getOpaqueFormat()))
                setSurface(toDisplayFormat(m_pSurface));
        } else if (!isInFormat(m_pSurface, requireVideoDriver()->getAlphaFormat())) {
            // The conversion makes a new surface first; setSurface then frees the decoded one.
            setSurface(toDisplayFormatAlpha(m_pSurface));
        }
    }

    if (bMask) {
        KEL::appendCallStackNote("; ");
        KEL::appendCallStackNote(sMask);
        // Loaded without conversion, so the mask keeps the channel layout of its file, and without
        // a mask lookup, so the nesting ends here. A mask that was found but cannot be loaded
        // makes the whole picture fail.
        KEL::SmartPtr<Surface> pMask(new Surface(sMask, false, false));
        applyAlphaMask(pMask);
    }
}

// Returns the pixels, loading them again if they were dropped, so it can throw like a first load.
// The pointer is good only until the pixels are unloaded or replaced.
SDL_Surface* Surface::getSDLSurface()
{
    KEL_FUNC();
    if (m_pSurface)
        return m_pSurface;
    // Key and alpha are read before the reload, which overwrites the format copy and the key flag.
    // This also carries over values set while the pixels were away, when only the copy could
    // record them.
    bool bColorKey = hasColorKey();
    Color key = getColorKey();
    unsigned char nAlpha = getAlpha();
    KEL_ASSERT(m_bOwnSurface && m_sResourcePrefix != "");
    loadFromFiles(m_sResourcePrefix, m_bConvert, m_bAlpha);
    setAlpha(nAlpha);
    if (bColorKey)
        setColorKey(key);
    return m_pSurface;
}

// Frees the pixels only when they can be had again: the picture is unmodified and has a resource
// name. Size, format, key and alpha can still be asked afterwards.
void Surface::unloadPixels()
{
    KEL_FUNC();
    if (m_bModified || m_sResourcePrefix.getLength() == 0 || !m_pSurface)
        return;
    SDL_FreeSurface(m_pSurface);
    m_pSurface = nullptr;
}

// To be called after changing pixels that must last: unloadPixels then keeps them, since a reload
// would bring back the file's picture.
void Surface::markModified()
{
    KEL_FUNC();
    PictureRevision::note();
    m_bModified = true;
    // The stamp is a frame number, so two changes within one frame leave the same value.
    if (m_pDriverData)
        m_pDriverData->m_nStamp = currentFrameStamp();
}

// Takes ownership and deletes the former data. Setting the same pointer again is harmless, and
// null just drops what was there.
void Surface::setDriverData(DrvSurfaceData* pData)
{
    KEL_FUNC();
    if (pData != m_pDriverData)
        delete m_pDriverData;
    m_pDriverData = pData;
}

// ---------------------------------------------------------------------------
// Format questions (answered from the format copy)

void Surface::getSize(int* pWidth, int* pHeight) const
{
    if (pWidth)
        *pWidth = m_nWidth;
    if (pHeight)
        *pHeight = m_nHeight;
}

int Surface::getBytesPerPixel() const
{
    return m_pFormat ? m_pFormat->BytesPerPixel : 0;
}

bool Surface::hasAlphaChannel() const
{
    return m_pFormat && m_pFormat->Amask != 0;
}

bool Surface::isPaletted() const
{
    return m_pFormat && m_pFormat->palette != nullptr;
}

void Surface::setColorKey(Color const& color)
{
    KEL_FUNC();
    KEL_ASSERT(m_pFormat);
    m_bHasColorKey = true;
    // The key is the colour as this format stores it, so close colours can share one: with five
    // bits of red, 255 and 250 both become 31.
    Uint32 nKey = SDL_MapRGB(m_pFormat, color.r, color.g, color.b);
    m_pFormat->colorkey = nKey;
    if (m_pSurface) {
        SDL_SetColorKey(m_pSurface, SDL_SRCCOLORKEY, nKey);
        // With pixels present the SDL surface has the final say, and the copy is made anew from it
        // so that the two agree.
        freePixelFormat(&m_pFormat);
        m_pFormat = copyPixelFormat(m_pSurface->format);
    }
}

// Gives a colour even when no key is set, so hasColorKey has to be asked first. In formats with
// fewer than 8 bits per channel it can differ from the colour that was set.
Color Surface::getColorKey() const
{
    KEL_FUNC();
    KEL_ASSERT(m_pFormat);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(m_pFormat->colorkey, m_pFormat, &r, &g, &b);
    return Color(r, g, b, 255);
}

// SDL 1.2 ignores the surface-wide alpha of a surface with an alpha channel, so such a picture
// reports 255 whatever setAlpha stored.
unsigned char Surface::getAlpha() const
{
    KEL_FUNC();
    KEL_ASSERT(m_pFormat);
    return m_pFormat->Amask ? 255 : m_pFormat->alpha;
}

void Surface::setAlpha(unsigned char nAlpha)
{
    KEL_FUNC();
    KEL_ASSERT(m_pFormat);
    // Enough by itself while the pixels are unloaded; getSDLSurface passes the value to the
    // reloaded surface.
    m_pFormat->alpha = nAlpha;
    if (m_pSurface) {
        SDL_SetAlpha(m_pSurface, SDL_SRCALPHA, nAlpha);
        freePixelFormat(&m_pFormat);
        m_pFormat = copyPixelFormat(m_pSurface->format);
    }
}

void Surface::setPixelScale(float fScale)
{
    KEL_FUNC();
    m_fPixelScale = fScale;
    // No pixel changes, but the picture now counts as modified, so its pixels stay in memory.
    markModified();
}

// ---------------------------------------------------------------------------
// Pixel access

void Surface::lock()
{
    KEL_FUNC();
    // Brings dropped pixels back first, so locking can mean a full load from the resources.
    SDL_LockSurface(getSDLSurface());
}

void Surface::unlock()
{
    KEL_FUNC();
    // Uses the member rather than getSDLSurface, so that unlocking never loads a picture.
    if (m_pSurface)
        SDL_UnlockSurface(m_pSurface);
}

// Only the rectangle's top left corner is used, and it is not clipped, so it must lie inside the
// picture. With a pitch of 256 and 4 bytes per pixel, left 3 and top 2 give an offset of 2 * 256 +
// 3 * 4 = 524. The pitch returned is that of the whole picture's rows. Pair each call with
// unlockRect.
void Surface::lockRect(Rect const& rect, unsigned char** ppPixels, int* pPitch)
{
    KEL_FUNC();
    lock();
    SDL_Surface* pSurface = m_pSurface;
    unsigned char* pPixels = (unsigned char*)pSurface->pixels;
    if (pPixels)
        pPixels += rect.top * pSurface->pitch + rect.left * pSurface->format->BytesPerPixel;
    if (ppPixels)
        *ppPixels = pPixels;
    if (pPitch)
        *pPitch = pSurface->pitch;
}

void Surface::unlockRect()
{
    KEL_FUNC();
    unlock();
}

// Works without an application and answers 0, unlike app(), so a surface can be marked as modified
// at any time.
int currentFrameStamp()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    return pApp ? pApp->getFrameCount() : 0;
}

IVideoDriver* requireVideoDriver()
{
    KEL_FUNC();
    IVideoDriver* pDriver = app()->getVideoDriver();
    KEL_ASSERT(pDriver);
    return pDriver;
}

// Values of 2 and 4 bytes are read in the machine's byte order, and memcpy allows any alignment.
// Three bytes are put together lowest first: 11 22 33 in hex gives 0x332211. For other sizes the
// answer is false and the value stays untouched.
bool readPackedPixel(unsigned char const* p, int nBytes, uint32_t* pValue)
{
    switch (nBytes) {
    case 1:
        *pValue = p[0];
        return true;
    case 2: {
        Uint16 n16;
        memcpy(&n16, p, 2);
        *pValue = n16;
        return true;
    }
    case 3:
        *pValue = (Uint32)p[0] | ((Uint32)p[1] << 8) | ((Uint32)p[2] << 16);
        return true;
    case 4:
        memcpy(pValue, p, 4);
        return true;
    default:
        return false;
    }
}

// The counterpart of readPackedPixel with the same byte order, so 0x332211 in three bytes is
// stored as 11 22 33. Bits above the pixel's size are cut off.
bool writePackedPixel(unsigned char* p, int nBytes, uint32_t nValue)
{
    switch (nBytes) {
    case 1:
        p[0] = (unsigned char)nValue;
        return true;
    case 2: {
        Uint16 n16 = (Uint16)nValue;
        memcpy(p, &n16, 2);
        return true;
    }
    case 3:
        p[0] = (unsigned char)nValue;
        p[1] = (unsigned char)(nValue >> 8);
        p[2] = (unsigned char)(nValue >> 16);
        return true;
    case 4:
        memcpy(p, &nValue, 4);
        return true;
    default:
        return false;
    }
}

// The caller must have locked the surface and must keep the coordinates inside it; neither is
// checked here. In a format without an alpha channel SDL reports alpha as 255.
Color Surface::getRawPixel(int nX, int nY)
{
    KEL_FUNC();
    SDL_Surface* pSurface = m_pSurface;
    KEL_ASSERT(pSurface);
    int nBytes = pSurface->format->BytesPerPixel;
    unsigned char const* p = (unsigned char const*)pSurface->pixels + nX * nBytes + pSurface->pitch * nY;
    Uint32 nValue = 0;
    if (!readPackedPixel(p, nBytes, &nValue))
        KEL_THROW(BadStateException, KEL::String::format("Surface::getPixel : Unknown surface bpp %d", nBytes));
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(nValue, pSurface->format, &r, &g, &b, &a);
    return Color(r, g, b, a);
}

// Same preconditions as getRawPixel. It does not mark the picture as modified: applyAlphaMask uses
// it while a picture loads, and marking there would keep a reloaded picture from being unloaded
// again.
void Surface::setRawPixel(int nX, int nY, Color const& color)
{
    KEL_FUNC();
    SDL_Surface* pSurface = m_pSurface;
    KEL_ASSERT(pSurface);
    int nBytes = pSurface->format->BytesPerPixel;
    unsigned char* p = (unsigned char*)pSurface->pixels + nX * nBytes + pSurface->pitch * nY;
    Uint32 nValue = SDL_MapRGBA(pSurface->format, color.r, color.g, color.b, color.a);
    writePackedPixel(p, nBytes, nValue);
}

Color Surface::getPixel(int nX, int nY)
{
    KEL_FUNC();
    lock();
    Color color = getRawPixel(nX, nY);
    unlock();
    return color;
}

void Surface::setPixel(int nX, int nY, Color const& color)
{
    KEL_FUNC();
    Color copy(color);
    lock();
    setRawPixel(nX, nY, copy);
    unlock();
}

// ---------------------------------------------------------------------------
// Alpha mask and conversions

void Surface::applyAlphaMask(Surface* pMask)
{
    KEL_FUNC();
    KEL_ASSERT(pMask);
    int nWidth = m_nWidth;
    int nHeight = m_nHeight;
    // Has to happen before the lock, because the conversion replaces the surface that would be
    // locked.
    if (!hasAlphaChannel())
        convertToAlpha();
    lock();
    pMask->lock();
    // Taken after both locks, since either lock may have loaded its pixels anew.
    SDL_Surface* pThis = m_pSurface;
    SDL_Surface* pMaskSurface = pMask->m_pSurface;
    // Only what the mask covers is read; pixels outside a smaller mask keep
    // their alpha.
    if (pMaskSurface->w < nWidth)
        nWidth = pMaskSurface->w;
    if (pMaskSurface->h < nHeight)
        nHeight = pMaskSurface->h;
    int nMaskBytes = pMaskSurface->format->BytesPerPixel;

    // A mask with an alpha channel gives that channel; any other mask is read as a grey picture,
    // where one colour channel is enough.
    if (pMask->hasAlphaChannel()) {
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                Color c = getRawPixel(x, y);
                c.a = pMask->getRawPixel(x, y).a;
                setRawPixel(x, y, c);
            }
        }
    } else if ((nMaskBytes == 3 || nMaskBytes == 4) && pThis->format->BytesPerPixel == 4 &&
               pThis->format->Amask == 0xFF000000u) {
        // The common case, byte for byte: the first byte of each mask pixel
        // becomes the alpha byte (the fourth) of the picture's pixel.
        for (int y = 0; y < nHeight; ++y) {
            // Both rows start from their own pitch, because rows can be padded. A mask pixel of
            // 128, 128, 128 makes the picture's pixel half transparent; the source then moves on
            // by 3 or 4 bytes, the target by 4.
            unsigned char const* pSrc = (unsigned char const*)pMaskSurface->pixels + y * pMaskSurface->pitch;
            unsigned char* pDst = (unsigned char*)pThis->pixels + y * pThis->pitch + 3;
            for (int x = 0; x < nWidth; ++x) {
                *pDst = *pSrc;
                pSrc += nMaskBytes;
                pDst += 4;
            }
        }
    } else {
        // Takes in paletted masks too: the red value comes from the palette's colour, not from the
        // index stored in the pixel.
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                Color c = getRawPixel(x, y);
                c.a = pMask->getRawPixel(x, y).r;
                setRawPixel(x, y, c);
            }
        }
    }
    unlock();
    pMask->unlock();
}

void Surface::convertToAlpha()
{
    KEL_FUNC();
    // Dropped pixels are loaded first. setSurface then frees the old surface, so pointers obtained
    // earlier from getSDLSurface or lockRect are no longer valid.
    SDL_Surface* pSurf = toDisplayFormatAlpha(getSDLSurface());
    KEL_ASSERT(pSurf);
    setSurface(pSurf);
}

void Surface::convertToOpaque()
{
    KEL_FUNC();
    SDL_Surface* pSurf = toDisplayFormat(getSDLSurface());
    KEL_ASSERT(pSurf);
    setSurface(pSurf);
}

// Returns a separate picture in the driver's format and leaves this one's format alone. A colour
// key asks for the alpha format just as an alpha channel does.
KEL::SmartPtr<Surface> Surface::displayFormat()
{
    KEL_FUNC();
    SDL_Surface* pSource = getSDLSurface();
    SDL_Surface* pConverted =
        (hasAlphaChannel() || hasColorKey()) ? toDisplayFormatAlpha(pSource) : toDisplayFormat(pSource);
    if (!pConverted)
        KEL_THROW(FatalErrorException, "Surface::displayFormat() failed");
    // The copy owns the converted surface but has no resource name, so its pixels stay loaded for
    // as long as it lives.
    KEL::SmartPtr<Surface> pCopy(new Surface(pConverted));
    // Key, alpha and scale are set again because the new Surface knows only what the converted SDL
    // surface carries.
    if (hasColorKey())
        pCopy->setColorKey(getColorKey());
    pCopy->setAlpha(getAlpha());
    pCopy->setPixelScale(getPixelScale());
    return pCopy;
}
