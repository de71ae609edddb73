/*
 * Runs line-based command scripts: a line is cut into tokens, bracketed tokens are grouped, and
 * the first token selects the command. readFile and readLines lead to runLines, which feeds the
 * lines one by one to processCommand; an Include re-enters readFile, and a template call puts its
 * arguments into stored lines and sends them back through processCommand. The context carries the
 * templates from file to file, while the script reader itself keeps the token cursor, the include
 * depth and the running calls. A command may pause the read; the open files then wait in members
 * until resume continues them, innermost first.
 */
#include "engine/app/scriptreader.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <limits.h>
#include <stdint.h>

namespace {

// The reader of a script read by name: it keeps the name and, for every
// piece of the text between line ends, the line of the file it starts on,
// for error texts (the token reader numbers pieces, and blank lines make no
// piece).
class NamedScriptReader : public KEL::TokenFileReader {
public:
    NamedScriptReader(char const* psText, char const* psName) : KEL::TokenFileReader(psText), m_sName(psName)
    {
        KEL_FUNC();
        int nLine = 1;
        bool bInPiece = false;
        // For "A", a blank line and "B" the list becomes 1, 3: the blank line raises the line
        // number but adds no entry.
        for (char const* p = psText; *p; ++p) {
            if (*p == '\r' || *p == '\n') {
                // A carriage return followed by a line feed is one line end; without the skip each
                // such line would count twice.
                if (*p == '\r' && p[1] == '\n')
                    ++p;
                ++nLine;
                bInPiece = false;
            } else if (!bInPiece) {
                m_lPieceLines.addTail(nLine);
                bInPiece = true;
            }
        }
    }

    // The file line of the current line.
    int getFileLine() const
    {
        int nPiece = getLineNumber();
        // The piece number counts from 0. Outside the list, the piece number plus one stands in
        // for the file line.
        return nPiece >= 0 && nPiece < m_lPieceLines.getLength() ? m_lPieceLines.getAt(nPiece) : nPiece + 1;
    }

    KEL::String m_sName;

private:
    KEL::List<int> m_lPieceLines;
};

// The number written at psDigits (decimal digits up to the first other
// character), held at INT_MAX instead of overflowing.
int readParameterNumber(char const* psDigits)
{
    // The check follows every digit, so the value never exceeds ten times INT_MAX plus 9, which 64
    // bits hold easily.
    int64_t nValue = 0;
    for (char const* p = psDigits; *p >= '0' && *p <= '9'; ++p) {
        nValue = nValue * 10 + (*p - '0');
        if (nValue > INT_MAX)
            return INT_MAX;
    }
    return (int)nValue;
}

// A copy of the tokens from nFirst on.
KEL::List<KEL::String> tokensFrom(KEL::List<KEL::String> const& lTokens, int nFirst)
{
    KEL::List<KEL::String> lResult;
    for (int i = nFirst; i < lTokens.getLength(); ++i)
        lResult.addTail(lTokens.getAt(i));
    return lResult;
}

} // namespace

// ---------------------------------------------------------------------------
// Templates and read state

ScriptReaderTemplate::ScriptReaderTemplate(char const* psName)
    : m_sName(KEL::String(psName).toLower()), m_nParamCount(0), m_nRangeArg(0), m_nRangeCount(0),
      m_nRangeFirst(0), m_nRangeWidth(1)
{
    KEL_FUNC();
    resetRange();
}

ScriptReaderTemplate::~ScriptReaderTemplate()
{
}

// A count of 0 means that no range is in force; runTemplate then runs the body once. Width 1 means
// no zero padding.
void ScriptReaderTemplate::resetRange()
{
    m_nRangeArg = 0;
    m_nRangeCount = 0;
    m_nRangeFirst = 0;
    m_nRangeWidth = 1;
}

ScriptReaderContext::ScriptReaderContext() : m_hTemplates(97)
{
}

