/*
 * Places an image on the screen and answers every geometric question from one transform: scale,
 * then rotation, then translation to the position. Setters funnel into a few methods that store
 * the value and then refresh what depends on it, namely the clipped copy of the image and the
 * tooltip area. Drawing queries, hit tests and overlap tests read the display image, so a clip
 * rectangle affects them all. Controllers are owned raw pointers, stepped in a loop that tolerates
 * changes to the list. Calls into the mode need m_pMode, which setMode sets and onRemovedFromMode
 * clears.
 */
#include "engine/gfx/sprite.h"

#include "engine/anim/spritecontroller.h"
#include "engine/gfx/spritemode.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/pictures.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

// Shared by all sprites and null until setVideoDriver is called.
IVideoDriver* Sprite::s_pVideoDriver = nullptr;

// ---------------------------------------------------------------------------
// Construction and destruction

Sprite::Sprite()
{
    KEL_FUNC();
    init(0.0f, 0.0f, 0);
}

Sprite::Sprite(int nX, int nY, int nZOrder)
{
    KEL_FUNC();
    init((float)nX, (float)nY, nZOrder);
}

Sprite::Sprite(Point const& position, int nZOrder)
{
    KEL_FUNC();
    init(position.x, position.y, nZOrder);
}

// init must run before setImage: setImage goes on to read the clip rectangle, the tooltip handle
// and the mode, which hold no defined value until init has cleared them. The same order holds in
// the other constructors that take an image.
Sprite::Sprite(char const* psImage, int nX, int nY, int nZOrder)
{
    KEL_FUNC();
    init((float)nX, (float)nY, nZOrder);
    setImage(psImage);
}

Sprite::Sprite(char const* psImage, Point const& position, int nZOrder)
{
    KEL_FUNC();
    init(position.x, position.y, nZOrder);
    setImage(psImage);
}

Sprite::Sprite(ImagePtr pImage, int nX, int nY, int nZOrder)
{
    KEL_FUNC();
    init((float)nX, (float)nY, nZOrder);
    setImage(pImage);
}

Sprite::Sprite(ImagePtr pImage, Point const& position, int nZOrder)
{
    KEL_FUNC();
    init(position.x, position.y, nZOrder);
    setImage(pImage);
}

// Sets the plain members only; the smart pointers, the polygon and the controller list start empty
// through their own constructors. The sprite starts visible even without an image, and the size
// and rectangle getters test for the image separately.
void Sprite::init(float fX, float fY, int nZOrder)
{
    KEL_FUNC();
    m_hDrawnLayer = nullptr;
    m_hDrawnNode = nullptr;
    m_hInputLayer = nullptr;
    m_hInputNode = nullptr;
    m_hControlledLayer = nullptr;
    m_hControlledNode = nullptr;
    m_pMode = nullptr;
    m_nZOrder = nZOrder;
    m_bVisible = true;
    m_fX = fX;
    m_fY = fY;
    m_fAlpha = 1.0f;
    m_fAngle = 0.0f;
    m_tint = Color(255, 255, 255, 255);
    m_fScaleX = 1.0f;
    m_fScaleY = 1.0f;
    m_nMaskMode = MASK_DRAW_COLOR;
    m_nBlendMode = BLEND_NORMAL;
    m_bMasked = false;
    m_bControllersPaused = false;
    m_pClipRect = nullptr;
    m_hTooltip = nullptr;
    m_nHitMode = HIT_OPAQUE;
    setHitMode(HIT_OPAQUE);
}

// The controllers go first, while the sprite's other members still exist, in case a controller's
// destructor looks at them.
Sprite::~Sprite()
{
    KEL_FUNC();
    deleteControllers();
    delete m_pClipRect;
    m_pClipRect = nullptr;
}

// ---------------------------------------------------------------------------
// Size and position

void Sprite::getSize(int* pWidth, int* pHeight)
{
    KEL_FUNC();
    // Measures m_pImage, not the display image, and ignores the scale: a 32 by 32 image reports 32
    // by 32 even when it is clipped or drawn at scale 2.
    bool bShown = isVisible() && notNULL(m_pImage);
    if (pWidth)
        *pWidth = bShown ? m_pImage->getWidth() : 0;
    if (pHeight)
        *pHeight = bShown ? m_pImage->getHeight() : 0;
}

