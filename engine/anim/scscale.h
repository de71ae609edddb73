// Scale and rotation controllers. Scale is a pair of factors (1 natural
// size, negative mirrored), the angle a float in degrees, never wrapped.
#ifndef ENGINE_SCSCALE_H
#define ENGINE_SCSCALE_H

#include "engine/anim/spritecontroller.h"
#include "engine/gfx/point.h"

class ISpriteMode;

// A linear scale, uniform or per axis (a tween); the end value is written
// from the stored target. The uniform form is the per-axis one with both
// axes alike.
class SCScale : public SpriteController {
public:
    SCScale(float fFrom, float fTo, float fDuration);
    SCScale(float fFromX, float fToX, float fFromY, float fToY, float fDuration);

    virtual bool apply(SpritePtr pSprite);

private:
    float m_fFromX;
    float m_fFromY;
    float m_fDX;
    float m_fDY;
    float m_fToX;
    float m_fToY;
};

// A uniform scale swinging between min and max for ever, about frequency
// cycles per second (6.28 standing for a full turn).
class SCSinusoidScale : public SpriteController {
public:
    SCSinusoidScale(float fMin, float fMax, float fFrequency, float fPhase);

    // Writes the scale for time 0 at once.
    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    float m_fMin;
    float m_fMax;
    float m_fFrequency;
    float m_fPhase;
};

// The scale along a sine arc from start up to max and down to end over the
// duration (a tween): the pop with which dialogs appear. The magnitude is
// written on both axes with the sign each axis had when the controller
// started, so a mirrored sprite stays mirrored even from a start of 0.
// Ratios start / max and end / max outside [-1, 1] are taken as -1 or 1; a
// max of 0 keeps the scale at 0 and a duration of 0 or less writes end.
// The last step writes the end scale itself, not the arc's approximation
// of it, so a popup ends at exactly its size.
class SCGrowBounce : public SpriteController {
public:
    SCGrowBounce(float fStart, float fMax, float fEnd, float fDuration);

    // Records the signs of the axes, then writes the start scale at once.
    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    float m_fA0;   // asin(start / max)
    float m_fRate; // radians per second
    float m_fMax;
    float m_fEnd;
    float m_fTarget; // written once the time is up: the end, within max
    float m_fSignX;
    float m_fSignY;
};

// A turn: for ever at a speed in degrees per second, or between two angles
// over a duration along the shorter way (a tween; the angle may leave
// [0, 360), it is never wrapped). Which form it is comes from the
// constructor, so a speed of 0 simply keeps the angle.
class SCRotate : public SpriteController {
public:
    explicit SCRotate(float fSpeed);
    SCRotate(float fFrom, float fTo, float fDuration);

    // The two-angle form sets the angle to from.
    virtual void start(SpritePtr pSprite);
    virtual bool update(float fSeconds, SpritePtr pSprite);

private:
    bool m_bBySpeed;
    float m_fSpeed;
    float m_fFrom;
    float m_fTo;
};

// The angle swinging around base by amplitude, one swing every period
// seconds (6.28 standing for a full turn). Endless with a duration of 0 or
// less, else a tween of that duration.
class SCSinusoidRotate : public SpriteController {
public:
    SCSinusoidRotate(float fBase, float fAmplitude, float fPeriod, float fDuration);

    // Writes the angle for time 0 at once.
    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    float m_fBase;
    float m_fAmplitude;
    float m_fPeriod;
    float m_fDuration;
};

// Gives every drawn sprite of the mode that has an image a grow-and-bounce
// about one anchor: the sprite gets its own copy of its image, its position
// moves to the anchor with the image kept in place on the screen, and an
// SCGrowBounce is added. Sprites without an image are left alone.
void growBounceModeSprites(ISpriteMode* pMode, Point const& anchor, float fStart, float fMax, float fEnd,
                           float fDuration);

#endif // ENGINE_SCSCALE_H
