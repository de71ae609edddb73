// The pixel operations of Image, written once over the raw pixel access of
// the platform's image: single pixels in canvas coordinates, transparency
// tests, blit clipping, and whole-image colour operations.
#include "engine/gfx/image.h"

#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// Holds an image's lock for a scope; unlock() ends it early.
class PixelLock {
public:
    explicit PixelLock(Image* pImage) : m_pImage(pImage), m_bLocked(true) { m_pImage->lock(); }
    ~PixelLock()
    {
        if (m_bLocked)
            m_pImage->unlock();
    }
    void unlock()
    {
        if (m_bLocked) {
            m_bLocked = false;
            m_pImage->unlock();
        }
    }

private:
    PixelLock(PixelLock const&) = delete;
    PixelLock& operator=(PixelLock const&) = delete;

    Image* m_pImage;
    bool m_bLocked;
};

// Whether test(i) holds for every i from 0 to nCount - 1 (stops at the
// first that fails).
template <class Test>
bool holdsForEach(int nCount, Test test)
{
    for (int i = 0; i < nCount; ++i) {
        if (!test(i))
            return false;
    }
    return true;
}

// Whether no pixel of a line of nCount stored pixels shows, pixelAt(i)
// reading the i-th: each is the colour key of an image that has one, else
// each has alpha 0. The caller holds the lock.
template <class PixelAt>
bool isLineClear(Image& image, int nCount, PixelAt pixelAt)
{
    if (image.hasColorKey()) {
        Color key = image.getColorKey();
        return holdsForEach(nCount, [&](int i) { return pixelAt(i) == key; });
    }
    return holdsForEach(nCount, [&](int i) { return pixelAt(i).a == 0; });
}

// Calls visit(x, y) at every pixel of a block of the size, row by row.
template <class Visit>
void forEachPixel(int nWidth, int nHeight, Visit visit)
{
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x)
            visit(x, y);
    }
}

// Unshares the image and, under its lock, hands every stored pixel's colour
// to edit, storing it back where edit returns true; then tells the image
// its pixels changed.
template <class Edit>
void editPixels(Image& image, Edit edit)
{
    image.unshare();
    PixelLock lock(&image);
    forEachPixel(image.getPhysWidth(), image.getPhysHeight(), [&](int x, int y) {
        Color c = image.getPixelRaw(x, y);
        if (edit(c))
            image.setPixelRaw(x, y, c);
    });
    lock.unlock();
    image.onPixelsChanged();
}

} // namespace

Color Image::getPixel(int nX, int nY)
{
    KEL_FUNC();
    int x = nX - m_nPixelX;
    int y = nY - m_nPixelY;
    if (x < 0 || x >= m_nPhysWidth || y < 0 || y >= m_nPhysHeight)
        return Color(0, 0, 0, 255);
    PixelLock lock(this);
    Color color = getPixelRaw(x, y);
    lock.unlock();
    return color;
}

void Image::setPixel(int nX, int nY, Color const& color)
{
    KEL_FUNC();
    int x = nX - m_nPixelX;
    int y = nY - m_nPixelY;
    if (x < 0 || x >= m_nPhysWidth || y < 0 || y >= m_nPhysHeight)
        return;
    PixelLock lock(this);
    setPixelRaw(x, y, color);
    lock.unlock();
}

bool Image::isPixelTransparent(int nX, int nY, int nThreshold)
{
    KEL_FUNC();
    if (hasAlphaChannel())
        return getPixelRaw(nX, nY).a <= nThreshold;
    if (hasColorKey())
        return getPixelRaw(nX, nY) == getColorKey();
    return false;
}

bool Image::isTransparent(int nX, int nY, int nThreshold)
{
    KEL_FUNC();
    int x = nX - m_nPixelX;
    int y = nY - m_nPixelY;
    if (x < 0 || x >= m_nPhysWidth || y < 0 || y >= m_nPhysHeight)
        return true;
    if (!hasAlphaChannel() && !hasColorKey())
        return false;
    PixelLock lock(this);
    bool bTransparent = isPixelTransparent(x, y, nThreshold);
    lock.unlock();
    return bTransparent;
}

bool Image::isTransparent(Point const& point, int nThreshold)
{
    KEL_FUNC();
    return isTransparent((int)point.x, (int)point.y, nThreshold);
}

bool Image::isRowTransparent(int nY, int nThreshold)
{
    KEL_FUNC();
    PixelLock lock(this);
    return holdsForEach(m_nPhysWidth, [&](int x) { return isPixelTransparent(x, nY, nThreshold); });
}

bool Image::isColumnTransparent(int nX, int nThreshold)
{
    KEL_FUNC();
    PixelLock lock(this);
    return holdsForEach(m_nPhysHeight, [&](int y) { return isPixelTransparent(nX, y, nThreshold); });
}

bool Image::isRowRangeTransparent(int nY, int nX0, int nX1)
{
    KEL_FUNC();
    return isLineClear(*this, nX1 - nX0, [&](int i) { return getPixelRaw(nX0 + i, nY); });
}

bool Image::isColumnRangeTransparent(int nX, int nY0, int nY1)
{
    KEL_FUNC();
    return isLineClear(*this, nY1 - nY0, [&](int i) { return getPixelRaw(nX, nY0 + i); });
}

