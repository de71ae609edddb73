/*
 * Keeps groups of items that trade places until each item of a group sits at a container it
 * accepts. Everything rests on list order: item i of a group lies at item location i and is judged
 * against container i, so onInit checks the list lengths before play and exchange moves list place
 * and position together. A click leads to selectItem, deselectItem or swapItems; a plain swap ends
 * in CB_SWAP_DONE and a new checkSolved. Puzzles with a longer swap use stepTargetSwap, and those
 * with glows stepGlowSwap on top of it; clicks are refused while m_bReady is false.
 */
#include "game/puzzles/pz-groupswap.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

SwapContainer::SwapContainer()
{
}

SwapContainer::~SwapContainer()
{
}

SwapItem::SwapItem() : m_bCorrect(false)
{
}

SwapItem::~SwapItem()
{
}

// Names are compared with each entry in turn. An item without an ItemContainer line has an empty
// list, accepts nothing and can never be marked right.
bool SwapItem::accepts(KEL::String const& sContainer) const
{
    for (int i = 0; i < m_lContainers.getLength(); ++i)
        if (m_lContainers.getAt(i) == sContainer)
            return true;
    return false;
}

SwapGroup::SwapGroup() : m_bBusy(false), m_bRandomizeContainers(false)
{
}

SwapGroup::~SwapGroup()
{
}

TargetSwapGroup::TargetSwapGroup()
{
}

TargetSwapGroup::~TargetSwapGroup()
{
}

GlowSwapItem::GlowSwapItem()
{
}

GlowSwapItem::~GlowSwapItem()
{
}

GroupSwapCtx::GroupSwapCtx()
{
}

GroupSwapCtx::~GroupSwapCtx()
{
}

// Only the first definition file is kept, so the list must hold at least one. The sounds start as
// the empty sample, so play can be called when the definition names none.
PuzzleGroupSwap::PuzzleGroupSwap(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_nSolved(0), m_bReady(true), m_bLighting(false), m_sDefinitionFile(lDefinitionFiles.getAt(0)),
      m_pSfxPickUp(SoundSample::s_pEmpty), m_pSfxSwap(SoundSample::s_pEmpty)
{
}

PuzzleGroupSwap::~PuzzleGroupSwap()
{
    // Items refer back to their group and the group lists its items, with the picked one held once
    // more; cutting the back links undoes that circle.
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
            pGroup->m_lItems.getAt(i)->pGroup = nullptr;
        pGroup->m_pSelected = nullptr;
    }
}

SpritePtr PuzzleGroupSwap::makeSprite(KEL::String const& sImage, int nZOrder)
{
    ImagePtr pImage = MethodShortcuts::getImage(sImage)->clone(false);
    return new Sprite(pImage, m_ptOffset, nZOrder);
}

