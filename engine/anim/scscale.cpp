/*
 * Drives a sprite's scale or angle from a timer, and sets a grow-and-settle scale on all sprites
 * of a mode that have an image. Most classes compute an absolute value in apply and overwrite what
 * the sprite had; SCRotate by speed is the exception and adds to the current angle. The sinusoid
 * classes and SCGrowBounce call apply from start, so the first value shows before any time has
 * passed. SCGrowBounce also depends on start to learn whether the sprite is mirrored.
 */
#include "engine/anim/scscale.h"

#include "engine/gfx/spritemode.h"
#include "engine/gfx/geometry.h"
#include "kel/callstack.h"

#include <math.h>

namespace {

// asin of a ratio taken into [-1, 1].
double clampedAsin(double dRatio)
{
    // Written as a negation so that NaN lands here too and the result is always a number.
    if (!(dRatio > -1.0))
        return asin(-1.0);
    if (dRatio >= 1.0)
        return asin(1.0);
    return asin(dRatio);
}

} // namespace

// ---------------------------------------------------------------------------
// SCScale

SCScale::SCScale(float fFrom, float fTo, float fDuration) : SCScale(fFrom, fTo, fFrom, fTo, fDuration)
{
}

SCScale::SCScale(float fFromX, float fToX, float fFromY, float fToY, float fDuration)
    : m_fFromX(fFromX), m_fFromY(fFromY), m_fDX(fToX - fFromX), m_fDY(fToY - fFromY),
      m_fToX(fToX), m_fToY(fToY)
{
    KEL_FUNC();
    setTween(fDuration);
}

bool SCScale::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    // Checked first so that the last step writes the exact end scale, not one rebuilt from start
    // plus difference with its rounding. The scale is overwritten, sign included, so a mirrored
    // sprite stays mirrored only if the given values are negative.
    if (m_pTimer->isDone()) {
        pSprite->setScale(m_fToX, m_fToY);
        return true;
    }
    float p = m_pTimer->getProgress();
    pSprite->setScale(m_fDX * p + m_fFromX, m_fDY * p + m_fFromY);
    return false;
}

// ---------------------------------------------------------------------------
// SCSinusoidScale

SCSinusoidScale::SCSinusoidScale(float fMin, float fMax, float fFrequency, float fPhase)
    : m_fMin(fMin), m_fMax(fMax), m_fFrequency(fFrequency), m_fPhase(fPhase)
{
    m_pTimer->setElapsed(0.0f);
}

void SCSinusoidScale::start(SpritePtr pSprite)
{
    KEL_FUNC();
    apply(pSprite);
}

bool SCSinusoidScale::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float fTurn = m_pTimer->getElapsed() * 6.28f * m_fFrequency;
    // The sine is moved from -1..1 to 0..1 and then spread between minimum and maximum. With 0.8,
    // 1.2, frequency 0.5 and phase 0 the scale is 1.0 at first and 1.2 after half a second. The
    // phase is in radians, the frequency in swings a second.
    double dScale = (double)m_fMin + (double)(m_fMax - m_fMin) * (1.0 + sin((double)m_fPhase + (double)fTurn)) / 2.0;
    pSprite->setScale((float)dScale);
    return false;
}

// ---------------------------------------------------------------------------
// SCGrowBounce

SCGrowBounce::SCGrowBounce(float fStart, float fMax, float fEnd, float fDuration)
    : m_fA0(0.0f), m_fRate(0.0f), m_fMax(fMax), m_fEnd(fEnd), m_fTarget(0.0f), m_fSignX(1.0f), m_fSignY(1.0f)
{
    KEL_FUNC();
    setTween(fDuration);
    if (fMax != 0.0f) {
        // Where the arc ends: end itself, or -max or max for a ratio the
        // arc takes as -1 or 1.
        double dRatio = (double)fEnd / (double)fMax;
        // Uses the same limits as clampedAsin, so the value written at the end is the one the arc
        // arrives at: max 1 and end 2 finish at 1.
        m_fTarget = !(dRatio > -1.0) ? -fMax : (dRatio >= 1.0 ? fMax : fEnd);
        m_fA0 = (float)clampedAsin((double)fStart / (double)fMax);
        // Taking pi minus the arcsine picks the falling side of the sine, so the scale passes its
        // maximum before it settles. For start 0, max 1.2, end 1 and 0.5 seconds the angle runs
        // from 0 to about 2.16, reaching 1.2 at about 0.36 seconds.
        float fA1 = 3.14159f - (float)clampedAsin((double)fEnd / (double)fMax);
        if (fDuration > 0.0f)
            m_fRate = (fA1 - m_fA0) / fDuration;
    }
}