ScriptReaderContext::~ScriptReaderContext()
{
    KEL_FUNC();
    m_pCurrentTemplate = nullptr;
    m_hTemplates.removeAll();
}

// ---------------------------------------------------------------------------
// Scope guards

// One level of Include while it lives.
class ScriptReader::IncludeScope {
public:
    explicit IncludeScope(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    // Runs on a throw and on a pause as well, so the depth is back at its old value whenever the
    // Include command is left. resume works the depth out again from the waiting files.
    ~IncludeScope() { --m_nDepth; }

private:
    int& m_nDepth;
};

// One running template call: its name on the list of running calls and its
// range, which is cleared again when the call ends (also by an exception).
class ScriptReader::TemplateScope {
public:
    TemplateScope(KEL::List<KEL::String>& lRunning, ScriptReaderTemplatePtr pTemplate)
        : m_lRunning(lRunning), m_pTemplate(pTemplate)
    {
        m_lRunning.addTail(pTemplate->m_sName);
    }
    // Takes the last name off the list, so scopes must end in the reverse order of their creation,
    // as local objects do. Without the reset, a later call with no range would repeat the body as
    // often as this one did.
    ~TemplateScope()
    {
        m_pTemplate->resetRange();
        m_lRunning.remove(m_lRunning.getLength() - 1);
    }

private:
    KEL::List<KEL::String>& m_lRunning;
    // A counted reference: a body line can include a file that defines the same name again, which
    // replaces the table's entry while this template is still running.
    ScriptReaderTemplatePtr m_pTemplate;
};

// ---------------------------------------------------------------------------
// Construction

ScriptReader::ScriptReader()
    : m_bDebug(false),
      m_bSRPaused(false),
      m_nIncludeDepth(0),
      m_nTokenCursor(0),
      m_pSavedReader(nullptr),
      m_pSavedContext(nullptr),
      m_bErrorOnUnknownCommand(true),
      m_bGroupTokens(true),
      m_bOwnSavedContext(false)
{
}

ScriptReader::~ScriptReader()
{
    KEL_FUNC();
    // A read left paused still holds its readers (and perhaps its context).
    delete m_pSavedReader;
    m_lSuspendedReaders.deleteAll();
    if (m_bOwnSavedContext)
        delete m_pSavedContext;
}

// runLines asks for this object once per run and hands it every line it reads.
ScriptReader* ScriptReader::getCommandTarget()
{
    return this;
}

// Called by runLines when the outermost file has run to its end, before its reader and an owned
// context are deleted. A run that ends in a pause or a throw does not get here; after a pause, the
// resumed run does.
void ScriptReader::onScriptFinished()
{
}

void ScriptReader::setDebug(bool bDebug)
{
    m_bDebug = bDebug;
}

bool ScriptReader::isDebug() const
{
    return m_bDebug;
}

void ScriptReader::setErrorOnUnknownCommand(bool bError)
{
    m_bErrorOnUnknownCommand = bError;
}

// The text begins with a blank, and is empty without a reader, so callers append it directly to a
// message.
KEL::String ScriptReader::describeLocation(KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    if (!pReader)
        return KEL::String();
    NamedScriptReader* pNamed = dynamic_cast<NamedScriptReader*>(pReader);
    if (pNamed)
        return KEL::String::format(" in '%s' at line %d", (char const*)pNamed->m_sName, pNamed->getFileLine());
    // Text handed over directly: the number of the piece, counted from 1.
    return KEL::String::format(" at line %d", pReader->getLineNumber() + 1);
}

// ---------------------------------------------------------------------------
// Reading

void ScriptReader::readFile(char const* psName, ScriptReaderContext* pContext)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp != nullptr);
    KEL::SmartPtr<KEL::Resource> pResource = pApp->getResource(psName);
    KEL::String sText = pResource->toString();
    // The text has been copied, so the resource need not stay referenced while the lines run,
    // which may include further files.
    pResource = nullptr;
    readLines(new NamedScriptReader(sText, psName), pContext);
}

