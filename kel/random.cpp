// Random numbers: MT19937 with the reference seeding, recurrence and
// tempering.
#include "kel/random.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace KEL {

namespace {

uint32_t const MT_M = 397;
uint32_t const MT_MATRIX_A = 0x9908b0dfu;
uint32_t const MT_UPPER_MASK = 0x80000000u;
uint32_t const MT_LOWER_MASK = 0x7fffffffu;

} // namespace

bool Random::s_bFixedSeed = false;
uint32_t Random::s_nFixedSeed = 0;

Random::Random()
{
    KEL_FUNC();
    seed(s_bFixedSeed ? s_nFixedSeed : (uint32_t)time(nullptr));
    m_nIndex = STATE_SIZE;
    m_bLowWordFirst = true;
}

Random::~Random()
{
}

void Random::setFixedSeed(uint32_t nSeed)
{
    s_bFixedSeed = true;
    s_nFixedSeed = nSeed;
}

void Random::clearFixedSeed()
{
    s_bFixedSeed = false;
    s_nFixedSeed = 0;
}

void Random::seedCLibrary()
{
    srand(s_bFixedSeed ? (unsigned int)s_nFixedSeed : (unsigned int)time(nullptr));
}

void Random::seed(uint32_t nSeed)
{
    m_aState[0] = nSeed;
    for (uint32_t i = 1; i < STATE_SIZE; ++i) {
        uint32_t nPrev = m_aState[i - 1];
        m_aState[i] = 1812433253u * (nPrev ^ (nPrev >> 30)) + i;
    }
}

void Random::regenerate()
{
    KEL_FUNC();
    static uint32_t const s_aMag01[2] = {0u, MT_MATRIX_A};
    uint32_t i = 0;
    for (; i < STATE_SIZE - MT_M; ++i) {
        uint32_t y = (m_aState[i] & MT_UPPER_MASK) | (m_aState[i + 1] & MT_LOWER_MASK);
        m_aState[i] = m_aState[i + MT_M] ^ (y >> 1) ^ s_aMag01[y & 1u];
    }
    for (; i < STATE_SIZE - 1; ++i) {
        uint32_t y = (m_aState[i] & MT_UPPER_MASK) | (m_aState[i + 1] & MT_LOWER_MASK);
        m_aState[i] = m_aState[i + MT_M - STATE_SIZE] ^ (y >> 1) ^ s_aMag01[y & 1u];
    }
    uint32_t y = (m_aState[STATE_SIZE - 1] & MT_UPPER_MASK) | (m_aState[0] & MT_LOWER_MASK);
    m_aState[STATE_SIZE - 1] = m_aState[MT_M - 1] ^ (y >> 1) ^ s_aMag01[y & 1u];
    m_nIndex = 0;
}

uint32_t Random::nextWord()
{
    if (m_nIndex >= STATE_SIZE || m_nIndex < 0)
        regenerate();
    uint32_t y = m_aState[m_nIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double Random::wordToDouble(uint32_t nWord) const
{
    // A double in [1, 2) whose fraction begins with the 32 bits of the
    // word; minus 1 that is exactly nWord / 2^32.
    uint32_t aWords[2];
    uint32_t nHigh = 0x3FF00000u | (nWord >> 12);
    uint32_t nLow = nWord << 20;
    aWords[0] = m_bLowWordFirst ? nLow : nHigh;
    aWords[1] = m_bLowWordFirst ? nHigh : nLow;
    double dValue;
    memcpy(&dValue, aWords, sizeof(dValue));
    return dValue - 1.0;
}

int Random::scaleToRange(double dUnit, int nMin, int nMax)
{
    // The span is worked out in 64 bits: a range wider than 2^31 (up to the
    // 2^32 numbers of the whole int range) does not wrap. Max below min
    // gives a span of 0 or less, and the result is then max.
    int64_t nSpan = (int64_t)nMax - (int64_t)nMin + 1;
    if (nSpan <= 0)
        return nMax;
    // dUnit is at most 1 - 2^-32, so the product stays below the span.
    int64_t nResult = (int64_t)nMin + (int64_t)(dUnit * (double)nSpan);
    return nResult <= nMax ? (int)nResult : nMax;
}

double Random::getDouble()
{
    KEL_FUNC();
    return wordToDouble(nextWord());
}

int Random::getInt(int nMin, int nMax)
{
    KEL_FUNC();
    return scaleToRange(getDouble(), nMin, nMax);
}

double Random::getDouble(double dMin, double dMax)
{
    KEL_FUNC();
    return dMin + getDouble() * (dMax - dMin);
}

bool Random::getBool()
{
    KEL_FUNC();
    return getDouble() < 0.5;
}

} // namespace KEL
