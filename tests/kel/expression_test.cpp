#include "kel/expression.h"
#include "kel/error.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

using KEL::Expression;
using KEL::ExpressionParser;

namespace {

// Parses and returns the text form, or "null: <error>"; frees the tree.
std::string parsed(ExpressionParser& parser, char const* psText)
{
    Expression* pRoot = parser.parse(psText);
    if (pRoot == nullptr)
        return std::string("null: ") + parser.getError();
    EXPECT_STREQ("", parser.getError()) << psText;
    std::string s = (char const*)pRoot->toString();
    delete pRoot;
    return s;
}

std::vector<std::string> tokens(ExpressionParser& parser, char const* psText)
{
    KEL::List<KEL::String> lTokens = parser.tokenize(psText);
    std::vector<std::string> v;
    for (int i = 0; i < lTokens.getLength(); ++i)
        v.push_back((char const*)lTokens[i]);
    return v;
}

// The list's own index error for index 0 of an empty list, in the form the
// parser reports it.
std::string listIndexError()
{
    KEL::List<KEL::String> lEmpty;
    try {
        lEmpty.getAt(0);
    } catch (KEL::Exception& e) {
        return (char const*)KEL::String::format("%s [%s:%d]\n", e.getMessage(), e.getFile(), e.getLine());
    }
    return "no list error";
}

std::string const OPERAND_ERROR = "Assertion failed : !m_lOperands\\.isEmpty\\(\\) \\[expression\\.cpp:[0-9]+\\]\n";
std::string const TOKEN_ERROR = "Assertion failed : !m_lTokens\\.isEmpty\\(\\) \\[expression\\.cpp:[0-9]+\\]\n";

struct GroupingCase {
    char const* psText;
    char const* psTree;
};

GroupingCase const GROUPINGS[] = {
    {"a", "<a>"},
    {"Item.Found", "<item.found>"},
    {"a and b or c", "[[<a> and <b>] or <c>]"},
    {"a or b and c", "[<a> or [<b> and <c>]]"},
    {"a and b and c", "[[<a> and <b>] and <c>]"},
    {"a or b or c", "[<a> or [<b> or <c>]]"},
    {"not a and b", "[[not <a>] and <b>]"},
    {"not (a and b)", "[not [<a> and <b>]]"},
    {"a or not b", "[<a> or [not <b>]]"},
    {"NOT a", "[not <a>]"},
    {"(A)", "<a>"},
    {"A AND B OR C", "[<a> AND [<b> OR <c>]]"},
    {"x or y and not z", "[[<x> and <y>] or [not <z>]]"},
    {"a AND not b", "[<a> AND [not <b>]]"},
    {"a or not not b", "[[not <a>] or [not <b>]]"}, // the second "not" closes the first over a
    {"a Or b and c or d", "[<a> Or [[<b> and <c>] or <d>]]"},
    {"(a or b) and c", "[[<a> or <b>] and <c>]"},
    {"((a))", "<a>"},
    {"a b", "<a>"},
    {"a and b )", "[<a> and <b>]"},
    {"and", "<and>"},
    {"a and or", "[<a> and <or>]"},
    {")", "<)>"},
    {"a(b)", "<a>"},
    {"  a   and\tb ", "<a>"},           // "and\tb" is one token
    {"a and b\n", "[<a> and <b\n>]"},   // line ends stay inside a token
    {"\xc3\x89t\xc3\xa9 or b", "[<\xc3\xa9t\xc3\xa9> or <b>]"}, // accented letters lower-cased
};

struct ErrorCase {
    char const* psText;
    std::string sPattern; // regular expression for the whole error text
};

} // namespace

TEST(ExpressionParser, Groupings)
{
    ExpressionParser parser;
    for (GroupingCase const& c : GROUPINGS)
        EXPECT_EQ(c.psTree, parsed(parser, c.psText)) << c.psText;
}

