/*
 * Keeps an image's geometry and sharing state consistent while the platform's subclass handles the
 * pixels. Cuts and clones start from an empty image of the factory and pass through
 * initAsSubImage, which shares the source's store and sets the shared flag; flips change offsets
 * at once and leave a pending flag. Code that rewrites pixels has to settle both through
 * prepareForPixelAccess first. Loading takes pixels from a picture or from a cut of another image,
 * then lets a spec file replace the canvas.
 */
#include "engine/gfx/image.h"

#include "engine/gfx/picturerevision.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/resources.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/list_impl.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

ImageFactory* Image::getFactory()
{
    KEL_FUNC();
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures);
    ImageFactory* pFactory = pPictures->getImageFactory();
    KEL_ASSERT(pFactory);
    return pFactory;
}

Image::Image()
    : m_nPhysWidth(0),
      m_nPhysHeight(0),
      m_nInsX(0),
      m_nInsY(0),
      m_nStoreX(0),
      m_nStoreY(0),
      m_nPixelX(0),
      m_nPixelY(0),
      m_nCanvasWidth(0),
      m_nCanvasHeight(0),
      m_bShared(false),
      m_bPendingHFlip(false),
      m_bPendingVFlip(false),
      m_nShapeCellSize(0),
      m_nShapeAlphaThreshold(0),
      m_fShapeFillFraction(0.0f)
{
    // A new image may take the address of one shown a moment ago.
    PictureRevision::note();
}

Image::~Image()
{
}

// ---------------------------------------------------------------------------
// Whole-canvas forms of the blit and the copy

void Image::blit(Image* pSource, int nX, int nY)
{
    // The source is read at once for its canvas size, so it must not be null.
    KEL_FUNC();
    blit(pSource, Rect(0, 0, pSource->m_nCanvasWidth, pSource->m_nCanvasHeight), nX, nY);
}

void Image::copy(Image* pSource, int nX, int nY)
{
    KEL_FUNC();
    copy(pSource, Rect(0, 0, pSource->m_nCanvasWidth, pSource->m_nCanvasHeight), nX, nY);
}

void Image::onImageChanged()
{
    PictureRevision::note();
}

void Image::onPixelsChanged()
{
    // Counts the revision directly instead of through onImageChanged, so a subclass's override of
    // that method is not reached from here.
    KEL_FUNC();
    PictureRevision::note();
    clearShape();
}

// ---------------------------------------------------------------------------
// Geometry

void Image::getSize(int* pWidth, int* pHeight) const
{
    // Either pointer may be null when the caller wants one value only; the getters below follow
    // the same rule.
    if (pWidth)
        *pWidth = m_nCanvasWidth;
    if (pHeight)
        *pHeight = m_nCanvasHeight;
}

void Image::getPhysSize(int* pWidth, int* pHeight) const
{
    if (pWidth)
        *pWidth = m_nPhysWidth;
    if (pHeight)
        *pHeight = m_nPhysHeight;
}

void Image::getPhysOffset(int* pX, int* pY) const
{
    if (pX)
        *pX = m_nPixelX;
    if (pY)
        *pY = m_nPixelY;
}

void Image::getSurfaceOffset(int* pX, int* pY) const
{
    if (pX)
        *pX = m_nStoreX;
    if (pY)
        *pY = m_nStoreY;
}

void Image::setVirtualCanvas(int nPixelX, int nPixelY, int nCanvasWidth, int nCanvasHeight)
{
    // Values are stored as given: the block may reach outside the canvas, and no revision is
    // noted.
    m_nPixelX = nPixelX;
    m_nPixelY = nPixelY;
    m_nCanvasWidth = nCanvasWidth;
    m_nCanvasHeight = nCanvasHeight;
}

void Image::getInsPoint(int* pX, int* pY) const
{
    if (pX)
        *pX = m_nInsX;
    if (pY)
        *pY = m_nInsY;
}

void Image::setInsPoint(int nX, int nY)
{
    m_nInsX = nX;
    m_nInsY = nY;
}

void Image::setInsPoint(Point const& point)
{
    setInsPoint((int)point.x, (int)point.y);
}

