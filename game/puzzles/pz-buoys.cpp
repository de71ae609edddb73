/*
 * Runs a swap puzzle in which two picked pictures cross-fade, travel and cross-fade back, with
 * clicks shut out from the second pick to the end. swapItems stores the clicked buoy as the
 * group's target and calls animateSwap; the first buoy's queue then reports CB_ARRIVED, and
 * onCallback hands that and CB_SWAP_ENDED to the base's stepTargetSwap, which fades both buoys
 * back and calls checkSolved. Play changes only the m_bCorrect flags, so the correct pictures stay
 * hidden where they were first placed until checkGroupSolved moves and reveals them.
 */
#include "game/puzzles/pz-buoys.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/methodshortcuts.h"
#include "engine/gfx/image.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"

BuoySwapGroup::BuoySwapGroup()
{
}

BuoySwapGroup::~BuoySwapGroup()
{
}

BuoySwapItem::BuoySwapItem()
{
}

BuoySwapItem::~BuoySwapItem()
{
}

PuzzleBuoys::PuzzleBuoys(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleGroupSwap(psName, lDefinitionFiles)
{
}

PuzzleBuoys::~PuzzleBuoys()
{
    // A group left in mid swap still refers to its target item, which in turn refers to the group;
    // cutting that link here undoes the circle before the base destructor cuts the others.
    dropTargets();
}

SwapGroupPtr PuzzleBuoys::createGroup()
{
    return new BuoySwapGroup();
}

SwapItemPtr PuzzleBuoys::createItem()
{
    return new BuoySwapItem();
}

SpritePtr PuzzleBuoys::selectLookOf(SwapItemPtr const& pItem)
{
    BuoySwapItem* pBuoy = dynamic_cast<BuoySwapItem*>(pItem.getObject());
    return pBuoy ? pBuoy->m_pSelectSprite : SpritePtr();
}

void PuzzleBuoys::onInit()
{
    KEL_FUNC();
    // The label has to exist before the base's onInit runs, because that ends in checkSolved,
    // which writes the first count. Made afterwards, the label would show a blank until the first
    // swap ended.
    m_pCounterLabel = new Label(" ", COUNTER_X, COUNTER_Y, COUNTER_Z);
    addSprite(m_pCounterLabel);
    m_pCounterLabel->setFont("TAV::TypewritterBig");
    m_pCounterLabel->setAngle(COUNTER_ANGLE);
    PuzzleGroupSwap::onInit();
}

bool PuzzleBuoys::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                 KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    if (lTokens.getAt(0).toLower() != "item")
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    requireTokens(lTokens, 2);
    GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
    if (!pCtx || isNULL(pCtx->pGroup))
        KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx->pGroup)"));
    KEL::String sImage = lTokens.getAt(1);
    SwapGroupPtr pGroup = m_lGroups.getTail();
    int nItems = pGroup->m_lItems.getLength();
    if (nItems >= MAX_ITEMS)
        pzlines::failAt(KEL::String::format("PuzzleBuoys : a group has at most %d buoys", (int)MAX_ITEMS), pReader);
    KEL::SmartPtr<BuoySwapItem> pBuoy = dynamic_cast<BuoySwapItem*>(createItem().getObject());
    // Later ItemContainer lines of the definition attach to the context's item, so it has to be
    // the new buoy.
    pCtx->pItem = pBuoy.getObject();
    pBuoy->pGroup = pGroup;
    pBuoy->m_bCorrect = false;
    // Both pictures of a buoy share one level, and each further buoy of the group lies one above
    // the last: the third gets ITEM_Z + 2.
    int nZ = ITEM_Z + nItems;
    pBuoy->m_pCorrectSprite = makeSprite(sImage, nZ);
    addSprite(pBuoy->m_pCorrectSprite);
    if (lTokens.getLength() <= 2) {
        pBuoy->m_pWrongSprite = makeSprite(sImage, nZ);
        pBuoy->m_pWrongSprite->setAlpha(0.5f);
    } else {
        if (lTokens.getLength() > 3)
            pBuoy->m_pSelectSprite = makeSprite(lTokens.getAt(3), SELECT_Z);
        pBuoy->m_pWrongSprite = makeSprite(lTokens.getAt(2), nZ);
    }
    // Without a selected look of its own, a picked buoy shows its normal one.
    if (isNULL(pBuoy->m_pSelectSprite))
        pBuoy->m_pSelectSprite = new Sprite(pBuoy->m_pWrongSprite->getImage()->clone(false), m_ptOffset, SELECT_Z);
    addSprite(pBuoy->m_pSelectSprite);
    pBuoy->m_pSelectSprite->setAlpha(0.0f);
    addSprite(pBuoy->m_pWrongSprite);
    pGroup->m_lItems.addTail(pBuoy.getObject());
    return true;
}

