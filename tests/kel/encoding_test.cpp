// Tests of the report text encoder: exact encodings, group sizes and padding,
// round trips, and decoding of arbitrary text.
#include "kel/encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kel/error.h"
#include "kel/memstream.h"

namespace {

typedef std::vector<unsigned char> Bytes;

std::string encode(Bytes const& bytes)
{
    KEL::String s = KEL::encodeBytes(bytes.data(), (int)bytes.size());
    return std::string((char const*)s);
}

std::string encode(char const* szBytes)
{
    return encode(Bytes(szBytes, szBytes + strlen(szBytes)));
}

Bytes decode(char const* szText)
{
    std::unique_ptr<KEL::MemStream> pStream(KEL::decodeBytes(szText));
    unsigned char const* pData = (unsigned char const*)pStream->getBuffer();
    return Bytes(pData, pData + pStream->getSize());
}

std::string alphabet()
{
    return std::string(KEL::g_pReportAlphabet);
}

} // namespace

TEST(ReportAlphabet, HoldsSixtyFourDistinctUrlSafeCharacters)
{
    std::string sAlphabet = alphabet();
    ASSERT_EQ(64u, sAlphabet.size());
    for (size_t i = 0; i < sAlphabet.size(); ++i) {
        char c = sAlphabet[i];
        EXPECT_TRUE(isalnum((unsigned char)c) || c == '-' || c == '_') << c;
        EXPECT_EQ(i, sAlphabet.find(c)) << "repeated " << c;
    }
}

TEST(EncodeBytes, ExactEncodings)
{
    struct Case {
        char const* szBytes;
        char const* szText;
    };
    Case const aCases[] = {
        {"Man", "3KjD"},
        {"Ma", "3Khc"},
        {"M", "3Qcc"},
        {"hello world", "4Gv-LG0V1om7LGQc"},
        {"\xff\xfe\xfd\xfc", "ffCmfccc"},
    };
    for (Case const& c : aCases) {
        EXPECT_EQ(c.szText, encode(c.szBytes)) << c.szBytes;
    }
}

TEST(EncodeBytes, SixBitValuesMapToAlphabetInOrder)
{
    // Pack the values 0 .. 63 as consecutive six-bit groups: 48 bytes whose
    // encoding is the alphabet itself.
    Bytes bytes;
    unsigned nBits = 0;
    int nBitCount = 0;
    for (unsigned v = 0; v < 64; ++v) {
        nBits = (nBits << 6) | v;
        nBitCount += 6;
        while (nBitCount >= 8) {
            nBitCount -= 8;
            bytes.push_back((unsigned char)(nBits >> nBitCount));
        }
    }
    ASSERT_EQ(48u, bytes.size());
    EXPECT_EQ(alphabet(), encode(bytes));

    std::string sFirst(4, alphabet()[0]);
    std::string sLast(4, alphabet()[63]);
    EXPECT_EQ(sFirst, encode(Bytes(3, 0)));
    EXPECT_EQ(sLast, encode(Bytes(3, 255)));
}

TEST(EncodeBytes, FourCharactersPerStartedGroup)
{
    char const cZero = alphabet()[0];
    for (int n = 0; n <= 10; ++n) {
        Bytes bytes(n, 0xA5);
        std::string sText = encode(bytes);
        EXPECT_EQ((size_t)(4 * ((n + 2) / 3)), sText.size()) << n;
        // A short last group encodes the missing bytes as zeros.
        if (n % 3 == 1) {
            EXPECT_EQ(std::string(2, cZero), sText.substr(sText.size() - 2)) << n;
        } else if (n % 3 == 2) {
            EXPECT_EQ(cZero, sText[sText.size() - 1]) << n;
            EXPECT_NE(cZero, sText[sText.size() - 2]) << n;
        }
    }
    unsigned char aByte[1] = {1};
    EXPECT_EQ("", std::string(KEL::encodeBytes(aByte, -3)));
    EXPECT_EQ("", std::string(KEL::encodeBytes(nullptr, 0)));
}