// Takes over the reader, which the caller must not use or delete afterwards. A context passed in
// stays the caller's, and so do the templates defined in it; without one, a new context is made
// for this read alone.
void ScriptReader::readLines(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext)
{
    KEL_FUNC();
    KEL_ASSERT(pReader != nullptr);
    bool bOwnContext = pContext == nullptr;
    if (bOwnContext)
        pContext = new ScriptReaderContext;
    runLines(pReader, pContext, bOwnContext);
}

// The heart of the reading, used for fresh and for resumed files alike. A run ends in one of four
// ways: the outermost file is done, an included file is done, a command paused, or a line threw.
// Each has its own rule for who releases the reader and the context, and the guard covers only the
// last.
void ScriptReader::runLines(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext, bool bOwnContext)
{
    KEL_FUNC();
    KEL_ASSERT(pReader != nullptr && pContext != nullptr);
    // Releases the reader (and an owned context) when a line throws; a pause
    // made by the failing line is dropped with them.
    struct FailureGuard {
        ScriptReader* m_pOwner;
        KEL::TokenFileReader* m_pReader;
        ScriptReaderContext* m_pContext;
        bool m_bOwnContext;
        bool m_bArmed;
        ~FailureGuard()
        {
            if (!m_bArmed)
                return;
            if (m_pOwner->m_bSRPaused && m_pOwner->m_pSavedReader == m_pReader) {
                m_pOwner->m_bSRPaused = false;
                m_pOwner->m_pSavedReader = nullptr;
                m_pOwner->m_pSavedContext = nullptr;
            }
            delete m_pReader;
            if (m_bOwnContext)
                delete m_pContext;
        }
    } guard = {this, pReader, pContext, bOwnContext, true};

    ScriptReader* pTarget = getCommandTarget();
    // A pause is noticed here, between lines, once the command that asked for it has returned. The
    // reader then stands behind that line, so resuming does not run it again.
    while (!pReader->atEnd() && !m_bSRPaused) {
        pReader->nextLine();
        KEL::List<KEL::String>& lLine = pReader->getTokens();
        if (m_bDebug)
            GameApp::log("Reading Line: \"%s : \"\n", (char const*)lLine.join(" "));
        // Lines of a definition are stored as read and grouped when they run.
        KEL::List<KEL::String> lTokens = pContext->m_pCurrentTemplate ? lLine : groupTokens(lLine);
        KEL::setCallStackNote(lTokens.join(" "));
        pTarget->processCommand(pContext, lTokens, pReader);
    }
    // No line can throw any more. From here on the code below decides what is kept and what is
    // deleted.
    guard.m_bArmed = false;

    // Runs unwind from the inside out. When file a includes b and b pauses, b's run returns first
    // with its reader already saved, then a's run adds its own reader to the list. The list is
    // therefore innermost first, the order in which resume needs it.
    if (m_bSRPaused) {
        // The paused file's reader was saved by pause; a file whose Include
        // led to it waits to be continued after it.
        if (pReader != m_pSavedReader)
            m_lSuspendedReaders.addTail(pReader);
        if (bOwnContext)
            m_bOwnSavedContext = true;
        return;
    }
    // An included file shares the context of the file that included it, so its end releases only
    // its reader and does not report the script as finished.
    if (m_nIncludeDepth == 0) {
        onScriptFinished();
        delete pReader;
        if (bOwnContext)
            delete pContext;
    } else {
        delete pReader;
    }
}

// ---------------------------------------------------------------------------
// Pause and resume

void ScriptReader::pause(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext)
{
    KEL_FUNC();
    KEL_ASSERT(!m_bSRPaused);
    // Only records the state; runLines does the stopping. The reader must be the one whose line is
    // being run, because runLines compares it with its own to tell the paused file from those that
    // include it. A second pause before resume fails the assertion.
    m_bSRPaused = true;
    m_pSavedReader = pReader;
    m_pSavedContext = pContext;
}