bool PuzzleGroupSwap::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                     KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    // The keyword is first only sorted by what it needs, so that a short line or a missing group
    // is refused before anything is created. "ItemContainer Red", for example, needs two tokens,
    // an open group and an open item.
    int nNeeds = 0; // 1 a group, 2 a group and an item
    int nTokens = 0;
    if (sKeyword == "group") {
        nTokens = 1;
    } else if (sKeyword == "randomizecontainers") {
        nTokens = 1;
        nNeeds = 1;
    } else if (sKeyword == "container" || sKeyword == "contlocation" || sKeyword == "itemlocation") {
        nTokens = 3;
        nNeeds = 1;
    } else if (sKeyword == "item" || sKeyword == "itemhighlight") {
        nTokens = 2;
        nNeeds = 1;
    } else if (sKeyword == "itemcontainer") {
        nTokens = 2;
        nNeeds = 2;
    } else if (sKeyword == "sfxpickup" || sKeyword == "sfxswap") {
        nTokens = 2;
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    requireTokens(lTokens, nTokens);
    if (nNeeds > 0 && (!pCtx || isNULL(pCtx->pGroup)))
        KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx->pGroup)"));
    if (nNeeds > 1 && isNULL(pCtx->pItem))
        KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx->pItem)"));

    if (sKeyword == "group") {
        if (!pCtx)
            KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx)"));
        pCtx->pGroup = createGroup();
        // With no item open, an ItemHighlight line that follows directly belongs to the group.
        pCtx->pItem = nullptr;
        pCtx->pGroup->m_pSelected = nullptr;
        pCtx->pGroup->m_bBusy = false;
        pCtx->pGroup->m_bRandomizeContainers = false;
        m_lGroups.addTail(pCtx->pGroup);
        // Runs parallel to m_lGroups, so that onInit can name the place in the definition when a
        // group turns out incomplete.
        m_lGroupLines.addTail(describeLocation(pReader));
    } else if (sKeyword == "randomizecontainers") {
        pCtx->pGroup->m_bRandomizeContainers = true;
    } else if (sKeyword == "container") {
        SwapContainerPtr pContainer = new SwapContainer();
        pContainer->m_pSprite = makeSprite(lTokens.getAt(1), CONTAINER_Z);
        pContainer->m_sName = lTokens.getAt(2);
        // The fourth token is optional. Its picture is not added to the scene here; checkSolved
        // exchanges it for the plain one while the container holds an accepted item.
        if (lTokens.getLength() > 3)
            pContainer->m_pCorrectSprite = makeSprite(lTokens.getAt(3), CONTAINER_Z);
        pCtx->pGroup->m_lContainers.addTail(pContainer);
    } else if (sKeyword == "contlocation" || sKeyword == "itemlocation") {
        // Locations are stored with the puzzle's offset already in them: with an offset of (10,
        // 20), "ContLocation 100 50" becomes (110, 70).
        Point point = getPoint(lTokens, 1) + m_ptOffset;
        if (sKeyword == "contlocation")
            pCtx->pGroup->m_lContainerLocations.addTail(point);
        else
            pCtx->pGroup->m_lItemLocations.addTail(point);
    } else if (sKeyword == "item") {
        if (pCtx->pGroup->m_lItems.getLength() >= MAX_ITEMS)
            pzlines::failAt(KEL::String::format("PuzzleGroupSwap : a group has at most %d items", (int)MAX_ITEMS),
                            pReader);
        SwapItemPtr pItem = createItem();
        pItem->pGroup = pCtx->pGroup;
        pItem->m_bCorrect = false;
        int nZ = ITEM_Z + pCtx->pGroup->m_lItems.getLength();
        pItem->m_pCorrectSprite = makeSprite(lTokens.getAt(1), nZ);
        addSprite(pItem->m_pCorrectSprite);
        if (lTokens.getLength() > 2) {
            pItem->m_pWrongSprite = makeSprite(lTokens.getAt(2), nZ);
        } else {
            pItem->m_pWrongSprite = makeSprite(lTokens.getAt(1), nZ);
            pItem->m_pWrongSprite->setAlpha(0.5f);
        }
        addSprite(pItem->m_pWrongSprite);
        pCtx->pGroup->m_lItems.addTail(pItem);
        pCtx->pItem = pItem;
    } else if (sKeyword == "itemcontainer") {
        pCtx->pItem->m_lContainers.addTail(lTokens.getAt(1));
    } else if (sKeyword == "itemhighlight") {
        SpritePtr pHighlight = makeSprite(lTokens.getAt(1), HIGHLIGHT_Z);
        // Before the first Item line of a group the picture serves the whole group; after it, the
        // item read last. checkSolved adds it to the scene once an item is picked.
        if (pCtx->pItem)
            pCtx->pItem->m_pHighlight = pHighlight;
        else
            pCtx->pGroup->m_pHighlight = pHighlight;
    } else if (sKeyword == "sfxpickup") {
        m_pSfxPickUp = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxswap") {
        m_pSfxSwap = new SoundSample(lTokens.getAt(1).toLower());
    }
    return true;
}

