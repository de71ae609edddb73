/*
 * Reads the game's cases from a script, one line at a time. readCases supplies a context that
 * remembers the case last opened, and processCommand attaches the lines that follow to that case.
 * Lines it does not know go to the base ScriptReader. The lists hold plain pointers: CaseList owns
 * its cases and each Case its steps and chapters, so a pointer from getCase is valid only while
 * the list lives.
 */
#include "game/menus/caselist.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/tokenfilereader.h"

#include <memory>

Case::~Case()
{
    for (int i = 0; i < m_lNodes.size(); ++i)
        delete m_lNodes.getAt(i);
    for (int i = 0; i < m_lChapters.size(); ++i)
        delete m_lChapters.getAt(i);
}

CaseList::CaseList() {}

CaseList::~CaseList()
{
    for (int i = 0; i < m_lCaseDefs.size(); ++i)
        delete m_lCaseDefs.getAt(i);
}

void CaseList::readCases(char const* psName)
{
    KEL_FUNC();
    // The context lasts for this one reading, but the cases stay. Nothing empties m_lCaseDefs, so
    // a second call appends to it.
    CaseSelectionCtx context;
    readFile(psName, &context);
}

Case* CaseList::getCase(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_lCaseDefs.size())
        return nullptr;
    return m_lCaseDefs.getAt(nIndex);
}

namespace {

// The current case of a total, step or chapter line.
Case* currentCase(CaseSelectionCtx* pContext, KEL::String const& sWord)
{
    if (!pContext || !pContext->m_pCase)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("CaseSelectionMode::processCommand : '%s' before Case", (char const*)sWord));
    return pContext->m_pCase;
}

} // namespace

bool CaseList::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                              KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // This has to come before the commands below: while a template is current, even a line
    // starting with "case" goes to the base class.
    if (pContext && pContext->m_pCurrentTemplate)
        return ScriptReader::processCommand(pContext, lTokens, pReader);

    // A reading started elsewhere without our context is read as one
    // without a current case.
    CaseSelectionCtx* pCtx = dynamic_cast<CaseSelectionCtx*>(pContext);
    KEL::String sCommand = lTokens.getAt(0).toLower();

    if (sCommand == "case") {
        KEL_ASSERT(lTokens.size() >= 1);
        Case* pCase = new Case();
        m_lCaseDefs.addTail(pCase);
        // Without our context the case is still added, but no line can attach to it, and
        // currentCase throws for the next total or step.
        if (pCtx)
            pCtx->m_pCase = pCase;
        return true;
    }
    if (sCommand == "puzzles" || sCommand == "ribbons" || sCommand == "keys") {
        KEL_ASSERT(lTokens.size() >= 2);
        Case* pCase = currentCase(pCtx, lTokens.getAt(0));
        // A repeated total for the same case replaces the earlier value.
        int nValue = getInt(lTokens, 1);
        if (sCommand == "puzzles")
            pCase->m_nPuzzles = nValue;
        else if (sCommand == "ribbons")
            pCase->m_nRibbons = nValue;
        else
            pCase->m_nKeys = nValue;
        return true;
    }
    if (sCommand == "casenode") {
        KEL_ASSERT(lTokens.size() >= 2);
        Case* pCase = currentCase(pCtx, lTokens.getAt(0));
        // The step and its chapter join the case only once the whole line
        // has been read: a line that fails leaves nothing behind.
        std::unique_ptr<CaseNode> pNode(new CaseNode());
        pNode->m_nKind = getInt(lTokens, 1);
        // Token 0 is the command and token 1 the kind, so "casenode 3 a b" stores kind 3 with the
        // arguments "a" and "b".
        for (int i = 2; i < lTokens.size(); ++i)
            pNode->m_lArgs.addTail(lTokens.getAt(i));
        std::unique_ptr<JournalChapter> pChapter;
        if (pNode->m_nKind == CaseNode::KIND_CHAPTER) {
            // A chapter step needs two arguments for its key: "2" and "5" give "jn_c2_5".
            KEL::String sKey = KEL::String::format("jn_c%s_%s", (char const*)pNode->m_lArgs.getAt(0),
                                                   (char const*)pNode->m_lArgs.getAt(1));
            GameApp* pApp = GameApp::getInstance();
            // With no application or no such text the step is kept without a chapter. A case can
            // therefore hold fewer chapters than chapter steps, and their indexes need not
            // correspond.
            if (pApp && pApp->hasString(sKey)) {
                // The text must hold at least three fields, as in "Left|Right|Body".
                KEL::List<KEL::String> lFields = KEL::String(pApp->getString(sKey)).split("|");
                pChapter.reset(new JournalChapter());
                pChapter->m_sLeftTitle = lFields.getAt(0);
                pChapter->m_sRightTitle = lFields.getAt(1);
                pChapter->m_sText = lFields.getAt(2);
            }
        }
        // Released only after the list has the pointer, so the step is still freed if adding it
        // throws.
        pCase->m_lNodes.addTail(pNode.get());
        pNode.release();
        if (pChapter) {
            pCase->m_lChapters.addTail(pChapter.get());
            pChapter.release();
        }
        return true;
    }
    return ScriptReader::processCommand(pContext, lTokens, pReader);
}
