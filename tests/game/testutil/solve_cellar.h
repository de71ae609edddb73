// Solvers of the game's puzzles of the cellar's kinds (strip sort, group swap, rotation lock, remove pairs, test tubes, hidden object, picture logic), through a player's input only.
// Each reads the puzzle's state to decide its next move and makes it with
// real clicks on what the puzzle draws, at a point where the puzzle's own
// hit test finds the piece meant (and no button of the frame lies).
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_CELLAR_H
#define TESTS_GAME_SOLVE_CELLAR_H

#include "game/testutil/puzzle_hands.h"
#include "game/testutil/solve_common.h"

#include "game/launch/tavpmcinstance.h"
#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-rotationlock.h"
#include "game/puzzles/pz-stripsort.h"
#include "game/puzzles/pz-tav-ho.h"
#include "game/puzzles/pz-testtubes.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-picturelogic.h"
#include "ho/puzzles/pz-removepairs.h"

#include <algorithm>
#include <functional>
#include <typeinfo>
#include <vector>

namespace solvecellar {

namespace detail {

using solvecommon::over;

// A window point inside the area (or a little beyond it: a turned picture
// may reach past its box) where `means` holds, off the puzzle's frame: of
// those, the one nearest their middle, so that a click there is well
// inside the piece. False when there is none.
inline bool pointWhere(PuzzleMode* pPuzzle, Rect area, std::function<bool(Point const&)> const& means, Point* pAt)
{
    solvecommon::Search search = solvecommon::Search::middleOfHits(0);
    search.bMargin = true;
    search.nEdge = 1;
    return solvecommon::pointWhere(pPuzzle, area, means, pAt, search);
}

// A click where `means` holds over the sprite's picture; true once the
// condition holds after it. With no such point a frame passes (the caller
// steps again) and the answer is false.
inline bool clickWhere(puzzlehands::Hands& hands, PuzzleMode* pPuzzle, SpritePtr pSprite,
                       std::function<bool(Point const&)> const& means, std::function<bool()> const& condition)
{
    Point at;
    if (isNULL(pSprite) || !pointWhere(pPuzzle, pSprite->getBoundingRect(), means, &at)) {
        hands.frame();
        return false;
    }
    return hands.click(at, condition);
}

// ---- Strip sort: the strips' arrangement sorted by swaps.

inline bool stepStripSort(puzzlehands::Hands& hands, PuzzleStripSort* pStrips)
{
    if (pStrips->getState() != PuzzleStripSort::STATE_IDLE) {
        hands.until([&] { return pStrips->getState() != PuzzleStripSort::STATE_SWAPPING; });
        hands.frame();
        return true;
    }
    KEL::List<PuzzleStrip*> const& lStrips = pStrips->getStrips();
    KEL::List<int> const& lOrder = pStrips->getArrangement();
    int nCount = lStrips.getLength();
    // Entry i of the arrangement goes to i by a swap with the entry that
    // holds i. Sorted but not yet checked (a shuffle that came out in
    // order): any swap, undone by the next steps.
    int nFirst = -1, nSecond = -1;
    for (int i = 0; i < nCount && nFirst < 0; ++i)
        if (lOrder.getAt(i) != i) {
            nFirst = i;
            nSecond = lOrder.indexOf(i);
        }
    if (nFirst < 0) {
        nFirst = 0;
        nSecond = 1;
    }
    if (nCount < 2 || nSecond < 0) {
        hands.frame();
        return true;
    }
    PuzzleStrip* pFirst = lStrips.getAt(nFirst);
    PuzzleStrip* pSecond = lStrips.getAt(nSecond);
    // The puzzle takes the first strip (in its list) under the pointer.
    auto clickStrip = [&](PuzzleStrip* pStrip, std::function<bool()> const& condition) {
        return clickWhere(
            hands, pStrips, pStrip->m_pSprite,
            [&](Point const& p) {
                for (int i = 0; i < lStrips.getLength(); ++i)
                    if (lStrips.getAt(i)->m_pSprite->pointInsideOpaque(p, 0))
                        return lStrips.getAt(i) == pStrip;
                return false;
            },
            condition);
    };
    PuzzleStrip* pPicked = pStrips->getPickedStrip();
    if (pPicked && pPicked != pFirst && pPicked != pSecond) {
        // Another strip is up: put down first.
        clickStrip(pPicked, [&] { return pStrips->getPickedStrip() == nullptr; });
        return true;
    }
    if (pPicked == pSecond)
        std::swap(pFirst, pSecond);
    if (!pPicked && !clickStrip(pFirst, [&] { return pStrips->getPickedStrip() == pFirst; }))
        return true;
    clickStrip(pSecond, [&] { return pStrips->getState() != PuzzleStripSort::STATE_IDLE; });
    hands.until([&] { return pStrips->getState() != PuzzleStripSort::STATE_SWAPPING; });
    return true;
}

// ---- Group swap and test tubes: each group's items swapped into the
// containers they accept, one swap a step.

inline bool stepGroupSwap(puzzlehands::Hands& hands, PuzzleGroupSwap* pSwap)
{
    KEL::List<SwapGroupPtr> const& lGroups = pSwap->getGroups();
    auto settled = [&] { return pSwap->isReady() && !solvecommon::anyGroupBusy(lGroups); };
    if (!settled() || pSwap->isSolvedReported()) {
        hands.until([&] { return settled() || over(pSwap); });
        hands.frame();
        return true;
    }
    // The item the puzzle takes at a point: the first of the first group
    // not busy whose shown picture is there.
    auto clickItem = [&](SwapItemPtr pItem, std::function<bool()> const& condition) {
        return clickWhere(
            hands, pSwap, PuzzleGroupSwap::shownSprite(pItem),
            [&](Point const& p) {
                for (int g = 0; g < lGroups.getLength(); ++g) {
                    SwapGroupPtr pGroup = lGroups.getAt(g);
                    if (pGroup->m_bBusy)
                        continue;
                    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
                        if (PuzzleGroupSwap::shownSprite(pGroup->m_lItems.getAt(i))->pointInsideOpaque(p, 0))
                            return pGroup->m_lItems.getAt(i) == pItem;
                }
                return false;
            },
            condition);
    };
    for (int g = 0; g < lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = lGroups.getAt(g);
        if (PuzzleGroupSwap::countRight(pGroup->m_lItems, pGroup->m_lContainers) == pGroup->m_lItems.getLength())
            continue;
        // One swap a step: an item off its place into the container the
        // matching gives it. The matching keeps every item that stands in
        // a container it accepts where it is, so each swap puts one item
        // in its place for good.
        std::vector<int> places = solvecommon::containersOf(pGroup);
        int nFrom = -1;
        for (int k = 0; k < (int)places.size() && nFrom < 0; ++k)
            if (places[(size_t)k] != k)
                nFrom = k;
        if (nFrom < 0)
            continue;
        SwapItemPtr pItem = pGroup->m_lItems.getAt(nFrom);
        SwapItemPtr pOther = pGroup->m_lItems.getAt(places[(size_t)nFrom]);
        SwapItemPtr pSelected = pGroup->m_pSelected;
        if (pSelected && pSelected != pItem && pSelected != pOther) {
            // Another item is up: put down first.
            clickItem(pSelected, [&] { return isNULL(pGroup->m_pSelected); });
            hands.frames(4);
            return true;
        }
        if (pSelected == pOther)
            std::swap(pItem, pOther);
        if (!pSelected && !clickItem(pItem, [&] { return pGroup->m_pSelected == pItem; }))
            return true;
        // The swap starts with the click (a tube first rises) and ends with
        // both in their new places and the input free.
        int nTo = pGroup->m_lItems.indexOf(pOther);
        if (!clickItem(pOther, [&] { return !settled() || pGroup->m_lItems.indexOf(pOther) != nTo; }))
            return true;
        hands.until([&] { return settled() || over(pSwap); });
        return true;
    }
    // Every item right: the puzzle's ending takes its frames.
    hands.frame();
    return true;
}

// ---- Rotation lock: each wheel clicked round to its solution.

inline bool stepRotationLock(puzzlehands::Hands& hands, PzRotationLock* pLock)
{
    KEL::List<SpritePtr> const& lWheels = pLock->getWheels();
    auto still = [&] {
        for (int i = 0; i < lWheels.getLength(); ++i)
            if (lWheels.getAt(i)->getControllerCount() > 0)
                return false;
        return true;
    };
    if (!still()) {
        hands.until(still);
        return true;
    }
    for (int w = 0; w < lWheels.getLength(); ++w) {
        if (pLock->getPositions().getAt(w) == pLock->getSolution().getAt(w))
            continue;
        int nBefore = pLock->getPositions().getAt(w);
        // The puzzle turns the last wheel whose box holds the point.
        clickWhere(
            hands, pLock, lWheels.getAt(w),
            [&](Point const& p) {
                for (int i = lWheels.getLength() - 1; i >= 0; --i)
                    if (lWheels.getAt(i)->getBoundingRect().pointInside(p))
                        return i == w;
                return false;
            },
            [&] { return pLock->getPositions().getAt(w) != nBefore; });
        hands.until(still);
        return true;
    }
    // All at their solution: the end picture is showing.
    hands.frame();
    return true;
}

// ---- Remove pairs (any frame): the groups of each step matched.

inline bool stepRemovePairs(puzzlehands::Hands& hands, PuzzleRemovePairs* pPairs)
{
    auto playing = [&] { return pPairs->getState() == PuzzleRemovePairs::STATE_PLAYING; };
    if (!playing()) {
        hands.until([&] { return playing() || over(pPairs); });
        hands.frame();
        return true;
    }
    PRPStep* pStep = pPairs->getCurrentStep();
    KEL::List<PRPGroup*> const& lRemaining = pStep->m_lRemainingGroups;
    int nSize = pStep->m_nGroupSize;
    // A group a match can take: enough items (a lone item is done already).
    auto matchable = [&](PRPGroup* pGroup) {
        return pGroup->getItems().getLength() >= 2 && pGroup->getItems().getLength() >= nSize;
    };
    PRPGroup* pTarget = nullptr;
    if (pStep->m_bRemoveInOrder) {
        if (!lRemaining.isEmpty() && matchable(lRemaining.getTail()))
            pTarget = lRemaining.getTail();
    } else {
        // The group of the selection when it has one, else the first.
        for (int i = 0; i < pStep->m_lSelectedGroups.getLength() && !pTarget; ++i)
            if (lRemaining.indexOf(pStep->m_lSelectedGroups.getAt(i)) >= 0 &&
                matchable(pStep->m_lSelectedGroups.getAt(i)))
                pTarget = pStep->m_lSelectedGroups.getAt(i);
        for (int i = 0; i < lRemaining.getLength() && !pTarget; ++i)
            if (matchable(lRemaining.getAt(i)))
                pTarget = lRemaining.getAt(i);
    }
    // The item the puzzle takes at a point: of the groups still in play,
    // the one drawn highest (the later group on a tie, the earlier item).
    auto clickItem = [&](PRPGroup* pGroup, int nIndex, std::function<bool()> const& condition) {
        return clickWhere(
            hands, pPairs, pGroup->getItems().getAt(nIndex)->m_pSprite,
            [&](Point const& p) {
                int nX = (int)p.x, nY = (int)p.y;
                PRPGroup* pHit = nullptr;
                int nHit = -1, nBestZ = 0;
                for (int i = lRemaining.getLength() - 1; i >= 0; --i) {
                    PRPGroup* pAt = lRemaining.getAt(i);
                    int n = pAt->itemAt(nX, nY);
                    if (n < 0)
                        continue;
                    int nZ = pAt->getItems().getAt(n)->m_pSprite->getZOrder();
                    if (nZ > nBestZ) {
                        nBestZ = nZ;
                        pHit = pAt;
                        nHit = n;
                    }
                }
                return pHit == pGroup && nHit == nIndex;
            },
            condition);
    };
    // A selection of another group is undone, item by item.
    for (int i = 0; i < pStep->m_lSelectedGroups.getLength(); ++i) {
        PRPGroup* pGroup = pStep->m_lSelectedGroups.getAt(i);
        if (pGroup == pTarget)
            continue;
        int nCount = pStep->getSelectionCount();
        clickItem(pGroup, pStep->m_lSelectedItems.getAt(i), [&] { return pStep->getSelectionCount() != nCount; });
        return true;
    }
    if (!pTarget) {
        hands.frame();
        return true;
    }
    for (int i = 0; i < pTarget->getItems().getLength(); ++i) {
        bool bSelected = false;
        for (int s = 0; s < pStep->m_lSelectedItems.getLength(); ++s)
            if (pStep->m_lSelectedGroups.getAt(s) == pTarget && pStep->m_lSelectedItems.getAt(s) == i)
                bSelected = true;
        if (bSelected)
            continue;
        bool bLast = pStep->getSelectionCount() + 1 >= nSize;
        int nCount = pStep->getSelectionCount();
        if (!clickItem(pTarget, i, [&] {
                return pStep->getSelectionCount() != nCount || lRemaining.indexOf(pTarget) < 0 || !playing();
            }))
            return true;
        if (bLast)
            break;
    }
    hands.until([&] { return playing() || over(pPairs); });
    // The last match of the last step: the cards' frame lights the card
    // left and the ending waits for a click on it. (The puzzle may have
    // gone on to its next step meanwhile.)
    bool bLastStep = pStep == pPairs->getSteps().getTail();
    bool bCleared = true;
    for (int i = 0; i < lRemaining.getLength(); ++i)
        if (matchable(lRemaining.getAt(i)))
            bCleared = false;
    TAVPMCClickToEnd* pFrame = dynamic_cast<TAVPMCClickToEnd*>(pPairs->getCustomizer());
    if (!pFrame || !bLastStep || !bCleared)
        return true;
    hands.until([&] { return pFrame->isReady() || pPairs->isEnding(); });
    if (!pFrame->isReady() || pFrame->isClicked() || isNULL(pFrame->getTarget()))
        return true;
    SpritePtr pCard = pFrame->getTarget();
    clickWhere(
        hands, pPairs, pCard, [&](Point const& p) { return pCard->pointInsideImage(p); },
        [&] { return pFrame->isClicked(); });
    return true;
}

// ---- The hidden-object mini-puzzle: the things of the open groups found.

inline bool stepHiddenObjects(puzzlehands::Hands& hands, TAVPzHo* pHo)
{
    if (notNULL(pHo->getProcessingItem())) {
        hands.until([&] { return isNULL(pHo->getProcessingItem()) || hands.app()->getTopMode() != pHo; });
        hands.frame();
        return true;
    }
    KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
    HOGroupList const& lOpen = pHo->getActiveGroups();
    for (int g = 0; g < lOpen.getLength(); ++g) {
        HOItemList const& lItems = lOpen.getAt(g)->lItems;
        for (int i = 0; i < lItems.getLength(); ++i) {
            HOItemPtr pItem = lItems.getAt(i);
            if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT ||
                (pItem->nState != HOItem::STATE_INSCENE && pItem->nState != HOItem::STATE_POSTPONED) ||
                isNULL(pItem->pSprite))
                continue;
            int nBefore = pItem->nState;
            // The scene's hit test at the point finds this thing.
            clickWhere(
                hands, pHo, pItem->pSprite,
                [&](Point const& p) {
                    return pHo->isItemAtPoint(pItem, p) && pHo->hitTest(p, lStates) == pItem;
                },
                [&] { return pItem->nState != nBefore || hands.app()->getTopMode() != pHo; });
            return true;
        }
    }
    // Nothing to find now: the next group opens once the last one's
    // silhouette has gone.
    hands.frame();
    return true;
}

// ---- Picture logic: the pieces laid out so that every edge meets its
// neighbour's, the layout found by a search over the pieces' codes.

// The piece (an index into the puzzle's list now) for every cell, each
// cell trying the piece standing there first; empty when none fits.
inline std::vector<int> pictureLayout(PuzzlePictureLogic* pLogic, int nWidth)
{
    int nCount = pLogic->getTileCount();
    int nRows = nWidth > 0 ? nCount / nWidth : 0;
    std::vector<int> layout(nCount, -1);
    std::vector<bool> used(nCount, false);
    long nTries = 0;
    long const MOST_TRIES = 4000000;
    std::function<bool(int)> fill = [&](int nCell) {
        if (nCell == nCount)
            return true;
        int r = nCell / nWidth, c = nCell % nWidth;
        for (int k = 0; k < nCount; ++k) {
            int t = k == 0 ? nCell : (k <= nCell ? k - 1 : k);
            if (used[t] || ++nTries > MOST_TRIES)
                continue;
            PictureLogicTile* pTile = pLogic->getTile(t);
            if (r < nRows && c > 0 && pTile->m_nLeft != pLogic->getTile(layout[nCell - 1])->m_nRight)
                continue;
            if (r < nRows && r > 0 && pTile->m_nTop != pLogic->getTile(layout[nCell - nWidth])->m_nBottom)
                continue;
            used[t] = true;
            layout[nCell] = t;
            if (fill(nCell + 1))
                return true;
            used[t] = false;
        }
        layout[nCell] = -1;
        return false;
    };
    if (nWidth < 1 || !fill(0))
        return std::vector<int>();
    return layout;
}

// The width of the puzzle's rows: the pieces were laid out row by row in
// the definition's order, and each keeps the cell it was laid out in.
inline int pictureRowWidth(PuzzlePictureLogic* pLogic)
{
    int nWidth = 0;
    for (int i = 0; i < pLogic->getTileCount(); ++i)
        nWidth = std::max(nWidth, pLogic->getTile(i)->m_nColumn + 1);
    return nWidth;
}

inline bool stepPictureLogic(puzzlehands::Hands& hands, PuzzlePictureLogic* pLogic)
{
    if (pLogic->getState() != PuzzlePictureLogic::STATE_WAITING) {
        hands.until([&] { return pLogic->getState() != PuzzlePictureLogic::STATE_SWAPPING; });
        hands.frame();
        return true;
    }
    int nCount = pLogic->getTileCount();
    // The puzzle takes the first piece in its list whose picture's box
    // holds the point.
    auto clickTile = [&](int nIndex, std::function<bool()> const& condition) {
        return clickWhere(
            hands, pLogic, pLogic->getTile(nIndex)->m_pSprite,
            [&](Point const& p) {
                for (int i = 0; i < pLogic->getTileCount(); ++i)
                    if (pLogic->getTile(i)->m_pSprite->pointInsideImage(p))
                        return i == nIndex;
                return false;
            },
            condition);
    };
    if (pLogic->getSelected() >= 0) {
        clickTile(pLogic->getSelected(), [&] { return pLogic->getSelected() < 0; });
        return true;
    }
    std::vector<int> layout = pictureLayout(pLogic, pictureRowWidth(pLogic));
    int nFrom = -1;
    for (int i = 0; i < (int)layout.size() && nFrom < 0; ++i)
        if (layout[i] != i)
            nFrom = i;
    if (nCount < 2) {
        hands.frame();
        return true;
    }
    // Every edge meets already but the puzzle has not checked it (or no
    // layout meets everywhere): a swap makes it look, and the next steps
    // undo it.
    int nTo = nFrom >= 0 ? layout[nFrom] : 1;
    if (nFrom < 0)
        nFrom = 0;
    if (!clickTile(nFrom, [&] { return pLogic->getSelected() == nFrom; }))
        return true;
    clickTile(nTo, [&] { return pLogic->getState() != PuzzlePictureLogic::STATE_WAITING; });
    hands.until([&] { return pLogic->getState() != PuzzlePictureLogic::STATE_SWAPPING; });
    return true;
}

} // namespace detail

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands& hands, PuzzleMode* pPuzzle)
{
    if (PuzzleStripSort* pStrips = dynamic_cast<PuzzleStripSort*>(pPuzzle))
        return detail::stepStripSort(hands, pStrips);
    // The group swap itself and its test tubes (the other kinds built on
    // it are other families').
    if (PuzzleGroupSwap* pSwap = dynamic_cast<PuzzleGroupSwap*>(pPuzzle))
        if (typeid(*pSwap) == typeid(PuzzleGroupSwap) || dynamic_cast<PuzzleTestTubes*>(pSwap))
            return detail::stepGroupSwap(hands, pSwap);
    if (PzRotationLock* pLock = dynamic_cast<PzRotationLock*>(pPuzzle))
        return detail::stepRotationLock(hands, pLock);
    if (PuzzleRemovePairs* pPairs = dynamic_cast<PuzzleRemovePairs*>(pPuzzle))
        return detail::stepRemovePairs(hands, pPairs);
    if (TAVPzHo* pHo = dynamic_cast<TAVPzHo*>(pPuzzle))
        return detail::stepHiddenObjects(hands, pHo);
    if (PuzzlePictureLogic* pLogic = dynamic_cast<PuzzlePictureLogic*>(pPuzzle))
        return detail::stepPictureLogic(hands, pLogic);
    return false;
}

} // namespace solvecellar

#endif
