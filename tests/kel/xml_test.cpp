/*
 * Feeds short documents to XMLParser and compares the nodes, the stack of open tags and the error
 * texts with what is expected. A test sets a text, calls next() until it returns false, and then
 * asks hasError() whether that was the end or an error. Two helpers flatten the parser's state
 * into strings, so that a table row can state a document's whole outcome. Separate tests cover
 * repeated decoding, starting over and a walk through a string table, and the last one feeds in
 * cut and altered documents.
 */
#include "kel/xml.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using KEL::XMLParser;

namespace {

// One line per node: "type|name|value", values through getValue().
// When next() returns false, a last line "end" or "error|<text>".
std::string transcript(XMLParser& parser, int nMaxNodes = 1000)
{
    // The node limit turns a parser that never returns false into a "too many nodes" line and thus
    // a failed comparison, not a hang. Nodes delivered before an error stay in the result, so the
    // tests also pin how far the parser got.
    std::string s;
    for (int i = 0; i < nMaxNodes; ++i) {
        if (!parser.next()) {
            if (parser.hasError())
                return s + "error|" + (char const*)parser.getError() + "\n";
            return s + "end\n";
        }
        // The type is written as its number. In the table 1 opens a tag and 4 closes it, 2 is an
        // attribute, 3 text, 5 and 6 open and close a special tag, and 7 is a comment.
        s += std::to_string(parser.getType()) + "|" + (char const*)parser.getName() + "|" +
             (char const*)parser.getValue() + "\n";
    }
    return s + "too many nodes\n";
}

// Lists the open tags from index 0, which is the innermost: after "<r><c>" the result is "c,r".
std::string stack(XMLParser const& parser)
{
    std::string s;
    for (int i = 0; i < parser.getTagStack().getLength(); ++i)
        s += std::string(i ? "," : "") + (char const*)parser.getTagStack()[i];
    return s;
}

struct DocumentCase {
    // Also becomes part of the test's name, where characters other than letters and digits turn
    // into underscores, so two rows must still differ after that change.
    char const* psName;
    char const* psText;
    char const* psNodes; // transcript
    char const* psStack; // tag stack after the final false
};

// Some rows pin behaviour that is easy to break. Entities are replaced in passes, with &lt; before
// &amp; and &quot; after it: "&amp;lt;" stays "&lt;", but "&amp;quot;" becomes a quote. In "x='1'
// y="2"" the single quotes are passed over, so x gets the value 2. A close with the wrong name
// still removes the innermost tag before the error, which leaves "r" for "<r><a></b></r>". An
// unterminated comment or CDATA section, or a tag left open, is a plain end without an error.
DocumentCase const DOCUMENTS[] = {
    {"element", "<a x=\"1\">hi</a>", "1|a|\n2|x|1\n3||hi\n4|a|\nend\n", ""},
    {"empty element", "<a/>", "1|a|\n4|a|\nend\n", ""},
    {"empty element with blank", "<br />", "1|br|\n4|br|\nend\n", ""},
    {"special tag", "<?xml version=\"1.0\"?>", "5|xml|\n2|version|1.0\n6|xml|\nend\n", ""},
    {"special tag name takes the '?'", "<?xml?>", "5|xml?|\nend\n", "xml?"},
    {"indentation is text", "<a>\n  <b/></a>", "1|a|\n3||\n  \n1|b|\n4|b|\n4|a|\nend\n", ""},
    {"comment", "<!-- c -->", "7|| c \nend\n", ""},
    {"comment is not decoded", "<a><!--&amp;--></a>", "1|a|\n7||&amp;\n4|a|\nend\n", ""},
    {"cdata is decoded", "<![CDATA[a&lt;b]]>", "3||a<b\nend\n", ""},
    {"cdata keeps markup", "<a><![CDATA[<b>]]></a>", "1|a|\n3||<b>\n4|a|\nend\n", ""},
    {"ampersand pass is third", "<t>a&amp;lt;b</t>", "1|t|\n3||a&lt;b\n4|t|\nend\n", ""},
    {"quote after ampersand", "&amp;quot;", "3||\"\nend\n", ""},
    {"all entities, numeric kept", "&lt;&gt;&amp;&apos;&quot;&#65;", "3||<>&'\"&#65;\nend\n", ""},
    {"attribute not decoded", "<a x=\"&amp;\"/>", "1|a|\n2|x|&amp;\n4|a|\nend\n", ""},
    {"blanks around equals", "<a x = \"1\"/>", "1|a|\n2|x|1\n4|a|\nend\n", ""},
    {"single quotes skipped", "<a x='1' y=\"2\"/>", "1|a|\n2|x|2\n4|a|\nend\n", ""},
    {"blank before close", "<a >t</a >", "1|a|\n3||t\n4|a|\nend\n", ""},
    {"text after last tag", "<a/>tail", "1|a|\n4|a|\n3||tail\nend\n", ""},
    {"utf8 passes through", "<n>h\xc3\xa9</n>", "1|n|\n3||h\xc3\xa9\n4|n|\nend\n", ""},
    {"empty text", "", "end\n", ""},
    {"unterminated comment", "<a><!-- c", "1|a|\nend\n", "a"},
    {"unterminated cdata", "<![CDATA[x", "end\n", ""},
    {"unclosed tags", "<r><c>", "1|r|\n1|c|\nend\n", "c,r"},
    {"text ends after attribute", "<a x=\"1\"  ", "1|a|\n2|x|1\nend\n", "a"},
    {"mismatched close", "<a></b>", "1|a|\nerror|Mismatched tag close : open a, close b\n", ""},
    {"mismatch removes innermost", "<r><a></b></r>",
     "1|r|\n1|a|\nerror|Mismatched tag close : open a, close b\n", "r"},
    {"close is case-sensitive", "<a></A>", "1|a|\nerror|Mismatched tag close : open a, close A\n", ""},
    {"bad close", "<a/ x>", "1|a|\nerror|Bad tag close : open a , found 'x'\n", ""},
    {"bad special close", "<?p ? y?>", "5|p|\nerror|Bad tag close : open p [special], found 'y'\n", ""},
    {"'/' in a special tag is an attribute", "<?p / =\"v\"?>", "5|p|\n2|/|v\n6|p|\nend\n", ""},
    // Where the rules would read past the end of the text or take from an
    // empty tag stack, the parser stops with an error of its own.
    {"end in tag name", "<a", "error|XMLParser::next : end of text inside a tag name\n", ""},
    {"end after '<' and blank", "< ", "error|XMLParser::next : end of text inside a tag name\n", ""},
    {"end in closing tag name", "<a></a", "1|a|\nerror|XMLParser::next : end of text inside a tag name\n", "a"},
    {"end in attribute name", "<a x", "1|a|\nerror|XMLParser::next : end of text inside an attribute\n", "a"},
    {"end before attribute value", "<a x=", "1|a|\nerror|XMLParser::next : end of text inside an attribute\n",
     "a"},
    {"end in attribute value", "<a x=\"1", "1|a|\nerror|XMLParser::next : end of text inside an attribute\n",
     "a"},
    {"'>' belongs to an attribute name", "<a x>t</a>",
     "1|a|\nerror|XMLParser::next : end of text inside an attribute\n", "a"},
    {"end in tag end", "<a/ ", "1|a|\nerror|XMLParser::next : end of text inside a tag end\n", "a"},
    {"close without open", "</a>", "error|XMLParser::next : closing tag a without an open tag\n", ""},
    {"close after the stack is empty", "<a></a></a>",
     "1|a|\n4|a|\nerror|XMLParser::next : closing tag a without an open tag\n", ""},
    {"tag end without open", "<a></a/>", "1|a|\n4|a|\nerror|XMLParser::next : tag end without an open tag\n", ""},
    {"bad tag end without open", "<a></a/x>",
     "1|a|\n4|a|\nerror|XMLParser::next : tag end without an open tag\n", ""},
    // 36 bytes fill the 36-byte buffer a new string starts with exactly, so
    // the terminator goes one past it unless the string makes room for it.
    {"36-byte tag, attribute and text",
     "<abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789="
     "\"abcdefghijklmnopqrstuvwxyz9876543210\">0123456789abcdefghijklmnopqrstuvwxyz"
     "</abcdefghijklmnopqrstuvwxyz0123456789>",
     "1|abcdefghijklmnopqrstuvwxyz0123456789|\n2|ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789|"
     "abcdefghijklmnopqrstuvwxyz9876543210\n3||0123456789abcdefghijklmnopqrstuvwxyz\n"
     "4|abcdefghijklmnopqrstuvwxyz0123456789|\nend\n",
     ""},
    {"36-byte comment", "<!--0123456789abcdefghijklmnopqrstuvwxyz-->",
     "7||0123456789abcdefghijklmnopqrstuvwxyz\nend\n", ""},
};

class XMLDocument : public testing::TestWithParam<DocumentCase> {};

} // namespace

