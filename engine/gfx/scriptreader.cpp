#include "engine/gfx/scriptreader.h"

#include "engine/core/log.h"
#include "engine/core/namedscriptreader.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/resources.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

namespace {

// The number written at psDigits (decimal digits up to the first other
// character), held at INT_MAX instead of overflowing.
int readParameterNumber(char const* psDigits)
{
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

// One piece of a template body prepared for a call: a run of the line's own
// text, or what one $ of the line stands for in this call. Each body line
// starts with a head piece that gives the length of the line's text apart
// from range numbers, how many range numbers it has and how many pieces
// follow, so that a line is put together walking forwards only.
struct BodyPiece {
    char const* m_psText;
    long long m_nLength;
    // The number of the current range step goes here instead of the text.
    bool m_bRangeNumber;
    // In a head piece: the range numbers and pieces of the line.
    int m_nRangeNumbers;
    int m_nPieces;
};

BodyPiece makePiece(char const* psText, long long nLength, bool bRangeNumber)
{
    BodyPiece piece = {psText, nLength, bRangeNumber, 0, 0};
    return piece;
}

// The texts of $0 ... $N of one call, by number.
class ParameterTexts {
public:
    explicit ParameterTexts(int nCount) : m_apTexts(new char const*[nCount]), m_nCount(nCount)
    {
        for (int i = 0; i < nCount; ++i)
            m_apTexts[i] = "";
    }
    ~ParameterTexts() { delete[] m_apTexts; }

    char const*& operator[](int nNumber) { return m_apTexts[nNumber]; }
    int getCount() const { return m_nCount; }

private:
    ParameterTexts(ParameterTexts const&) = delete;
    ParameterTexts& operator=(ParameterTexts const&) = delete;

    char const** m_apTexts;
    int m_nCount;
};

// The $ at p: "$0" is the name, "$<number>" up to the highest number the
// texts know is that text (the range number when the number is nRangeArg),
// "$@" is psRest. Returns false for any other $, which stays as written.
// psAfter is set to where the text goes on.
bool readSlot(char const* p, ParameterTexts& texts, int nRangeArg, char const* psRest, BodyPiece& slot,
              char const*& psAfter)
{
    char const* psText = nullptr;
    bool bRangeNumber = false;
    psAfter = p + 1;
    if (*psAfter == '0') {
        psText = texts[0];
        ++psAfter;
    } else if (*psAfter == '@') {
        psText = psRest;
        ++psAfter;
    } else if (*psAfter >= '1' && *psAfter <= '9') {
        int nNumber = readParameterNumber(psAfter);
        while (*psAfter >= '0' && *psAfter <= '9')
            ++psAfter;
        // A number beyond the template's parameter count is left as written.
        if (nNumber >= texts.getCount())
            return false;
        psText = texts[nNumber];
        bRangeNumber = nNumber == nRangeArg;
    } else {
        return false;
    }
    slot = makePiece(psText, (long long)strlen(psText), bRangeNumber);
    return true;
}

// Cuts the body lines into pieces, in one pass over each line. The pieces
// point into the lines, the texts and psRest, which must outlive them.
void cutBody(KEL::List<KEL::String> const& lBody, ParameterTexts& texts, int nRangeArg, char const* psRest,
             KEL::List<BodyPiece>& lPieces)
{
    KEL_FUNC();
    for (int nLine = 0; nLine < lBody.getLength(); ++nLine) {
        KEL::List<BodyPiece> lLine;
        BodyPiece head = makePiece("", 0, false);
        // The line's own text from psRun up to p is not cut yet.
        char const* psRun = lBody.getAtRef(nLine);
        char const* p = psRun;
        for (;;) {
            char const* psAfter = p + 1;
            BodyPiece slot = makePiece("", 0, false);
            bool bEnd = *p == 0;
            if (!bEnd && (*p != '$' || !readSlot(p, texts, nRangeArg, psRest, slot, psAfter))) {
                p = psAfter;
                continue;
            }
            if (p > psRun) {
                lLine.addTail(makePiece(psRun, p - psRun, false));
                head.m_nLength += p - psRun;
            }
            if (bEnd)
                break;
            lLine.addTail(slot);
            if (slot.m_bRangeNumber)
                ++head.m_nRangeNumbers;
            else
                head.m_nLength += slot.m_nLength;
            psRun = p = psAfter;
        }
        head.m_nPieces = lLine.getLength();
        lPieces.addTail(head);
        lPieces.append(lLine);
    }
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

// One level of a depth counter (Include, runs of lines) while it lives.
class ScriptReader::DepthScope {
public:
    explicit DepthScope(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~DepthScope() { --m_nDepth; }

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
    ~TemplateScope()
    {
        m_pTemplate->resetRange();
        m_lRunning.remove(m_lRunning.getLength() - 1);
    }

private:
    KEL::List<KEL::String>& m_lRunning;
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
      m_pLineReader(nullptr),
      m_bOwnSavedContext(false),
      m_nActiveRuns(0),
      m_nExpandedLines(0),
      m_nExpandedBytes(0)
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

ScriptReader* ScriptReader::getCommandTarget()
{
    return this;
}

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
    IResources* pResources = resources();
    KEL_ASSERT(pResources != nullptr);
    KEL::SmartPtr<KEL::Resource> pResource = pResources->getResource(psName);
    KEL::String sText = pResource->toString();
    pResource = nullptr;
    readLines(new NamedScriptReader(sText, psName), pContext);
}

void ScriptReader::readLines(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext)
{
    KEL_FUNC();
    KEL_ASSERT(pReader != nullptr);
    // A read of its own (not an Include inside a read): its count of
    // expanded lines starts here and goes on through its resumes.
    if (m_nActiveRuns == 0) {
        m_nExpandedLines = 0;
        m_nExpandedBytes = 0;
    }
    bool bOwnContext = pContext == nullptr;
    if (bOwnContext)
        pContext = new ScriptReaderContext;
    runLines(pReader, pContext, bOwnContext);
}

void ScriptReader::runLines(KEL::TokenFileReader* pReader, ScriptReaderContext* pContext, bool bOwnContext)
{
    KEL_FUNC();
    KEL_ASSERT(pReader != nullptr && pContext != nullptr);
    DepthScope run(m_nActiveRuns);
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
    while (!pReader->atEnd() && !m_bSRPaused) {
        pReader->nextLine();
        KEL::List<KEL::String>& lLine = pReader->getTokens();
        if (m_bDebug)
            engineLog("Reading Line: \"%s : \"\n", (char const*)lLine.join(" "));
        // Lines of a definition are stored as read and grouped when they run.
        KEL::List<KEL::String> lTokens = pContext->m_pCurrentTemplate ? lLine : groupTokens(lLine);
        KEL::setCallStackNote(lTokens.join(" "));
        // An Include inside the line runs lines of its own: the line's
        // reader is put back after it.
        struct LineScope {
            KEL::TokenFileReader*& m_rCurrent;
            KEL::TokenFileReader* m_pOuter;
            ~LineScope() { m_rCurrent = m_pOuter; }
        } lineScope = {m_pLineReader, m_pLineReader};
        m_pLineReader = pReader;
        pTarget->processCommand(pContext, lTokens, pReader);
    }
    guard.m_bArmed = false;

    if (m_bSRPaused) {
        // The paused file's reader was saved by pause; a file whose Include
        // led to it waits to be continued after it.
        if (pReader != m_pSavedReader)
            m_lSuspendedReaders.addTail(pReader);
        if (bOwnContext)
            m_bOwnSavedContext = true;
        return;
    }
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
    m_bSRPaused = true;
    m_pSavedReader = pReader;
    m_pSavedContext = pContext;
}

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
    m_lSuspendedReaders.removeAll();
    m_bOwnSavedContext = false;

    for (;;) {
        bool bOutermost = guard.m_lOuter.isEmpty();
        m_nIncludeDepth = guard.m_nBaseDepth + guard.m_lOuter.getLength();
        // The outermost file's run releases an owned context at its end.
        bool bOwn = bOutermost && guard.m_bOwnContext;
        if (bOwn)
            guard.m_bOwnContext = false;
        runLines(pReader, pContext, bOwn);
        if (m_bSRPaused || bOutermost)
            break;
        pReader = guard.m_lOuter.remove(0);
    }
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
    KEL::String sCommand = getString(lTokens, 0, true);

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
            engineLog("Adding to template : %s\n", (char const*)sLine);
        pContext->m_pCurrentTemplate->m_lLines.addTail(sLine);
        return true;
    }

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
        pContext->m_pCurrentTemplate = pTemplate;
        pContext->m_hTemplates.setAt(pTemplate->m_sName, pTemplate);
        if (m_bDebug)
            engineLog("Started defining template %s\n", (char const*)pTemplate->m_sName);
        return true;
    }
    if (sCommand == "endtemplate")
        KEL_THROW(FatalErrorException, "EndTemplate without matching DefTemplate");
    if (sCommand == "include") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::String sName = lTokens.getAt(1);
        if (m_nIncludeDepth >= SR_MAX_INCLUDE_DEPTH)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("Include of '%s' nested deeper than %d levels%s", (char const*)sName,
                                          (int)SR_MAX_INCLUDE_DEPTH, (char const*)describeLocation(pReader)));
        DepthScope scope(m_nIncludeDepth);
        readFile(sName, pContext);
        return true;
    }
    if (sCommand == "processgroups") {
        KEL_ASSERT(lTokens.size() >= 2);
        m_bGroupTokens = getBool(lTokens, -1);
        return true;
    }
    if (m_bErrorOnUnknownCommand)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Unknown command '%s'", (char const*)lTokens.getAt(0)));
    return false;
}

