/*
 * Judges items by sets rather than singly: a set counts as complete, and shows its correct
 * pictures, when all its members are marked right. The base's checkSolved marks the items through
 * markItemCorrect and markItemWrong, which here touch only the flag, and then calls
 * checkGroupSolved, which picks the pictures from those flags. m_bComplete carries the last result
 * over, both to tell a newly completed set from an old one and to keep its items from being
 * clicked. Clicks are handled here in full, while the swap's animation and callback are the
 * base's.
 */
#include "game/puzzles/pz-flowerbox.h"

#include "kel/callstack.h"
#include "kel/error.h"

FlowerboxHighGroup::FlowerboxHighGroup() : m_bComplete(false)
{
}

FlowerboxHighGroup::~FlowerboxHighGroup()
{
}

FlowerboxGroup::FlowerboxGroup()
{
}

FlowerboxGroup::~FlowerboxGroup()
{
}

// The empty sample lets checkGroupSolved call play on a definition without an SfxMatch line.
PuzzleFlowerbox::PuzzleFlowerbox(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleGroupSwap(psName, lDefinitionFiles), m_pSfxMatch(SoundSample::s_pEmpty)
{
}

PuzzleFlowerbox::~PuzzleFlowerbox()
{
}

SwapGroupPtr PuzzleFlowerbox::createGroup()
{
    return new FlowerboxGroup();
}

bool PuzzleFlowerbox::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                     KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "highlightinggroup") {
        if (!pCtx || isNULL(pCtx->pGroup))
            KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx->pGroup)"));
        FlowerboxGroup* pFGroup = dynamic_cast<FlowerboxGroup*>(pCtx->pGroup.getObject());
        pFGroup->lHighlightingGroups.addTail(new FlowerboxHighGroup());
        return true;
    }
    if (sKeyword == "item") {
        // The base goes first: it throws when no group is open, so pCtx can be used below, and it
        // leaves the new item in pCtx->pItem.
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        FlowerboxGroup* pFGroup = dynamic_cast<FlowerboxGroup*>(pCtx->pGroup.getObject());
        if (pFGroup->lHighlightingGroups.isEmpty())
            KEL_THROW(AssertFailException, KEL::String("Assertion failed : !pFGroup->lHighlightingGroups.isEmpty()"));
        pFGroup->lHighlightingGroups.getTail()->m_lMembers.addTail(pCtx->pItem);
        return true;
    }
    if (sKeyword == "sfxmatch") {
        requireTokens(lTokens, 2);
        m_pSfxMatch = new SoundSample(lTokens.getAt(1).toLower());
        return true;
    }
    return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
}

void PuzzleFlowerbox::markItemCorrect(SwapItemPtr pItem)
{
    pItem->m_bCorrect = true;
}

void PuzzleFlowerbox::markItemWrong(SwapItemPtr pItem)
{
    pItem->m_bCorrect = false;
}

bool PuzzleFlowerbox::isGroupCorrect(SwapGroupPtr pGroup)
{
    FlowerboxGroup* pFGroup = dynamic_cast<FlowerboxGroup*>(pGroup.getObject());
    bool bAll = true;
    for (int h = 0; h < pFGroup->lHighlightingGroups.getLength(); ++h) {
        FlowerboxHighGroupPtr pHigh = pFGroup->lHighlightingGroups.getAt(h);
        // The result is also stored, so calling this just before checkGroupSolved would use up the
        // change from incomplete to complete and the match sound would not play. A set without
        // members counts as complete.
        pHigh->m_bComplete = true;
        for (int m = 0; m < pHigh->m_lMembers.getLength(); ++m)
            if (!pHigh->m_lMembers.getAt(m)->m_bCorrect)
                pHigh->m_bComplete = false;
        bAll = bAll && pHigh->m_bComplete;
    }
    return bAll;
}

