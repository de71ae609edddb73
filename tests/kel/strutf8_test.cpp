#include "kel/memstream.h"
#include "kel/str.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using KEL::String;

namespace {

std::string text(String const& s)
{
    return std::string(static_cast<char const*>(s));
}

typedef std::vector<unsigned char> Bytes;

Bytes bytesOf(String const& s)
{
    char const* p = s;
    return Bytes(p, p + s.getLength());
}

Bytes decode(char const* psText)
{
    KEL::MemStream* pStream = KEL::stringToBinary(psText);
    KEL::MemStream* pReader = pStream->createReader();
    Bytes result((size_t)pReader->getSize());
    if (!result.empty())
        pReader->read((int)result.size(), result.data());
    delete pReader;
    delete pStream;
    return result;
}

char const* const s_psHello = "h\xC3\xA9llo"; // héllo: 5 characters, 6 bytes

} // namespace

// --- Code points ---------------------------------------------------------------------

TEST(StringUtf8, FromCodePointEncodesOneToFourBytes)
{
    struct Case {
        unsigned int nCodePoint;
        Bytes expected;
    } const cases[] = {
        {0x41, {0x41}},
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0xE9, {0xC3, 0xA9}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0x20AC, {0xE2, 0x82, 0xAC}},
        {0xD800, {0xED, 0xA0, 0x80}}, // surrogates are not refused
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
        {0x110000, {0xF4, 0x90, 0x80, 0x80}}, // beyond Unicode: still four bytes
        {0x200000, {0xF8, 0x80, 0x80, 0x80}},
        {0, {}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, bytesOf(String::fromCodePoint(c.nCodePoint))) << std::hex << c.nCodePoint;
}

// --- Counting and cutting by characters ----------------------------------------------

TEST(StringUtf8, LengthCountsCharacters)
{
    struct Case {
        char const* psText;
        int nChars;
    } const cases[] = {
        {s_psHello, 5},
        {"", 0},
        {"\xF0\x9F\x98\x80", 1},
        {"a\xE2\x82", 2},         // a character cut short by the end counts once
        {"\xF0\x9F", 1},
        {"\x80\x80" "a", 3},      // stray continuation bytes count one each
        {"\xFF\xF8", 2},
        {"\xE2\x82\xAC\xE2\x82\xAC", 2},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.nChars, String(c.psText).utf8Length()) << ::testing::PrintToString(std::string(c.psText));
}

TEST(StringUtf8, CutsByCharacters)
{
    String s(s_psHello);
    struct Case {
        char const* psWhat;
        String sResult;
        char const* psExpected;
    } const cases[] = {
        {"left 2", s.utf8Left(2), "h\xC3\xA9"},
        {"left -1", s.utf8Left(-1), "h\xC3\xA9ll"},
        {"left 9", s.utf8Left(9), s_psHello},
        {"left -9", s.utf8Left(-9), ""},
        {"left 0", s.utf8Left(0), ""},
        {"right 3", s.utf8Right(3), "llo"},
        {"right 4", s.utf8Right(4), "\xC3\xA9llo"},
        {"right 0", s.utf8Right(0), "o"},
        {"right -2", s.utf8Right(-2), "o"},
        {"right 9", s.utf8Right(9), s_psHello},
        {"substring 1..1", s.utf8Substring(1, 1), "\xC3\xA9"},
        {"substring 1..3", s.utf8Substring(1, 3), "\xC3\xA9ll"},
        {"substring 1..9", s.utf8Substring(1, 9), s_psHello},
        {"substring 2..1", s.utf8Substring(2, 1), "\xC3\xA9"},
        {"substring from 1", s.utf8Substring(1), "\xC3\xA9llo"},
        {"substring from 5", s.utf8Substring(5), ""},
        {"substring from -1", s.utf8Substring(-1), s_psHello},
        {"empty left", String().utf8Left(3), ""},
        {"empty right 0", String().utf8Right(0), ""},
        {"empty right 2", String().utf8Right(2), ""},
        {"empty substring", String().utf8Substring(0), ""},
        {"cut short", String("a\xE2\x82").utf8Right(1), "\xE2\x82"},
        {"four-byte left", String("\xF0\x9F\x98\x80x").utf8Left(1), "\xF0\x9F\x98\x80"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.psExpected, text(c.sResult)) << c.psWhat;
}

// --- Binary escape -------------------------------------------------------------------

TEST(StringBinaryEscape, ZeroAndOneAreEscaped)
{
    unsigned char const acData[] = {0x00, 0x01, 0x02, 0x41};
    String s = KEL::binaryToString(acData, 4);
    EXPECT_EQ((Bytes{0x01, 0x01, 0x01, 0x02, 0x02, 0x41}), bytesOf(s));
    EXPECT_EQ((Bytes{0x00, 0x01, 0x02, 0x41}), decode(s));
    EXPECT_EQ("", text(KEL::binaryToString(acData, 0)));

    unsigned char const acHigh[] = {0xFF, 0x80, 0x7F};
    EXPECT_EQ((Bytes{0xFF, 0x80, 0x7F}), bytesOf(KEL::binaryToString(acHigh, 3)));
}

TEST(StringBinaryEscape, DecodingTakesAnyByteAfterOneAsOne)
{
    EXPECT_EQ((Bytes{0x01}), decode("\x01\x41"));
    EXPECT_EQ((Bytes{0x41, 0x01}), decode("\x41\x01"));
    EXPECT_EQ((Bytes{0x00, 0x01}), decode("\x01\x01\x01"));
    EXPECT_EQ(Bytes(), decode(""));
}

TEST(StringBinaryEscape, RoundTripsAnyData)
{
    std::mt19937 rng(2024);
    std::vector<size_t> sizes = {1, 2, 508, 509, 510, 1018, 1019, 5000};
    for (size_t nSize : sizes) {
        Bytes data(nSize);
        for (unsigned char& c : data)
            c = (unsigned char)(rng() % 4 == 0 ? rng() % 2 : rng());
        EXPECT_EQ(data, decode(KEL::binaryToString(data.data(), (int)nSize))) << nSize << " bytes";
    }
    Bytes zeros(1500, 0x00);
    String sZeros = KEL::binaryToString(zeros.data(), (int)zeros.size());
    EXPECT_EQ(3000, sZeros.getLength());
    EXPECT_EQ(zeros, decode(sZeros));
    Bytes ones(700, 0x01);
    EXPECT_EQ(ones, decode(KEL::binaryToString(ones.data(), (int)ones.size())));
}