void PuzzleGroupSwap::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    GroupSwapCtx context;
    readFile(m_sDefinitionFile, &context);
    context.pGroup = nullptr;
    context.pItem = nullptr;
    // What the play relies on: every item has its container, its places
    // and a highlight.
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        int nItems = pGroup->m_lItems.getLength();
        int nContainers = pGroup->m_lContainers.getLength();
        char const* psWhat = nullptr;
        // Containers may outnumber items. A group of 4 items and 6 containers needs at least 6
        // ContLocation and 4 ItemLocation lines, since the containers are all placed but only the
        // items take item locations.
        if (nContainers < nItems)
            psWhat = "fewer containers than items";
        else if (pGroup->m_lContainerLocations.getLength() < nContainers)
            psWhat = "fewer ContLocation lines than containers";
        else if (pGroup->m_lItemLocations.getLength() < nItems)
            psWhat = "fewer ItemLocation lines than items";
        for (int i = 0; !psWhat && itemsNeedHighlights() && i < nItems; ++i)
            if (isNULL(pGroup->m_lItems.getAt(i)->m_pHighlight) && isNULL(pGroup->m_pHighlight))
                psWhat = "an item without a highlight (no ItemHighlight for it or its group)";
        if (psWhat)
            KEL_THROW(FatalErrorException, KEL::String::format("PuzzleGroupSwap : the group has %s", psWhat) +
                                               m_lGroupLines.getAt(g));
    }
    // The containers must be in their final order first, because shuffleGroups compares items and
    // containers by index. The closing check then gives the items that happen to be right their
    // correct look.
    placeContainers();
    shuffleGroups();
    checkSolved();
}

SwapGroupPtr PuzzleGroupSwap::createGroup()
{
    return new SwapGroup();
}

SwapItemPtr PuzzleGroupSwap::createItem()
{
    return new SwapItem();
}

void PuzzleGroupSwap::placeContainers()
{
    KEL_FUNC();
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        if (pGroup->m_bRandomizeContainers)
            KEL::Random::shuffle(pGroup->m_lContainers);
        for (int i = 0; i < pGroup->m_lContainers.getLength(); ++i) {
            SwapContainerPtr pContainer = pGroup->m_lContainers.getAt(i);
            Point place = pGroup->m_lContainerLocations.getAt(i);
            pContainer->m_pSprite->setPosition(place);
            // Both pictures are placed, though only the plain one is added now, so checkSolved can
            // exchange them without moving anything.
            if (pContainer->m_pCorrectSprite)
                pContainer->m_pCorrectSprite->setPosition(place);
            addSprite(pContainer->m_pSprite);
        }
    }
}

int PuzzleGroupSwap::countRight(KEL::List<SwapItemPtr> const& lItems, KEL::List<SwapContainerPtr> const& lContainers)
{
    int nRight = 0;
    for (int i = 0; i < lItems.getLength(); ++i)
        if (lItems.getAt(i)->accepts(lContainers.getAt(i)->m_sName))
            ++nRight;
    return nRight;
}

// Shuffles a trial list repeatedly and keeps the order with the fewest items already right. If
// four tries with three items give 2, 1, 1 and 0, the first, second and fourth become the best in
// turn, and the fourth ends the loop.
KEL::List<SwapItemPtr> PuzzleGroupSwap::leastRightOrder(KEL::List<SwapItemPtr> const& lItems,
                                                        KEL::List<SwapContainerPtr> const& lContainers,
                                                        KEL::List<int>* plTries)
{
    KEL_FUNC();
    KEL::List<SwapItemPtr> lBest = lItems;
    KEL::List<SwapItemPtr> lTrial = lItems;
    int nBest = lItems.getLength();
    // The tries end at SHUFFLE_TRIES even when every arrangement leaves all
    // items right (one item, or items that accept every container).
    for (int nTry = 0; nTry < SHUFFLE_TRIES; ++nTry) {
        KEL::Random::shuffle(lTrial);
        int nCount = countRight(lTrial, lContainers);
        if (plTries)
            plTries->addTail(nCount);
        // Strictly fewer, so when no try improves on all items being right the given order is
        // returned.
        if (nCount < nBest) {
            nBest = nCount;
            lBest = lTrial;
        }
        if (nCount == 0)
            break;
    }
    return lBest;
}

void PuzzleGroupSwap::shuffleGroups()
{
    KEL_FUNC();
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        pGroup->m_lItems = leastRightOrder(pGroup->m_lItems, pGroup->m_lContainers);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
            placeItem(pGroup->m_lItems.getAt(i), pGroup->m_lItemLocations.getAt(i));
    }
}

