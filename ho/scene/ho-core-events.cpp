// HiddenObjectCore: scene events. Every event ends in triggerAction, which
// only queues: one action name on the item, the item on the pending list.
#include "ho/scene/ho-core.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"

void HiddenObjectCore::triggerAction(HOItemPtr pItem, char const* psEvent, HOItemPtr pSelectedItem)
{
    KEL_FUNC();
    KEL::String sEvent = KEL::String(psEvent).toLower();
    KEL::String sId = pItem->sId;
    KEL::String sGroup = pItem->pGroup ? pItem->pGroup->sName : KEL::String();
    KEL::List<KEL::String> lNames;
    if (sEvent == "usedwith") {
        KEL_ASSERT(notNULL(pSelectedItem));
        pSelectedItem->nOutcome = pSelectedItem->nState;
        KEL::String sHeld = pSelectedItem->sId;
        lNames.addTail(sHeld + ":" + sEvent + ":" + sId);
        lNames.addTail(sId + ":" + sEvent + ":" + sHeld);
        lNames.addTail(sHeld + ":" + sEvent + ":" + sGroup);
        lNames.addTail(sGroup + ":" + sEvent + ":" + sHeld);
        lNames.addTail(sHeld + ":" + sEvent);
        lNames.addTail(sId + ":" + sEvent);
        lNames.addTail(sGroup + ":" + sEvent);
        lNames.addTail(sEvent);
    } else {
        lNames.addTail(sId + ":" + sEvent);
        switch (getGroupPlace(pItem)) {
        case PLACE_FIRST:
            lNames.addHead(sGroup + ":First" + sEvent);
            break;
        case PLACE_LAST:
            lNames.addHead(sGroup + ":Last" + sEvent);
            break;
        case PLACE_MID: {
            int nCount = pItem->pGroup->lItems.getLength();
            int nPlace = nCount - countRemainingItems(pItem->pGroup) + 1;
            lNames.addHead(sGroup + ":Mid" + sEvent);
            lNames.addHead(sGroup + ":" + KEL::String::format("Item%d", nPlace) + sEvent);
            break;
        }
        default:
            break;
        }
        lNames.addTail(sGroup + ":" + sEvent);
        lNames.addTail(sEvent);
    }
    // Only the most specific name the scene has is queued; its conditions
    // are looked at when the queue takes it.
    for (int i = 0; i < lNames.getLength(); ++i) {
        if (hasAction(lNames.getAt(i))) {
            pItem->lPendingActions.addTail(lNames.getAt(i));
            break;
        }
    }
    if (!m_lPendingItems.containsValue(pItem))
        m_lPendingItems.addTail(pItem);
}

void HiddenObjectCore::runStartActions()
{
    KEL_FUNC();
    if (!m_pGlobalItem)
        return;
    KEL_ASSERT(isNULL(m_pProcessingItem));
    m_pGlobalItem->nOutcome = HOItem::OUTCOME_NONE;
    triggerAction(m_pGlobalItem, "Start", HOItemPtr());
    completeCommand();
}

void HiddenObjectCore::runEndActions()
{
    KEL_FUNC();
    m_bEndActionsDone = true;
    if (!m_pGlobalItem)
        return;
    KEL_ASSERT(isNULL(m_pProcessingItem));
    m_pGlobalItem->nOutcome = HOItem::OUTCOME_NONE;
    triggerAction(m_pGlobalItem, "End", HOItemPtr());
    completeCommand();
}

int HiddenObjectCore::countRemainingItems(HOGroupPtr pGroup)
{
    KEL_FUNC();
    HOGroupList lGroups;
    if (pGroup)
        lGroups.addTail(pGroup);
    else
        lGroups = m_lSceneGroups;
    int nCount = 0;
    for (int g = 0; g < lGroups.getLength(); ++g) {
        HOItemList const& lItems = lGroups.getAtRef(g)->lItems;
        for (int i = 0; i < lItems.getLength(); ++i) {
            int nState = lItems.getAtRef(i)->nState;
            if (nState != HOItem::STATE_FOUND && nState != HOItem::STATE_SHOWN)
                ++nCount;
        }
    }
    return nCount;
}

int HiddenObjectCore::getGroupPlace(HOItemPtr pItem)
{
    KEL_FUNC();
    if (!pItem->pGroup)
        return PLACE_ONLY;
    int nCount = pItem->pGroup->lItems.getLength();
    int nRemaining = countRemainingItems(pItem->pGroup);
    if (nCount == 1)
        return PLACE_ONLY;
    if (nRemaining == nCount)
        return PLACE_FIRST;
    if (nRemaining == 1)
        return PLACE_LAST;
    return PLACE_MID;
}

