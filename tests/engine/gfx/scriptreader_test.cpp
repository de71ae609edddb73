// Script reader: templates with parameters and numbered ranges, bracket
// grouping, includes through the application's resources, pause and
// resume, the typed getters, the error texts and the nesting caps.
#include "engine/gfx/scriptreader.h"

#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "kel/error.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using enginetest::AppFixture;

// Makes the token borders visible: a grouped token "a b" reads differently from the two tokens a
// and b, and an empty token shows as two dots in a row.
std::string joinDots(KEL::List<KEL::String> const& lTokens)
{
    std::string s;
    for (int i = 0; i < lTokens.getLength(); ++i) {
        // The separator goes in front of every token but the first, so an empty list gives an
        // empty string.
        if (i)
            s += "\xC2\xB7"; // middle dot
        s += (char const*)lTokens.getAt(i);
    }
    return s;
}

// Turns the expected lines, typed with '|' between tokens, into the form joinDots gives. A '|' can
// therefore not be part of an expected token.
std::vector<std::string> dots(std::initializer_list<char const*> lines)
{
    std::vector<std::string> v;
    for (char const* p : lines) {
        std::string s(p);
        std::string out;
        for (char c : s) {
            // The middle dot is two bytes in UTF-8, so the line is built up anew instead of being
            // changed in place.
            if (c == '|')
                out += "\xC2\xB7";
            else
                out += c;
        }
        v.push_back(out);
    }
    return v;
}

// A script family of its own: a few commands of its own that record their
// tokens, "Wait" that pauses the read, everything else passed to the base
// as the contract asks.
class RecordingReader : public ScriptReader {
public:
    // One list takes the recorded commands, the pauses and the end of the script, so comparing it
    // checks their order as well. It grows over several runs of the same reader until a test
    // clears it.
    std::vector<std::string> m_lines;
    // Filled together with the recorded commands, but not for "wait" or "finished", so its indexes
    // do not match those of m_lines.
    std::vector<std::string> m_notes;
    int m_nFinished = 0;
    KEL::TokenFileReader* m_pPausedReader = nullptr;
    // Held in lower case, because processCommand lowers the command name before it looks here.
    std::set<std::string> m_own = {"open", "set", "show", "place", "say", "note"};

    bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                        KEL::TokenFileReader* pReader) override
    {
        // Token 0 is the command name, so the typed getters start at the first argument.
        setTokenCursor(1);
        // This has to come before the reader's own commands. While a definition is open, a line
        // such as "Note $1" belongs to the template and must be stored by the base, not recorded.
        // EndTemplate takes the same way, which is how the definition gets closed.
        if (pContext && pContext->m_pCurrentTemplate)
            return ScriptReader::processCommand(pContext, lTokens, pReader);
        // Only this copy is lowered; the tokens keep their case, so "Open left" is recorded with
        // its capital.
        std::string sCommand = (char const*)lTokens.getAt(0).toLower();
        if (sCommand == "wait") {
            m_lines.push_back("wait");
            // Returning true after the pause reports the line as handled. The read stops behind it
            // and resume goes on with the line that follows.
            pause(pReader, pContext);
            return true;
        }
        // The line arrives here with groups joined and parameters filled in, so what is recorded
        // is the result of the base's work.
        if (m_own.count(sCommand)) {
            m_lines.push_back(joinDots(lTokens));
            // The innermost recorded level is the read loop's: its note shows the line.
            m_notes.push_back(KEL::g_aCallStack[KEL::callStackSlot(KEL::g_nCallStackDepth - 1)].m_szNote);
            return true;
        }
        // Built-in commands, template calls and unknown names end up here. Without this call none
        // of them would work in the subclass.
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    }
    // Runs once for a whole read, after the last line of the outermost script; the end of an
    // included file does not bring it about. A read that fails or stays paused leaves no
    // "finished" in the list.
    void onScriptFinished() override
    {
        ++m_nFinished;
        m_lines.push_back("finished");
    }

    void run(char const* psText, ScriptReaderContext* pContext = nullptr)
    {
        // The new token reader is handed to readLines and not deleted here, as a paused read still
        // needs it after run has returned. Without a context the read works with one of its own,
        // and its templates are gone afterwards.
        readLines(new KEL::TokenFileReader(psText), pContext);
    }
};

// Scripts held by a memory provider of the application.
class ScriptFixture : public AppFixture {
protected:
    void SetUp() override
    {
        // The base must be set up first, since m_pApp is used two lines below.
        AppFixture::SetUp();
        m_pProvider = new KEL::MemoryResourceProvider;
        m_pApp->addResourceProvider(m_pProvider, false);
    }
    void addScript(std::string const& sName, std::string const& sText)
    {
        // The copy has no closing zero byte, so the size given to the Resource is what marks its
        // end.
        unsigned char* pBytes = new unsigned char[sText.size()];
        memcpy(pBytes, sText.data(), sText.size());
        m_pProvider->addResource(sName.c_str(), new KEL::Resource((int)sText.size(), pBytes, true));
    }
    // The message of the exception of class E that running the text raises.
    template <class E>
    std::string failureOf(char const* psText)
    {
        // Only an exception of class E is caught. One of another class leaves the function and
        // fails the test, so the caller checks the class along with the text.
        try {
            m_reader.run(psText);
        } catch (E& e) {
            return e.getMessage();
        }
        return "(nothing thrown)";
    }
    template <class E>
    std::string failureOfFile(char const* psName)
    {
        // Read by name, a script's errors carry "in 'name'" before the line number; text given to
        // run has no name to show.
        try {
            m_reader.readFile(psName, nullptr);
        } catch (E& e) {
            return e.getMessage();
        }
        return "(nothing thrown)";
    }

