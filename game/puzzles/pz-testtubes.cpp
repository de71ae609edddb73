#include "game/puzzles/pz-testtubes.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/gfx/image.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"

using pzlines::requireTokens;

TTSwapGroup::TTSwapGroup()
{
}

TTSwapGroup::~TTSwapGroup()
{
}

TTSwapItem::TTSwapItem()
{
}

TTSwapItem::~TTSwapItem()
{
}

PuzzleTestTubes::PuzzleTestTubes(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleGroupSwap(psName, lDefinitionFiles), m_bReady(true), m_ptLift(0.0f, -20.0f), m_bLighting(false)
{
}

PuzzleTestTubes::~PuzzleTestTubes()
{
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        if (TTSwapGroup* pGroup = dynamic_cast<TTSwapGroup*>(m_lGroups.getAt(g).getObject()))
            pGroup->m_pTarget = nullptr;
}

SwapGroupPtr PuzzleTestTubes::createGroup()
{
    return new TTSwapGroup();
}

SwapItemPtr PuzzleTestTubes::createItem()
{
    return new TTSwapItem();
}

SpritePtr PuzzleTestTubes::glowOf(SwapItemPtr const& pItem)
{
    TTSwapItem* pTube = dynamic_cast<TTSwapItem*>(pItem.getObject());
    return pTube ? pTube->m_pGlow : SpritePtr();
}

KEL::SmartPtr<TTSwapGroup> PuzzleTestTubes::groupOf(void* pData) const
{
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        if (m_lGroups.getAt(g).getObject() == pData)
            return dynamic_cast<TTSwapGroup*>(m_lGroups.getAt(g).getObject());
    return nullptr;
}

KEL::SmartPtr<TTSwapItem> PuzzleTestTubes::tubeOf(void* pData) const
{
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
            if (pGroup->m_lItems.getAt(i).getObject() == pData)
                return dynamic_cast<TTSwapItem*>(pGroup->m_lItems.getAt(i).getObject());
    }
    return nullptr;
}

bool PuzzleTestTubes::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                     KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "item") {
        requireTokens(lTokens, 1);
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
        if (isNULL(pCtx->pGroup->m_pHighlight))
            pzlines::failAt("PuzzleTestTubes : a tube needs its group's ItemHighlight (the glow) before it", pReader);
        TTSwapItem* pTube = dynamic_cast<TTSwapItem*>(pCtx->pItem.getObject());
        ImagePtr pGlowImage = pCtx->pGroup->m_pHighlight->getImage()->clone(false);
        pTube->m_pGlow = new Sprite(pGlowImage, pTube->m_ptPosition, GLOW_Z);
        addSprite(pTube->m_pGlow);
        pTube->m_pGlow->setAlpha(0.0f);
        return true;
    }
    if (sKeyword == "tubesmovement") {
        requireTokens(lTokens, 2);
        float fVertical = getFloat(lTokens, 1);
        float fHorizontal = getFloat(lTokens, 2);
        m_ptLift = Point(fHorizontal, fVertical);
        return true;
    }
    return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
}

bool PuzzleTestTubes::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (isEnding() || !m_bReady) {
        PuzzleMode::onMouseButtonDown(nButton, nX, nY);
        return true;
    }
    return PuzzleGroupSwap::onMouseButtonDown(nButton, nX, nY);
}

void PuzzleTestTubes::raise(SwapItemPtr pTube, Point const& offset, float fFromAlpha, float fToAlpha)
{
    Point from = pTube->m_ptPosition;
    SpritePtr pGlow = glowOf(pTube);
    pGlow->addController(new SCLinearFade(fFromAlpha, fToAlpha, LIFT_TIME, true));
    pGlow->addController(new SCLinearPath(from, from + offset, LIFT_TIME, 0));
    if (hasSprite(pTube->m_pCorrectSprite))
        pTube->m_pCorrectSprite->addController(new SCLinearPath(from, from + offset, LIFT_TIME, 0));
    if (hasSprite(pTube->m_pWrongSprite))
        pTube->m_pWrongSprite->addController(new SCLinearPath(from, from + offset, LIFT_TIME, 0));
    pTube->m_ptPosition = from + offset;
}

void PuzzleTestTubes::selectItem(SwapItemPtr pItem)
{
    pItem->pGroup->m_pSelected = pItem;
    m_pSfxPickUp->play();
    glowOf(pItem)->setPosition(pItem->m_ptPosition);
    raise(pItem, m_ptLift, 0.0f, 1.0f);
}

void PuzzleTestTubes::deselectItem(SwapItemPtr pItem)
{
    pItem->pGroup->m_pSelected = nullptr;
    raise(pItem, Point(0.0f, 0.0f) - m_ptLift, 1.0f, 0.0f);
}

