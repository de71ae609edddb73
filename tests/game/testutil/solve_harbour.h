// Solvers of the game's puzzles of the harbour's kinds (lock, buoys, radar,
// matchsticks, jigsaw, wireless, the rose memory), through a player's input
// only: clicks, drags and right clicks at window points found on what each
// puzzle draws. Each reads the puzzle's state to choose its move (what a
// player sees) and waits on that state for the move to be taken.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_HARBOUR_H
#define TESTS_GAME_SOLVE_HARBOUR_H

#include "game/testutil/puzzle_hands.h"
#include "game/testutil/solve_common.h"

#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-radar.h"
#include "game/puzzles/pz-rosememory.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/spritedragger.h"
#include "ho/puzzles/pz-jigsaw.h"
#include "ho/puzzles/pz-lock.h"
#include "ho/puzzles/pz-matchstick.h"
#include "ho/puzzles/pz-tv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace solveharbour {

namespace detail {

using puzzlehands::Hands;

using solvecommon::over;

// A window point of the area (inside the screen, off the puzzle's frame)
// where the test holds, preferably one with the test holding a few pixels
// around it too, the nearest such to the middle of all points where it
// holds; false when it holds nowhere.
inline bool pointWhere(PuzzleMode* pPuzzle, Rect const& area, std::function<bool(Point const&)> const& test,
                       Point* pAt)
{
    return solvecommon::pointWhere(pPuzzle, area, test, pAt, solvecommon::Search::middleOfHits(2, 3.0f));
}

// Where to look for a sprite's pixels: its box on the screen, or (hidden)
// a wide square around its place.
inline Rect areaOf(SpritePtr const& pSprite)
{
    Rect r = pSprite->getBoundingRect();
    if (r.right > r.left && r.bottom > r.top)
        return r;
    Point p = pSprite->getPosition();
    return Rect((int)p.x - 400, (int)p.y - 400, (int)p.x + 400, (int)p.y + 400);
}

// The draggable a press at the point picks up (the topmost one hit, as the
// dragger picks it) and, through pMember, the draggable hit there (for a
// linked group its member hit first); null when none. The dragger's own
// search is not used: it notes the member hit in the group.
inline Draggable* draggableAt(SpriteDragger* pDragger, Point const& point, Draggable** ppMember = nullptr)
{
    DraggableList lDraggables = pDragger->getDraggables();
    Draggable* pBest = nullptr;
    Draggable* pBestMember = nullptr;
    int nBest = -1;
    for (int i = 0; i < lDraggables.getLength(); ++i) {
        Draggable* pDraggable = lDraggables.getAt(i).getObject();
        Draggable* pMember = nullptr;
        if (LinkedDraggable* pGroup = dynamic_cast<LinkedDraggable*>(pDraggable)) {
            if (!pGroup->isEnabled())
                continue;
            DraggableList lLinks = pGroup->getLinks();
            for (int k = 0; k < lLinks.getLength() && !pMember; ++k)
                if (lLinks.getAt(k)->hitTest(point))
                    pMember = lLinks.getAt(k).getObject();
        } else if (pDraggable->hitTest(point)) {
            pMember = pDraggable;
        }
        if (!pMember || pDraggable->getZOrder() <= nBest)
            continue;
        nBest = pDraggable->getZOrder();
        pBest = pDraggable;
        pBestMember = pMember;
    }
    if (ppMember)
        *ppMember = pBestMember;
    return pBest;
}

inline bool moveToRounded(Hands& hands, Point p)
{
    return hands.moveTo((int)std::lround(p.x), (int)std::lround(p.y));
}

// A drag with the left button from the point, carried on by the offset
// that delta gives once the press is taken (a piece picked up may change
// its picture), in steps as a hand moves, then held for the seconds before
// the release: long enough that it is no click and no double click.
inline bool dragBy(Hands& hands, Point from, std::function<Point()> const& delta, float fHold = 0.3f)
{
    if (!moveToRounded(hands, from))
        return false;
    hands.press();
    Point d = delta();
    int const nSteps = 8;
    for (int i = 1; i <= nSteps; ++i)
        if (!moveToRounded(hands, from + d * ((float)i / (float)nSteps)))
            return false;
    hands.passTime(fHold);
    hands.release();
    return true;
}

// A step's failure: reported, and no solver goes on with the puzzle.
inline bool fail(PuzzleMode* pPuzzle, std::string const& sWhy)
{
    ADD_FAILURE() << (char const*)pPuzzle->getName() << ": " << sWhy;
    return false;
}

// ---- The lock: each reel clicked until it rests on its solution.
inline bool stepLock(Hands& hands, PzLock* pLock)
{
    int nReels = pLock->getReelCount();
    auto resting = [&] {
        for (int r = 0; r < nReels; ++r)
            if (pLock->getReelState(r) % 2 != 0)
                return false;
        return true;
    };
    if (!resting()) {
        hands.until([&] { return resting() || over(pLock); });
        return true;
    }
    for (int r = 0; r < nReels; ++r) {
        if (pLock->getReelState(r) == pLock->getSolution(r))
            continue;
        // A click goes to the first reel under it.
        Point at;
        bool bFound = pointWhere(pLock, areaOf(pLock->getReelSprite(r)), [&](Point const& p) {
            for (int k = 0; k < r; ++k)
                if (pLock->getReelSprite(k)->pointInsideContents(p))
                    return false;
            return pLock->getReelSprite(r)->pointInsideContents(p);
        }, &at);
        if (!bFound)
            return fail(pLock, "reel " + std::to_string(r + 1) + " has no point of its own");
        int nState = pLock->getReelState(r);
        hands.click(at, [&] { return pLock->getReelState(r) != nState || over(pLock); });
        return true;
    }
    hands.frame();
    return true;
}

// ---- The buoys: a wrong buoy picked, then the buoy its mark wants.
inline bool stepBuoys(Hands& hands, PuzzleBuoys* pBuoys)
{
    KEL::List<SwapGroupPtr> const& lGroups = pBuoys->getGroups();
    auto settled = [&] { return pBuoys->isReady() && !solvecommon::anyGroupBusy(lGroups); };
    if (!settled()) {
        hands.until([&] { return settled() || over(pBuoys); });
        return true;
    }
    // A buoy is taken by its normal look; a press goes to the first buoy
    // under it, group by group.
    auto pointOf = [&](SwapItemPtr const& pItem, Point* pAt) {
        return pointWhere(pBuoys, areaOf(pItem->m_pWrongSprite), [&](Point const& p) {
            for (int g = 0; g < lGroups.getLength(); ++g) {
                KEL::List<SwapItemPtr> const& lItems = lGroups.getAt(g)->m_lItems;
                for (int i = 0; i < lItems.getLength(); ++i)
                    if (lItems.getAt(i)->m_pWrongSprite->pointInsideOpaque(p, 0))
                        return lItems.getAt(i) == pItem;
            }
            return false;
        }, pAt);
    };
    auto clickItem = [&](SwapItemPtr const& pItem, std::function<bool()> const& taken) {
        Point at;
        if (!pointOf(pItem, &at))
            return fail(pBuoys, "a buoy has no point of its own");
        hands.click(at, [&] { return taken() || over(pBuoys); });
        return true;
    };
    for (int g = 0; g < lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = lGroups.getAt(g);
        // A buoy picked before (a puzzle put aside so) is put down first.
        if (SwapItemPtr pSelected = pGroup->m_pSelected)
            return clickItem(pSelected, [&] { return isNULL(pGroup->m_pSelected); });
    }
    for (int g = 0; g < lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = lGroups.getAt(g);
        KEL::List<SwapItemPtr> const& lItems = pGroup->m_lItems;
        for (int i = 0; i < lItems.getLength(); ++i) {
            KEL::String sMark = pGroup->m_lContainers.getAt(i)->m_sName;
            if (lItems.getAt(i)->accepts(sMark))
                continue;
            // The buoy for this mark: one that also takes the wrong buoy's
            // mark first (both end right), else any wrong one.
            int nOther = -1;
            for (int j = 0; j < lItems.getLength(); ++j) {
                if (j == i || !lItems.getAt(j)->accepts(sMark) ||
                    lItems.getAt(j)->accepts(pGroup->m_lContainers.getAt(j)->m_sName))
                    continue;
                if (nOther == -1 || lItems.getAt(i)->accepts(pGroup->m_lContainers.getAt(j)->m_sName))
                    nOther = j;
            }
            if (nOther == -1)
                return fail(pBuoys, "no buoy takes the mark " + std::string((char const*)sMark));
            SwapItemPtr pFirst = lItems.getAt(i);
            SwapItemPtr pSecond = lItems.getAt(nOther);
            if (!clickItem(pFirst, [&] { return pGroup->m_pSelected == pFirst; }))
                return false;
            if (pGroup->m_pSelected != pFirst)
                return true;
            return clickItem(pSecond, [&] { return pGroup->m_lItems.getAt(i) == pSecond && settled(); });
        }
    }
    hands.frame();
    return true;
}

// ---- The radar: each ship still to place dragged onto its place.
inline bool stepRadar(Hands& hands, PuzzleRadar* pRadar)
{
    PuzzleRadarInstance* pInstance = pRadar->getCurrentInstance();
    SpriteDragger* pDragger = pRadar->getRadarDragger();
    auto idle = [&] {
        SpriteDragger* pNow = pRadar->getRadarDragger();
        return pNow && !pNow->isDragging() && !pNow->isFlyingBack();
    };
    if (!pInstance || !idle()) {
        hands.until([&] { return (pRadar->getCurrentInstance() && idle()) || over(pRadar); });
        return true;
    }
    for (int i = 0; i < pInstance->ships.getLength(); ++i) {
        Ship* pShip = pInstance->ships.getAt(i);
        if (pShip->state != Ship::STATE_TO_PLACE || !pRadar->hasSprite(pShip->traySprite))
            continue;
        SpritePtr pTray = pShip->traySprite;
        Point at;
        if (!pointWhere(pRadar, areaOf(pTray), [&](Point const& p) {
                Draggable* pHit = draggableAt(pDragger, p);
                return pHit && pHit->getSprite() == pTray;
            }, &at))
            return fail(pRadar, "a ship has no point of its own");
        Point target = pShip->placedSprite->getContentsBoundingRect().getCenter();
        if (!dragBy(hands, at, [&] { return target - pTray->getPosition(); }))
            return fail(pRadar, "the pointer did not follow a drag");
        hands.until([&] { return over(pRadar) || pRadar->getCurrentInstance() != pInstance || idle(); });
        return true;
    }
    hands.frame();
    return true;
}

// ---- The matchsticks: the moves that end in a passing arrangement with the
// chances left, searched; without one the chances are used up (the sticks
// go back) and the search starts again.
struct StickBoard {
    int nPlaces = 0;
    std::vector<std::string> names;        // each stick's
    std::vector<std::vector<int>> figures; // their places
};

inline bool passes(StickBoard const& board, std::vector<int> const& occupant)
{
    std::vector<bool> inFigure(board.names.size(), false);
    for (std::vector<int> const& places : board.figures) {
        bool bRight = true;
        for (size_t i = 0; i < places.size() && bRight; ++i) {
            int nStick = occupant[(size_t)places[i]];
            if (nStick < 0)
                bRight = false;
            for (size_t j = 0; j < i && bRight; ++j)
                if (board.names[(size_t)occupant[(size_t)places[j]]] == board.names[(size_t)nStick])
                    bRight = false;
        }
        if (bRight)
            for (int nPlace : places)
                inFigure[(size_t)occupant[(size_t)nPlace]] = true;
    }
    return std::find(inFigure.begin(), inFigure.end(), false) == inFigure.end();
}

// Moves (stick, place) making up nMoves moves to free places that end in a
// passing arrangement, the first of them through pFirst; false when none is
// found within the budget of tries.
inline bool searchSticks(StickBoard const& board, int nMoves, std::vector<int>& placeOf, std::vector<int>& occupant,
                         long& nBudget, std::pair<int, int>* pFirst)
{
    if (nMoves == 0)
        return passes(board, occupant);
    if (--nBudget < 0)
        return false;
    for (size_t s = 0; s < placeOf.size(); ++s)
        for (int q = 0; q < board.nPlaces; ++q) {
            if (occupant[(size_t)q] != -1)
                continue;
            int nFrom = placeOf[s];
            occupant[(size_t)nFrom] = -1;
            occupant[(size_t)q] = (int)s;
            placeOf[s] = q;
            bool bFound = searchSticks(board, nMoves - 1, placeOf, occupant, nBudget, nullptr);
            placeOf[s] = nFrom;
            occupant[(size_t)q] = -1;
            occupant[(size_t)nFrom] = (int)s;
            if (bFound) {
                if (pFirst)
                    *pFirst = std::make_pair((int)s, q);
                return true;
            }
        }
    return false;
}

inline bool stepMatchstick(Hands& hands, PuzzleMatchstick* pSticks)
{
    SpriteDragger* pDragger = pSticks->getDragger();
    auto idle = [&] { return pSticks->isInputEnabled() && !pDragger->isDragging() && !pDragger->isFlyingBack(); };
    if (!idle()) {
        hands.until([&] { return idle() || over(pSticks); });
        return true;
    }
    StickBoard board;
    board.nPlaces = pSticks->getPlaceCount();
    std::vector<int> placeOf, occupant((size_t)board.nPlaces, -1);
    for (int s = 0; s < pSticks->getStickCount(); ++s) {
        PuzzleStick* pStick = pSticks->getStick(s);
        board.names.push_back((char const*)pStick->m_sName);
        placeOf.push_back(pStick->m_nPlace);
        if (pStick->m_nPlace >= 0 && pStick->m_nPlace < board.nPlaces)
            occupant[(size_t)pStick->m_nPlace] = s;
    }
    for (int f = 0; f < pSticks->getFigureCount(); ++f) {
        std::vector<int> places;
        KEL::List<int> const& lPlaces = pSticks->getFigure(f)->lPlaces;
        for (int i = 0; i < lPlaces.getLength(); ++i)
            places.push_back(lPlaces.getAt(i));
        board.figures.push_back(places);
    }
    int nChances = 0;
    for (int c = 0; c < pSticks->getChanceCount(); ++c)
        nChances += pSticks->getChance(c)->bUsed ? 0 : 1;
    std::pair<int, int> move(-1, -1);
    long nBudget = 200000;
    if (!searchSticks(board, nChances, placeOf, occupant, nBudget, &move)) {
        if (nChances == pSticks->getChanceCount())
            return fail(pSticks, "no arrangement passes after " + std::to_string(nChances) + " moves");
        // The chances left used up on any move: the sticks go back.
        for (size_t s = 0; s < placeOf.size() && move.first < 0; ++s)
            for (int q = 0; q < board.nPlaces && move.first < 0; ++q)
                if (occupant[(size_t)q] == -1)
                    move = std::make_pair((int)s, q);
        if (move.first < 0)
            return fail(pSticks, "no free place for a stick");
    }
    PuzzleStick* pStick = pSticks->getStick(move.first);
    Point at;
    if (!pointWhere(pSticks, areaOf(pStick->getSprite()), [&](Point const& p) { return draggableAt(pDragger, p) == pStick; },
                    &at))
        return fail(pSticks, "a stick has no point of its own");
    Point target = pSticks->getPlacesOffset() + pSticks->getPlace(move.second)->ptPos;
    if (!dragBy(hands, at, [&] { return target - pStick->getSprite()->getPosition(); }))
        return fail(pSticks, "the pointer did not follow a drag");
    hands.until([&] { return idle() || !pSticks->isInputEnabled() || over(pSticks); });
    return true;
}

// ---- The jigsaw: each piece turned upright with right clicks, then
// dragged onto its place (or onto a piece it joins).
inline bool upright(SpritePtr const& pSprite)
{
    return (int)pSprite->getAngle() % 360 == 0;
}

inline bool stepJigsaw(Hands& hands, PuzzleJigsaw* pJigsaw)
{
    SpriteDragger* pDragger = pJigsaw->getDragger();
    auto idle = [&] {
        return pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_IDLE && !pDragger->isDragging() &&
               !pDragger->isFlyingBack();
    };
    if (!idle() || pJigsaw->isComplete()) {
        hands.until([&] { return (idle() && !pJigsaw->isComplete()) || over(pJigsaw); });
        return true;
    }
    int nPieces = pJigsaw->getPieceCount();
    // A piece that counts and is not yet where it ends.
    auto open = [&](ItemPiecePtr const& pPiece) {
        if (!pPiece->m_bReal || pPiece->getState() == ItemPiece::STATE_PLACED)
            return false;
        if (pPiece->m_bSnapToBackground)
            return true;
        DraggableList lLinks;
        if (notNULL(pPiece->m_pGroup))
            lLinks = pPiece->m_pGroup->getLinks();
        for (int n = 0; n < pPiece->m_lCanSnap.getLength(); ++n)
            if (lLinks.indexOf(DraggablePtr(pJigsaw->getPiece(pPiece->m_lCanSnap.getAt(n)).getObject())) == -1)
                return true;
        return false;
    };
    // What a press on the piece picks: the piece itself or its group.
    auto grabbed = [&](ItemPiecePtr const& pPiece) {
        return notNULL(pPiece->m_pGroup) ? static_cast<Draggable*>(pPiece->m_pGroup.getObject())
                                         : static_cast<Draggable*>(pPiece.getObject());
    };
    auto pointOf = [&](ItemPiecePtr const& pPiece, Point* pAt) {
        return pointWhere(pJigsaw, areaOf(pPiece->getSprite()), [&](Point const& p) {
            Draggable* pMember = nullptr;
            if (draggableAt(pDragger, p, &pMember) != grabbed(pPiece))
                return false;
            ItemPiece* pHit = dynamic_cast<ItemPiece*>(pMember);
            return pHit && PuzzleJigsaw::pictureOrigin(ItemPiecePtr(pHit)) == PuzzleJigsaw::pictureOrigin(pPiece);
        }, pAt);
    };
    // Held past a double click, which would turn the piece.
    float fHold = std::max(0.3f, (float)pJigsaw->getDoubleClickTime() / 1000.0f + 0.1f);
    auto dragPiece = [&](ItemPiecePtr const& pPiece, std::function<Point()> const& delta) {
        Point at;
        if (!pointOf(pPiece, &at))
            return fail(pJigsaw, "a piece has no point of its own");
        if (!dragBy(hands, at, delta, fHold))
            return fail(pJigsaw, "the pointer did not follow a drag");
        hands.until([&] { return idle() || over(pJigsaw); });
        return true;
    };

    // Turned pieces first: a right click turns the loose piece on top.
    for (int i = 0; pJigsaw->isRotatable() && i < nPieces; ++i) {
        ItemPiecePtr pPiece = pJigsaw->getPiece(i);
        SpritePtr pSprite = pPiece->getSprite();
        if (!open(pPiece) || pPiece->getState() != ItemPiece::STATE_LOOSE || upright(pSprite))
            continue;
        Point at;
        bool bFound = pointWhere(pJigsaw, areaOf(pSprite), [&](Point const& p) {
            if (!pSprite->pointInsideOpaque(p, 0))
                return false;
            for (int k = 0; k < nPieces; ++k) {
                ItemPiecePtr pOther = pJigsaw->getPiece(k);
                int nOtherZ = pOther->getSprite()->getZOrder();
                bool bAbove = nOtherZ > pSprite->getZOrder() || (nOtherZ == pSprite->getZOrder() && k < i);
                if (k != i && pOther->getState() == ItemPiece::STATE_LOOSE && bAbove &&
                    pOther->getSprite()->pointInsideOpaque(p, 0))
                    return false;
            }
            return true;
        }, &at);
        if (bFound) {
            float fAngle = pSprite->getAngle();
            if (!moveToRounded(hands, at))
                return fail(pJigsaw, "the pointer did not reach a piece");
            hands.input()->click(3);
            hands.frames(3);
            if (pJigsaw->getPlayState() == PuzzleJigsaw::PLAY_ROTATING || pSprite->getAngle() != fAngle) {
                hands.until([&] { return idle() || over(pJigsaw); });
                return true;
            }
        }
        // Covered, or too near the edge to turn: to the middle of the
        // pieces' start area first.
        Rect area = pJigsaw->getStartArea();
        Point middle((float)(area.left + area.right) / 2.0f, (float)(area.top + area.bottom) / 2.0f);
        return dragPiece(pPiece, [&] { return middle - pSprite->getContentsBoundingRect().getCenter(); });
    }

    // Then each piece onto its place or its mate, the groups in their order;
    // a piece already on its place waits for the rest of its group.
    std::vector<int> order;
    for (int i = 0; i < nPieces; ++i)
        if (open(pJigsaw->getPiece(i)))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return pJigsaw->getPiece(a)->m_nGroup < pJigsaw->getPiece(b)->m_nGroup;
    });
    for (int nPass = 0; nPass < 2; ++nPass)
        for (int i : order) {
            ItemPiecePtr pPiece = pJigsaw->getPiece(i);
            if (nPass == 0 && pJigsaw->isAtGoal(pPiece))
                continue;
            Point goal;
            bool bGoal = false;
            if (pPiece->m_bSnapToBackground) {
                goal = pJigsaw->getOffset();
                bGoal = true;
            } else {
                KEL::List<int> lMine = pJigsaw->getLinkedCanSnap(pPiece);
                lMine.addTail(i);
                for (int k = 0; k < nPieces && !bGoal; ++k) {
                    ItemPiecePtr pMate = pJigsaw->getPiece(k);
                    if (k == i || pJigsaw->isLinkedTo(pPiece, pMate) || !upright(pMate->getSprite()))
                        continue;
                    KEL::List<int> lTheirs = pJigsaw->getLinkedMateIndices(pMate);
                    lTheirs.addTail(k);
                    if (!PuzzleJigsaw::listsIntersect(lMine, lTheirs))
                        continue;
                    goal = PuzzleJigsaw::pictureOrigin(pMate);
                    bGoal = true;
                }
            }
            Point at;
            if (!bGoal || !pointOf(pPiece, &at))
                continue;
            return dragPiece(pPiece, [&] { return goal - PuzzleJigsaw::pictureOrigin(pPiece); });
        }
    // The pieces left wait in the strip beyond its window: scrolled on.
    if (Inventory* pStrip = pJigsaw->getInventory()) {
        int nFirst = pStrip->getFirst();
        bool bForward = nFirst + pStrip->getVisibleCount() < pStrip->getPieces().getLength();
        KEL::SmartPtr<Button> pButton = bForward ? pJigsaw->getNextButton() : pJigsaw->getPrevButton();
        if (notNULL(pButton) && nFirst + (bForward ? 0 : 1) > 0) {
            hands.clickSprite(pButton.getObject(), [&] { return pStrip->getFirst() != nFirst || over(pJigsaw); });
            return true;
        }
    }
    return fail(pJigsaw, "no piece can be moved toward its place");
}