    KEL::MemoryResourceProvider* m_pProvider = nullptr;
    // One reader serves the whole test, so a second read also shows what an earlier one left
    // behind: recorded lines, the grouping switch or the remains of a failure.
    RecordingReader m_reader;
};

// ---------------------------------------------------------------------------
// Templates

struct ScriptCase {
    char const* psScript;
    // Given without the closing "finished", which expectLines adds.
    std::vector<std::string> expected; // lines that reached the subclass
};

// Each script run by a reader of its own: the lines that reached the
// subclass, then the end of the script.
template <size_t N> void expectLines(ScriptCase const (&cases)[N])
{
    // A reader for each case keeps settings apart: "ProcessGroups false" in one script would
    // otherwise hold for the scripts after it.
    for (ScriptCase const& c : cases) {
        RecordingReader reader;
        reader.run(c.psScript);
        std::vector<std::string> expected = c.expected;
        expected.push_back("finished");
        EXPECT_EQ(expected, reader.m_lines) << c.psScript;
    }
}

TEST_F(ScriptFixture, TemplatesExpandParametersRangesAndRest)
{
    // The highest parameter there may be, with a range on another one.
    std::string sWide = "DefTemplate wide\nNote $999 $1 $500 $10x $2\nEndTemplate\n@wide";
    for (int i = 1; i <= SR_MAX_TEMPLATE_PARAMETER; ++i)
        sWide += i == 2 ? std::string(" {8,9}") : " a" + std::to_string(i);
    // The width of a range's numbers follows its wider end: {01,03} and {0,2} differ in whether a
    // zero is typed, yet both give numbers as wide as their longest or padded bound where the case
    // expects it. Missing arguments vanish from the line.
    ScriptCase const cases[] = {
        {"DEFTEMPLATE Door\nOpen $1\nendtemplate\n@DOOR left\nTemplate door left",
         dots({"Open|left", "Open|left"})},
        {"DefTemplate t\nSet $1 $@\nEndTemplate\nTemplate t a b c\n@t a", dots({"Set|a|b|c", "Set|a"})},
        {"DefTemplate t\nShow $1 $2\nEndTemplate\n@t x", dots({"Show|x"})},
        // A body line that ends up empty never reaches a command.
        {"DefTemplate t\n$1\nShow done\nEndTemplate\n@t", dots({"Show|done"})},
        {"DefTemplate row\nPlace $1 $2\nEndTemplate\nTemplate row {1,3} x", dots({"Place|1|x", "Place|2|x", "Place|3|x"})},
        {"DefTemplate row\nPlace $1 $2\nEndTemplate\n@row {01,03} x", dots({"Place|01|x", "Place|02|x", "Place|03|x"})},
        {"DefTemplate row\nPlace $1 $2\nEndTemplate\n@row {0,2} x", dots({"Place|00|x", "Place|01|x", "Place|02|x"})},
        {"DefTemplate row\nPlace $1 $2\nEndTemplate\n@row a {001,002}", dots({"Place|a|001", "Place|a|002"})},
        // Only the first range counts; an empty range runs once as written.
        {"DefTemplate row\nPlace $1 $2\nEndTemplate\n@row {1,2} {3,4}", dots({"Place|1|{3,4}", "Place|2|{3,4}"})},
        {"DefTemplate row\nPlace $1 $2\nEndTemplate\n@row {5,3} x", dots({"Place|{5,3}|x"})},
        {"DefTemplate row\nPlace $1\nEndTemplate\n@row {-1,1}", dots({"Place|-1", "Place|0", "Place|1"})},
        // $0 is the lower-cased name; $12 goes before $1; $1x keeps the x;
        // a $ with neither number nor @ stays.
        {"DefTemplate Tpl\nNote $0 $12 $1x $z\nEndTemplate\n@tpl a 2 3 4 5 6 7 8 9 10 11 L",
         dots({"Note|tpl|L|ax|$z"})},
        {sWide.c_str(), dots({"Note|a999|a1|a500|a10x|8", "Note|a999|a1|a500|a10x|9"})},
        // What a $ stands for goes in as written: a $ in an argument, in the
        // rest or in the name is not replaced again.
        {"DefTemplate t\nNote $2 $@\nEndTemplate\n@t a $1 $0 $@", dots({"Note|$1|$0|$@"})},
        {"DefTemplate $1\nNote $0 $1\nEndTemplate\n@$1 x", dots({"Note|$1|x"})},
        {"DefTemplate t\nNote $$1 $$@ $\nEndTemplate\n@t 2 b", dots({"Note|$2|$b|$"})},
        // Arguments are text: they are split again at blanks, unless the body groups them.
        {"DefTemplate t\nShow $1\nSay [$1]\nEndTemplate\n@t [big red] ball", dots({"Show|big|red", "Say|big red"})},
        // Bodies use other templates, which run when their line runs.
        {"DefTemplate inner\nNote in $1\nEndTemplate\nDefTemplate outer\n@inner $1\nNote out $1\nEndTemplate\n"
         "@outer {1,2}",
         dots({"Note|in|1", "Note|out|1", "Note|in|2", "Note|out|2"})},
        // A later definition replaces an earlier one.
        {"DefTemplate t\nNote one\nEndTemplate\nDefTemplate t\nNote two\nEndTemplate\n@t", dots({"Note|two"})},
        // Inside a definition every line is stored, built-ins and calls too.
        {"DefTemplate t\nProcessGroups false\nEndTemplate\nSay [a b]\n@t\nSay [a b]", dots({"Say|a b", "Say|[a|b]"})},
    };
    expectLines(cases);
}

