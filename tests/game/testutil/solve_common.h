// What the puzzle solvers of every family share: whether the puzzle is
// still to be stepped, whether a window point lies under the puzzle's
// frame (its panel, its buttons, the tabbed folder's tabs: a solver never
// clicks there), the search for a window point of an area where a test
// holds, and the matching of a swap group's items to the containers that
// accept them.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_COMMON_H
#define TESTS_GAME_SOLVE_COMMON_H

#include "game/testutil/puzzle_hands.h"

#include "engine/ui/control.h"
#include "game/launch/tavpmctabbed.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/puzzles/pz-groupswap.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-memory.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace solvecommon {

// The puzzle still on top and playing: running, or put aside before and
// taken up again (it keeps its result "later" while it plays on), and not
// ending. A finished puzzle is deleted soon after it ends, so the top of
// the stack is looked at first (the mode on top seen as a puzzle: the
// pointer to a puzzle that may be gone is only compared, never followed).
inline bool playing(GameApp* pApp, PuzzleMode* pPuzzle)
{
    if (dynamic_cast<PuzzleMode*>(pApp->getTopMode()) != pPuzzle)
        return false;
    int nResult = pPuzzle->getResult();
    return (nResult == PuzzleMode::RESULT_RUNNING || nResult == PuzzleMode::RESULT_LATER) && !pPuzzle->isEnding();
}

// The puzzle takes no more moves: solved, skipped, ending, or no longer on
// top.
inline bool over(PuzzleMode* pPuzzle)
{
    return !playing(GameApp::getInstance(), pPuzzle);
}

// Whether the window point lies under the puzzle's frame, where a press
// would go to the frame: the left panel's drawn pixels, a button of the
// frame (skip, solve later, hint, menu) or any other control of the
// puzzle, a sprite that takes input, or a tab of the tabbed folder.
inline bool onFrame(PuzzleMode* pPuzzle, Point const& p)
{
    PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
    if (pFrame) {
        std::vector<KEL::SmartPtr<Button> > buttons = {pFrame->getSolveLaterButton(), pFrame->getSkipButton(),
                                                       pFrame->getHintButton()};
        if (TAVPuzzleModeCustomizer* pGameFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pFrame)) {
            buttons.push_back(pGameFrame->getMenuButton());
            SpritePtr pPanel = pGameFrame->getPanelBackground();
            if (pPanel && pPanel->isVisible() && pPuzzle->hasSprite(pPanel) && pPanel->pointInsideOpaque(p, 0))
                return true;
        }
        for (KEL::SmartPtr<Button> const& pButton : buttons)
            if (notNULL(pButton) && pButton->getBoundingRect().pointInside(p))
                return true;
        if (TAVPMCTabbed* pTabs = dynamic_cast<TAVPMCTabbed*>(pFrame))
            for (int i = 0; i < TAVPMCTabbed::TAB_COUNT; ++i) {
                SpritePtr pSpot = pTabs->getHotSpot(i);
                if (notNULL(pSpot) && pSpot->pointInsideOpaque(p, 0))
                    return true;
            }
    }
    KEL::List<SpritePtr> lSprites = pPuzzle->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        SpritePtr const& pSprite = lSprites.getAt(i);
        if (dynamic_cast<Control*>(pSprite.getObject()) && pSprite->isVisible() && pSprite->pointInsideImage(p))
            return true;
    }
    return notNULL(pPuzzle->findInputSpriteAt((int)p.x, (int)p.y));
}

// How pointWhere looks over its area.
struct Search {
    enum Order {
        // Ring by ring outward from the area's middle: the first point
        // where the test holds.
        OUTWARD,
        // Every point where the test holds, then the one nearest their
        // middle (so that a click there is well inside the piece).
        MIDDLE_OF_HITS,
    };
    Order order = OUTWARD;
    // The pixels between the points tried; 0: a sixtieth of the area's
    // larger side (at least one).
    int nStep = 1;
    // MIDDLE_OF_HITS: points whose four neighbours this far off pass too
    // are preferred (0: none are).
    float fInner = 0.0f;
    // A quarter of the area's size added on each side (a turned picture
    // may reach past its box).
    bool bMargin = false;
    // Pixels of the screen's edges left out.
    int nEdge = 0;

    static Search outward(int nStep = 1)
    {
        Search s;
        s.nStep = nStep;
        return s;
    }
    static Search middleOfHits(int nStep, float fInner = 0.0f)
    {
        Search s;
        s.order = MIDDLE_OF_HITS;
        s.nStep = nStep;
        s.fInner = fInner;
        return s;
    }
};