// Starts the item with its wrong look, which matches the false m_bCorrect set when it was read;
// the first check can therefore tell which items have to change.
void PuzzleGroupSwap::placeItem(SwapItemPtr pItem, Point const& point)
{
    pItem->m_ptPosition = point;
    pItem->m_pCorrectSprite->setPosition(point);
    pItem->m_pWrongSprite->setPosition(point);
    pItem->m_pCorrectSprite->setVisible(false);
    pItem->m_pWrongSprite->setVisible(true);
}

void PuzzleGroupSwap::markItemCorrect(SwapItemPtr pItem)
{
    if (!pItem->m_bCorrect) {
        pItem->m_pWrongSprite->setVisible(false);
        pItem->m_bCorrect = true;
        // A swap moves only the picture that was showing, so the hidden one is brought up to date
        // before it appears.
        pItem->m_pCorrectSprite->setPosition(pItem->m_ptPosition);
        pItem->m_pCorrectSprite->setVisible(true);
    }
    // Done even without a change, because a swap left the picture on its raised level.
    pItem->m_pCorrectSprite->setZOrder(ITEM_Z);
}

void PuzzleGroupSwap::markItemWrong(SwapItemPtr pItem)
{
    if (pItem->m_bCorrect) {
        pItem->m_pCorrectSprite->setVisible(false);
        pItem->m_bCorrect = false;
        pItem->m_pWrongSprite->setPosition(pItem->m_ptPosition);
        pItem->m_pWrongSprite->setVisible(true);
    }
    pItem->m_pWrongSprite->setZOrder(ITEM_Z);
}

// Reads only the flags, so the items must have been marked since the last swap. A group without
// items counts as correct.
bool PuzzleGroupSwap::isGroupCorrect(SwapGroupPtr pGroup)
{
    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
        if (!pGroup->m_lItems.getAt(i)->m_bCorrect)
            return false;
    return true;
}

bool PuzzleGroupSwap::checkGroupSolved(SwapGroupPtr pGroup)
{
    KEL_FUNC();
    if (!isGroupCorrect(pGroup))
        return false;
    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
        SpritePtr pSprite = pGroup->m_lItems.getAt(i)->m_pCorrectSprite;
        pSprite->setPosition(pSprite->getContentsBoundingRect().getCenter(), true);
        SCQueue* pQueue = new SCQueue();
        pQueue->add(new SCScale(1.0f, 1.8f, 0.15f));
        pQueue->add(new SCScale(1.8f, 1.0f, 0.15f));
        pQueue->add(new SCLinearFade(1.0f, 0.0f, 1.0f, true));
        pSprite->addController(pQueue);
    }
    return true;
}

// The item's own highlight wins over its group's. The result can be empty, so callers test it
// before use.
SpritePtr PuzzleGroupSwap::highlightOf(SwapItemPtr pItem)
{
    if (pItem->m_pHighlight)
        return pItem->m_pHighlight;
    return pItem->pGroup ? pItem->pGroup->m_pHighlight : SpritePtr();
}

SpritePtr PuzzleGroupSwap::shownSprite(SwapItemPtr pItem)
{
    return pItem->m_bCorrect ? pItem->m_pCorrectSprite : pItem->m_pWrongSprite;
}