TEST_F(ScriptFixture, DefinitionStoresLinesUngroupedAndCountsParameters)
{
    // The context belongs to the test, so the stored template can still be looked at once the read
    // is over.
    ScriptReaderContext context;
    m_reader.run("DefTemplate Box\nSay [$1 $3] # note\nNote $0 $@ $10x $ $a\nEndTemplate", &context);
    // Stored under the lower-cased name, which is how @DOOR and @door find the same template.
    ASSERT_TRUE(context.m_hTemplates.hasKey("box"));
    ScriptReaderTemplatePtr pTemplate = context.m_hTemplates.getAt("box");
    EXPECT_EQ(std::string("box"), (char const*)pTemplate->m_sName);
    ASSERT_EQ(2, pTemplate->m_lLines.getLength());
    // The brackets are still there because grouping waits until the template runs: an argument may
    // itself bring blanks or brackets. The comment at the end of the line is already gone.
    EXPECT_STREQ("Say [$1 $3]", pTemplate->m_lLines.getAt(0));
    // The count is the highest number used, not how many are used: $10x makes it 10 although $2
    // and $4 to $9 do not occur. $0, $@, a lone $ and $a add nothing.
    EXPECT_EQ(10, pTemplate->m_nParamCount);
    EXPECT_FALSE(context.m_pCurrentTemplate);
    // The range fields hold nothing between calls.
    EXPECT_EQ(0, pTemplate->m_nRangeCount);
    EXPECT_EQ(1, pTemplate->m_nRangeWidth);
}

TEST_F(ScriptFixture, ContextPassedInKeepsTemplatesAndAnOpenDefinition)
{
    // An open definition is part of the context, not of the reader's text, so it outlasts the end
    // of the first script.
    ScriptReaderContext context;
    m_reader.run("DefTemplate t\nNote $1", &context);
    EXPECT_TRUE(context.m_pCurrentTemplate);
    m_reader.run("Note more\nEndTemplate\n@t x", &context);
    // The first read ends normally although its definition is still open. The second read's "Note
    // more" joins that template instead of running at once, so the call gives both lines.
    EXPECT_EQ(dots({"finished", "Note|x", "Note|more", "finished"}), m_reader.m_lines);
}

TEST_F(ScriptFixture, DebugFlagLogsLinesAndTemplateActivity)
{
    m_reader.setDebug(true);
    EXPECT_TRUE(m_reader.isDebug());
    // The last line has two blanks after Note, and the log is expected to show one: it prints the
    // tokens joined again, before brackets are grouped.
    m_reader.run("DefTemplate T\nNote $2\nEndTemplate\nNote  [a b]");
    std::string sLog = logText();
    char const* const expected[] = {
        "Reading Line: \"DefTemplate T : \"\n",
        "Started defining template t\n",
        "Reading Line: \"Note $2 : \"\n",
        "Adding to template : Note $2\n",
        "Reading Line: \"EndTemplate : \"\n",
        "Finished defining template t : \n-------------\nNote $2\n-------------\nTemplate has 2 parameters\n",
        "Reading Line: \"Note [a b] : \"\n",
    };
    // Each search starts behind the previous match, so the entries must come in this order while
    // other log text may stand between them.
    size_t nAt = 0;
    for (char const* psPart : expected) {
        size_t nFound = sLog.find(psPart, nAt);
        // An ASSERT, because going on from a failed find would give a meaningless start for the
        // next search.
        ASSERT_NE(std::string::npos, nFound) << psPart << "\nin log:\n" << sLog;
        nAt = nFound + strlen(psPart);
    }
}

// ---------------------------------------------------------------------------
// Lines, comments and bracket grouping

TEST_F(ScriptFixture, GroupingJoinsBracketsAndParentheses)
{
    // An opening bracket without its end takes the rest of the line with it, and a second opening
    // bracket starts the group again, so "[a [b c] d" loses the a. A closing bracket on its own is
    // plain text. Square brackets disappear from the token, parentheses stay, and [] gives an
    // empty token. A # behind a backslash is text, not a comment.
    ScriptCase const cases[] = {
        {"Say [Hello there] now", dots({"Say|Hello there|now"})},
        {"ProcessGroups false\nSay [Hello there] now", dots({"Say|[Hello|there]|now"})},
        {"Say [Hello there", dots({"Say"})},
        {"Say Hello]", dots({"Say|Hello]"})},
        {"Say (a or b) c)", dots({"Say|(a or b)|c)"})},
        {"Say [x] [] y", dots({"Say|x||y"})},
        {"Say [a [b c] d", dots({"Say|b c|d"})},
        {"Note a\\#b # comment\n\n   \t\n  # only a comment\nNote\tb   c", dots({"Note|a#b", "Note|b|c"})},
    };
    expectLines(cases);
}