TEST_P(XMLDocument, Nodes)
{
    DocumentCase const& c = GetParam();
    XMLParser parser;
    parser.setText(c.psText);
    // The transcript has to come first: it drives the parser to its final false, and the expected
    // stack is the one left at that point.
    EXPECT_EQ(c.psNodes, transcript(parser)) << c.psText;
    EXPECT_EQ(c.psStack, stack(parser)) << c.psText;
    // The end of the text stays the end.
    if (!parser.hasError()) {
        // Asking again after a plain end must neither deliver a node nor raise an error. Rows that
        // end in an error skip this check.
        EXPECT_FALSE(parser.next());
        EXPECT_FALSE(parser.hasError());
    }
}

INSTANTIATE_TEST_SUITE_P(All, XMLDocument, testing::ValuesIn(DOCUMENTS),
                         [](testing::TestParamInfo<DocumentCase> const& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique: "36-byte comment" becomes
                             // "36_byte_comment". The cast to unsigned char is needed because
                             // isalnum is undefined for negative values.
                             std::string s;
                             for (char const* p = info.param.psName; *p; ++p)
                                 s += isalnum((unsigned char)*p) ? *p : '_';
                             return s;
                         });

TEST(XMLParser, StackWhileTextIsCurrent)
{
    XMLParser parser;
    parser.setText("<r><c>t</c></r>");
    // Stops on the text node itself, before its closing tags are read. If there were no text the
    // loop would end at the false, and the assertion after it reports that.
    while (parser.next() && parser.getType() != XMLParser::NODE_TEXT) {
    }
    ASSERT_EQ(XMLParser::NODE_TEXT, parser.getType());
    EXPECT_EQ("c,r", stack(parser));
}