void PuzzleGroupSwap::checkSolved()
{
    KEL_FUNC();
    bool bAll = true;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        if (isNULL(pGroup->m_pSelected) && pGroup->m_pHighlight && hasSprite(pGroup->m_pHighlight))
            removeSprite(pGroup->m_pHighlight);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
            SwapContainerPtr pContainer = pGroup->m_lContainers.getAt(i);
            if (pItem->accepts(pContainer->m_sName)) {
                markItemCorrect(pItem);
                // The hasSprite tests let the check run over and over without adding or removing a
                // picture twice.
                if (pContainer->m_pCorrectSprite) {
                    if (hasSprite(pContainer->m_pSprite))
                        removeSprite(pContainer->m_pSprite);
                    if (!hasSprite(pContainer->m_pCorrectSprite))
                        addSprite(pContainer->m_pCorrectSprite);
                }
            } else {
                markItemWrong(pItem);
                if (pContainer->m_pCorrectSprite) {
                    if (!hasSprite(pContainer->m_pSprite))
                        addSprite(pContainer->m_pSprite);
                    if (hasSprite(pContainer->m_pCorrectSprite))
                        removeSprite(pContainer->m_pCorrectSprite);
                }
            }
            if (pItem == pGroup->m_pSelected) {
                SpritePtr pHighlight = highlightOf(pItem);
                if (pHighlight && !hasSprite(pHighlight)) {
                    addSprite(pHighlight);
                    pHighlight->setPosition(pItem->m_ptPosition);
                }
            }
        }
        // The loop goes on after an unsolved group, because the items and containers of the others
        // still have to be marked.
        if (!checkGroupSolved(pGroup))
            bAll = false;
    }
    if (bAll) {
        // Set before the callback, so that clicks are already refused while the ending is begun.
        // With no groups at all bAll is still true and the puzzle counts as solved.
        m_nSolved = 1;
        onCallback(CB_SOLVED, nullptr);
    }
}

bool PuzzleGroupSwap::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // The frame gets the click first. After that every path returns true, even for a click that
    // hits nothing.
    if (PuzzleMode::onMouseButtonDown(nButton, nX, nY))
        return true;
    if (isEnding() || m_nSolved == 1 || !m_bReady)
        return true;
    Point point((float)nX, (float)nY);
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        if (pGroup->m_bBusy)
            continue;
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
            if (!clickableSprite(pItem)->pointInsideOpaque(point, 0))
                continue;
            if (pItem == pGroup->m_pSelected) {
                deselectItem(pItem);
                pGroup->m_pSelected = nullptr;
            } else if (isNULL(pGroup->m_pSelected)) {
                selectItem(pItem);
            } else {
                swapItems(pItem);
            }
            return true;
        }
    }
    return true;
}

void PuzzleGroupSwap::selectItem(SwapItemPtr pItem)
{
    pItem->pGroup->m_pSelected = pItem;
    m_pSfxPickUp->play();
    checkSolved();
}

// Takes away the highlight but leaves m_pSelected alone; onMouseButtonDown and swapItems clear it
// after this call.
void PuzzleGroupSwap::deselectItem(SwapItemPtr pItem)
{
    SpritePtr pHighlight = highlightOf(pItem);
    if (pHighlight && hasSprite(pHighlight))
        removeSprite(pHighlight);
}

void PuzzleGroupSwap::swapItems(SwapItemPtr pClicked)
{
    SwapGroupPtr pGroup = pClicked->pGroup;
    SwapItemPtr pSelected = pGroup->m_pSelected;
    deselectItem(pSelected);
    animateSwap(pSelected, pClicked);
    pGroup->m_pSelected = nullptr;
}

// Goes by what is on screen, not by m_bCorrect: in PuzzleBuoys a right buoy has the flag set but
// still shows its wrong picture, and that is the one to move.
SpritePtr PuzzleGroupSwap::visiblePicture(SwapItemPtr const& pItem)
{
    return pItem->m_pCorrectSprite->isVisible() ? pItem->m_pCorrectSprite : pItem->m_pWrongSprite;
}

// Trades stored positions and list places together, which keeps each item matched to its location.
// With items X, Y, Z, exchanging X and Z gives Z, Y, X, so Z is now judged against container 0.
// The pictures have not moved yet; the caller animates them.
void PuzzleGroupSwap::exchange(SwapItemPtr pItemA, SwapItemPtr pItemB)
{
    SwapGroupPtr pGroup = pItemA->pGroup;
    int nA = pGroup->m_lItems.indexOf(pItemA);
    int nB = pGroup->m_lItems.indexOf(pItemB);
    // An item of another group is not found in this list; trading with it would break the pairing
    // of items and containers.
    if (nB == -1)
        KEL_THROW(AssertFailException,
                  KEL::String("Assertion failed : pItemA->pGroup->m_lItems.indexOf(pItemB) != -1"));
    Point ptA = pItemA->m_ptPosition;
    pItemA->m_ptPosition = pItemB->m_ptPosition;
    pItemB->m_ptPosition = ptA;
    pGroup->m_lItems.swap(nA, nB);
    pGroup->m_bBusy = true;
    m_pSfxSwap->play();
}