TEST_F(ScriptFixture, ProcessGroupsHoldsForLaterReadsAndNotesShowTheLine)
{
    // The switch belongs to the reader object, so it still holds when the next run starts.
    m_reader.run("ProcessGroups no");
    EXPECT_FALSE(m_reader.isGroupingTokens());
    m_reader.run("Say [a b]\nProcessGroups YES\nSay [a b]");
    EXPECT_EQ(dots({"finished", "Say|[a|b]", "Say|a b", "finished"}), m_reader.m_lines);
    // The notes are made from the tokens after grouping. With groups off the brackets are still
    // seen; with groups on, the joined token shows without them.
    EXPECT_EQ(std::vector<std::string>({"Say [a b]", "Say a b"}), m_reader.m_notes);
}

TEST_F(ScriptFixture, UnknownCommandSwitchedOffIsSkipped)
{
    // Records what processCommand returns for each line, including the lines a template runs,
    // since these pass through the same override.
    struct Probe : RecordingReader {
        std::vector<bool> m_results;
        bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                            KEL::TokenFileReader* pReader) override
        {
            // The result is stored after the call returns, so a template's body lines are listed
            // before the call that ran them.
            bool bResult = RecordingReader::processCommand(pContext, lTokens, pReader);
            m_results.push_back(bResult);
            return bResult;
        }
    } probe;
    probe.setErrorOnUnknownCommand(false);
    probe.run("Bogus 1\nNote ok\nDefTemplate t\nBogus\nEndTemplate\n@t");
    EXPECT_EQ(dots({"Note|ok", "finished"}), probe.m_lines);
    // In order: Bogus gives false, Note and the three lines of the definition give true, even the
    // stored Bogus. The call then runs Bogus, which gives false, and itself gives true.
    EXPECT_EQ(std::vector<bool>({false, true, true, true, true, false, true}), probe.m_results);
}

// ---------------------------------------------------------------------------
// Errors

struct ErrorCase {
    char const* psScript;
    bool bAssert; // AssertFailException, else FatalErrorException
    // The full text as getMessage returns it, without the "assert: " or "fatal: " that the test
    // puts in front.
    char const* psMessage;
};

TEST_F(ScriptFixture, ErrorTexts)
{
    // A missing argument is found before the command does its work, so a bare DefTemplate inside a
    // definition gives the assertion and not the nesting error. Line numbers are those of the call
    // in the script, not of the body line that failed. A number too big for an int is reported as
    // 2147483647, and the range over all ints holds 2^32 numbers, more than a 32-bit count can
    // show.
    ErrorCase const cases[] = {
        {"Template", true, "Assertion failed : lTokens.size() >= 2"},
        {"DefTemplate", true, "Assertion failed : lTokens.size() >= 2"},
        {"include", true, "Assertion failed : lTokens.size() >= 2"},
        {"ProcessGroups", true, "Assertion failed : lTokens.size() >= 2"},
        {"DefTemplate a\nDefTemplate", true, "Assertion failed : lTokens.size() >= 2"},
        {"DefTemplate a\nDefTemplate b", false, "Nested template definition not supported"},
        {"EndTemplate", false, "EndTemplate without matching DefTemplate"},
        {"Note a\nBoGus x", false, "Unknown command 'BoGus'"},
        {"ProcessGroups Maybe", false, "Invalid boolean value 'maybe'"},
        {"Note a\n@Nothing x", false, "Unknown template 'Nothing' at line 2"},
        {"DefTemplate Loop\n@loop\nEndTemplate\nNote a\n@LOOP", false,
         "Template 'loop' calls itself (loop > loop) at line 5"},
        {"DefTemplate a\n@b\nEndTemplate\nDefTemplate b\nNote x\nTemplate a\nEndTemplate\n@a", false,
         "Template 'a' calls itself (a > b > a) at line 8"},
        {"DefTemplate t\nNote $1000\nEndTemplate", false, "Template 't' uses parameter $1000 (at most $999)"},
        {"DefTemplate t\nNote $99999999999999999999\nEndTemplate", false,
         "Template 't' uses parameter $2147483647 (at most $999)"},
        {"DefTemplate t\nNote $1\nEndTemplate\n@t {1,100001}", false,
         "Range '{1,100001}' of template 't' has more than 100000 numbers"},
        {"DefTemplate t\nNote $1\nEndTemplate\n@t {-2147483648,2147483647}", false,
         "Range '{-2147483648,2147483647}' of template 't' has more than 100000 numbers"},
    };
    // Some cases stop in the middle of a definition or a call, so the next one gets a new reader.
    for (ErrorCase const& c : cases) {
        RecordingReader reader;
        // Stays as it is if nothing is thrown and then differs from every expected text.
        std::string sMessage = "(nothing thrown)";
        try {
            reader.run(c.psScript);
        } catch (KEL::AssertFailException& e) {
            sMessage = std::string("assert: ") + e.getMessage();
        } catch (KEL::FatalErrorException& e) {
            sMessage = std::string("fatal: ") + e.getMessage();
        }
        // Class and message are put into one string, so a right text from the wrong exception
        // class fails too.
        EXPECT_EQ(std::string(c.bAssert ? "assert: " : "fatal: ") + c.psMessage, sMessage) << c.psScript;
    }
}