void Sprite::setSize(int, int)
{
}

// This and the two single-value getters go through the virtual pointer version, so a subclass that
// overrides that one changes all of them.
Point Sprite::getSize()
{
    KEL_FUNC();
    int nWidth = 0;
    int nHeight = 0;
    getSize(&nWidth, &nHeight);
    return Point((float)nWidth, (float)nHeight);
}

void Sprite::setSize(Point const&)
{
}

int Sprite::getWidth()
{
    KEL_FUNC();
    int nWidth = 0;
    getSize(&nWidth, nullptr);
    return nWidth;
}

int Sprite::getHeight()
{
    KEL_FUNC();
    int nHeight = 0;
    getSize(nullptr, &nHeight);
    return nHeight;
}

void Sprite::getPosition(int* pX, int* pY)
{
    // The cast drops the fraction towards zero, so both 0.7 and -0.7 read as 0. Reading a position
    // as integers and setting it back can therefore shift the sprite; the float version keeps the
    // exact value.
    if (pX)
        *pX = (int)m_fX;
    if (pY)
        *pY = (int)m_fY;
}

void Sprite::setPosition(int nX, int nY)
{
    KEL_FUNC();
    setPosition(Point((float)nX, (float)nY), false);
}

void Sprite::getPosition(float* pX, float* pY)
{
    if (pX)
        *pX = m_fX;
    if (pY)
        *pY = m_fY;
}

void Sprite::setPosition(float fX, float fY)
{
    KEL_FUNC();
    setPosition(Point(fX, fY), false);
}

Point Sprite::getPosition()
{
    return Point(m_fX, m_fY);
}

void Sprite::setPosition(Point const& position)
{
    KEL_FUNC();
    setPosition(position, false);
}

void Sprite::move(Point const& delta)
{
    KEL_FUNC();
    setPosition(Point(m_fX + delta.x, m_fY + delta.y), false);
}

void Sprite::setPosition(int nX, int nY, bool bKeepImage)
{
    KEL_FUNC();
    setPosition(Point((float)nX, (float)nY), bKeepImage);
}

void Sprite::setPosition(float fX, float fY, bool bKeepImage)
{
    KEL_FUNC();
    setPosition(Point(fX, fY), bKeepImage);
}

// All other position setters and move end up here, so an override of this one sees every move made
// through them. The order matters: the anchor is computed from the old position,
// onPositionChanging runs while the old position is still readable, and onPositionChanged needs
// the new one stored.
void Sprite::setPosition(Point const& position, bool bKeepImage)
{
    KEL_FUNC();
    // Works on the full image, not the clipped copy, whose insertion point is derived from it.
    // Example with scale 2, pixel scale 1, insertion point (0, 0) and a move from (100, 100) to
    // (110, 100): q is (5, 0), and the left edge stays at 110 + (0 - 5) * 2 = 100.
    if (bKeepImage && notNULL(m_pImage)) {
        // The image point under the new position becomes the anchor, so
        // the picture itself does not move.
        Point q = screenToImageOf(position, m_pImage);
        m_pImage->setInsPoint(q);
    }
    onPositionChanging((int)position.x, (int)position.y);
    m_fX = position.x;
    m_fY = position.y;
    onPositionChanged();
}

int Sprite::getX()
{
    return (int)m_fX;
}

int Sprite::getY()
{
    return (int)m_fY;
}

Point Sprite::getAlignedPosition(int nFlags)
{
    KEL_FUNC();
    // Without flags the answer is the anchor, which need not be a corner of the rectangle.
    if (nFlags == 0)
        return getPosition();
    Rect r = (nFlags & ALIGN_CONTENTS) ? getContentsBoundingRect() : getBoundingRect();
    // An axis without a flag falls back to left or top, so ALIGN_RIGHT alone gives the top-right
    // corner. When several flags of one axis are set, the first one tested wins.
    int nX = r.left;
    if (nFlags & ALIGN_LEFT)
        nX = r.left;
    else if (nFlags & ALIGN_RIGHT)
        nX = r.right;
    else if (nFlags & ALIGN_HCENTER)
        nX = r.getCenterX();
    int nY = r.top;
    if (nFlags & ALIGN_TOP)
        nY = r.top;
    else if (nFlags & ALIGN_BOTTOM)
        nY = r.bottom;
    else if (nFlags & ALIGN_VCENTER)
        nY = r.getCenterY();
    return Point((float)nX, (float)nY);
}