void SCGrowBounce::start(SpritePtr pSprite)
{
    KEL_FUNC();
    // The signs are taken once: a step that writes a scale of 0 must not
    // make the next step read the axis as unmirrored.
    m_fSignX = pSprite->getScaleX() < 0.0f ? -1.0f : 1.0f;
    m_fSignY = pSprite->getScaleY() < 0.0f ? -1.0f : 1.0f;
    apply(pSprite);
}

bool SCGrowBounce::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float s;
    // The first two cases have no arc to follow: a maximum of 0 cannot be divided by, and without
    // a duration the rate was left at 0.
    if (m_fMax == 0.0f)
        s = 0.0f;
    else if (!(m_pTimer->getDuration() > 0.0f))
        s = m_fEnd;
    else if (m_pTimer->isDone())
        s = m_fTarget;
    else
        s = m_fMax * (float)sin((double)(m_fA0 + m_pTimer->getElapsed() * m_fRate));
    // Only the signs of the sprite's earlier scale survive; both axes get the same size.
    pSprite->setScale(m_fSignX * s, m_fSignY * s);
    return m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// SCRotate

SCRotate::SCRotate(float fSpeed) : m_bBySpeed(true), m_fSpeed(fSpeed), m_fFrom(0.0f), m_fTo(0.0f)
{
}

SCRotate::SCRotate(float fFrom, float fTo, float fDuration)
    : m_bBySpeed(false), m_fSpeed(0.0f), m_fFrom(fFrom), m_fTo(fTo)
{
    KEL_FUNC();
    setTween(fDuration);
}

void SCRotate::start(SpritePtr pSprite)
{
    KEL_FUNC();
    if (!m_bBySpeed)
        pSprite->setAngle(m_fFrom);
}

bool SCRotate::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    if (m_bBySpeed) {
        // Builds on the sprite's current angle, so turns made by others are kept. The timer is not
        // used and this form never ends.
        pSprite->setAngle(pSprite->getAngle() + m_fSpeed * fSeconds);
        return false;
    }
    // This class overrides update itself, so it has to advance the timer before reading the
    // progress.
    m_pTimer->update(fSeconds);
    pSprite->setAngle(interpolateAngle(m_fFrom, m_fTo, m_pTimer->getProgress()));
    return m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// SCSinusoidRotate

SCSinusoidRotate::SCSinusoidRotate(float fBase, float fAmplitude, float fPeriod, float fDuration)
    : m_fBase(fBase), m_fAmplitude(fAmplitude), m_fPeriod(fPeriod), m_fDuration(fDuration)
{
    KEL_FUNC();
    m_pTimer->setElapsed(0.0f);
    if (fDuration > 0.0f)
        setTween(fDuration);
}

void SCSinusoidRotate::start(SpritePtr pSprite)
{
    KEL_FUNC();
    apply(pSprite);
}

bool SCSinusoidRotate::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    double t = (double)m_pTimer->getElapsed();
    // With base 10, amplitude 5 and period 4 the angle is 15 at second 1 and 5 at second 3. There
    // is no snap at the end, so a duration of whole half periods, such as 6 here, is needed to
    // finish near the base.
    double dAngle = (double)m_fBase + (double)m_fAmplitude * sin(t * 6.28 / (double)m_fPeriod);
    pSprite->setAngle((float)dAngle);
    return m_fDuration > 0.0f && m_pTimer->isDone();
}

// ---------------------------------------------------------------------------

void growBounceModeSprites(ISpriteMode* pMode, Point const& anchor, float fStart, float fMax, float fEnd,
                           float fDuration)
{
    KEL_FUNC();
    KEL::List<SpritePtr> lSprites = pMode->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr pSprite = lSprites.getAt(i);
        ImagePtr pImage = pSprite->getImage();
        // A sprite without an image is passed over completely and gets no controller.
        if (!pImage)
            continue;
        // Its own copy: the insertion point moves below, and other sprites
        // may show the same image.
        pSprite->setImage(pImage->clone(false));
        pSprite->setPosition(anchor, true);
        // One controller for each sprite, since it holds that sprite's mirror signs and its own
        // timer.
        pSprite->addController(new SCGrowBounce(fStart, fMax, fEnd, fDuration));
    }
}
