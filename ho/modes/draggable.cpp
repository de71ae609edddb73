/*
 * Moves sprites on behalf of a dragger, which reports pick-up and release through onCallback and
 * calls the position methods in between. Two z orders are in play: m_nZOrder is the resting one,
 * and the drag value is written straight to the sprite so that the resting one survives. The grab
 * offset links setGrabPoint, setPosition and dragTo, and is zeroed on release. A group implements
 * the same operations by looping over its members, and hitTest must have found a member before the
 * group's position means anything.
 */
#include "ho/modes/draggable.h"

#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "ho/modes/spritedragger.h"
#include "kel/callstack.h"

// ---------------------------------------------------------------------------
// Draggable

Draggable::Draggable(SpritePtr pSprite, int nDragZOrder, bool bFlyBack)
{
    KEL_FUNC();
    init(pSprite, nDragZOrder, bFlyBack);
}

Draggable::Draggable()
{
    KEL_FUNC();
    init(SpritePtr(), 0, false);
}

Draggable::~Draggable()
{
}

// Home and grab offset start at (0, 0); the home becomes meaningful with the first pick-up or a
// call of setHomePosition.
void Draggable::init(SpritePtr pSprite, int nDragZOrder, bool bFlyBack)
{
    m_nDragZOrder = nDragZOrder;
    m_nZOrder = notNULL(pSprite) ? pSprite->getZOrder() : 0;
    m_bFlyBack = bFlyBack;
    m_nFlyBackSpeed = DEFAULT_FLY_BACK_SPEED;
    m_pSprite = pSprite;
    m_ptGrabOffset = Point(0.0f, 0.0f);
    m_bEnabled = true;
    m_ptHome = Point(0.0f, 0.0f);
}

void Draggable::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    SpriteDragger* pDragger = static_cast<SpriteDragger*>(pData);
    if (nId == SpriteDragger::CB_DRAG_STARTED) {
        // Set on the sprite and not through setZOrder, which would overwrite m_nZOrder, the value
        // needed again on release.
        m_pSprite->setZOrder(m_nDragZOrder);
        m_ptHome = pDragger->getStartPosition();
    } else if (nId == SpriteDragger::CB_DRAG_RELEASED) {
        setZOrder(m_nZOrder);
        if (m_bFlyBack) {
            // The dragger hears of the flight before the controller is attached, so the start is
            // reported ahead of the end.
            pDragger->onCallback(SpriteDragger::CB_FLY_BACK_STARTED, m_pSprite.getObject());
            // The setZOrder call above has already lowered the sprite, so it is raised again to
            // stay at the drag z order during the flight.
            m_pSprite->setZOrder(m_nDragZOrder);
            FlyBackFlight* pFlight = new FlyBackFlight();
            // The duration follows from the distance: at the default speed of 500, a drop 250
            // pixels from home takes half a second.
            pFlight->add(new SCLinearPath(m_pSprite->getPosition(), m_ptHome, (float)m_nFlyBackSpeed,
                                          SCLinearPath::BY_SPEED));
            pFlight->add(new SCSetZOrder(m_nZOrder));
            // Queued last, so the sprite is home and back at its normal z order when the dragger
            // hears that the flight ended.
            pFlight->add(new SCCallback(pDragger, SpriteDragger::CB_FLY_BACK_ENDED, m_pSprite.getObject()));
            m_pSprite->addController(pFlight);
        }
        // From here a non-exact setPosition puts the sprite on the given point itself, which
        // Inventory::layout needs to centre a piece.
        m_ptGrabOffset = Point(0.0f, 0.0f);
    }
}

bool Draggable::hitTest(Point const& point)
{
    KEL_FUNC();
    return m_bEnabled && m_pSprite->hitTest(point);
}

// Example for the non-exact case: a sprite at (100, 50) grabbed at (110, 60) has the offset (10,
// 10), so moving the pointer to (210, 160) puts the sprite at (200, 150).
void Draggable::setPosition(int nX, int nY, bool bExact)
{
    KEL_FUNC();
    if (bExact)
        m_pSprite->setPosition(nX, nY);
    else
        m_pSprite->setPosition((float)nX - m_ptGrabOffset.x, (float)nY - m_ptGrabOffset.y);
}

void Draggable::moveBy(Point const& delta)
{
    KEL_FUNC();
    m_pSprite->setPosition(m_pSprite->getPosition() + delta);
}