// ---------------------------------------------------------------------------
// Z-order, visibility, clipping

int Sprite::getZOrder()
{
    return m_nZOrder;
}

void Sprite::setZOrder(int nZOrder)
{
    KEL_FUNC();
    // Compared before the store, and the mode is told after it, so the mode can read the new
    // value. Setting the same z again leaves the sprite's place in its layer alone.
    bool bChanged = nZOrder != m_nZOrder;
    m_nZOrder = nZOrder;
    if (bChanged && m_pMode)
        m_pMode->updateSpriteZOrder(this);
}

bool Sprite::isVisible()
{
    return m_bVisible;
}

void Sprite::setVisible(bool bVisible)
{
    KEL_FUNC();
    m_bVisible = bVisible;
    updateTooltip();
    // Needed with a clip because the contents rectangle depends on visibility: a cut made while
    // the sprite was hidden does not fit once it is shown.
    updateClippedImage();
}

void Sprite::setClipRect(Rect const& rect)
{
    KEL_FUNC();
    if (m_pClipRect)
        *m_pClipRect = rect;
    else
        m_pClipRect = new Rect(rect);
    updateClippedImage();
}

void Sprite::clearClipRect()
{
    KEL_FUNC();
    delete m_pClipRect;
    m_pClipRect = nullptr;
    updateClippedImage();
}

Rect Sprite::getClipRect() const
{
    return m_pClipRect ? *m_pClipRect : Rect();
}

// Must run after any change to what the cut depends on, because getDisplayImage returns
// m_pClippedImage as it stands while a clip is set. Three outcomes avoid making a sub-image: no
// clip, contents wholly outside (null image) and contents wholly inside (the image itself).
void Sprite::updateClippedImage()
{
    KEL_FUNC();
    if (!m_pClipRect) {
        m_pClippedImage = m_pImage;
        return;
    }
    // The whole image first, so that the contents are measured in full.
    m_pClippedImage = m_pImage;
    // getContentsBoundingRect measures the display image, which is m_pClippedImage here. Without
    // the reset above, each rebuild would measure the previous cut, and the picture could only
    // shrink.
    Rect r = getContentsBoundingRect();
    Rect i = r.intersect(*m_pClipRect);
    if (i.isNull()) {
        m_pClippedImage = ImagePtr();
        return;
    }
    if (i == r)
        return;
    // The image pixels that lie at least partly inside: the corners of i
    // (its right and bottom edges are exclusive, as every Rect's) rounded
    // outwards, after a negative scale may have swapped them. The video
    // driver cuts at the exact edges.
    Point a = screenToImage(i.getTopLeft());
    Point b = screenToImage(i.getBottomRight());
    // A conversion that lands within this much of a pixel edge is on it.
    float const fEdge = 1.0f / 1024.0f;
    // The margin absorbs float error. A left edge computed as 2.9999 gives floor(3.0009) = 3
    // instead of 2, and a right edge of 10.0003 gives ceil(9.9993) = 10 instead of 11. A true
    // fraction still rounds outwards: 2.5 becomes 2 on the left and 3 on the right.
    Rect s((int)floorf((a.x < b.x ? a.x : b.x) + fEdge), (int)floorf((a.y < b.y ? a.y : b.y) + fEdge),
           (int)ceilf((a.x < b.x ? b.x : a.x) - fEdge), (int)ceilf((a.y < b.y ? b.y : a.y) - fEdge));
    // Example with position x 100, scale 2, insertion point x 0 and a clip starting at x 105: the
    // corner maps to 2.5, so s.left is 2. The cut gets insertion point 0 - 2 = -2 and its left
    // edge lands at 100 + 2 * 2 = 104, where pixel 2 of the full image was.
    m_pClippedImage = m_pImage->createSubImage(s, false);
    // The cut lands where that part of the image was.
    m_pClippedImage->setInsPoint(m_pImage->getInsPointX() - s.left, m_pImage->getInsPointY() - s.top);
}

