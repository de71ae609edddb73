/*
 * Checks the case mapping of KEL::String against a slow reference that applies the letter tables
 * one entry at a time. The tables themselves are verified first, by code point and order, since
 * the reference reads the same tables and would share an error in them. Fixed examples follow,
 * then exhaustive short inputs and random texts that go through both versions. One string is
 * mapped during static initialisation to prove that the tables are usable that early.
 */
#include "kel/str.h"
#include "kel/list_impl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using KEL::List;
using KEL::String;

namespace {

std::string text(String const& s)
{
    return std::string(static_cast<char const*>(s));
}

// Mapped while static initialisers run, possibly before the case tables'
// own file has been initialised.
String const s_sMappedBeforeMain = String("\xC3\x80" "B\xD0\x81").toLower();

// The mapping as first written: an ASCII pass through the C library, then,
// unless every byte was plain, one replace pass per table entry in table
// order. The library maps in a single pass; both must agree everywhere.
String referenceMap(String const& sText, bool bLower)
{
    // Bytes from 0x80 up are never plain, and every table letter consists of such bytes, so
    // skipping the replace passes for plain text can't change the result.
    static char const* const s_psPlainPunctuation = " \t\"'.,;-+*/!$%&()=\\#~{}[]?_";
    String sResult(sText);
    bool bPlain = true;
    char* p = sResult.getBuffer();
    for (int i = 0; p[i] != 0; ++i) {
        // tolower and toupper accept only unsigned char values and EOF, so a negative char must be
        // converted first. The test also relies on the C locale, in which both leave bytes from
        // 0x80 up alone.
        unsigned char c = (unsigned char)p[i];
        p[i] = (char)(bLower ? tolower(c) : toupper(c));
        bool bPlainByte = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          strchr(s_psPlainPunctuation, (char)c) != nullptr;
        if (!bPlainByte)
            bPlain = false;
    }
    List<String> const& lFrom = bLower ? String::getUpperCaseChars() : String::getLowerCaseChars();
    List<String> const& lTo = bLower ? String::getLowerCaseChars() : String::getUpperCaseChars();
    if (bPlain || lFrom.getLength() == 0)
        return sResult;
    // Passes run one after another agree with a single pass because no letter is in both tables:
    // what one pass writes is never picked up by a later one.
    for (int i = 0; i < lFrom.getLength(); ++i)
        sResult = sResult.replace(lFrom[i], lTo[i]);
    return sResult;
}

// Joins the payload bits of a two-byte UTF-8 sequence: C3 89 gives (3 << 6) | 9 = 0xC9. The marker
// bits are dropped unchecked, so the caller has to make sure that the text is two bytes long.
unsigned int decodeTwoBytes(String const& s)
{
    unsigned char const* p = (unsigned char const*)static_cast<char const*>(s);
    return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
}

void expectSameAsReference(std::string const& sText)
{
    // The conversion ends at a zero byte, so sText must not contain one, or the size checks below
    // would fail.
    String s(sText.c_str());
    String sLower = s.toLower();
    String sUpper = s.toUpper();
    // A failed ASSERT leaves this helper only, not the test that called it, so the caller's loop
    // goes on with its next text.
    ASSERT_EQ(text(referenceMap(s, true)), text(sLower)) << ::testing::PrintToString(sText);
    ASSERT_EQ(text(referenceMap(s, false)), text(sUpper)) << ::testing::PrintToString(sText);
    // Both letters of a pair take two bytes, hence mapping never changes the byte length.
    ASSERT_EQ(sText.size(), (size_t)sLower.getLength());
    ASSERT_EQ(sText.size(), (size_t)sUpper.getLength());
}

} // namespace

