/*
 * Builds an Animation from a text script in bounded steps, and writes an Animation back as such a
 * script with its images beside it. The loader keeps the pending lines in one list; each command
 * line is filled in, cut into tokens and handed to the condition code, the range code or a handler
 * from the command table, which changes the table of named images or the animation. Pixel edits
 * replace an image by an altered clone, so frames already added keep their look. For loader and
 * saver alike, begin comes first and step is then repeated until isDone.
 */
#include "engine/anim/animationrw.h"

#include "engine/gfx/helpers.h"
#include "engine/gfx/image.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/pngwriter.h"
#include "engine/gfx/resources.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

KEL_DEFINE_EXCEPTION_CLASS(AnimationParserException)

// Throws AnimationParserException with this source file and line.
#define ANIM_THROW(message) throw AnimationParserException(KEL_SOURCE_FILE, __LINE__, (message))

namespace {

// The deepest nesting of a condition's operators.
int const MAX_CONDITION_DEPTH = 64;

// A step ends once more commands than this have counted.
int const STEP_BUDGET = 100;

KEL::String evalExpressionAt(KEL::List<KEL::String>& lToks, int nDepth);

// A "not" operand and a whole condition must give "true" or "false".
bool toBool(KEL::String const& sValue)
{
    KEL_FUNC();
    // The match is exact: "True" and "1" raise, as does a placeholder such as "(0)" that was never
    // filled in.
    if (sValue == "true")
        return true;
    if (sValue == "false")
        return false;
    KEL_THROW(FatalErrorException, "Condition doesn't evaluate to bool");
}

KEL::String boolText(bool bValue)
{
    return KEL::String(bValue ? "true" : "false");
}

// Conditions are in prefix form, and each call takes exactly its own operator and operands off the
// front of the list. For "and == 2 2 not false" the "and" reads "== 2 2" as its first operand,
// giving "true", then "not false" as its second, also "true", and returns "true".
KEL::String evalExpressionAt(KEL::List<KEL::String>& lToks, int nDepth)
{
    KEL_FUNC();
    // An operator that lacks an operand, as in "== 1", gets here with an empty list.
    KEL_ASSERT(lToks.getLength() >= (1));
    // The depth starts at 0, so levels 0 to 63 are evaluated and the next one raises. This bounds
    // the recursion whatever the script holds.
    if (nDepth >= MAX_CONDITION_DEPTH)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Condition nested deeper than %d levels", MAX_CONDITION_DEPTH));
    KEL::String sOp = lToks.pop();
    if (sOp == "not")
        return boolText(!toBool(evalExpressionAt(lToks, nDepth + 1)));
    bool bBinary = sOp == "==" || sOp == "!=" || sOp == "and" || sOp == "or" || sOp == "<=" || sOp == "<" ||
                   sOp == ">=" || sOp == ">";
    // A word that is no operator stands for itself, so numbers, names, "true" and "false" need no
    // quoting.
    if (!bBinary)
        return sOp;
    // Both operands are evaluated even where the first decides an "and" or "or", because the
    // tokens of the second have to leave the list before the caller reads on. Separate statements
    // fix the order of the two reads.
    KEL::String sA = evalExpressionAt(lToks, nDepth + 1);
    KEL::String sB = evalExpressionAt(lToks, nDepth + 1);
    // Equality compares text, so "01" and "1" differ; the four ordering operators below compare
    // integers.
    if (sOp == "==")
        return boolText(sA == sB);
    if (sOp == "!=")
        return boolText(sA != sB);
    // For "and" and "or", text other than "true" counts as false and raises nothing, unlike the
    // operand of "not".
    if (sOp == "and")
        return boolText(sA == "true" && sB == "true");
    if (sOp == "or")
        return boolText(sA == "true" || sB == "true");
    int nA = KEL::String::toInt(sA);
    int nB = KEL::String::toInt(sB);
    if (sOp == "<=")
        return boolText(nA <= nB);
    if (sOp == "<")
        return boolText(nA < nB);
    if (sOp == ">=")
        return boolText(nA >= nB);
    return boolText(nA > nB);
}

// The text of a line for notes and messages: long lines are cut.
KEL::String shortText(KEL::String const& sText)
{
    return sText.getLength() > 200 ? sText.left(200) + "..." : sText;
}

} // namespace

KEL::String evalExpression(KEL::List<KEL::String>& lToks)
{
    KEL_FUNC();
    return evalExpressionAt(lToks, 0);
}

// The list is taken by value because evaluation empties it. Prefix form needs no grouping, so
// parentheses that stand as tokens of their own are dropped; one written against a word stays part
// of that word. Tokens after the first complete expression are not looked at.
bool evalCondition(KEL::List<KEL::String> lToks)
{
    KEL_FUNC();
    KEL::List<KEL::String> lBare;
    for (lToks.seekFirst(); !lToks.atEnd(); lToks.seekNext()) {
        KEL::String sToken = lToks.getCurrent();
        if (sToken != "(" && sToken != ")")
            lBare.addTail(sToken);
    }
    return toBool(evalExpression(lBare));
}

// ---------------------------------------------------------------------------
// The command table

struct AnimationLoader::Command {
    // Compared with the lower-cased command word, so an entry has to be in lower case to be found.
    char const* psName;
    int nTokens;    // tokens needed, the command word included
    bool bEndsStep; // image work or a script read: the step ends after it
    void (AnimationLoader::*pHandler)();
};

