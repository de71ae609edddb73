/*
 * Moves sprites with the mouse through four states: idle, dragging with the button held, carrying
 * after a click, and flying back. The mouse handlers choose the state, beginDrag and stopDragging
 * open and close a move, and the target hears of each stage through its onCallback. Flights are
 * started and ended by callbacks, not by the mouse, and no new drag begins while one runs. The
 * list of draggables is sorted from the highest z to the lowest, and reordering hands the same z
 * values round among them.
 */
#include "ho/modes/spritedragger.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

#include <cmath>

SpriteDragger::SpriteDragger()
    : m_pTarget(nullptr),
      m_nDragStyle(0),
      m_nState(STATE_IDLE),
      m_bDropOnLeave(false),
      m_nStartTicks(0),
      m_pPickSound(new SoundSample("")),
      m_pDropSound(new SoundSample("")),
      m_pMoveSound(new SoundSample(""))
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    m_rcDragArea = Rect(0, 0, pApp->getScreenWidth(), pApp->getScreenHeight());
    // Both styles are on until a DragStyle line says otherwise: a short click picks a sprite up, a
    // longer hold drags it until the release.
    setDragStyle(STYLE_DRAG_DROP | STYLE_PICK_DROP);
}

SpriteDragger::~SpriteDragger()
{
}

void SpriteDragger::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_FLY_BACK_STARTED) {
        m_nState = STATE_FLYING_BACK;
        // The data must be a Sprite pointer, since a void pointer is cast back unchecked. The list
        // holds a reference, so checkFlights can still look at the sprite later.
        m_lFlyingSprites.addTail(SpritePtr(static_cast<Sprite*>(pData)));
    } else if (nId == CB_FLY_BACK_ENDED) {
        m_nState = STATE_IDLE;
        m_lFlyingSprites.removeAll();
    } else {
        return;
    }
    // Told after the change of state, so the target already sees the new answer of isFlyingBack.
    if (m_pTarget)
        m_pTarget->onCallback(nId, pData);
}

bool SpriteDragger::compareZOrder(DraggablePtr a, DraggablePtr b, void*)
{
    return a->getZOrder() > b->getZOrder();
}

void SpriteDragger::sortDraggables()
{
    m_lDraggables.customSort(&SpriteDragger::compareZOrder, nullptr);
}

void SpriteDragger::add(DraggablePtr pDraggable)
{
    KEL_FUNC();
    m_lDraggables.addTail(pDraggable);
    sortDraggables();
}

void SpriteDragger::add(DraggableList const& lDraggables)
{
    KEL_FUNC();
    m_lDraggables.append(lDraggables);
    sortDraggables();
}

void SpriteDragger::remove(DraggablePtr pDraggable)
{
    KEL_FUNC();
    m_lDraggables.remove(m_lDraggables.indexOf(pDraggable));
}

void SpriteDragger::removeAll()
{
    m_lDraggables.removeAll();
}

bool SpriteDragger::contains(DraggablePtr pDraggable)
{
    return m_lDraggables.indexOf(pDraggable) != -1;
}

void SpriteDragger::setCallbackTarget(ICallbackTarget* pTarget)
{
    m_pTarget = pTarget;
}

void SpriteDragger::checkFlights()
{
    // Gets out of a flight whose CB_FLY_BACK_ENDED never came, for example because its controller
    // was removed. Without this the state would stay at flying back and every later press would be
    // refused. One sprite that still has its flight is enough to keep waiting.
    if (m_nState != STATE_FLYING_BACK)
        return;
    for (int i = 0; i < m_lFlyingSprites.getLength(); ++i)
        if (m_lFlyingSprites.getAtRef(i)->findController<FlyBackFlight>(0) != nullptr)
            return;
    GameApp::getInstance()->addRuntimeWarning(0, "SpriteDragger : a fly-back ended without reaching its home");
    m_nState = STATE_IDLE;
    m_lFlyingSprites.removeAll();
}

bool SpriteDragger::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    checkFlights();
    if (nButton != 1 || m_nState != STATE_IDLE)
        return false;
    Point p((float)nX, (float)nY);
    // Remembered even when drag-drop is off, because a pick in onMouseButtonUp needs press and
    // release on the same draggable.
    m_pPressed = draggableAt(p);
    if (!(m_nDragStyle & STYLE_DRAG_DROP))
        return false;
    DraggablePtr pHit = draggableAt(p);
    if (isNULL(pHit))
        return false;
    m_nState = STATE_DRAGGING;
    beginDrag(pHit, p);
    return true;
}

