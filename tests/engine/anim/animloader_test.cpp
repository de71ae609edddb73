// The animation script loader: the step budget, lines, comments,
// parameters, defines, includes, repeats, ranges and conditional blocks;
// each command's effect on the image table and the animation; the exact
// text of every script error; and the bounds that keep a data file from
// making the loader recurse, loop or grow without end.
#include "engine/testutil/image_test_util.h"

#include "engine/anim/animationrw.h"
#include "kel/error.h"

#include <memory>
#include <string>
#include <vector>

using imagetest::ImageTestWorld;
using imagetest::library;
using imagetest::MemImage;
using imagetest::Picture;

namespace {

// Feeds short scripts to the animation loader and compares the resulting images, sequences and
// properties, or the exact error text. Pictures and scripts are registered in a shared in-memory
// library, from which the loader gets them by name; the fixture keeps the last loader so that a
// test can look into its image table afterwards. Tests of the stepping drive begin(), step() and
// isDone() themselves, while the others go through load() or errorOf(). The helper declared here
// repeats a line to reach the step and size limits.
std::string repeatLine(std::string const& sLine, int nTimes)
{
    std::string sText;
    for (int i = 0; i < nTimes; ++i)
        sText += sLine + "\n";
    return sText;
}

// load() is for scripts that should work and errorOf() for those that may fail. Both replace
// m_pLoader, so image() sees the table of the latest script and not of an earlier one.
class AnimLoaderTest : public ::testing::Test {
protected:
    // A width x height picture of one colour that records its loads.
    void picture(std::string const& sName, int nWidth = 4, int nHeight = 4, Color c = Color(200, 100, 50, 255))
    {
        // The pixel function outlives this call inside the library, so it captures a pointer to
        // the member list and copies of the name and colour. The pointer is good for as long as
        // the fixture.
        std::vector<std::string>* pLoads = &m_loads;
        library().mPictures[sName] = Picture{nWidth, nHeight, true, [pLoads, sName, c](int x, int y) {
                                                 // Pixel (0, 0) is taken as the sign of one load, so
                                                 // m_loads gets one entry per load, in loading order.
                                                 if (x == 0 && y == 0)
                                                     pLoads->push_back(sName);
                                                 return c;
                                             }};
    }
    void script(std::string const& sName, std::string const& sText) { library().mResources[sName] = sText; }

    // Loads "t.anim" with the text through a new loader.
    AnimationPtr load(std::string const& sText, std::vector<std::string> const& params = {})
    {
        script("t.anim", sText);
        m_pLoader = new AnimationLoader();
        KEL::List<KEL::String> lParams;
        for (std::string const& s : params)
            lParams.addTail(s.c_str());
        // Parameters are set before the load because the script's first line may already use them.
        m_pLoader->setParams(lParams);
        try {
            return m_pLoader->load("t.anim");
        } catch (KEL::Exception& e) {
            // Reports the script error as a test failure and then rethrows, since there is no
            // animation to return and the caller would go on to use one.
            ADD_FAILURE() << e.getClassName() << ": " << e.getMessage();
            throw;
        }
    }

    // "<class>: <message>" of the load's failure.
    std::string errorOf(std::string const& sText, std::vector<std::string> const& params = {})
    {
        try {
            script("t.anim", sText);
            // Stored before loading, so after a failure m_pLoader is the loader that failed.
            m_pLoader = new AnimationLoader();
            KEL::List<KEL::String> lParams;
            for (std::string const& s : params)
                lParams.addTail(s.c_str());
            m_pLoader->setParams(lParams);
            m_pLoader->load("t.anim");
        } catch (KEL::Exception& e) {
            return std::string(e.getClassName()) + ": " + e.getMessage();
        }
        // Reached when nothing was thrown. Tests use this text to state that a script is accepted,
        // often right at a limit.
        return "(loaded)";
    }

    ImagePtr image(char const* psName) { return m_pLoader->getImages().getAt(psName); }
    // With pending flips applied first.
    Color pixel(ImagePtr const& pImage, int x, int y)
    {
        // This acts on the image itself and not on a clone, so the image in the table is the one
        // whose pending flips are carried out.
        pImage->prepareForPixelAccess();
        return pImage->getPixel(x, y);
    }