TEST(XMLParser, EntitiesAreReplacedOnce)
{
    XMLParser parser;
    parser.setText("&amp;lt;");
    ASSERT_TRUE(parser.next());
    // Replacing &amp; in "&amp;lt;" leaves "&lt;". Were the stored value decoded anew on each
    // call, the second one would turn it into "<".
    EXPECT_STREQ("&lt;", parser.getValue());
    // A second call does not replace "&lt;" again.
    EXPECT_STREQ("&lt;", parser.getValue());
}

TEST(XMLParser, NewParserAndResetAndSetText)
{
    XMLParser parser;
    // A parser that was given no text behaves as one with an empty text: a plain end without an
    // error, and type 0 for no current node.
    EXPECT_FALSE(parser.next());
    EXPECT_FALSE(parser.hasError());
    EXPECT_EQ(0, parser.getType());

    parser.setText("<a></b>");
    // Leaves the parser stopped in an error on purpose, so that the checks after reset() show the
    // error and the node type being cleared.
    EXPECT_EQ("1|a|\nerror|Mismatched tag close : open a, close b\n", transcript(parser));

    // Reset starts over: no error, no open tags, the first node again.
    parser.reset();
    EXPECT_FALSE(parser.hasError());
    EXPECT_EQ(0, parser.getType());
    EXPECT_EQ("", stack(parser));
    // The document was not set again, so this node shows that reset() goes back to the start of
    // the text and keeps the text itself.
    ASSERT_TRUE(parser.next());
    EXPECT_EQ(XMLParser::NODE_OPEN, parser.getType());
    EXPECT_EQ("a", stack(parser));

    // The text is copied.
    std::string sText = "<q/>";
    parser.setText(sText.c_str());
    // Changes the caller's string before any node is read; a parser still reading the caller's
    // characters would not deliver the tag q.
    sText = "<zzzz>";
    EXPECT_EQ("1|q|\n4|q|\nend\n", transcript(parser));

    // A null text replaces the previous one and reads as empty, without an error.
    parser.setText(nullptr);
    EXPECT_FALSE(parser.next());
    EXPECT_FALSE(parser.hasError());
}

