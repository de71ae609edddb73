/*
 * Turns timer progress or elapsed time into a sprite position, and sets position, insertion point
 * or z-order in one step. The apply methods read the timer but do not advance it. SCLinearPath
 * adds to the sprite's current position, whereas the parabola and the sinusoid overwrite it, so
 * moves made by others are lost under those two. The one-shot classes answer true from their first
 * apply.
 */
#include "engine/anim/scmotion.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

// ---------------------------------------------------------------------------
// SCLinearPath

SCLinearPath::SCLinearPath(Point const& from, Point const& to, float fValue, int eType)
    : m_offset(0.0f, 0.0f), m_bAbsolute(true)
{
    KEL_FUNC();
    init(from, to, fValue, eType);
}

SCLinearPath::SCLinearPath(Point const& delta, float fValue, int eType)
    : m_offset(0.0f, 0.0f), m_bAbsolute(false)
{
    KEL_FUNC();
    init(Point(0.0f, 0.0f), delta, fValue, eType);
}

// Called from the constructors, where a derived class's override is not yet in force. A later call
// replaces the path but leaves m_offset and the absolute or relative form as they are; start
// clears the offset.
void SCLinearPath::init(Point const& from, Point const& to, float fValue, int eType)
{
    KEL_FUNC();
    m_from = from;
    m_to = to;
    float fDuration;
    // By speed the time follows from the distance: 300 pixels at 150 a second take 2 seconds.
    if (eType == BY_DURATION)
        fDuration = fValue;
    else if (eType == BY_SPEED)
        fDuration = fValue != 0.0f ? (to - from).getLength() / fValue : 100000.0f;
    else
        KEL_THROW(FatalErrorException, "Unsupported eType");
    m_pTimer->setDuration(fDuration, true);
    m_pTimer->setFlags(Timer::TF_CLAMP);
}

void SCLinearPath::start(SpritePtr pSprite)
{
    KEL_FUNC();
    if (m_bAbsolute)
        pSprite->setPosition(m_from);
    // A second run would otherwise begin by taking back the whole displacement of the first.
    m_offset = Point(0.0f, 0.0f);
}

bool SCLinearPath::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    Point step = (m_to - m_from) * m_pTimer->getProgress();
    // For a path of (100, 0), progress 0.25 adds 25 and progress 0.5 adds 50 - 25 = 25 more.
    pSprite->setPosition(pSprite->getPosition() + step - m_offset);
    m_offset = step;
    bool bDone = m_pTimer->isDone();
    // Ends exactly on the target, dropping rounding and any shift added by others on the way. The
    // relative form keeps both.
    if (bDone && m_bAbsolute)
        pSprite->setPosition(m_to);
    return bDone;
}

// ---------------------------------------------------------------------------
// SCVerticalParabola

SCVerticalParabola::SCVerticalParabola(Point const& from, Point const& to, float fHeight, float fDuration)
    : m_from(from)
{
    KEL_FUNC();
    setTween(fDuration);
    m_fDX = to.x - from.x;
    // y is from.y + B * p + C * p * p, with C chosen so that p = 1 gives to.y. From 100 to 100
    // with fHeight 40, B is -180 and C is 180, which puts y at 55 half way.
    m_fB = (fHeight - from.y) / 0.33333334f;
    m_fC = (to.y - from.y) - m_fB;
}

bool SCVerticalParabola::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    float p = m_pTimer->getProgress();
    pSprite->setPosition(m_fDX * p + m_from.x, m_fB * p + (m_from.y + m_fC * p * p));
    return m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// SCSinusoidPath

SCSinusoidPath::SCSinusoidPath(Point const& a, Point const& b, float fPeriod, float fDuration)
    : m_center(a), m_amplitude(b - a), m_fPeriod(fPeriod), m_fDuration(fDuration)
{
    KEL_FUNC();
    m_pTimer->setElapsed(0.0f);
    // Without a positive duration no tween is set, and apply then never answers done.
    if (fDuration > 0.0f)
        setTween(fDuration);
}

void SCSinusoidPath::start(SpritePtr pSprite)
{
    KEL_FUNC();
    apply(pSprite);
}

bool SCSinusoidPath::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    double t = (double)m_pTimer->getElapsed();
    // 6.28 stands for one full turn. With a period of 4, second 1 is at b, second 2 back at the
    // centre and second 3 at the mirror of b. A timed swing stops wherever its duration leaves it,
    // with no snap to an end point.
    float s = (float)sin(t * 6.28 / (double)m_fPeriod);
    pSprite->setPosition(m_center + m_amplitude * s);
    return m_fDuration > 0.0f && m_pTimer->isDone();
}

// ---------------------------------------------------------------------------
// One-shot placement

SCSetPosition::SCSetPosition(Point const& position) : m_position(position)
{
}

bool SCSetPosition::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    pSprite->setPosition(m_position);
    return true;
}

SCSetScreenPosition::SCSetScreenPosition(Point const& position, int nAlign) : m_position(position), m_nAlign(nAlign)
{
}

bool SCSetScreenPosition::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    ImagePtr pImage = pSprite->getImage();
    if (pImage)
        pImage->setInsPoint(m_nAlign);
    pSprite->setPosition(m_position);
    return true;
}

SCSetInsPoint::SCSetInsPoint(int nAlign) : m_nAlign(nAlign)
{
}

bool SCSetInsPoint::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    ImagePtr pImage = pSprite->getImage();
    if (pImage)
        pImage->setInsPoint(m_nAlign);
    return true;
}

SCSetZOrder::SCSetZOrder(int nZOrder) : m_nZOrder(nZOrder)
{
}

bool SCSetZOrder::apply(SpritePtr pSprite)
{
    KEL_FUNC();
    pSprite->setZOrder(m_nZOrder);
    return true;
}