TEST(EncodeBytes, NullBytesWithCountAsserts)
{
    try {
        KEL::encodeBytes(nullptr, 2);
        FAIL() << "no exception";
    } catch (KEL::Exception& e) {
        EXPECT_STREQ("AssertFailException", e.getClassName());
        EXPECT_STREQ("Assertion failed : pBytes", e.getMessage());
    }
}

TEST(DecodeBytes, RoundTripAddsZerosForShortLastGroup)
{
    std::mt19937 rng(1121);
    for (int n = 0; n <= 40; ++n) {
        Bytes bytes(n);
        for (unsigned char& b : bytes) {
            b = (unsigned char)rng();
        }
        Bytes expected = bytes;
        if (n % 3 == 1) {
            expected.insert(expected.end(), 2, 0);
        } else if (n % 3 == 2) {
            expected.insert(expected.end(), 1, 0);
        }
        EXPECT_EQ(expected, decode(encode(bytes).c_str())) << n;
    }
}

TEST(DecodeBytes, EmptyAndNullTextGiveEmptyStream)
{
    EXPECT_TRUE(decode("").empty());
    EXPECT_TRUE(decode(nullptr).empty());
}

TEST(DecodeBytes, ForeignCharactersActAsSixtyThree)
{
    std::string sLast(4, alphabet()[63]);
    EXPECT_EQ(decode(sLast.c_str()), decode("!=*\x80"));
    EXPECT_EQ(Bytes(3, 0xFF), decode("===="));
}

TEST(DecodeBytes, ShortLastGroupIsCompletedWithZeroCharacter)
{
    std::string sZero(1, alphabet()[0]);
    // "3K" reads as "3K" followed by two zero characters.
    EXPECT_EQ(decode(("3K" + sZero + sZero).c_str()), decode("3K"));
    EXPECT_EQ(decode(("3KjD3K" + sZero + sZero).c_str()), decode("3KjD3K"));
    EXPECT_EQ(Bytes({'M', 'a', 'n', 0, 0, 0}), decode("3KjDc"));
}

TEST(DecodeBytes, StreamHoldsWrittenBytesForAReader)
{
    std::unique_ptr<KEL::MemStream> pStream(KEL::decodeBytes("3KjD"));
    EXPECT_EQ(3, pStream->getSize());
    std::unique_ptr<KEL::MemStream> pReader(pStream->createReader());
    char aBuffer[8] = {0};
    EXPECT_EQ(3, pReader->read(8, aBuffer));
    EXPECT_STREQ("Man", aBuffer);
}

// Arbitrary text, including truncated and byte-flipped encodings, decodes to
// three bytes per started group of four characters; alphabet-only text whose
// length is a multiple of four encodes back to itself.
TEST(DecodeBytes, SurvivesTruncationsAndByteFlips)
{
    std::mt19937 rng(4242);
    std::string sAlphabet = alphabet();
    for (int nRound = 0; nRound < 200; ++nRound) {
        Bytes bytes(rng() % 24);
        for (unsigned char& b : bytes) {
            b = (unsigned char)rng();
        }
        std::string sValid = encode(bytes);
        for (size_t nCut = 0; nCut <= sValid.size(); ++nCut) {
            std::string sText = sValid.substr(0, nCut);
            if (!sText.empty() && rng() % 2) {
                unsigned char c = (unsigned char)(rng() % 255 + 1);
                sText[rng() % sText.size()] = (char)c;
            }
            Bytes decoded = decode(sText.c_str());
            ASSERT_EQ(3 * ((sText.size() + 3) / 4), decoded.size()) << sText;
            bool bAlphabetOnly = sText.find_first_not_of(sAlphabet) == std::string::npos;
            if (bAlphabetOnly && sText.size() % 4 == 0) {
                EXPECT_EQ(sText, encode(decoded));
            }
        }
    }
}
