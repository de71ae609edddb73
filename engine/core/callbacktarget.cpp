/*
 * Gives the event interfaces do-nothing defaults, so a receiver overrides just the events it
 * wants. A CallbackTrigger stores a target, an id and a data pointer, and fireCallback passes the
 * last two to the target's onCallback. Input events and quit requests answer false by default; the
 * other events return nothing.
 */
#include "engine/core/callbacktarget.h"

#include "kel/callstack.h"

ICallbackTarget::~ICallbackTarget()
{
}

void ICallbackTarget::onCallback(int, void*)
{
}

CallbackTrigger::CallbackTrigger()
    : m_pCallbackTarget(nullptr), m_nCallbackId(0), m_pCallbackData(nullptr)
{
}

CallbackTrigger::~CallbackTrigger()
{
}

void CallbackTrigger::getCallback(ICallbackTarget*& pTarget, int& nId, void*& pData) const
{
    pTarget = m_pCallbackTarget;
    nId = m_nCallbackId;
    pData = m_pCallbackData;
}

void CallbackTrigger::setCallback(ICallbackTarget* pTarget, int nId, void* pData)
{
    m_pCallbackTarget = pTarget;
    m_nCallbackId = nId;
    m_pCallbackData = pData;
}

ICallbackTarget* CallbackTrigger::getCallbackTarget() const
{
    return m_pCallbackTarget;
}

int CallbackTrigger::getCallbackId() const
{
    return m_nCallbackId;
}

void* CallbackTrigger::getCallbackData() const
{
    return m_pCallbackData;
}

// Null switches firing off while the id and data stay for a later target.
void CallbackTrigger::setCallbackTarget(ICallbackTarget* pTarget)
{
    m_pCallbackTarget = pTarget;
}

void CallbackTrigger::setCallbackId(int nId)
{
    m_nCallbackId = nId;
}

void CallbackTrigger::setCallbackData(void* pData)
{
    m_pCallbackData = pData;
}

bool CallbackTrigger::fireCallback()
{
    KEL_FUNC();
    if (!m_pCallbackTarget)
        return false;
    // Id and data are read before the receiver runs, so a setCallback made inside onCallback takes
    // effect at the next fire.
    m_pCallbackTarget->onCallback(m_nCallbackId, m_pCallbackData);
    // True says only that a target was called; onCallback has no result to pass on.
    return true;
}

IInputHandler::~IInputHandler()
{
}

bool IInputHandler::onKeyDown(int, int)
{
    return false;
}

bool IInputHandler::onKeyUp(int, int)
{
    return false;
}

bool IInputHandler::onChar(int)
{
    return false;
}

bool IInputHandler::onMouseMove(int, int)
{
    return false;
}

bool IInputHandler::onMouseButtonUp(int, int, int)
{
    return false;
}

bool IInputHandler::onMouseButtonDown(int, int, int)
{
    return false;
}

IUpdateTarget::~IUpdateTarget()
{
}

void IUpdateTarget::onUpdate(float)
{
}

IGlobalEventListener::~IGlobalEventListener()
{
}

bool IGlobalEventListener::onQuitRequest()
{
    return false;
}

void IGlobalEventListener::onExit()
{
}

void IGlobalEventListener::onActivate()
{
}

void IGlobalEventListener::onDeactivate()
{
}

void IGlobalEventListener::onVideoModeChanged()
{
}

void IGlobalEventListener::onVideoModeChangeError()
{
}
