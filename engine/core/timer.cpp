#include "engine/core/timer.h"

#include "kel/callstack.h"

#include <limits.h>
#include <math.h>

#include <cmath>

Timer::Timer(float fDuration, int nFlags)
    : m_fDuration(fDuration), m_fElapsed(0.0f), m_nFlags(nFlags), m_nWrapCount(0)
{
}

Timer::~Timer()
{
}

void Timer::onUpdate(float fSeconds)
{
    // Run by every controller every frame: the call stack records only the
    // step that fires.
    bool bWasDone = isDone();
    m_nWrapCount = 0;
    m_fElapsed = m_fElapsed + fSeconds;
    if (m_nFlags & TF_CLAMP) {
        if (!(m_fElapsed > 0.0f))
            m_fElapsed = 0.0f;
        if (!(m_fElapsed < m_fDuration))
            m_fElapsed = m_fDuration;
    }
    if (isDone() && !bWasDone) {
        KEL_FUNC();
        fireCallback();
        // The callback may have changed the flags.
        if (m_nFlags & TF_AUTO_RESTART)
            restart();
    }
}

bool Timer::update(float fSeconds)
{
    onUpdate(fSeconds);
    return isDone();
}

bool Timer::isDone() const
{
    return m_fElapsed >= m_fDuration;
}

void Timer::restart()
{
    KEL_FUNC();
    if (m_fDuration <= 0.0f) {
        m_fElapsed = 0.0f;
        return;
    }
    // A time far beyond the duration (a tiny duration, a long step) is
    // wrapped in one step: one subtraction at a time would crawl, and once
    // the duration is below the float's resolution at the elapsed time it
    // would never end.
    double fWraps = (double)m_fElapsed / (double)m_fDuration;
    if (!(fWraps <= 1024.0)) {
        m_nWrapCount += fWraps < (double)INT_MAX ? (int)fWraps : INT_MAX;
        m_fElapsed = std::isfinite(m_fElapsed) ? (float)fmod((double)m_fElapsed, (double)m_fDuration) : 0.0f;
    }
    while (m_fElapsed >= m_fDuration) {
        ++m_nWrapCount;
        m_fElapsed = m_fElapsed - m_fDuration;
    }
    if (!(m_nFlags & TF_KEEP_REMAINDER))
        m_fElapsed = 0.0f;
}

void Timer::setDuration(float fDuration, bool bRestart)
{
    KEL_FUNC();
    m_fDuration = fDuration;
    if (bRestart)
        restart();
}

float Timer::getDuration() const
{
    return m_fDuration;
}

float Timer::getElapsed() const
{
    return m_fElapsed;
}

void Timer::setElapsed(float fElapsed)
{
    m_fElapsed = fElapsed;
}

float Timer::getRemaining() const
{
    return m_fDuration - m_fElapsed;
}

void Timer::setRemaining(float fRemaining)
{
    m_fElapsed = m_fDuration - fRemaining;
}

float Timer::getProgress() const
{
    if (m_fDuration == 0.0f)
        return isDone() ? 1.0f : 0.0f;
    return m_fElapsed / m_fDuration;
}

float Timer::getRemainingProgress() const
{
    if (m_fDuration == 0.0f)
        return 0.0f;
    return (m_fDuration - m_fElapsed) / m_fDuration;
}

int Timer::getFlags() const
{
    return m_nFlags;
}

void Timer::setFlags(int nFlags)
{
    KEL_FUNC();
    m_nFlags = nFlags;
    onUpdate(0.0f);
}

int Timer::getWrapCount() const
{
    return m_nWrapCount;
}
