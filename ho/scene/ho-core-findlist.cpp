// HiddenObjectCore: item selectors and the find list.
#include "ho/scene/ho-core.h"

#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// Selectors

HOItemList HiddenObjectCore::selectItems(char const* psSelector)
{
    KEL_FUNC();
    HOItemList lResult;
    KEL::List<KEL::String> lWords = KEL::String(psSelector).split(nullptr);
    for (int i = 0; i < lWords.getLength(); ++i) {
        KEL::String sWord = lWords.getAt(i);
        KEL::String sLower = sWord.toLower();
        if (sLower.left(4) == "tag:") {
            KEL::List<KEL::String> lParts = sLower.substring(4).split("=");
            // "tag:" and "tag:=" name no tag at all.
            if (lParts.isEmpty())
                KEL_THROW(FatalErrorException, KEL::String::format("Bad tag selector '%s'", (char const*)sWord));
            if (lParts.getLength() == 1)
                lResult.append(selectByTag(m_lAllItems, lParts.getAt(0)));
            else
                lResult.append(selectByTagValue(m_lAllItems, lParts.getAt(0), lParts.joinRange("=", 1, -1)));
        } else if (sLower.left(7) == "nottag:") {
            lResult.append(selectWithoutTag(m_lAllItems, sLower.substring(7)));
        } else {
            if (!m_hAllItems.hasKey(sLower))
                KEL_THROW(FatalErrorException, KEL::String::format("Unknown item '%s'", (char const*)sWord));
            lResult.addTail(m_hAllItems.getAt(sLower));
        }
    }
    return lResult;
}

HOItemList HiddenObjectCore::selectByTag(HOItemList const& lItems, char const* psTag)
{
    KEL_FUNC();
    KEL::String sTag = KEL::String(psTag).toLower();
    HOItemList lResult;
    for (int i = 0; i < lItems.getLength(); ++i)
        if (lItems.getAtRef(i)->hTags.hasKey(sTag))
            lResult.addTail(lItems.getAt(i));
    return lResult;
}

HOItemList HiddenObjectCore::selectWithoutTag(HOItemList const& lItems, char const* psTag)
{
    KEL_FUNC();
    KEL::String sTag = KEL::String(psTag).toLower();
    HOItemList lResult;
    for (int i = 0; i < lItems.getLength(); ++i)
        if (!lItems.getAtRef(i)->hTags.hasKey(sTag))
            lResult.addTail(lItems.getAt(i));
    return lResult;
}

HOItemList HiddenObjectCore::selectByTagValue(HOItemList const& lItems, char const* psTag, char const* psValue)
{
    KEL_FUNC();
    KEL::String sTag = KEL::String(psTag).toLower();
    KEL::String sValue = KEL::String(psValue).toLower();
    HOItemList lResult;
    for (int i = 0; i < lItems.getLength(); ++i) {
        HOItemPtr pItem = lItems.getAt(i);
        if (pItem->hTags.hasKey(sTag) && pItem->hTags.getAt(sTag) == sValue)
            lResult.addTail(pItem);
    }
    return lResult;
}

// ---------------------------------------------------------------------------
// The find list

void HiddenObjectCore::buildFindList()
{
    KEL_FUNC();
    if (m_nPoolSize < 0) {
        for (int i = 0; i < m_lAllItems.getLength(); ++i) {
            HOItemPtr pItem = m_lAllItems.getAt(i);
            bool bFixed = pItem->pGroup && m_lFixedGroups.containsValue(pItem->pGroup);
            if (pItem->pGroup && pItem->pGroup->bStarting) {
                insertItem(pItem);
            } else if (bFixed) {
                insertItem(pItem);
                setItemInScene(pItem, false);
            }
        }
        return;
    }

    // First pass: what is placed at once, and the candidates.
    HOItemList lCandidates;
    for (int i = 0; i < m_lAllItems.getLength(); ++i) {
        HOItemPtr pItem = m_lAllItems.getAt(i);
        if (!pItem->pGroup || !pItem->pGroup->bStarting)
            continue;
        if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT)
            insertItem(pItem);
        else if (!m_lFixedGroups.containsValue(pItem->pGroup) && m_nPoolSize != 0)
            lCandidates.addTail(pItem);
    }

    // The items of the fixed groups that the first pass has not placed
    // already (other classes in a starting group are placed there).
    HOItemList lFixedItems;
    for (int g = 0; g < m_lFixedGroups.getLength(); ++g) {
        HOGroupPtr pGroup = m_lFixedGroups.getAt(g);
        for (int i = 0; i < pGroup->lItems.getLength(); ++i) {
            HOItemPtr pItem = pGroup->lItems.getAt(i);
            if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT && pGroup->bStarting)
                continue;
            lFixedItems.addTail(pItem);
        }
    }

    HOItemList lPicks;
    HOItemList lLeftovers;
    if (m_nPoolSize == 0) {
        lPicks = lFixedItems;
    } else {
        for (int nAttempt = 1;; ++nAttempt) {
            int nRemaining = m_nPoolSize;
            lLeftovers = lCandidates;
            lPicks.removeAll();
            while (nRemaining > 0 && !lLeftovers.isEmpty()) {
                int nIndex = m_Random.getInt(0, lLeftovers.getLength() - 1);
                HOGroupPtr pGroup = lLeftovers.getAt(nIndex)->pGroup;
                // The whole group, even when it holds more than remain.
                for (int i = 0; i < pGroup->lItems.getLength(); ++i) {
                    HOItemPtr pItem = pGroup->lItems.getAt(i);
                    lPicks.addTail(pItem);
                    lLeftovers.removeValue(pItem);
                    if (!m_bGroupPool)
                        --nRemaining;
                }
                if (m_bGroupPool)
                    --nRemaining;
            }
            if (nRemaining >= 0 || nAttempt >= 100)
                break;
        }
        // The fixed items spread at random between the picks, in order.
        int nNext = 0;
        for (int i = 0; i < lFixedItems.getLength(); ++i) {
            int nIndex = m_Random.getInt(nNext, lPicks.getLength() - 1);
            if (nIndex < nNext)
                nIndex = nNext;
            lPicks.addAt(nIndex, lFixedItems.getAt(i));
            nNext = nIndex + 1;
        }
    }

    for (int i = 0; i < lPicks.getLength(); ++i) {
        HOItemPtr pItem = lPicks.getAt(i);
        insertItem(pItem);
        if (!pItem->pGroup->bStarting && m_lFixedGroups.containsValue(pItem->pGroup))
            setItemInScene(pItem, false);
    }
    for (int i = 0; i < lLeftovers.getLength(); ++i) {
        HOItemPtr pItem = lLeftovers.getAt(i);
        insertItem(pItem);
        pItem->nState = HOItem::STATE_SHOWN;
    }
}
