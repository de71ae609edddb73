// How far a puzzle whose start is drawn by chance stands from its solution,
// counted in steps of the tests' solvers (puzzle_solvers.h), so that a test
// which puts a puzzle aside half way takes fewer steps than the layout it
// sees needs: a grid of tiles may start with every tile upright, a strip
// sort one swap from sorted, a swap group with items in places they accept.
// The kinds not counted here take as many moves as their definitions set
// (differences, spots, pairs, headlines, the things to find, a board laid
// out by its file) whatever chance draws.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_PLAN_H
#define TESTS_GAME_SOLVE_PLAN_H

#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-stripsort.h"
#include "game/puzzles/pz-testtubes.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-gridrotate.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace solveplan {

// fewestSteps of a kind not counted: its moves are set by its definition.
int const NOT_COUNTED = -1;

namespace detail {

// ---- Grid rotate: the solver turns one tile one step forward (a left
// click) a step.

inline int periodOf(PuzzleGridItem const* pItem) { return pItem->m_bHalf ? 180 : 360; }

// The clicks that bring the tile upright.
inline int turnsToUpright(PuzzleGridItem const* pItem, int nTurn)
{
    int nPeriod = periodOf(pItem);
    int nAngle = ((int)pItem->m_pSprite->getAngle() % nPeriod + nPeriod) % nPeriod;
    return nAngle == 0 ? 0 : (nPeriod - nAngle) / nTurn;
}

inline int gridRotateSteps(PuzzleGridRotate* pGrid)
{
    int nTurn = pGrid->getHexGrid() ? 60 : 90;
    int nTurns = 0;
    int nRound = -1; // the fewest clicks that turn a tile once round
    for (int i = 0; i < pGrid->getItemCount(); ++i) {
        PuzzleGridItem* pItem = pGrid->getItem(i);
        if (pItem->m_bFake || !pItem->m_bPlaced || (pGrid->isLockingItems() && !pItem->m_bUnlocked))
            continue;
        nTurns += turnsToUpright(pItem, nTurn);
        int nItemRound = periodOf(pItem) / nTurn;
        nRound = nRound < 0 ? nItemRound : std::min(nRound, nItemRound);
    }
    if (nTurns > 0 || nRound < 0)
        return nTurns;
    // Every tile upright from the start: the lines are only looked at after
    // a click, so a tile goes once round.
    return nRound;
}

// ---- Strip sort: one swap a step. An arrangement of n strips in c cycles
// is n - c swaps from sorted; one drawn sorted is only checked when a swap
// ends, so it takes a swap and the swap back.
inline int stripSortSteps(PuzzleStripSort* pStrips)
{
    KEL::List<int> const& lOrder = pStrips->getArrangement();
    int nCount = lOrder.getLength();
    std::vector<bool> seen((size_t)nCount, false);
    int nCycles = 0;
    for (int i = 0; i < nCount; ++i) {
        if (seen[(size_t)i])
            continue;
        ++nCycles;
        for (int k = i; k >= 0 && k < nCount && !seen[(size_t)k]; k = lOrder.getAt(k))
            seen[(size_t)k] = true;
    }
    int nSwaps = nCount - nCycles;
    return nSwaps > 0 ? nSwaps : 2;
}

// ---- The swap groups (group swap, test tubes, sticky notes, flower box):
// one swap a step, and a swap puts two items at most in places they accept.

// Whether the item at the index stands in a container it accepts.
inline bool rightAt(SwapGroupPtr const& pGroup, int i)
{
    return pGroup->m_lItems.getAt(i)->accepts(pGroup->m_lContainers.getAt(i)->m_sName);
}

// The group's items that must still move: every wrong item, or in the
// flower box the wrong members of its highlighting groups (an item in
// none never lights).
inline int wrongItems(SwapGroupPtr const& pGroup)
{
    if (FlowerboxGroup* pFlowers = dynamic_cast<FlowerboxGroup*>(pGroup.getObject())) {
        int nWrong = 0;
        for (int h = 0; h < pFlowers->lHighlightingGroups.getLength(); ++h) {
            FlowerboxHighGroupPtr pHigh = pFlowers->lHighlightingGroups.getAt(h);
            for (int m = 0; m < pHigh->m_lMembers.getLength(); ++m) {
                int nAt = pGroup->m_lItems.indexOf(pHigh->m_lMembers.getAt(m));
                if (nAt >= 0 && !rightAt(pGroup, nAt))
                    ++nWrong;
            }
        }
        return nWrong;
    }
    return pGroup->m_lItems.getLength() - PuzzleGroupSwap::countRight(pGroup->m_lItems, pGroup->m_lContainers);
}

inline int swapSteps(PuzzleGroupSwap* pSwap)
{
    int nSwaps = 0;
    KEL::List<SwapGroupPtr> const& lGroups = pSwap->getGroups();
    for (int g = 0; g < lGroups.getLength(); ++g)
        nSwaps += (wrongItems(lGroups.getAt(g)) + 1) / 2;
    return nSwaps;
}

} // namespace detail

// The fewest solver steps the puzzle as it stands still needs before it
// reports itself solved (0: it has already), for the kinds whose start is
// drawn by chance; NOT_COUNTED for the others.
inline int fewestSteps(PuzzleMode* pPuzzle)
{
    if (pPuzzle->getResult() == PuzzleMode::RESULT_SOLVED)
        return 0;
    if (PuzzleGridRotate* pGrid = dynamic_cast<PuzzleGridRotate*>(pPuzzle))
        return detail::gridRotateSteps(pGrid);
    if (PuzzleStripSort* pStrips = dynamic_cast<PuzzleStripSort*>(pPuzzle))
        return detail::stripSortSteps(pStrips);
    // (The swap kinds whose solvers make one swap a step.)
    if (PuzzleGroupSwap* pSwap = dynamic_cast<PuzzleGroupSwap*>(pPuzzle))
        if (typeid(*pSwap) == typeid(PuzzleGroupSwap) || dynamic_cast<PuzzleTestTubes*>(pSwap) ||
            dynamic_cast<PuzzleStickyNote*>(pSwap) || dynamic_cast<PuzzleFlowerbox*>(pSwap))
            return detail::swapSteps(pSwap);
    return NOT_COUNTED;
}

// The steps a test takes before it puts the puzzle aside: the planned
// number, or fewer so that the layout drawn still needs a step after the
// pause; 0 when it needs no more than one.
inline int stepsBeforeAside(PuzzleMode* pPuzzle, int nPlanned)
{
    int nFewest = fewestSteps(pPuzzle);
    if (nFewest == NOT_COUNTED)
        return nPlanned;
    return std::max(0, std::min(nPlanned, nFewest - 1));
}

} // namespace solveplan

#endif // TESTS_GAME_SOLVE_PLAN_H