// ---------------------------------------------------------------------------
// Image and drawing attributes

void Sprite::setImage(ImagePtr pImage)
{
    KEL_FUNC();
    // Stored before setVisible, which rebuilds the clipped image from it. Visibility is
    // overwritten, so giving an image to a deliberately hidden sprite shows it again; hide it
    // after this call, not before.
    m_pImage = pImage;
    setVisible(notNULL(pImage));
    updateClippedImage();
}

void Sprite::setImage(char const* psName)
{
    KEL_FUNC();
    setImage(pictures()->getImage(psName));
}

void Sprite::setAlpha(float fAlpha)
{
    m_fAlpha = fAlpha;
}

void Sprite::setAngle(float fAngle)
{
    m_fAngle = fAngle;
}

void Sprite::setTint(Color const& tint)
{
    m_tint = tint;
}

void Sprite::getScale(float* pScaleX, float* pScaleY) const
{
    if (pScaleX)
        *pScaleX = m_fScaleX;
    if (pScaleY)
        *pScaleY = m_fScaleY;
}

void Sprite::setScale(float fScale)
{
    KEL_FUNC();
    setScale(fScale, fScale);
}

void Sprite::setScale(float fScaleX, float fScaleY)
{
    KEL_FUNC();
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    // The clip is fixed on the screen, so a new scale makes it cover other image pixels. Without a
    // clip the image is drawn directly and there is nothing to rebuild.
    if (m_pClipRect)
        updateClippedImage();
}

void Sprite::setScale(Point const& scale)
{
    KEL_FUNC();
    setScale(scale.x, scale.y);
}

void Sprite::setPolygon(KEL::List<Point> const& lPoints)
{
    KEL_FUNC();
    m_lPolygon = lPoints;
}

// ---------------------------------------------------------------------------
// Coordinates and rectangles

Point Sprite::screenToImageOf(Point const& point, Image* pImage)
{
    KEL_FUNC();
    // Undoes the drawing transform in reverse order: translation, rotation, scale, then the
    // insertion point. Both scale factors must be non-zero because they divide. With position
    // (100, 50), no rotation, scale 2, pixel scale 1 and insertion point (8, 8), screen point
    // (110, 60) becomes (10, 10), then (5, 5), then (13, 13).
    Point d = point - Point(m_fX, m_fY);
    if (m_fAngle != 0.0f)
        d = rotatePoint(d, -m_fAngle);
    d.x /= m_fScaleX;
    d.y /= m_fScaleY;
    // Without an image the result stays an unscaled offset from the sprite's position.
    if (pImage) {
        float fScale = pImage->getPixelScale();
        d.x *= fScale;
        d.y *= fScale;
        d += pImage->getInsPoint();
    }
    return d;
}

Point Sprite::screenToImage(Point const& point)
{
    KEL_FUNC();
    return screenToImageOf(point, getDisplayImage());
}

Point Sprite::imageToScreen(Point const& point)
{
    KEL_FUNC();
    Point d = point;
    ImagePtr pImage = getDisplayImage();
    if (pImage)
        d -= pImage->getInsPoint();
    // Scaling comes before rotation, so unequal factors stretch along the image's own axes; the
    // other way round a turned image would be stretched along the screen's axes.
    d.x *= m_fScaleX;
    d.y *= m_fScaleY;
    if (m_fAngle != 0.0f)
        d = rotatePoint(d, m_fAngle);
    return d + Point(m_fX, m_fY);
}