TEST(XMLParser, StringTable)
{
    // The shape that the string-table readers walk: text nodes and the tag
    // stack, with indentation delivered as text too.
    char const* psText =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<strings>\n"
        "  <!-- menu -->\n"
        "  <string id=\"play\"><text>Play &amp; win</text></string>\n"
        "</strings>\n";
    XMLParser parser;
    parser.setText(psText);
    std::string sFound;
    int nNodes = 0;
    while (parser.next()) {
        ++nNodes;
        // The length is tested before the two entries are read, because text outside the tags,
        // such as the line end after the declaration, has an empty stack. Entry 0 is the tag
        // around the text and entry 1 its parent. Indentation inside "strings" has just one open
        // tag and is passed over too.
        if (parser.getType() == XMLParser::NODE_TEXT && parser.getTagStack().getLength() >= 2 &&
            parser.getTagStack()[0] == "text")
            sFound += std::string((char const*)parser.getTagStack()[1]) + "=" + (char const*)parser.getValue();
    }
    EXPECT_FALSE(parser.hasError()) << (char const*)parser.getError();
    EXPECT_EQ("string=Play & win", sFound);
    // The declaration gives 4 nodes with its two attributes, the tags strings, string and text
    // give 6 opens and closes, and the id and the comment add 2. The remaining 6 are texts: "Play
    // & win" and five runs of line ends and indentation.
    EXPECT_EQ(18, nNodes);
    EXPECT_EQ("", stack(parser));
}

// Every truncation and random byte changes of small valid documents end in
// a false with either no error or one of the parser's error texts, within a
// bounded number of nodes, and never fault (the sanitizer build checks the
// memory accesses).
TEST(XMLParser, SurvivesTruncationAndByteFlips)
{
    char const* const SAMPLES[] = {
        "<a x=\"1\">hi</a>",
        "<?xml version=\"1.0\"?><r><c a=\"&amp;\"/>t&lt;<!-- c --><![CDATA[d]]></r>",
        "<r>\n  <s id=\"k\">v</s>\n  <e />\n</r>tail",
    };
    // An ASSERT in this lambda returns from the lambda alone, so the caller has to ask separately
    // whether a check failed.
    auto check = [](std::string const& sText) {
        XMLParser parser;
        parser.setText(sText.c_str());
        // Each node spans at least one byte, apart from a tag end.
        int nLimit = 2 * (int)sText.size() + 4;
        int nNodes = 0;
        while (parser.next()) {
            int nType = parser.getType();
            ASSERT_TRUE(nType >= 1 && nType <= 7) << sText;
            // The value is not compared, since damaged text has no expected one; the call is there
            // to run the decoding on it.
            parser.getValue();
            ASSERT_LT(++nNodes, nLimit) << sText;
        }
        if (parser.hasError()) {
            std::string sError = (char const*)parser.getError();
            // Searching backwards from position 0 can match only at the start, so each of these
            // tests for a prefix. The rest of a message varies with the tag names and characters
            // found.
            bool bKnown = sError.rfind("Mismatched tag close : open ", 0) == 0 ||
                          sError.rfind("Bad tag close : open ", 0) == 0 ||
                          sError.rfind("XMLParser::next : ", 0) == 0;
            ASSERT_TRUE(bKnown) << sError << " for " << sText;
        }
        // A caller that reads on after the false must not fault either.
        for (int i = 0; i < nLimit && parser.next(); ++i)
            parser.getValue();
    };

    // A fixed seed repeats the same changes on each run, so a failing text comes up again.
    std::mt19937 random(20240611u);
    for (char const* psSample : SAMPLES) {
        std::string const sSample = psSample;
        // Includes both the empty text and the undamaged sample.
        for (size_t n = 0; n <= sSample.size(); ++n)
            check(sSample.substr(0, n));
        for (int nRound = 0; nRound < 3000; ++nRound) {
            // Each round starts from the intact sample, so damage does not pile up: a text differs
            // from its sample in at most three bytes.
            std::string sText = sSample;
            int nFlips = 1 + (int)(random() % 3);
            for (int i = 0; i < nFlips; ++i) {
                size_t nAt = random() % sText.size();
                // Mostly bytes that matter to the parser, sometimes any byte.
                static char const MARKUP[] = "<>/?!-=\"' \t\n[]&";
                // The size less one leaves out the terminator of MARKUP, so a zero byte can come
                // only from the other branch, which draws from all 256 values.
                sText[nAt] = (random() % 2) ? MARKUP[random() % (sizeof(MARKUP) - 1)]
                                            : (char)(random() % 256);
            }
            check(sText);
            // Ends the test at the first failed text, where going on could repeat the failure for
            // thousands of rounds.
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}