// "repeat", the conditional words and the ranged words are handled before this lookup, so an entry
// with one of those names would not be reached. Null means an unknown command, which runOnce turns
// into an error.
AnimationLoader::Command const* AnimationLoader::findCommand(char const* psWord)
{
    static Command const s_aCommands[] = {
        {"load", 2, true, &AnimationLoader::cmdLoad},
        {"clone", 3, true, &AnimationLoader::cmdClone},
        {"remove", 2, false, &AnimationLoader::cmdRemove},
        {"hflip", 2, true, &AnimationLoader::cmdHFlip},
        {"vflip", 2, true, &AnimationLoader::cmdVFlip},
        {"multiplyalpha", 3, true, &AnimationLoader::cmdMultiplyAlpha},
        {"remap", 3, true, &AnimationLoader::cmdRemap},
        {"blit", 3, true, &AnimationLoader::cmdBlit},
        {"rblit", 3, true, &AnimationLoader::cmdRBlit},
        {"inspos", 4, false, &AnimationLoader::cmdInsPos},
        {"seq", 2, false, &AnimationLoader::cmdSeq},
        {"fps", 2, false, &AnimationLoader::cmdFps},
        {"default", 2, false, &AnimationLoader::cmdDefault},
        {"alias", 2, true, &AnimationLoader::cmdAlias},
        {"add", 2, false, &AnimationLoader::cmdAdd},
        {"copyseq", 2, true, &AnimationLoader::cmdCopySeq},
        {"prop", 2, false, &AnimationLoader::cmdProp},
        {"frameprop", 3, false, &AnimationLoader::cmdFrameProp},
        {"include", 2, true, &AnimationLoader::cmdInclude},
        {"define", 3, true, &AnimationLoader::cmdDefine},
        {"param", 0, false, &AnimationLoader::cmdParam},
        {"parm", 0, false, &AnimationLoader::cmdParam},
        {"clearparams", 0, false, &AnimationLoader::cmdClearParams},
        {"clearparms", 0, false, &AnimationLoader::cmdClearParams},
        {"params", 2, false, &AnimationLoader::cmdParams},
        {"parms", 2, false, &AnimationLoader::cmdParams},
    };
    for (size_t i = 0; i < sizeof(s_aCommands) / sizeof(s_aCommands[0]); ++i) {
        if (strcmp(s_aCommands[i].psName, psWord) == 0)
            return &s_aCommands[i];
    }
    return nullptr;
}

namespace {

// Each of these is a table command with an "m" in front. startRange cuts that letter off and the
// iterations run what is left, so a new word here needs its plain form in the table.
bool isRangedWord(KEL::String const& sWord)
{
    return sWord == "mload" || sWord == "mclone" || sWord == "mhflip" || sWord == "mvflip" || sWord == "madd" ||
           sWord == "mblit" || sWord == "minspos";
}

bool isConditionalWord(KEL::String const& sWord)
{
    return sWord == "if" || sWord == "elif" || sWord == "else" || sWord == "endif";
}

} // namespace

// ---------------------------------------------------------------------------
// AnimationLoader: lines and steps

AnimationLoader::AnimationLoader()
    : m_hImages(97), m_nParams(0), m_hDefines(97), m_nCurFrame(-1), m_nLine(0), m_nRangeCur(0), m_nRangeEnd(0),
      m_nRangeWidth(-1), m_bInRange(false), m_nIfBlockNesting(0), m_bRangeStarted(false), m_nStepLines(0),
      m_nFrames(0), m_nImages(0)
{
}

AnimationLoader::~AnimationLoader()
{
}

void AnimationLoader::setParams(KEL::List<KEL::String> const& lParams)
{
    KEL_FUNC();
    // begin does not clear the parameters, so they can be set before it.
    m_lParams = lParams;
    m_nParams = m_lParams.getLength();
}

void AnimationLoader::begin(char const* psFile)
{
    KEL_FUNC();
    m_nLine = 0;
    // The rate 0 picks the application's frame rate until an "fps" line sets another.
    m_pAnimation = new Animation(0.0f);
    m_pAnimation->setName(psFile);
    m_bInRange = false;
    m_nIfBlockNesting = 0;
    // The main script takes the same path as an included one, so it is the first link of the
    // include chain and is covered by the checks on names, cycles and depth.
    include(psFile);
}

bool AnimationLoader::isDone() const
{
    // A ranged command on the last line leaves no lines but still has iterations to run.
    return m_lLines.isEmpty() && !m_bInRange;
}

KEL::SmartPtr<Animation> AnimationLoader::load(char const* psFile)
{
    KEL_FUNC();
    KEL::setCallStackNote(psFile);
    begin(psFile);
    while (!isDone())
        step();
    return getAnimation();
}

// Returns the lines taken, with blank, comment and skipped ones counted. A step ends when the
// script runs out, when the budget is passed, or after a command that the table marks as ending
// it.
int AnimationLoader::step()
{
    KEL_FUNC();
    int nCommands = 0;
    m_nStepLines = 0;
    for (;;) {
        if (!m_bInRange) {
            readCommand();
            KEL::setCallStackNote(KEL::String::format("%d %s", m_nLine, (char const*)shortText(m_sLine)));
        } else {
            nextRangeIteration();
        }
        // readCommand leaves the tokens empty just when no command was left, for example when
        // comments alone follow the last one.
        if (m_lTokens.isEmpty())
            return m_nStepLines;
        int nCounted = execute();
        nCommands += nCounted;
        // execute gives 0 for a command that ends the step. A repeated command counts in one go
        // and is not split: two lines of "repeat 80" with a light command reach 160, and the step
        // ends after the second.
        if (nCommands > STEP_BUDGET || nCounted == 0 || isDone())
            return m_nStepLines;
    }
}

void AnimationLoader::checkName(char const* psName)
{
    KEL_FUNC();
    // The cast keeps bytes above 0x7F within the range isalpha accepts. For an empty name
    // isalpha(0) is false, so psName[1] is not read. The search for ".." also turns down a name
    // like "a..b.png".
    bool bAbsolute = psName[0] == '/' || psName[0] == '\\' || (isalpha((unsigned char)psName[0]) && psName[1] == ':');
    if (bAbsolute || strstr(psName, "..") != nullptr)
        fail(m_sCommand.getLength() ? (char const*)m_sCommand : "include",
             KEL::String::format("'%s' is not a resource name (absolute, or with '..')", psName));
}