TEST_F(ScriptFixture, DeepTemplateChainStopsAtTheCap)
{
    // t1 calls t2 ... each once: 64 levels run, the 65th is refused.
    auto chain = [](int nLevels) {
        std::string s;
        for (int i = 1; i <= nLevels; ++i) {
            s += "DefTemplate t" + std::to_string(i) + "\n";
            // Every level but the last calls the next one. Templates are looked up when their line
            // runs, so t1 may name t2 before t2 is defined.
            s += i < nLevels ? "@t" + std::to_string(i + 1) + "\n" : std::string("Note bottom\n");
            s += "EndTemplate\n";
        }
        return s + "@t1\n";
    };
    RecordingReader reader;
    // Exactly at the cap: the line in the 64th body still has to run.
    reader.run(chain(SR_MAX_TEMPLATE_DEPTH).c_str());
    EXPECT_EQ(dots({"Note|bottom", "finished"}), reader.m_lines);
    try {
        RecordingReader other;
        other.run(chain(SR_MAX_TEMPLATE_DEPTH + 1).c_str());
        FAIL() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("Template 't65' nested deeper than 64 levels at line 196", e.getMessage());
    }
}

TEST_F(ScriptFixture, ReaderRecoversAfterAFailedTemplateCall)
{
    // The exception leaves the template call half done. The reader must take 'loop' off its list
    // of running calls on the way out.
    EXPECT_EQ("Template 'loop' calls itself (loop > loop) at line 4",
              failureOf<KEL::FatalErrorException>("DefTemplate loop\n@loop\nEndTemplate\n@loop"));
    // Nothing of the failed read is left running.
    m_reader.run("DefTemplate loop\nNote once\nEndTemplate\n@loop");
    // If the failed call still counted as running, this harmless template of the same name would
    // be reported as calling itself. The list also shows that the failed read recorded no line and
    // no end.
    EXPECT_EQ(dots({"Note|once", "finished"}), m_reader.m_lines);
}

// ---------------------------------------------------------------------------
// The cap on expanded lines

TEST_F(ScriptFixture, HostileTemplatesStopAtTheCaps)
{
    // 86 bytes that would expand to 9,003,000 lines. Each call is counted
    // as it starts: b's 2 x 3,000 lines, then 3,000 per call of a (lines
    // that end up empty count too), so the 332nd call of a is refused
    // before it runs.
    addScript("bomb.txt", "DefTemplate a\n$2\nEndTemplate\nDefTemplate b\n@a {1,3000}\nNote $1\nEndTemplate\n"
                          "@b {1,3000}");
    EXPECT_EQ("Template 'a' expands the read to more than 1000000 lines in 'bomb.txt' at line 8",
              failureOfFile<KEL::FatalErrorException>("bomb.txt"));
    // a is called with one argument, so its $2 is empty and nothing of it is recorded. What
    // arrives is the one Note of b after each call of a that was allowed.
    ASSERT_EQ(331u, m_reader.m_lines.size());
    EXPECT_EQ(dots({"Note|331"}).front(), m_reader.m_lines.back());

    // A call too big for what is left is refused before its first line runs.
    m_reader.m_lines.clear();
    std::string sBig = "Note first\nDefTemplate big\n";
    // Eleven lines for 100,000 numbers make 1,100,000, though the range alone is within its own
    // limit of 100,000.
    for (int i = 0; i < 11; ++i)
        sBig += "Note $1\n";
    addScript("big.txt", sBig + "EndTemplate\n@big {1,100000}");
    EXPECT_EQ("Template 'big' expands the read to more than 1000000 lines in 'big.txt' at line 15",
              failureOfFile<KEL::FatalErrorException>("big.txt"));
    // No Note from the template is there, which shows that the product is checked before the first
    // pass.
    EXPECT_EQ(dots({"Note|first"}), m_reader.m_lines);

    // One argument of 100,000 bytes used 3,000 times in a line: 300 MB of
    // text, refused before the line is made.
    std::string sLong = "DefTemplate long\nNote";
    // The line count cannot stop this one, as it is a single line; 3,000 x 100,000 = 300,000,000
    // bytes is above the 268,435,456 allowed.
    for (int i = 0; i < 3000; ++i)
        sLong += " $1";
    addScript("long.txt", sLong + "\nEndTemplate\n@long " + std::string(100000, 'x'));
    EXPECT_EQ("Template 'long' expands the read to more than 268435456 bytes in 'long.txt' at line 4",
              failureOfFile<KEL::FatalErrorException>("long.txt"));
}