void PuzzleGroupSwap::animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB)
{
    KEL_FUNC();
    SwapGroupPtr pGroup = pItemA->pGroup;
    SpritePtr pPictureA = visiblePicture(pItemA);
    SpritePtr pPictureB = visiblePicture(pItemB);
    exchange(pItemA, pItemB);
    SCQueue* pQueue = new SCQueue();
    pQueue->add(new SCLinearPath(pPictureA->getPosition(), pItemA->m_ptPosition, 0.5f, 0));
    // Both paths last 0.5 seconds, so one callback is enough. It carries the group, whose m_bBusy
    // onCallback clears before it checks the puzzle.
    pQueue->add(new SCCallback(static_cast<GameMode*>(this), CB_SWAP_DONE, pGroup.getObject()));
    pPictureA->addController(pQueue);
    pPictureB->addController(new SCLinearPath(pPictureB->getPosition(), pItemB->m_ptPosition, 0.5f, 0));
    pPictureA->setZOrder(MOVING_SELECTED_Z);
    pPictureB->setZOrder(MOVING_CLICKED_Z);
}

int PuzzleGroupSwap::markItems(SwapGroupPtr pGroup)
{
    int nRight = 0;
    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
        SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
        if (pItem->accepts(pGroup->m_lContainers.getAt(i)->m_sName)) {
            markItemCorrect(pItem);
            ++nRight;
        } else {
            markItemWrong(pItem);
        }
    }
    return nRight;
}

// pData is only compared by address with the groups at hand, so a pointer matching none of them
// gives null. A match that is not a TargetSwapGroup gives null as well.
KEL::SmartPtr<TargetSwapGroup> PuzzleGroupSwap::targetGroupOf(void* pData) const
{
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        if (m_lGroups.getAt(g).getObject() == pData)
            return dynamic_cast<TargetSwapGroup*>(m_lGroups.getAt(g).getObject());
    return nullptr;
}

SwapItemPtr PuzzleGroupSwap::itemOf(void* pData) const
{
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
            if (pGroup->m_lItems.getAt(i).getObject() == pData)
                return pGroup->m_lItems.getAt(i);
    }
    return nullptr;
}

void PuzzleGroupSwap::dropTargets()
{
    for (int g = 0; g < m_lGroups.getLength(); ++g)
        if (TargetSwapGroup* pGroup = dynamic_cast<TargetSwapGroup*>(m_lGroups.getAt(g).getObject()))
            pGroup->m_pTarget = nullptr;
}

// Carries a swap on by one step per callback: ready starts the movement, arrival drops both items,
// and the end of the target's fade reopens the puzzle and checks it. lookOf must yield a sprite
// for the target, since the arrival step attaches a callback to it.
void PuzzleGroupSwap::stepTargetSwap(int nId, void* pData, SpritePtr (*lookOf)(SwapItemPtr const&))
{
    KEL_FUNC();
    KEL::SmartPtr<TargetSwapGroup> pGroup = targetGroupOf(pData);
    // A swap's steps need both of its items (a group whose swap ended
    // otherwise has nothing to do).
    if (!pGroup || (nId != CB_TARGET_SWAP_ENDED && (isNULL(pGroup->m_pSelected) || isNULL(pGroup->m_pTarget))))
        return;
    if (nId == CB_TARGET_READY) {
        animateSwap(pGroup->m_pSelected, pGroup->m_pTarget);
    } else if (nId == CB_TARGET_ARRIVED) {
        SwapItemPtr pTarget = pGroup->m_pTarget;
        onTargetArrived(pGroup.getObject());
        deselectItem(pGroup->m_pSelected);
        deselectItem(pTarget);
        // Added after deselectItem has given the look its fade-out, so that the end of that fade
        // is what it reports.
        lookOf(pTarget)->addController(
            new SCCallbackWhenDone(static_cast<GameMode*>(this), CB_TARGET_SWAP_ENDED, pGroup.getObject()));
    } else if (nId == CB_TARGET_SWAP_ENDED) {
        // Set before checkSolved, which may clear it again when the puzzle turns out solved; in
        // the other order that would be undone.
        m_bReady = true;
        pGroup->m_pTarget = nullptr;
        pGroup->m_bBusy = false;
        checkSolved();
    }
}