void AnimationLoader::include(char const* psName)
{
    KEL_FUNC();
    checkName(psName);
    // A script whose lines are all taken stays in the chain until the line
    // after its include is taken, so that a script including itself as its
    // last line is caught as well.
    KEL::String sLower = KEL::String(psName).toLower();
    // Names are compared in lower case, so an include that differs from an open script just in its
    // letter case is still caught as a cycle.
    for (int i = 0; i < m_lIncludeNames.getLength(); ++i) {
        if (m_lIncludeNames[i].toLower() == sLower) {
            KEL::String sChain = m_lIncludeNames.join(KEL::String(" > ")) + " > " + psName;
            fail("include", KEL::String::format("%s includes itself (%s)", psName, (char const*)shortText(sChain)));
        }
    }
    if (m_lIncludeNames.getLength() >= MAX_INCLUDE_DEPTH)
        fail("include", KEL::String::format("%s nests includes deeper than %d levels", psName, MAX_INCLUDE_DEPTH));

    IResources* pResources = resources();
    KEL_ASSERT(pResources != nullptr);
    KEL::SmartPtr<KEL::Resource> pResource = pResources->getResource(psName);
    KEL::List<KEL::String> lLines = pResource->toString().split("\r\n");
    // The lines go in front, so the included script runs in full before the rest of the script
    // that included it. Lines, name and count are added together: the counts have to add up to the
    // length of m_lLines, or takeLine would charge lines to the wrong script.
    m_lLines.prepend(lLines);
    m_lIncludeNames.addTail(KEL::String(psName));
    m_lIncludeLinesLeft.addTail(lLines.getLength());
}

KEL::String AnimationLoader::takeLine()
{
    KEL_FUNC();
    // Several scripts can end at the same point, when an include was the last line of its own
    // script, hence a loop. After it the last count, if there is one, is above 0.
    while (!m_lIncludeLinesLeft.isEmpty() && m_lIncludeLinesLeft.getTail() == 0) {
        m_lIncludeLinesLeft.remove(m_lIncludeLinesLeft.getLength() - 1);
        m_lIncludeNames.remove(m_lIncludeNames.getLength() - 1);
    }
    if (!m_lIncludeLinesLeft.isEmpty())
        --m_lIncludeLinesLeft[m_lIncludeLinesLeft.getLength() - 1];
    ++m_nLine;
    ++m_nStepLines;
    // Callers make sure that m_lLines is not empty.
    return m_lLines.pop();
}

KEL::String AnimationLoader::substitute(KEL::String const& sLine)
{
    KEL_FUNC();
    KEL::String sResult = sLine;
    // Every placeholder is in parentheses.
    if (sResult.find('(') < 0)
        return sResult;
    // Parameters are filled in from 0 up, so a value may hold a later placeholder: with the
    // parameters "(1)" and "x", "load (0)" becomes "load (1)" and then "load x". A value that
    // holds an earlier placeholder keeps it as text.
    for (int i = 0; i < m_nParams && i < m_lParams.getLength(); ++i) {
        KEL::String sPlaceholder = KEL::String::format("(%d)", i);
        if (sResult.find(sPlaceholder) < 0)
            continue;
        sResult = sResult.replace(sPlaceholder, m_lParams[i]);
        // Checked after each replacement, since a value that itself holds placeholders could
        // multiply the length at the next one.
        if (sResult.getLength() > MAX_LINE_LENGTH)
            fail("Line", KEL::String::format("longer than %d characters after substitution", MAX_LINE_LENGTH));
    }
    KEL::List<KEL::String> lKeys;
    if (!m_hDefines.isEmpty())
        lKeys = m_hDefines.getKeys();
    // Defines come after the parameters, so a parameter's text may use them. Among themselves they
    // go in the table's order, not the order of the script.
    for (int i = 0; i < lKeys.getLength(); ++i) {
        KEL::String sPlaceholder = KEL::String("(") + lKeys[i] + ")";
        if (sResult.find(sPlaceholder) < 0)
            continue;
        sResult = sResult.replace(sPlaceholder, m_hDefines.getAt(lKeys[i]));
        if (sResult.getLength() > MAX_LINE_LENGTH)
            fail("Line", KEL::String::format("longer than %d characters after substitution", MAX_LINE_LENGTH));
    }
    return sResult;
}

int AnimationLoader::readCommand()
{
    KEL_FUNC();
    int nBefore = m_nStepLines;
    // Cleared first, because an empty list is how callers learn that the script has ended.
    m_lTokens.removeAll();
    while (!m_lLines.isEmpty()) {
        m_sLine = takeLine();
        // Comments are cut before substitution, so a '#' that comes in through a parameter or
        // define stays in the line.
        int nHash = m_sLine.find('#');
        if (nHash >= 0)
            m_sLine = m_sLine.left(nHash);
        m_sLine = m_sLine.trim();
        if (m_sLine.getLength() == 0)
            continue;
        m_sLine = substitute(m_sLine).trim();
        // A line such as "(0)" with an empty parameter turns blank here and is passed over like
        // any blank line.
        if (m_sLine.getLength() == 0)
            continue;
        m_lTokens = m_sLine.split(" \t");
        break;
    }
    return m_nStepLines - nBefore;
}

KEL::String AnimationLoader::animationName() const
{
    return m_pAnimation ? m_pAnimation->getName() : KEL::String();
}

// Does not return; callers carry on below it as if the check had passed. The line reported is the
// last one taken.
void AnimationLoader::fail(char const* psWhat, KEL::String const& sText)
{
    KEL_FUNC();
    ANIM_THROW(
              KEL::String::format("AnimationLoader : %s in %s, line %d : %s", psWhat, (char const*)animationName(),
                                  m_nLine, (char const*)sText));
}

int AnimationLoader::intNumber(KEL::String const& sText, int nMin, int nMax, char const* psWhat)
{
    KEL_FUNC();
    int nValue = 0;
    KEL::String sProblem;
    if (!KEL::readDataInt(sText, nMin, nMax, psWhat, &nValue, &sProblem))
        fail(m_sCommand, sProblem);
    return nValue;
}

float AnimationLoader::floatNumber(KEL::String const& sText, float fMin, float fMax, char const* psWhat)
{
    KEL_FUNC();
    float fValue = 0.0f;
    KEL::String sProblem;
    if (!KEL::readDataFloat(sText, fMin, fMax, psWhat, &fValue, &sProblem))
        fail(m_sCommand, sProblem);
    return fValue;
}

int AnimationLoader::position(KEL::String const& sSpec, Image* pImage, bool bHorizontal)
{
    KEL_FUNC();
    // The parser's message knows nothing of the script, so it is raised again with the command,
    // the animation and the line.
    try {
        return parsePositionSpec(sSpec, pImage, bHorizontal);
    } catch (KEL::FatalErrorException& e) {
        fail(m_sCommand, e.getMessage());
    }
    return 0;
}

