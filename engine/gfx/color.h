// Color: an 8-bit RGBA colour (a = 255 is opaque), with a hash code and a
// key text for colour-keyed tables, a text form and object-stream forms.
#ifndef ENGINE_COLOR_H
#define ENGINE_COLOR_H

#include "kel/str.h"

#include <stdint.h>

namespace KEL {
class ObjectStreamer;
template <class K> struct HashKeyTraits;
} // namespace KEL

class Color {
public:
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;

    // Opaque black.
    Color() : r(0), g(0), b(0), a(255) {}
    Color(unsigned char nR, unsigned char nG, unsigned char nB, unsigned char nA) : r(nR), g(nG), b(nB), a(nA) {}
    Color(Color const& other) : r(other.r), g(other.g), b(other.b), a(other.a) {}
    virtual ~Color() {}

    Color& operator=(Color const& other)
    {
        r = other.r;
        g = other.g;
        b = other.b;
        a = other.a;
        return *this;
    }

    unsigned char getR() const { return r; }
    unsigned char getG() const { return g; }
    unsigned char getB() const { return b; }
    unsigned char getA() const { return a; }
    void setR(unsigned char nValue) { r = nValue; }
    void setG(unsigned char nValue) { g = nValue; }
    void setB(unsigned char nValue) { b = nValue; }
    void setA(unsigned char nValue) { a = nValue; }

    // Channel / 255.
    float getRf() const { return (float)(r / 255.0); }
    float getGf() const { return (float)(g / 255.0); }
    float getBf() const { return (float)(b / 255.0); }
    float getAf() const { return (float)(a / 255.0); }

    void getRGB(unsigned char* pR, unsigned char* pG, unsigned char* pB) const;
    void getRGBA(unsigned char* pR, unsigned char* pG, unsigned char* pB, unsigned char* pA) const;
    void getRGBf(float* pR, float* pG, float* pB) const;
    // 0 red, 1 green, 2 blue, 3 alpha; the caller keeps the index in 0..3.
    unsigned char getChannel(int nIndex) const;

    // All four channels equal (compared through the hash code).
    bool operator==(Color const& other) const;
    bool operator!=(Color const& other) const { return !(*this == other); }

    // Stream body: r, g, b, a as raw bytes.
    void persistTo(KEL::ObjectStreamer& rStreamer) const;
    void persistFrom(KEL::ObjectStreamer& rStreamer);

    static const Color Black;
    static const Color White;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Orange;
    static const Color Yellow;
    static const Color Azure;
    static const Color Grey;
    static const Color LightGrey;
    static const Color DarkGrey;
};

// (r << 24) | (a << 16) | (b << 8) | g: the channels in this order.
uint32_t hashCode(Color const& color);

namespace KEL {

// "(r, g, b, a)": the key text of a colour in the hash table's messages.
String hashCodeStr(Color const& color);

// Colour keys of KEL::Hash, whichever of the two headers comes first.
template <>
struct HashKeyTraits<Color> {
    static unsigned int code(Color const& key) { return ::hashCode(key); }
    static String text(Color const& key) { return hashCodeStr(key); }
};

} // namespace KEL

// A colour held by value in a saved record: the byte 00, then the body.
// Reading skips the first byte unchecked.
void operator<<(KEL::ObjectStreamer& rStreamer, Color const& color);
void operator>>(KEL::ObjectStreamer& rStreamer, Color& color);
// A colour held by pointer: 02 for null, 01 and the index of a colour
// already written in this stream, else 00, a new index and the body.
// Reading a back-reference to an index not read yet throws
// KEL::FatalErrorException "AlreadyLoaded failed".
void operator<<(KEL::ObjectStreamer& rStreamer, Color* pColor);
void operator>>(KEL::ObjectStreamer& rStreamer, Color*& pColor);

#endif // ENGINE_COLOR_H
