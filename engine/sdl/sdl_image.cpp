/*
 * Draws, converts, reshapes and flips pictures held in SDL 1.2 surfaces, where an image is a
 * stored rectangle inside a surface it may share. Calls that hand a whole SDL surface to SDL add
 * the stored offset, while direct pixel access runs between lock and unlock from an address that
 * already starts at the stored rectangle. Blits, fills and blends end in onPixelsChanged, which
 * stamps the surface. Operations that change the stored area build a new surface, copy the old
 * pixels into it and install it through setSDLSurface. That call resets offset, canvas and shared
 * flag, so they save the canvas and pixel scale first and put them back afterwards.
 */
#include "engine/sdl/sdl_image.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/videodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <SDL.h>

#include <string.h>

namespace {

// SDL 1.2 rectangles hold 16-bit fields, so the values have to fit: x and y within -32768 to
// 32767, width and height up to 65535. A width of 70000 would come out as 4464.
SDL_Rect sdlRect(int nX, int nY, int nWidth, int nHeight)
{
    SDL_Rect rect;
    rect.x = (Sint16)nX;
    rect.y = (Sint16)nY;
    rect.w = (Uint16)nWidth;
    rect.h = (Uint16)nHeight;
    return rect;
}

// Swaps two runs of bytes through a buffer of at least that size.
void swapBytes(unsigned char* pA, unsigned char* pB, unsigned char* pBuffer, int nBytes)
{
    memcpy(pBuffer, pA, (size_t)nBytes);
    memcpy(pA, pB, (size_t)nBytes);
    memcpy(pB, pBuffer, (size_t)nBytes);
}

// Whether pixels of the format are 32-bit words with 8 bits in each of red,
// green, blue and alpha: read and written as they stand, without the general
// conversion of each channel.
bool isPlainRGBA32(SDL_PixelFormat const* pFormat)
{
    // A loss is the number of bits a channel lacks of 8, so four zeros mean that mask and shift
    // alone give values from 0 to 255. The order of the channels is left open: the source and
    // destination of a blend may differ in it.
    return pFormat && pFormat->BytesPerPixel == 4 && !pFormat->palette && pFormat->Amask != 0 &&
           pFormat->Rloss == 0 && pFormat->Gloss == 0 && pFormat->Bloss == 0 && pFormat->Aloss == 0;
}

// One channel of a packed pixel.
inline int channel(Uint32 nPixel, Uint32 nMask, Uint8 nShift)
{
    return (int)((nPixel & nMask) >> nShift);
}

// blendBlit over rows of 32-bit pixels of those formats: the same sums as
// the general loop, pixel by pixel.
void blendRows32(unsigned char const* pSrcRow, int nSrcPitch, SDL_PixelFormat const* pSrcFormat,
                 unsigned char* pDstRow, int nDstPitch, SDL_PixelFormat const* pDstFormat, int nWidth, int nHeight)
{
    SDL_PixelFormat const& sf = *pSrcFormat;
    SDL_PixelFormat const& df = *pDstFormat;
    for (int j = 0; j < nHeight; ++j, pSrcRow += nSrcPitch, pDstRow += nDstPitch) {
        for (int i = 0; i < nWidth; ++i) {
            Uint32 nSrc;
            // The pixel goes through memcpy because a row of bytes carries no promise of alignment
            // or type for a direct Uint32 read.
            memcpy(&nSrc, pSrcRow + 4 * i, 4);
            int sa = channel(nSrc, sf.Amask, sf.Ashift);
            if (sa == 0)
                continue;
            int sr = channel(nSrc, sf.Rmask, sf.Rshift);
            int sg = channel(nSrc, sf.Gmask, sf.Gshift);
            int sb = channel(nSrc, sf.Bmask, sf.Bshift);
            int r = sr;
            int g = sg;
            int b = sb;
            int nTotal = 255;
            // A solid pixel covers what is under it, and over a clear one a
            // pixel stays as it is: the sums give its own colour and alpha.
            if (sa < 255) {
                Uint32 nDst;
                memcpy(&nDst, pDstRow + 4 * i, 4);
                int nDstWeight = channel(nDst, df.Amask, df.Ashift);
                // The destination gets at most the share that the source leaves. Source alpha 100
                // over destination alpha 200 gives weights 100 and 155 and a total of 255; over
                // destination alpha 50 the weights are 100 and 50 and the result has alpha 150.
                // Red 255 over red 0 then becomes 100 in the first case and 170 in the second.
                if (nDstWeight > 255 - sa)
                    nDstWeight = 255 - sa;
                nTotal = sa + nDstWeight;
                if (nDstWeight > 0) {
                    r = (sr * sa + channel(nDst, df.Rmask, df.Rshift) * nDstWeight) / nTotal;
                    g = (sg * sa + channel(nDst, df.Gmask, df.Gshift) * nDstWeight) / nTotal;
                    b = (sb * sa + channel(nDst, df.Bmask, df.Bshift) * nDstWeight) / nTotal;
                }
            }
            // The colours are weighted averages of values up to 255 and the total is capped at
            // 255, so no channel spills into its neighbour. The shifts are the destination's,
            // which also converts between channel orders.
            Uint32 nOut = ((Uint32)r << df.Rshift) | ((Uint32)g << df.Gshift) | ((Uint32)b << df.Bshift) |
                          ((Uint32)nTotal << df.Ashift);
            memcpy(pDstRow + 4 * i, &nOut, 4);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

SDLImage::SDLImage() : m_pPixels(nullptr), m_nPitch(0), m_pDriverData(nullptr), m_nLockDepth(0)
{
}

SDLImage::SDLImage(char const* psName, bool bConvert, bool bAlpha)
    : m_pPixels(nullptr), m_nPitch(0), m_pDriverData(nullptr), m_nLockDepth(0)
{
    KEL_FUNC();
    // While this constructor runs, virtual calls made under load reach SDLImage's own versions,
    // even if a derived class is being built. The members are set before it, so load starts from
    // an image without pixels or driver data.
    load(psName, bConvert, bAlpha);
}

SDLImage::SDLImage(SDL_Surface* pSurf) : m_pPixels(nullptr), m_nPitch(0), m_pDriverData(nullptr), m_nLockDepth(0)
{
    KEL_FUNC();
    KEL_ASSERT(pSurf);
    setSDLSurface(pSurf);
}

SDLImage::SDLImage(int nWidth, int nHeight, bool bAlpha, bool bClear)
    : m_pPixels(nullptr), m_nPitch(0), m_pDriverData(nullptr), m_nLockDepth(0)
{
    KEL_FUNC();
    // A size below 1 is raised instead of refused: a request for 0 x 5 makes an image of 1 x 5.
    int nW = nWidth < 1 ? 1 : nWidth;
    int nH = nHeight < 1 ? 1 : nHeight;
    IVideoDriver* pDriver = requireVideoDriver();
    PixelFormatInfo format = bAlpha ? pDriver->getAlphaFormat() : pDriver->getOpaqueFormat();
    SDL_Surface* pSurface =
        SDL_CreateRGBSurface(0, nW, nH, format.m_nBPP, (Uint32)format.m_nRedMask, (Uint32)format.m_nGreenMask,
                             (Uint32)format.m_nBlueMask, (Uint32)format.m_nAlphaMask);
    if (!pSurface)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("SDLImage::SDLImage failed for %dx%d [%s]", nW, nH, SDL_GetError()));
    setSDLSurface(pSurface);
    // bClear has an effect only together with bAlpha. fill writes the mapped colour without
    // blending, so the alpha bytes become 0 as well.
    if (bAlpha && bClear)
        fill(Color(0, 0, 0, 0));
}

SDLImage::SDLImage(SDLImage* pImage, Rect const& rect)
    : m_pPixels(nullptr), m_nPitch(0), m_pDriverData(nullptr), m_nLockDepth(0)
{
    KEL_FUNC();
    KEL_ASSERT(pImage);
    // Only the reference to the surface is taken, no pixels are copied. The rectangle counts in
    // pixels of the surface, since its corner becomes the stored offset as it stands. The driver
    // data starts out null, because the quads of the source show another area.
    m_pSurface = pImage->m_pSurface;
    m_nStoreX = rect.left;
    m_nStoreY = rect.top;
    m_nPhysWidth = rect.getWidth();
    m_nPhysHeight = rect.getHeight();
    setVirtualCanvas(0, 0, m_nPhysWidth, m_nPhysHeight);
    // The pixels belong to the source too: rewriting them makes a copy first.
    m_bShared = true;
}

SDLImage::~SDLImage()
{
    KEL_FUNC();
    // The body runs before the members are destroyed, so the driver data goes while the image
    // still holds its reference to the surface.
    delete m_pDriverData;
    m_pDriverData = nullptr;
}

// ---------------------------------------------------------------------------
// Surface

void SDLImage::setSurface(KEL::SmartPtr<Surface> pSurface)
{
    KEL_FUNC();
    // The pixel scale lives in the surface and the canvas is reset below, so a caller that wants
    // to keep either must read it before this call and restore it afterwards. A null surface
    // leaves an image of size 0 x 0.
    m_pSurface = pSurface;
    m_nStoreX = 0;
    m_nStoreY = 0;
    m_nPhysWidth = pSurface ? pSurface->getWidth() : 0;
    m_nPhysHeight = pSurface ? pSurface->getHeight() : 0;
    setVirtualCanvas(0, 0, m_nPhysWidth, m_nPhysHeight);
    m_bShared = false;
}

void SDLImage::setSDLSurface(SDL_Surface* pSurface)
{
    KEL_FUNC();
    setSurface(KEL::SmartPtr<Surface>(new Surface(pSurface)));
}

SDL_PixelFormat* SDLImage::getFormat() const
{
    return m_pSurface ? m_pSurface->getFormat() : nullptr;
}

SDL_Surface* SDLImage::getSDLSurface()
{
    KEL_FUNC();
    return m_pSurface ? m_pSurface->getSDLSurface() : nullptr;
}

void SDLImage::markModified()
{
    KEL_FUNC();
    if (m_pSurface)
        m_pSurface->markModified();
}

void SDLImage::setDriverData(DrvImageData* pData)
{
    KEL_FUNC();
    // Setting the same data again must not delete it, or the image would keep a dangling pointer.
    if (pData != m_pDriverData)
        delete m_pDriverData;
    m_pDriverData = pData;
}

SDLImage* SDLImage::asSDLImage(Image* pImage)
{
    KEL_FUNC();
    // The cast gives null for a null image as well as for another kind of Image, so both end at
    // the assertion.
    SDLImage* pSDLImage = dynamic_cast<SDLImage*>(pImage);
    KEL_ASSERT(pSDLImage);
    return pSDLImage;
}

Rect SDLImage::getSurfaceRect() const
{
    // The last two values are the right and bottom edges, not a size: an offset of 10 and a width
    // of 32 give left 10 and right 42.
    return Rect(m_nStoreX, m_nStoreY, m_nStoreX + m_nPhysWidth, m_nStoreY + m_nPhysHeight);
}

SDL_Surface* SDLImage::createDisplaySurface(int nWidth, int nHeight, bool bAlpha)
{
    KEL_FUNC();
    IVideoDriver* pDriver = requireVideoDriver();
    PixelFormatInfo format = bAlpha ? pDriver->getAlphaFormat() : pDriver->getOpaqueFormat();
    // Returns null when SDL cannot make the surface. The caller has to test for it and owns the
    // result until it hands it to a Surface.
    return SDL_CreateRGBSurface(0, nWidth, nHeight, format.m_nBPP, (Uint32)format.m_nRedMask,
                                (Uint32)format.m_nGreenMask, (Uint32)format.m_nBlueMask,
                                (Uint32)format.m_nAlphaMask);
}

// ---------------------------------------------------------------------------
// Scale, format and display attributes

void SDLImage::setPixelScale(float fScale)
{
    KEL_FUNC();
    KEL_ASSERT(m_pSurface);
    // The scale, like the colour key and the surface alpha, is kept in the surface, so a change
    // shows in the other images that share it.
    m_pSurface->setPixelScale(fScale);
}

float SDLImage::getPixelScale() const
{
    return m_pSurface ? m_pSurface->getPixelScale() : 1.0f;
}

PixelFormatInfo SDLImage::getPixelFormat() const
{
    KEL_FUNC();
    // Without a surface the depth and all masks stay 0.
    PixelFormatInfo info = {0, 0, 0, 0, 0};
    SDL_PixelFormat* pFormat = getFormat();
    if (pFormat) {
        info.m_nBPP = pFormat->BitsPerPixel;
        info.m_nAlphaMask = (int32_t)pFormat->Amask;
        info.m_nRedMask = (int32_t)pFormat->Rmask;
        info.m_nGreenMask = (int32_t)pFormat->Gmask;
        info.m_nBlueMask = (int32_t)pFormat->Bmask;
    }
    return info;
}

ImagePtr SDLImage::convertToFormat(PixelFormatInfo const& format)
{
    KEL_FUNC();
    KEL_ASSERT(m_pSurface);
    SDL_Surface* pSurf = convertSurface(getSDLSurface(), format);
    ImagePtr pImage(new SDLImage(pSurf));
    pImage->copyAttributes(this);
    return pImage;
}

bool SDLImage::hasAlphaChannel() const
{
    return m_pSurface && m_pSurface->hasAlphaChannel();
}

bool SDLImage::hasColorKey() const
{
    return m_pSurface && m_pSurface->hasColorKey();
}

void SDLImage::setColorKey(Color const& color)
{
    KEL_FUNC();
    KEL_ASSERT(m_pSurface);
    m_pSurface->setColorKey(color);
}

Color SDLImage::getColorKey() const
{
    KEL_FUNC();
    KEL_ASSERT(m_pSurface);
    return m_pSurface->getColorKey();
}

void SDLImage::convertToDisplayFormatAlpha()
{
    KEL_FUNC();
    prepareForPixelAccess();
    if (!m_pSurface)
        return;
    m_pSurface->convertToAlpha();
    m_pSurface->markModified();
}

void SDLImage::convertToDisplayFormat()
{
    KEL_FUNC();
    prepareForPixelAccess();
    if (!m_pSurface)
        return;
    m_pSurface->convertToOpaque();
    m_pSurface->markModified();
}

void SDLImage::setSurfaceAlpha(unsigned char nAlpha)
{
    KEL_FUNC();
    if (m_pSurface)
        m_pSurface->setAlpha(nAlpha);
}

unsigned char SDLImage::getSurfaceAlpha() const
{
    KEL_FUNC();
    return m_pSurface ? m_pSurface->getAlpha() : 255;
}

void SDLImage::onImageChanged()
{
    KEL_FUNC();
    Image::onImageChanged();
    // Before the driver has attached its data there are no quads that could be out of date, so
    // there is nothing to stamp.
    if (m_pDriverData)
        m_pDriverData->m_nStamp = currentFrameStamp();
}

void SDLImage::onPixelsChanged()
{
    KEL_FUNC();
    Image::onPixelsChanged();
    markModified();
}

// ---------------------------------------------------------------------------
// Pixel access

void SDLImage::lockPixels(unsigned char** ppPixels, int* pPitch)
{
    KEL_FUNC();
    KEL_ASSERT(m_pSurface);
    m_pSurface->lockRect(getSurfaceRect(), ppPixels, pPitch);
}

void SDLImage::lock()
{
    KEL_FUNC();
    // Without a surface nothing is locked and m_pPixels stays null, which getPixelRaw and
    // setPixelRaw assert against and blendBlit tests.
    if (!m_pSurface)
        return;
    unsigned char* pPixels = nullptr;
    int nPitch = 0;
    // The results go to locals first: if the lock throws, the address, pitch and depth keep their
    // old values. Locks nest, and each one that succeeds needs its own unlock.
    lockPixels(&pPixels, &nPitch);
    m_pPixels = pPixels;
    m_nPitch = nPitch;
    ++m_nLockDepth;
}

void SDLImage::unlock()
{
    KEL_FUNC();
    // An unlock without a matching lock is ignored, so the depth cannot go below 0.
    if (!m_pSurface || m_nLockDepth == 0)
        return;
    m_pSurface->unlockRect();
    // The address stays valid while an outer lock is held.
    if (--m_nLockDepth == 0)
        m_pPixels = nullptr;
}

Color SDLImage::getPixelRaw(int nX, int nY)
{
    KEL_FUNC();
    // Needs a lock around it. The coordinates count from the first stored pixel and are not
    // checked against the size. In a 24-bit surface with a pitch of 96, pixel (2, 1) lies at byte
    // 2 * 3 + 96 = 102.
    KEL_ASSERT(m_pPixels);
    SDL_PixelFormat* pFormat = m_pSurface->getFormat();
    int nBytes = pFormat->BytesPerPixel;
    unsigned char const* p = m_pPixels + nX * nBytes + m_nPitch * nY;
    Uint32 nValue = 0;
    if (!readPackedPixel(p, nBytes, &nValue))
        KEL_THROW(BadStateException, KEL::String::format("SDLImage::getPixelRaw : Unknown surface bpp %d", nBytes));
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    // SDL widens narrower channels to 8 bits and reports alpha 255 for a format that has no alpha.
    SDL_GetRGBA(nValue, pFormat, &r, &g, &b, &a);
    return Color(r, g, b, a);
}

void SDLImage::setPixelRaw(int nX, int nY, Color const& color)
{
    KEL_FUNC();
    KEL_ASSERT(m_pPixels);
    SDL_Surface* pSurface = m_pSurface->getSDLSurface();
    int nBytes = pSurface->format->BytesPerPixel;
    unsigned char* p = m_pPixels + nX * nBytes + m_nPitch * nY;
    // The pixel is replaced, not blended, and the surface is not stamped here. Whoever writes
    // pixels this way calls onPixelsChanged once after the last one, as blendBlit does.
    Uint32 nValue = SDL_MapRGBA(pSurface->format, color.r, color.g, color.b, color.a);
    writePackedPixel(p, nBytes, nValue);
}

// ---------------------------------------------------------------------------
// Blits, fills and compositing

void SDLImage::blit(Image* pSource, Rect const& srcRect, int nX, int nY)
{
    KEL_FUNC();
    SDLImage* pSrc = asSDLImage(pSource);
    Rect rcFrom;
    int nToX = 0;
    int nToY = 0;
    if (!clipToSurfaces(pSrc, srcRect, nX, nY, &rcFrom, &nToX, &nToY))
        return;
    SDL_Rect from = sdlRect(rcFrom.left, rcFrom.top, rcFrom.getWidth(), rcFrom.getHeight());
    // SDL reads only the position of the destination rectangle, so its size can stay 0.
    SDL_Rect to = sdlRect(nToX, nToY, 0, 0);
    // SDL applies the source's colour key and alpha here. Where it blends by the source's alpha
    // channel, the destination keeps its own alpha, whereas blendBlit computes a new one.
    SDL_BlitSurface(pSrc->getSDLSurface(), &from, getSDLSurface(), &to);
    onPixelsChanged();
}

void SDLImage::copy(Image* pSource, Rect const& srcRect, int nX, int nY)
{
    KEL_FUNC();
    SDLImage* pSrc = asSDLImage(pSource);
    Rect rcFrom;
    int nToX = 0;
    int nToY = 0;
    if (!clipToSurfaces(pSrc, srcRect, nX, nY, &rcFrom, &nToX, &nToY))
        return;
    rawBlit(pSrc->getSDLSurface(), getSDLSurface(), rcFrom.left, rcFrom.top, rcFrom.getWidth(), rcFrom.getHeight(),
            nToX, nToY);
    onPixelsChanged();
}

bool SDLImage::clipToSurfaces(SDLImage* pSrc, Rect const& srcRect, int nX, int nY, Rect* pFrom, int* pToX,
                              int* pToY)
{
    KEL_FUNC();
    int nSrcX = srcRect.left;
    int nSrcY = srcRect.top;
    int nWidth = srcRect.getWidth();
    int nHeight = srcRect.getHeight();
    // The source's insertion point is to land on (nX, nY), so the rectangle starts that much
    // further left and up: nX 100 with an insertion x of 8 gives 92.
    int nDstX = nX - pSrc->m_nInsX;
    int nDstY = nY - pSrc->m_nInsY;
    // clipBlit changes all six values in place, so the offsets added below apply to what is left
    // of the rectangle. Up to here the coordinates are relative to each image; afterwards they are
    // relative to its surface.
    if (!clipBlit(pSrc, &nSrcX, &nSrcY, &nWidth, &nHeight, &nDstX, &nDstY))
        return false;
    // The stored positions are read after the clip, which may replace the
    // surfaces.
    int nFromX = pSrc->m_nStoreX + nSrcX;
    int nFromY = pSrc->m_nStoreY + nSrcY;
    *pFrom = Rect(nFromX, nFromY, nFromX + nWidth, nFromY + nHeight);
    *pToX = m_nStoreX + nDstX;
    *pToY = m_nStoreY + nDstY;
    return true;
}

void SDLImage::fill(Color const& color)
{
    KEL_FUNC();
    SDL_Surface* pSurface = getSDLSurface();
    if (!pSurface)
        return;
    // The rectangle limits the fill to this image's own pixels, so neighbours in a shared surface
    // keep theirs.
    SDL_Rect rect = sdlRect(m_nStoreX, m_nStoreY, m_nPhysWidth, m_nPhysHeight);
    SDL_FillRect(pSurface, &rect, SDL_MapRGBA(pSurface->format, color.r, color.g, color.b, color.a));
    onPixelsChanged();
}

void SDLImage::blendBlit(Image* pSource, int nSrcX, int nSrcY, int nWidth, int nHeight, int nX, int nY)
{
    KEL_FUNC();
    SDLImage* pSrc = asSDLImage(pSource);
    int nDstX = nX - pSrc->m_nInsX;
    int nDstY = nY - pSrc->m_nInsY;
    // Unlike in clipToSurfaces, no stored offset is added to the result, because the locked
    // addresses already point at the first stored pixel of each image.
    if (!clipBlit(pSrc, &nSrcX, &nSrcY, &nWidth, &nHeight, &nDstX, &nDstY))
        return;
    // Source and destination may be the same image: the second lock then nests in the first, and
    // the address is dropped with the last unlock.
    lock();
    pSrc->lock();
    SDL_PixelFormat const* pSrcFormat = pSrc->m_pSurface ? pSrc->m_pSurface->getFormat() : nullptr;
    SDL_PixelFormat const* pDstFormat = m_pSurface ? m_pSurface->getFormat() : nullptr;
    // Both formats must be plain for the fast path. Any other pairing takes the loop below, which
    // reads and writes one Color at a time and handles the other depths.
    if (m_pPixels && pSrc->m_pPixels && isPlainRGBA32(pSrcFormat) && isPlainRGBA32(pDstFormat)) {
        blendRows32(pSrc->m_pPixels + 4 * nSrcX + pSrc->m_nPitch * nSrcY, pSrc->m_nPitch, pSrcFormat,
                    m_pPixels + 4 * nDstX + m_nPitch * nDstY, m_nPitch, pDstFormat, nWidth, nHeight);
    } else {
        for (int j = 0; j < nHeight; ++j) {
            for (int i = 0; i < nWidth; ++i) {
                Color s = pSrc->getPixelRaw(nSrcX + i, nSrcY + j);
                // Skipping clear source pixels also keeps the divisions below valid: over a clear
                // destination the total would be 0.
                if (s.a == 0)
                    continue;
                Color d = getPixelRaw(nDstX + i, nDstY + j);
                // A destination without an alpha channel reads as 255, so the total is always 255
                // and this is an ordinary blend. Red 200 with alpha 64 over red 100 gives (200 *
                // 64 + 100 * 191) / 255 = 125.
                int nDstWeight = d.a;
                if (nDstWeight > 255 - s.a)
                    nDstWeight = 255 - s.a;
                int nTotal = s.a + nDstWeight;
                int r = (s.r * s.a + d.r * nDstWeight) / nTotal;
                int g = (s.g * s.a + d.g * nDstWeight) / nTotal;
                int b = (s.b * s.a + d.b * nDstWeight) / nTotal;
                setPixelRaw(nDstX + i, nDstY + j,
                            Color((unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)nTotal));
            }
        }
    }
    unlock();
    pSrc->unlock();
    onPixelsChanged();
}

// ---------------------------------------------------------------------------
// Sharing, stored area, loading and trimming

void SDLImage::sharePixels(Image* pSource)
{
    KEL_FUNC();
    // Only the surface changes. The stored offset, the sizes, the canvas and the shared flag stay
    // as they were, unlike after setSurface.
    m_pSurface = asSDLImage(pSource)->m_pSurface;
}

void SDLImage::setPixelArea(int nX, int nY, int nWidth, int nHeight)
{
    KEL_FUNC();
    // The new area is given in canvas coordinates. The alpha or opaque display format is chosen by
    // what the present surface has, so this must come before the surface is replaced.
    SDL_Surface* pNew = createDisplaySurface(nWidth, nHeight, hasAlphaChannel());
    if (!pNew)
        KEL_THROW(FatalErrorException, KEL::String::format("SDLImage::setStoredRect failed for %dx%d [%s]", nWidth,
                                                           nHeight, SDL_GetError()));
    float fScale = getPixelScale();
    // The old pixels keep their place on the canvas: if they start at canvas x 10 and the new area
    // at x 4, they land 6 columns into the new surface. An image without pixels has nothing to
    // copy.
    if (m_pSurface && m_nPhysWidth > 0 && m_nPhysHeight > 0)
        rawBlit(getSDLSurface(), pNew, m_nStoreX, m_nStoreY, m_nPhysWidth, m_nPhysHeight, m_nPixelX - nX,
                m_nPixelY - nY);
    // setSDLSurface shrinks the canvas to the size of the new surface, so the old canvas size is
    // saved here and set again with the new position.
    int nCanvasWidth = m_nCanvasWidth;
    int nCanvasHeight = m_nCanvasHeight;
    setSDLSurface(pNew);
    setVirtualCanvas(nX, nY, nCanvasWidth, nCanvasHeight);
    if (fScale != 1.0f)
        m_pSurface->setPixelScale(fScale);
}

void SDLImage::loadPixels(char const* psName, bool bDisplayFormat, bool bAlphaFile)
{
    KEL_FUNC();
    // The new surface is built before setSurface runs, so if loading throws, the image keeps the
    // pixels it had.
    setSurface(KEL::SmartPtr<Surface>(new Surface(psName, bDisplayFormat, bAlphaFile)));
}

void SDLImage::trim()
{
    KEL_FUNC();
    int nTop = 0;
    int nBottom = m_nPhysHeight - 1;
    int nLeft = 0;
    int nRight = m_nPhysWidth - 1;
    // Each edge moves inwards past transparent lines and stops where it would cross the opposite
    // one. With 10 rows of which 0 to 2 and 9 are transparent, nTop ends at 3 and nBottom at 8,
    // which makes a height of 6. When all rows are transparent, nTop ends at 10 and nBottom stays
    // at 9, so the height is 0.
    while (nTop <= nBottom && isRowTransparent(nTop, 0))
        ++nTop;
    while (nBottom >= nTop && isRowTransparent(nBottom, 0))
        --nBottom;
    while (nLeft <= nRight && isColumnTransparent(nLeft, 0))
        ++nLeft;
    while (nRight >= nLeft && isColumnTransparent(nRight, 0))
        --nRight;
    setPixelArea(nLeft, nTop, nRight - nLeft + 1, nBottom - nTop + 1);
}

void SDLImage::makePixelsOwn()
{
    KEL_FUNC();
    if (!m_pSurface)
        return;
    SDL_Surface* pShared = m_pSurface->getSDLSurface();
    SDL_PixelFormat* pFormat = m_pSurface->getFormat();
    // The copy has the format of the shared surface but only the size of this image's rectangle,
    // whose top-left pixel moves to (0, 0).
    SDL_Surface* pNew = SDL_CreateRGBSurface(0, m_nPhysWidth, m_nPhysHeight, pFormat->BitsPerPixel, pFormat->Rmask,
                                             pFormat->Gmask, pFormat->Bmask, pFormat->Amask);
    if (!pNew)
        KEL_THROW(FatalErrorException, KEL::String::format("SDLImage::makeUnique failed for %dx%d [%s]",
                                                           m_nPhysWidth, m_nPhysHeight, SDL_GetError()));
    // A paletted copy needs the same palette, or the copy would map colours.
    if (pFormat->palette && pNew->format->palette)
        SDL_SetColors(pNew, pFormat->palette->colors, 0, pFormat->palette->ncolors);
    rawBlit(pShared, pNew, m_nStoreX, m_nStoreY, m_nPhysWidth, m_nPhysHeight, 0, 0);
    // Surface alpha and colour key are attributes beside the pixels, so copying the pixels does
    // not bring them along. Both are read from the shared format while the image still holds its
    // surface.
    SDL_SetAlpha(pNew, SDL_SRCALPHA, pFormat->alpha);
    if (pShared->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(pNew, SDL_SRCCOLORKEY, pFormat->colorkey);
    float fScale = m_pSurface->getPixelScale();
    // setSDLSurface clears the shared flag, which is wanted here, but also the position on the
    // canvas and the canvas size, which have to survive.
    int nPixelX = m_nPixelX;
    int nPixelY = m_nPixelY;
    int nCanvasWidth = m_nCanvasWidth;
    int nCanvasHeight = m_nCanvasHeight;
    // The shared surface (and its format) may go with the old reference.
    setSDLSurface(pNew);
    setVirtualCanvas(nPixelX, nPixelY, nCanvasWidth, nCanvasHeight);
    if (fScale != 1.0f)
        m_pSurface->setPixelScale(fScale);
}

// ---------------------------------------------------------------------------
// Flips of the stored pixels

void SDLImage::applyHFlip()
{
    KEL_FUNC();
    if (!m_pSurface || m_nPhysWidth <= 0 || m_nPhysHeight <= 0)
        return;
    // The flip works in place, so other images on the same surface would see it too. When they
    // must not change, makePixelsOwn has to come first.
    lock();
    int nBytes = m_pSurface->getBytesPerPixel();
    // Large enough for one pixel of 1 to 4 bytes.
    unsigned char aPixel[4];
    for (int y = m_nPhysHeight - 1; y >= 0; --y) {
        unsigned char* pRow = m_pPixels + y * m_nPitch;
        // Half the width is enough, since each step moves two pixels. With a width of 5, columns 0
        // and 4 and then 1 and 3 change places, and the middle one stays.
        for (int i = 0; i < m_nPhysWidth / 2; ++i)
            swapBytes(pRow + i * nBytes, pRow + (m_nPhysWidth - 1 - i) * nBytes, aPixel, nBytes);
    }
    unlock();
    markModified();
}

void SDLImage::applyVFlip()
{
    KEL_FUNC();
    if (!m_pSurface || m_nPhysWidth <= 0 || m_nPhysHeight <= 0)
        return;
    lock();
    // The image's own bytes of each row: a sub-image leaves its neighbours alone.
    int nRowBytes = m_nPhysWidth * m_pSurface->getBytesPerPixel();
    unsigned char* pBuffer = new unsigned char[(size_t)nRowBytes];
    // With an odd height the middle row stays where it is. Rows lie a pitch apart, which can be
    // more than nRowBytes.
    for (int y = 0; y < m_nPhysHeight / 2; ++y)
        swapBytes(m_pPixels + y * m_nPitch, m_pPixels + (m_nPhysHeight - 1 - y) * m_nPitch, pBuffer, nRowBytes);
    delete[] pBuffer;
    unlock();
    markModified();
}

// ---------------------------------------------------------------------------
// SDLImageFactory

SDLImageFactory::SDLImageFactory()
{
}

SDLImageFactory::~SDLImageFactory()
{
}

Image* SDLImageFactory::load(char const* psName)
{
    KEL_FUNC();
    // The image comes back as a plain pointer from new, so the caller has to take ownership of it.
    return new SDLImage(psName, true, true);
}

bool SDLImageFactory::exists(char const* psName)
{
    KEL_FUNC();
    // The empty extension tries the name as it is given, and the null ends the list.
    static char const* const s_aExtensions[] = {"", ".jpg", ".png", ".subimage", nullptr};
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    return pApp->findResource(psName, s_aExtensions).getLength() > 0;
}

Image* SDLImageFactory::load(char const* psName, bool bDisplayFormat)
{
    KEL_FUNC();
    return new SDLImage(psName, bDisplayFormat, true);
}

ImagePtr SDLImageFactory::createImage()
{
    KEL_FUNC();
    return ImagePtr(new SDLImage());
}

ImagePtr SDLImageFactory::createImage(int nWidth, int nHeight, bool bAlpha)
{
    KEL_FUNC();
    return ImagePtr(new SDLImage(nWidth, nHeight, bAlpha, true));
}

ImagePtr SDLImageFactory::createImage(void* pPixels, int nWidth, int nHeight, int nBitsPerPixel, int nPitch,
                                      unsigned int nRedMask, unsigned int nGreenMask, unsigned int nBlueMask,
                                      unsigned int nAlphaMask)
{
    KEL_FUNC();
    SDL_Surface* pSurface = SDL_CreateRGBSurfaceFrom(pPixels, nWidth, nHeight, nBitsPerPixel, nPitch, nRedMask,
                                                     nGreenMask, nBlueMask, nAlphaMask);
    // If SDL could not make the surface, the null pointer stops at the assertion in the
    // constructor.
    return ImagePtr(new SDLImage(pSurface));
}
