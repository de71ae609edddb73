#include "game/puzzles/pz-stickynote.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/gfx/image.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"

using pzlines::requireTokens;

SNSwapGroup::SNSwapGroup()
{
}

SNSwapGroup::~SNSwapGroup()
{
}

SNSwapItem::SNSwapItem()
{
}

SNSwapItem::~SNSwapItem()
{
}

PuzzleStickyNote::PuzzleStickyNote(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleGroupSwap(psName, lDefinitionFiles), m_bReady(true), m_ptHighlightOffset(0.0f, 0.0f),
      m_bLighting(false)
{
}

PuzzleStickyNote::~PuzzleStickyNote()
{
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        if (SNSwapGroup* pGroup = dynamic_cast<SNSwapGroup*>(m_lGroups.getAt(g).getObject()))
            pGroup->m_pTarget = nullptr;
}

SwapGroupPtr PuzzleStickyNote::createGroup()
{
    return new SNSwapGroup();
}

SwapItemPtr PuzzleStickyNote::createItem()
{
    return new SNSwapItem();
}

SpritePtr PuzzleStickyNote::glowOf(SwapItemPtr const& pItem)
{
    SNSwapItem* pNote = dynamic_cast<SNSwapItem*>(pItem.getObject());
    return pNote ? pNote->m_pGlow : SpritePtr();
}

KEL::SmartPtr<SNSwapGroup> PuzzleStickyNote::groupOf(void* pData) const
{
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        if (m_lGroups.getAt(g).getObject() == pData)
            return dynamic_cast<SNSwapGroup*>(m_lGroups.getAt(g).getObject());
    return nullptr;
}

KEL::SmartPtr<SNSwapItem> PuzzleStickyNote::noteOf(void* pData) const
{
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
            if (pGroup->m_lItems.getAt(i).getObject() == pData)
                return dynamic_cast<SNSwapItem*>(pGroup->m_lItems.getAt(i).getObject());
    }
    return nullptr;
}

bool PuzzleStickyNote::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "item") {
        requireTokens(lTokens, 1);
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        if (isNULL(pCtx->pGroup->m_pHighlight))
            pzlines::failAt("PuzzleStickyNote : a note needs its group's ItemHighlight (the glow) before it", pReader);
        SNSwapItem* pNote = dynamic_cast<SNSwapItem*>(pCtx->pItem.getObject());
        ImagePtr pGlowImage = pCtx->pGroup->m_pHighlight->getImage()->clone(false);
        pNote->m_pGlow = new Sprite(pGlowImage, pNote->m_ptPosition + m_ptHighlightOffset, GLOW_Z);
        addSprite(pNote->m_pGlow);
        pNote->m_pGlow->setAlpha(0.0f);
        return true;
    }
    if (sKeyword == "itemhighlight") {
        requireTokens(lTokens, 4);
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        float fX = getFloat(lTokens, 2);
        float fY = getFloat(lTokens, 3);
        m_ptHighlightOffset = Point(fX, fY);
        return true;
    }
    if (sKeyword == "correctcounterprefix") {
        requireTokens(lTokens, 2);
        if (!pCtx || isNULL(pCtx->pGroup))
            KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx->pGroup)"));
        // The number is formatted on its own: the prefix is a plain name.
        KEL::String sPrefix = lTokens.getAt(1);
        int nItems = pCtx->pGroup->m_lItems.getLength();
        for (int k = 0; k <= nItems; ++k) {
            SpritePtr pCounter = makeSprite(sPrefix + KEL::String::format("%02d", k), COUNTER_Z);
            addSprite(pCounter);
            pCounter->setVisible(false);
            m_lCounterSprites.addTail(pCounter);
        }
        return true;
    }
    return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
}

bool PuzzleStickyNote::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (isEnding() || !m_bReady) {
        PuzzleMode::onMouseButtonDown(nButton, nX, nY);
        return true;
    }
    return PuzzleGroupSwap::onMouseButtonDown(nButton, nX, nY);
}

void PuzzleStickyNote::selectItem(SwapItemPtr pItem)
{
    pItem->pGroup->m_pSelected = pItem;
    m_pSfxPickUp->play();
    SpritePtr pGlow = glowOf(pItem);
    pGlow->setPosition(pItem->m_ptPosition + m_ptHighlightOffset);
    pGlow->addController(new SCLinearFade(0.0f, 1.0f, FADE_TIME, true));
}

void PuzzleStickyNote::deselectItem(SwapItemPtr pItem)
{
    glowOf(pItem)->addController(new SCLinearFade(1.0f, 0.0f, FADE_TIME, true));
    pItem->pGroup->m_pSelected = nullptr;
}

void PuzzleStickyNote::swapItems(SwapItemPtr pClicked)
{
    KEL::SmartPtr<SNSwapGroup> pGroup = dynamic_cast<SNSwapGroup*>(pClicked->pGroup.getObject());
    m_bReady = false;
    pGroup->m_pTarget = pClicked;
    SpritePtr pGlow = glowOf(pClicked);
    pGlow->setPosition(pClicked->m_ptPosition + m_ptHighlightOffset);
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearFade(0.0f, 1.0f, FADE_TIME, true));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_TARGET_LIT, pGroup.getObject()));
    pGlow->addController(pQueue);
}

