#include "kel/str.h"
#include "kel/list_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KEL::List;
using KEL::String;

namespace {

typedef std::vector<std::string> Strings;

Strings strings(List<String> const& l)
{
    Strings v;
    for (int i = 0; i < l.getLength(); ++i)
        v.push_back(std::string(static_cast<char const*>(l[i])));
    return v;
}

List<String> list(Strings const& v)
{
    List<String> l;
    for (std::string const& s : v)
        l.addTail(String(s.c_str()));
    return l;
}

std::string text(String const& s)
{
    return std::string(static_cast<char const*>(s));
}

} // namespace

// --- split ----------------------------------------------------------------------

TEST(StringSplit, RunsBetweenSeparators)
{
    struct Case {
        char const* psText;
        char const* psSeparators;
        Strings expected;
    } const cases[] = {
        {" a,,b,", ", ", {"a", "b"}},
        {"", ",", {}},
        {",,, ,", ", ", {}},
        {"one", ",", {"one"}},
        {"a b  c", nullptr, {"a", "b", "c"}},
        {"a,b c", nullptr, {"a,b", "c"}},
        {"x\ty\nz", "\t\n", {"x", "y", "z"}},
        // Separator sets are tested byte by byte: the first byte of é splits.
        {"a\xC3\xA9" "b", "\xC3", {"a", "\xA9" "b"}},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.expected, strings(String(c.psText).split(c.psSeparators)))
            << "'" << c.psText << "' by '" << (c.psSeparators ? c.psSeparators : "(null)") << "'";
    }
}

// --- tokenize ---------------------------------------------------------------------

TEST(StringTokenize, RunsOfOneClassAndSingleBytes)
{
    struct Case {
        char const* psWhat;
        char const* psText;
        Strings classes;
        char const* psSingles;
        Strings expected;
    } const cases[] = {
        {"no classes, no singles", "ab cd", {}, "", {"ab cd"}},
        {"no classes, singles split", "a,b,,c", {}, ",", {"a", ",", "b", ",", ",", "c"}},
        {"letters and digits", "ab12cd!", {"abcd", "0123456789"}, "", {"ab", "12", "cd", "!"}},
        {"unlisted bytes form one class", "a!?b", {"ab"}, "", {"a", "!?", "b"}},
        {"words, blank runs, line breaks", "ab  c\nd", {" "}, "\n", {"ab", "  ", "c", "\n", "d"}},
        {"single byte breaks a run", "aa\naa", {"a"}, "\n", {"aa", "\n", "aa"}},
        {"first class wins", "abc", {"ab", "bc"}, "", {"ab", "c"}},
        {"single beats class", "a-b", {"-ab"}, "-", {"a", "-", "b"}},
        {"empty text", "", {" "}, "\n", {}},
    };
    for (Case const& c : cases) {
        List<String> lClasses = list(c.classes);
        EXPECT_EQ(c.expected, strings(String(c.psText).tokenize(lClasses, c.psSingles))) << c.psWhat;
    }
}

// --- trim ---------------------------------------------------------------------------

TEST(StringTrim, BlanksAreSpaceTabCarriageReturnAndLineFeed)
{
    struct Case {
        char const* psText;
        char const* psLeft;
        char const* psRight;
        char const* psBoth;
    } const cases[] = {
        {"   ", "   ", "", ""},
        {"\tx\n", "x\n", "\tx", "x"},
        {"", "", "", ""},
        {" \r\n\ta b \r\n\t", "a b \r\n\t", " \r\n\ta b", "a b"},
        {"ab", "ab", "ab", "ab"},
        {"\va\v", "\va\v", "\va\v", "\va\v"}, // vertical tab is not blank
    };
    for (Case const& c : cases) {
        String s(c.psText);
        EXPECT_EQ(c.psLeft, text(s.trimLeft())) << "'" << c.psText << "'";
        EXPECT_EQ(c.psRight, text(s.trimRight())) << "'" << c.psText << "'";
        EXPECT_EQ(c.psBoth, text(s.trim())) << "'" << c.psText << "'";
        EXPECT_EQ(c.psText, text(s));
    }
}