void ScriptReader::endTemplateDefinition(ScriptReaderContext* pContext)
{
    KEL_FUNC();
    ScriptReaderTemplatePtr pTemplate = pContext->m_pCurrentTemplate;
    if (m_bDebug) {
        engineLog("Finished defining template %s : \n", (char const*)pTemplate->m_sName);
        engineLog("-------------\n");
        for (int i = 0; i < pTemplate->m_lLines.getLength(); ++i)
            engineLog("%s\n", (char const*)pTemplate->m_lLines.getAt(i));
        engineLog("-------------\n");
    }

    int nCount = 0;
    for (int i = 0; i < pTemplate->m_lLines.getLength(); ++i) {
        KEL::String sLine = pTemplate->m_lLines.getAt(i);
        KEL::setCallStackNote(sLine);
        char const* psLine = sLine;
        for (char const* p = psLine; *p; ++p) {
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
        engineLog("Template has %d parameters\n", nCount);
    pContext->m_pCurrentTemplate = nullptr;
}

// ---------------------------------------------------------------------------
// Template calls

void ScriptReader::runTemplate(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                               KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    KEL_ASSERT(pContext != nullptr);
    KEL::String sName = lTokens.getAt(0).toLower();
    if (!pContext->m_hTemplates.hasKey(sName))
        KEL_THROW(FatalErrorException, KEL::String::format("Unknown template '%s'%s", (char const*)lTokens.getAt(0),
                                                           (char const*)describeLocation(pReader)));
    ScriptReaderTemplatePtr pTemplate = pContext->m_hTemplates.getAt(sName);

    // Nothing in the language ends a recursion, so a template found among
    // the running calls would run until the stack is gone.
    if (m_lRunningTemplates.containsValue(pTemplate->m_sName)) {
        KEL::String sChain = m_lRunningTemplates.join(" > ") + " > " + pTemplate->m_sName;
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Template '%s' calls itself (%s)%s", (char const*)pTemplate->m_sName,
                                      (char const*)sChain, (char const*)describeLocation(pReader)));
    }
    if (m_lRunningTemplates.getLength() >= SR_MAX_TEMPLATE_DEPTH)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Template '%s' nested deeper than %d levels%s", (char const*)pTemplate->m_sName,
                                      (int)SR_MAX_TEMPLATE_DEPTH, (char const*)describeLocation(pReader)));
    TemplateScope scope(m_lRunningTemplates, pTemplate);

    KEL::List<KEL::String> lArgs = groupTokens(lTokens);
    expandRanges(pContext, lArgs);
    int nArgs = lArgs.getLength() - 1;
    int nParams = pTemplate->m_nParamCount;
    KEL::String sRest;
    if (nParams < nArgs)
        sRest = lArgs.joinRange(" ", nParams + 1, nArgs);

    bool bRange = pTemplate->m_nRangeCount > 0;
    int nIterations = bRange ? pTemplate->m_nRangeCount : 1;
    int nRangeArg = bRange ? pTemplate->m_nRangeArg : 0;
    int nRangeFirst = pTemplate->m_nRangeFirst;
    int nRangeWidth = pTemplate->m_nRangeWidth;
    // The body as it was when the call started, whatever its lines define.
    KEL::List<KEL::String> lBody(pTemplate->m_lLines);

    // Nested ranges multiply: the whole call is counted before it runs.
    long long nLines = (long long)nIterations * lBody.getLength();
    if (nLines > SR_MAX_EXPANDED_LINES - m_nExpandedLines)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Template '%s' expands the read to more than %d lines%s",
                                      (char const*)pTemplate->m_sName, (int)SR_MAX_EXPANDED_LINES,
                                      (char const*)describeLocation(pReader)));
    m_nExpandedLines += nLines;

    // $0 is the name, $1 ... $N the arguments; a parameter with no argument
    // stands for nothing.
    ParameterTexts texts(nParams + 1);
    texts[0] = pTemplate->m_sName;
    for (int k = 1; k <= nArgs && k <= nParams; ++k)
        texts[k] = lArgs.getAtRef(k);
    KEL::List<BodyPiece> lPieces;
    cutBody(lBody, texts, nRangeArg, sRest, lPieces);

    for (int nIteration = 0; nIteration < nIterations; ++nIteration) {
        KEL::String sNumber;
        if (bRange)
            sNumber = KEL::String::format("%0*lld", nRangeWidth, (long long)nRangeFirst + nIteration);
        int nNumberLength = sNumber.getLength();
        // The pieces are walked forwards only, one step each.
        int nPiece = 0;
        while (nPiece < lPieces.getLength()) {
            BodyPiece const& head = lPieces.getAtRef(nPiece++);
            // A $ used many times over with a long argument makes long
            // lines: the text the read expands has a cap of its own.
            long long nLength = head.m_nLength + (long long)head.m_nRangeNumbers * nNumberLength;
            if (nLength > SR_MAX_EXPANDED_BYTES - m_nExpandedBytes)
                KEL_THROW(FatalErrorException,
                          KEL::String::format("Template '%s' expands the read to more than %d bytes%s",
                                              (char const*)pTemplate->m_sName, (int)SR_MAX_EXPANDED_BYTES,
                                              (char const*)describeLocation(pReader)));
            m_nExpandedBytes += nLength;
            KEL::String sLine;
            sLine.allocate((int)nLength + 1);
            char* pOut = sLine.getBuffer();
            for (int i = 0; i < head.m_nPieces; ++i) {
                BodyPiece const& piece = lPieces.getAtRef(nPiece++);
                if (piece.m_bRangeNumber) {
                    memcpy(pOut, (char const*)sNumber, (size_t)nNumberLength);
                    pOut += nNumberLength;
                } else {
                    memcpy(pOut, piece.m_psText, (size_t)piece.m_nLength);
                    pOut += piece.m_nLength;
                }
            }
            *pOut = 0;

            KEL::List<KEL::String> lParts = sLine.split(" ");
            if (lParts.isEmpty())
                continue;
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
        if (sToken[0] != '{')
            continue;
        // Only the first token that opens a range counts.
        int nComma = sToken.find(',');
        if (nComma < 0)
            return;
        KEL::String sFirst = sToken.substring(1, nComma - 1);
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
    if (!m_bGroupTokens)
        return lTokens;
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
    return getIntIn(lTokens, nIndex, -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Number");
}

float ScriptReader::getFloat(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    return getFloatIn(lTokens, nIndex, -(float)KEL::DATA_NUMBER_LIMIT, (float)KEL::DATA_NUMBER_LIMIT, "Number");
}

int ScriptReader::getIntIn(KEL::List<KEL::String> const& lTokens, int nIndex, int nMin, int nMax, char const* psWhat)
{
    KEL_FUNC();
    return KEL::dataInt(lTokens.getAt(takeCursor(nIndex, 1)), nMin, nMax, psWhat, describeCurrentLine());
}

float ScriptReader::getFloatIn(KEL::List<KEL::String> const& lTokens, int nIndex, float fMin, float fMax,
                               char const* psWhat)
{
    KEL_FUNC();
    return KEL::dataFloat(lTokens.getAt(takeCursor(nIndex, 1)), fMin, fMax, psWhat, describeCurrentLine());
}

KEL::String ScriptReader::describeCurrentLine() const
{
    return describeLocation(m_pLineReader);
}

bool ScriptReader::getBool(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    KEL::String sValue = getString(lTokens, nIndex, true);
    if (sValue == "true" || sValue == "yes" || sValue == "1")
        return true;
    if (sValue == "false" || sValue == "no" || sValue == "0")
        return false;
    KEL_THROW(FatalErrorException, KEL::String::format("Invalid boolean value '%s'", (char const*)sValue));
}

Point ScriptReader::getPoint(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    int nAt = takeCursor(nIndex, 2);
    KEL::String sWhere = describeCurrentLine();
    int nX = KEL::dataCoord(lTokens.getAt(nAt), "Point x", sWhere);
    int nY = KEL::dataCoord(lTokens.getAt(nAt + 1), "Point y", sWhere);
    return Point((float)nX, (float)nY);
}

Rect ScriptReader::getRect(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    int nAt = takeCursor(nIndex, 4);
    KEL::String sWhere = describeCurrentLine();
    int nLeft = KEL::dataCoord(lTokens.getAt(nAt), "Rectangle left", sWhere);
    int nTop = KEL::dataCoord(lTokens.getAt(nAt + 1), "Rectangle top", sWhere);
    int nRight = KEL::dataCoord(lTokens.getAt(nAt + 2), "Rectangle right", sWhere);
    int nBottom = KEL::dataCoord(lTokens.getAt(nAt + 3), "Rectangle bottom", sWhere);
    return Rect(nLeft, nTop, nRight, nBottom, true);
}

ImagePtr ScriptReader::getImage(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    KEL::String sName = getString(lTokens, nIndex, true);
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures != nullptr);
    return pPictures->getImage(sName);
}

GridPtr ScriptReader::getGrid(KEL::List<KEL::String> const& lTokens)
{
    KEL_FUNC();
    GridPtr pGrid = new Grid;
    pGrid->columns = getIntIn(lTokens, -1, 0, SR_MAX_GRID_CELLS, "Grid columns");
    pGrid->rows = getIntIn(lTokens, -1, 0, SR_MAX_GRID_CELLS, "Grid rows");
    pGrid->cellWidth = getFloat(lTokens);
    pGrid->cellHeight = getFloat(lTokens);
    if (lTokens.getLength() > 5)
        pGrid->origin = getPoint(lTokens);
    if (lTokens.getLength() > 7)
        pGrid->secondPoint = getPoint(lTokens);
    return pGrid;
}

KEL::String ScriptReader::joinTokens(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    KEL_FUNC();
    if (nIndex != -1)
        m_nTokenCursor = nIndex;
    KEL::String sResult;
    for (int i = m_nTokenCursor; i < lTokens.getLength(); ++i) {
        if (i > m_nTokenCursor)
            sResult += " ";
        sResult += lTokens.getAt(i);
    }
    return sResult;
}