SpritePtr PuzzleGroupSwap::glowSprite(SwapItemPtr const& pItem)
{
    GlowSwapItem* pGlowing = dynamic_cast<GlowSwapItem*>(pItem.getObject());
    return pGlowing ? pGlowing->m_pGlow : SpritePtr();
}

// The glow reuses the group's highlight image, so ItemHighlight has to stand before the group's
// first Item line. The glow starts transparent, and its place is set anew when it is lit.
void PuzzleGroupSwap::addGlow(KEL::String const& sMissing, ScriptReaderContext* pContext, Point const& offset,
                              KEL::TokenFileReader* pReader)
{
    GroupSwapCtx* pCtx = dynamic_cast<GroupSwapCtx*>(pContext);
    if (isNULL(pCtx->pGroup->m_pHighlight))
        pzlines::failAt(sMissing, pReader);
    GlowSwapItem* pItem = dynamic_cast<GlowSwapItem*>(pCtx->pItem.getObject());
    ImagePtr pGlowImage = pCtx->pGroup->m_pHighlight->getImage()->clone(false);
    pItem->m_pGlow = new Sprite(pGlowImage, pItem->m_ptPosition + offset, GLOW_Z);
    addSprite(pItem->m_pGlow);
    pItem->m_pGlow->setAlpha(0.0f);
}

// Once all groups are right, the glows light one after another across the groups. With a first
// delay of 0.5, a step of 0.2, a gap of 1 and three items, they light at 0.5, 0.7 and 0.9 seconds
// and the report follows at 2.1, since the gap counts from one step after the last glow.
void PuzzleGroupSwap::lightGlowsWhenSolved(float fFirst, float fStep, float fReportGap)
{
    KEL_FUNC();
    bool bAll = true;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        markItems(pGroup);
        if (!checkGroupSolved(pGroup))
            bAll = false;
    }
    if (!bAll || isEnding() || m_bLighting)
        return;
    // A later check during the sequence returns above, so the delays are not queued twice.
    m_bLighting = true;
    m_bReady = false;
    float fDelay = fFirst;
    SwapItemPtr pLast;
    for (int g = 0; g < m_lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = m_lGroups.getAt(g);
        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
            pLast = pGroup->m_lItems.getAt(i);
            pLast->m_pCorrectSprite->addController(new SCDelayController(
                fDelay, new SCCallback(static_cast<GameMode*>(this), CB_GLOW_LIT, pLast.getObject())));
            fDelay += fStep;
        }
    }
    if (pLast)
        pLast->m_pCorrectSprite->addController(new SCDelayController(
            fDelay + fReportGap, new SCCallback(static_cast<GameMode*>(this), CB_GLOWS_REPORT, nullptr)));
    else
        onCallback(CB_SOLVED, nullptr);
}

void PuzzleGroupSwap::stepGlowSwap(int nId, void* pData, Point const& glowOffset)
{
    KEL_FUNC();
    if (nId == CB_GLOWS_REPORT) {
        onCallback(CB_SOLVED, nullptr);
    } else if (nId == CB_GLOW_LIT) {
        if (SwapItemPtr pItem = itemOf(pData)) {
            SpritePtr pGlow = glowSprite(pItem);
            if (pGlow) {
                // Swaps may have changed the item's position since the glow was made.
                pGlow->setPosition(pItem->m_ptPosition + glowOffset);
                pGlow->setAlpha(1.0f);
            }
        }
    } else {
        stepTargetSwap(nId, pData, &PuzzleGroupSwap::glowSprite);
    }
}

void PuzzleGroupSwap::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    if (nId == CB_SWAP_DONE) {
        for (int g = 0; g < m_lGroups.getLength(); ++g)
            if (m_lGroups.getAt(g).getObject() == pData)
                m_lGroups.getAt(g)->m_bBusy = false;
        checkSolved();
        return;
    }
    PuzzleMode::onCallback(nId, pData);
}