void PuzzleStickyNote::animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB)
{
    KEL_FUNC();
    SwapGroupPtr pGroup = pItemA->pGroup;
    int nA = pGroup->m_lItems.indexOf(pItemA);
    int nB = pGroup->m_lItems.indexOf(pItemB);
    if (nB == -1)
        KEL_THROW(AssertFailException,
                  KEL::String("Assertion failed : pItemA->pGroup->m_lItems.indexOf(pItemB) != -1"));
    Point ptA = pItemA->m_ptPosition;
    pItemA->m_ptPosition = pItemB->m_ptPosition;
    pItemB->m_ptPosition = ptA;
    SpritePtr pNoteA = pItemA->m_pCorrectSprite->isVisible() ? pItemA->m_pCorrectSprite : pItemA->m_pWrongSprite;
    SpritePtr pNoteB = pItemB->m_pCorrectSprite->isVisible() ? pItemB->m_pCorrectSprite : pItemB->m_pWrongSprite;
    Point fromA = pNoteA->getPosition();
    Point fromB = pNoteB->getPosition();
    float fDuration = (pItemA->m_ptPosition - fromA).getLength() / SPEED;
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(fromA, pItemA->m_ptPosition, fDuration, 0));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_ARRIVED, pGroup.getObject()));
    pNoteA->addController(pQueue);
    SpritePtr pGlowA = glowOf(pItemA);
    SpritePtr pGlowB = glowOf(pItemB);
    pGlowA->addController(new SCLinearPath(fromA + m_ptHighlightOffset, pItemA->m_ptPosition + m_ptHighlightOffset,
                                           fDuration, 0));
    pNoteB->addController(new SCLinearPath(fromB, pItemB->m_ptPosition, fDuration, 0));
    pGlowB->addController(new SCLinearPath(fromB + m_ptHighlightOffset, pItemB->m_ptPosition + m_ptHighlightOffset,
                                           fDuration, 0));
    pNoteA->setZOrder(MOVING_SELECTED_Z);
    pGlowA->setZOrder(MOVING_SELECTED_Z);
    pNoteB->setZOrder(MOVING_CLICKED_Z);
    pGlowB->setZOrder(MOVING_CLICKED_Z);
    pGroup->m_lItems.swap(nA, nB);
    pGroup->m_bBusy = true;
    m_pSfxSwap->play();
}

bool PuzzleStickyNote::isGroupCorrect(SwapGroupPtr pGroup)
{
    int nCount = pGroup->m_lItems.getLength();
    bool bAll = true;
    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
        if (!pGroup->m_lItems.getAt(i)->m_bCorrect) {
            bAll = false;
            --nCount;
        }
    for (int k = 0; k < m_lCounterSprites.getLength(); ++k)
        m_lCounterSprites.getAt(k)->setVisible(k == nCount);
    return bAll;
}

bool PuzzleStickyNote::checkGroupSolved(SwapGroupPtr pGroup)
{
    return isGroupCorrect(pGroup);
}

void PuzzleStickyNote::checkSolved()
{
    KEL_FUNC();
    bool bAll = true;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
            if (pItem->accepts(pGroup->m_lContainers.getAt(i)->m_sName))
                markItemCorrect(pItem);
            else
                markItemWrong(pItem);
        }
        if (!checkGroupSolved(pGroup))
            bAll = false;
    }
    if (!bAll || isEnding() || m_bLighting)
        return;
    // Every group right: the glows light together, the report follows;
    // input stops for good.
    m_bLighting = true;
    m_bReady = false;
    SwapItemPtr pLast;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            pLast = pGroup->m_lItems.getAt(i);
            pLast->m_pCorrectSprite->addController(new SCDelayController(
                GLOW_DELAY, new SCCallback(static_cast<GameMode*>(this), CB_GLOW, pLast.getObject())));
        }
    }
    if (pLast)
        pLast->m_pCorrectSprite->addController(
            new SCDelayController(REPORT_DELAY, new SCCallback(static_cast<GameMode*>(this), CB_REPORT, nullptr)));
    else
        onCallback(CB_SOLVED, nullptr);
}

void PuzzleStickyNote::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId < CB_SWAP_ENDED || nId > CB_ARRIVED) {
        PuzzleGroupSwap::onCallback(nId, pData);
        return;
    }
    if (nId == CB_REPORT) {
        onCallback(CB_SOLVED, nullptr);
        return;
    }
    if (nId == CB_GLOW) {
        if (KEL::SmartPtr<SNSwapItem> pNote = noteOf(pData)) {
            pNote->m_pGlow->setPosition(pNote->m_ptPosition + m_ptHighlightOffset);
            pNote->m_pGlow->setAlpha(1.0f);
        }
        return;
    }
    KEL::SmartPtr<SNSwapGroup> pGroup = groupOf(pData);
    // A swap's steps need both of its items (a group whose swap ended
    // otherwise has nothing to do).
    if (!pGroup || (nId != CB_SWAP_ENDED && (isNULL(pGroup->m_pSelected) || isNULL(pGroup->m_pTarget))))
        return;
    if (nId == CB_TARGET_LIT) {
        animateSwap(pGroup->m_pSelected, pGroup->m_pTarget);
    } else if (nId == CB_ARRIVED) {
        SwapItemPtr pTarget = pGroup->m_pTarget;
        glowOf(pGroup->m_pSelected)->setZOrder(GLOW_Z);
        glowOf(pTarget)->setZOrder(GLOW_Z);
        deselectItem(pGroup->m_pSelected);
        deselectItem(pTarget);
        glowOf(pTarget)->addController(
            new SCCallbackWhenDone(static_cast<GameMode*>(this), CB_SWAP_ENDED, pGroup.getObject()));
    } else if (nId == CB_SWAP_ENDED) {
        m_bReady = true;
        pGroup->m_pTarget = nullptr;
        pGroup->m_bBusy = false;
        checkSolved();
    }
}
