// Tests of the token file reader: line ends, numbering, comments and their
// escapes, tokens, key/value tables, the exact error texts, and robustness
// against damaged input.
#include "kel/tokenfilereader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kel/error.h"
#include "kel/memstream.h"
#include "kel/stream.h"

namespace {

// One line as the reader reports it, with its number, trimmed text and tokens. The number counts
// non-empty pieces of the text from 0, so comment and blank-only pieces use up numbers although
// they yield no line, while an empty line uses none.
struct Line {
    int nNumber;
    std::string sText;
    std::vector<std::string> tokens;

    // All three parts must agree, so two readings that split a line alike but number it
    // differently are unequal. Comparing vectors of lines in EXPECT_EQ relies on this operator.
    bool operator==(Line const& o) const
    {
        return nNumber == o.nNumber && sText == o.sText && tokens == o.tokens;
    }
};

// GoogleTest prints lines through this operator when a comparison fails. It has to stay in the
// namespace of Line to be found there, and the quotes make blanks at the ends of a text or token
// visible.
std::ostream& operator<<(std::ostream& os, Line const& line)
{
    os << line.nNumber << ":'" << line.sText << "' [";
    for (std::string const& s : line.tokens) {
        os << "'" << s << "' ";
    }
    return os << "]";
}

std::vector<std::string> tokensOf(KEL::List<KEL::String>& lTokens)
{
    std::vector<std::string> result;
    int nCount = lTokens.getLength();
    for (int i = 0; i < nCount; ++i) {
        result.push_back(std::string((char const*)lTokens[i]));
    }
    return result;
}

// Asks atEnd() before each nextLine(), because nextLine() throws once no line is left. Number,
// text and tokens are copied out for each line, so the result does not depend on what the reader
// does afterwards.
std::vector<Line> readAll(KEL::TokenFileReader& reader)
{
    std::vector<Line> lines;
    while (!reader.atEnd()) {
        reader.nextLine();
        lines.push_back(Line{reader.getLineNumber(),
                             std::string((char const*)reader.getLine()),
                             tokensOf(reader.getTokens())});
    }
    return lines;
}

// Goes through the constructor that takes a C string, so a zero byte inside sText ends the text
// there; modelRead() cuts its input in the same way.
std::vector<Line> readText(std::string const& sText)
{
    KEL::TokenFileReader reader(sText.c_str());
    return readAll(reader);
}

// Runs f and returns the class and message of the KEL exception it throws.
template <class F>
std::string thrown(F f)
{
    // Only KEL exceptions are turned into text; one of another kind passes through and fails the
    // test in the framework. A call that throws nothing gives "no exception", which lets a caller
    // compare both outcomes as strings.
    try {
        f();
    } catch (KEL::Exception& e) {
        return std::string(e.getClassName()) + ": " + e.getMessage();
    }
    return "no exception";
}

// A stream that serves a fixed text but claims a size of its own and
// delivers at most a given number of bytes per read.
class ShortStream : public KEL::Stream {
public:
    ShortStream(std::string const& sData, int nSize, int nMaxRead)
        : m_sData(sData), m_nSize(nSize), m_nMaxRead(nMaxRead), m_nPos(0) {}
    int read(int nSize, void* pBuffer) override
    {
        // The smallest of three amounts decides: what is asked for, the limit per read, and what
        // is left. With 11 bytes of text, a limit of 7 and a request for 20, the first read gives
        // 7 and a second would give 4. The claimed size plays no part, so it can contradict the
        // data.
        int n = std::min(std::min(nSize, m_nMaxRead), (int)m_sData.size() - m_nPos);
        if (n <= 0) {
            return 0;
        }
        memcpy(pBuffer, m_sData.data() + m_nPos, n);
        m_nPos += n;
        return n;
    }
    int write(int, void const*) override { return 0; }
    int tell() override { return m_nPos; }
    void seek(int nPos) override { m_nPos = nPos; }
    int getSize() override { return m_nSize; }
    bool supports(int nMode) override { return nMode == 1; }

private:
    std::string m_sData;
    int m_nSize;
    int m_nMaxRead;
    int m_nPos;
};

} // namespace

