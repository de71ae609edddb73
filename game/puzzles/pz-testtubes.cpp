/*
 * Animates picking and exchanging tubes on top of PuzzleGroupSwap. selectItem and deselectItem
 * share raise, while swapItems lifts the second tube itself, because that lift has to report when
 * it is over. This report and the one queued by animateSwap come back through onCallback, which
 * hands them to the inherited stepGlowSwap with the group as data. A tube's m_ptPosition changes
 * when a move starts and the sprites catch up over time, so during a move it names the destination
 * and not the place on the screen.
 */
#include "game/puzzles/pz-testtubes.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/gfx/image.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"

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
    : PuzzleGroupSwap(psName, lDefinitionFiles), m_ptLift(0.0f, -20.0f)
{
}

PuzzleTestTubes::~PuzzleTestTubes()
{
    dropTargets();
}

SwapGroupPtr PuzzleTestTubes::createGroup()
{
    return new TTSwapGroup();
}

SwapItemPtr PuzzleTestTubes::createItem()
{
    return new TTSwapItem();
}

bool PuzzleTestTubes::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                     KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // Lines read under a current template and empty lines go to the base as they are. The empty
    // test has to precede getAt(0).
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "item") {
        requireTokens(lTokens, 1);
        // The base reads the item first, so that there is a tube for the glow to belong to.
        PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
        addGlow("PuzzleTestTubes : a tube needs its group's ItemHighlight (the glow) before it", pContext,
                Point(0.0f, 0.0f), pReader);
        return true;
    }
    if (sKeyword == "tubesmovement") {
        requireTokens(lTokens, 2);
        if (lTokens.getLength() < 3)
            pzlines::failAt("PuzzleTestTubes : 'TubesMovement' needs the vertical and the horizontal lift", pReader);
        float fVertical = getFloat(lTokens, 1);
        float fHorizontal = getFloat(lTokens, 2);
        // The line gives the vertical lift first but Point takes x first: "TubesMovement -30 5"
        // becomes Point(5, -30), 30 pixels up and 5 to the right.
        m_ptLift = Point(fHorizontal, fVertical);
        return true;
    }
    return PuzzleGroupSwap::processCommand(pContext, lTokens, pReader);
}

// The paths start at m_ptPosition, which is then set to the end place at once. With the default
// lift a tube at (200, 300) goes to (200, 280), and the negated offset of deselectItem takes it
// back to (200, 300). The two offsets must stay exact opposites, or the tube would drift from its
// place.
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
    KEL::SmartPtr<TTSwapGroup> pGroup = KEL::dynamicCast<KEL::SmartPtr<TTSwapGroup> >(pClicked->pGroup);
    m_bReady = false;
    // The callback below carries only the group, so the clicked tube is stored there before the
    // lift starts.
    pGroup->m_pTarget = pClicked;
    Point from = pClicked->m_ptPosition;
    Point to = from + m_ptLift;
    SpritePtr pGlow = glowOf(pClicked);
    pGlow->setPosition(from);
    pGlow->addController(new SCLinearFade(0.0f, 1.0f, LIFT_TIME, true));
    // Within the queue the callback waits for the path, so the exchange cannot start before the
    // lift is over. Only the glow carries it, which gives one report per lift.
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
    SpritePtr pPictureA = visiblePicture(pItemA);
    SpritePtr pPictureB = visiblePicture(pItemB);
    exchange(pItemA, pItemB);
    // After the exchange m_ptPosition is each tube's destination, while the pictures still stand
    // at their old places, so the starts are read from the sprites.
    Point fromA = pPictureA->getPosition();
    Point fromB = pPictureB->getPosition();
    // A distance of 150 pixels at 300 pixels per second takes 0.5 seconds. The paths of B use this
    // duration too, so all four sprites arrive together and one callback on A's picture serves
    // both tubes.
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
}

bool PuzzleTestTubes::checkGroupSolved(SwapGroupPtr pGroup)
{
    return isGroupCorrect(pGroup);
}

void PuzzleTestTubes::checkSolved()
{
    // Every group right: the glows light in turn, group by group, and the
    // report follows the last one.
    lightGlowsWhenSolved(0.0f, GLOW_STEP, 0.0f);
}

void PuzzleTestTubes::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId < CB_SWAP_ENDED || nId > CB_EXCHANGED)
        PuzzleGroupSwap::onCallback(nId, pData);
    else
        stepGlowSwap(nId, pData, Point(0.0f, 0.0f));
}
