/*
 * Packs the four channel bytes into one 32-bit number that serves as hash code and as the basis of
 * equality, so tables and comparisons agree. The same bytes also travel through an object stream
 * in a fixed order. The free stream operators at the end only forward to the streamer's own
 * members.
 */
#include "engine/gfx/color.h"

#include "kel/callstack.h"
#include "kel/objectstreamer.h"

const Color Color::Black(0, 0, 0, 255);
const Color Color::White(255, 255, 255, 255);
const Color Color::Red(255, 0, 0, 255);
const Color Color::Green(0, 255, 0, 255);
const Color Color::Blue(0, 0, 255, 255);
const Color Color::Orange(255, 128, 0, 255);
const Color Color::Yellow(255, 255, 0, 255);
const Color Color::Azure(0, 128, 255, 255);
const Color Color::Grey(128, 128, 128, 255);
const Color Color::LightGrey(192, 192, 192, 255);
const Color Color::DarkGrey(64, 64, 64, 255);

void Color::getRGB(unsigned char* pR, unsigned char* pG, unsigned char* pB) const
{
    *pR = r;
    *pG = g;
    *pB = b;
}

void Color::getRGBA(unsigned char* pR, unsigned char* pG, unsigned char* pB, unsigned char* pA) const
{
    *pR = r;
    *pG = g;
    *pB = b;
    *pA = a;
}

void Color::getRGBf(float* pR, float* pG, float* pB) const
{
    *pR = getRf();
    *pG = getGf();
    *pB = getBf();
}

// Any index other than 0, 1 or 2 yields alpha, negative ones included.
unsigned char Color::getChannel(int nIndex) const
{
    switch (nIndex) {
    case 0:
        return r;
    case 1:
        return g;
    case 2:
        return b;
    default:
        return a;
    }
}

bool Color::operator==(Color const& other) const
{
    // The code holds all 32 bits of the colour without loss, so equal codes mean equal colours.
    return hashCode(*this) == hashCode(other);
}

void Color::persistTo(KEL::ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << r;
    rStreamer << g;
    rStreamer << b;
    rStreamer << a;
}

// Must read in the order persistTo writes, since the bytes carry no channel names.
void Color::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer >> r;
    rStreamer >> g;
    rStreamer >> b;
    rStreamer >> a;
}

uint32_t hashCode(Color const& color)
{
    // The casts come first because a channel would promote to signed int, which 255 << 24
    // overflows. Orange (255, 128, 0, 255) gives 0xFFFF0080.
    return ((uint32_t)color.r << 24) | ((uint32_t)color.a << 16) | ((uint32_t)color.b << 8) | (uint32_t)color.g;
}

namespace KEL {

String hashCodeStr(Color const& color)
{
    KEL_FUNC();
    return String::format("(%d, %d, %d, %d)", color.r, color.g, color.b, color.a);
}

} // namespace KEL

// The four forms go through the streamer's own object protocol (marker
// byte, object table, back-reference checks).

void operator<<(KEL::ObjectStreamer& rStreamer, Color const& color)
{
    KEL_FUNC();
    // Called as a member by name: the infix form would also consider this free function and could
    // call it again.
    rStreamer.operator<<(color);
}

void operator>>(KEL::ObjectStreamer& rStreamer, Color& color)
{
    KEL_FUNC();
    rStreamer.operator>>(color);
}

void operator<<(KEL::ObjectStreamer& rStreamer, Color* pColor)
{
    KEL_FUNC();
    rStreamer.operator<<(pColor);
}

void operator>>(KEL::ObjectStreamer& rStreamer, Color*& pColor)
{
    KEL_FUNC();
    rStreamer.operator>>(pColor);
}