bool Image::clipBlit(Image* pSource, int* pSrcX, int* pSrcY, int* pWidth, int* pHeight, int* pDstX, int* pDstY)
{
    KEL_FUNC();
    prepareForPixelAccess();
    pSource->prepareForPixelAccess();

    // The source rectangle in the source's stored coordinates, cut to its block.
    Rect srcRect(*pSrcX, *pSrcY, *pSrcX + *pWidth, *pSrcY + *pHeight, true);
    srcRect.move(-pSource->m_nPixelX, -pSource->m_nPixelY);
    Rect srcData(0, 0, pSource->m_nPhysWidth, pSource->m_nPhysHeight);
    if (!srcRect.intersects(srcData))
        return false;
    Rect kept = srcRect.intersect(srcData);
    *pDstX += kept.left - srcRect.left;
    *pDstY += kept.top - srcRect.top;
    *pSrcX = kept.left;
    *pSrcY = kept.top;
    *pWidth = kept.getWidth();
    *pHeight = kept.getHeight();

    // The target in this image's canvas, cut to the canvas.
    Rect dstRect(*pDstX, *pDstY, *pDstX + *pWidth, *pDstY + *pHeight);
    Rect dstCanvas(0, 0, m_nCanvasWidth, m_nCanvasHeight);
    if (!dstRect.intersects(dstCanvas))
        return false;
    Rect clipped = dstRect.intersect(dstCanvas);
    int nShiftX = clipped.left - dstRect.left;
    int nShiftY = clipped.top - dstRect.top;
    *pDstX += nShiftX;
    *pDstY += nShiftY;
    *pSrcX += nShiftX;
    *pSrcY += nShiftY;
    *pWidth = clipped.getWidth();
    *pHeight = clipped.getHeight();
    dstRect = Rect(*pDstX, *pDstY, *pDstX + *pWidth, *pDstY + *pHeight);

    // The stored block grows to cover what is drawn into it.
    Rect block(m_nPixelX, m_nPixelY, m_nPixelX + m_nPhysWidth, m_nPixelY + m_nPhysHeight);
    bool bInside = dstRect.left >= block.left && dstRect.top >= block.top && dstRect.right <= block.right &&
                   dstRect.bottom <= block.bottom;
    if (!bInside) {
        Rect grown = dstRect;
        if (!block.isNull()) {
            grown = block;
            grown.joinInPlace(dstRect);
        }
        setPixelArea(grown.left, grown.top, grown.getWidth(), grown.getHeight());
    }

    dstRect.move(-m_nPixelX, -m_nPixelY);
    *pDstX = dstRect.left;
    *pDstY = dstRect.top;
    return true;
}

void Image::draw(Image* pSource, Rect const& srcRect, int nX, int nY)
{
    KEL_FUNC();
    if (hasAlphaChannel() && pSource->hasAlphaChannel())
        blendBlit(pSource, srcRect.left, srcRect.top, srcRect.getWidth(), srcRect.getHeight(), nX, nY);
    else
        blit(pSource, srcRect, nX, nY);
}

void Image::draw(Image* pSource, int nX, int nY)
{
    KEL_FUNC();
    draw(pSource, Rect(0, 0, pSource->m_nCanvasWidth, pSource->m_nCanvasHeight), nX, nY);
}

void Image::remapChannels(int nRed, int nGreen, int nBlue)
{
    KEL_FUNC();
    editPixels(*this, [&](Color& c) {
        // Indexes out of 0..2 read the alpha instead of memory beyond the
        // three channels.
        c = Color(c.getChannel(nRed), c.getChannel(nGreen), c.getChannel(nBlue), c.a);
        return true;
    });
}

void Image::multiplyColor(Color const& tint)
{
    KEL_FUNC();
    editPixels(*this, [&](Color& c) {
        c.r = (unsigned char)((tint.r * c.r) >> 8);
        c.g = (unsigned char)((tint.g * c.g) >> 8);
        c.b = (unsigned char)((tint.b * c.b) >> 8);
        return true;
    });
}

void Image::multiplyAlpha(unsigned char nFactor)
{
    KEL_FUNC();
    if (nFactor == 255)
        return;
    // Fully clear pixels are left as they are stored.
    editPixels(*this, [&](Color& c) {
        if (c.a == 0)
            return false;
        c.a = (unsigned char)((nFactor * c.a) >> 8);
        return true;
    });
}

void Image::applyAlphaMask(Image* pMask, int nMode)
{
    KEL_FUNC();
    if (!hasAlphaChannel())
        convertToDisplayFormatAlpha();
    // The walk reads the mask's stored pixel at every stored pixel of this image.
    KEL_ASSERT(pMask->m_nPhysWidth >= m_nPhysWidth && pMask->m_nPhysHeight >= m_nPhysHeight);
    PixelLock lock(this);
    PixelLock maskLock(pMask);
    int nChannel = pMask->hasAlphaChannel() ? 3 : 0;
    if (nMode == 0 || nMode == 1) {
        forEachPixel(m_nPhysWidth, m_nPhysHeight, [&](int x, int y) {
            Color c = getPixelRaw(x, y);
            unsigned char nMask = pMask->getPixelRaw(x, y).getChannel(nChannel);
            if (nMode == 0)
                c.a = nMask;
            else
                c.a = (unsigned char)((c.a * nMask) >> 8);
            setPixelRaw(x, y, c);
        });
    }
    lock.unlock();
    maskLock.unlock();
    onImageChanged();
}

ImagePtr Image::createAlphaImage() const
{
    KEL_FUNC();
    ImagePtr pAlpha = getFactory()->createImage(m_nPhysWidth, m_nPhysHeight, true);
    KEL_ASSERT(pAlpha);
    // Only read: nothing is unshared or flipped first.
    Image* pThis = const_cast<Image*>(this);
    PixelLock lock(pThis);
    PixelLock alphaLock(pAlpha);
    forEachPixel(m_nPhysWidth, m_nPhysHeight, [&](int x, int y) {
        unsigned char a = pThis->getPixelRaw(x, y).a;
        pAlpha->setPixelRaw(x, y, Color(a, a, a, 255));
    });
    lock.unlock();
    alphaLock.unlock();
    return pAlpha;
}