void Image::setInsPoint(int nFlags)
{
    KEL_FUNC();
    Rect ref(0, 0, m_nCanvasWidth, m_nCanvasHeight);
    // With any value above 63 the stored block replaces the canvas as reference, and the result is
    // still in canvas coordinates: a block at pixelX 10, 40 wide, centres at 10 + 20 = 30.
    if (nFlags > 63)
        ref = Rect(m_nPixelX, m_nPixelY, m_nPixelX + m_nPhysWidth, m_nPixelY + m_nPhysHeight);
    int x = ref.left;
    int y = ref.top;
    // The right edge is exclusive, hence the - 1 for the last column: on a 100 x 50 canvas,
    // ALIGN_RIGHT | ALIGN_VCENTER gives (99, 25). Right wins over centre when both bits are set,
    // as bottom does below.
    if (nFlags & ALIGN_RIGHT)
        x = ref.right - 1;
    else if (nFlags & ALIGN_HCENTER)
        x = ref.left + ref.getWidth() / 2;
    if (nFlags & ALIGN_BOTTOM)
        y = ref.bottom - 1;
    else if (nFlags & ALIGN_VCENTER)
        y = ref.top + ref.getHeight() / 2;
    setInsPoint(x, y);
}

Rect Image::getRect() const
{
    return Rect(-m_nInsX, -m_nInsY, m_nCanvasWidth - m_nInsX, m_nCanvasHeight - m_nInsY);
}

Rect Image::getContentsRect() const
{
    // Subtracting the insertion point makes it the origin: pixelX 10 with insX 30 puts the left
    // edge at -20. Callers who need canvas coordinates add the point back.
    int nLeft = m_nPixelX - m_nInsX;
    int nTop = m_nPixelY - m_nInsY;
    return Rect(nLeft, nTop, nLeft + m_nPhysWidth, nTop + m_nPhysHeight);
}

void Image::getFlips(bool* pHFlip, bool* pVFlip) const
{
    if (pHFlip)
        *pHFlip = m_bPendingHFlip;
    if (pVFlip)
        *pVFlip = m_bPendingVFlip;
}

// ---------------------------------------------------------------------------
// Flips, sharing and sub-images

void Image::hflip()
{
    KEL_FUNC();
    // Toggled rather than set, so a second flip before the pixels are touched cancels the first.
    m_bPendingHFlip = !m_bPendingHFlip;
    // The hotspot's mirror is width - x, not width - 1 - x.
    m_nInsX = m_nCanvasWidth - m_nInsX;
    // The gap right of the block becomes the gap left of it: canvas 100, pixelX 10 and 30 stored
    // columns give 60, and flipping again gives 10.
    m_nPixelX = m_nCanvasWidth - m_nPixelX - m_nPhysWidth;
    onImageChanged();
}

void Image::vflip()
{
    KEL_FUNC();
    m_bPendingVFlip = !m_bPendingVFlip;
    m_nInsY = m_nCanvasHeight - m_nInsY;
    m_nPixelY = m_nCanvasHeight - m_nPixelY - m_nPhysHeight;
    onImageChanged();
}

void Image::unshare()
{
    KEL_FUNC();
    if (m_bShared) {
        // The flag is cleared only after the copy succeeds; if the copy throws, the image still
        // counts as shared.
        makePixelsOwn();
        m_bShared = false;
    }
}

void Image::applyPendingFlips()
{
    KEL_FUNC();
    // hflip and vflip have already mirrored the offsets, so what remains is the pixels. Each flag
    // is cleared after its own mirror, which keeps a repeated call from flipping them back.
    if (m_bPendingHFlip) {
        applyHFlip();
        m_bPendingHFlip = false;
    }
    if (m_bPendingVFlip) {
        applyVFlip();
        m_bPendingVFlip = false;
    }
}

void Image::prepareForPixelAccess()
{
    KEL_FUNC();
    // Must come before the flips: mirroring a store that is still shared would also change the
    // images that use it.
    unshare();
    applyPendingFlips();
}

void Image::copyDisplayAttributes(Image* pSource)
{
    KEL_FUNC();
    setSurfaceAlpha(pSource->getSurfaceAlpha());
    // A source without a key leaves any key already set on this image in place.
    if (pSource->hasColorKey())
        setColorKey(pSource->getColorKey());
}

void Image::copyAttributes(Image* pSource)
{
    KEL_FUNC();
    // Pixels, store offset, pending flips and name are not taken over.
    copyDisplayAttributes(pSource);
    m_nInsX = pSource->m_nInsX;
    m_nInsY = pSource->m_nInsY;
    setVirtualCanvas(pSource->m_nPixelX, pSource->m_nPixelY, pSource->m_nCanvasWidth, pSource->m_nCanvasHeight);
}