// A window point of the area (within the screen, off the puzzle's frame)
// where the test holds, found as the search says; false (and (-1, -1) in
// *pAt) when it holds nowhere.
inline bool pointWhere(PuzzleMode* pPuzzle, Rect area, std::function<bool(Point const&)> const& test, Point* pAt,
                       Search const& search = Search())
{
    *pAt = Point(-1.0f, -1.0f);
    GameApp* pApp = GameApp::getInstance();
    if (search.bMargin) {
        int nMarginX = area.getWidth() / 4 + 2, nMarginY = area.getHeight() / 4 + 2;
        area = Rect(area.left - nMarginX, area.top - nMarginY, area.right + nMarginX, area.bottom + nMarginY);
    }
    int nLeft = std::max(area.left, search.nEdge), nTop = std::max(area.top, search.nEdge);
    int nRight = std::min(area.right, pApp->getScreenWidth() - search.nEdge);
    int nBottom = std::min(area.bottom, pApp->getScreenHeight() - search.nEdge);
    if (nLeft >= nRight || nTop >= nBottom)
        return false;
    int nStep = search.nStep > 0 ? search.nStep : std::max(1, std::max(nRight - nLeft, nBottom - nTop) / 60);
    auto holds = [&](Point const& p) {
        return p.x >= (float)nLeft && p.x < (float)nRight && p.y >= (float)nTop && p.y < (float)nBottom && test(p) &&
               !onFrame(pPuzzle, p);
    };

    if (search.order == Search::OUTWARD) {
        int nCX = (nLeft + nRight) / 2, nCY = (nTop + nBottom) / 2;
        int nMost = std::max(std::max(nCX - nLeft, nRight - nCX), std::max(nCY - nTop, nBottom - nCY));
        auto at = [&](int dx, int dy) {
            Point p((float)(nCX + dx), (float)(nCY + dy));
            if (!holds(p))
                return false;
            *pAt = p;
            return true;
        };
        if (at(0, 0))
            return true;
        for (int d = nStep; d <= nMost; d += nStep) {
            for (int dx = -d; dx <= d; dx += nStep)
                if (at(dx, -d) || at(dx, d))
                    return true;
            for (int dy = -d + nStep; dy < d; dy += nStep)
                if (at(-d, dy) || at(d, dy))
                    return true;
        }
        return false;
    }

    std::vector<Point> found;
    double fSumX = 0.0, fSumY = 0.0;
    for (int y = nTop; y < nBottom; y += nStep)
        for (int x = nLeft; x < nRight; x += nStep) {
            Point p((float)x, (float)y);
            if (holds(p)) {
                found.push_back(p);
                fSumX += x;
                fSumY += y;
            }
        }
    if (found.empty())
        return false;
    Point middle((float)(fSumX / (double)found.size()), (float)(fSumY / (double)found.size()));
    float const d = search.fInner;
    float fBest = -1.0f;
    bool bBestInner = false;
    for (Point const& p : found) {
        bool bInner = d > 0.0f && holds(p + Point(d, 0.0f)) && holds(p - Point(d, 0.0f)) &&
                      holds(p + Point(0.0f, d)) && holds(p - Point(0.0f, d));
        float fDistance = (p - middle).getLengthSquared();
        if ((bInner && !bBestInner) || (bInner == bBestInner && (fBest < 0.0f || fDistance < fBest))) {
            fBest = fDistance;
            bBestInner = bInner;
            *pAt = p;
        }
    }
    return true;
}

// A place for every item (item i stands on place i now) among the places
// it accepts: a matching by augmenting paths in which each item keeps the
// place it stands on when it accepts it and tries that one first. Empty
// when there is none.
inline std::vector<int> matchPlaces(int nItems, int nPlaces, std::function<bool(int, int)> const& accepts)
{
    std::vector<int> holder((size_t)nPlaces, -1); // place -> item
    std::vector<int> place((size_t)nItems, -1);   // item -> place
    for (int i = 0; i < nItems && i < nPlaces; ++i)
        if (accepts(i, i)) {
            holder[(size_t)i] = i;
            place[(size_t)i] = i;
        }
    std::function<bool(int, std::vector<bool>&)> augment = [&](int nItem, std::vector<bool>& seen) {
        for (int k = -1; k < nPlaces; ++k) {
            int c = k < 0 ? nItem : k; // its own place first
            if (c >= nPlaces || (k >= 0 && c == nItem) || seen[(size_t)c] || !accepts(nItem, c))
                continue;
            seen[(size_t)c] = true;
            if (holder[(size_t)c] < 0 || augment(holder[(size_t)c], seen)) {
                holder[(size_t)c] = nItem;
                place[(size_t)nItem] = c;
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < nItems; ++i) {
        if (place[(size_t)i] >= 0)
            continue;
        std::vector<bool> seen((size_t)nPlaces, false);
        if (!augment(i, seen))
            return std::vector<int>();
    }
    return place;
}

// The container for each item of the swap group (item i in container i
// now) among those of the group it accepts; empty when there is none.
inline std::vector<int> containersOf(SwapGroupPtr const& pGroup)
{
    int nItems = pGroup->m_lItems.getLength();
    int nPlaces = std::min(nItems, pGroup->m_lContainers.getLength());
    return matchPlaces(nItems, nPlaces, [&](int nItem, int nContainer) {
        return pGroup->m_lItems.getAt(nItem)->accepts(pGroup->m_lContainers.getAt(nContainer)->m_sName);
    });
}

// The memory's piece still to match that shows the same picture as the
// piece (the piece left over without a pair is nobody's partner); null
// when there is none.
inline MemoryPiece* memoryPartner(PuzzleMemory* pMemory, MemoryPiece* pPiece)
{
    KEL::List<MemoryPiece*> const& lPieces = pMemory->getPieces();
    for (int i = 0; i < lPieces.getLength(); ++i) {
        MemoryPiece* pOther = lPieces.getAt(i);
        if (pOther != pPiece && pOther != pMemory->getLastPiece() && !pOther->m_bMatched &&
            pOther->m_sName == pPiece->m_sName)
            return pOther;
    }
    return nullptr;
}

// Whether any of the swap puzzle's groups is busy with a swap.
inline bool anyGroupBusy(KEL::List<SwapGroupPtr> const& lGroups)
{
    for (int g = 0; g < lGroups.getLength(); ++g)
        if (lGroups.getAt(g)->m_bBusy)
            return true;
    return false;
}

} // namespace solvecommon

#endif // TESTS_GAME_SOLVE_COMMON_H