void HiddenObjectCore::onItemClicked(HOItemPtr pItem)
{
    KEL_FUNC();
    pItem->nOutcome = HOItem::OUTCOME_NONE;
    bool bNotPenalty = pItem->hTags.hasKey("notpenalty");
    if (pItem->nClass == HOItem::CLASS_SCENEITEM && !bNotPenalty)
        onMisclick();
    if (getSelectedItem()) {
        if (!onItemUsedWith(pItem))
            return;
    } else if (pItem->nClass == HOItem::CLASS_INVENTORY) {
        clearMisclicks();
        pItem->nOutcome = pItem->nState;
        selectItem(pItem);
    } else if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT ||
               (pItem->nClass == HOItem::CLASS_SCENEITEM && bNotPenalty)) {
        switch (pItem->nState) {
        case HOItem::STATE_INSCENE:
            clearMisclicks();
            triggerAction(pItem, "Click", HOItemPtr());
            pItem->nOutcome = 0;
            break;
        case HOItem::STATE_POSTPONED:
            // Resumes the commands that were put aside with the mini-game.
            clearMisclicks();
            pItem->nOutcome = pItem->nSavedOutcome;
            if (!m_lPendingItems.containsValue(pItem))
                m_lPendingItems.addTail(pItem);
            break;
        case HOItem::STATE_SHOWN:
            pItem->nOutcome = HOItem::STATE_SHOWN;
            onMisclick();
            break;
        default:
            break;
        }
    }
    if (!m_bProcessingCommand && !m_bInProcessCommands)
        completeCommand();
}

bool HiddenObjectCore::onItemUsedWith(HOItemPtr pItem)
{
    KEL_FUNC();
    HOItemPtr pHeld = getSelectedItem();
    if (pItem == pHeld) {
        pItem->nOutcome = pItem->nState;
        return false;
    }
    if (pItem->nState == HOItem::STATE_POSTPONED || pItem->nState == HOItem::STATE_SHOWN)
        return true;
    clearMisclicks();
    triggerAction(pItem, "UsedWith", pHeld);
    pItem->nOutcome = pItem->nState;
    return true;
}

void HiddenObjectCore::selectItem(HOItemPtr pItem)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    if (m_pSelectedSprite) {
        removeSprite(m_pSelectedSprite);
        m_pSelectedSprite = nullptr;
    }
    HOItemPtr pOld = m_pSelectedItem;
    bool bDeselected = false;
    if (pOld && pOld != pItem) {
        triggerAction(pOld, "Deselect", HOItemPtr());
        bDeselected = true;
    }
    if (pItem) {
        m_pSelectedItem = pItem;
        if (pItem != pOld)
            triggerAction(pItem, "Select", HOItemPtr());
        KEL_ASSERT(notNULL(pItem->pImage));
        ImagePtr pPicture = pItem->pImage->clone(false);
        if (pItem->nSelectedOffsetX == -1 && pItem->nSelectedOffsetY == -1)
            pPicture->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        else
            pPicture->setInsPoint(pItem->nSelectedOffsetX, pItem->nSelectedOffsetY);
        m_pSelectedSprite = new Sprite(pPicture, pApp->getMousePosition(), 1312);
        addSprite(m_pSelectedSprite);
        pApp->setCursorVisible(false);
    } else {
        pApp->setCursorVisible(true);
        m_pSelectedItem = nullptr;
    }
    updateCursor();
    if (bDeselected && !m_pProcessingItem && !m_bProcessingCommand && !m_bInProcessCommands)
        completeCommand();
}

void HiddenObjectCore::addItem(HOItemPtr pItem, char const* psEffect)
{
    KEL_FUNC();
    if (m_hSceneItems.hasKey(pItem->sId) && pItem->nState != HOItem::STATE_HIDDEN)
        KEL_THROW(FatalErrorException, KEL::String::format("Item '%s' already in scene, state: %u",
                                                           (char const*)pItem->sId, (unsigned int)pItem->nState));
    insertItem(pItem);
    if (pItem->nClass == HOItem::CLASS_HIDDENOBJECT && pItem->nState != HOItem::STATE_FOUND)
        pItem->nState = HOItem::STATE_INSCENE;
    pItem->nOutcome = HOItem::OUTCOME_NONE;
    triggerAction(pItem, "Add", HOItemPtr());
    if (psEffect && *psEffect)
        showItemEffect(pItem, psEffect);
}

void HiddenObjectCore::removeItem(HOItemPtr pItem, char const* psEffect)
{
    KEL_FUNC();
    if (!m_hSceneItems.hasKey(pItem->sId))
        KEL_THROW(FatalErrorException, KEL::String::format("Item '%s' not in scene", (char const*)pItem->sId));
    if (psEffect && *psEffect) {
        // The item stays until its fade-out has run (callback 3002).
        hideItemEffect(pItem, psEffect);
        if (!pItem->hTags.hasKey("notclickable"))
            pItem->hTags.setAt("notclickable", "true");
        return;
    }
    m_hSceneItems.removeKey(pItem->sId);
    int nIndex = m_lSceneItems.indexOf(pItem);
    if (nIndex < 0)
        KEL_THROW(FatalErrorException, KEL::String::format("Item '%s' not in scene", (char const*)pItem->sId));
    m_lSceneItems.remove(nIndex);
    if (pItem->pGroup) {
        bool bGroupInScene = false;
        HOItemList const& lItems = pItem->pGroup->lItems;
        for (int i = 0; i < lItems.getLength() && !bGroupInScene; ++i)
            bGroupInScene = m_hSceneItems.hasKey(lItems.getAtRef(i)->sId);
        if (!bGroupInScene)
            m_lSceneGroups.removeValue(pItem->pGroup);
    }
    removeSprite(pItem->pSprite);
    pItem->nOutcome = HOItem::OUTCOME_NONE;
    triggerAction(pItem, "Remove", HOItemPtr());
}

void HiddenObjectCore::onItemFound(HOItemPtr pItem)
{
    KEL_FUNC();
    markItemFound(pItem);
    playFoundEffect(pItem);
}
