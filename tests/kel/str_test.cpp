/*
 * Checks what a KEL::String promises its callers: how many bytes its buffer takes, when that
 * buffer is kept or replaced, and what results from assignment, comparison, search, cutting,
 * number conversion and formatting. The tests build their own strings and share no state, so they
 * can run in any order. Contents are compared through a helper that copies them into std::string,
 * while buffer identity is compared through raw pointers. Larger sets of inputs sit in tables of
 * rows that one loop walks.
 */
#include "kel/str.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using KEL::String;

namespace {

// Copies up to the first zero byte, so a check made through this helper compares contents and
// can't notice bytes behind the terminator.
std::string text(String const& s)
{
    return std::string(static_cast<char const*>(s));
}

} // namespace

// --- Storage and construction ----------------------------------------------

TEST(StringStorage, ConstructorsGiveTextAndBufferSize)
{
    struct Case {
        char const* psWhat;
        String s;
        char const* psText;
        // The size is the next multiple of 4 above the bytes needed, terminator included: "ab"
        // needs 3 and gets 4, "abc" needs 4 and gets 8. A given count decides even if the text is
        // shorter, so "ab" with count 5 needs 6 and gets 8. Default strings, and null without a
        // count, start with 36.
        int nCapacity;
    } const cases[] = {
        {"default", String(), "", 36},
        {"null", String(static_cast<char const*>(nullptr)), "", 36},
        {"empty C string", String(""), "", 4},
        {"abc", String("abc"), "abc", 8},
        {"ab", String("ab"), "ab", 4},
        {"four bytes", String("abcd"), "abcd", 8},
        {"abc count 2", String("abc", 2), "ab", 4},
        {"ab count 5", String("ab", 5), "ab", 8},
        {"null count 10", String(nullptr, 10), "", 12},
        {"char x", String('x'), "x", 4},
        {"char zero", String('\0'), "", 4},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.psText, text(c.s)) << c.psWhat;
        EXPECT_EQ(c.nCapacity, c.s.getCapacity()) << c.psWhat;
    }
    // Equality looks at the text and not at the storage: these two have buffers of 36 and 4 bytes.
    EXPECT_TRUE(String(static_cast<char const*>(nullptr)) == String(""));
}

TEST(StringStorage, CopyIsSizedForTheTextNotForTheSource)
{
    String a;
    // Assigning a short text leaves the initial 36 bytes in place, which makes the source much
    // larger than its text needs.
    a = "hi";
    ASSERT_EQ(36, a.getCapacity());
    String b(a);
    EXPECT_EQ("hi", text(b));
    EXPECT_EQ(4, b.getCapacity());
    // Char pointers are compared by address here, so this proves separate buffers. With a shared
    // one, a write to one string would change the other.
    EXPECT_NE(static_cast<char const*>(a), static_cast<char const*>(b));
}

TEST(StringStorage, AllocateKeepsALargeEnoughBufferAndEmptiesTheText)
{
    String s("some text");
    s.allocate(30);
    ASSERT_EQ(32, s.getCapacity());
    s = "x";
    char const* pBefore = s;

    // 10 fits in 32, so the address stays the same, yet the former "x" has to be gone although
    // nothing was reallocated.
    s.allocate(10);
    EXPECT_EQ(pBefore, static_cast<char const*>(s));
    EXPECT_EQ(32, s.getCapacity());
    EXPECT_EQ("", text(s));

    // 40 exceeds 32, so the buffer has to grow. Pointers taken before such a call must not be
    // relied on after it.
    s.allocate(40);
    EXPECT_EQ(44, s.getCapacity());
    EXPECT_EQ("", text(s));

    // A short text in a large buffer allocates nothing.
    char const* pLarge = s;
    s = "short";
    EXPECT_EQ(pLarge, static_cast<char const*>(s));
}