TEST(TokenFileReaderLines, CrlfTextNumbersNonEmptyPieces)
{
    // a b, an empty line, a comment, three blanks, and c TAB d.
    std::vector<Line> lines = readText("a b\r\n\r\n# note\r\n   \r\nc\td");
    // The pieces are "a b" (0), "# note" (1), the three blanks (2) and "c TAB d" (3). The empty
    // line between the two CRLFs is not a piece, hence 3 for the last line rather than 4.
    std::vector<Line> expected = {
        {0, "a b", {"a", "b"}},
        {3, "c\td", {"c", "d"}},
    };
    EXPECT_EQ(expected, lines);
}

TEST(TokenFileReaderLines, AllLineEndsGiveTheSameLines)
{
    std::vector<Line> expected = {
        {0, "one 1", {"one", "1"}},
        {2, "three", {"three"}},
    };
    // The first three texts differ only in the kind of line end. The fourth mixes them and adds
    // empty lines, which must not shift the numbers: "#two" still takes 1 and "three" still gets
    // 2.
    char const* aTexts[] = {
        "one 1\n#two\nthree\n",
        "one 1\r#two\rthree\r",
        "one 1\r\n#two\r\nthree\r\n",
        "\n\r\none 1\n\n\r#two\r\n\r\nthree",
    };
    for (char const* szText : aTexts) {
        EXPECT_EQ(expected, readText(szText)) << szText;
    }
}

TEST(TokenFileReaderLines, BlankAndTabRunsSeparateTokens)
{
    std::vector<Line> lines = readText(" \t key  \t value\t\tmore  \t\n");
    // Blanks and tabs go from both ends of the line but stay as they were between the tokens, so
    // the line's text and its tokens are checked separately.
    std::vector<Line> expected = {
        {0, "key  \t value\t\tmore", {"key", "value", "more"}},
    };
    EXPECT_EQ(expected, lines);
}

TEST(TokenFileReaderLines, EmptyOrCommentOnlyTextIsAtEndAtOnce)
{
    // None of these texts yields a line, though the last has four non-empty pieces. atEnd() must
    // be true before any nextLine(), so a caller's loop never enters, and the key/value table
    // comes out empty instead of throwing.
    char const* aTexts[] = {"", "\r\n\n", "# only\n   \t\n#\n  # x"};
    for (char const* szText : aTexts) {
        KEL::TokenFileReader reader(szText);
        EXPECT_TRUE(reader.atEnd()) << szText;
        EXPECT_EQ(0, reader.getLineNumber());
        EXPECT_STREQ("", reader.getLine());
        EXPECT_EQ(0, reader.getTokens().getLength());
        KEL::Hash<KEL::String, KEL::String> table = reader.getKeyValues();
        EXPECT_EQ(0, table.getKeys().getLength());
    }
}

TEST(TokenFileReaderLines, TextIsCopied)
{
    std::string* pText = new std::string("first line\nsecond");
    KEL::TokenFileReader reader(pText->c_str());
    // Overwriting the characters before freeing them makes a reader that kept the pointer show
    // X's, where freed memory alone might still hold the old text.
    pText->assign(pText->size(), 'X');
    delete pText;
    std::vector<Line> expected = {
        {0, "first line", {"first", "line"}},
        {1, "second", {"second"}},
    };
    EXPECT_EQ(expected, readAll(reader));
}

// How one piece of text reads: its line (empty when it yields none) and
// tokens.
struct CommentCase {
    char const* szPiece;
    char const* szLine;
    std::vector<std::string> tokens;
};

class TokenFileReaderComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(TokenFileReaderComments, PieceReadsAsExpected)
{
    CommentCase const& c = GetParam();
    std::vector<Line> lines = readText(c.szPiece);
    if (c.szLine[0] == 0) {
        // The text after << is evaluated only when the expectation fails, and then lines has an
        // element, so lines[0] is not reached on an empty vector.
        EXPECT_TRUE(lines.empty()) << lines[0];
        return;
    }
    // Stops here unless there is exactly one line, since the checks below index lines[0]. Each
    // case is a single piece, so its number has to be 0.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(c.szLine, lines[0].sText);
    EXPECT_EQ(c.tokens, lines[0].tokens);
    EXPECT_EQ(0, lines[0].nNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TokenFileReaderComments,
    ::testing::Values(
        CommentCase{"x # y", "x", {"x"}},
        CommentCase{"x#y", "x", {"x"}},
        CommentCase{"#x", "", {}},
        CommentCase{"   # x", "", {}},
        CommentCase{"#", "", {}},
        CommentCase{"a\\#b", "a#b", {"a#b"}},
        CommentCase{"\\# x", "# x", {"#", "x"}},
        CommentCase{"a\\#b # c", "a#b", {"a#b"}},
        // The second escaped mark has become a plain "#" by the time the
        // search reaches it, so it starts a comment.
        CommentCase{"a\\#b\\#c", "a#b", {"a#b"}},
        CommentCase{"x \\# y", "x # y", {"x", "#", "y"}},
        CommentCase{"a\\\\#b", "a\\#b", {"a\\#b"}},
        CommentCase{"\\\\#", "\\#", {"\\#"}},
        // Resolving the escapes twice shortens the piece below the search
        // position: nothing more is found and both marks stay.
        CommentCase{"\\\\#\\\\#", "##", {"##"}},
        CommentCase{"\\", "\\", {"\\"}},
        CommentCase{"tail\\#", "tail#", {"tail#"}}));

TEST(TokenFileReaderJoin, JoinsFromIndexWithSingleBlanks)
{
    KEL::TokenFileReader reader("say  hello\t big   world");
    reader.nextLine();
    struct Case {
        int nFirst;
        char const* szJoined;
    };
    // The text has four tokens, 0 to 3. Starting at 4 or far beyond gives an empty string and not
    // an error; a negative start, checked after the loop, does reach the list and throws its index
    // error.
    Case const aCases[] = {
        {0, "say hello big world"}, {2, "big world"}, {3, "world"}, {4, ""}, {9, ""},
    };
    for (Case const& c : aCases) {
        EXPECT_STREQ(c.szJoined, reader.joinTokens(c.nFirst)) << c.nFirst;
    }
    EXPECT_EQ("FatalErrorException: List index out of range : -1 (have 4)",
              thrown([&] { reader.joinTokens(-1); }));
}

TEST(TokenFileReaderJoin, GetTokenReadsByIndex)
{
    KEL::List<KEL::String> lTokens = KEL::String("a b").split(" ");
    EXPECT_STREQ("b", KEL::TokenFileReader::getToken(lTokens, 1));
    EXPECT_EQ("FatalErrorException: List index out of range : 2 (have 2)",
              thrown([&] { KEL::TokenFileReader::getToken(lTokens, 2); }));
}

TEST(TokenFileReaderErrors, NullInputsAssert)
{
    // The casts choose between the two constructors, as a bare nullptr would fit either pointer
    // type. The assertion arrives as an exception whose message holds the asserted expression, so
    // the expected texts depend on the parameter names.
    EXPECT_EQ("AssertFailException: Assertion failed : sChunk",
              thrown([] { KEL::TokenFileReader reader((char const*)nullptr); }));
    EXPECT_EQ("AssertFailException: Assertion failed : pFile",
              thrown([] { KEL::TokenFileReader reader((KEL::Stream*)nullptr); }));
}

TEST(TokenFileReaderErrors, NextLineAtEndThrowsIndexError)
{
    KEL::TokenFileReader reader("only");
    reader.nextLine();
    // The failed call must leave the reader as it was: the line taken before it, and its number,
    // are still current.
    EXPECT_EQ("FatalErrorException: List index out of range : 0 (have 0)",
              thrown([&] { reader.nextLine(); }));
    // The current line stays.
    EXPECT_STREQ("only", reader.getLine());
    EXPECT_EQ(0, reader.getLineNumber());
}

TEST(TokenFileReaderKeyValues, LaterKeyWinsAndExtraTokensAreIgnored)
{
    KEL::TokenFileReader reader("k 1\nK upper\n# c\nk 2 3\nname  some value\n");
    KEL::Hash<KEL::String, KEL::String> table = reader.getKeyValues();
    // Keys differ by case, so k, K and name make three. The second "k" line replaces 1 with 2 and
    // its third token is dropped, as is "value" after "some".
    EXPECT_EQ(3, table.getKeys().getLength());
    EXPECT_STREQ("2", table.getAt("k"));
    EXPECT_STREQ("upper", table.getAt("K"));
    EXPECT_STREQ("some", table.getAt("name"));
    // The reader is at its end and shows the last line taken.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_STREQ("name  some value", reader.getLine());
    EXPECT_EQ(4, reader.getLineNumber());
    EXPECT_EQ(3, reader.getTokens().getLength());
}

TEST(TokenFileReaderKeyValues, SingleTokenLineThrowsAfterTakingIt)
{
    KEL::TokenFileReader reader("a 1\nlonely\nb 2\n");
    // A line without a second token has no value, and asking for token 1 of 1 throws. By then the
    // line has been taken, so it is the current one with number 1, and reading can go on with "b
    // 2".
    EXPECT_EQ("FatalErrorException: List index out of range : 1 (have 1)",
              thrown([&] { reader.getKeyValues(); }));
    EXPECT_STREQ("lonely", reader.getLine());
    EXPECT_EQ(1, reader.getLineNumber());
    ASSERT_FALSE(reader.atEnd());
    reader.nextLine();
    EXPECT_STREQ("b 2", reader.getLine());
}

TEST(TokenFileReaderStream, ReadsWholeStreamUpToZeroByte)
{
    // The length 15 is that of the whole literal. The zero byte below is added as a string of one
    // character, because a literal holding just "\0" would append nothing.
    std::string sData("a 1\r\n# x\r\nb 2\r\n", 15);
    std::string sWithZero = sData + std::string(1, '\0') + "c 3\n";
    // The stream's size covers the zero byte and "c 3" behind it, so the reader is handed bytes
    // past the end of the text and has to stop at the zero itself.
    KEL::MemStream view((void*)sWithZero.data(), (int)sWithZero.size());
    KEL::TokenFileReader reader(&view);
    std::vector<Line> expected = {
        {0, "a 1", {"a", "1"}},
        {2, "b 2", {"b", "2"}},
    };
    EXPECT_EQ(expected, readAll(reader));
}

TEST(TokenFileReaderStream, ShortReadEndsTheText)
{
    // The stream claims 20 bytes, delivers only 7 in its one read.
    ShortStream stream("abc de\nfgh\n", 20, 7);
    KEL::TokenFileReader reader(&stream);
    // The 7 bytes delivered are "abc de" and its line end. "fgh" is missing from the result
    // because the reader takes a short read as the end of the text and does not ask again.
    std::vector<Line> expected = {{0, "abc de", {"abc", "de"}}};
    EXPECT_EQ(expected, readAll(reader));

    ShortStream empty("", 0, 0);
    KEL::TokenFileReader emptyReader(&empty);
    EXPECT_TRUE(emptyReader.atEnd());
}

TEST(TokenFileReaderStream, NegativeSizeIsRejected)
{
    ShortStream stream("a b", -1, 3);
    EXPECT_EQ("FatalErrorException: TokenFileReader::TokenFileReader : bad stream size -1",
              thrown([&] { KEL::TokenFileReader reader(&stream); }));
}

namespace {

// The reading rules in plain std::string terms, to compare the reader with on
// arbitrary text.
std::vector<Line> modelRead(std::string const& sRaw)
{
    std::string sText = sRaw.substr(0, sRaw.find('\0'));
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < sText.size()) {
        size_t j = sText.find_first_of("\r\n", i);
        if (j == std::string::npos) {
            j = sText.size();
        }
        // An empty piece is dropped before it gets an index, so the gap between the two characters
        // of a CRLF costs no number. Pieces that turn out to be comments or blank are kept here,
        // and n below still counts them.
        if (j > i) {
            pieces.push_back(sText.substr(i, j - i));
        }
        i = j + 1;
    }
    std::vector<Line> lines;
    for (size_t n = 0; n < pieces.size(); ++n) {
        std::string s = pieces[n];
        size_t nSearch = 0;
        // For a\#b\#c the first mark is at 2 behind a backslash; resolving gives a#b#c, and the
        // search from 2 finds the mark at 3 unescaped and cuts there, leaving a#b. For \\#\\#
        // resolving gives \#\# and then ##, which is shorter than the search position 3, so the
        // loop ends with both marks kept.
        while (nSearch <= s.size()) {
            size_t p = s.find('#', nSearch);
            if (p == std::string::npos) {
                break;
            }
            // Besides dropping a piece that starts with a comment, this keeps s[p - 1] below from
            // reading before the start.
            if (p == 0) {
                s.clear();
                break;
            }
            if (s[p - 1] != '\\') {
                s.resize(p);
                break;
            }
            std::string r;
            for (size_t k = 0; k < s.size(); ++k) {
                if (s[k] == '\\' && k + 1 < s.size() && s[k + 1] == '#') {
                    r += '#';
                    ++k;
                } else {
                    r += s[k];
                }
            }
            s = r;
            // Losing its backslash moved the mark from p to p - 1 or further left, so searching
            // from p passes over it; starting lower would take the resolved mark for a comment.
            nSearch = p;
        }
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) {
            continue;
        }
        s = s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
        Line line{(int)n, s, {}};
        size_t t = 0;
        while ((t = s.find_first_not_of(" \t", t)) != std::string::npos) {
            // For the last token e is npos: substr then takes the rest of the line, and the next
            // search from npos finds nothing and ends the loop.
            size_t e = s.find_first_of(" \t", t);
            line.tokens.push_back(s.substr(t, e - t));
            t = e;
        }
        lines.push_back(line);
    }
    return lines;
}