void Image::initAsSubImage(Image* pSource, int nX, int nY, int nWidth, int nHeight)
{
    KEL_FUNC();
    // The cut is clipped in canvas coordinates, then moved to stored-pixel ones for the store
    // offset. Say the source has pixelX 10, 30 stored columns and storeX 5, and the cut is x 20,
    // width 40: 20..60 clips to 20..40, moves to 10..30, and gives storeX 15 with 20 stored
    // columns.
    Rect block(pSource->m_nPixelX, pSource->m_nPixelY, pSource->m_nPixelX + pSource->m_nPhysWidth,
               pSource->m_nPixelY + pSource->m_nPhysHeight);
    Rect r(nX, nY, nX + nWidth, nY + nHeight, true);
    r.clip(block);
    r.move(-pSource->m_nPixelX, -pSource->m_nPixelY);
    sharePixels(pSource);
    m_nStoreX = pSource->m_nStoreX + r.left;
    m_nStoreY = pSource->m_nStoreY + r.top;
    m_nPhysWidth = r.getWidth();
    m_nPhysHeight = r.getHeight();
    m_nInsX = 0;
    m_nInsY = 0;
    // An empty cut keeps no size at all (the clipped sizes are never negative).
    if (m_nPhysWidth == 0 || m_nPhysHeight == 0) {
        m_nPhysWidth = 0;
        m_nPhysHeight = 0;
    }
    // Makes unshare take a private copy before anything rewrites these pixels.
    m_bShared = true;
    m_bPendingHFlip = pSource->m_bPendingHFlip;
    m_bPendingVFlip = pSource->m_bPendingVFlip;
    // Back to source canvas coordinates, so that subtracting the cut's corner gives the offset in
    // the new canvas (20 - 20 = 0 in the example). The canvas keeps the full requested width of
    // 40; the part without stored pixels is transparent.
    r.move(pSource->m_nPixelX, pSource->m_nPixelY);
    setVirtualCanvas(r.left - nX, r.top - nY, nWidth, nHeight);
    copyDisplayAttributes(pSource);
}

ImagePtr Image::createSubImage(int nX, int nY, int nWidth, int nHeight, bool bCopy) const
{
    KEL_FUNC();
    ImagePtr pImage = getFactory()->createImage();
    KEL_ASSERT(pImage);
    // The source is only read; sharing its store does not change it.
    pImage->initAsSubImage(const_cast<Image*>(this), nX, nY, nWidth, nHeight);
    if (bCopy)
        pImage->unshare();
    return pImage;
}

ImagePtr Image::createSubImage(Rect const& rect, bool bCopy) const
{
    KEL_FUNC();
    return createSubImage(rect.left, rect.top, rect.getWidth(), rect.getHeight(), bCopy);
}

ImagePtr Image::clone(bool bCopy) const
{
    KEL_FUNC();
    // Cutting from (0, 0) keeps the block at its canvas place, though stored pixels outside the
    // canvas are left behind. The cut resets the insertion point and sets no name, so both are
    // restored afterwards.
    ImagePtr pImage = createSubImage(0, 0, m_nCanvasWidth, m_nCanvasHeight, bCopy);
    pImage->setInsPoint(m_nInsX, m_nInsY);
    pImage->m_sName = m_sName;
    // The shape object only: with parameters of 0 the clone's first shape
    // request builds a shape of its own.
    pImage->m_pShape = m_pShape;
    return pImage;
}

void Image::clearShape()
{
    // Releases this image's reference only; a clone holding the same shape keeps it alive.
    m_pShape = KEL::SmartPtr<KEL::RefCountedObject>();
    m_nShapeCellSize = 0;
    m_nShapeAlphaThreshold = 0;
    m_fShapeFillFraction = 0.0f;
}

// ---------------------------------------------------------------------------
// Loading and side files

namespace {

// The ".subimage" files being read, outermost first (loading runs on the
// main thread only).
int s_nSubImageDepth = 0;

// A field of a side file, read as atoi reads it, within
// +-MAX_SIDE_FILE_NUMBER.
bool sideFileNumber(char const* psText, int* pnValue)
{
    // A false result leaves the error to the caller, who knows which file to name.
    return KEL::readDataInt(psText, -Image::MAX_SIDE_FILE_NUMBER, Image::MAX_SIDE_FILE_NUMBER, "Number", pnValue,
                            nullptr);
}

} // namespace

void Image::load(char const* psName, bool bDisplayFormat, bool bAlphaFile)
{
    KEL_FUNC();
    // Set first, since both side file names are built from it. The two flags reach loadPixels
    // only; a cut takes its pixels as the source image has them.
    m_sName = psName;
    // A failure while loading then names the image.
    KEL::setCallStackNote(m_sName);
    IResources* pResources = resources();
    KEL_ASSERT(pResources);
    KEL::String sSubImage = m_sName + ".subimage";
    if (pResources->hasResource(sSubImage))
        readSubImageFile(sSubImage);
    else
        loadPixels(m_sName, bDisplayFormat, bAlphaFile);
    // Read last, because either way of getting the pixels sets a canvas that the spec must
    // replace.
    KEL::String sSpec = m_sName + ".spec";
    if (pResources->hasResource(sSpec))
        readSpecFile(sSpec);
}