// Continues the paused file behind the line that paused, then each file whose Include led to it.
// The members are emptied before any line runs, because a resumed line may pause again and fill
// them anew.
void ScriptReader::resume()
{
    KEL_FUNC();
    KEL_ASSERT(m_bSRPaused);
    m_bSRPaused = false;
    KEL::TokenFileReader* pReader = m_pSavedReader;
    ScriptReaderContext* pContext = m_pSavedContext;
    m_pSavedReader = nullptr;
    m_pSavedContext = nullptr;

    // Releases what has not been handed to a run yet when a line throws,
    // and puts the include depth back in every case.
    struct ResumeGuard {
        ScriptReader* m_pOwner;
        KEL::List<KEL::TokenFileReader*> m_lOuter; // the including files, innermost first
        ScriptReaderContext* m_pContext;
        bool m_bOwnContext;
        int m_nBaseDepth;
        ~ResumeGuard()
        {
            m_pOwner->m_nIncludeDepth = m_nBaseDepth;
            m_lOuter.deleteAll();
            if (m_bOwnContext)
                delete m_pContext;
        }
    } guard = {this, m_lSuspendedReaders, pContext, m_bOwnSavedContext, m_nIncludeDepth};
    // The guard holds these readers now; leaving them in the member as well would have two owners
    // delete them.
    m_lSuspendedReaders.removeAll();
    m_bOwnSavedContext = false;

    for (;;) {
        bool bOutermost = guard.m_lOuter.isEmpty();
        // Rebuilds the depth each file had. If a includes b, b includes c and c pauses at base
        // depth 0, c resumes at 2, b at 1 and a at 0, so only the end of a counts as the end of
        // the script.
        m_nIncludeDepth = guard.m_nBaseDepth + guard.m_lOuter.getLength();
        // The outermost file's run releases an owned context at its end.
        bool bOwn = bOutermost && guard.m_bOwnContext;
        // Given up before the call: runLines deletes an owned context when a line throws, and the
        // guard would then delete it a second time.
        if (bOwn)
            guard.m_bOwnContext = false;
        runLines(pReader, pContext, bOwn);
        if (m_bSRPaused || bOutermost)
            break;
        // Taking the reader off the list also takes it away from the guard; the next runLines owns
        // it.
        pReader = guard.m_lOuter.remove(0);
    }
    // If b, included by a, is resumed and includes d, which pauses, runLines has listed b already;
    // appending a gives b, a, again innermost first. Emptying the guard's list and flag keeps it
    // from deleting what the members now hold.
    if (m_bSRPaused) {
        // Paused again: the files still waiting go behind those of the new pause.
        m_lSuspendedReaders.append(guard.m_lOuter);
        guard.m_lOuter.removeAll();
        if (guard.m_bOwnContext) {
            m_bOwnSavedContext = true;
            guard.m_bOwnContext = false;
        }
    }
}

// ---------------------------------------------------------------------------
// Built-in commands