TEST(StringStorage, ARequestAlwaysLeavesRoomForTheTerminator)
{
    // A new string's buffer holds 36 bytes: a request of 36 must not keep it,
    // since the text's terminator goes at index 36.
    String s;
    ASSERT_EQ(36, s.getCapacity());
    s.allocate(36);
    EXPECT_EQ(40, s.getCapacity());
    s.allocate(35);
    EXPECT_EQ(40, s.getCapacity());

    char const* ps36 = "abcdefghijklmnopqrstuvwxyz0123456789";
    String sCounted;
    // 36 text bytes and the terminator make 37, one more than the initial buffer holds.
    sCounted.assign(ps36, 36);
    EXPECT_EQ(ps36, text(sCounted));
    EXPECT_EQ(40, sCounted.getCapacity());
    String sShorter;
    // One byte less fills the initial buffer exactly, 35 plus 1, so this is the longest text it
    // takes without growing.
    sShorter.assign(ps36, 35);
    EXPECT_EQ(std::string(ps36, 35), text(sShorter));
    EXPECT_EQ(36, sShorter.getCapacity());
}

TEST(StringStorage, CallersFillABufferOfKnownSize)
{
    String s;
    // The request counts the terminator, which the caller then has to write itself.
    s.allocate(5 + 1);
    char* p = s.getBuffer();
    for (int i = 0; i < 5; ++i)
        p[i] = (char)('a' + i);
    p[5] = 0;
    EXPECT_EQ("abcde", text(s));
    // The text was written straight into the buffer, so the length has to follow from the
    // terminator and not from a count remembered at an earlier assignment.
    EXPECT_EQ(5, s.getLength());
}

TEST(StringStorage, AppendGrowsExactly)
{
    String s;
    char const* pStart = s;
    s.append("abcdefghijklmnopqrstuvwxyz0123"); // 30 bytes, 31 needed
    EXPECT_EQ(pStart, static_cast<char const*>(s));
    EXPECT_EQ(36, s.getCapacity());

    String sFits;
    sFits.append("abcdefghijklmnopqrstuvwxyz0123");
    sFits.append("abc"); // 34 needed
    EXPECT_EQ(36, sFits.getCapacity());
    EXPECT_EQ(33, sFits.getLength());

    // A growth policy with a margin, such as doubling, would fail here: 37 needed bytes lead to 40
    // and no more.
    s.append("abcdef"); // 37 needed
    EXPECT_EQ(40, s.getCapacity());
    EXPECT_EQ("abcdefghijklmnopqrstuvwxyz0123abcdef", text(s));
}

// --- Assignment and concatenation --------------------------------------------

TEST(StringAssign, SelfAndOverlappingSources)
{
    String s("hello");
    s = s;
    EXPECT_EQ("hello", text(s));
    s.assign(s);
    EXPECT_EQ("hello", text(s));
    s.assign(s, 2); // own buffer: nothing happens
    EXPECT_EQ("hello", text(s));

    // The source lies inside the destination's own buffer. Clearing the text or freeing the buffer
    // before the copy would lose it, and as both ranges overlap, the bytes must be moved in a way
    // that allows for that.
    s.assign(s.getBuffer() + 2);
    EXPECT_EQ("llo", text(s));

    String t("abcdefgh");
    // The count is an upper bound: 5 bytes remain from index 3, so the copy ends at the terminator
    // long before 100.
    t.assign(t.getBuffer() + 3, 100);
    EXPECT_EQ("defgh", text(t));

    String u("abcdefgh");
    u.assign(u.getBuffer() + 1, 3);
    EXPECT_EQ("bcd", text(u));
}