// Subtracts no insertion point, so r must already be relative to it. For a rotated sprite the
// result is the axis-aligned rectangle around the turned one, hence larger than the picture.
Rect Sprite::toScreenRect(Rect const& r)
{
    KEL_FUNC();
    Point tl((float)r.left, (float)r.top);
    Point br((float)r.right, (float)r.bottom);
    if (m_fScaleX != 1.0f || m_fScaleY != 1.0f) {
        Point a(tl.x * m_fScaleX, tl.y * m_fScaleY);
        Point b(br.x * m_fScaleX, br.y * m_fScaleY);
        // A negative scale swaps the corners.
        tl = Point(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
        // With scale -2, edges 0 and 10 become 0 and -20; ordering them gives -20 to 0, so left
        // stays below right.
        br = Point(a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y);
    }
    float fAngle = wrapAngle(m_fAngle);
    Point position(m_fX, m_fY);
    if (fAngle != 0.0f) {
        Point rtl;
        Point rbr;
        getRotatedBounds(tl, br, fAngle, &rtl, &rbr);
        tl = rtl;
        br = rbr;
    }
    return Rect(tl + position, br + position, true);
}

// With a clip set this measures the cut image, not the full one.
Rect Sprite::getBoundingRect()
{
    KEL_FUNC();
    ImagePtr pImage = getDisplayImage();
    if (!isVisible() || isNULL(pImage))
        return Rect();
    return toScreenRect(pImage->getRect());
}

Rect Sprite::getContentsBoundingRect()
{
    KEL_FUNC();
    ImagePtr pImage = getDisplayImage();
    if (!isVisible() || isNULL(pImage))
        return Rect();
    return toScreenRect(pImage->getContentsRect());
}

// ---------------------------------------------------------------------------
// Hit tests

bool Sprite::hitTest(Point const& point)
{
    KEL_FUNC();
    switch (m_nHitMode) {
    case HIT_CONTENTS:
        return pointInsideContents(point);
    case HIT_IMAGE:
        return pointInsideImage(point);
    default:
        return pointInsideOpaque(point, 0);
    }
}

void Sprite::setHitMode(int nHitMode)
{
    m_nHitMode = nHitMode;
}

int Sprite::getHitMode()
{
    return m_nHitMode;
}

bool Sprite::pointInsideImage(Point const& point)
{
    KEL_FUNC();
    ImagePtr pImage = getDisplayImage();
    if (isNULL(pImage))
        return false;
    Point q = screenToImage(point);
    // The right and bottom edges are exclusive: on a canvas 32 wide, 31.9 is inside and 32 is
    // outside.
    return q.x >= 0.0f && q.x < (float)pImage->getWidth() && q.y >= 0.0f && q.y < (float)pImage->getHeight();
}

bool Sprite::pointInsideImage(int nX, int nY)
{
    KEL_FUNC();
    return pointInsideImage(Point((float)nX, (float)nY));
}

bool Sprite::pointInsideContents(Point const& point)
{
    KEL_FUNC();
    ImagePtr pImage = getDisplayImage();
    if (isNULL(pImage))
        return false;
    Point q = screenToImage(point);
    // The stored pixels may cover only part of the canvas, so the test starts at their offset:
    // offset 4 and size 10 accept 4 up to, but not including, 14.
    Point o = pImage->getPhysOffset();
    Point e = o + pImage->getPhysSize();
    return o.x <= q.x && q.x < e.x && o.y <= q.y && q.y < e.y;
}

bool Sprite::pointInsideOpaque(Point const& point, int nThreshold)
{
    KEL_FUNC();
    // Comes first because it also rejects a null display image, which the last line dereferences,
    // and keeps the lookup within the stored pixels.
    if (!pointInsideContents(point))
        return false;
    Point q = screenToImage(point);
    return !getDisplayImage()->isTransparent((int)q.x, (int)q.y, nThreshold);
}

// ---------------------------------------------------------------------------
// Overlap

void Sprite::toScreenBox(Rect const& r, Point* pCenter, Point* pSize)
{
    // Returns the box unrotated in size, with the centre already turned about the position;
    // callers pass the angle on separately. For r from -8 to 24 and scale -2, the centre offset is
    // 8 * -2 = -16 and the width is 64: the absolute value keeps a mirrored box's size positive.
    KEL_FUNC();
    Point center(((float)r.left + (float)r.right) * 0.5f * m_fScaleX,
                 ((float)r.top + (float)r.bottom) * 0.5f * m_fScaleY);
    *pCenter = rotatePoint(center, m_fAngle) + Point(m_fX, m_fY);
    *pSize = Point(fabsf((float)r.getWidth() * m_fScaleX), fabsf((float)r.getHeight() * m_fScaleY));
}

bool Sprite::overlapsContents(SpritePtr pOther)
{
    KEL_FUNC();
    ImagePtr pImage = getDisplayImage();
    ImagePtr pOtherImage = pOther ? pOther->getDisplayImage() : ImagePtr();
    if (isNULL(pImage) || isNULL(pOtherImage))
        return false;
    Point c1, s1, c2, s2;
    toScreenBox(pImage->getContentsRect(), &c1, &s1);
    pOther->toScreenBox(pOtherImage->getContentsRect(), &c2, &s2);
    // Compares the turned boxes themselves rather than their axis-aligned bounds, so two tilted
    // sprites whose bounding rectangles merely cross need not count as overlapping.
    return boxesOverlap(c1, s1, m_fAngle, c2, s2, pOther->m_fAngle);
}

bool Sprite::overlaps(SpritePtr pOther)
{
    KEL_FUNC();
    ImagePtr pImage = getDisplayImage();
    ImagePtr pOtherImage = pOther ? pOther->getDisplayImage() : ImagePtr();
    if (isNULL(pImage) || isNULL(pOtherImage))
        return false;
    Point c1, s1, c2, s2;
    toScreenBox(pImage->getRect(), &c1, &s1);
    pOther->toScreenBox(pOtherImage->getRect(), &c2, &s2);
    return boxesOverlap(c1, s1, m_fAngle, c2, s2, pOther->m_fAngle);
}

// ---------------------------------------------------------------------------
// Controllers

void Sprite::addController(SpriteController* pController)
{
    KEL_FUNC();
    // Appended before start runs, so a controller can already find itself in the list. A set
    // m_hControlledLayer means that the mode has registered the sprite, which keeps a second
    // controller from registering it twice.
    m_vControllers.push_back(pController);
    // Without a mode there is nothing to register with; GameMode::addSprite
    // registers a sprite that already has controllers.
    if (!m_hControlledLayer && m_pMode)
        m_pMode->addControlledSprite(this);
    // Last on purpose: start may remove the controller and so delete it, and nothing here touches
    // the pointer afterwards.
    pController->start(this);
}

namespace {

// The position of the controller in the list, or -1.
int findControllerIndex(std::vector<SpriteController*> const& vControllers, SpriteController* pController)
{
    // Compares addresses and never dereferences, so it can be asked about a controller that has
    // already been deleted.
    for (size_t i = 0; i < vControllers.size(); ++i)
        if (vControllers[i] == pController)
            return (int)i;
    return -1;
}

// Runs one step of every controller in the list. A controller whose step
// reports it done leaves the list (found again by value: the step may have
// changed the list) and is deleted.
template <class Step>
void runControllerStep(std::vector<SpriteController*>& vControllers, Step step)
{
    // Uses an index because a step may add controllers and make the vector reallocate, which would
    // invalidate iterators. Controllers appended during the pass are reached in the same pass.
    size_t i = 0;
    while (i < vControllers.size()) {
        SpriteController* pController = vControllers[i];
        if (step(pController)) {
            // Most often still where it was.
            int nIndex = i < vControllers.size() && vControllers[i] == pController
                             ? (int)i
                             : findControllerIndex(vControllers, pController);
            // -1 means that the step itself removed the controller, which deleted it; deleting
            // again would be a double free. After an erase i stays put: with A, B, C and B done at
            // index 1, C slides to index 1 and runs next.
            if (nIndex != -1) {
                vControllers.erase(vControllers.begin() + nIndex);
                delete pController;
            }
        } else {
            ++i;
        }
    }
}

} // namespace

void Sprite::removeController(SpriteController* pController)
{
    KEL_FUNC();
    int nIndex = findControllerIndex(m_vControllers, pController);
    if (nIndex == -1)
        return;
    // Taken out before the delete, so the controller's destructor no longer finds it in the list.
    // The sprite stays registered with its mode even when the list becomes empty;
    // updateControllers then returns at once.
    m_vControllers.erase(m_vControllers.begin() + nIndex);
    delete pController;
}

void Sprite::updateControllers(float fSeconds)
{
    KEL_FUNC();
    // Pausing is checked once per call, so a controller that pauses the sprite during a pass does
    // not stop the controllers after it in that pass.
    if (m_bControllersPaused || m_vControllers.empty())
        return;
    // Keeps the sprite alive while a controller removes it from its mode.
    SpritePtr pSelf(this);
    runControllerStep(m_vControllers,
                      [&](SpriteController* pController) { return pController->update(fSeconds, pSelf); });
}

void Sprite::finishControllers()
{
    KEL_FUNC();
    // Holds a reference for the same reason as updateControllers, but does not look at the pause
    // flag: paused controllers are finished too.
    SpritePtr pSelf(this);
    runControllerStep(m_vControllers, [&](SpriteController* pController) { return pController->finish(pSelf); });
}

int Sprite::getControllerCount()
{
    return (int)m_vControllers.size();
}

SpriteController* Sprite::getController(int nIndex)
{
    KEL_FUNC();
    if (nIndex < 0 || (size_t)nIndex >= m_vControllers.size())
        KEL_THROW(FatalErrorException, KEL::String::format("List index out of range : %d (have %d)", nIndex,
                                                                (int)m_vControllers.size()));
    return m_vControllers[(size_t)nIndex];
}

void Sprite::deleteControllers()
{
    // Detached first, then deleted oldest first.
    std::vector<SpriteController*> vOld;
    // With the member list already empty, a controller destructor that calls removeController
    // finds nothing and cannot cause a second delete. A controller step still running also sees an
    // empty list and ends.
    vOld.swap(m_vControllers);
    for (SpriteController* pController : vOld)
        delete pController;
}

void Sprite::deleteAllControllers()
{
    KEL_FUNC();
    deleteControllers();
}

bool Sprite::areControllersPaused()
{
    return m_bControllersPaused;
}

void Sprite::pauseControllers()
{
    m_bControllersPaused = true;
}

void Sprite::resumeControllers()
{
    m_bControllersPaused = false;
}

// ---------------------------------------------------------------------------
// Hooks

void Sprite::onMouseEnter()
{
}

void Sprite::onMouseLeave()
{
}

void Sprite::onMouseMove(int, int)
{
}

bool Sprite::onMouseButtonDown(int)
{
    // False leaves the event unconsumed; a subclass that handles it returns true. The other bool
    // input hooks answer the same way.
    return false;
}

bool Sprite::onMouseButtonUp(int)
{
    return false;
}

void Sprite::onFocusGained()
{
}

void Sprite::onFocusLost()
{
}

bool Sprite::onKeyDown(int, int)
{
    return false;
}

bool Sprite::onKeyUp(int, int)
{
    return false;
}

bool Sprite::onChar(int)
{
    return false;
}

void Sprite::onPositionChanging(int, int)
{
}

void Sprite::onPositionChanged()
{
    KEL_FUNC();
    // The clip rectangle stays put while the image moves, so a different part shows. It must come
    // before updateTooltip, which measures the display image. An override has to call this
    // version, or the cut and the tooltip keep the old place.
    if (m_pClipRect)
        updateClippedImage();
    updateTooltip();
}

void Sprite::onAddedToMode()
{
}

void Sprite::onRemovedFromMode()
{
    KEL_FUNC();
    // The mode must still be known here to release the tooltip, so both members are cleared only
    // afterwards.
    if (m_hTooltip && m_pMode)
        m_pMode->removeTooltip(m_hTooltip);
    m_hTooltip = nullptr;
    m_pMode = nullptr;
}

void Sprite::updateTooltip()
{
    KEL_FUNC();
    // Makes the method callable at any time, including from setVisible during construction, when
    // there is neither tooltip nor mode.
    if (!m_hTooltip || !m_pMode)
        return;
    m_pMode->setTooltipEnabled(m_hTooltip, isVisible());
    m_pMode->setTooltipArea(m_hTooltip, getContentsBoundingRect());
}

// ---------------------------------------------------------------------------
// User data

KEL::Hash<KEL::String, void*>& Sprite::userData() const
{
    KEL_FUNC();
    // Made on first use: most sprites never carry user data, and an empty
    // table of 97 buckets is many times the size of the sprite itself.
    if (!m_pUserData)
        m_pUserData = new KEL::Hash<KEL::String, void*>(97);
    return *m_pUserData;
}

void Sprite::setUserData(char const* psName, void* pData)
{
    KEL_FUNC();
    userData().setAt(KEL::String(psName), pData);
}

void* Sprite::getUserData(char const* psName) const
{
    KEL_FUNC();
    // Goes through userData, so even a read creates the table. hasUserData does not, which makes
    // it the cheaper test for a name that may be absent.
    return userData().getAt(KEL::String(psName));
}

bool Sprite::hasUserData(char const* psName) const
{
    KEL_FUNC();
    return m_pUserData && m_pUserData->hasKey(KEL::String(psName));
}

// ---------------------------------------------------------------------------
// Mode and tooltip

void Sprite::setMode(ISpriteMode* pMode)
{
    KEL_FUNC();
    // Stored before the hook, so onAddedToMode can already use getMode. This call does not put the
    // sprite into any layer.
    m_pMode = pMode;
    onAddedToMode();
}

void Sprite::setTooltip(char const* psText, Point const& position)
{
    KEL_FUNC();
    KEL_ASSERT(m_pMode);
    if (m_hTooltip) {
        m_pMode->setTooltipPosition(m_hTooltip, position);
        // The comparison is exact, so only the value from noPosition lets the tooltip follow the
        // mouse. The area is not passed here, since updateTooltip maintains it.
        m_pMode->setTooltipPositionFixed(m_hTooltip, position != noPosition());
        m_pMode->setTooltipText(m_hTooltip, psText);
        return;
    }
    m_hTooltip = m_pMode->addTooltip(getContentsBoundingRect(), psText, position);
}

void Sprite::setTooltipStyle(char const* psStyle)
{
    KEL_FUNC();
    KEL_ASSERT(m_pMode);
    // setTooltip has to come first, as there is no tooltip to style before it.
    KEL_ASSERT(m_hTooltip);
    m_pMode->setTooltipStyle(m_hTooltip, psStyle);
}

void Sprite::removeTooltip()
{
    KEL_FUNC();
    // Tested before the assertion, so a sprite with no tooltip may call this even without a mode.
    if (!m_hTooltip)
        return;
    KEL_ASSERT(m_pMode);
    m_pMode->removeTooltip(m_hTooltip);
    m_hTooltip = nullptr;
}

// ---------------------------------------------------------------------------
// Copies and the video driver

SpritePtr Sprite::clone()
{
    KEL_FUNC();
    // Creates a plain Sprite even when called on a subclass. The image itself is shared, so moving
    // its insertion point through one sprite shifts the other as well.
    SpritePtr pCopy = new Sprite(m_pImage, Point(m_fX, m_fY), m_nZOrder);
    pCopy->setAngle(m_fAngle);
    pCopy->setTint(m_tint);
    pCopy->setScale(m_fScaleX, m_fScaleY);
    pCopy->setAlpha(m_fAlpha);
    // Set after angle and scale, so the cut is made with the final transform.
    if (m_pClipRect)
        pCopy->setClipRect(*m_pClipRect);
    // Must follow the constructor, whose setImage derives visibility from the image; this restores
    // the hidden state of a sprite with an image, or the visible state of one without.
    pCopy->setVisible(m_bVisible);
    pCopy->setBlendMode(m_nBlendMode);
    pCopy->setMaskMode(m_nMaskMode);
    pCopy->setMasked(m_bMasked);
    pCopy->setHitMode(m_nHitMode);
    pCopy->setPolygon(m_lPolygon);
    return pCopy;
}

void Sprite::setVideoDriver(IVideoDriver* pDriver)
{
    // Only stores the pointer; the previous driver is not deleted, so its lifetime is up to the
    // caller.
    s_pVideoDriver = pDriver;
}

IVideoDriver* Sprite::getVideoDriver()
{
    return s_pVideoDriver;
}