TEST(StringCase, TablesHoldTheFiftyFivePairsInOrder)
{
    std::vector<unsigned int> upper = {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xC4,
                                       0xCB, 0xCF, 0xD6, 0xDC, 0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xD1, 0xC7};
    // 22 Latin letters, the 32 code points from 0x410 to 0x42F and the extra 0x401 after 0x415
    // make up the 55 rows.
    for (unsigned int c = 0x410; c <= 0x42F; ++c) {
        upper.push_back(c);
        if (c == 0x415)
            upper.push_back(0x401);
    }
    List<String> const& lUpper = String::getUpperCaseChars();
    List<String> const& lLower = String::getLowerCaseChars();
    // These must be ASSERTs, as the loop below indexes all three lists up to 54.
    ASSERT_EQ(55u, upper.size());
    ASSERT_EQ(55, lUpper.getLength());
    ASSERT_EQ(55, lLower.getLength());
    for (int i = 0; i < 55; ++i) {
        // Lower case lies 0x20 above upper case, such as 0xC9 and 0xE9. The exception is 0x401,
        // whose partner 0x451 is 0x50 away.
        unsigned int nLower = upper[i] == 0x401 ? 0x451 : upper[i] + 0x20;
        EXPECT_EQ(2, lUpper[i].getLength()) << i;
        EXPECT_EQ(2, lLower[i].getLength()) << i;
        EXPECT_EQ(upper[i], decodeTwoBytes(lUpper[i])) << "row " << i + 1;
        EXPECT_EQ(nLower, decodeTwoBytes(lLower[i])) << "row " << i + 1;
    }
}

TEST(StringCase, EveryTableLetterMapsToItsPartner)
{
    List<String> const& lUpper = String::getUpperCaseChars();
    List<String> const& lLower = String::getLowerCaseChars();
    for (int i = 0; i < lUpper.getLength(); ++i) {
        EXPECT_EQ(text(lLower[i]), text(lUpper[i].toLower())) << i;
        EXPECT_EQ(text(lUpper[i]), text(lLower[i].toUpper())) << i;
        // A letter already in the wanted case must stay as it is, which the reverse lookup alone
        // wouldn't show.
        EXPECT_EQ(text(lLower[i]), text(lLower[i].toLower())) << i;
        EXPECT_EQ(text(lUpper[i]), text(lUpper[i].toUpper())) << i;
    }
}

TEST(StringCase, ExamplesAndLettersOutsideTheTables)
{
    struct Case {
        // Some literals are split, as in "\xC3\x9F" "e", because a hex escape takes in every hex
        // digit that follows and would swallow the e. In the last row the first C3 starts no pair,
        // so the mapping may step over one byte only; skipping two would miss the letter behind
        // it.
        char const* psText;
        char const* psLower;
        char const* psUpper;
    } const cases[] = {
        {"", "", ""},
        {"Stra\xC3\x9F" "e", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},
        {"\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C", "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\x95\xC3\xBC",
         "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C"},
        {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", "\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90"},
        {"File_Name-01.PNG", "file_name-01.png", "FILE_NAME-01.PNG"},
        {"KEY:VALUE", "key:value", "KEY:VALUE"},
        {"\xD0\xA0\xD0\xAF\xD1\x80\xD1\x8F", "\xD1\x80\xD1\x8F\xD1\x80\xD1\x8F", "\xD0\xA0\xD0\xAF\xD0\xA0\xD0\xAF"},
        // Å Æ Ø Ã Õ Ý ß Œ Ÿ ÿ keep their case, so do Greek and Ukrainian letters.
        {"\xC3\x85\xC3\x86\xC3\x98\xC3\x83\xC3\x95\xC3\x9D\xC3\x9F\xC5\x92\xC5\xB8\xC3\xBF",
         "\xC3\x85\xC3\x86\xC3\x98\xC3\x83\xC3\x95\xC3\x9D\xC3\x9F\xC5\x92\xC5\xB8\xC3\xBF",
         "\xC3\x85\xC3\x86\xC3\x98\xC3\x83\xC3\x95\xC3\x9D\xC3\x9F\xC5\x92\xC5\xB8\xC3\xBF"},
        {"\xCE\x91\xCE\xB1\xD0\x86\xD1\x96\xD0\x87\xD0\x84\xD2\x90\xD0\x8E",
         "\xCE\x91\xCE\xB1\xD0\x86\xD1\x96\xD0\x87\xD0\x84\xD2\x90\xD0\x8E",
         "\xCE\x91\xCE\xB1\xD0\x86\xD1\x96\xD0\x87\xD0\x84\xD2\x90\xD0\x8E"},
        // A table letter's bytes are replaced wherever they stand, even after
        // a stray lead byte.
        {"\xC3\xC3\x89", "\xC3\xC3\xA9", "\xC3\xC3\x89"},
    };
    for (Case const& c : cases) {
        String s(c.psText);
        EXPECT_EQ(c.psLower, text(s.toLower())) << ::testing::PrintToString(std::string(c.psText));
        EXPECT_EQ(c.psUpper, text(s.toUpper())) << ::testing::PrintToString(std::string(c.psText));
        // Mapping returns a new string, so the original must be untouched after both calls.
        EXPECT_EQ(c.psText, text(s));
    }
}

TEST(StringCase, TablesAreReadyDuringStaticInitialisation)
{
    EXPECT_EQ("\xC3\xA0" "b\xD1\x91", text(s_sMappedBeforeMain));
}

TEST(StringCase, SinglePassAgreesWithTheTableReplaceOnEveryCharacter)
{
    // Every code point up to U+07FF and the whole Cyrillic block region,
    // alone and between ASCII letters.
    for (unsigned int c = 1; c < 0x800; ++c) {
        std::string sChar(static_cast<char const*>(String::fromCodePoint(c)));
        expectSameAsReference(sChar);
        // ASCII letters on both sides show that the mapping picks up again at the right byte after
        // the character.
        expectSameAsReference("aZ" + sChar + "Qz");
    }
    // Three-byte sequences contain none of the tables' lead bytes, so these must stay unchanged.
    // Steps of 61 take about a thousand samples instead of all 63488 code points.
    for (unsigned int c = 0x800; c < 0x10000; c += 61)
        expectSameAsReference("x" + std::string(static_cast<char const*>(String::fromCodePoint(c))));
    // Every pair of bytes that begins outside ASCII.
    for (int a = 0x80; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            char ac[3] = {(char)a, (char)b, 0};
            expectSameAsReference(ac);
        }
    }
}

