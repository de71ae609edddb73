// ModeTransition: a mode that stands on the stack between two screens while
// an effect plays. It runs in two phases: the outgoing phase covers the old
// screen; when it ends, the transition swaps the screens under cover (it
// ends the old one or pushes the new one, quietly) and pushes a fresh copy
// of itself, which plays the incoming phase over the new screen and then
// ends itself. Each phase is a mode object of its own.
//
// With defer activation (the default) the new screen is pushed quietly and
// activated only when the incoming phase ends; without it the new screen
// is covered and activated at the swap.
//
// TrnFadeToBlack: the outgoing phase fades a black overlay in, the incoming
// phase fades it out again, each at 2 opacity units per second.
#ifndef ENGINE_MODETRANSITION_H
#define ENGINE_MODETRANSITION_H

#include "engine/app/gamemode.h"

class ModeTransition : public GameMode {
public:
    // Flags 7: active, visible, the modes below drawn.
    ModeTransition();
    virtual ~ModeTransition();

    // The phase, the mode it leads to (null: none) and whether the swap
    // ends that mode instead of pushing it.
    virtual void setup(bool bOutgoing, GameMode* pTarget, bool bEndTarget);
    // A new transition of the same class in its default state.
    virtual ModeTransition* clone() = 0;
    // Advances the effect by the seconds; false once the phase has ended.
    virtual bool step(float fSeconds) = 0;
    // Steps with the seconds, at most 1/30 s, and swaps when the phase ended.
    virtual void onUpdate(float fSeconds);

    void setDeferActivation(bool bDefer);
    bool getDeferActivation() const { return m_bDeferActivation; }
    bool isOutgoing() const { return m_bOutgoing; }
    GameMode* getTarget() const { return m_pTarget; }
    bool getEndTarget() const { return m_bEndTarget; }

protected:
    void swap();

    GameMode* m_pTarget; // not owned; null in the incoming phase
    bool m_bDeferActivation;
    bool m_bEndTarget;
    bool m_bOutgoing;
};

class TrnFadeToBlack : public ModeTransition {
public:
    TrnFadeToBlack();
    virtual ~TrnFadeToBlack();

    // The overlay: a black image a tenth of the screen, scaled by 10,
    // transparent in the outgoing phase and opaque in the incoming one.
    virtual void onInit();
    virtual ModeTransition* clone();
    // The phase ends when the overlay reaches full opacity (outgoing) or
    // full transparency (incoming).
    virtual bool step(float fSeconds);

    float getAlpha() const { return m_fAlpha; }
    SpritePtr getOverlay() const { return m_pOverlay; }

protected:
    SpritePtr m_pOverlay;
    float m_fAlpha;
    float m_fSpeed; // opacity units per second
};

#endif // ENGINE_MODETRANSITION_H