TEST(StringAssign, NullAndCharacters)
{
    String s("abcdefghijklmnopqrstuvwxyz0123456789abcdef");
    // The 42 characters needed 43 bytes and so a buffer of 44, which clearing the text doesn't
    // give back.
    s = static_cast<char const*>(nullptr);
    EXPECT_EQ("", text(s));
    EXPECT_EQ(44, s.getCapacity()); // the buffer is kept

    String c;
    c = 'q';
    EXPECT_EQ("q", text(c));
    // Either a null source or a count of zero is enough to empty the string.
    c.assign(nullptr, 3);
    EXPECT_EQ("", text(c));
    c.assign("xyz", 0);
    EXPECT_EQ("", text(c));
}

TEST(StringAppend, OperatorsAndConcatenation)
{
    String s("ab");
    s += "cd";
    s += 'e';
    s += '\0';
    EXPECT_EQ("abcde", text(s));

    // The source is the string being extended. Its terminator is overwritten as the copy begins,
    // so a loop running until the terminator would chase its own output; the length has to be
    // fixed first.
    s += s;
    EXPECT_EQ("abcdeabcde", text(s));

    String a("x");
    String b("y");
    EXPECT_EQ("xy", text(a + b));
    EXPECT_EQ("xz", text(a + "z"));
    EXPECT_EQ("wx", text("w" + a));
    EXPECT_EQ("x", text(static_cast<char const*>(nullptr) + a));
    EXPECT_EQ("x", text(a)); // operands unchanged
    EXPECT_EQ("", text(String() + String()));
}

// --- Comparison ----------------------------------------------------------------

TEST(StringCompare, NullStandsForTheEmptyText)
{
    // Null has to be dealt with before the bytes are compared, since passing it to strcmp would be
    // undefined.
    char const* psNull = nullptr;
    EXPECT_TRUE(String() == psNull);
    EXPECT_FALSE(String("a") == psNull);
    EXPECT_FALSE(String() != psNull);
    EXPECT_TRUE(String("a") != psNull);
    EXPECT_TRUE(psNull == String(""));
}

TEST(StringCompare, EqualityIsByteForByte)
{
    EXPECT_TRUE(String("abc") == "abc");
    EXPECT_TRUE(String("abc") == String("abc"));
    EXPECT_TRUE("abc" == String("abc"));
    EXPECT_FALSE(String("abc") == "abC");
    EXPECT_TRUE(String("abc") != String("ab"));
    EXPECT_TRUE("ab" != String("abc"));
}

TEST(StringCompare, OrderIsUnsignedByteOrder)
{
    // Two rows catch wrong orderings. "z" is 0x7A and must come before 0xC3, which as a signed
    // char would be negative. "Z" is 0x5A and comes before "_" at 0x5F, but would follow it if
    // case were folded to lower.
    struct Case {
        char const* psSmaller;
        char const* psLarger;
    } const cases[] = {
        {"B", "a"}, {"a", "ab"}, {"", "a"}, {"z", "\xC3\xA9"}, {"Z", "_"}, {"abc", "abd"},
    };
    for (Case const& c : cases) {
        String sA(c.psSmaller);
        String sB(c.psLarger);
        EXPECT_TRUE(sA < sB) << c.psSmaller << " < " << c.psLarger;
        EXPECT_FALSE(sB < sA) << c.psSmaller << " < " << c.psLarger;
        EXPECT_TRUE(sA < c.psLarger);
        EXPECT_TRUE(sB > sA);
        EXPECT_TRUE(sB > c.psSmaller);
        EXPECT_TRUE(sA <= sB);
        // Both sides hold the same text here, as in the >= check against psLarger, so equality has
        // to satisfy these operators.
        EXPECT_TRUE(sA <= c.psSmaller);
        EXPECT_TRUE(sB >= sA);
        EXPECT_TRUE(sB >= c.psLarger);
        EXPECT_TRUE(c.psSmaller < sB);
        EXPECT_TRUE(c.psLarger > sA);
        EXPECT_TRUE(c.psSmaller <= sA);
        EXPECT_TRUE(c.psLarger >= sB);
    }
    EXPECT_FALSE(String("a") < String("a"));
}