void AnimationLoader::checkTokens(int nCount)
{
    KEL_FUNC();
    if (m_lTokens.getLength() < nCount)
        ANIM_THROW(
                  KEL::String::format("AnimationLoader : Command %s in %s, line %d : need %d tokens",
                                      (char const*)m_sCommand, (char const*)animationName(), m_nLine, nCount));
}

void AnimationLoader::checkImage(char const* psName)
{
    KEL_FUNC();
    if (!m_hImages.hasKey(KEL::String(psName)))
        ANIM_THROW(
                  KEL::String::format("AnimationLoader : %s in %s, line %d : image %s not found (seq %s)",
                                      (char const*)m_sCommand, (char const*)animationName(), m_nLine, psName,
                                      (char const*)m_sCurSeq));
}

// "all" is matched in any letter case, so an image of that name cannot be picked alone. The
// selection stays in m_lSelImages for the handler to reorder or walk.
void AnimationLoader::selectImages(int nToken)
{
    KEL_FUNC();
    KEL::String sName = token(nToken);
    if (sName.toLower() == "all") {
        m_lSelImages = m_hImages.getValues();
        return;
    }
    checkImage(sName);
    m_lSelImages.removeAll();
    m_lSelImages.addTail(m_hImages.getAt(sName));
}

// Gives names rather than images, for commands that put a new image under each name. A single name
// is not checked here; editCopies does that.
KEL::List<KEL::String> AnimationLoader::selectNames(int nToken)
{
    KEL_FUNC();
    KEL::String sName = token(nToken);
    if (sName.toLower() == "all")
        return m_hImages.getKeys();
    KEL::List<KEL::String> lNames;
    lNames.addTail(sName);
    return lNames;
}

void AnimationLoader::setImage(KEL::String const& sName, KEL::SmartPtr<Image> pImage)
{
    KEL_FUNC();
    // Replacing an image under its own name does not count against the limit. m_nImages has to
    // follow the number of names in the table, which is why cmdRemove lowers it.
    if (!m_hImages.hasKey(sName)) {
        if (m_nImages >= MAX_IMAGES)
            fail(m_sCommand, KEL::String::format("more than %d images", (int)MAX_IMAGES));
        ++m_nImages;
    }
    m_hImages.setAt(sName, pImage);
}

template <class Edit>
void AnimationLoader::editCopies(int nToken, Edit edit)
{
    KEL_FUNC();
    KEL::List<KEL::String> lNames = selectNames(nToken);
    for (int i = 0; i < lNames.getLength(); ++i) {
        checkImage(lNames[i]);
        // The edit goes to a clone, because a frame or the picture store may hold the same object.
        // After "load a.png", "add a.png", "hflip a.png", "add a.png", the first frame is
        // unflipped and the second flipped.
        ImagePtr pCopy = m_hImages.getAt(lNames[i])->clone(false);
        edit(pCopy.getObject());
        setImage(lNames[i], pCopy);
    }
}

void AnimationLoader::drawOnCopy(bool bOntoSource)
{
    KEL_FUNC();
    KEL::String sTarget = token(1);
    KEL::String sSource = token(2);
    checkName(sSource);
    checkImage(sTarget);
    checkImage(sSource);
    ImagePtr pTarget = m_hImages.getAt(sTarget);
    ImagePtr pSource = m_hImages.getAt(sSource);
    // "blit A B" draws B over A and "rblit A B" draws A over B. Both store the result under A, so
    // after "rblit" the name A has the canvas of B.
    ImagePtr pBelow = bOntoSource ? pSource : pTarget;
    ImagePtr pAbove = bOntoSource ? pTarget : pSource;
    // The keywords measure the image below, which is the canvas of the result.
    int nX = m_lTokens.getLength() > 3 ? position(token(3), pBelow.getObject(), true) : 0;
    int nY = m_lTokens.getLength() > 4 ? position(token(4), pBelow.getObject(), false) : 0;
    ImagePtr pCopy = pBelow->clone(false);
    pCopy->draw(pAbove.getObject(), nX, nY);
    setImage(sTarget, pCopy);
}

void AnimationLoader::checkFrameCount(int nMore)
{
    KEL_FUNC();
    // Comparing with the room left avoids a sum that could overflow. Callers check before adding
    // the first frame, so a command that goes over the limit adds none.
    if (nMore > MAX_FRAMES - m_nFrames)
        fail(m_sCommand, KEL::String::format("more than %d frames", (int)MAX_FRAMES));
    m_nFrames += nMore;
}

// ---------------------------------------------------------------------------
// Running commands

int AnimationLoader::execute()
{
    KEL_FUNC();
    m_sCommand = token(0).toLower();
    int nCount = 1;
    // "repeat 3 add a.png" becomes the tokens "add a.png", run three times. A count of 0 or less
    // runs nothing, and the returned 0 ends the step.
    if (m_sCommand == "repeat") {
        nCount = KEL::String::toInt(token(1));
        m_lTokens.remove(0);
        // The first removal moved the count to index 0.
        m_lTokens.remove(0);
        KEL::String sWord = token(0).toLower();
        if (nCount > MAX_REPEAT)
            fail("repeat", KEL::String::format("count %d is above %d", nCount, (int)MAX_REPEAT));
        // Starting a range rewrites the tokens, and a conditional may read on through the script,
        // so a second run would not see the same command.
        if (isRangedWord(sWord) || isConditionalWord(sWord))
            fail("repeat", KEL::String::format("%s cannot be repeated", (char const*)sWord));
    }
    int nCounted = 0;
    for (int i = 0; i < nCount; ++i) {
        // Commands that end a step add nothing to the count, so the step ends after the whole
        // repeat, not after its first run.
        if (runOnce())
            ++nCounted;
    }
    return nCounted;
}

bool AnimationLoader::runOnce()
{
    KEL_FUNC();
    // Read again because after a "repeat" the name still says "repeat"; messages from the handlers
    // should name the command itself.
    m_sCommand = token(0).toLower();
    if (isRangedWord(m_sCommand)) {
        startRange();
        return true;
    }
    if (m_sCommand == "if") {
        onIf();
        return true;
    }
    if (m_sCommand == "else" || m_sCommand == "elif") {
        onElse();
        return true;
    }
    if (m_sCommand == "endif") {
        onEndif();
        return true;
    }
    Command const* pCommand = findCommand(m_sCommand);
    if (!pCommand)
        ANIM_THROW(
                  KEL::String::format("AnimationLoader : Unknown command '%s' in %s, line %d", (char const*)m_sCommand,
                                      (char const*)animationName(), m_nLine));
    // Done before the call, so handlers can read their required tokens without a test and look at
    // the length just for optional ones.
    checkTokens(pCommand->nTokens);
    (this->*pCommand->pHandler)();
    return !pCommand->bEndsStep;
}