TEST_F(ScriptFixture, CapHoldsForOneReadWithItsIncludes)
{
    // t runs 10 x 100,000 lines, exactly the cap.
    addScript("full.txt", "DefTemplate t\n$2\n$2\n$2\n$2\n$2\n$2\n$2\n$2\n$2\n$2\nEndTemplate\n"
                          "DefTemplate one\nNote one\nEndTemplate\n@t {1,100000}\nNote full");
    // The range fills $1 and the body uses $2, so all the lines end up empty. They count in full,
    // yet no command is called a million times.
    m_reader.readFile("full.txt", nullptr);
    // The line after the call is recorded, so reaching the cap exactly is no error. "Note full"
    // stands in the script itself and is not counted as expanded.
    EXPECT_EQ(dots({"Note|full", "finished"}), m_reader.m_lines);

    // The included file's lines count for the read that includes it: one
    // more line is too many.
    addScript("over.txt", "Include full.txt\n@one");
    // The include uses up the whole allowance, and a template of one line in the including file is
    // then refused. A count kept for each file would let it through.
    EXPECT_EQ("Template 'one' expands the read to more than 1000000 lines in 'over.txt' at line 2",
              failureOfFile<KEL::FatalErrorException>("over.txt"));

    // The next read counts afresh.
    m_reader.m_lines.clear();
    // The read before ended with an exception, so the count must start again at the beginning of a
    // read and not depend on a clean end of the last one.
    m_reader.run("DefTemplate one\nNote one\nEndTemplate\n@one");
    EXPECT_EQ(dots({"Note|one", "finished"}), m_reader.m_lines);
}

// ---------------------------------------------------------------------------
// Includes

TEST_F(ScriptFixture, IncludeSharesTemplatesBothWays)
{
    // The brackets join a file name with a blank into one token. Here main.txt calls inner, which
    // the included file defines.
    addScript("main.txt", "DefTemplate outer\nNote outer $1\nEndTemplate\nNote before\nInclude [lib file.txt]\n"
                          "@inner a\nNote after");
    // The other direction: outer comes from the including file. Both work because an include goes
    // on with the same context.
    addScript("lib file.txt", "DefTemplate inner\nNote inner $1\nEndTemplate\n@outer lib\nInclude deeper.txt");
    addScript("deeper.txt", "Note deep");
    m_reader.readFile("main.txt", nullptr);
    // The lines of the included files stand where the Include was, and the three files together
    // give one "finished".
    EXPECT_EQ(dots({"Note|before", "Note|outer|lib", "Note|deep", "Note|inner|a", "Note|after", "finished"}),
              m_reader.m_lines);
}

TEST_F(ScriptFixture, IncludeErrors)
{
    // The resource lookup raises its own exception class, which passes through the reader without
    // a file or line added.
    addScript("main.txt", "Note a\nInclude missing.txt");
    EXPECT_EQ("GameApp::getResource() : Resource 'missing.txt' not found",
              failureOfFile<KEL::ResourceException>("main.txt"));

    // Nothing compares file names here; the depth limit is what ends a file that includes itself.
    addScript("self.txt", "Note a\nInclude self.txt");
    EXPECT_EQ("Include of 'self.txt' nested deeper than 32 levels in 'self.txt' at line 2",
              failureOfFile<KEL::FatalErrorException>("self.txt"));

    addScript("loops.txt", "Note a\nDefTemplate loop\n@loop\nEndTemplate\n@loop");
    // The failure happens one file down, and the message names that inner file and its line, not
    // the place of the Include.
    addScript("calls.txt", "Note a\nInclude loops.txt");
    EXPECT_EQ("Template 'loop' calls itself (loop > loop) in 'loops.txt' at line 5",
              failureOfFile<KEL::FatalErrorException>("calls.txt"));

    // Lines are counted as in the file, blank lines and CR LF ends included.
    addScript("gaps.txt", "Note a\r\n\r\n\n# comment\r\n  @nothing");
    // The five lines are the Note, two blank ones, the comment and the call, with both kinds of
    // line end mixed. Skipped lines must still move the count.
    EXPECT_EQ("Unknown template 'nothing' in 'gaps.txt' at line 5", failureOfFile<KEL::FatalErrorException>("gaps.txt"));

    // The object reads normally afterwards: depth and running calls are back at 0.
    m_reader.m_lines.clear();
    // Uses the name loop again, so a call left over from the failure in loops.txt would show as an
    // error here.
    addScript("fine.txt", "DefTemplate loop\nNote ok\nEndTemplate\n@loop");
    m_reader.readFile("fine.txt", nullptr);
    EXPECT_EQ(dots({"Note|ok", "finished"}), m_reader.m_lines);
}