// --- replace -----------------------------------------------------------------------

TEST(StringReplace, AllFirstAndNoCase)
{
    struct Case {
        char const* psText;
        char const* psSearch;
        char const* psReplacement;
        char const* psAll;
        char const* psFirst;
        char const* psNoCase;
    } const cases[] = {
        {"hello", "xyz", "q", "hello", "hello", "hello"},
        {"abcab", "ab", "", "c", "cab", "c"},
        {"aaa", "a", "aa", "aaaaaa", "aaaa", "aaaaaa"},
        {"aaa", "aa", "b", "ba", "ba", "ba"},
        {"aXbX", "x", "yy", "aXbX", "aXbX", "ayybyy"},
        {"aXbX", "X", "yy", "ayybyy", "ayybX", "ayybyy"},
        {"$ITEM:click $item", "$item", "key", "$ITEM:click key", "$ITEM:click key", "key:click key"},
        {"\xC3\x89T\xC3\x89 \xC3\xA9t", "\xC3\x89T", "et", "et\xC3\x89 \xC3\xA9t", "et\xC3\x89 \xC3\xA9t",
         "et\xC3\x89 et"},
        {"", "a", "b", "", "", ""},
        {"abab", "abab", "x", "x", "x", "x"},
    };
    for (Case const& c : cases) {
        String s(c.psText);
        EXPECT_EQ(c.psAll, text(s.replace(c.psSearch, c.psReplacement))) << c.psText << " / " << c.psSearch;
        EXPECT_EQ(c.psFirst, text(s.replaceFirst(c.psSearch, c.psReplacement))) << c.psText << " / " << c.psSearch;
        EXPECT_EQ(c.psNoCase, text(s.replaceNoCase(c.psSearch, c.psReplacement))) << c.psText << " / " << c.psSearch;
        EXPECT_EQ(c.psText, text(s));
    }
}

TEST(StringReplace, NoCaseKeepsTheCaseOutsideTheOccurrences)
{
    String s("Load IMAGE.png and Image.PNG");
    EXPECT_EQ("Load pic and pic", text(s.replaceNoCase("image.png", "pic")));
    // The replacement is inserted unchanged and not searched again.
    EXPECT_EQ("XxXx", text(String("xx").replaceNoCase("X", "Xx")));
}

TEST(StringReplace, ManyOccurrencesInALongText)
{
    std::string sText;
    std::string sExpected;
    for (int i = 0; i < 1000; ++i) {
        sText += "ab-";
        sExpected += "xyz-";
    }
    EXPECT_EQ(sExpected, text(String(sText.c_str()).replace("ab", "xyz")));
    EXPECT_EQ(sExpected, text(String(sText.c_str()).replaceNoCase("AB", "xyz")));
}

// --- commonPrefix ---------------------------------------------------------------------

TEST(StringCommonPrefix, ComparesLowerCasedAndCutsFromTheSmallest)
{
    struct Case {
        Strings list;
        char const* psExpected;
    } const cases[] = {
        {{"Apple", "apricot", "APEX"}, "AP"},
        {{"a", "b"}, ""},
        {{"abc", "abc"}, "abc"},
        {{""}, ""},
        {{"abc", ""}, ""},
        {{}, ""},
        {{"Single"}, "Single"},
        {{"data/Scene01.png", "DATA/scene02.png", "data/scene1"}, "data/Scene"},
        {{"ABx", "abY", "aBz"}, "AB"},
        // Of equal lower-cased copies the first counts as the smallest.
        {{"aBc", "Abc"}, "aBc"},
        // Table letters are compared without case too.
        {{"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89s"}, "\xC3\x89t\xC3\xA9"},
    };
    for (Case const& c : cases) {
        List<String> l = list(c.list);
        EXPECT_EQ(c.psExpected, text(String::commonPrefix(l))) << ::testing::PrintToString(c.list);
    }
}
