/*
 * Builds a note-swapping puzzle on PuzzleGroupSwap, with a glow for each note and a counter of
 * correctly placed ones. processCommand() prepares the glows and counter pictures while the
 * definition is read. A swap then runs as a chain of queued callbacks: swapItems() lights the
 * second note, CB_TARGET_LIT leads on to the glide made by animateSwap(), and CB_ARRIVED marks its
 * end. These ids come back through onCallback(), which hands them to stepGlowSwap(). The glows
 * share one offset, m_ptHighlightOffset.
 */
#include "game/puzzles/pz-stickynote.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/gfx/image.h"
#include "kel/callstack.h"
#include "kel/error.h"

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
    : PuzzleGroupSwap(psName, lDefinitionFiles), m_ptHighlightOffset(0.0f, 0.0f)
{
}

PuzzleStickyNote::~PuzzleStickyNote()
{
    dropTargets();
}

SwapGroupPtr PuzzleStickyNote::createGroup()
{
    return new SNSwapGroup();
}

SwapItemPtr PuzzleStickyNote::createItem()
{
    return new SNSwapItem();
}

bool PuzzleStickyNote::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                      KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // The isEmpty() test has to come before getAt(0) below.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "item") {
        requireTokens(lTokens, 1);
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        addGlow("PuzzleStickyNote : a note needs its group's ItemHighlight (the glow) before it", pContext,
                m_ptHighlightOffset, pReader);
        return true;
    }
    if (sKeyword == "itemhighlight") {
        requireTokens(lTokens, 4);
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        // The offset is kept once for the puzzle, not per group: a later ItemHighlight line also
        // changes where the glows of earlier groups stand.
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
        // The loop includes nItems because a count of zero needs a picture too: three notes give
        // 00, 01, 02 and 03. isGroupCorrect() picks the picture by list index, so index and count
        // have to agree.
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

void PuzzleStickyNote::selectItem(SwapItemPtr pItem)
{
    pItem->pGroup->m_pSelected = pItem;
    m_pSfxPickUp->play();
    SpritePtr pGlow = glowOf(pItem);
    // The note may have changed places since its glow last showed, so the glow is positioned again
    // before it fades in.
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
    KEL::SmartPtr<SNSwapGroup> pGroup = KEL::dynamicCast<KEL::SmartPtr<SNSwapGroup> >(pClicked->pGroup);
    m_bReady = false;
    pGroup->m_pTarget = pClicked;
    SpritePtr pGlow = glowOf(pClicked);
    pGlow->setPosition(pClicked->m_ptPosition + m_ptHighlightOffset);
    // The queue runs its parts in order, so the callback fires once the glow has faded in, after
    // 0.15 s.
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearFade(0.0f, 1.0f, FADE_TIME, true));
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_TARGET_LIT, pGroup.getObject()));
    pGlow->addController(pQueue);
}

void PuzzleStickyNote::animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB)
{
    KEL_FUNC();
    SwapGroupPtr pGroup = pItemA->pGroup;
    SpritePtr pNoteA = visiblePicture(pItemA);
    SpritePtr pNoteB = visiblePicture(pItemB);
    // exchange() has to run before the paths are built: afterwards m_ptPosition is each note's
    // destination, while the sprites still stand at their old places and give the starting points.
    exchange(pItemA, pItemB);
    Point fromA = pNoteA->getPosition();
    Point fromB = pNoteB->getPosition();
    // Distance over speed: 250 pixels take 0.5 s. Both notes and both glows use this one duration,
    // so they finish together and a single callback, on note A's queue, is enough.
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
}

bool PuzzleStickyNote::isGroupCorrect(SwapGroupPtr pGroup)
{
    // Counts down from the full group: four notes with one wrong give 3, which shows entry 3. The
    // loop does not stop at the first wrong note because the counter needs the exact number.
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

// REPORT_DELAY counts from the moment all is right, but the last argument is a wait after the
// glows, hence 2.0 - 1.0 = 1.0 s.
void PuzzleStickyNote::checkSolved()
{
    // Every group right: the glows light together, the report follows.
    lightGlowsWhenSolved(GLOW_DELAY, 0.0f, REPORT_DELAY - GLOW_DELAY);
}

void PuzzleStickyNote::onTargetArrived(TargetSwapGroup* pGroup)
{
    // Takes back the raised order that animateSwap() gave the glows for the glide.
    glowOf(pGroup->m_pSelected)->setZOrder(GLOW_Z);
    glowOf(pGroup->m_pTarget)->setZOrder(GLOW_Z);
}

void PuzzleStickyNote::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // These two ids are taken as the ends of the swap's id range, so an id added to the chain has
    // to lie between them.
    if (nId < CB_SWAP_ENDED || nId > CB_ARRIVED)
        PuzzleGroupSwap::onCallback(nId, pData);
    else
        stepGlowSwap(nId, pData, m_ptHighlightOffset);
}