TEST_F(ScriptFixture, IncludesNestThirtyTwoLevels)
{
    // f0 includes f1 ... : f0 to fN is N nested includes.
    auto build = [&](int nLevels, std::string const& sPrefix) {
        // Numbers 0 to nLevels - 1 hold an Include of the next file and the last one holds the
        // Note, so nLevels files are entered from the first. The prefix keeps the two chains apart
        // in the shared provider.
        for (int i = 0; i < nLevels; ++i)
            addScript(sPrefix + std::to_string(i), "Include " + sPrefix + std::to_string(i + 1));
        addScript(sPrefix + std::to_string(nLevels), "Note bottom");
    };
    // ok0 to ok32 are 33 files but 32 includes, because the first is opened by readFile.
    build(SR_MAX_INCLUDE_DEPTH, "ok");
    m_reader.readFile("ok0", nullptr);
    EXPECT_EQ(dots({"Note|bottom", "finished"}), m_reader.m_lines);

    build(SR_MAX_INCLUDE_DEPTH + 1, "deep");
    // deep33 exists, so the refusal comes from the depth and not from a missing file. The message
    // names deep32, where the Include that goes too far stands.
    EXPECT_EQ("Include of 'deep33' nested deeper than 32 levels in 'deep32' at line 1",
              failureOfFile<KEL::FatalErrorException>("deep0"));
}

// ---------------------------------------------------------------------------
// Pause and resume

TEST_F(ScriptFixture, PauseStopsAfterTheLineAndResumeFinishes)
{
    // Declared before the read and alive to the end of the test, as each resume goes on using it.
    ScriptReaderContext context;
    m_reader.run("Note a\nWait\nNote b\nDefTemplate t\nWait\nNote $1\nEndTemplate\n@t c\nNote d", &context);
    EXPECT_EQ(dots({"Note|a", "wait"}), m_reader.m_lines);
    EXPECT_TRUE(m_reader.isPaused());
    // Runs the Note and the definition, where the Wait is stored and does not pause. The call of t
    // then meets it as a command and pauses a second time.
    m_reader.resume();
    // A pause inside a template call lets the call finish its body.
    EXPECT_EQ(dots({"Note|a", "wait", "Note|b", "wait", "Note|c"}), m_reader.m_lines);
    // Goes on behind the call of t, with only "Note d" left.
    m_reader.resume();
    EXPECT_EQ(dots({"Note|a", "wait", "Note|b", "wait", "Note|c", "Note|d", "finished"}), m_reader.m_lines);
    EXPECT_FALSE(m_reader.isPaused());
    EXPECT_TRUE(context.m_hTemplates.hasKey("t"));
}

TEST_F(ScriptFixture, PauseWithAContextOfTheReadReleasesItAtTheEnd)
{
    // Run under the leak checker: the read's own context goes with the read.
    m_reader.run("Wait\nDefTemplate t\nNote $1\nEndTemplate\nWait\n@t x");
    // The template is defined after the first pause and called after the second, so the read's own
    // context has to last over both.
    m_reader.resume();
    m_reader.resume();
    EXPECT_EQ(dots({"wait", "wait", "Note|x", "finished"}), m_reader.m_lines);
    // A read left paused is released with the object.
    RecordingReader* pReader = new RecordingReader;
    pReader->run("Wait\nNote never");
    // Deleting the reader while it is paused must free the token reader and the context that the
    // read still holds.
    delete pReader;
}

TEST_F(ScriptFixture, PauseInsideAnIncludeReturnsToTheIncludingFile)
{
    addScript("main.txt", "Note a\nInclude part.txt\nNote after\nInclude part.txt\nNote end");
    // The Wait stands in the middle, so the pause leaves lines to read both in this file and in
    // the one that included it.
    addScript("part.txt", "Note p1\nWait\nNote p2");
    m_reader.readFile("main.txt", nullptr);
    // The including file must stop as well: "Note after" may not run before the rest of part.txt
    // has been read.
    EXPECT_EQ(dots({"Note|a", "Note|p1", "wait"}), m_reader.m_lines);
    m_reader.resume();
    // One resume finishes the include, goes back to main.txt and runs on into the second include,
    // where the next pause stops it.
    EXPECT_EQ(dots({"Note|a", "Note|p1", "wait", "Note|p2", "Note|after", "Note|p1", "wait"}), m_reader.m_lines);
    m_reader.resume();
    EXPECT_EQ(dots({"Note|a", "Note|p1", "wait", "Note|p2", "Note|after", "Note|p1", "wait", "Note|p2", "Note|end",
                    "finished"}),
              m_reader.m_lines);
    // Three files' ends were reached, two of them of includes, and only that of main.txt counts.
    EXPECT_EQ(1, m_reader.m_nFinished);
}

TEST_F(ScriptFixture, PauseOnTheLastLineOfAnIncludeAndNestedPauses)
{
    addScript("main.txt", "Include mid.txt\nNote end");
    addScript("mid.txt", "Include leaf.txt\nWait\nNote mid");
    // The pause comes on the last line, so the resume finds nothing left here and has to go
    // straight back to mid.txt.
    addScript("leaf.txt", "Note leaf\nWait");
    m_reader.readFile("main.txt", nullptr);
    m_reader.resume();
    // The second wait is the one in mid.txt. The pause is thus reported afresh after the return
    // from the leaf, with two files still open.
    EXPECT_EQ(dots({"Note|leaf", "wait", "wait"}), m_reader.m_lines);
    m_reader.resume();
    EXPECT_EQ(dots({"Note|leaf", "wait", "wait", "Note|mid", "Note|end", "finished"}), m_reader.m_lines);
}