void PuzzleBuoys::markItemCorrect(SwapItemPtr pItem)
{
    pItem->m_bCorrect = true;
}

void PuzzleBuoys::markItemWrong(SwapItemPtr pItem)
{
    pItem->m_bCorrect = false;
}

void PuzzleBuoys::fadeIfShown(SpritePtr const& pSprite, float fFrom, float fTo, float fSeconds)
{
    if (hasSprite(pSprite))
        pSprite->addController(new SCLinearFade(fFrom, fTo, fSeconds, true));
}

void PuzzleBuoys::selectItem(SwapItemPtr pItem)
{
    pItem->pGroup->m_pSelected = pItem;
    m_pSfxPickUp->play();
    SpritePtr pLook = selectLookOf(pItem);
    pLook->setPosition(pItem->m_ptPosition);
    pLook->addController(new SCLinearFade(0.0f, 1.0f, FADE_TIME, true));
    fadeIfShown(pItem->m_pCorrectSprite, 1.0f, 0.0f, FADE_TIME);
    fadeIfShown(pItem->m_pWrongSprite, 1.0f, 0.0f, FADE_TIME);
}

void PuzzleBuoys::deselectItem(SwapItemPtr pItem)
{
    selectLookOf(pItem)->addController(new SCLinearFade(1.0f, 0.0f, FADE_TIME, true));
    fadeIfShown(pItem->m_pCorrectSprite, 0.0f, 1.0f, FADE_TIME);
    fadeIfShown(pItem->m_pWrongSprite, 0.0f, 1.0f, FADE_TIME);
    // The parameter is a copy, so pItem still refers to the buoy when the caller passed
    // m_pSelected itself, as stepTargetSwap does.
    pItem->pGroup->m_pSelected = nullptr;
}

void PuzzleBuoys::swapItems(SwapItemPtr pClicked)
{
    KEL::SmartPtr<BuoySwapGroup> pGroup = KEL::dynamicCast<KEL::SmartPtr<BuoySwapGroup> >(pClicked->pGroup);
    // Clicks in all groups are ignored until stepTargetSwap sets this again at CB_SWAP_ENDED.
    m_bReady = false;
    pGroup->m_pTarget = pClicked;
    SpritePtr pLook = selectLookOf(pClicked);
    pLook->setPosition(pClicked->m_ptPosition);
    // A buoy dropped a moment ago may still have its 0.5 second fade-out running, which would pull
    // the alpha down again; the controllers go first, then the alpha is set.
    pLook->deleteAllControllers();
    pLook->setAlpha(1.0f);
    fadeIfShown(pClicked->m_pCorrectSprite, 1.0f, 0.0f, TARGET_FADE);
    fadeIfShown(pClicked->m_pWrongSprite, 1.0f, 0.0f, TARGET_FADE);
    // m_pSelected stays set, unlike in the base's swapItems: stepTargetSwap does nothing at
    // arrival unless the group has both its items.
    animateSwap(pGroup->m_pSelected, pClicked);
}