bool ScriptReader::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                  KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Reading token 0 by index also sets the cursor to 1, so a getter called with -1 afterwards
    // takes the first argument. The name is lower-cased, so commands match in any case.
    KEL::String sCommand = getString(lTokens, 0, true);

    // While a definition is open, lines are stored and not run. Only DefTemplate and EndTemplate
    // are recognised; even an Include waits until the template is called.
    if (pContext && pContext->m_pCurrentTemplate) {
        if (sCommand == "deftemplate") {
            KEL_ASSERT(lTokens.size() >= 2);
            KEL_THROW(FatalErrorException, "Nested template definition not supported");
        }
        if (sCommand == "endtemplate") {
            endTemplateDefinition(pContext);
            return true;
        }
        KEL::String sLine = lTokens.join(" ");
        if (m_bDebug)
            GameApp::log("Adding to template : %s\n", (char const*)sLine);
        pContext->m_pCurrentTemplate->m_lLines.addTail(sLine);
        return true;
    }

    // "@box 1 2" is short for "Template box 1 2". The sign is cut off in a copy, so the caller's
    // tokens stay as they were read.
    if (sCommand[0] == '@') {
        KEL::List<KEL::String> lCall(lTokens);
        lCall.setAt(0, lTokens.getAt(0).substring(1));
        runTemplate(pContext, lCall, pReader);
        return true;
    }
    if (sCommand == "template") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::List<KEL::String> lCall = tokensFrom(lTokens, 1);
        runTemplate(pContext, lCall, pReader);
        return true;
    }
    if (sCommand == "deftemplate") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL_ASSERT(pContext != nullptr);
        ScriptReaderTemplatePtr pTemplate(new ScriptReaderTemplate(lTokens.getAt(1)));
        // From the next line on, everything is collected into this template. It enters the table
        // before it is complete, but no call can meet it half built, since no line runs until
        // EndTemplate.
        pContext->m_pCurrentTemplate = pTemplate;
        pContext->m_hTemplates.setAt(pTemplate->m_sName, pTemplate);
        if (m_bDebug)
            GameApp::log("Started defining template %s\n", (char const*)pTemplate->m_sName);
        return true;
    }
    if (sCommand == "endtemplate")
        KEL_THROW(FatalErrorException, "EndTemplate without matching DefTemplate");
    if (sCommand == "include") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::String sName = lTokens.getAt(1);
        // A file that includes itself, directly or through others, ends in this error instead of
        // using up the stack. The check comes before the scope raises the depth.
        if (m_nIncludeDepth >= SR_MAX_INCLUDE_DEPTH)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("Include of '%s' nested deeper than %d levels%s", (char const*)sName,
                                          (int)SR_MAX_INCLUDE_DEPTH, (char const*)describeLocation(pReader)));
        IncludeScope scope(m_nIncludeDepth);
        // The same context is passed on, so templates defined in the included file can be used
        // after the Include line.
        readFile(sName, pContext);
        return true;
    }
    if (sCommand == "processgroups") {
        KEL_ASSERT(lTokens.size() >= 2);
        // Index -1 continues at the cursor, which the command lookup above left at token 1. The
        // switch is a member, so it also applies to files included after this line.
        m_bGroupTokens = getBool(lTokens, -1);
        return true;
    }
    if (m_bErrorOnUnknownCommand)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Unknown command '%s'", (char const*)lTokens.getAt(0)));
    // False tells the caller that no built-in command matched and nothing was done.
    return false;
}

void ScriptReader::endTemplateDefinition(ScriptReaderContext* pContext)
{
    KEL_FUNC();
    ScriptReaderTemplatePtr pTemplate = pContext->m_pCurrentTemplate;
    if (m_bDebug) {
        GameApp::log("Finished defining template %s : \n", (char const*)pTemplate->m_sName);
        GameApp::log("-------------\n");
        for (int i = 0; i < pTemplate->m_lLines.getLength(); ++i)
            GameApp::log("%s\n", (char const*)pTemplate->m_lLines.getAt(i));
        GameApp::log("-------------\n");
    }

    int nCount = 0;
    // Finds the highest parameter number in the body; gaps do not matter. A body using $1 and $12
    // has 12 parameters. $0 does not raise the count, and $@ is passed over because no digit
    // follows the sign.
    for (int i = 0; i < pTemplate->m_lLines.getLength(); ++i) {
        KEL::String sLine = pTemplate->m_lLines.getAt(i);
        KEL::setCallStackNote(sLine);
        char const* psLine = sLine;
        for (char const* p = psLine; *p; ++p) {
            // Reading p[1] stays within the string: p[0] is not the terminator here, so at worst
            // p[1] is.
            if (p[0] != '$' || p[1] < '0' || p[1] > '9')
                continue;
            int nNumber = readParameterNumber(p + 1);
            if (nNumber > SR_MAX_TEMPLATE_PARAMETER)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("Template '%s' uses parameter $%d (at most $%d)",
                                              (char const*)pTemplate->m_sName, nNumber,
                                              (int)SR_MAX_TEMPLATE_PARAMETER));
            if (nNumber > nCount)
                nCount = nNumber;
        }
    }
    pTemplate->m_nParamCount = nCount;
    if (m_bDebug)
        GameApp::log("Template has %d parameters\n", nCount);
    // Ends the collecting; the next line runs as a command again.
    pContext->m_pCurrentTemplate = nullptr;
}