bool SpriteDragger::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    checkFlights();
    if (nButton != 1)
        return false;
    Point p((float)nX, (float)nY);
    switch (m_nState) {
    case STATE_IDLE: {
        if (!(m_nDragStyle & STYLE_PICK_DROP))
            return false;
        DraggablePtr pHit = draggableAt(p);
        if (isNULL(pHit) || pHit != m_pPressed)
            return false;
        m_nState = STATE_CARRYING;
        beginDrag(pHit, p);
        return true;
    }
    case STATE_DRAGGING: {
        // With both styles on, a short hold that barely moved the sprite counts as a click and
        // turns into carrying. The distance is measured between sprite positions, not pointer
        // positions, and compared squared, which saves the root.
        if (m_nDragStyle & STYLE_PICK_DROP) {
            float fDistance = (m_pDraggable->getPosition() - m_ptStart).getLengthSquared();
            uint32_t nHeld = GameApp::getInstance()->getTicks() - m_nStartTicks;
            if (!std::isnan(fDistance) && fDistance <= (float)CLICK_DISTANCE_SQUARED && nHeld <= (uint32_t)CLICK_TICKS) {
                m_nState = STATE_CARRYING;
                return true;
            }
        }
        stopDragging();
        return true;
    }
    case STATE_CARRYING:
        // While a sprite is carried, onMouseButtonDown refuses the press, so it is the release of
        // the second click that drops it.
        stopDragging();
        return true;
    default:
        return false;
    }
}

bool SpriteDragger::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    checkFlights();
    if (m_nState != STATE_DRAGGING && m_nState != STATE_CARRYING)
        return false;
    // The button is up although no release arrived here. This is checked only while dragging, as a
    // carried sprite moves with the button up anyway.
    bool bLost = m_nState == STATE_DRAGGING && !GameApp::getInstance()->isMouseButtonDown(1);
    bool bMoved = m_pDraggable->dragTo(nX, nY, m_rcDragArea);
    if (bLost || (!bMoved && m_bDropOnLeave)) {
        // Goes through the normal release, so a short hold may still turn into carrying instead of
        // a drop.
        onMouseButtonUp(1, nX, nY);
        return false;
    }
    if (m_pTarget)
        m_pTarget->onCallback(CB_DRAG_MOVED, m_pDraggable.getObject());
    m_pMoveSound->play();
    return true;
}

void SpriteDragger::setDragArea(Rect const& area)
{
    m_rcDragArea = area;
}

Rect SpriteDragger::getDragArea()
{
    return m_rcDragArea;
}

void SpriteDragger::setDropOnLeave(bool bDrop)
{
    m_bDropOnLeave = bDrop;
}

bool SpriteDragger::getDropOnLeave()
{
    return m_bDropOnLeave;
}

KEL::List<int> SpriteDragger::getSortedZOrders()
{
    KEL_FUNC();
    sortDraggables();
    KEL::List<int> lZOrders;
    for (int i = 0; i < m_lDraggables.getLength(); ++i)
        lZOrders.addTail(m_lDraggables.getAtRef(i)->getZOrder());
    return lZOrders;
}

void SpriteDragger::bringToFront()
{
    KEL_FUNC();
    // The z values are saved before the list is reordered and then dealt out again from the top.
    // With A 30, B 20, C 10 and C current, the result is C 30, A 20, B 10; no sprite rises above
    // the range the draggables already had.
    KEL::List<int> lZOrders = getSortedZOrders();
    if (notNULL(m_pDraggable)) {
        int nAt = m_lDraggables.indexOf(m_pDraggable);
        if (nAt > 0)
            m_lDraggables.addHead(m_lDraggables.remove(nAt));
    }
    for (int i = 0; i < m_lDraggables.getLength(); ++i)
        m_lDraggables.getAtRef(i)->setZOrder(lZOrders.getAt(i));
}

void SpriteDragger::shuffleZOrders()
{
    KEL_FUNC();
    KEL::List<int> lZOrders = getSortedZOrders();
    int nStart = 0;
    if (notNULL(m_pDraggable)) {
        int nAt = m_lDraggables.indexOf(m_pDraggable);
        if (nAt > 0) {
            m_lDraggables.addHead(m_lDraggables.remove(nAt));
            m_pDraggable->setZOrder(lZOrders.remove(0));
            nStart = 1;
        }
    }
    KEL::Random::shuffle(lZOrders);
    // When the current draggable has been moved to the head and given the highest value, lZOrders
    // is one shorter than the list, hence i - nStart.
    for (int i = nStart; i < m_lDraggables.getLength(); ++i)
        m_lDraggables.getAtRef(i)->setZOrder(lZOrders.getAt(i - nStart));
}