    // Declared first, so it is built before the loader and the recorded loads and destroyed after
    // them.
    ImageTestWorld m_world;
    std::vector<std::string> m_loads;
    KEL::SmartPtr<AnimationLoader> m_pLoader;
};

// ---------------------------------------------------------------------------
// Steps

TEST_F(AnimLoaderTest, StepsEndAfterImageWorkOrMoreThanAHundredCommands)
{
    picture("a");
    // 252 lines in all: one seq, one load and 250 adds.
    script("t.anim", "seq s\nload a\n" + repeatLine("add a", 250));
    AnimationLoader loader;
    loader.begin("t.anim");
    std::vector<int> steps;
    while (!loader.isDone())
        steps.push_back(loader.step());
    // step() returns the lines it read. The load ends the first step after 2 lines; the adds go on
    // until the count passes 100, which gives 101, 101 and the last 48, and these add up to 250.
    EXPECT_EQ((std::vector<int>{2, 101, 101, 48}), steps);
    EXPECT_EQ(250, loader.getAnimation()->getFrameCount("s"));

    // Ten loads take ten steps; a repeated load runs its repetitions in one.
    for (char const* psName : {"b", "c"})
        picture(psName);
    // Loading a name that is already loaded still ends its step, so the ten equal lines show that
    // the step depends on the command, not on new pixels.
    script("u.anim", repeatLine("load a", 10) + "repeat 3 load b\nrepeat 2 load c\n");
    AnimationLoader loads;
    loads.begin("u.anim");
    int nSteps = 0;
    while (!loads.isDone()) {
        loads.step();
        ++nSteps;
    }
    // Ten single loads and two repeat lines: 10 + 1 + 1.
    EXPECT_EQ(12, nSteps);

    // A range over images takes a step for each number after its setup.
    picture("f8");
    picture("f9");
    picture("f10");
    script("v.anim", "mload f 8 10\nseq s\nadd all\n");
    AnimationLoader ranged;
    ranged.begin("v.anim");
    std::vector<int> lines;
    while (!ranged.isDone())
        lines.push_back(ranged.step());
    // The counts add up to 3, the lines of the script. The zeros are steps that work on the range
    // without reading a line.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 2}), lines) << "the range reads its line once";
}

TEST_F(AnimLoaderTest, StepsCountEveryLineReadAndBlankScriptsAreDoneAtOnce)
{
    // Mixes the line endings \n, \r\n and a doubled \r; none of them may leave a command behind.
    // begin() alone must settle this, as no step is run.
    script("blank.anim", "\n\n\r\n\r\r\n");
    AnimationLoader blank;
    blank.begin("blank.anim");
    EXPECT_TRUE(blank.isDone());
    // Even a script without commands gives an animation, with its name set and no sequences.
    EXPECT_EQ("blank.anim", blank.getAnimation()->getName());
    EXPECT_EQ(0, blank.getAnimation()->getSequenceNames().getLength());

    picture("a");
    // "add nothing" names an image that was not loaded, so it would raise an error if the skipped
    // block were run.
    script("c.anim", "# only a comment\nseq s\n   # indented comment\nif false\nadd nothing\nadd more\nendif\n"
                     "load a\n");
    AnimationLoader loader;
    loader.begin("c.anim");
    // The load on the last line ends the step, so one step covers the two comments, the if block
    // of four lines, the seq and the load.
    EXPECT_EQ(8, loader.step()) << "comments and skipped lines count as lines read";
    EXPECT_TRUE(loader.isDone());
    EXPECT_EQ(8, loader.getLineNumber());
}

// ---------------------------------------------------------------------------
// Lines, parameters, defines and includes

TEST_F(AnimLoaderTest, CommentsCaseParametersAndDefines)
{
    picture("red5");
    picture("y");
    // A picture named like a reference shows what happens to one that has no value: "(2)" stays as
    // it is and is used as a name.
    picture("(2)");
    // With the parameters red and 5 the first load becomes "load red5". The later param line
    // appends a third parameter, so the same "(2)" that was left alone in the load is replaced in
    // the prop line.
    AnimationPtr pAnim = load("# a comment\r\n\r\nload (0)(1)\nSEQ s   # the sequence\nADD  \t red5\n"
                              "define x y\nload (x)\nadd (x)\nload (2)\nadd (2)\n"
                              "param   spaced value  \nprop p (2)\n",
                              {"red", "5"});
    EXPECT_EQ(0, 0);
    ASSERT_EQ(3, pAnim->getFrameCount("s"));
    EXPECT_EQ(image("red5").getObject(), pAnim->getFrameImage("s", 0).getObject()) << "(0)(1) became red5";
    EXPECT_EQ(image("y").getObject(), pAnim->getFrameImage("s", 1).getObject());
    EXPECT_EQ(image("(2)").getObject(), pAnim->getFrameImage("s", 2).getObject()) << "no third parameter";
    EXPECT_EQ("spaced", pAnim->getFrameProp("s", 2, "p")) << "param added (2), a single token is the value";
}

TEST_F(AnimLoaderTest, ParametersAreCheckedAndCleared)
{
    // The check asks for at least the given number, and the message gives both counts.
    EXPECT_EQ("AnimationParserException: AnimationLoader : t.anim : expected at least 2 parameters, 1 found",
              errorOf("params 2\n", {"one"}));
    // The param line adds a second parameter before the check, and the spelling "parms" works like
    // "params".
    EXPECT_EQ("(loaded)", errorOf("param two\nparms 2\n", {"one"}));
    EXPECT_EQ("AnimationParserException: AnimationLoader : t.anim : expected at least 1 parameters, 0 found",
              errorOf("clearparams\nparams 1\n", {"one"}));
    picture("(0)");
    // After clearing, a param line without text adds an empty parameter as number 0, so x(0)x
    // becomes xx.
    AnimationPtr pAnim = load("clearparms\nparm\nseq s\nprop k x(0)x\n", {"one"});
    EXPECT_EQ("xx", pAnim->getSequenceProps("s")->getProp("k", false)) << "an empty parameter is allowed";
}

TEST_F(AnimLoaderTest, IncludedLinesRunNextAndShareTheState)
{
    picture("a");
    picture("b");
    script("inc.anim", "load b\ndefine who b\nseq inner\n");
    // The included lines run at the place of the include: their "seq inner" is current for a
    // moment, then "seq outer" takes over before any frame is added.
    AnimationPtr pAnim = load("load a\ninclude inc.anim\nseq outer\nadd (who)\nadd a\n");
    EXPECT_EQ(0, pAnim->getFrameCount("inner"));
    ASSERT_EQ(2, pAnim->getFrameCount("outer"));
    EXPECT_EQ(image("b").getObject(), pAnim->getFrameImage("outer", 0).getObject()) << "the define stays in force";
    EXPECT_EQ(5 + 3, m_pLoader->getLineNumber()) << "one line counter for the whole load";
    // The load order shows that the include runs after the line before it.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), m_loads);

    // Errors name the counter, which runs on through the included lines.
    script("bad.anim", "seq s\nadd nope\n");
    // Counting runs: the comment is 1, the include 2, "seq s" 3 and the failing add 4. The script
    // named is the one the load began with.
    EXPECT_EQ("AnimationParserException: AnimationLoader : add in t.anim, line 4 : image nope not found (seq s)",
              errorOf("# one\ninclude bad.anim\n"));
}

TEST_F(AnimLoaderTest, IncludesAreBounded)
{
    // A script that includes itself, at once or through others.
    script("a.anim", "seq s\ninclude b.anim\n");
    script("b.anim", "include a.anim\n");
    // The failing include is the fourth line read: one in t.anim, two in a.anim and one in b.anim.
    // The chain in the message lists the scripts from the outermost to the repeated one.
    EXPECT_EQ("AnimationParserException: AnimationLoader : include in t.anim, line 4 : a.anim includes itself "
              "(t.anim > a.anim > b.anim > a.anim)",
              errorOf("include a.anim\n"));
    script("self.anim", "seq s\ninclude SELF.anim\n");
    // Names that differ only in letter case count as the same script; the message keeps the
    // spelling used in the include.
    EXPECT_EQ("AnimationParserException: AnimationLoader : include in t.anim, line 3 : SELF.anim includes itself "
              "(t.anim > self.anim > SELF.anim)",
              errorOf("include self.anim\n"));
    script("SELF.anim", "include self.anim\n");

    // A chain of different scripts stops at 32 levels.
    for (int i = 0; i < 40; ++i)
        script("n" + std::to_string(i) + ".anim", "include n" + std::to_string(i + 1) + ".anim\n");
    script("n40.anim", "");
    EXPECT_EQ("AnimationParserException: AnimationLoader : include in t.anim, line 32 : n31.anim nests includes "
              "deeper than 32 levels",
              errorOf("include n0.anim\n"));
    // Thirty levels are fine; so are many includes one after another.
    script("n29.anim", "");
    // n29.anim is now empty and ends the chain early, so this is below the limit.
    EXPECT_EQ("(loaded)", errorOf("include n0.anim\n"));
    script("leaf.anim", "seq s\n");
    // The limit concerns nesting, not the number of includes. The same script may also come again
    // once its earlier inclusion has ended.
    EXPECT_EQ("(loaded)", errorOf(repeatLine("include leaf.anim", 100)));

    // Names reach only the resource lookups.
    for (char const* psName : {"../secret.anim", "/etc/passwd", "\\\\server\\x.anim", "C:anim", "a/../../b"}) {
        SCOPED_TRACE(psName);
        // The names cover a leading "..", an absolute path, a server path, a drive prefix without
        // a slash and a ".." in the middle. They are refused by their form, before any lookup.
        EXPECT_EQ(std::string("AnimationParserException: AnimationLoader : include in t.anim, line 1 : '") +
                      psName + "' is not a resource name (absolute, or with '..')",
                  errorOf(std::string("include ") + psName + "\n"));
    }
    // Image names pass the same check as script names.
    EXPECT_EQ("AnimationParserException: AnimationLoader : load in t.anim, line 1 : '../up' is not a resource name "
              "(absolute, or with '..')",
              errorOf("load ../up\n"));
    // A well-formed name gets as far as the lookup, so the error comes from there and has another
    // class and no line.
    EXPECT_EQ("ResourceException: GameApp::getResource() : Resource 'nope.anim' not found", errorOf("include nope.anim"));
}

// ---------------------------------------------------------------------------
// Repeats and ranges

TEST_F(AnimLoaderTest, RepeatsRunTheRestOfTheLine)
{
    picture("a");
    // Adds 3 + 0 + 0 + 2 = 5 frames. With a count of zero or less the rest of the line does not
    // run, so "bogus" raises no error.
    AnimationPtr pAnim = load("load a\nseq s\nrepeat 3 add a\nrepeat 0 add a\nrepeat -2 bogus\nREPEAT 2 ADD a\n");
    EXPECT_EQ(5, pAnim->getFrameCount("s"));
    // The rest of the line is run as a plain command, and repeat is not one, so repeats cannot be
    // nested.
    EXPECT_EQ("AnimationParserException: AnimationLoader : Unknown command 'repeat' in t.anim, line 1",
              errorOf("repeat 2 repeat 2 seq s\n"));
    // Without a count the token list has one entry, and reading entry 1 fails in the list itself.
    EXPECT_EQ("FatalErrorException: List index out of range : 1 (have 1)", errorOf("repeat\n"));
    EXPECT_EQ("AnimationParserException: AnimationLoader : repeat in t.anim, line 2 : count 10001 is above 10000",
              errorOf("seq s\nrepeat 10001 prop a b\n"));
    // The limit is inclusive: 10000 passes where 10001 fails.
    EXPECT_EQ("(loaded)", errorOf("seq s\nrepeat 10000 prop a b\n"));
    // Range commands are refused under repeat, so the two ways of multiplying work cannot be
    // combined on one line.
    EXPECT_EQ("AnimationParserException: AnimationLoader : repeat in t.anim, line 1 : madd cannot be repeated",
              errorOf("repeat 2 madd f 1 2\n"));
}

TEST_F(AnimLoaderTest, RangesSpliceTheirNumbers)
{
    // A range runs from its first number to its second, downwards if need be. A leading zero at
    // either end sets the width, so both "08 10" and "10 08" give f08, f09 and f10 in their
    // direction. The number goes to the end of the name, or to the place of a "$".
    struct Case {
        char const* psLine;
        std::vector<std::string> loads;
    } const cases[] = {
        {"mload f 8 10", {"f8", "f9", "f10"}},
        {"mload f 10 8", {"f10", "f9", "f8"}},
        {"mload f 5 5", {"f5"}},
        {"mload f 08 10", {"f08", "f09", "f10"}},
        {"mload f 10 08", {"f10", "f09", "f08"}},
        {"mload f 0 3", {"f0", "f1", "f2", "f3"}},
        {"mload x$y 1 2", {"x1y", "x2y"}},
        {"MLOAD f 1 2", {"f1", "f2"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psLine);
        for (std::string const& sName : c.loads)
            picture(sName);
        // The record and the application's image cache are both emptied: f8 occurs in two cases,
        // and a cached picture would be used again without a recorded load.
        m_loads.clear();
        GameApp::getInstance()->getImageCache().removeAll();
        load(std::string(c.psLine) + "\n");
        EXPECT_EQ(c.loads, m_loads);
    }

    // Two substituted tokens; with a "$" only the "$" is replaced.
    picture("base");
    // In mclone the "$" marks the one token that changes, so "base" stays as it is. In minspos the
    // last two tokens are the range, and the 1 and 2 before the name are the point.
    AnimationPtr pAnim = load("load base\nmclone base frame$ 1 3\nseq s\nmadd frame 1 3\nminspos 1 2 frame 2 3\n");
    ASSERT_EQ(3, pAnim->getFrameCount("s"));
    EXPECT_EQ(image("frame3").getObject(), pAnim->getFrameImage("s", 2).getObject());
    // frame1 lies outside the range 2 to 3, so its insertion point must not move.
    EXPECT_EQ(0, image("frame1")->getInsPointX());
    EXPECT_EQ(1, image("frame2")->getInsPointX());
    EXPECT_EQ(2, image("frame3")->getInsPointY());

    // Options go before the range; after it, they are read as the range.
    AnimationPtr pRepeat = load("load base\nmclone base w$ 1 3\nseq s\nmadd w repeat 2 1 3\n");
    // The last two tokens, 1 and 3, are the range, which leaves "repeat 2" as an option of each
    // add.
    EXPECT_EQ(2, pRepeat->getFrameRepeat("s", 2));
    // Here "repeat" and "2" stand in the place of the range. The word reads as 0, so the first
    // image looked for is w0.
    EXPECT_EQ("AnimationParserException: AnimationLoader : add in t.anim, line 4 : image w0 not found (seq s)",
              errorOf("load base\nmclone base w$ 1 3\nseq s\nmadd w 1 3 repeat 2\n"));

    // The two numbers are taken as the range, which leaves no token for the name.
    EXPECT_EQ("FatalErrorException: List index out of range : 1 (have 1)", errorOf("mload 1 3\n"));
    // From 1 to 10001 are 10001 numbers, one above the limit.
    EXPECT_EQ("AnimationParserException: AnimationLoader : mload in t.anim, line 1 : the range 1 to 10001 has more "
              "than 10000 numbers",
              errorOf("mload f 1 10001\n"));
    // Both ends are within the allowed values, but together they span 2097153 numbers. The count
    // is checked before any image is looked up, as no image f exists here.
    EXPECT_EQ("AnimationParserException: AnimationLoader : madd in t.anim, line 1 : the range -1048576 to "
              "1048576 has more than 10000 numbers",
              errorOf("madd f -1048576 1048576\n"));
    // The ends of an int are beyond any number of a data file.
    EXPECT_EQ("AnimationParserException: AnimationLoader : madd in t.anim, line 1 : Range start '-2147483648' out "
              "of range (-1048576 to 1048576)",
              errorOf("madd f -2147483648 2147483647\n"));
}

// ---------------------------------------------------------------------------
// Conditions

TEST_F(AnimLoaderTest, ConditionsInPrefixNotation)
{
    // Operators come before their operands, so no brackets are needed. "and > 5 2 not == red blue"
    // takes "> 5 2" (true) and "not == red blue" (true) and gives true. Comparison for equality
    // respects case, and tokens after a complete condition are ignored.
    struct Case {
        std::vector<char const*> tokens;
        // One field for all three outcomes, so failing conditions stand in the same table as
        // working ones. The case "> 10 9" is true only as numbers; compared as text, "10" would
        // come before "9".
        char const* psResult; // "true", "false" or the exception's message
    } const cases[] = {
        {{"true"}, "true"},
        {{"(", "true", ")"}, "true"},
        {{"==", "A", "a"}, "false"},
        {{"==", "red", "red"}, "true"},
        {{"!=", "red", "blue"}, "true"},
        {{"and", ">", "5", "2", "not", "==", "red", "blue"}, "true"},
        {{"or", "false", "x"}, "false"},
        {{"or", "x", "true"}, "true"},
        {{"<", "-3", "2"}, "true"},
        {{">=", "2", "2"}, "true"},
        {{"<=", "3", "2"}, "false"},
        {{">", "10", "9"}, "true"},
        {{"true", "leftover", "tokens"}, "true"},
        {{"a"}, "Condition doesn't evaluate to bool"},
        {{"not", "a"}, "Condition doesn't evaluate to bool"},
        {{"==", "a"}, "Assertion failed : lToks.getLength() >= (1)"},
        {{}, "Assertion failed : lToks.getLength() >= (1)"},
    };
    for (Case const& c : cases) {
        KEL::List<KEL::String> lToks;
        std::string sTrace;
        for (char const* ps : c.tokens) {
            lToks.addTail(ps);
            sTrace += std::string(ps) + " ";
        }
        SCOPED_TRACE(sTrace);
        std::string sResult;
        // Turns the result and any exception message into one string to match the table.
        try {
            sResult = evalCondition(lToks) ? "true" : "false";
        } catch (KEL::Exception& e) {
            sResult = e.getMessage();
        }
        EXPECT_EQ(c.psResult, sResult);
    }

    // A deep chain of operators fails clearly instead of exhausting the stack.
    KEL::List<KEL::String> lDeep;
    // Each "not" needs the value of what follows, so a recursive evaluation would go 100000 calls
    // deep; the test expects an exception instead.
    for (int i = 0; i < 100000; ++i)
        lDeep.addTail("not");
    lDeep.addTail("true");
    EXPECT_THROW(evalCondition(lDeep), KEL::FatalErrorException);
}

TEST_F(AnimLoaderTest, ConditionalBlocksChooseTheirBranch)
{
    // Five blocks in a row, with the parameters red and 5. The third has an if, else and endif
    // inside a skipped branch; they must be counted but not obeyed, or the inner else would switch
    // the outer block on and no1 or no2 would appear. The last checks upper-case commands and
    // brackets.
    AnimationPtr pAnim = load("if == (0) red\nseq red\nelif == (0) blue\nseq blue\nelse\nseq other\nendif\n"
                              "if and > (1) 2 not == (0) blue\nseq big\nendif\n"
                              "if false\n if true\n seq no1\n else\n seq no2\n endif\nelse\nseq yes\nendif\n"
                              "if == (0) blue\nseq no3\nelif true\nseq elif\nelse\nseq no4\nendif\n"
                              "IF ( true )\nseq parens\nENDIF\n",
                              {"red", "5"});
    std::vector<std::string> names;
    // Goes through the names in script order, so the result does not depend on the order of the
    // sequence table.
    for (char const* ps : {"red", "blue", "other", "big", "no1", "no2", "yes", "no3", "elif", "no4", "parens"})
        if (pAnim->hasSequence(ps))
            names.push_back(ps);
    EXPECT_EQ((std::vector<std::string>{"red", "big", "yes", "elif", "parens"}), names);

    // The block commands need an open block; an else, elif or endif without one fails an
    // assertion, which names neither script nor line.
    EXPECT_EQ("AssertFailException: Assertion failed : m_nIfBlockNesting > 0", errorOf("seq s\nendif\n"));
    EXPECT_EQ("AssertFailException: Assertion failed : m_nIfBlockNesting > 0", errorOf("else\n"));
    // The block is closed by its endif, so an elif after that counts as stray.
    EXPECT_EQ("AssertFailException: Assertion failed : m_nIfBlockNesting > 0", errorOf("if true\nendif\nelif true\n"));
    EXPECT_EQ("FatalErrorException: Condition doesn't evaluate to bool", errorOf("if a\nendif\n"));
    EXPECT_EQ("(loaded)", errorOf("if false\nseq s\n")) << "a block left open ends with the script";
    EXPECT_EQ("(loaded)", errorOf("if true\nseq s\n"));
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(AnimLoaderTest, ImagesAreCopiedBeforeTheyChange)
{
    picture("f1", 4, 2);
    // Column 0 is red and the rest blue, so a horizontal flip can be seen in the pixels.
    library().mPictures["f1"].fnPixel = [](int x, int) { return x == 0 ? Color(255, 0, 0, 255) : Color(0, 0, 255, 255); };
    // Each flip comes after an add, so the frame already made must keep the picture it was given.
    AnimationPtr pAnim = load("load f1\nseq s\nadd f1\nhflip f1\nadd f1\nvflip all\nadd f1\n");
    ImagePtr p0 = pAnim->getFrameImage("s", 0);
    ImagePtr p1 = pAnim->getFrameImage("s", 1);
    EXPECT_NE(p0.getObject(), p1.getObject());
    EXPECT_EQ(255, pixel(p0, 0, 0).r) << "the earlier frame keeps the unflipped image";
    // In a picture 4 wide, mirroring moves the red column from x 0 to 3.
    EXPECT_EQ(255, pixel(p1, 3, 0).r);
    // The last frame holds the image now in the table, the one that "vflip all" left there.
    EXPECT_EQ(image("f1").getObject(), pAnim->getFrameImage("s", 2).getObject());

    // The first load shares the application's image.
    ImagePtr pCached = GameApp::getInstance()->getImage("f1");
    // The pointers are equal, so the first load makes no copy, and the flip had to make one to
    // leave the application's picture unchanged.
    EXPECT_EQ(pCached.getObject(), p0.getObject());
    // One with an insertion point is loaded as a copy placed at (0, 0).
    pCached->setInsPoint(3, 1);
    load("load f1\n");
    // The loader must not reset the point on the shared picture, so it works on a copy and the
    // application's image keeps its 3.
    EXPECT_NE(pCached.getObject(), image("f1").getObject());
    EXPECT_EQ(0, image("f1")->getInsPointX());
    EXPECT_EQ(3, pCached->getInsPointX());
}

TEST_F(AnimLoaderTest, InsertionPointsChangeTheImagesInPlace)
{
    picture("f1", 100, 40);
    AnimationPtr pAnim = load("load f1\nseq s\nadd f1\ninspos center+10 bottom f1\n");
    // In a picture 100 x 40, center+10 is 50 + 10 = 60 and bottom is 40. Unlike a flip, inspos
    // changes the image object itself, so frames that already hold it change too.
    EXPECT_EQ(60, pAnim->getFrameImage("s", 0)->getInsPointX()) << "the frame added before sees it";
    EXPECT_EQ(40, pAnim->getFrameImage("s", 0)->getInsPointY());
    struct Case {
        char const* psValue;
        int nX;
    } const cases[] = {{"center+10", 60}, {"right-5", 95}, {"-5", -5}, {"12", 12}, {"left", 0}, {"middle", 50}};
    // A bare "-5" is the position -5 and not an offset from the right edge, which is written
    // right-5 and gives 95. "middle" and "center" both mean 50 here.
    for (Case const& c : cases) {
        load(std::string("load f1\ninspos ") + c.psValue + " top all\n");
        EXPECT_EQ(c.nX, image("f1")->getInsPointX()) << c.psValue;
    }
}

TEST_F(AnimLoaderTest, SequencesAndFrames)
{
    picture("walk1");
    picture("walk2");
    // "walk" collects 1 + 2 + 1 = 4 frames with the repeat counts 1, 2, 2 and 5; the second "seq
    // walk" just selects the sequence again. "copyseq" then fills "other" backwards, and "alias"
    // gives the current sequence a second name.
    AnimationPtr pAnim = load("load walk1\nload walk2\n"
                              "seq walk fps 12 loop\nadd walk1 reverse\nadd all reverse repeat 2\n"
                              "seq walk fps 30\nadd walk2 repeat 5\n"
                              "seq other\nfps 7\ncopyseq walk reverse\nalias again\n"
                              "default other\n");
    EXPECT_TRUE(pAnim->getSequenceLoop("walk"));
    EXPECT_EQ(12.0f, pAnim->getSequenceFps("walk")) << "an existing sequence keeps its options";
    ASSERT_EQ(4, pAnim->getFrameCount("walk"));
    // "all" follows the order of the image table, so the expected images are read from there and
    // not from the load lines.
    KEL::List<ImagePtr> lAll = m_pLoader->getImages().getValues();
    EXPECT_EQ(lAll[1].getObject(), pAnim->getFrameImage("walk", 1).getObject()) << "all, in reversed table order";
    EXPECT_EQ(lAll[0].getObject(), pAnim->getFrameImage("walk", 2).getObject());
    EXPECT_EQ(1, pAnim->getFrameRepeat("walk", 0));
    EXPECT_EQ(2, pAnim->getFrameRepeat("walk", 1));
    EXPECT_EQ(5, pAnim->getFrameRepeat("walk", 3));

    // After a seq line, fps changes the current sequence, while the animation's own rate applies
    // to sequences made without one.
    EXPECT_EQ(7.0f, pAnim->getSequenceFps("other"));
    ASSERT_EQ(4, pAnim->getFrameCount("other"));
    EXPECT_EQ(5, pAnim->getFrameRepeat("other", 0)) << "copied from the last frame backwards";
    // An alias is the same sequence object, not a copy with equal frames.
    EXPECT_EQ(pAnim->getSequence("other").getObject(), pAnim->getSequence("again").getObject());
    EXPECT_EQ("other", pAnim->getDefaultSequence());

    // fps before the first seq sets the animation's rate, which later
    // sequences take.
    AnimationPtr pRate = load("fps 5\nseq a\n");
    EXPECT_EQ(5.0f, pRate->getFps());
    EXPECT_EQ(5.0f, pRate->getSequenceFps("a"));

    // A sequence copied onto itself gets its earlier frames once more, with
    // the frames' own properties.
    AnimationPtr pSelf = load("load walk1\nseq s\nadd walk1\nprop sound a.wav\nadd walk1\ncopyseq s\n");
    // Two frames become four, so the copy stops at the frames that were there when it began. Frame
    // 2 copies frame 0 with its sound, and frame 3 copies frame 1, which has none.
    EXPECT_EQ(4, pSelf->getFrameCount("s"));
    EXPECT_EQ("a.wav", pSelf->getFrameProps("s", 2)->getProp("sound", false));
    EXPECT_FALSE(pSelf->getFrameProps("s", 3)->hasProp("sound", false));
}

TEST_F(AnimLoaderTest, PropertiesGoWhereTheScriptIs)
{
    picture("a");
    // prop writes to the place the script has reached: the animation before any seq, the sequence
    // until its first add, and after that the latest frame. frameprop names its frame, with -1 for
    // the sequence.
    AnimationPtr pAnim = load("prop owner me\nload a\nseq s\nprop sound step.wav\nadd a\nprop sound frame.wav\n"
                              "add a\nframeprop -1 colour red\nframeprop 0 empty\nframeprop 1 k v\nprop flag\n");
    EXPECT_EQ("me", pAnim->getProp("owner", false));
    EXPECT_EQ("step.wav", pAnim->getSequenceProps("s")->getProp("sound", false));
    EXPECT_EQ("frame.wav", pAnim->getFrameProps("s", 0)->getProp("sound", false));
    // Frame 1 has no sound of its own and takes the sequence's, not that of the frame before it.
    EXPECT_EQ("step.wav", pAnim->getFrameProp("s", 1, "sound"));
    EXPECT_EQ("red", pAnim->getSequenceProps("s")->getProp("colour", false));
    // The presence check matters because a missing key and an empty value both read as an empty
    // string.
    EXPECT_TRUE(pAnim->getFrameProps("s", 0)->hasProp("empty", false));
    EXPECT_EQ("", pAnim->getFrameProps("s", 0)->getProp("empty", false));
    EXPECT_EQ("v", pAnim->getFrameProps("s", 1)->getProp("k", false));
    EXPECT_TRUE(pAnim->getFrameProps("s", 1)->hasProp("flag", false));
}

TEST_F(AnimLoaderTest, PixelCommands)
{
    picture("a", 4, 4, Color(10, 20, 30, 255));
    picture("b", 2, 2, Color(200, 0, 0, 255));
    // Clones are made before the remap, so c, d and e keep the first colour order. "ALL" in
    // capitals is an ordinary image name, while "all" in small letters means the whole table.
    AnimationPtr pAnim = load("load a\nload b\nclone a c\nclone a d\nclone a e\nclone b ALL\n"
                              "multiplyalpha 0.5 c\nmultiplyalpha 2.0 d\nmultiplyalpha -1 e\nremap bgr a\n"
                              "blit c b 1 center\nrblit ALL b right-1 0\n");
    // The factor 0.5 is 127.5 of 255, cut to 127, and 127 * 255 >> 8 gives 126.
    EXPECT_EQ(127 * 255 >> 8, pixel(image("c"), 0, 0).a) << "0.5 gives 127";
    EXPECT_EQ(255, pixel(image("d"), 0, 0).a) << "a factor above 1 keeps the alpha instead of wrapping";
    EXPECT_EQ(0, pixel(image("e"), 0, 0).a);
    Color remapped = pixel(image("a"), 1, 1);
    // Red and blue change places, so 10, 20, 30 becomes 30, 20, 10.
    EXPECT_EQ(30, remapped.r);
    EXPECT_EQ(20, remapped.g);
    EXPECT_EQ(10, remapped.b);
    EXPECT_EQ(200, pixel(image("c"), 1, 2).r) << "b drawn at (1, 2) over c";
    // b starts at column 1, so column 0 of c still shows the red of a.
    EXPECT_EQ(10, pixel(image("c"), 0, 2).r);
    // rblit draws the target over a copy of the source: ALL over b at (1, 0).
    EXPECT_EQ(2, image("ALL")->getWidth());

    // multiplyalpha 1.0 changes no pixels but still copies every entry.
    ImagePtr pBefore = image("b");
    m_pLoader = new AnimationLoader();
    // The table has no image called "ALL" here, so the last line removes nothing and b can still
    // be looked up.
    script("m.anim", "load b\nmultiplyalpha 1.0 all\nremove ALL\n");
    m_pLoader->load("m.anim");
    // The factor 1.0 changes no pixel, yet the table entry is no longer the application's image.
    EXPECT_NE(GameApp::getInstance()->getImage("b").getObject(), image("b").getObject());
    EXPECT_EQ(200, pixel(image("b"), 0, 0).r);

    // remove all empties the table; remove ALL only takes an image of that name.
    load("load a\nload b\nclone a ALL\nremove ALL\n");
    // Three names went in, and only the one called "ALL" was taken out.
    EXPECT_EQ(2, m_pLoader->getImages().getKeys().getLength());
    // Removing a name that is not in the table is allowed and raises no error.
    load("load a\nload b\nremove all\nremove nothing\n");
    EXPECT_EQ(0, m_pLoader->getImages().getKeys().getLength());
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(AnimLoaderTest, EveryScriptErrorNamesTheScriptAndLine)
{
    picture("a");
    // Errors found by the parser name the command, the script and the line; those from lists,
    // tables and the application come through with their own text. Token counts include the
    // command itself, so "inspos 1 2" has 3 of 4. "(seq )" with nothing after the word means that
    // no sequence was current.
    struct Case {
        char const* psScript;
        char const* psError;
    } const cases[] = {
        {"bogus x", "AnimationParserException: AnimationLoader : Unknown command 'bogus' in t.anim, line 1"},
        {"# c\nload", "AnimationParserException: AnimationLoader : Command load in t.anim, line 2 : need 2 tokens"},
        {"inspos 1 2", "AnimationParserException: AnimationLoader : Command inspos in t.anim, line 1 : need 4 tokens"},
        {"seq s\nadd nope", "AnimationParserException: AnimationLoader : add in t.anim, line 2 : image nope not found "
                            "(seq s)"},
        {"clone nope x", "AnimationParserException: AnimationLoader : clone in t.anim, line 1 : image nope not found "
                         "(seq )"},
        {"load a\nblit a nope", "AnimationParserException: AnimationLoader : blit in t.anim, line 2 : image nope not "
                                "found (seq )"},
        {"hflip nope", "AnimationParserException: AnimationLoader : hflip in t.anim, line 1 : image nope not found "
                       "(seq )"},
        {"seq walk loop fps", "AnimationParserException: AnimationLoader : Seq in t.anim, line 1 : error at token fps"},
        {"seq walk fast", "AnimationParserException: AnimationLoader : Seq in t.anim, line 1 : error at token fast"},
        {"load a\nadd a", "AnimationParserException: AnimationLoader : Add in t.anim, line 2 : no current sequence"},
        {"load a\nseq s\nadd a repeat", "AnimationParserException: AnimationLoader : Add in t.anim, line 3 : error at "
                                        "token repeat"},
        {"load a\nseq s\nadd a twice", "AnimationParserException: AnimationLoader : Add in t.anim, line 3 : error at "
                                       "token twice"},
        {"frameprop 0 k v", "FatalErrorException: FramProp must be used inside sequence."},
        {"seq s\nframeprop 3 k v", "FatalErrorException: List index out of range : 3 (have 0)"},
        {"seq s\nalias s", "FatalErrorException: t.anim already has seq s"},
        {"alias x", "FatalErrorException: Hash key not found : \"\""},
        {"copyseq nope", "FatalErrorException: Hash key not found : \"nope\""},
        {"include missing.anim", "ResourceException: GameApp::getResource() : Resource 'missing.anim' not found"},
        {"params 3", "AnimationParserException: AnimationLoader : t.anim : expected at least 3 parameters, 0 found"},
    };
    for (Case const& c : cases) {
        // The trace shows the script, without which a failed row could not be told from the
        // others.
        SCOPED_TRACE(c.psScript);
        EXPECT_EQ(c.psError, errorOf(c.psScript));
    }
}

TEST_F(AnimLoaderTest, TokensNeverActAsFormats)
{
    // A token passed on as a format string would have its percent signs interpreted, so the text
    // must appear in the message unchanged.
    EXPECT_EQ("AnimationParserException: AnimationLoader : Unknown command '%s%n%x' in t.anim, line 1",
              errorOf("%s%n%x"));
    EXPECT_EQ("AnimationParserException: AnimationLoader : add in t.anim, line 2 : image %n%s not found (seq %d)",
              errorOf("seq %d\nadd %n%s\n"));
}

TEST_F(AnimLoaderTest, GrowthIsBounded)
{
    // Defines that double a line on every substitution.
    std::string sText = "define d30 xx\n";
    // Each name stands for two of the next, so lengths double from the 2 characters of d30. Fully
    // expanded, d0 would have 2 to the power 31 characters.
    for (int i = 29; i >= 0; --i)
        sText += "define d" + std::to_string(i) + " (d" + std::to_string(i + 1) + ")(d" + std::to_string(i + 1) +
                 ")\n";
    std::string sError = errorOf(sText + "seq (d0)\n");
    // Looks for the limit alone and leaves open which of the lines goes over it first.
    EXPECT_NE(std::string::npos, sError.find("longer than 65536 characters after substitution")) << sError;

    // A sequence copied onto itself doubles, properties and all; the frames
    // of an animation stop at 10,000.
    picture("a");
    // The frame count doubles from 1 to 8192 in 13 copies, and the 14th would make 16384. So the
    // limit is met long before the 40 repeats are over.
    sError = errorOf("load a\nseq s\nadd a\nprop sound a.wav\nrepeat 40 copyseq s\n");
    EXPECT_EQ("AnimationParserException: AnimationLoader : copyseq in t.anim, line 5 : more than 10000 frames", sError);
    // Exactly 10000 frames are accepted; the next case adds a single frame to that and fails.
    EXPECT_EQ("(loaded)", errorOf("load a\nseq s\nrepeat 10000 add a\n"));
    EXPECT_EQ("AnimationParserException: AnimationLoader : add in t.anim, line 4 : more than 10000 frames",
              errorOf("load a\nseq s\nrepeat 10000 add a\nadd all\n"));

    // The image table stops at 10,000 names.
    sError = errorOf("load a\nmclone a b$ 1 9999\nclone a c\n");
    // The image a and the clones b1 to b9999 fill the table with 10000 names. The mclone therefore
    // succeeds, and the error comes from the one clone after it.
    EXPECT_EQ("AnimationParserException: AnimationLoader : clone in t.anim, line 3 : more than 10000 images", sError);
}

} // namespace