// --- Search ----------------------------------------------------------------------

TEST(StringSearch, FindFindLastAndFindFirstOf)
{
    // Byte indexes: a is 0, the semicolon 1, b 2, the comma 3, c 4 and the terminator 5.
    String s("a;b,c");
    EXPECT_EQ(3, s.find(",", 0));
    // An empty search text matches right at the start position.
    EXPECT_EQ(2, s.find("", 2));
    EXPECT_EQ(2, s.find("b,", 0));
    EXPECT_EQ(-1, s.find("b,", 3));
    EXPECT_EQ(-1, s.find('x'));
    // Searching for the zero character finds the terminator, so the result is the length and not
    // -1.
    EXPECT_EQ(5, s.find('\0'));
    EXPECT_EQ(4, s.find('c', 4));
    EXPECT_EQ(-1, s.find('a', 1));
    EXPECT_EQ(2, s.findLast('b'));
    EXPECT_EQ(5, s.findLast('\0'));
    EXPECT_EQ(-1, s.findLast('x'));
    // The argument is a set of characters, not a sequence: the semicolon at 1 wins although the
    // comma is named first.
    EXPECT_EQ(1, s.findFirstOf(",;", 0));
    EXPECT_EQ(3, s.findFirstOf(",;", 2));
    EXPECT_EQ(-1, s.findFirstOf(",;", 4));
    EXPECT_EQ(-1, s.findFirstOf("", 0));
    EXPECT_EQ(4, String("abcabc").findLast('b'));
}

// --- Element access and substrings ------------------------------------------------

TEST(StringAccess, NegativeIndexCountsFromTheEnd)
{
    String s("hello");
    EXPECT_EQ('o', s[-1]);
    EXPECT_EQ('h', s[-5]);
    EXPECT_EQ('e', s[1]);
    s[0] = 'j';
    // Index -1 means length minus 1, here 4, and yields a reference, so the write replaces the
    // final "o" and leaves the terminator alone.
    s[-1] = 'y';
    EXPECT_EQ("jelly", text(s));
    String const c("abc");
    EXPECT_EQ('c', c[-1]);
}