bool PuzzleFlowerbox::checkGroupSolved(SwapGroupPtr pGroup)
{
    KEL_FUNC();
    FlowerboxGroup* pFGroup = dynamic_cast<FlowerboxGroup*>(pGroup.getObject());
    bool bNewly = false;
    bool bAll = true;
    for (int h = 0; h < pFGroup->lHighlightingGroups.getLength(); ++h) {
        FlowerboxHighGroupPtr pHigh = pFGroup->lHighlightingGroups.getAt(h);
        bool bOk = true;
        for (int m = 0; m < pHigh->m_lMembers.getLength() && bOk; ++m)
            if (!pHigh->m_lMembers.getAt(m)->m_bCorrect) {
                bOk = false;
                bAll = false;
            }
        // One sound serves all sets completed by the same swap. A set that was complete at the
        // last check does not sound again.
        if (bOk && !pHigh->m_bComplete)
            bNewly = true;
        pHigh->m_bComplete = bOk;
        for (int m = 0; m < pHigh->m_lMembers.getLength(); ++m) {
            SwapItemPtr pMember = pHigh->m_lMembers.getAt(m);
            // With two of three members right bOk is false, so all three show the wrong picture,
            // the two right ones included.
            SpritePtr pShow = bOk ? pMember->m_pCorrectSprite : pMember->m_pWrongSprite;
            SpritePtr pHide = bOk ? pMember->m_pWrongSprite : pMember->m_pCorrectSprite;
            pHide->setVisible(false);
            pShow->setVisible(true);
            // The picture that was hidden did not travel with the swap, so it is brought to the
            // item's present place; the level undoes the raised one used while moving.
            pShow->setPosition(pMember->m_ptPosition);
            pShow->setZOrder(ITEM_Z);
        }
    }
    if (bNewly)
        m_pSfxMatch->play();
    return bAll;
}

bool PuzzleFlowerbox::onMouseButtonDown(int, int nX, int nY)
{
    KEL_FUNC();
    if (isEnding())
        return true;
    Point point((float)nX, (float)nY);
    SwapGroupPtr pChosenGroup;
    SwapItemPtr pChosen;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        if (pGroup->m_bBusy)
            continue;
        FlowerboxGroup* pFGroup = dynamic_cast<FlowerboxGroup*>(pGroup.getObject());
        for (int h = 0; h < pFGroup->lHighlightingGroups.getLength(); ++h) {
            FlowerboxHighGroupPtr pHigh = pFGroup->lHighlightingGroups.getAt(h);
            if (pHigh->m_bComplete)
                continue;
            for (int m = 0; m < pHigh->m_lMembers.getLength(); ++m) {
                SwapItemPtr pMember = pHigh->m_lMembers.getAt(m);
                // Members of sets not yet complete show their wrong picture, so that is the one
                // tested.
                if (!pMember->m_pWrongSprite->pointInsideOpaque(point, 0))
                    continue;
                // Of overlapping items, the one placed lower or further right.
                if (pChosen) {
                    Point later = pMember->m_pCorrectSprite->getPosition();
                    Point chosen = pChosen->m_pCorrectSprite->getPosition();
                    if (!(later.y > chosen.y || later.x > chosen.x))
                        continue;
                }
                pChosen = pMember;
                pChosenGroup = pGroup;
            }
        }
    }
    if (!pChosen)
        return true;
    if (pChosen == pChosenGroup->m_pSelected) {
        pChosenGroup->m_pSelected = nullptr;
        SpritePtr pHighlight = highlightOf(pChosen);
        if (pHighlight && hasSprite(pHighlight))
            removeSprite(pHighlight);
    } else if (isNULL(pChosenGroup->m_pSelected)) {
        m_pSfxPickUp->play();
        pChosenGroup->m_pSelected = pChosen;
        // Nothing has moved; the check is run because it adds the picked item's highlight to the
        // scene.
        checkSolved();
    } else {
        SwapItemPtr pSelected = pChosenGroup->m_pSelected;
        SpritePtr pHighlight = highlightOf(pSelected);
        if (pHighlight && hasSprite(pHighlight))
            removeSprite(pHighlight);
        // animateSwap marks the group busy, so its items are skipped by clicks until CB_SWAP_DONE
        // arrives.
        animateSwap(pSelected, pChosen);
        pChosenGroup->m_pSelected = nullptr;
    }
    return true;
}