// Reads a text in every way the reader offers and checks that it never fails
// except with the specified index error of a one-token key/value line.
void checkDamagedText(std::string const& sText)
{
    std::vector<Line> expected = modelRead(sText);
    ASSERT_EQ(expected, readText(sText)) << sText;

    KEL::MemStream view((void*)sText.data(), (int)sText.size());
    KEL::TokenFileReader streamReader(&view);
    ASSERT_EQ(expected, readAll(streamReader)) << sText;

    KEL::TokenFileReader tableReader(sText.c_str());
    bool bSingle = false;
    for (Line const& line : expected) {
        // A line in the model's result has at least one token, so those without a value are the
        // ones with exactly one. A single such line anywhere makes getKeyValues() throw, with the
        // same text whichever line it is.
        bSingle = bSingle || line.tokens.size() == 1;
    }
    std::string sResult = thrown([&] { tableReader.getKeyValues(); });
    EXPECT_EQ(bSingle ? "FatalErrorException: List index out of range : 1 (have 1)"
                      : "no exception",
              sResult)
        << sText;
}

} // namespace

TEST(TokenFileReaderDamage, EveryTruncationAndRandomFlipsReadAsTheRulesSay)
{
    std::string const aSamples[] = {
        "# theme file\r\nfont main  arial.ttf 12\r\ncolor\t1 2 3 # rgb\r\n\r\n"
        "label a\\#b\\#c\r\nnote \\# not a comment\r\n",
        "k 1\nk 2 3\n  # x\n\\\\#\\\\# \\#\nend",
        "a\rb c\r\r\n\n#\n\t\t\n x \\\\\\# y",
    };
    // The fixed seed gives the same damaged texts on each run, so a failure can be repeated.
    std::mt19937 rng(115);
    // Bytes that matter to the rules are drawn more often.
    char const aSpecial[] = {'#', '\\', ' ', '\t', '\r', '\n', '\0', 'a', (char)0xE9};
    for (std::string const& sSample : aSamples) {
        // Cuts run from the empty text to the whole sample, including ones between a backslash and
        // its mark or inside a CRLF.
        for (size_t nCut = 0; nCut <= sSample.size(); ++nCut) {
            checkDamagedText(sSample.substr(0, nCut));
        }
        for (int nRound = 0; nRound < 300; ++nRound) {
            std::string sText = sSample;
            int nFlips = 1 + rng() % 4;
            for (int f = 0; f < nFlips; ++f) {
                size_t nAt = rng() % sText.size();
                // About half the changes draw from aSpecial. It is a plain array, not a string
                // literal, so sizeof counts its nine entries exactly, with the zero byte as one of
                // them.
                sText[nAt] = rng() % 2 ? aSpecial[rng() % sizeof(aSpecial)] : (char)(rng() % 256);
            }
            // The changed text is also cut at a random length, from nothing to all of it, so
            // damage and truncation are tested together.
            checkDamagedText(sText.substr(0, rng() % (sText.size() + 1)));
        }
    }
}
