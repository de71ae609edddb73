// HiddenObjectCore: the command queue. Events put items on m_lPendingItems
// (the tail item is always processed next) and action names on the items;
// the loop of processCommands turns the names into commands and starts them
// one at a time. A command reports its end with CB_COMMAND_DONE, at once
// (inside runCommand) or later; a chain of commands that end at once runs
// in the loop, not by recursion.
#include "ho/scene/ho-core.h"

#include "engine/app/gameapp.h"
#include "ho/modes/suspendablemode.h"
#include "ho/modes/suspendablemodemanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

void HiddenObjectCore::completeCommand()
{
    KEL_FUNC();
    if (m_bProcessingCommand)
        finishCommand();
    if (!m_bInProcessCommands)
        processCommands();
}

void HiddenObjectCore::startNextCommand(HOItemPtr pItem)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pItem) && m_pProcessingItem == pItem);
    KEL_ASSERT(!pItem->lActionCommands.isEmpty());
    m_bBusy = 1;
    KEL::List<KEL::String> lCommand = pItem->lActionCommands.getAt(0);
    expandItemToken(pItem, lCommand);
    KEL::setCallStackNote(lCommand.join(" "));
    KEL_ASSERT(!m_bProcessingCommand);
    // Actions that keep re-triggering each other through commands that end
    // at once would hold the frame for ever.
    if (m_bInProcessCommands && ++m_nLoopCommands > MAX_COMMANDS_PER_RUN) {
        m_bInProcessCommands = false;
        KEL_THROW(FatalErrorException,
                  KEL::String::format("HiddenObjectCore::processCommands : more than %d commands in one run "
                                      "(item '%s', action '%s')",
                                      (int)MAX_COMMANDS_PER_RUN, (char const*)pItem->sId,
                                      (char const*)m_sLastAction));
    }
    m_bProcessingCommand = true;
    runCommand(pItem, lCommand);
}

void HiddenObjectCore::finishCommand()
{
    KEL_FUNC();
    KEL_ASSERT(m_bProcessingCommand);
    m_bProcessingCommand = false;
    HOItemPtr pItem = m_pProcessingItem;
    KEL::List<KEL::String> lCommand = pItem->lActionCommands.getAt(0);
    expandItemToken(pItem, lCommand);
    pItem->lActionCommands.remove(0);
    applyCommand(pItem, lCommand);
    KEL_ASSERT(!m_bProcessingCommand);
}

bool HiddenObjectCore::processItem(HOItemPtr pItem)
{
    KEL_FUNC();
    KEL_ASSERT(notNULL(pItem) && m_pProcessingItem == pItem);
    if (pItem->nState == HOItem::STATE_POSTPONED) {
        // The interrupted command runs again from its start.
        pItem->nState = pItem->nSavedState;
        startNextCommand(pItem);
        return true;
    }
    fetchNextAction(pItem);
    if (!pItem->lActionCommands.isEmpty()) {
        startNextCommand(pItem);
        return true;
    }
    onItemProcessed(pItem);
    return false;
}

void HiddenObjectCore::processCommands()
{
    KEL_FUNC();
    KEL_ASSERT(!m_bInProcessCommands);
    m_bInProcessCommands = true;
    m_nLoopCommands = 0;
    for (;;) {
        if (m_lPendingItems.isEmpty()) {
            m_bInProcessCommands = false;
            return;
        }
        m_pProcessingItem = m_lPendingItems.getTail();
        KEL_ASSERT(!m_bProcessingCommand);
        bool bStarted = processItem(m_pProcessingItem);
        if (bStarted && m_bProcessingCommand) {
            // It runs on; its CB_COMMAND_DONE starts the loop again.
            m_bInProcessCommands = false;
            return;
        }
    }
}