// ---- The wireless: each knob clicked until its set's picture stands.
inline bool stepTV(Hands& hands, PuzzleTV* pTV)
{
    int nKnobs = pTV->getSetCount();
    for (int i = 0; i < nKnobs; ++i) {
        PuzzleTVKnob* pKnob = pTV->getKnob(i);
        PuzzleTVSet* pSet = pKnob->m_pSet;
        if (!pSet || pSet->m_nShift == 0)
            continue;
        // A click goes to the first knob under it.
        Point at;
        bool bFound = pointWhere(pTV, areaOf(pKnob->m_pSprite), [&](Point const& p) {
            for (int k = 0; k < i; ++k)
                if (pTV->getKnob(k)->pointInside(p))
                    return false;
            return pKnob->pointInside(p);
        }, &at);
        if (!bFound)
            return fail(pTV, "knob " + std::to_string(i + 1) + " has no point of its own");
        int nShift = pSet->m_nShift;
        hands.click(at, [&] { return pSet->m_nShift != nShift || over(pTV); });
        return true;
    }
    hands.frame();
    return true;
}

// ---- The rose memory: a covered piece and its twin turned, a pair a step.
inline bool stepRoseMemory(Hands& hands, PuzzleRoseMemory* pRoses)
{
    int nState = pRoses->getState();
    if (nState != PuzzleMemory::STATE_IDLE && nState != PuzzleMemory::STATE_ONE_UP) {
        hands.until([&] {
            return pRoses->getState() == PuzzleMemory::STATE_IDLE || pRoses->getState() == PuzzleMemory::STATE_ONE_UP ||
                   over(pRoses);
        });
        return true;
    }
    KEL::List<MemoryPiece*> const& lPieces = pRoses->getPieces();
    MemoryPiece* pLast = pRoses->getLastPiece();
    // A press turns the first unmatched piece whose cover is under it.
    auto turn = [&](MemoryPiece* pPiece, std::function<bool()> const& taken) {
        Rect area = areaOf(pPiece->m_pCoverSprite->isVisible() ? pPiece->m_pCoverSprite : pPiece->m_pFaceSprite);
        Point at;
        if (!pointWhere(pRoses, area, [&](Point const& p) { return pRoses->pieceAt((int)p.x, (int)p.y) == pPiece; }, &at))
            return fail(pRoses, "a piece has no point of its own");
        hands.click(at, [&] { return taken() || over(pRoses); });
        return true;
    };
    auto twinOf = [&](MemoryPiece* pPiece) { return solvecommon::memoryPartner(pRoses, pPiece); };
    auto pairTaken = [&](MemoryPiece* a, MemoryPiece* b) {
        return [=] { return (a->m_bMatched && b->m_bMatched) || pRoses->getState() != PuzzleMemory::STATE_TWO_UP; };
    };
    if (nState == PuzzleMemory::STATE_ONE_UP) {
        // The piece turned before: its twin, or (none) itself again.
        for (int i = 0; i < lPieces.getLength(); ++i) {
            MemoryPiece* pUp = lPieces.getAt(i);
            if (pUp->m_bMatched || !pUp->m_pFaceSprite->isVisible())
                continue;
            MemoryPiece* pTwin = pUp == pLast ? nullptr : twinOf(pUp);
            if (!pTwin)
                return turn(pUp, [&] { return pRoses->getState() != PuzzleMemory::STATE_ONE_UP; });
            if (!turn(pTwin, [&] { return pRoses->getState() != PuzzleMemory::STATE_ONE_UP; }))
                return false;
            hands.until(pairTaken(pUp, pTwin));
            return true;
        }
        return fail(pRoses, "one piece is up, but none shows its face");
    }
    for (int i = 0; i < lPieces.getLength(); ++i) {
        MemoryPiece* a = lPieces.getAt(i);
        if (a->m_bMatched || a == pLast)
            continue;
        MemoryPiece* b = twinOf(a);
        if (!b)
            continue;
        if (!turn(a, [&] { return pRoses->getState() != PuzzleMemory::STATE_IDLE; }))
            return false;
        if (pRoses->getState() != PuzzleMemory::STATE_ONE_UP)
            return true;
        if (!turn(b, [&] { return pRoses->getState() != PuzzleMemory::STATE_ONE_UP; }))
            return false;
        hands.until(pairTaken(a, b));
        return true;
    }
    hands.frame();
    return true;
}

} // namespace detail

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands& hands, PuzzleMode* pPuzzle)
{
    if (PzLock* pLock = dynamic_cast<PzLock*>(pPuzzle))
        return detail::stepLock(hands, pLock);
    if (PuzzleBuoys* pBuoys = dynamic_cast<PuzzleBuoys*>(pPuzzle))
        return detail::stepBuoys(hands, pBuoys);
    if (PuzzleRadar* pRadar = dynamic_cast<PuzzleRadar*>(pPuzzle))
        return detail::stepRadar(hands, pRadar);
    if (PuzzleMatchstick* pSticks = dynamic_cast<PuzzleMatchstick*>(pPuzzle))
        return detail::stepMatchstick(hands, pSticks);
    if (PuzzleJigsaw* pJigsaw = dynamic_cast<PuzzleJigsaw*>(pPuzzle))
        return detail::stepJigsaw(hands, pJigsaw);
    if (PuzzleTV* pTV = dynamic_cast<PuzzleTV*>(pPuzzle))
        return detail::stepTV(hands, pTV);
    if (PuzzleRoseMemory* pRoses = dynamic_cast<PuzzleRoseMemory*>(pPuzzle))
        return detail::stepRoseMemory(hands, pRoses);
    return false;
}

} // namespace solveharbour

#endif // TESTS_GAME_SOLVE_HARBOUR_H