void PuzzleBuoys::animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB)
{
    KEL_FUNC();
    SwapGroupPtr pGroup = pItemA->pGroup;
    SpritePtr pBuoyA = visiblePicture(pItemA);
    SpritePtr pBuoyB = visiblePicture(pItemB);
    exchange(pItemA, pItemB);
    SpritePtr pLookA = selectLookOf(pItemA);
    SpritePtr pLookB = selectLookOf(pItemB);
    // exchange has already given the items each other's m_ptPosition, but the pictures have not
    // moved, so these are the starting points.
    Point fromA = pBuoyA->getPosition();
    Point fromB = pBuoyB->getPosition();
    // At 400 pixels per second, buoys 200 pixels apart take 0.5 seconds. Both cover the same
    // distance, so one duration serves all four queues and one callback reports for both buoys.
    float fDuration = (pItemA->m_ptPosition - fromA).getLength() / SPEED;
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(fromA, pItemA->m_ptPosition, fDuration, 0));
    pQueue->add(new SCSetZOrder(ITEM_Z));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_ARRIVED, pGroup.getObject()));
    pBuoyA->addController(pQueue);
    pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(fromA, pItemA->m_ptPosition, fDuration, 0));
    pQueue->add(new SCSetZOrder(SELECT_Z));
    pLookA->addController(pQueue);
    pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(fromB, pItemB->m_ptPosition, fDuration, 0));
    pQueue->add(new SCSetZOrder(ITEM_Z));
    pBuoyB->addController(pQueue);
    pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(fromB, pItemB->m_ptPosition, fDuration, 0));
    pQueue->add(new SCSetZOrder(SELECT_Z));
    pLookB->addController(pQueue);
    // Above every other buoy while they float.
    pBuoyA->setZOrder(FLOATING_Z);
    pBuoyB->setZOrder(FLOATING_Z);
    pLookA->setZOrder(FLOATING_Z);
    pLookB->setZOrder(FLOATING_Z);
}

bool PuzzleBuoys::checkGroupSolved(SwapGroupPtr pGroup)
{
    KEL_FUNC();
    if (!isGroupCorrect(pGroup))
        return false;
    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
        SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
        pItem->m_pWrongSprite->setVisible(false);
        // Swaps moved only the visible picture, so this one may still be at another buoy's place.
        pItem->m_pCorrectSprite->setPosition(pItem->m_ptPosition);
        pItem->m_pCorrectSprite->setVisible(true);
        pItem->m_pCorrectSprite->setAlpha(0.0f);
        pItem->m_pCorrectSprite->addController(new SCLinearFade(0.0f, 1.0f, FADE_TIME, true));
    }
    m_bReady = false;
    return true;
}

void PuzzleBuoys::checkSolved()
{
    KEL_FUNC();
    bool bAll = true;
    int nCount = 0;
    int nTotal = 0;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        // markItems renews the flags that isGroupCorrect reads next. With 2 of 3 buoys right in
        // one group and 4 of 4 in another, the label gets 6 and 7 and bAll turns false.
        nCount += markItems(pGroup);
        nTotal += pGroup->m_lItems.getLength();
        if (!isGroupCorrect(pGroup))
            bAll = false;
    }
    // The count runs over every group's buoys, and so does the total.
    if (m_pCounterLabel)
        m_pCounterLabel->setText(pzlines::fillNumbers(MethodShortcuts::getString("PZBuoysCounter"), nCount, nTotal));
    if (!bAll || isEnding())
        return;
    // Only once every group is right do the right looks show: a right
    // group alone keeps taking clicks.
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        checkGroupSolved(m_lGroups.getAt(g));
    m_nResult = RESULT_SOLVED;
    m_bEnding = true;
    startEnding();
}

void PuzzleBuoys::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_SWAP_ENDED || nId == CB_ARRIVED)
        stepTargetSwap(nId, pData, &PuzzleBuoys::selectLookOf);
    else
        PuzzleGroupSwap::onCallback(nId, pData);
}
