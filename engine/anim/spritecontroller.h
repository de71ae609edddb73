// SpriteController: a per-frame effect attached to one sprite. A sprite
// owns the controllers in its list (a raw pointer each): it starts a
// controller once when it is added, updates it every frame, finishes it on
// request, and deletes it when it reports done, when it is removed and when
// the sprite dies. Composites and wrapping controllers hold other
// controllers in the same way.
//
// Calling order, kept by every holder: start once, before the first update;
// then update once per frame until an update reports done; finish on request
// (a controller that reports done there leaves as well); a controller that
// has reported done is deleted and never called again. A controller removed
// before it is done is deleted without being finished.
//
// Each controller has a timer (duration 0, flags 0 until a kind sets it up).
// The base update advances the timer by the frame's seconds and then applies
// the state the timer implies; most kinds only override apply (and start).
// The timer is used in one of these ways:
// - tweens: a duration with the clamp flag; the last update writes the end
//   value (progress 1) and reports done;
// - waits: a duration without clamping; done once the elapsed time reaches it;
// - endless oscillators: duration 0, the elapsed time is the time since the
//   controller was made; never done through the timer;
// - one-shot actions: act in the first update and report done;
// - conditional actions: wait until the sprite has no other controller.
// Finishing advances the timer by exactly its remaining time and runs one
// update, so a tween lands on its end value; an oscillator's remaining time
// is minus its elapsed time, so it goes back to time 0 and keeps running.
//
// The sprite is passed by value on every call: a controller never keeps the
// sprite it runs on.
#ifndef ENGINE_SPRITECONTROLLER_H
#define ENGINE_SPRITECONTROLLER_H

#include "engine/core/timer.h"
#include "engine/gfx/sprite.h"
#include "kel/refcount.h"

class SpriteController {
public:
    // A timer of duration 0 and flags 0.
    SpriteController();
    virtual ~SpriteController();

    // Once, when the controller begins to act on the sprite; nothing here.
    virtual void start(SpritePtr pSprite);
    // One frame with the elapsed seconds: advances the timer, then apply.
    // True when the controller is done.
    virtual bool update(float fSeconds, SpritePtr pSprite);
    // Writes the state the timer implies to the sprite; true when done.
    // Nothing here, and never done.
    virtual bool apply(SpritePtr pSprite);
    // Jumps to the end at once: an update by the timer's remaining time.
    // True when the controller is done.
    virtual bool finish(SpritePtr pSprite);

    KEL::SmartPtr<Timer> getTimer() const { return m_pTimer; }
    // The timer without a reference of its own (for read-ahead).
    Timer* peekTimer() const { return m_pTimer.getObject(); }

protected:
    // The tween set-up: the duration with a restart, then the clamp flag.
    void setTween(float fDuration);

    KEL::SmartPtr<Timer> m_pTimer;

private:
    SpriteController(SpriteController const&) = delete;
    SpriteController& operator=(SpriteController const&) = delete;
};

#endif // ENGINE_SPRITECONTROLLER_H