TEST(ExpressionParser, ErrorTexts)
{
    ErrorCase const cases[] = {
        {"a and not b", OPERAND_ERROR},
        {"not not a", OPERAND_ERROR},
        {"", TOKEN_ERROR},
        {"   ", TOKEN_ERROR},
        {"not", TOKEN_ERROR},
        {"a and", TOKEN_ERROR},
        {"a or b or", TOKEN_ERROR},
        {"(", TOKEN_ERROR},
        {"(a b)", "Expected '\\)', got 'b' \\[expression\\.cpp:[0-9]+\\]\n"},
        {"(a OR b C)", "Expected '\\)', got 'C' \\[expression\\.cpp:[0-9]+\\]\n"},
    };
    ExpressionParser parser;
    testrows::eachRow(cases, [&](ErrorCase const& c) {
        std::string sError = parsed(parser, c.psText);
        ASSERT_EQ(0u, sError.rfind("null: ", 0)) << c.psText << " gave " << sError;
        EXPECT_TRUE(std::regex_match(sError.substr(6), std::regex(c.sPattern)))
            << c.psText << " gave " << sError;
    });
    // Ending inside a parenthesised part: the list's index error.
    EXPECT_EQ("null: " + listIndexError(), parsed(parser, "(a"));
    EXPECT_EQ("null: " + listIndexError(), parsed(parser, "not (a and b"));
}

TEST(ExpressionParser, NodeShapes)
{
    ExpressionParser parser;
    Expression* pRoot = parser.parse("A AND NOT B");
    ASSERT_NE(nullptr, pRoot);
    // A binary token keeps its written case; operands and "not" are lower.
    EXPECT_STREQ("AND", pRoot->m_sToken);
    ASSERT_NE(nullptr, pRoot->m_pLeft);
    EXPECT_STREQ("a", pRoot->m_pLeft->m_sToken);
    EXPECT_EQ(nullptr, pRoot->m_pLeft->m_pLeft);
    EXPECT_EQ(nullptr, pRoot->m_pLeft->m_pRight);
    Expression* pNot = pRoot->m_pRight;
    ASSERT_NE(nullptr, pNot);
    EXPECT_STREQ("not", pNot->m_sToken);
    EXPECT_EQ(nullptr, pNot->m_pLeft);
    ASSERT_NE(nullptr, pNot->m_pRight);
    EXPECT_STREQ("b", pNot->m_pRight->m_sToken);
    delete pRoot;
}

TEST(Expression, TextForms)
{
    Expression leaf("x");
    EXPECT_STREQ("<x>", leaf.toString());

    Expression unary("not", new Expression("y"));
    EXPECT_STREQ("[not <y>]", unary.toString());

    Expression binary(new Expression("p"), "or", new Expression("q"));
    EXPECT_STREQ("[<p> or <q>]", binary.toString());

    // Only a left child: printed like a leaf.
    Expression broken(new Expression("l"), "and", nullptr);
    EXPECT_STREQ("<and>", broken.toString());
}

TEST(ExpressionParser, Tokenize)
{
    struct Case {
        char const* psText;
        std::vector<std::string> tokens;
    } const cases[] = {
        {"a(b)", {"a", "(", "b", ")"}},
        {"  x   y ", {"x", "y"}},
        {"(not a)or b", {"(", "not", "a", ")", "or", "b"}},
        {"a\tb c", {"a\tb", "c"}},
        {"a \t b", {"a", "b"}},      // a token of a tab alone is dropped
        {" \r\n (", {"("}},
        {"x\n", {"x\n"}},
        {"Mixed Case", {"Mixed", "Case"}}, // not lower-cased here
        {"", {}},
    };
    ExpressionParser parser;
    for (Case const& c : cases)
        EXPECT_EQ(c.tokens, tokens(parser, c.psText)) << c.psText;
}

TEST(ExpressionParser, HasPrecedenceLooksAtTheTopOnly)
{
    struct Case {
        char const* psTop;
        bool bResult;
    } const cases[] = {
        {"not", true}, {"and", true}, {"or", false}, {"AND", false}, {"Not", false}, {"$$$", false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.bResult, ExpressionParser::hasPrecedence("or", c.psTop)) << c.psTop;
        EXPECT_EQ(c.bResult, ExpressionParser::hasPrecedence("anything", c.psTop)) << c.psTop;
    }
}

TEST(ExpressionParser, ReuseAfterFailureAndSuccess)
{
    ExpressionParser parser;
    EXPECT_EQ(nullptr, parser.parse("a and"));
    EXPECT_STRNE("", parser.getError());

    Expression* pFirst = parser.parse("a or b");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_STREQ("", parser.getError());

    // The next parse does not touch the tree handed out before.
    Expression* pSecond = parser.parse("not c");
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(nullptr, parser.parse("a and not b")); // a failure frees only its own trees
    EXPECT_STREQ("[<a> or <b>]", pFirst->toString());
    EXPECT_STREQ("[not <c>]", pSecond->toString());
    delete pFirst;
    delete pSecond;

    // Parsing a token list directly.
    KEL::List<KEL::String> lTokens;
    lTokens.addTail("x");
    lTokens.addTail("AND");
    lTokens.addTail("y");
    Expression* pThird = parser.parseTokens(lTokens);
    ASSERT_NE(nullptr, pThird);
    EXPECT_STREQ("[<x> AND <y>]", pThird->toString());
    delete pThird;
}

