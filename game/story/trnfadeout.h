// TrnFadeOut: the transition that ends a mode by fading every sprite of it
// to full transparency while the screen below shows through; then the faded
// mode is ended and the mode below becomes the active top at once. The
// transition draws nothing itself: it puts a fade on each sprite of the
// faded mode and lets that mode's own controller updates run them.
//
// The fade phase ends when the topmost sprite's fade reports done, or when
// the transition's own clock has counted the duration, whichever comes
// first: a sprite that keeps a never-ending controller, or a mode without
// sprites, cannot hold the transition up.
#ifndef GAME_TRNFADEOUT_H
#define GAME_TRNFADEOUT_H

#include "engine/app/modetransition.h"

class FadeOutNotice;

class TrnFadeOut : public ModeTransition {
public:
    // Fade time in seconds; the mode that comes to the top at the swap is
    // activated at once.
    explicit TrnFadeOut(float fSeconds);
    virtual ~TrnFadeOut();

    // Any id ends the current phase.
    virtual void onCallback(int nId, void* pData);
    // First phase: the fades on the mode directly below; second phase: the
    // phase is over at once.
    virtual void onInit();
    // The object of the second phase: a fade of no time.
    virtual ModeTransition* clone();
    // True while the phase runs.
    virtual bool step(float fSeconds);

    float getDuration() const { return m_fDuration; }
    bool isDone() const { return m_bDone; }

private:
    friend class FadeOutNotice;

    bool m_bDone;
    float m_fDuration;
    float m_fElapsed;
    FadeOutNotice* m_pNotice; // not owned: lives in a sprite's controllers
};

#endif // GAME_TRNFADEOUT_H