TEST(StringSubstring, ByteCuts)
{
    String s("hello");
    // The second argument of substring is the index of the last byte taken, not a length: 1..2 of
    // "hello" gives "el". An end past the text is clamped, and an end before the start gives "". A
    // negative start means 0 here, unlike in operator[].
    struct Case {
        char const* psWhat;
        // A negative count for left drops bytes from the end: -2 keeps 5 - 2 = 3 bytes, and -9
        // leaves nothing. For right, a count below 1 still yields the last byte, unless the text
        // is empty.
        String sResult;
        char const* psExpected;
    } const cases[] = {
        {"substring 1..2", s.substring(1, 2), "el"},
        {"substring 2..100", s.substring(2, 100), "llo"},
        {"substring 3..2", s.substring(3, 2), ""},
        {"substring 3..0", s.substring(3, 0), ""},
        {"substring 0..4", s.substring(0, 4), "hello"},
        {"substring from 2", s.substring(2), "llo"},
        {"substring from 5", s.substring(5), ""},
        {"substring from 9", s.substring(9), ""},
        {"substring from -1", s.substring(-1), "hello"},
        {"left -2", s.left(-2), "hel"},
        {"left 10", s.left(10), "hello"},
        {"left 0", s.left(0), ""},
        {"left 3", s.left(3), "hel"},
        {"left -9", s.left(-9), ""},
        {"right 2", s.right(2), "lo"},
        {"right 9", s.right(9), "hello"},
        {"right 5", s.right(5), "hello"},
        {"right 0", s.right(0), "o"},
        {"right -3", s.right(-3), "o"},
        {"empty right 0", String().right(0), ""},
        {"empty right 3", String().right(3), ""},
        {"empty right -1", String().right(-1), ""},
        {"empty left -1", String().left(-1), ""},
        {"empty substring", String().substring(0), ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.psExpected, text(c.sResult)) << c.psWhat;
}

// --- Lengths and numbers ---------------------------------------------------------------

TEST(StringNumbers, ToIntAndToFloat)
{
    EXPECT_EQ(0, String::toInt(nullptr));
    EXPECT_EQ(0, String::toInt(""));
    // Leading blanks are skipped and parsing ends at the first character that isn't part of the
    // number; with no digits at all the result is 0.
    EXPECT_EQ(42, String::toInt(" 42abc"));
    EXPECT_EQ(-7, String::toInt("-7"));
    EXPECT_EQ(0, String::toInt("abc"));
    EXPECT_EQ(12, String::toInt(String("12")));
    EXPECT_FLOAT_EQ(2.5f, String::toFloat("2.5"));
    EXPECT_FLOAT_EQ(0.0f, String::toFloat(nullptr));
    EXPECT_FLOAT_EQ(0.0f, String::toFloat(""));
    EXPECT_FLOAT_EQ(-0.25f, String::toFloat(" -0.25x"));
    EXPECT_EQ(5, String("hello").getLength());
    EXPECT_EQ(0, String().getLength());
}

// --- Formatting ----------------------------------------------------------------------------

TEST(StringFormat, FormatsLikePrintf)
{
    EXPECT_EQ("-7", text(String::format("%d", -7)));
    EXPECT_EQ("", text(String::format("%s", "")));
    EXPECT_EQ("a=1 b=x 0x00001A2B", text(String::format("a=%d b=%s 0x%08X", 1, "x", 0x1A2Bu)));
    String s("old text");
    // The old text is replaced, and the return value is the length of the new one.
    EXPECT_EQ(6, s.sprintf("%03d|%s", 5, "ab"));
    EXPECT_EQ("005|ab", text(s));
}

TEST(StringFormat, FormattedOutputIsCutAfter4094Bytes)
{
    std::string sLong(5000, 'x');
    String s = String::format("%s", sLong.c_str());
    EXPECT_EQ(4094, s.getLength());
    EXPECT_EQ(sLong.substr(0, 4094), text(s));

    String t;
    // 5004 bytes were asked for. The return value is the length stored after the cut, unlike
    // snprintf, which reports the uncut length.
    EXPECT_EQ(4094, t.sprintf("%s%s", sLong.c_str(), "tail"));
    EXPECT_EQ(4094, t.getLength());

    // A text of exactly the limit must come through whole, which catches a cut that is one byte
    // too early.
    std::string sExact(4094, 'y');
    EXPECT_EQ(sExact, text(String::format("%s", sExact.c_str())));
}

TEST(StringFormat, FormatGroupedPutsSeparatorsBetweenGroupsOfThree)
{
    // The sign is no digit: -123 must not become "-,123". INT_MIN needs care because its
    // magnitude, 2147483648, doesn't fit in an int, so plain negation would overflow. A null or
    // empty separator leaves the digits ungrouped, and a separator may be longer than one byte.
    struct Case {
        int nValue;
        char const* psSeparator;
        char const* psExpected;
    } const cases[] = {
        {1234567, ",", "1,234,567"},
        {1234567, ", ", "1, 234, 567"},
        {-1234, ",", "-1,234"},
        {-123, ",", "-123"},
        {-123456, ",", "-123,456"},
        {999, ",", "999"},
        {1000, ".", "1.000"},
        {0, ",", "0"},
        {12, ",", "12"},
        {INT_MIN, ",", "-2,147,483,648"},
        {INT_MAX, "'", "2'147'483'647"},
        {1234567, "", "1234567"},
        {-1234567, nullptr, "-1234567"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.psExpected, text(String::formatGrouped(c.nValue, c.psSeparator)))
            << c.nValue << " with " << (c.psSeparator ? c.psSeparator : "(null)");
    }
}