// ---------------------------------------------------------------------------
// Template calls

void ScriptReader::runTemplate(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                               KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    KEL_ASSERT(pContext != nullptr);
    // Templates are stored under lower-cased names, so the call's name must be lowered before the
    // lookup.
    KEL::String sName = lTokens.getAt(0).toLower();
    if (!pContext->m_hTemplates.hasKey(sName))
        KEL_THROW(FatalErrorException, KEL::String::format("Unknown template '%s'%s", (char const*)lTokens.getAt(0),
                                                           (char const*)describeLocation(pReader)));
    ScriptReaderTemplatePtr pTemplate = pContext->m_hTemplates.getAt(sName);

    // Nothing in the language ends a recursion, so a template found among
    // the running calls would run until the stack is gone.
    if (m_lRunningTemplates.containsValue(pTemplate->m_sName)) {
        // The chain shows the way round, for example "a > b > a".
        KEL::String sChain = m_lRunningTemplates.join(" > ") + " > " + pTemplate->m_sName;
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Template '%s' calls itself (%s)%s", (char const*)pTemplate->m_sName,
                                      (char const*)sChain, (char const*)describeLocation(pReader)));
    }
    // Limits chains of different templates, which the check above lets through.
    if (m_lRunningTemplates.getLength() >= SR_MAX_TEMPLATE_DEPTH)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Template '%s' nested deeper than %d levels%s", (char const*)pTemplate->m_sName,
                                      (int)SR_MAX_TEMPLATE_DEPTH, (char const*)describeLocation(pReader)));
    TemplateScope scope(m_lRunningTemplates, pTemplate);

    KEL::List<KEL::String> lArgs = groupTokens(lTokens);
    // Leaves the tokens alone and writes the range into the template's fields, which are read just
    // below and cleared when the scope ends.
    expandRanges(pContext, lArgs);
    // Token 0 is the template's name, so the arguments are tokens 1 to nArgs and $k is simply
    // token k.
    int nArgs = lArgs.getLength() - 1;
    int nParams = pTemplate->m_nParamCount;
    KEL::String sRest;
    // Arguments beyond the highest parameter go to $@. With $1 and $2 in the body and four
    // arguments, these are tokens 3 and 4.
    if (nParams < nArgs)
        sRest = lArgs.joinRange(" ", nParams + 1, nArgs);

    bool bRange = pTemplate->m_nRangeCount > 0;
    int nIterations = bRange ? pTemplate->m_nRangeCount : 1;
    int nRangeArg = pTemplate->m_nRangeArg;
    int nRangeFirst = pTemplate->m_nRangeFirst;
    int nRangeWidth = pTemplate->m_nRangeWidth;
    KEL::List<KEL::String> lBody(pTemplate->m_lLines);

    for (int nIteration = 0; nIteration < nIterations; ++nIteration) {
        for (int nLine = 0; nLine < lBody.getLength(); ++nLine) {
            KEL::String sLine = lBody.getAt(nLine).replace("$0", pTemplate->m_sName);
            // Parameters the call gave no argument for become empty text. This loop and the next
            // run from the highest number down: if $1 with value "a" went first, "$12" would turn
            // into "a2".
            for (int k = nParams; k > nArgs; --k)
                sLine = sLine.replace(KEL::String::format("$%d", k), "");
            for (int k = nArgs; k >= 1; --k) {
                KEL::String sValue;
                // The range's argument is a number that grows by one with each pass; the other
                // arguments stay the same. The sum is made in 64 bits, so a range near the top of
                // int does not overflow.
                if (bRange && k == nRangeArg)
                    sValue = KEL::String::format("%0*lld", nRangeWidth, (long long)nRangeFirst + nIteration);
                else
                    sValue = lArgs.getAt(k);
                sLine = sLine.replace(KEL::String::format("$%d", k), sValue);
            }
            // Replaced last, so a "$1" inside the surplus arguments stays as written.
            sLine = sLine.replace("$@", sRest);
            // The split follows the substitution, so an argument with blanks falls apart again.
            // With "a b" for $1, the line "Text $1" has three tokens, while "Text [$1]" is grouped
            // back into two.
            KEL::List<KEL::String> lParts = sLine.split(" ");
            if (lParts.isEmpty())
                continue;
            // A line left without tokens was skipped above, because processCommand reads token 0.
            KEL::List<KEL::String> lLine = groupTokens(lParts);
            processCommand(pContext, lLine, pReader);
        }
    }
}

