// Timer: a countdown of a duration in seconds that fires its callback once,
// on the step at which the elapsed time reaches the duration. Owners advance
// it from their own per-frame update, and either let it call back or poll
// update() and restart it.
#ifndef ENGINE_TIMER_H
#define ENGINE_TIMER_H

#include "engine/core/callbacktarget.h"

class Timer : public CallbackTrigger, public IUpdateTarget {
public:
    enum {
        // A restart subtracts whole durations and keeps the rest.
        TF_KEEP_REMAINDER = 1,
        // After every advance the elapsed time is clamped into [0, duration].
        TF_CLAMP = 2,
        // The timer restarts itself right after its callback fired.
        TF_AUTO_RESTART = 4
    };

    Timer(float fDuration, int nFlags);
    virtual ~Timer();

    // The advance step: adds the seconds and fires on the not-done to done
    // edge (at most once per step).
    virtual void onUpdate(float fSeconds);

    // onUpdate(fSeconds), then isDone().
    bool update(float fSeconds);
    bool isDone() const;
    void restart();

    void setDuration(float fDuration, bool bRestart);
    float getDuration() const;
    float getElapsed() const;
    void setElapsed(float fElapsed);
    float getRemaining() const;
    void setRemaining(float fRemaining);
    float getProgress() const;
    float getRemainingProgress() const;
    int getFlags() const;
    // Stores the flags and runs a zero step, so that a new clamp applies now.
    void setFlags(int nFlags);
    // Whole durations that the last restart subtracted (0 after any step
    // that did not restart).
    int getWrapCount() const;

private:
    float m_fDuration;
    float m_fElapsed;
    int32_t m_nFlags;
    int32_t m_nWrapCount;
};

#endif // ENGINE_TIMER_H
