/*
 * Computes a sprite's alpha, visibility or tint from the controller's timer on each apply and
 * writes it straight to the sprite. The fade, the tint and the palette set a tween in their
 * constructors and report the end through their return value. The sinusoid and the pulse return
 * false every time, and the blink ends only if it has a positive duration.
 */
#include "engine/anim/sccolor.h"

#include "kel/callstack.h"

#include <math.h>

namespace {

// A channel value truncated towards zero and kept within a byte.
unsigned char clampChannel(double dValue)
{
    // The negated test also sends a NaN to 0, so the cast below sees only values above 0 and under
    // 255.
    if (!(dValue > 0.0))
        return 0;
    if (dValue >= 255.0)
        return 255;
    return (unsigned char)(int)dValue;
}

} // namespace

// ---------------------------------------------------------------------------
// SCLinearFade

SCLinearFade::SCLinearFade(float fFrom, float fTo, float fDuration, bool bAbsolute)
    : m_fFrom(fFrom), m_fTo(fTo), m_bAbsolute(bAbsolute)
{
    KEL_FUNC();
    setTween(fDuration);
}

void SCLinearFade::start(SpritePtr pSprite)
{
    KEL_FUNC();
    // Writes the first value before any progress is made; the relative form scales the alpha the
    // sprite has at this moment.
    pSprite->setAlpha(m_bAbsolute ? m_fFrom : pSprite->getAlpha() * m_fFrom);
}

bool SCLinearFade::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    // From 1 to 0.2 at progress 0.5 this gives 1 - 0.8 * 0.5 = 0.6.
    float a = m_fFrom + (m_fTo - m_fFrom) * m_pTimer->getProgress();
    pSprite->setAlpha(m_bAbsolute ? a : pSprite->getAlpha() * a);
    return m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// SCSinusoidAlpha

SCSinusoidAlpha::SCSinusoidAlpha(float fMin, float fMax, float fFrequency, float fPhase)
    : m_fFrequency(fFrequency), m_fMin(fMin), m_fMax(fMax), m_fPhase(fPhase)
{
}

SCSinusoidAlpha::SCSinusoidAlpha(float fFrequency, float fPhase)
    : m_fFrequency(fFrequency), m_fMin(0.0f), m_fMax(1.0f), m_fPhase(fPhase)
{
}

bool SCSinusoidAlpha::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float fAngle = m_fPhase + m_pTimer->getElapsed() * 6.28f * m_fFrequency;
    // Moves the sine from -1..1 to the range min..max. With 0.2 and 0.8 a sine of 0 gives 0.5, and
    // a sine of 1 gives 0.8.
    double dAlpha = (double)m_fMin + (double)(m_fMax - m_fMin) * (1.0 + sin((double)fAngle)) / 2.0;
    pSprite->setAlpha((float)dAlpha);
    return false;
}

// ---------------------------------------------------------------------------
// SCBlink

SCBlink::SCBlink(float fOn, float fOff, float fDuration) : m_fOn(fOn), m_fOff(fOff), m_fDuration(fDuration)
{
}

bool SCBlink::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float t = m_pTimer->getElapsed();
    if (m_fDuration > 0.0f && t > m_fDuration) {
        pSprite->setVisible(true);
        return true;
    }
    // With 0.5 on and 0.25 off the period is 0.75. At t = 1.4 one whole period is dropped, which
    // leaves 0.65 and hides the sprite; at t = 1.6 two are dropped, which leaves 0.1 and shows it.
    float fPeriod = m_fOn + m_fOff;
    float fPhase = 0.0f;
    // Whole periods are dropped in double precision (no integer that a long
    // run could overflow); a period of 0 or less has no off time to reach.
    if (fPeriod > 0.0f)
        fPhase = t - fPeriod * (float)trunc((double)t / (double)fPeriod);
    pSprite->setVisible(m_fOn > fPhase);
    return false;
}

// ---------------------------------------------------------------------------
// SCLinearTint

SCLinearTint::SCLinearTint(Color const& from, Color const& to, float fDuration)
    : m_from(from), m_to(to), m_fDR(to.getRf() - from.getRf()), m_fDG(to.getGf() - from.getGf()),
      m_fDB(to.getBf() - from.getBf())
{
    KEL_FUNC();
    setTween(fDuration);
}

void SCLinearTint::start(SpritePtr pSprite)
{
    KEL_FUNC();
    pSprite->setTint(m_from);
}

bool SCLinearTint::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    // The target is written directly, because the sum below is truncated and could end a step
    // short of it; its own alpha is kept this way too.
    if (m_pTimer->isDone()) {
        pSprite->setTint(m_to);
        return true;
    }
    float p = m_pTimer->getProgress();
    float fR = m_from.getRf() + m_fDR * p;
    float fG = m_from.getGf() + m_fDG * p;
    float fB = m_from.getBf() + m_fDB * p;
    pSprite->setTint(Color(clampChannel(255.0f * fR), clampChannel(255.0f * fG), clampChannel(255.0f * fB), 255));
    return false;
}

// ---------------------------------------------------------------------------
// SCPulseColor

SCPulseColor::SCPulseColor(Color const& from, Color const& to, float fFrequency)
    : m_base(from), m_nDR((int)to.r - (int)from.r), m_nDG((int)to.g - (int)from.g), m_nDB((int)to.b - (int)from.b),
      m_fFrequency(fFrequency)
{
}

bool SCPulseColor::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float fAngle = m_fFrequency * m_pTimer->getElapsed();
    // With a base of 240 and a target of 200 the difference is -40, so the bottom of the swing
    // asks for 280 and is held at 255.
    double s = sin((double)fAngle);
    // Clamped rather than wrapped: a bright channel pushed past 255 stays
    // bright instead of turning dark.
    pSprite->setTint(Color(clampChannel((double)m_base.r + (double)m_nDR * s),
                           clampChannel((double)m_base.g + (double)m_nDG * s),
                           clampChannel((double)m_base.b + (double)m_nDB * s), 255));
    return false;
}

// ---------------------------------------------------------------------------
// SCApplyPalette

SCApplyPalette::SCApplyPalette(ImagePtr pPalette, float fDuration) : m_pPalette(pPalette)
{
    KEL_FUNC();
    setTween(fDuration);
}

bool SCApplyPalette::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    if (m_pPalette) {
        int w = m_pPalette->getWidth();
        // Scaling by w - 1 keeps the last column as the end: a width of 256 gives column 127 at
        // progress 0.5 and 255 at progress 1.
        int x = (int)((float)(w - 1) * m_pTimer->getProgress());
        pSprite->setTint(m_pPalette->getPixel(x, 0));
    }
    // Without a palette the tint is left alone, but the controller still runs for its full time.
    return m_pTimer->isDone();
}
