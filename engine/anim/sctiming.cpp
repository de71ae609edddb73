/*
 * Ends or hands on a sprite's work by the answer each step returns: false keeps a controller
 * waiting, true lets its holder delete it. Plain waits ask the timer that the base update has just
 * advanced, while the conditional kinds ask the sprite how many controllers it still has. Two
 * classes own a second controller through a raw pointer, and setting that pointer to null marks
 * the moment ownership ends, so their destructors can delete it without a check.
 */
#include "engine/anim/sctiming.h"

#include "engine/gfx/spritemode.h"
#include "kel/callstack.h"

namespace {

// Whether the sprite's list holds nothing but one controller.
bool isLastController(SpritePtr pSprite)
{
    // The count includes the controller that asks, so 1 means it is alone, or that the composite
    // holding it is. Two conditional controllers directly on one sprite hold the count at 2 and
    // keep each other waiting.
    return pSprite->getControllerCount() == 1;
}

// Out of its mode, when it has one.
void removeFromMode(SpritePtr pSprite)
{
    KEL_FUNC();
    if (ISpriteMode* pMode = pSprite->getMode())
        pMode->removeSprite(pSprite);
}

} // namespace

// ---------------------------------------------------------------------------
// Waits

SCDelay::SCDelay(float fDuration)
{
    KEL_FUNC();
    m_pTimer->setDuration(fDuration, true);
}

bool SCDelay::apply(SpritePtr)
{
    return m_pTimer->isDone();
}

SCRandomDelay::SCRandomDelay(float fMin, float fMax) : m_fMin(fMin), m_fMax(fMax)
{
}

void SCRandomDelay::start(SpritePtr)
{
    KEL_FUNC();
    // Drawn here and not in the constructor, so each start gets a new wait.
    float fDuration = (float)m_random.getDouble((double)m_fMin, (double)m_fMax);
    m_pTimer->setDuration(fDuration, true);
}

bool SCRandomDelay::apply(SpritePtr)
{
    return m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// SCDelayController

SCDelayController::SCDelayController(float fDelay, SpriteController* pHeld)
    : m_fDelay(fDelay), m_pHeld(pHeld), m_bStarted(false)
{
}

SCDelayController::~SCDelayController()
{
    KEL_FUNC();
    delete m_pHeld;
}

// Overrides update, not apply, because the held controller needs the seconds themselves. With a
// delay of 0.5 and frames of 0.3, the first frame leaves 0.2 and returns false; the second leaves
// -0.1, so the held controller starts and is advanced by 0.1. From then on it gets whole frames.
bool SCDelayController::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    if (!m_pHeld)
        return true;
    float fStep = fSeconds;
    if (!m_bStarted) {
        if (m_fDelay > 0.0f) {
            m_fDelay -= fSeconds;
            if (m_fDelay > 0.0f)
                return false;
            // The part of the frame that passed the end of the wait.
            fStep = -m_fDelay;
        }
        m_bStarted = true;
        m_pHeld->start(pSprite);
    }
    if (!m_pHeld->update(fStep, pSprite))
        return false;
    // Cleared as well as deleted, so that the destructor does not delete it again and a later call
    // simply reports done.
    delete m_pHeld;
    m_pHeld = nullptr;
    return true;
}

bool SCDelayController::finish(SpritePtr pSprite)
{
    KEL_FUNC();
    if (!m_pHeld)
        return true;
    // The flag also ends the wait: if the held controller keeps running after its finish, later
    // updates go straight to it, whatever is left of the delay.
    if (!m_bStarted) {
        m_bStarted = true;
        m_pHeld->start(pSprite);
    }
    return m_pHeld->finish(pSprite);
}

// ---------------------------------------------------------------------------
// Removal

SCRemove::SCRemove()
{
}

bool SCRemove::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    removeFromMode(pSprite);
    return true;
}

SCRemoveWhenDone::SCRemoveWhenDone()
{
}

bool SCRemoveWhenDone::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    if (!isLastController(pSprite))
        return false;
    removeFromMode(pSprite);
    return true;
}

// ---------------------------------------------------------------------------
// Callbacks

SCCallback::SCCallback(ICallbackTarget* pTarget, int nId, void* pData)
    : m_pTarget(pTarget), m_nId(nId), m_pData(pData)
{
}

bool SCCallback::apply(SpritePtr)
{
    KEL_FUNC();
    if (m_pTarget)
        m_pTarget->onCallback(m_nId, m_pData);
    return true;
}

SCCallbackWhenDone::SCCallbackWhenDone(ICallbackTarget* pTarget, int nId, void* pData)
    : m_pTarget(pTarget), m_nId(nId), m_pData(pData)
{
}

bool SCCallbackWhenDone::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    if (!isLastController(pSprite))
        return false;
    if (m_pTarget)
        m_pTarget->onCallback(m_nId, m_pData);
    return true;
}

// ---------------------------------------------------------------------------
// SCWhenDone

SCWhenDone::SCWhenDone(SpriteController* pHeld) : m_pHeld(pHeld)
{
}

SCWhenDone::~SCWhenDone()
{
    KEL_FUNC();
    delete m_pHeld;
}

bool SCWhenDone::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    // The count alone would also pass inside a composite that is the sprite's only entry;
    // comparing the entry itself rules that out.
    if (!isLastController(pSprite) || pSprite->getController(0) != this)
        return false;
    SpriteController* pHeld = m_pHeld;
    // Given up before the hand-over, since the sprite owns the controller from then on and this
    // one is deleted after returning true.
    m_pHeld = nullptr;
    if (pHeld)
        pSprite->addController(pHeld);
    return true;
}

bool SCWhenDone::finish(SpritePtr pSprite)
{
    KEL_FUNC();
    SpriteController* pHeld = m_pHeld;
    m_pHeld = nullptr;
    if (pHeld)
        pSprite->addController(pHeld);
    return true;
}