void ScriptReader::expandRanges(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    KEL_ASSERT(pContext != nullptr);
    KEL::String sName = lTokens.getAt(0).toLower();
    if (!pContext->m_hTemplates.hasKey(sName))
        KEL_THROW(FatalErrorException, KEL::String::format("Unknown template '%s'", (char const*)lTokens.getAt(0)));
    ScriptReaderTemplatePtr pTemplate = pContext->m_hTemplates.getAt(sName);

    for (int i = 0; i < lTokens.getLength(); ++i) {
        KEL::String sToken = lTokens.getAt(i);
        // The scan ends at the first token starting with a brace, even when it has no comma: in
        // "{a} {1,3}" the second token sets no range.
        if (sToken[0] != '{')
            continue;
        // Only the first token that opens a range counts.
        int nComma = sToken.find(',');
        if (nComma < 0)
            return;
        KEL::String sFirst = sToken.substring(1, nComma - 1);
        // For "{08,10}" the first number is 8, the last 10 and the count 3. The one leading zero
        // makes the width 2, so the passes see 08, 09 and 10.
        int64_t nFirst = KEL::String::toInt(sFirst);
        int64_t nLast = KEL::String::toInt(sToken.substring(nComma + 1));
        int64_t nCount = nLast - nFirst + 1;
        if (nCount > SR_MAX_RANGE_COUNT)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("Range '%s' of template '%s' has more than %d numbers", (char const*)sToken,
                                          (char const*)pTemplate->m_sName, (int)SR_MAX_RANGE_COUNT));
        int nZeros = 0;
        while (sFirst[nZeros] == '0')
            ++nZeros;
        pTemplate->m_nRangeFirst = (int)nFirst;
        // A count of 0 or less puts no range in force.
        pTemplate->m_nRangeCount = nCount > 0 ? (int)nCount : 0;
        pTemplate->m_nRangeArg = i;
        pTemplate->m_nRangeWidth = 1 + nZeros;
        return;
    }
}

// ---------------------------------------------------------------------------
// Bracket grouping

KEL::List<KEL::String> ScriptReader::groupTokens(KEL::List<KEL::String> const& lTokens)
{
    KEL_FUNC();
    // With grouping off, brackets are ordinary characters and the tokens pass through unchanged.
    if (!m_bGroupTokens)
        return lTokens;
    // Square brackets are dropped and round ones kept: "[a", "b]", "c" becomes "a b", "c", while
    // "(1", "2)" becomes "(1 2)".
    KEL::List<KEL::String> lResult;
    bool bOpen = false;
    KEL::String sGroup;
    for (int i = 0; i < lTokens.getLength(); ++i) {
        KEL::String sToken = lTokens.getAt(i);
        char cFirst = sToken[0];
        // Groups do not nest: an opening token starts the group afresh.
        if (cFirst == '[') {
            bOpen = true;
            sGroup = sToken.substring(1);
        } else if (cFirst == '(') {
            bOpen = true;
            sGroup = sToken;
        } else if (bOpen) {
            sGroup += " ";
            sGroup += sToken;
        } else {
            lResult.addTail(sToken);
        }
        // The opening token is tested too, so "[a]" closes at once and gives "a", and "[]" gives
        // an empty token. The length check comes first because an empty token has no last
        // character.
        if (bOpen && sToken.getLength() > 0) {
            char cLast = sToken[-1];
            if (cLast == ']') {
                lResult.addTail(sGroup.left(-1));
                bOpen = false;
            } else if (cLast == ')') {
                lResult.addTail(sGroup);
                bOpen = false;
            }
        }
    }
    // A group still open at the end of the line is dropped.
    return lResult;
}