int Draggable::getZOrder()
{
    return m_nZOrder;
}

void Draggable::setZOrder(int nZOrder)
{
    KEL_FUNC();
    m_nZOrder = nZOrder;
    m_pSprite->setZOrder(nZOrder);
}

void Draggable::setGrabPoint(Point const& point)
{
    KEL_FUNC();
    m_ptGrabOffset = point - getPosition();
}

void Draggable::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
}

Point Draggable::getPosition()
{
    KEL_FUNC();
    return m_pSprite->getPosition();
}

Point Draggable::getGrabOffset()
{
    return m_ptGrabOffset;
}

void Draggable::setGrabOffset(Point const& offset)
{
    m_ptGrabOffset = offset;
}

SpritePtr Draggable::getSprite()
{
    return m_pSprite;
}

void Draggable::setSprite(SpritePtr pSprite)
{
    // Just the pointer changes: m_nZOrder, the home and the grab offset keep their values, and the
    // new sprite does not receive the z order until setZOrder or a drag callback.
    m_pSprite = pSprite;
}

Rect Draggable::getRect()
{
    KEL_FUNC();
    return m_pSprite->getContentsBoundingRect();
}

bool Draggable::isFlyBack()
{
    return m_bFlyBack;
}

void Draggable::setFlyBack(bool bFlyBack)
{
    m_bFlyBack = bFlyBack;
}

void Draggable::setFlyBackSpeed(int nSpeed)
{
    m_nFlyBackSpeed = nSpeed;
}

int Draggable::getFlyBackSpeed()
{
    return m_nFlyBackSpeed;
}

void Draggable::setHomePosition(Point const& home)
{
    m_ptHome = home;
}

Rect Draggable::overlap(Rect const& r, Rect const& area)
{
    Rect result;
    // The comparisons are strict, so rectangles that merely share an edge do not overlap and the
    // result stays as constructed.
    if (r.right > area.left && r.left < area.right && r.bottom > area.top && r.top < area.bottom) {
        result.left = r.left > area.left ? r.left : area.left;
        result.top = r.top > area.top ? r.top : area.top;
        result.right = r.right < area.right ? r.right : area.right;
        result.bottom = r.bottom < area.bottom ? r.bottom : area.bottom;
    }
    return result;
}