TEST(ExpressionParser, NestingAndSizeAreBounded)
{
    ExpressionParser parser;
    auto nested = [](int nDepth) {
        return std::string(nDepth, '(') + "a" + std::string(nDepth, ')');
    };
    // The outermost operand and 255 parentheses inside it.
    EXPECT_EQ("<a>", parsed(parser, nested(ExpressionParser::MAX_NESTING - 1).c_str()));
    std::string sError = parsed(parser, nested(ExpressionParser::MAX_NESTING).c_str());
    EXPECT_TRUE(std::regex_match(
        sError, std::regex("null: ExpressionParser::parseOperand : nesting deeper than 256 "
                           "\\[expression\\.cpp:[0-9]+\\]\n")))
        << sError;

    auto chain = [](int nOperators) {
        std::string s = "a";
        for (int i = 0; i < nOperators; ++i)
            s += " or a";
        return s;
    };
    Expression* pRoot = parser.parse(chain(ExpressionParser::MAX_OPERATORS).c_str());
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(9 * ExpressionParser::MAX_OPERATORS + 3, (int)pRoot->toString().getLength());
    delete pRoot;
    sError = parsed(parser, chain(ExpressionParser::MAX_OPERATORS + 1).c_str());
    EXPECT_TRUE(std::regex_match(
        sError, std::regex("null: ExpressionParser::pushOperator : more than 1024 operators "
                           "\\[expression\\.cpp:[0-9]+\\]\n")))
        << sError;
}

// Every truncation and random byte changes of small valid conditions give a
// tree or null with one of the parser's error texts; never a fault (the
// sanitizer build checks memory, and its leak check the failed parses).
TEST(ExpressionParser, SurvivesTruncationAndByteFlips)
{
    char const* const SAMPLES[] = {
        "not (a and b) or c",
        "x or y and not z",
        "(Item.Found AND (b Or not c)) and d",
    };
    std::string const sListError = listIndexError();
    std::regex const known("(Assertion failed : !m_l(Tokens|Operands)\\.isEmpty\\(\\)|Expected '\\)', got '[\\s\\S]*'|"
                           "ExpressionParser::[a-zA-Z]+ : [^\\[]*) \\[expression\\.cpp:[0-9]+\\]\n");
    ExpressionParser parser;
    auto check = [&](std::string const& sText) {
        Expression* pRoot = parser.parse(sText.c_str());
        if (pRoot != nullptr) {
            EXPECT_STREQ("", parser.getError());
            EXPECT_NE(0, pRoot->toString().getLength());
            delete pRoot;
            return;
        }
        std::string sError = parser.getError();
        EXPECT_TRUE(sError == sListError || std::regex_match(sError, known)) << sError << " for " << sText;
    };

    std::mt19937 random(977u);
    for (char const* psSample : SAMPLES) {
        std::string const sSample = psSample;
        for (size_t n = 0; n <= sSample.size(); ++n)
            check(sSample.substr(0, n));
        for (int nRound = 0; nRound < 2000; ++nRound) {
            std::string sText = sSample;
            int nFlips = 1 + (int)(random() % 3);
            for (int i = 0; i < nFlips; ++i) {
                size_t nAt = random() % sText.size();
                static char const SYNTAX[] = "() \t";
                sText[nAt] = (random() % 2) ? SYNTAX[random() % (sizeof(SYNTAX) - 1)] : (char)(random() % 256);
            }
            check(sText);
        }
        // Whole words swapped for operators and parentheses.
        static char const* const WORDS[] = {"and", "or", "not", "(", ")", "a", "AND"};
        for (int nRound = 0; nRound < 2000; ++nRound) {
            std::string sText;
            int nWords = 1 + (int)(random() % 8);
            for (int i = 0; i < nWords; ++i)
                sText += std::string(WORDS[random() % 7]) + " ";
            check(sText);
        }
    }
}