TEST_F(ScriptFixture, PauseAndResumeAssertions)
{
    try {
        // Nothing has been paused yet, so there is no read to go on with.
        m_reader.resume();
        FAIL() << "no error";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : m_bSRPaused", e.getMessage());
    }
    m_reader.run("Wait\nNote b");
    try {
        // The null arguments do not matter, as the call is expected to stop at the check for a
        // pause already there.
        m_reader.pause(nullptr, nullptr);
        FAIL() << "no error";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : !m_bSRPaused", e.getMessage());
    }
    // The refused pause must leave the first one as it was: the read goes on from its own
    // position.
    m_reader.resume();
    EXPECT_EQ(dots({"wait", "Note|b", "finished"}), m_reader.m_lines);
}

// ---------------------------------------------------------------------------
// Typed getters

class GetterFixture : public ScriptFixture {
protected:
    // Splits at blanks without the reader's grouping, so the getters can be tested on plain lists
    // with no script running.
    KEL::List<KEL::String> tokens(char const* psLine)
    {
        return KEL::String(psLine).split(" ");
    }
};

TEST_F(GetterFixture, ValuesAndCursor)
{
    // The getters below walk through this list: the point takes tokens 1 and 2, the rectangle 3 to
    // 6, the numbers 7 and 8, the booleans 9 to 12 and the strings start at 13.
    KEL::List<KEL::String> lTokens = tokens("Cmd 12.7 3 10 20 5 8 -12abc 2.5x Yes NO 1 0 MiXed a b c");
    ScriptReader& r = m_reader;
    Point point = r.getPoint(lTokens, 1);
    // 12.7 comes back as 12: the coordinates are read as whole numbers although the point holds
    // floats.
    EXPECT_EQ(12.0f, point.x);
    EXPECT_EQ(3.0f, point.y);
    // The getter leaves the cursor behind its last token, 1 + 2 = 3, where the next call goes on.
    EXPECT_EQ(3, r.getTokenCursor());
    // An index of -1 means the cursor, which is also what leaving the index out does in the calls
    // that follow.
    Rect rect = r.getRect(lTokens, -1);
    EXPECT_EQ(5, rect.getLeft());
    EXPECT_EQ(8, rect.getTop());
    EXPECT_EQ(10, rect.getRight());
    EXPECT_EQ(20, rect.getBottom());
    // Reading stops at the first character that does not belong to the number, so "-12abc" gives
    // -12 and "2.5x" gives 2.5.
    EXPECT_EQ(-12, r.getInt(lTokens));
    EXPECT_FLOAT_EQ(2.5f, r.getFloat(lTokens));
    EXPECT_TRUE(r.getBool(lTokens));
    EXPECT_FALSE(r.getBool(lTokens));
    EXPECT_TRUE(r.getBool(lTokens));
    EXPECT_FALSE(r.getBool(lTokens));
    EXPECT_STREQ("mixed", r.getString(lTokens, -1, true));
    // An explicit index reads the same token again, this time in its own case, and leaves the
    // cursor at 14.
    EXPECT_STREQ("MiXed", r.getString(lTokens, 13));
    EXPECT_STREQ("a b c", r.joinTokens(lTokens));
    // joinTokens sets the cursor to where it started and does not move past what it joined, unlike
    // the getters before it.
    EXPECT_EQ(14, r.getTokenCursor());
    EXPECT_STREQ("c", r.joinTokens(lTokens, 16));
    EXPECT_EQ(16, r.getTokenCursor());
    // The list ends at index 16; starting behind it gives an empty string and no error.
    EXPECT_STREQ("", r.joinTokens(lTokens, 17));
    // Text without a number counts as 0, so a script's typing error in a number is not reported,
    // in contrast to a boolean.
    EXPECT_EQ(0, r.getInt(tokens("x"), 0));
    EXPECT_EQ(0.0f, r.getFloat(tokens("x"), 0));
}

TEST_F(GetterFixture, Failures)
{
    KEL::List<KEL::String> lTokens = tokens("Cmd 1 2");
    try {
        m_reader.getBool(tokens("Maybe"), 0);
        FAIL() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("Invalid boolean value 'maybe'", e.getMessage());
    }
    try {
        // Tokens 1 and 2 are there and the third value is missing, so the list's own range check
        // raises the error. It names index 3 and the length of 3.
        m_reader.getRect(lTokens, 1);
        FAIL() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("List index out of range : 3 (have 3)", e.getMessage());
    }
    try {
        // A start inside the list is not enough: the y value would be token 3.
        m_reader.getPoint(lTokens, 2);
        FAIL() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("List index out of range : 3 (have 3)", e.getMessage());
    }
}

TEST_F(GetterFixture, ImageByLowerCasedName)
{
    ImagePtr pImage = new imagetest::MemImage(4, 4, true);
    // Registered in lower case, while the script writes Door.PNG; getImage has to lower the name
    // for the lookup to succeed.
    m_pApp->addImage("door.png", pImage, false);
    KEL::List<KEL::String> lTokens = tokens("Show Door.PNG");
    // Compares the object behind the pointers, so an equal copy would not do.
    EXPECT_EQ(pImage.getObject(), m_reader.getImage(lTokens, 1).getObject());
    EXPECT_EQ(2, m_reader.getTokenCursor());
}

} // namespace
