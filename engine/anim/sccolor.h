// Alpha, blink and colour controllers: how visible a sprite is and how it
// is tinted. The sprite's alpha is a float opacity it stores unclamped, its
// tint a colour multiplied into the drawn image.
#ifndef ENGINE_SCCOLOR_H
#define ENGINE_SCCOLOR_H

#include "engine/anim/spritecontroller.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"

// Alpha from one value to another (a tween). The absolute form sets the
// alpha; the relative form multiplies the sprite's alpha of the moment by
// the fade's value, every frame.
class SCLinearFade : public SpriteController {
public:
    SCLinearFade(float fFrom, float fTo, float fDuration, bool bAbsolute);

    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    float m_fFrom;
    float m_fTo;
    bool m_bAbsolute;
};

// Alpha swinging between min and max for ever, about frequency cycles per
// second (6.28 standing for a full turn); phase 0 starts in the middle of
// the range going up. The first value is written by the first update.
class SCSinusoidAlpha : public SpriteController {
public:
    SCSinusoidAlpha(float fMin, float fMax, float fFrequency, float fPhase);
    // Between 0 and 1.
    SCSinusoidAlpha(float fFrequency, float fPhase);

    virtual bool apply(SpritePtr pSprite);

private:
    float m_fFrequency;
    float m_fMin;
    float m_fMax;
    float m_fPhase;
};

// Visible for on seconds, hidden for off seconds, over and over; with a
// positive duration it ends, leaving the sprite visible, at the first
// update after the duration has passed.
class SCBlink : public SpriteController {
public:
    SCBlink(float fOn, float fOff, float fDuration);

    virtual bool apply(SpritePtr pSprite);

private:
    float m_fOn;
    float m_fOff;
    float m_fDuration;
};

// The tint from one colour to another (a tween). During the tween the
// tint's alpha is 255; the end value is the target colour exactly.
class SCLinearTint : public SpriteController {
public:
    SCLinearTint(Color const& from, Color const& to, float fDuration);

    virtual void start(SpritePtr pSprite);
    virtual bool apply(SpritePtr pSprite);

private:
    Color m_from;
    Color m_to;
    float m_fDR;
    float m_fDG;
    float m_fDB;
};

// The tint swinging around a colour for ever: base + (to - from) * sin(f t)
// per channel, f in radians per second, clamped to 0..255, alpha 255. It
// reaches to at the top of the swing and the mirror 2 from - to at the
// bottom.
class SCPulseColor : public SpriteController {
public:
    SCPulseColor(Color const& from, Color const& to, float fFrequency);

    virtual bool apply(SpritePtr pSprite);

private:
    Color m_base;
    int32_t m_nDR;
    int32_t m_nDG;
    int32_t m_nDB;
    float m_fFrequency;
};

// The tint read from the palette's first row, left to right over the
// duration (a tween), alpha included.
class SCApplyPalette : public SpriteController {
public:
    SCApplyPalette(ImagePtr pPalette, float fDuration);

    virtual bool apply(SpritePtr pSprite);

private:
    ImagePtr m_pPalette;
};

#endif // ENGINE_SCCOLOR_H