bool Draggable::dragTo(int nX, int nY, Rect area)
{
    KEL_FUNC();
    Point old = getPosition();
    // The sprite is moved first because getRect measures it where it stands; a refused move is
    // then undone.
    setPosition(nX, nY, false);
    Rect r = getRect();
    // The intersection equals the rectangle only when the whole of it lies in the area. With an
    // area from 0 to 800, a sprite spanning 790 to 830 is cut to 790 to 800, differs, and is
    // refused. An all-zero rectangle passes, so a hidden sprite is not held back.
    if (overlap(r, area) != r) {
        // Exact, since the old position is the sprite's own and must not have the grab offset
        // subtracted.
        setPosition((int)old.x, (int)old.y, true);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// LinkedDraggable

LinkedDraggable::LinkedDraggable(DraggableList const& lLinks) : Draggable(), m_lLinks(lLinks)
{
    KEL_FUNC();
    m_bEnabled = true;
    // Reads the first member's z order, which the loop then gives to the whole group.
    int nZOrder = getZOrder();
    for (int i = 0; i < m_lLinks.getLength(); ++i)
        m_lLinks.getAtRef(i)->setZOrder(nZOrder);
}

LinkedDraggable::~LinkedDraggable()
{
}

void LinkedDraggable::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // A copy: a member's answer may change the group.
    DraggableList lLinks = m_lLinks;
    for (int i = 0; i < lLinks.getLength(); ++i) {
        DraggablePtr pLink = lLinks.getAt(i);
        // Must come before setHomePosition, because on a pick-up the member's own handler writes
        // the dragger's start position into its home. On release, each member with fly-back starts
        // its own flight and reports it to the dragger separately.
        pLink->onCallback(nId, pData);
        // Each member flies back to where it stood itself, not to the
        // group's start (which is the hit member's).
        if (nId == SpriteDragger::CB_DRAG_STARTED)
            pLink->setHomePosition(pLink->getPosition());
    }
}

bool LinkedDraggable::hitTest(Point const& point)
{
    KEL_FUNC();
    if (!m_bEnabled)
        return false;
    // Cleared before the search, so that after a miss getPosition gives (0, 0) and not the place
    // of an earlier hit.
    m_pHitLink = nullptr;
    for (int i = 0; i < m_lLinks.getLength(); ++i) {
        DraggablePtr pLink = m_lLinks.getAt(i);
        if (pLink->hitTest(point)) {
            m_pHitLink = pLink;
            return true;
        }
    }
    return false;
}

void LinkedDraggable::setPosition(int nX, int nY, bool bExact)
{
    KEL_FUNC();
    // With bExact false each member subtracts its own grab offset, which preserves the spacing.
    // Members at x 90 and 130 grabbed at 100 have offsets 10 and -30; a pointer at 150 puts them
    // at 140 and 180.
    for (int i = 0; i < m_lLinks.getLength(); ++i)
        m_lLinks.getAtRef(i)->setPosition(nX, nY, bExact);
}

void LinkedDraggable::moveBy(Point const& delta)
{
    KEL_FUNC();
    for (int i = 0; i < m_lLinks.getLength(); ++i)
        m_lLinks.getAtRef(i)->moveBy(delta);
}

int LinkedDraggable::getZOrder()
{
    KEL_FUNC();
    return m_lLinks.getAt(0)->getZOrder();
}

void LinkedDraggable::setZOrder(int nZOrder)
{
    KEL_FUNC();
    for (int i = 0; i < m_lLinks.getLength(); ++i)
        m_lLinks.getAtRef(i)->setZOrder(nZOrder);
}

void LinkedDraggable::setGrabPoint(Point const& point)
{
    KEL_FUNC();
    for (int i = 0; i < m_lLinks.getLength(); ++i)
        m_lLinks.getAtRef(i)->setGrabPoint(point);
}

Point LinkedDraggable::getPosition()
{
    KEL_FUNC();
    if (isNULL(m_pHitLink))
        return Point(0.0f, 0.0f);
    return m_pHitLink->getPosition();
}

SpritePtr LinkedDraggable::getSprite()
{
    // A group has no single sprite, so callers must test for null, as Inventory::layout does.
    return SpritePtr();
}

Rect LinkedDraggable::getRect()
{
    KEL_FUNC();
    Rect result;
    for (int i = 0; i < m_lLinks.getLength(); ++i) {
        Rect r = m_lLinks.getAtRef(i)->getRect();
        // The first rectangle replaces the initial one; merging with that instead would stretch
        // the union to the origin.
        if (i == 0) {
            result = r;
            continue;
        }
        if (r.left < result.left)
            result.left = r.left;
        if (r.top < result.top)
            result.top = r.top;
        if (r.right > result.right)
            result.right = r.right;
        if (r.bottom > result.bottom)
            result.bottom = r.bottom;
    }
    return result;
}

bool LinkedDraggable::dragTo(int nX, int nY, Rect area)
{
    KEL_FUNC();
    setPosition(nX, nY, false);
    Point d(0.0f, 0.0f);
    Rect r = getRect();
    // Collects one correction for the whole group, so the members keep their arrangement. If the
    // union reaches x 830 and the area ends at 800, d.x becomes -30 and every member moves 30
    // pixels left.
    if (r.left < area.left)
        d.x += (float)(area.left - r.left);
    if (r.top < area.top)
        d.y += (float)(area.top - r.top);
    if (r.right > area.right)
        d.x += (float)(area.right - r.right);
    if (r.bottom > area.bottom)
        d.y += (float)(area.bottom - r.bottom);
    moveBy(d);
    return true;
}

void LinkedDraggable::addLink(DraggablePtr pLink)
{
    KEL_FUNC();
    // The z order comes from the first member, so the group must not be empty here; it is read
    // before the newcomer joins.
    pLink->setZOrder(getZOrder());
    m_lLinks.addTail(pLink);
}

void LinkedDraggable::removeLink(DraggablePtr pLink)
{
    KEL_FUNC();
    m_lLinks.remove(m_lLinks.indexOf(pLink));
}

bool LinkedDraggable::hasLink(DraggablePtr pLink)
{
    return m_lLinks.indexOf(pLink) != -1;
}

DraggablePtr LinkedDraggable::getHitLink()
{
    return m_pHitLink;
}

DraggableList LinkedDraggable::getLinks()
{
    return m_lLinks;
}