void SpriteDragger::sendToBack(DraggablePtr pDraggable)
{
    KEL_FUNC();
    KEL::List<int> lZOrders = getSortedZOrders();
    int nAt = m_lDraggables.indexOf(pDraggable);
    // With A 30, B 20, C 10, sending A back gives B 30, C 20, A 10. A draggable not in the list
    // changes nothing.
    if (nAt != -1)
        m_lDraggables.addTail(m_lDraggables.remove(nAt));
    for (int i = 0; i < m_lDraggables.getLength(); ++i)
        m_lDraggables.getAtRef(i)->setZOrder(lZOrders.getAt(i));
}

bool SpriteDragger::isDragging()
{
    return m_nState == STATE_DRAGGING || m_nState == STATE_CARRYING;
}

bool SpriteDragger::isFlyingBack()
{
    return m_nState == STATE_FLYING_BACK;
}

DraggablePtr SpriteDragger::getDraggable()
{
    return m_pDraggable;
}

Point SpriteDragger::getStartPosition()
{
    return m_ptStart;
}

void SpriteDragger::setDraggable(DraggablePtr pDraggable, bool bSnapToPointer)
{
    KEL_FUNC();
    if (bSnapToPointer && notNULL(pDraggable)) {
        Point mouse = GameApp::getInstance()->getMousePosition();
        pDraggable->setPosition((int)mouse.x, (int)mouse.y, false);
    }
    // State, start position and grab point stay as they were. During CB_DRAG_RELEASED the target
    // may pass another draggable, or null to let go, and stopDragging acts on what it finds here.
    m_pDraggable = pDraggable;
}

void SpriteDragger::setPickSound(KEL::SmartPtr<SoundSample> pSound)
{
    m_pPickSound = pSound;
}

void SpriteDragger::setDropSound(KEL::SmartPtr<SoundSample> pSound)
{
    m_pDropSound = pSound;
}

void SpriteDragger::setMoveSound(KEL::SmartPtr<SoundSample> pSound)
{
    m_pMoveSound = pSound;
}

void SpriteDragger::setDragStyle(int nStyle)
{
    m_nDragStyle = nStyle;
}

void SpriteDragger::beginDrag(DraggablePtr pDraggable, Point const& point)
{
    KEL_FUNC();
    // The caller sets the state first, so isDragging is already true for whoever hears
    // CB_DRAG_STARTED.
    KEL_ASSERT(isDragging());
    m_pDraggable = pDraggable;
    m_ptGrab = point;
    pDraggable->setGrabPoint(point);
    m_ptStart = pDraggable->getPosition();
    m_nStartTicks = GameApp::getInstance()->getTicks();
    pDraggable->onCallback(CB_DRAG_STARTED, this);
    if (m_pTarget)
        m_pTarget->onCallback(CB_DRAG_STARTED, pDraggable.getObject());
    m_pPickSound->play();
}

void SpriteDragger::stopDragging()
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(m_pDraggable));
    KEL_ASSERT(isDragging());
    DraggablePtr pDraggable = m_pDraggable;
    // Must come before the callbacks: if the target starts a fly-back in answer, onCallback sets
    // the state to flying back, and setting it to idle afterwards would wipe that out.
    // bringToFront in turn needs m_pDraggable before the target can exchange it.
    m_nState = STATE_IDLE;
    bringToFront();
    if (m_pTarget)
        m_pTarget->onCallback(CB_DRAG_RELEASED, pDraggable.getObject());
    // The owner may have exchanged the current draggable (for the group a
    // piece was joined to) or let go of it (a piece fixed in place): the
    // rest of the drop goes to the current one, if any.
    if (notNULL(m_pDraggable))
        m_pDraggable->onCallback(CB_DRAG_RELEASED, this);
    m_pDraggable = nullptr;
    m_pDropSound->play();
}

DraggablePtr SpriteDragger::draggableAt(Point const& point)
{
    KEL_FUNC();
    DraggablePtr pBest;
    // A draggable with a negative z is never found. The whole list is searched instead of taking
    // the first hit, so the answer holds even if z values changed since the last sort; among
    // equals the earlier one wins.
    int nBest = -1;
    for (int i = 0; i < m_lDraggables.getLength(); ++i) {
        DraggablePtr pDraggable = m_lDraggables.getAt(i);
        if (!pDraggable->hitTest(point))
            continue;
        int nZOrder = pDraggable->getZOrder();
        if (nZOrder > nBest) {
            nBest = nZOrder;
            pBest = pDraggable;
        }
    }
    return pBest;
}

DraggableList SpriteDragger::getDraggables()
{
    return m_lDraggables;
}
