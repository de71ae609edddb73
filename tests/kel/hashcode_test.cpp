/*
 * Pins down the exact codes and key texts that hashCode and hashCodeStr give for texts, integers
 * and pointers. The expected numbers are written out, so a change of the algorithm shows up here
 * even if equal keys still get equal codes. The text() helper copies a String into a std::string,
 * so that comparisons are by content.
 */
#include "kel/hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using KEL::String;

namespace {

std::string text(String const& s)
{
    return std::string(static_cast<char const*>(s));
}

} // namespace

// Each step is code * 31 + byte, and the ending zero is a step too: "a" gives 97 * 31 + 0 = 3007.
TEST(HashCode, TextsIncludeTheTerminatorAndSignedBytes)
{
    struct Case {
        char const* psText;
        uint32_t nCode;
    } const cases[] = {
        {"", 0u},
        {"a", 3007u},
        {"abc", 2986974u},
        {"\xC3\xA9", 4294905978u}, // the bytes count as -61 and -87
        {"Hello", 2157899150u},    // wraps modulo 2^32
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.nCode, hashCode(c.psText)) << ::testing::PrintToString(std::string(c.psText));

    // A String key goes through its C string.
    EXPECT_EQ(2986974u, hashCode(String("abc")));
}

TEST(HashCode, IntegersAndPointersAreTheirOwnBits)
{
    EXPECT_EQ(4294967295u, hashCode(-1));
    EXPECT_EQ(0u, hashCode(0));
    EXPECT_EQ(123456u, hashCode(123456));
    int n = 0;
    void const* p = &n;
    EXPECT_EQ((uint32_t)(uintptr_t)p, hashCode(p));
    EXPECT_EQ(0x1A2Bu, hashCode(reinterpret_cast<void const*>(uintptr_t(0x1A2B))));
}

TEST(HashCode, KeyTexts)
{
    EXPECT_EQ("-5", text(KEL::hashCodeStr(-5)));
    EXPECT_EQ("0", text(KEL::hashCodeStr(0)));
    // Padded with zeros to eight upper-case digits.
    EXPECT_EQ("0x00001A2B", text(KEL::hashCodeStr(reinterpret_cast<void const*>(uintptr_t(0x1A2B)))));
    // Only the low 32 bits of a pointer are printed.
    EXPECT_EQ("0xDEADBEEF",
              text(KEL::hashCodeStr(reinterpret_cast<void const*>(uintptr_t(0x7F00DEADBEEFull)))));
    EXPECT_EQ("\"abc\"", text(KEL::hashCodeStr("abc")));
    EXPECT_EQ("\"\"", text(KEL::hashCodeStr("")));
    // Inner quotes are not escaped.
    EXPECT_EQ("\"say \"hi\"\"", text(KEL::hashCodeStr("say \"hi\"")));
}