// ---------------------------------------------------------------------------
// Ranged commands

void AnimationLoader::startRange()
{
    // Sets the range up and runs nothing; the step then asks nextRangeIteration for one command at
    // a time. "mload bg$.png 08 10" ends up as "load bg08.png", "load bg09.png" and "load
    // bg10.png".
    KEL_FUNC();
    int nLength = m_lTokens.getLength();
    KEL::String sLast = m_lTokens.getAt(nLength - 1);
    KEL::String sFirst = m_lTokens.getAt(nLength - 2);
    m_lTokens.remove(nLength - 1);
    m_lTokens.remove(nLength - 2);
    int nFirst = intNumber(sFirst, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Range start");
    int nLast = intNumber(sLast, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Range end");
    // The difference is taken in 64 bits, as two int bounds of opposite sign could overflow int.
    long long nNumbers = (long long)nLast - (long long)nFirst;
    if (nNumbers < 0)
        nNumbers = -nNumbers;
    // Both ends belong to the range, so 1 to 5 is five numbers.
    if (nNumbers + 1 > MAX_REPEAT)
        fail(m_sCommand, KEL::String::format("the range %d to %d has more than %d numbers", nFirst, nLast,
                                             (int)MAX_REPEAT));

    // A leading zero on either bound asks for padding to the longer of the two: "001 12" gives 001
    // to 012. A plain "0" does not, so "0 10" gives 0, 1 and so on up to 10.
    bool bZeros = (sFirst != "0" && sFirst[0] == '0') || (sLast != "0" && sLast[0] == '0');
    m_nRangeWidth = -1;
    if (bZeros) {
        m_nRangeWidth = sFirst.getLength() > sLast.getLength() ? sFirst.getLength() : sLast.getLength();
        // Wider numbers than this say nothing more.
        if (m_nRangeWidth > 64)
            m_nRangeWidth = 64;
    }

    KEL::String sWord = token(0);
    // Drops the "m", so the iterations find the plain command. m_sCommand keeps the ranged word,
    // which the tests below rely on.
    m_lTokens[0] = sWord.substring(1);
    m_lRangeSlots.removeAll();
    // These are the token positions that get the number, counted after the two bounds are gone:
    // both names for "mclone" and "mblit", and the name after the two coordinates for "minspos".
    if (m_sCommand == "mclone" || m_sCommand == "mblit") {
        m_lRangeSlots.addTail(1);
        m_lRangeSlots.addTail(2);
    } else if (m_sCommand == "minspos") {
        m_lRangeSlots.addTail(3);
    } else {
        m_lRangeSlots.addTail(1);
    }
    bool bHasDollar = false;
    for (int i = 0; i < m_lRangeSlots.getLength(); ++i) {
        if (token(m_lRangeSlots[i]).find('$') >= 0)
            bHasDollar = true;
    }
    // With no '$' in these tokens the number goes at the end of each: "mload bg 1 3" loads bg1,
    // bg2 and bg3. One '$' is enough to turn this off, so "mclone a$ b 1 2" clones a1 and then a2,
    // both to b.
    if (!bHasDollar) {
        for (int i = 0; i < m_lRangeSlots.getLength(); ++i)
            m_lTokens[m_lRangeSlots[i]] += '$';
    }
    m_lRangeTokens = m_lTokens;
    m_nRangeCur = nFirst;
    m_nRangeEnd = nLast;
    m_bRangeStarted = false;
    m_bInRange = true;
}

void AnimationLoader::nextRangeIteration()
{
    KEL_FUNC();
    // The first iteration uses the start value itself. Later ones move toward the end, so a range
    // of 5 to 3 gives 5, 4, 3.
    if (m_bRangeStarted)
        m_nRangeCur += m_nRangeEnd > m_nRangeCur ? 1 : -1;
    m_bRangeStarted = true;
    KEL::String sNumber = m_nRangeWidth >= 0 ? KEL::String::format("%0*d", (int)m_nRangeWidth, m_nRangeCur)
                                             : KEL::String::format("%d", m_nRangeCur);
    // Starts again from the kept tokens, since the previous iteration has already replaced the '$'
    // in m_lTokens.
    m_lTokens = m_lRangeTokens;
    for (int i = 0; i < m_lRangeSlots.getLength(); ++i) {
        int nSlot = m_lRangeSlots[i];
        m_lTokens[nSlot] = m_lTokens[nSlot].replace("$", sNumber);
    }
    // Cleared before the last command runs, so that isDone is right straight after it and the next
    // pass reads a new line. Equal bounds give one iteration.
    if (m_nRangeCur == m_nRangeEnd)
        m_bInRange = false;
    KEL::setCallStackNote(KEL::String::format("%d %s [%d]", m_nLine, (char const*)shortText(m_sLine), m_nRangeCur));
}

// ---------------------------------------------------------------------------
// Conditional blocks

bool AnimationLoader::evalLineCondition()
{
    KEL_FUNC();
    KEL::List<KEL::String> lCondition = m_lTokens;
    // Takes off the "if" or "elif" itself, on a copy of the tokens.
    lCondition.remove(0);
    return evalCondition(lCondition);
}

void AnimationLoader::onIf()
{
    KEL_FUNC();
    // The block counts as open before its condition is known. If the condition is false, skipBlock
    // either stops inside a later branch, with the block still open, or reaches the "endif" and
    // closes it.
    ++m_nIfBlockNesting;
    if (!evalLineCondition())
        skipBlock(true);
}

void AnimationLoader::onElse()
{
    KEL_FUNC();
    KEL_ASSERT(m_nIfBlockNesting > 0);
    // An "else" or "elif" is executed when a branch that was taken has run to its end, so whatever
    // is left of the block is skipped, conditions included. skipBlock(false) does not lower the
    // nesting, so it is lowered here.
    --m_nIfBlockNesting;
    skipBlock(false);
}

void AnimationLoader::onEndif()
{
    KEL_FUNC();
    KEL_ASSERT(m_nIfBlockNesting > 0);
    --m_nIfBlockNesting;
}

void AnimationLoader::skipBlock(bool bBranches)
{
    KEL_FUNC();
    // Counts the blocks open during the skip, the skipped one being 1. An inner "if" raises it to
    // 2, so the inner "else" is passed over, and the inner "endif" brings it back to 1, where the
    // block's own "else" is seen again. Inner conditions are not evaluated and skipped includes
    // are not opened.
    int nDepth = 1;
    for (;;) {
        readCommand();
        // A block still open at the end of the script ends with it.
        if (m_lTokens.isEmpty())
            return;
        KEL::String sWord = token(0).toLower();
        if (sWord == "if") {
            ++nDepth;
        } else if (sWord == "endif") {
            if (--nDepth == 0) {
                if (bBranches)
                    --m_nIfBlockNesting;
                return;
            }
        } else if (bBranches && nDepth == 1 && sWord == "else") {
            return;
        } else if (bBranches && nDepth == 1 && sWord == "elif") {
            KEL::setCallStackNote(KEL::String::format("%d %s", m_nLine, (char const*)shortText(m_sLine)));
            // A true condition stops the skip, and the step goes on with the first line of that
            // branch.
            if (evalLineCondition())
                return;
        }
    }
}

// ---------------------------------------------------------------------------
// Image table commands

void AnimationLoader::cmdLoad()
{
    KEL_FUNC();
    KEL::String sName = token(1);
    checkName(sName);
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures != nullptr);
    ImagePtr pImage = pPictures->getImage(sName);
    KEL_ASSERT(pImage);
    // Loaded images start with their insertion point at 0, 0, and a script sets another with
    // "inspos". The point is cleared on a clone, so the object held by the picture store stays as
    // it was.
    if (pImage->getInsPointX() != 0 || pImage->getInsPointY() != 0) {
        pImage = pImage->clone(false);
        pImage->setInsPoint(0, 0);
    }
    setImage(sName, pImage);
}

void AnimationLoader::cmdClone()
{
    KEL_FUNC();
    KEL::String sSource = token(1);
    checkImage(sSource);
    setImage(token(2), m_hImages.getAt(sSource)->clone(false));
}

void AnimationLoader::cmdRemove()
{
    KEL_FUNC();
    KEL::String sName = token(1);
    // Frames hold their images through smart pointers of their own, so those already added are not
    // affected. "all" has to be in lower case here, and a name that is not in the table is
    // ignored.
    if (sName == "all") {
        m_hImages.removeAll();
        m_nImages = 0;
    } else if (m_hImages.hasKey(sName)) {
        m_hImages.removeKey(sName);
        --m_nImages;
    }
}

void AnimationLoader::cmdHFlip()
{
    KEL_FUNC();
    editCopies(1, [](Image* pCopy) { pCopy->hflip(); });
}

void AnimationLoader::cmdVFlip()
{
    KEL_FUNC();
    editCopies(1, [](Image* pCopy) { pCopy->vflip(); });
}

void AnimationLoader::cmdMultiplyAlpha()
{
    KEL_FUNC();
    // A factor above 1 keeps the alpha as it is (255) instead of wrapping
    // around; one below 0 (or not a number) clears it.
    double fFactor = floatNumber(token(1), -(float)KEL::DATA_NUMBER_LIMIT, (float)KEL::DATA_NUMBER_LIMIT,
                                 "Alpha factor") *
                     255.0;
    // 0.5 gives 127.5, which is cut to 127. The 0 set here is also what a factor that is not a
    // number ends with, since it fails both comparisons.
    int nFactor = 0;
    if (fFactor >= 255.0)
        nFactor = 255;
    else if (fFactor > 0.0)
        nFactor = (int)fFactor;
    editCopies(2, [&](Image* pCopy) { pCopy->multiplyAlpha((unsigned char)nFactor); });
}

void AnimationLoader::cmdRemap()
{
    KEL_FUNC();
    KEL::String sChannels = token(1);
    int anSource[3];
    for (int i = 0; i < 3; ++i) {
        char c = i < sChannels.getLength() ? sChannels[i] : 0;
        // Letters other than 'r' and 'g', and missing ones, select channel 2: "bgr" gives 2, 1, 0
        // and "r" gives 0, 2, 2.
        anSource[i] = c == 'r' ? 0 : c == 'g' ? 1 : 2;
    }
    editCopies(2, [&](Image* pCopy) { pCopy->remapChannels(anSource[0], anSource[1], anSource[2]); });
}

void AnimationLoader::cmdBlit()
{
    KEL_FUNC();
    drawOnCopy(false);
}

void AnimationLoader::cmdRBlit()
{
    KEL_FUNC();
    drawOnCopy(true);
}

void AnimationLoader::cmdInsPos()
{
    KEL_FUNC();
    selectImages(3);
    // The position is worked out anew for each image, because its keywords measure the image
    // given. Unlike the pixel edits this changes the object itself, so frames that already hold it
    // get the new point too.
    for (int i = 0; i < m_lSelImages.getLength(); ++i) {
        Image* pImage = m_lSelImages[i].getObject();
        int nX = position(token(1), pImage, true);
        int nY = position(token(2), pImage, false);
        pImage->setInsPoint(nX, nY);
    }
}

// ---------------------------------------------------------------------------
// Sequence and frame commands

void AnimationLoader::cmdSeq()
{
    KEL_FUNC();
    m_sCurSeq = token(1);
    // Naming an existing sequence makes it current again, and options on the line are then not
    // read.
    if (!m_pAnimation->hasSequence(m_sCurSeq)) {
        float fFps = 0.0f;
        bool bLoop = false;
        for (int i = 2; i < m_lTokens.getLength(); ++i) {
            KEL::String sOption = token(i);
            // An "fps" with no number after it falls through to the error below.
            if (sOption == "fps" && i + 1 < m_lTokens.getLength()) {
                fFps = floatNumber(token(++i), -(float)KEL::DATA_NUMBER_LIMIT, (float)KEL::DATA_NUMBER_LIMIT, "Fps");
            } else if (sOption == "loop") {
                bLoop = true;
            } else {
                ANIM_THROW(
                          KEL::String::format("AnimationLoader : Seq in %s, line %d : error at token %s",
                                              (char const*)animationName(), m_nLine, (char const*)sOption));
            }
        }
        m_pAnimation->addSequence(m_sCurSeq, bLoop, fFps);
    }
    // A sequence without frames gives -1, so a "prop" line right after "seq" sets a property of
    // the sequence. Once a frame is added the same line sets one of that frame; a reopened
    // sequence goes on from its last frame.
    m_nCurFrame = m_pAnimation->getFrameCount(m_sCurSeq) - 1;
}

void AnimationLoader::cmdFps()
{
    KEL_FUNC();
    float fFps = floatNumber(token(1), -(float)KEL::DATA_NUMBER_LIMIT, (float)KEL::DATA_NUMBER_LIMIT, "Fps");
    // Before the first "seq" this sets the animation's rate, which later sequences without a rate
    // of their own copy. Sequences that already exist keep theirs.
    if (m_sCurSeq.getLength() > 0)
        m_pAnimation->setSequenceFps(m_sCurSeq, fFps);
    else
        m_pAnimation->setFps(fFps);
}

void AnimationLoader::cmdDefault()
{
    KEL_FUNC();
    // The name is not checked, so it may belong to a sequence that comes later in the script.
    m_pAnimation->setDefaultSequence(token(1));
}

void AnimationLoader::cmdAlias()
{
    KEL_FUNC();
    // All the names lead to one Sequence, so frames added later under one of them show under the
    // others.
    KEL::SmartPtr<Sequence> pSequence = m_pAnimation->getSequence(m_sCurSeq);
    for (int i = 1; i < m_lTokens.getLength(); ++i)
        m_pAnimation->addSequence(token(i), pSequence);
}

void AnimationLoader::cmdAdd()
{
    KEL_FUNC();
    if (m_sCurSeq.getLength() == 0)
        ANIM_THROW(
                  KEL::String::format("AnimationLoader : Add in %s, line %d : no current sequence",
                                      (char const*)animationName(), m_nLine));
    selectImages(1);
    int nRepeat = 1;
    for (int i = 2; i < m_lTokens.getLength(); ++i) {
        KEL::String sOption = token(i);
        if (sOption == "reverse") {
            m_lSelImages.invert();
        } else if (sOption == "repeat" && i + 1 < m_lTokens.getLength()) {
            // The option sets how long each frame is shown: "add a repeat 3" makes one frame of
            // three frame times, while "repeat 3 add a" makes three frames.
            nRepeat = KEL::String::toInt(token(++i));
        } else {
            ANIM_THROW(
                      KEL::String::format("AnimationLoader : Add in %s, line %d : error at token %s",
                                          (char const*)animationName(), m_nLine, (char const*)sOption));
        }
    }
    checkFrameCount(m_lSelImages.getLength());
    for (int i = 0; i < m_lSelImages.getLength(); ++i)
        m_nCurFrame = m_pAnimation->addFrame(m_sCurSeq, m_lSelImages[i], nRepeat);
}

void AnimationLoader::cmdCopySeq()
{
    KEL_FUNC();
    KEL::SmartPtr<Sequence> pSource = m_pAnimation->getSequence(token(1));
    // A copy of the list: a sequence copied onto itself gets its earlier
    // frames once.
    KEL::List<KEL::SmartPtr<FrameData> > lFrames = pSource->m_lFrames;
    if (m_lTokens.getLength() > 2 && token(2).toLower() == "reverse")
        lFrames.invert();
    checkFrameCount(lFrames.getLength());
    for (int i = 0; i < lFrames.getLength(); ++i) {
        FrameData* pFrame = lFrames[i].getObject();
        // The new frame shares the image, and the current sequence becomes its parent. The rate,
        // loop flag and properties of the source sequence are not copied.
        m_nCurFrame = m_pAnimation->addFrame(m_sCurSeq, pFrame->m_pImage, pFrame->m_nRepeat);
        KEL::List<KEL::String> lKeys = pFrame->getPropKeys();
        for (int k = 0; k < lKeys.getLength(); ++k)
            m_pAnimation->setFrameProp(m_sCurSeq, m_nCurFrame, lKeys[k], pFrame->getProp(lKeys[k], false));
    }
}

// ---------------------------------------------------------------------------
// Property commands

void AnimationLoader::cmdProp()
{
    KEL_FUNC();
    // A key given without a value is stored with an empty one.
    KEL::String sValue = m_lTokens.getLength() > 2 ? token(2) : KEL::String();
    if (m_sCurSeq.getLength() == 0)
        m_pAnimation->setProp(token(1), sValue);
    else
        m_pAnimation->setFrameProp(m_sCurSeq, m_nCurFrame, token(1), sValue);
}

void AnimationLoader::cmdFrameProp()
{
    KEL_FUNC();
    KEL::String sValue = m_lTokens.getLength() > 3 ? token(3) : KEL::String();
    if (m_sCurSeq.getLength() == 0)
        KEL_THROW(FatalErrorException, "FramProp must be used inside sequence.");
    // Frames count from 0, and a negative number sets the property on the sequence.
    m_pAnimation->setFrameProp(m_sCurSeq, KEL::String::toInt(token(1)), token(2), sValue);
}

// ---------------------------------------------------------------------------
// Script commands

void AnimationLoader::cmdInclude()
{
    KEL_FUNC();
    include(token(1));
}

void AnimationLoader::cmdDefine()
{
    KEL_FUNC();
    // Defining a name again replaces its text. The change reaches the lines read after this one,
    // since each line is filled in when it is taken.
    m_hDefines.setAt(token(1), token(2));
}

void AnimationLoader::cmdParam()
{
    KEL_FUNC();
    // Taken from the line and not the tokens, so a value can hold blanks: "param my file" gives
    // "my file". Five characters cover "param", or "parm" and the blank after it.
    m_lParams.addTail(m_sLine.substring(5).trim());
    m_nParams = m_lParams.getLength();
}

void AnimationLoader::cmdClearParams()
{
    KEL_FUNC();
    m_lParams.removeAll();
    m_nParams = 0;
}

void AnimationLoader::cmdParams()
{
    KEL_FUNC();
    int nNeeded = KEL::String::toInt(token(1));
    // Lets a script state what it needs: "params 2" raises unless at least two parameters are
    // present when the line runs.
    if (m_nParams < nNeeded)
        ANIM_THROW(
                  KEL::String::format("AnimationLoader : %s : expected at least %d parameters, %d found",
                                      (char const*)animationName(), nNeeded, (int)m_nParams));
}

// ---------------------------------------------------------------------------
// AnimationSaver

AnimationSaver::AnimationSaver() : m_hImageNames(97), m_nSeqIndex(0), m_nFrame(-1)
{
}

AnimationSaver::~AnimationSaver()
{
}

void AnimationSaver::save(KEL::SmartPtr<Animation> pAnimation, KEL::SmartPtr<KEL::ResourceFileCompiler> pCompiler,
                          char const* psName)
{
    KEL_FUNC();
    begin(pAnimation, pCompiler, psName);
    while (!isDone())
        step();
}

void AnimationSaver::writeText(KEL::String const& sText)
{
    KEL_FUNC();
    m_pText->write(sText.getLength(), (char const*)sText);
}

void AnimationSaver::begin(KEL::SmartPtr<Animation> pAnimation, KEL::SmartPtr<KEL::ResourceFileCompiler> pCompiler,
                           char const* psName)
{
    KEL_FUNC();
    KEL_ASSERT(pAnimation);
    KEL_ASSERT(pCompiler);
    m_pAnimation = pAnimation;
    m_pCompiler = pCompiler;
    m_sName = psName;
    m_pText = new KEL::MemStream();
    // The loader applies "fps" and "prop" to the animation while no sequence is current, so these
    // lines have to come before the first "seq". Two decimals are kept: 33.333 is written as
    // 33.33.
    writeText(KEL::String::format("fps %5.2lf\n", (double)m_pAnimation->getFps()));
    // An animation without sequences raises here, before anything reaches the compiler.
    writeText(KEL::String("default ") + m_pAnimation->getDefaultSequence() + "\n");
    writeProps(m_pAnimation->getProps());
    m_hImageNames.removeAll();
    m_lSeqNames = m_pAnimation->getSequenceNames();
    // -1 means that the header of the sequence at the front of the list is still to be written.
    m_nFrame = -1;
    m_nSeqIndex = 0;
}

int AnimationSaver::writeProps(KEL::SmartPtr<PropHolder> pHolder)
{
    KEL_FUNC();
    KEL::List<KEL::String> lKeys = pHolder->getPropKeys();
    for (int i = 0; i < lKeys.getLength(); ++i)
        writeText(KEL::String("prop ") + lKeys[i] + " " + pHolder->getProp(lKeys[i], false) + "\n");
    return lKeys.getLength();
}

// Writes at most one frame, with the sequence header before it where due, and returns the lines
// written. The step that closes a sequence after its frames returns 0, so 0 does not mean the save
// is done.
int AnimationSaver::step()
{
    KEL_FUNC();
    if (m_lSeqNames.isEmpty())
        return 0;
    int nLines = 0;
    KEL::String sSeq = m_lSeqNames.getAt(0);
    if (m_nFrame == -1) {
        KEL::String sHeader = KEL::String("seq ") + sSeq;
        if (m_pAnimation->getSequenceLoop(sSeq))
            sHeader += " loop";
        // Left out when equal, because the loader gives a sequence without "fps" the animation's
        // rate.
        if (m_pAnimation->getSequenceFps(sSeq) != m_pAnimation->getFps())
            sHeader += KEL::String::format(" fps %5.2lf", (double)m_pAnimation->getSequenceFps(sSeq));
        writeText(sHeader + "\n");
        nLines = 1 + writeProps(m_pAnimation->getSequenceProps(sSeq));
        m_nFrame = 0;
    }

    if (m_nFrame >= m_pAnimation->getFrameCount(sSeq)) {
        m_nFrame = -1;
        m_lSeqNames.pop();
        ++m_nSeqIndex;
        // The script is stored after the last sequence, when the images it names have been added
        // and its text is complete.
        if (m_lSeqNames.isEmpty()) {
            KEL::SmartPtr<KEL::Stream> pReader(m_pText->createReader());
            m_pCompiler->addFile(pReader.getObject(), m_sName);
        }
        return nLines;
    }

    ImagePtr pImage = m_pAnimation->getFrameImage(sSeq, m_nFrame);
    KEL::String sImageName;
    // Keyed by the image's address, so an image shared by frames or sequences is stored once. The
    // addresses stay valid because m_pAnimation keeps the frames alive.
    if (KEL::HashNode<Image*, KEL::String>* pNode = m_hImageNames.findNode(pImage.getObject())) {
        sImageName = pNode->value;
    } else {
        // The text names every image by its archive name; an image met for
        // the first time is stored (as a PNG) and loaded by the script, with
        // its insertion point, before its first frame.
        sImageName = KEL::String::format("%s_%d_%X.bbb", (char const*)m_sName, (int)m_nSeqIndex, (unsigned)m_nFrame);
        m_hImageNames.setAt(pImage.getObject(), sImageName);
        KEL::SmartPtr<KEL::MemStream> pPicture(new KEL::MemStream());
        writePNG(pImage.getObject(), pPicture.getObject());
        KEL::SmartPtr<KEL::Stream> pReader(pPicture->createReader());
        m_pCompiler->addFile(pReader.getObject(), sImageName);
        writeText(KEL::String("load ") + sImageName + "\n");
        ++nLines;
        // No line is needed for 0, 0, which is the point "load" starts from.
        if (pImage->getInsPointX() != 0 || pImage->getInsPointY() != 0) {
            writeText(KEL::String::format("inspos %d %d ", pImage->getInsPointX(), pImage->getInsPointY()) +
                      sImageName + "\n");
            ++nLines;
        }
    }
    KEL::String sAdd = KEL::String("add ") + sImageName;
    int nRepeat = m_pAnimation->getFrameRepeat(sSeq, m_nFrame);
    // 1 is what "add" assumes when no repeat is given.
    if (nRepeat != 1)
        sAdd += KEL::String::format(" repeat %d", nRepeat);
    writeText(sAdd + "\n");
    // Written after the "add" line, since "prop" goes to the frame added last.
    nLines += 1 + writeProps(m_pAnimation->getFrameProps(sSeq, m_nFrame));
    ++m_nFrame;
    return nLines;
}