void PuzzleTestTubes::swapItems(SwapItemPtr pClicked)
{
    KEL_FUNC();
    KEL::SmartPtr<TTSwapGroup> pGroup = dynamic_cast<TTSwapGroup*>(pClicked->pGroup.getObject());
    m_bReady = false;
    pGroup->m_pTarget = pClicked;
    Point from = pClicked->m_ptPosition;
    Point to = from + m_ptLift;
    SpritePtr pGlow = glowOf(pClicked);
    pGlow->setPosition(from);
    pGlow->addController(new SCLinearFade(0.0f, 1.0f, LIFT_TIME, true));
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(from, to, LIFT_TIME, 0));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_TARGET_RAISED, pGroup.getObject()));
    pGlow->addController(pQueue);
    if (hasSprite(pClicked->m_pCorrectSprite))
        pClicked->m_pCorrectSprite->addController(new SCLinearPath(from, to, LIFT_TIME, 0));
    if (hasSprite(pClicked->m_pWrongSprite))
        pClicked->m_pWrongSprite->addController(new SCLinearPath(from, to, LIFT_TIME, 0));
    pClicked->m_ptPosition = to;
}

void PuzzleTestTubes::animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB)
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
    SpritePtr pPictureA = pItemA->m_pCorrectSprite->isVisible() ? pItemA->m_pCorrectSprite : pItemA->m_pWrongSprite;
    SpritePtr pPictureB = pItemB->m_pCorrectSprite->isVisible() ? pItemB->m_pCorrectSprite : pItemB->m_pWrongSprite;
    Point fromA = pPictureA->getPosition();
    Point fromB = pPictureB->getPosition();
    float fDuration = (pItemA->m_ptPosition - fromA).getLength() / SPEED;
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(fromA, pItemA->m_ptPosition, fDuration, 0));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_EXCHANGED, pGroup.getObject()));
    pPictureA->addController(pQueue);
    glowOf(pItemA)->addController(new SCLinearPath(fromA, pItemA->m_ptPosition, fDuration, 0));
    pPictureB->addController(new SCLinearPath(fromB, pItemB->m_ptPosition, fDuration, 0));
    glowOf(pItemB)->addController(new SCLinearPath(fromB, pItemB->m_ptPosition, fDuration, 0));
    pPictureA->setZOrder(MOVING_Z);
    pPictureB->setZOrder(MOVING_Z);
    pGroup->m_lItems.swap(nA, nB);
    pGroup->m_bBusy = true;
    m_pSfxSwap->play();
}

bool PuzzleTestTubes::checkGroupSolved(SwapGroupPtr pGroup)
{
    return isGroupCorrect(pGroup);
}

void PuzzleTestTubes::checkSolved()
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
    // Every group right: the glows light in turn, group by group, and the
    // report follows the last one; input stops for good.
    m_bLighting = true;
    m_bReady = false;
    float fDelay = 0.0f;
    SwapItemPtr pLast;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            pLast = pGroup->m_lItems.getAt(i);
            pLast->m_pCorrectSprite->addController(new SCDelayController(
                fDelay, new SCCallback(static_cast<GameMode*>(this), CB_GLOW, pLast.getObject())));
            fDelay += GLOW_STEP;
        }
    }
    if (pLast)
        pLast->m_pCorrectSprite->addController(
            new SCDelayController(fDelay, new SCCallback(static_cast<GameMode*>(this), CB_REPORT, nullptr)));
    else
        onCallback(CB_SOLVED, nullptr);
}

void PuzzleTestTubes::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId < CB_SWAP_ENDED || nId > CB_EXCHANGED) {
        PuzzleGroupSwap::onCallback(nId, pData);
        return;
    }
    if (nId == CB_REPORT) {
        onCallback(CB_SOLVED, nullptr);
        return;
    }
    if (nId == CB_GLOW) {
        if (KEL::SmartPtr<TTSwapItem> pTube = tubeOf(pData)) {
            pTube->m_pGlow->setPosition(pTube->m_ptPosition);
            pTube->m_pGlow->setAlpha(1.0f);
        }
        return;
    }
    KEL::SmartPtr<TTSwapGroup> pGroup = groupOf(pData);
    // A swap's steps need both of its items (a group whose swap ended
    // otherwise has nothing to do).
    if (!pGroup || (nId != CB_SWAP_ENDED && (isNULL(pGroup->m_pSelected) || isNULL(pGroup->m_pTarget))))
        return;
    if (nId == CB_TARGET_RAISED) {
        animateSwap(pGroup->m_pSelected, pGroup->m_pTarget);
    } else if (nId == CB_EXCHANGED) {
        SwapItemPtr pTarget = pGroup->m_pTarget;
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