// ---------------------------------------------------------------------------
// Typed getters

int ScriptReader::takeCursor(int nIndex, int nCount)
{
    // Index -1 continues where the last getter stopped; any other index moves the cursor there
    // first. After getPoint at index 1 the cursor is 3, so getInt with -1 reads token 3. All lines
    // share this cursor, so a command that runs other lines must give an explicit index
    // afterwards.
    if (nIndex != -1)
        m_nTokenCursor = nIndex;
    int nAt = m_nTokenCursor;
    m_nTokenCursor += nCount;
    return nAt;
}

KEL::String ScriptReader::getString(KEL::List<KEL::String> const& lTokens, int nIndex, bool bLower)
{
    KEL_FUNC();
    KEL::String sToken = lTokens.getAt(takeCursor(nIndex, 1));
    return bLower ? sToken.toLower() : sToken;
}

int ScriptReader::getInt(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    return KEL::String::toInt(lTokens.getAt(takeCursor(nIndex, 1)));
}

float ScriptReader::getFloat(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    return KEL::String::toFloat(lTokens.getAt(takeCursor(nIndex, 1)));
}

bool ScriptReader::getBool(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    KEL::String sValue = getString(lTokens, nIndex, true);
    if (sValue == "true" || sValue == "yes" || sValue == "1")
        return true;
    if (sValue == "false" || sValue == "no" || sValue == "0")
        return false;
    // Any other word is an error and is not taken as false, so a misspelt value shows up.
    KEL_THROW(FatalErrorException, KEL::String::format("Invalid boolean value '%s'", (char const*)sValue));
}

Point ScriptReader::getPoint(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    // Both tokens are claimed in one step; the reads then use nAt, since the cursor is already
    // past them.
    int nAt = takeCursor(nIndex, 2);
    int nX = KEL::String::toInt(lTokens.getAt(nAt));
    int nY = KEL::String::toInt(lTokens.getAt(nAt + 1));
    return Point((float)nX, (float)nY);
}

Rect ScriptReader::getRect(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    // The four tokens are read in the order left, top, right, bottom.
    int nAt = takeCursor(nIndex, 4);
    int nLeft = KEL::String::toInt(lTokens.getAt(nAt));
    int nTop = KEL::String::toInt(lTokens.getAt(nAt + 1));
    int nRight = KEL::String::toInt(lTokens.getAt(nAt + 2));
    int nBottom = KEL::String::toInt(lTokens.getAt(nAt + 3));
    return Rect(nLeft, nTop, nRight, nBottom, true);
}

ImagePtr ScriptReader::getImage(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    KEL::String sName = getString(lTokens, nIndex, true);
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp != nullptr);
    return pApp->getImage(sName);
}

KEL::String ScriptReader::joinTokens(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    if (nIndex != -1)
        m_nTokenCursor = nIndex;
    KEL::String sResult;
    // Joins from the cursor to the end of the line, giving empty text when nothing is left. The
    // cursor stays at the first joined token, so a following getter with -1 reads that token
    // again.
    for (int i = m_nTokenCursor; i < lTokens.getLength(); ++i) {
        if (i > m_nTokenCursor)
            sResult += " ";
        sResult += lTokens.getAt(i);
    }
    return sResult;
}
