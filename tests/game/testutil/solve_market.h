// Solvers of the game's puzzles of the market's kinds (pair matching, flower box, pattern match, headline, grid rotate, klotski, differences), through a player's input only.
// Each step reads what the puzzle shows (its sprites, its cells, its
// pieces), makes one move with real X clicks or drags at window points of
// what it draws, and waits for the puzzle to take the move.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_MARKET_H
#define TESTS_GAME_SOLVE_MARKET_H

#include "game/testutil/puzzle_hands.h"
#include "game/testutil/solve_common.h"

#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-pairmatching.h"
#include "game/puzzles/pz-patternmatch.h"
#include "game/puzzles/pz-rect_differences.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-gridrotate.h"
#include "ho/puzzles/pz-klotski.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace solvemarket {

namespace detail {

// Frames until the condition holds or the puzzle stops playing.
inline bool waitFor(puzzlehands::Hands& hands, PuzzleMode* pPuzzle, std::function<bool()> const& condition)
{
    return hands.until([&] { return !solvecommon::playing(hands.app(), pPuzzle) || condition(); });
}

// A click at the point, then frames until the condition holds or the
// puzzle stops playing.
inline bool clickUntil(puzzlehands::Hands& hands, PuzzleMode* pPuzzle, Point p, std::function<bool()> const& condition)
{
    return hands.click(p, [&] { return !solvecommon::playing(hands.app(), pPuzzle) || condition(); });
}

// A window point of the rectangle (within the screen, off the puzzle's
// frame) where the test holds, searched in rings outward from the
// rectangle's middle; (-1, -1) when there is none.
inline Point pointWhere(PuzzleMode* pPuzzle, Rect r, std::function<bool(Point const&)> const& hits, int nStep = 2)
{
    Point p;
    solvecommon::pointWhere(pPuzzle, r, hits, &p, solvecommon::Search::outward(nStep));
    return p;
}

inline bool found(Point const& p) { return p.x >= 0.0f; }

inline Rect unite(Rect a, Rect b)
{
    if (a.getWidth() <= 0 || a.getHeight() <= 0)
        return b;
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return a;
    return Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

// ---- Pair matching: the two cells of the one picture shown twice.

// The cell a press at the point takes (the first whose drawn pixels hold it).
inline PairMatchItem* pairCellAt(PuzzlePairMatching* pPuzzle, Point const& p)
{
    KEL::List<PairMatchItem*> const& lItems = pPuzzle->getItems();
    for (int i = 0; i < lItems.getLength(); ++i)
        if (lItems.getAt(i)->m_pSprite->pointInsideOpaque(p, 0))
            return lItems.getAt(i);
    return nullptr;
}

inline bool clickPairCell(puzzlehands::Hands& hands, PuzzlePairMatching* pPuzzle, PairMatchItem* pCell,
                          std::function<bool()> const& taken)
{
    Point at = pointWhere(pPuzzle, pCell->m_pSprite->getBoundingRect(),
                          [&](Point const& p) { return pairCellAt(pPuzzle, p) == pCell; });
    return found(at) && clickUntil(hands, pPuzzle, at, taken);
}

inline void stepPairs(puzzlehands::Hands& hands, PuzzlePairMatching* pPuzzle)
{
    // A found pair fades before the next grid is dealt.
    if (pPuzzle->isLevelFinished()) {
        waitFor(hands, pPuzzle, [&] { return !pPuzzle->isLevelFinished(); });
        return;
    }
    PairMatchItem* pA = pPuzzle->getPairA();
    PairMatchItem* pB = pPuzzle->getPairB();
    PairMatchItem* pSelected = pPuzzle->getSelected();
    if (pSelected && pSelected != pA && pSelected != pB) {
        // Another cell is selected: a click on it again lets it go.
        clickPairCell(hands, pPuzzle, pSelected, [&] { return !pPuzzle->getSelected(); });
        return;
    }
    if (!pSelected) {
        if (!clickPairCell(hands, pPuzzle, pA, [&] { return pPuzzle->getSelected() == pA; }))
            return;
        pSelected = pA;
    }
    PairMatchItem* pOther = pSelected == pA ? pB : pA;
    clickPairCell(hands, pPuzzle, pOther, [&] { return pPuzzle->isLevelFinished(); });
}

// ---- Flower box: items swapped within their group until every
// highlighting group stands in accepted places and lights.

// The highlighting group of the item (null when it is in none).
inline FlowerboxHighGroup* highGroupOf(FlowerboxGroup* pGroup, SwapItem* pItem)
{
    for (int h = 0; h < pGroup->lHighlightingGroups.getLength(); ++h) {
        FlowerboxHighGroupPtr pHigh = pGroup->lHighlightingGroups.getAt(h);
        for (int m = 0; m < pHigh->m_lMembers.getLength(); ++m)
            if (pHigh->m_lMembers.getAt(m).getObject() == pItem)
                return pHigh.getObject();
    }
    return nullptr;
}

// The item a press at the point takes: of the unlit items of idle groups
// under the point, the one placed lower or further right.
inline SwapItem* flowerItemAt(PuzzleFlowerbox* pPuzzle, Point const& p)
{
    SwapItem* pChosen = nullptr;
    KEL::List<SwapGroupPtr> const& lGroups = pPuzzle->getGroups();
    for (int g = 0; g < lGroups.getLength(); ++g) {
        FlowerboxGroup* pGroup = dynamic_cast<FlowerboxGroup*>(lGroups.getAt(g).getObject());
        if (!pGroup || pGroup->m_bBusy)
            continue;
        for (int h = 0; h < pGroup->lHighlightingGroups.getLength(); ++h) {
            FlowerboxHighGroupPtr pHigh = pGroup->lHighlightingGroups.getAt(h);
            if (pHigh->m_bComplete)
                continue;
            for (int m = 0; m < pHigh->m_lMembers.getLength(); ++m) {
                SwapItem* pMember = pHigh->m_lMembers.getAt(m).getObject();
                if (!pMember->m_pWrongSprite->pointInsideOpaque(p, 0))
                    continue;
                if (pChosen) {
                    Point later = pMember->m_pCorrectSprite->getPosition();
                    Point chosen = pChosen->m_pCorrectSprite->getPosition();
                    if (!(later.y > chosen.y || later.x > chosen.x))
                        continue;
                }
                pChosen = pMember;
            }
        }
    }
    return pChosen;
}

inline bool clickFlowerItem(puzzlehands::Hands& hands, PuzzleFlowerbox* pPuzzle, SwapItem* pItem,
                            std::function<bool()> const& taken)
{
    Rect r = unite(pItem->m_pWrongSprite->getBoundingRect(), pItem->m_pCorrectSprite->getBoundingRect());
    Point at = pointWhere(pPuzzle, r, [&](Point const& p) { return flowerItemAt(pPuzzle, p) == pItem; });
    return found(at) && clickUntil(hands, pPuzzle, at, taken);
}

// Whether the group's item at the index stands in a container it accepts.
inline bool rightAt(SwapGroup* pGroup, int i)
{
    return pGroup->m_lItems.getAt(i)->accepts(pGroup->m_lContainers.getAt(i)->m_sName);
}

// The index of the item to trade places with the item at nAt, so that the
// item coming to nAt is right there: a wrong item that would be right at
// nAt, one that takes the item of nAt to a right place first; -1 when none.
inline int partnerFor(FlowerboxGroup* pGroup, int nAt)
{
    int nBest = -1, nBestScore = -1;
    KEL::String const& sHere = pGroup->m_lContainers.getAt(nAt)->m_sName;
    for (int j = 0; j < pGroup->m_lItems.getLength(); ++j) {
        SwapItem* pItem = pGroup->m_lItems.getAt(j).getObject();
        if (j == nAt || !pItem->accepts(sHere))
            continue;
        FlowerboxHighGroup* pHigh = highGroupOf(pGroup, pItem);
        if (!pHigh || pHigh->m_bComplete)
            continue;
        int nScore = (rightAt(pGroup, j) ? 0 : 2) +
                     (pGroup->m_lItems.getAt(nAt)->accepts(pGroup->m_lContainers.getAt(j)->m_sName) ? 1 : 0);
        if (nScore > nBestScore) {
            nBest = j;
            nBestScore = nScore;
        }
    }
    return nBest;
}

inline void stepFlowerbox(puzzlehands::Hands& hands, PuzzleFlowerbox* pPuzzle)
{
    KEL::List<SwapGroupPtr> const& lGroups = pPuzzle->getGroups();
    auto anyBusy = [&] { return solvecommon::anyGroupBusy(lGroups); };
    if (anyBusy()) {
        waitFor(hands, pPuzzle, [&] { return !anyBusy(); });
        return;
    }
    for (int g = 0; g < lGroups.getLength(); ++g) {
        FlowerboxGroup* pGroup = dynamic_cast<FlowerboxGroup*>(lGroups.getAt(g).getObject());
        if (!pGroup)
            continue;
        SwapItem* pSelected = pGroup->m_pSelected.getObject();
        int nAt = -1;
        if (pSelected) {
            nAt = pGroup->m_lItems.indexOf(pGroup->m_pSelected);
            if (nAt >= 0 && rightAt(pGroup, nAt))
                nAt = -1;
            if (nAt < 0 || partnerFor(pGroup, nAt) < 0) {
                // A right item (or one nothing can replace) is let go.
                clickFlowerItem(hands, pPuzzle, pSelected, [&] { return isNULL(pGroup->m_pSelected); });
                return;
            }
        } else {
            for (int i = 0; i < pGroup->m_lItems.getLength() && nAt < 0; ++i)
                if (!rightAt(pGroup, i) && partnerFor(pGroup, i) >= 0)
                    nAt = i;
            if (nAt < 0)
                continue;
            SwapItem* pFirst = pGroup->m_lItems.getAt(nAt).getObject();
            if (!clickFlowerItem(hands, pPuzzle, pFirst, [&] { return pGroup->m_pSelected.getObject() == pFirst; }))
                return;
        }
        SwapItem* pPartner = pGroup->m_lItems.getAt(partnerFor(pGroup, nAt)).getObject();
        if (clickFlowerItem(hands, pPuzzle, pPartner, [&] { return pGroup->m_bBusy; }))
            waitFor(hands, pPuzzle, [&] { return !pGroup->m_bBusy; });
        return;
    }
    // Every item stands right: the lit ending is on its way.
    hands.frame();
}

// ---- Pattern match: the hidden spots of each stage's picture.

inline void stepPatternMatch(puzzlehands::Hands& hands, PuzzlePatternMatch* pPuzzle)
{
    int nGroup = pPuzzle->getCurrentGroup();
    if (nGroup >= pPuzzle->getGroups().getLength()) {
        hands.frame();
        return;
    }
    MatchGroup* pGroup = pPuzzle->getGroups().getAt(nGroup);
    // The stage's picture fades in before its spots are looked for.
    if (pGroup->m_pPattern->getAlpha() < 1.0f) {
        waitFor(hands, pPuzzle, [&] { return pGroup->m_pPattern->getAlpha() >= 1.0f; });
        return;
    }
    if (pGroup->m_lItemsLeft.isEmpty()) {
        hands.frame();
        return;
    }
    int nLeft = pGroup->m_lItemsLeft.getLength();
    for (int i = 0; i < nLeft; ++i) {
        SpritePtr pSpot = pGroup->m_lItemsLeft.getAt(i);
        Point at = pointWhere(pPuzzle, pSpot->getContentsBoundingRect(),
                              [&](Point const& p) { return pSpot->pointInsideOpaque(p, 0); }, 1);
        if (!found(at))
            continue;
        clickUntil(hands, pPuzzle, at, [&] {
            return pPuzzle->getCurrentGroup() != nGroup || pGroup->m_lItemsLeft.getLength() < nLeft;
        });
        return;
    }
    ADD_FAILURE() << "no spot of " << (char const*)pPuzzle->getName() << " can be clicked";
    hands.frame();
}

// ---- Headline: each part dragged onto its slot, then the next headline.

inline TAVHeadline* headlineNow(PuzzleHeadline* pPuzzle)
{
    int n = pPuzzle->getHeadlineIndex();
    KEL::List<TAVHeadline*> const& lHeadlines = pPuzzle->getHeadlines();
    return n >= 0 && n < lHeadlines.getLength() ? lHeadlines.getAt(n) : nullptr;
}

inline bool inDragger(PuzzleHeadline* pPuzzle, TAVHeadlinePart* pPart)
{
    DraggableList lAll = pPuzzle->getHeadlineDragger()->getDraggables();
    for (int i = 0; i < lAll.getLength(); ++i)
        if (lAll.getAt(i)->getSprite() == pPart->sprite)
            return true;
    return false;
}

inline void dragPart(puzzlehands::Hands& hands, PuzzleHeadline* pPuzzle, TAVHeadlinePart* pPart,
                     TAVHeadlineSlot* pSlot)
{
    SpriteDragger* pDragger = pPuzzle->getHeadlineDragger();
    Point grab = pointWhere(pPuzzle, pPart->sprite->getBoundingRect(), [&](Point const& p) {
        DraggablePtr pHit = pDragger->draggableAt(p);
        return notNULL(pHit) && pHit->getSprite() == pPart->sprite;
    });
    if (!found(grab)) {
        ADD_FAILURE() << "no point takes a part of " << (char const*)pPuzzle->getName();
        hands.frame();
        return;
    }
    // The part keeps its distance to the pointer while carried.
    Point offset = pPart->sprite->getPosition() - grab;
    Point to = pSlot->position - offset;
    if (!hands.moveTo(grab))
        return;
    hands.press();
    if (!waitFor(hands, pPuzzle, [&] {
            return pDragger->isDragging() && notNULL(pDragger->getDraggable()) &&
                   pDragger->getDraggable()->getSprite() == pPart->sprite;
        }) ||
        !solvecommon::playing(hands.app(), pPuzzle)) {
        hands.release();
        return;
    }
    int nSteps = 6;
    for (int i = 1; i <= nSteps; ++i)
        if (!hands.moveTo(Point(grab.x + (to.x - grab.x) * (float)i / (float)nSteps,
                                grab.y + (to.y - grab.y) * (float)i / (float)nSteps)))
            break;
    hands.release();
    waitFor(hands, pPuzzle, [&] { return pPart->locked || !pDragger->isDragging(); });
}

inline void stepHeadline(puzzlehands::Hands& hands, PuzzleHeadline* pPuzzle)
{
    TAVHeadline* pHeadline = headlineNow(pPuzzle);
    int nStage = pPuzzle->getStage();
    if (!pHeadline || nStage == PuzzleHeadline::STAGE_DONE) {
        hands.frame();
        return;
    }
    if (nStage == PuzzleHeadline::STAGE_ANIMATING) {
        waitFor(hands, pPuzzle, [&] { return pPuzzle->getStage() != nStage; });
        return;
    }
    if (nStage == PuzzleHeadline::STAGE_ARTICLE) {
        // The article read (its dialog closed), the next button leads on;
        // after the last headline there is none and the dialog ends it.
        SpritePtr pNext = pPuzzle->getNextButton().getObject();
        if (isNULL(pNext) || !pPuzzle->hasSprite(pNext) || !pPuzzle->isInputSprite(pNext)) {
            hands.frame();
            return;
        }
        hands.passTime(0.5f);
        if (!solvecommon::playing(hands.app(), pPuzzle))
            return;
        int nIndex = pPuzzle->getHeadlineIndex();
        clickUntil(hands, pPuzzle, pNext->getBoundingRect().getCenter(), [&] {
            return pPuzzle->getHeadlineIndex() != nIndex || pPuzzle->getStage() != nStage;
        });
        return;
    }
    SpriteDragger* pDragger = pPuzzle->getHeadlineDragger();
    if (pDragger->isFlyingBack() || pDragger->isDragging()) {
        if (pDragger->isDragging())
            hands.release();
        waitFor(hands, pPuzzle, [&] { return !pDragger->isFlyingBack() && !pDragger->isDragging(); });
        return;
    }
    for (int i = 0; i < pHeadline->slots.getLength(); ++i) {
        TAVHeadlineSlot* pSlot = pHeadline->slots.getAt(i);
        TAVHeadlinePart* pPart = pSlot->expectedPart;
        if (!pPart || pPart->locked || !inDragger(pPuzzle, pPart))
            continue;
        dragPart(hands, pPuzzle, pPart, pSlot);
        return;
    }
    // The parts still flying home come back to the dragger, or the last
    // word's completion goes on.
    hands.frame();
}

// ---- Grid rotate: each tile turned until it stands upright.

// The tile a click at the point turns.
inline PuzzleGridItem* tileAt(PuzzleGridRotate* pPuzzle, Point const& p)
{
    for (int i = 0; i < pPuzzle->getItemCount(); ++i) {
        PuzzleGridItem* pItem = pPuzzle->getItem(i);
        if (pItem->m_bFake || !pItem->m_bPlaced || (pPuzzle->isLockingItems() && !pItem->m_bUnlocked))
            continue;
        if (pItem->m_pSprite->hitTest(p))
            return pItem;
    }
    return nullptr;
}

// A click on the tile, then frames until it has turned; false when no
// point of it takes the click.
inline bool turnTile(puzzlehands::Hands& hands, PuzzleGridRotate* pPuzzle, PuzzleGridItem* pItem)
{
    Point at = pointWhere(pPuzzle, pItem->m_pSprite->getBoundingRect(),
                          [&](Point const& p) { return tileAt(pPuzzle, p) == pItem; });
    if (!found(at))
        return false;
    float fAngle = pItem->m_pSprite->getAngle();
    clickUntil(hands, pPuzzle, at, [&] { return pItem->m_pSprite->getAngle() != fAngle; });
    return true;
}

inline void stepGridRotate(puzzlehands::Hands& hands, PuzzleGridRotate* pPuzzle)
{
    PuzzleGridItem* pTurnable = nullptr;
    bool bAllUpright = true;
    for (int i = 0; i < pPuzzle->getItemCount(); ++i) {
        PuzzleGridItem* pItem = pPuzzle->getItem(i);
        if (pItem->m_bFake || !pItem->m_bPlaced || (pPuzzle->isLockingItems() && !pItem->m_bUnlocked))
            continue;
        if (!pTurnable)
            pTurnable = pItem;
        if (PuzzleGridRotate::isUpright(pItem))
            continue;
        bAllUpright = false;
        if (turnTile(hands, pPuzzle, pItem))
            return;
    }
    // Every tile upright and the puzzle still running: drawn so at the
    // start, which is only looked at after a click; a tile turned once
    // round wins it. (Otherwise the lines locked with the last turn.)
    if (bAllUpright && pTurnable && pPuzzle->getResult() != PuzzleMode::RESULT_SOLVED && !pPuzzle->isEnding() &&
        turnTile(hands, pPuzzle, pTurnable))
        return;
    hands.frame();
}

// ---- Klotski: a breadth-first search over the board as it stands, then
// the first slide of the shortest way dragged.

class KlotskiSearch {
public:
    struct Move {
        int nPiece = -1;
        int nColumns = 0;
        int nRows = 0;
    };

    explicit KlotskiSearch(PuzzleKlotski* pPuzzle) : m_pPuzzle(pPuzzle)
    {
        KEL::List<KEL::List<int> > const& lCells = pPuzzle->getBoard()->m_lCells;
        for (int r = 0; r < lCells.getLength(); ++r)
            m_nColumns = std::max(m_nColumns, lCells.getAtRef(r).getLength());
        m_nRows = lCells.getLength();
    }

    // The first slide of a shortest way to every goal block on its goal
    // (nPiece -1 when there is none within the search's bound).
    Move firstMove(int nMostStates = 200000)
    {
        std::vector<int> start;
        for (int i = 0; i < m_pPuzzle->getPieceCount(); ++i) {
            start.push_back(m_pPuzzle->getPiece(i)->m_nColumn);
            start.push_back(m_pPuzzle->getPiece(i)->m_nRow);
        }
        std::map<std::vector<int>, std::pair<std::vector<int>, Move> > seen;
        std::deque<std::vector<int> > queue;
        seen[start] = std::make_pair(std::vector<int>(), Move());
        queue.push_back(start);
        while (!queue.empty() && (int)seen.size() < nMostStates) {
            std::vector<int> state = queue.front();
            queue.pop_front();
            if (solved(state)) {
                // Back to the slide made from the start.
                Move first;
                while (state != start) {
                    std::pair<std::vector<int>, Move> const& from = seen[state];
                    first = from.second;
                    state = from.first;
                }
                return first;
            }
            std::vector<std::vector<int> > occupied = occupancy(state);
            for (int i = 0; i < m_pPuzzle->getPieceCount(); ++i) {
                if (!movable(state, i))
                    continue;
                int nType = m_pPuzzle->getPiece(i)->m_nType;
                bool bBoth = (nType & PuzzleKlotskiPiece::TYPE_BOTH) != 0;
                bool bH = bBoth || (nType & PuzzleKlotskiPiece::TYPE_HORIZONTAL);
                bool bV = bBoth || ((nType & PuzzleKlotskiPiece::TYPE_VERTICAL) && !bH);
                for (int nDir = 0; nDir < 4; ++nDir) {
                    int dc = nDir == 0 ? 1 : nDir == 1 ? -1 : 0;
                    int dr = nDir == 2 ? 1 : nDir == 3 ? -1 : 0;
                    if ((dc != 0 && !bH) || (dr != 0 && !bV))
                        continue;
                    for (int k = 1; fits(occupied, i, state[2 * i] + k * dc, state[2 * i + 1] + k * dr); ++k) {
                        std::vector<int> next = state;
                        next[2 * i] += k * dc;
                        next[2 * i + 1] += k * dr;
                        if (seen.count(next))
                            continue;
                        Move move;
                        move.nPiece = i;
                        move.nColumns = k * dc;
                        move.nRows = k * dr;
                        seen[next] = std::make_pair(state, move);
                        queue.push_back(next);
                    }
                }
            }
        }
        return Move();
    }

private:
    int boardAt(int nRow, int nColumn) const
    {
        return PuzzleKlotski::valueAt(m_pPuzzle->getBoard()->m_lCells, nRow, nColumn);
    }
    bool onGoal(std::vector<int> const& state, int i) const
    {
        KEL::List<KEL::List<int> > const& lShape = m_pPuzzle->getPiece(i)->m_lShape;
        for (int r = 0; r < lShape.getLength(); ++r)
            for (int c = 0; c < lShape.getAtRef(r).getLength(); ++c)
                if (lShape.getAtRef(r).getAt(c) == PuzzleKlotski::CELL_ON_GOAL &&
                    boardAt(state[2 * i + 1] + r, state[2 * i] + c) != PuzzleKlotski::CELL_GOAL)
                    return false;
        return true;
    }
    bool isGoalPiece(int i) const { return (m_pPuzzle->getPiece(i)->m_nType & PuzzleKlotskiPiece::TYPE_GOAL) != 0; }
    // A goal block that has reached its goal is left there (it may lock).
    bool movable(std::vector<int> const& state, int i) const
    {
        return !m_pPuzzle->getPiece(i)->m_bLocked && !(isGoalPiece(i) && onGoal(state, i));
    }
    bool solved(std::vector<int> const& state) const
    {
        for (int i = 0; i < m_pPuzzle->getPieceCount(); ++i)
            if (isGoalPiece(i) && !onGoal(state, i))
                return false;
        return true;
    }
    // Which block holds each cell (-1: none); a shape's passable cells hold
    // nothing.
    std::vector<std::vector<int> > occupancy(std::vector<int> const& state) const
    {
        std::vector<std::vector<int> > occupied(m_nRows, std::vector<int>(m_nColumns, -1));
        for (int i = 0; i < m_pPuzzle->getPieceCount(); ++i) {
            KEL::List<KEL::List<int> > const& lShape = m_pPuzzle->getPiece(i)->m_lShape;
            for (int r = 0; r < lShape.getLength(); ++r)
                for (int c = 0; c < lShape.getAtRef(r).getLength(); ++c) {
                    int v = lShape.getAtRef(r).getAt(c);
                    int nRow = state[2 * i + 1] + r, nColumn = state[2 * i] + c;
                    if (v != PuzzleKlotski::CELL_FREE && v != PuzzleKlotski::CELL_GOAL && nRow >= 0 &&
                        nRow < m_nRows && nColumn >= 0 && nColumn < m_nColumns)
                        occupied[nRow][nColumn] = i;
                }
        }
        return occupied;
    }
    // Whether block i fits with its corner at the cell: each cell of its
    // shape on the board, free or a goal, and held by no other block.
    bool fits(std::vector<std::vector<int> > const& occupied, int i, int nColumn, int nRow) const
    {
        KEL::List<KEL::List<int> > const& lShape = m_pPuzzle->getPiece(i)->m_lShape;
        for (int r = 0; r < lShape.getLength(); ++r)
            for (int c = 0; c < lShape.getAtRef(r).getLength(); ++c) {
                if (lShape.getAtRef(r).getAt(c) == 0)
                    continue;
                int nAtRow = nRow + r, nAtColumn = nColumn + c;
                int w = boardAt(nAtRow, nAtColumn);
                if (w != PuzzleKlotski::CELL_FREE && w != PuzzleKlotski::CELL_GOAL)
                    return false;
                if (nAtRow >= m_nRows || nAtColumn >= m_nColumns) // (boardAt is -1 there)
                    return false;
                int nHolder = occupied[nAtRow][nAtColumn];
                if (nHolder != -1 && nHolder != i)
                    return false;
            }
        return true;
    }

    PuzzleKlotski* m_pPuzzle;
    int m_nColumns = 0;
    int m_nRows = 0;
};

// The block a press at the point takes.
inline PuzzleKlotskiPiece* blockAt(PuzzleKlotski* pPuzzle, Point const& p)
{
    for (int i = 0; i < pPuzzle->getPieceCount(); ++i) {
        PuzzleKlotskiPiece* pPiece = pPuzzle->getPiece(i);
        if (!pPiece->m_bLocked && pPiece->m_pSprite->pointInsideImage((int)p.x, (int)p.y))
            return pPiece;
    }
    return nullptr;
}

inline void stepKlotski(puzzlehands::Hands& hands, PuzzleKlotski* pPuzzle)
{
    if (pPuzzle->isDragging()) {
        // A drag left held is let go first.
        hands.release();
        return;
    }
    KlotskiSearch::Move move = KlotskiSearch(pPuzzle).firstMove();
    if (move.nPiece < 0) {
        ADD_FAILURE() << "no way to the goal on the board of " << (char const*)pPuzzle->getName();
        hands.frame();
        return;
    }
    PuzzleKlotskiPiece* pPiece = pPuzzle->getPiece(move.nPiece);
    Point from = pointWhere(pPuzzle, pPiece->m_pSprite->getBoundingRect(),
                            [&](Point const& p) { return blockAt(pPuzzle, p) == pPiece; });
    if (!found(from)) {
        ADD_FAILURE() << "no point takes a block of " << (char const*)pPuzzle->getName();
        hands.frame();
        return;
    }
    Grid const* pGrid = pPuzzle->getBoard()->m_pGrid.getObject();
    Point by((float)move.nColumns * pGrid->cellWidth, (float)move.nRows * pGrid->cellHeight);
    // The pointer moves in steps of at most a quarter cell, as a hand does.
    float fQuarter = std::max(1.0f, std::min(pGrid->cellWidth, pGrid->cellHeight) / 4.0f);
    int nSteps = std::max(2, (int)std::ceil(std::max(std::fabs(by.x), std::fabs(by.y)) / fQuarter));
    int nColumn = pPiece->m_nColumn + move.nColumns, nRow = pPiece->m_nRow + move.nRows;
    hands.drag(from, from + by, nSteps);
    waitFor(hands, pPuzzle, [&] {
        return !pPuzzle->isDragging() &&
               ((pPiece->m_nColumn == nColumn && pPiece->m_nRow == nRow) || pPiece->m_bLocked);
    });
}

// ---- Differences: a click inside each difference not yet found.

inline void stepDifferences(puzzlehands::Hands& hands, PuzzleRectDifferences* pPuzzle)
{
    KEL::List<RectDiff*> const& lDiffs = pPuzzle->getDifferences();
    bool bHidden = false;
    for (int i = 0; i < lDiffs.getLength(); ++i) {
        RectDiff* pDiff = lDiffs.getAt(i);
        if (pDiff->found)
            continue;
        // (A difference wholly under the frame cannot be clicked.)
        Point at = pointWhere(pPuzzle, pDiff->area, [&](Point const&) { return true; });
        bHidden = bHidden || !found(at);
        if (!found(at))
            continue;
        clickUntil(hands, pPuzzle, at, [&] { return pDiff->found; });
        return;
    }
    if (bHidden)
        ADD_FAILURE() << "no difference of " << (char const*)pPuzzle->getName() << " left to find can be clicked";
    // All found: the puzzle reports itself solved on its next update.
    hands.frame();
}

} // namespace detail

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands& hands, PuzzleMode* pPuzzle)
{
    if (PuzzlePairMatching* p = dynamic_cast<PuzzlePairMatching*>(pPuzzle))
        detail::stepPairs(hands, p);
    else if (PuzzleFlowerbox* p = dynamic_cast<PuzzleFlowerbox*>(pPuzzle))
        detail::stepFlowerbox(hands, p);
    else if (PuzzlePatternMatch* p = dynamic_cast<PuzzlePatternMatch*>(pPuzzle))
        detail::stepPatternMatch(hands, p);
    else if (PuzzleHeadline* p = dynamic_cast<PuzzleHeadline*>(pPuzzle))
        detail::stepHeadline(hands, p);
    else if (PuzzleGridRotate* p = dynamic_cast<PuzzleGridRotate*>(pPuzzle))
        detail::stepGridRotate(hands, p);
    else if (PuzzleKlotski* p = dynamic_cast<PuzzleKlotski*>(pPuzzle))
        detail::stepKlotski(hands, p);
    else if (PuzzleRectDifferences* p = dynamic_cast<PuzzleRectDifferences*>(pPuzzle))
        detail::stepDifferences(hands, p);
    else
        return false;
    return true;
}

} // namespace solvemarket

#endif