void Image::readSubImageFile(char const* psFileName)
{
    KEL_FUNC();
    IResources* pResources = resources();
    KEL_ASSERT(pResources);
    KEL::SmartPtr<KEL::Resource> pResource = pResources->getResource(psFileName);
    KEL_ASSERT(pResource);
    // Spaces only: tabs and line breaks belong to the fields.
    KEL::List<KEL::String> lFields = pResource->toString().split(" ");
    KEL::String sSource = lFields.getAt(0);
    int nX = 0, nY = 0, nWidth = 0, nHeight = 0;
    if (!sideFileNumber(lFields.getAt(1), &nX) || !sideFileNumber(lFields.getAt(2), &nY) ||
        !sideFileNumber(lFields.getAt(3), &nWidth) || !sideFileNumber(lFields.getAt(4), &nHeight)) {
        KEL_THROW(FatalErrorException, KEL::String::format("Image::readSubImageFile : number out of range in %s "
                                                           "(at most %d either way)",
                                                           psFileName, (int)MAX_SIDE_FILE_NUMBER));
    }
    // Loading the source may read the source's own ".subimage" file: the
    // nesting is counted so that a cycle ends with an error.
    if (s_nSubImageDepth >= MAX_SUBIMAGE_DEPTH) {
        // The count is still 0 while the outermost file is read, so sixteen files can be nested
        // and the seventeenth throws.
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Image::readSubImageFile : %s cuts images nested deeper than %d (a cycle?)",
                                      psFileName, (int)MAX_SUBIMAGE_DEPTH));
    }
    ImagePtr pSource;
    ++s_nSubImageDepth;
    // The count outlives this call, so a failed load must lower it too, or later loads would start
    // with less depth left.
    try {
        // Aliases and the image cache apply; a missing image is handled there.
        pSource = pictures()->getImage(sSource);
    } catch (...) {
        --s_nSubImageDepth;
        throw;
    }
    --s_nSubImageDepth;
    KEL_ASSERT(pSource);
    initAsSubImage(pSource, nX, nY, nWidth, nHeight);
}

void Image::readSpecFile(char const* psFileName)
{
    KEL_FUNC();
    IResources* pResources = resources();
    KEL_ASSERT(pResources);
    KEL::SmartPtr<KEL::Resource> pResource = pResources->getResource(psFileName);
    KEL_ASSERT(pResource);
    KEL::TokenFileReader reader(pResource->toString());
    // Each line replaces the canvas set by the one before, so the last one counts.
    while (!reader.atEnd()) {
        reader.nextLine();
        KEL::List<KEL::String>& lToks = reader.getTokens();
        if (lToks[0] != "vcanvas")
            KEL_THROW(FatalErrorException, KEL::String::format("Unknown token %s at %s, line %d",
                                                               (char const*)lToks[0], psFileName,
                                                               reader.getLineNumber()));
        // The keyword and its four numbers.
        KEL_ASSERT(lToks.getLength() == 5);
        int nCanvasWidth = 0, nCanvasHeight = 0, nPixelX = 0, nPixelY = 0;
        bool bRead = sideFileNumber(lToks[1], &nCanvasWidth) && sideFileNumber(lToks[2], &nCanvasHeight) &&
                     sideFileNumber(lToks[3], &nPixelX) && sideFileNumber(lToks[4], &nPixelY);
        // Offsets may be negative, sizes may not; a size of 0 is accepted.
        if (!bRead || nCanvasWidth < 0 || nCanvasHeight < 0) {
            KEL_THROW(FatalErrorException,
                      KEL::String::format("Image::readSpecFile : canvas out of range at %s, line %d (sizes 0 to %d, "
                                          "offsets at most %d either way)",
                                          psFileName, reader.getLineNumber(), (int)MAX_SIDE_FILE_NUMBER,
                                          (int)MAX_SIDE_FILE_NUMBER));
        }
        // The file gives the canvas size first, this call takes the offsets first: "vcanvas 64 48
        // 8 4" puts the block at (8, 4) of a 64 x 48 canvas. The stored pixels keep their size.
        setVirtualCanvas(nPixelX, nPixelY, nCanvasWidth, nCanvasHeight);
    }
}

// ---------------------------------------------------------------------------

ImageFactory::~ImageFactory()
{
}
