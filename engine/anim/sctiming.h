// Timing, removal and callback controllers: they change nothing on the
// sprite's looks; they wait, remove the sprite from its mode, call an owner
// back, or hand another controller to the sprite. The conditional kinds act
// once the sprite's list holds nothing but them (or the composite that
// holds them): after the last other controller in the list they act in the
// very update in which it finished, before it in the next frame.
#ifndef ENGINE_SCTIMING_H
#define ENGINE_SCTIMING_H

#include "engine/anim/spritecontroller.h"
#include "engine/core/callbacktarget.h"
#include "kel/random.h"

// Done once the accumulated seconds reach the duration (a wait).
class SCDelay : public SpriteController {
public:
    explicit SCDelay(float fDuration);
    virtual bool apply(SpritePtr pSprite);
};

// A wait of a duration drawn uniformly in [min, max) each time it starts,
// from a generator of its own (seeded from the clock, or by the random
// generators' fixed-seed seam in tests).
class SCRandomDelay : public SpriteController {
public:
    SCRandomDelay(float fMin, float fMax);

    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    float m_fMin;
    float m_fMax;
    KEL::Random m_random;
};

// Waits, then runs the controller it holds (owned) in its place: the held
// one is started in the update in which the wait runs out and advanced by
// the part of that frame that passed the end of the wait. With a delay of 0
// or less it is started in the first update. Finishing starts it first
// when it has not been started, then finishes it. The held controller is
// started only once; once it has ended (or with none) this one is done.
class SCDelayController : public SpriteController {
public:
    SCDelayController(float fDelay, SpriteController* pHeld);
    virtual ~SCDelayController();

    virtual bool update(float fSeconds, SpritePtr pSprite);
    virtual bool finish(SpritePtr pSprite);

private:
    float m_fDelay;            // seconds still to wait
    SpriteController* m_pHeld; // owned, null once it has ended
    bool m_bStarted;           // the held controller has been started
};

// One-shot: removes the sprite from its mode (a sprite of no mode is left
// as it is).
class SCRemove : public SpriteController {
public:
    SCRemove();
    virtual bool apply(SpritePtr pSprite);
};

// Removes the sprite from its mode once it has no other controller.
class SCRemoveWhenDone : public SpriteController {
public:
    SCRemoveWhenDone();
    virtual bool apply(SpritePtr pSprite);
};

// One-shot: calls the target (not owned; none: no call) with the id and
// the data, inside the sprite's controller pass.
class SCCallback : public SpriteController {
public:
    SCCallback(ICallbackTarget* pTarget, int nId, void* pData);
    virtual bool apply(SpritePtr pSprite);

private:
    ICallbackTarget* m_pTarget; // not owned
    int32_t m_nId;
    void* m_pData;              // not owned
};

// The callback, once the sprite has no other controller.
class SCCallbackWhenDone : public SpriteController {
public:
    SCCallbackWhenDone(ICallbackTarget* pTarget, int nId, void* pData);
    virtual bool apply(SpritePtr pSprite);

private:
    ICallbackTarget* m_pTarget; // not owned
    int32_t m_nId;
    void* m_pData;              // not owned
};

// Hands the controller it holds to the sprite once this one is the
// sprite's only controller, sitting directly on the sprite (inside a
// composite it never does). The handed-over controller is started at once
// and updated later in the same pass. Finishing hands it over at once.
class SCWhenDone : public SpriteController {
public:
    explicit SCWhenDone(SpriteController* pHeld);
    virtual ~SCWhenDone();

    virtual bool apply(SpritePtr pSprite);
    virtual bool finish(SpritePtr pSprite);

private:
    SpriteController* m_pHeld; // owned until handed over
};

#endif // ENGINE_SCTIMING_H