TEST(StringCase, SinglePassAgreesWithTheTableReplaceOnMixedAndRandomTexts)
{
    std::string sAllLetters;
    // Puts the 110 table letters side by side, so that each pair has to be recognised directly
    // after another.
    for (int i = 0; i < String::getUpperCaseChars().getLength(); ++i) {
        sAllLetters += static_cast<char const*>(String::getUpperCaseChars()[i]);
        sAllLetters += static_cast<char const*>(String::getLowerCaseChars()[i]);
    }
    expectSameAsReference(sAllLetters);
    expectSameAsReference("Ёлка, Straße, ÀÉÎÕÜ: Résumé <HTML> naïve Ça ВОДКА водка @`^|");

    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    unsigned char const acInteresting[] = {0xC3, 0xD0, 0xD1, 0x80, 0x81, 0x89, 0x91, 0x9F, 0xA0,
                                           0xA9, 0xAF, 0xB0, 0xBF, 'A', 'z', ':', ' '};
    for (int nRound = 0; nRound < 8000; ++nRound) {
        int nLength = (int)(rng() % 24);
        std::string s;
        for (int i = 0; i < nLength; ++i) {
            unsigned int r = rng();
            // The low bit of r chooses the source and the other bits the byte. Bytes that form
            // table letters come up half the time, since uniform bytes would seldom make a valid
            // pair. The other branch yields 1 to 255, never the zero that would end the text
            // early.
            unsigned char c = (r & 1) ? acInteresting[(r >> 1) % sizeof(acInteresting)]
                                      : (unsigned char)(1 + (r >> 1) % 255);
            s += (char)c;
        }
        expectSameAsReference(s);
    }
}

TEST(StringCase, LowerOfUpperEqualsLowerForValidText)
{
    std::mt19937 rng(777);
    List<String> const& lUpper = String::getUpperCaseChars();
    List<String> const& lLower = String::getLowerCaseChars();
    for (int nRound = 0; nRound < 2000; ++nRound) {
        String s;
        int nLength = (int)(rng() % 12);
        for (int i = 0; i < nLength; ++i) {
            // Of five values, 0 and 1 pick table letters, 2 a code point from 0x80 to 0x7FF, and 3
            // and 4 printable ASCII from 0x20 to 0x7E. The index range of 55 has to match the
            // table length.
            unsigned int r = rng() % 5;
            if (r == 0)
                s += lUpper[(int)(rng() % 55)];
            else if (r == 1)
                s += lLower[(int)(rng() % 55)];
            else if (r == 2)
                s += String::fromCodePoint(0x80 + rng() % 0x780);
            else
                s += (char)(0x20 + rng() % 0x5F);
        }
        // Both round trips hold only if the tables pair letters one to one: two upper-case letters
        // sharing a lower-case partner would break the second check.
        EXPECT_EQ(text(s.toLower()), text(s.toUpper().toLower())) << text(s);
        EXPECT_EQ(text(s.toUpper()), text(s.toLower().toUpper())) << text(s);
    }
}
