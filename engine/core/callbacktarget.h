// The small interfaces through which the engine's events travel:
// callbacks from an object to its owner (ICallbackTarget, fired through a
// CallbackTrigger), input events (IInputHandler), the per-frame update
// (IUpdateTarget) and application-wide events (IGlobalEventListener).
#ifndef ENGINE_CALLBACKTARGET_H
#define ENGINE_CALLBACKTARGET_H

#include "kel/refcount.h"

#include <stdint.h>

// Receives callbacks: an id agreed between sender and receiver and an
// untyped data pointer that neither side owns.
class ICallbackTarget {
public:
    virtual ~ICallbackTarget();
    virtual void onCallback(int nId, void* pData);
};

// One (target, id, data) triple and the call that fires it. Not reference
// counted itself; classes that need counting add KEL::RefCountedObject.
class CallbackTrigger {
public:
    CallbackTrigger();
    virtual ~CallbackTrigger();

    virtual void getCallback(ICallbackTarget*& pTarget, int& nId, void*& pData) const;
    virtual void setCallback(ICallbackTarget* pTarget, int nId, void* pData);
    virtual ICallbackTarget* getCallbackTarget() const;
    virtual int getCallbackId() const;
    virtual void* getCallbackData() const;
    virtual void setCallbackTarget(ICallbackTarget* pTarget);
    virtual void setCallbackId(int nId);
    virtual void setCallbackData(void* pData);
    // Calls the target with the id and the data; false (and nothing
    // called) when there is no target. The receiver runs inside this call.
    virtual bool fireCallback();

protected:
    ICallbackTarget* m_pCallbackTarget; // not owned, may be null
    int32_t m_nCallbackId;
    void* m_pCallbackData;              // not owned
};

// Keyboard and mouse events. Every answer says whether the event was
// consumed; the defaults consume nothing.
class IInputHandler : public virtual KEL::RefCountedObject {
public:
    virtual ~IInputHandler();
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onKeyUp(int nKey, int nModifiers);
    virtual bool onChar(int nChar);
    virtual bool onMouseMove(int nX, int nY);
    // Button flags: 1 left, 2 middle, 4 right, 8 wheel up, 16 wheel down.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
};

// The per-frame update with the elapsed seconds of the frame.
class IUpdateTarget : public virtual KEL::RefCountedObject {
public:
    virtual ~IUpdateTarget();
    virtual void onUpdate(float fSeconds);
};

// Application-wide events.
class IGlobalEventListener : public virtual KEL::RefCountedObject {
public:
    virtual ~IGlobalEventListener();
    // True consumes the request (the quit does not go ahead).
    virtual bool onQuitRequest();
    virtual void onExit();
    virtual void onActivate();
    virtual void onDeactivate();
    virtual void onVideoModeChanged();
    virtual void onVideoModeChangeError();
};

#endif // ENGINE_CALLBACKTARGET_H