void HiddenObjectCore::onItemProcessed(HOItemPtr pItem)
{
    KEL_FUNC();
    KEL_ASSERT(m_pProcessingItem == pItem);
    switch (pItem->nOutcome) {
    case 0:
        pItem->nState = HOItem::STATE_INSCENE;
        break;
    case 2:
        // An item already found keeps its state: the held item takes its
        // own state as its outcome when it is used on another item, and its
        // later "Deselect" must not find it a second time (its task is
        // gone by then).
        if (pItem->nState != HOItem::STATE_FOUND)
            onItemFound(pItem);
        break;
    case 1:
        pItem->nState = HOItem::STATE_POSTPONED;
        break;
    default:
        break;
    }
    pItem->nOutcome = HOItem::OUTCOME_NONE;
    m_pProcessingItem = nullptr;
    m_bBusy = 0;
    m_lPendingItems.removeValue(pItem);
    if (pItem->nState == HOItem::STATE_POSTPONED) {
        m_bProcessingCommand = false;
        return;
    }
    completeCommand();
}

void HiddenObjectCore::processNextItem()
{
    KEL_FUNC();
    if (m_lPendingItems.isEmpty())
        return;
    m_pProcessingItem = m_lPendingItems.getTail();
    HOItemPtr pItem = m_pProcessingItem;
    if (!pItem->lActionCommands.isEmpty())
        startNextCommand(pItem);
    else
        onItemProcessed(pItem);
}

KEL::List<KEL::String>& HiddenObjectCore::expandItemToken(HOItemPtr pItem, KEL::List<KEL::String>& lTokens)
{
    KEL_FUNC();
    for (int i = 0; i < lTokens.getLength(); ++i)
        lTokens.setAt(i, lTokens.getAt(i).replaceNoCase("$ITEM", pItem->sId));
    return lTokens;
}

namespace {

// The id of an item in quotes, or NULL.
KEL::String quotedId(HOItem* pItem)
{
    return pItem ? KEL::String::format("'%s'", (char const*)pItem->sId) : KEL::String("NULL");
}

} // namespace

void HiddenObjectCore::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    switch (nId) {
    case CB_COMMAND_DONE: {
        HOItem* pItem = static_cast<HOItem*>(pData);
        if (pItem != m_pProcessingItem.getObject())
            KEL_THROW(FatalErrorException,
                      KEL::String::format("CB_COMMAND_DONE for item %s; processing item is %s",
                                          (char const*)quotedId(pItem),
                                          (char const*)quotedId(m_pProcessingItem.getObject())));
        completeCommand();
        break;
    }
    case CB_ITEM_FADED_OUT: {
        HOItem* pItem = static_cast<HOItem*>(pData);
        KEL_ASSERT(pItem != nullptr);
        KEL::List<KEL::String> lCommand(KEL::String("removeitem"), pItem->sId);
        applyCommand(m_pProcessingItem, lCommand);
        break;
    }
    case CB_TOGGLE_SCOPE:
        m_bScopeEffectsEnabled = !m_bScopeEffectsEnabled;
        refreshScopeEffects();
        break;
    case CB_MINIGAME_SOLVED:
    case CB_MINIGAME_SKIPPED:
    case CB_MINIGAME_FINISHED:
        onCallback(CB_COMMAND_DONE, m_pProcessingItem.getObject());
        break;
    case CB_MINIGAME_LATER: {
        HOItemPtr pItem = m_pProcessingItem;
        KEL_ASSERT(notNULL(pItem));
        KEL_ASSERT(m_pMiniGameHost != nullptr);
        pItem->nSavedState = pItem->nState;
        pItem->nSavedOutcome = pItem->nOutcome;
        SuspendableMode* pMode = dynamic_cast<SuspendableMode*>(static_cast<GameMode*>(pData));
        if (!pMode)
            KEL_THROW(FatalErrorException,
                      KEL::String::format("HiddenObjectCore::onCallback : item '%s': the mini-game put aside "
                                          "is not a suspendable mode",
                                          (char const*)pItem->sId));
        m_pMiniGameHost->suspendMode(pMode);
        pItem->nOutcome = 1;
        onItemProcessed(pItem);
        break;
    }
    default:
        break;
    }
}
