// Solvers of the game's puzzles of the study's kinds (sticky notes, the
// memories, magnifying glass, item toggle, cabinet), through a player's
// input only: every move is a real click at a window point where the
// puzzle's own hit test takes the piece meant, clear of the frame's
// buttons. The sizes, counts and places come from the puzzle as it runs,
// never from a definition file. A frame that waits for a last click once
// the puzzle is solved (the lit piece of the candlestick, the popup of the
// tabbed folder) gets that click in the same step.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_STUDY_H
#define TESTS_GAME_SOLVE_STUDY_H

#include "game/testutil/puzzle_hands.h"
#include "game/testutil/solve_common.h"

#include "game/launch/tavpmcinstance.h"
#include "game/launch/tavpmctabbed.h"
#include "game/puzzles/pz-cigarsmemory.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-magglass.h"
#include "game/puzzles/pz-stickynote.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-memory.h"
#include "ho/puzzles/pz-oddoneout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace solvestudy {

// The puzzle's engine: its name ("kind%frame::instance") up to the frame
// or the instance, in lower case.
inline std::string engineOf(PuzzleMode* pPuzzle)
{
    std::string sName = (char const*)pPuzzle->getName();
    std::string sEngine;
    for (char c : sName) {
        if (c == '%' || c == ':')
            break;
        sEngine += (char)std::tolower((unsigned char)c);
    }
    return sEngine;
}

// What a solver waits for besides its move being taken: the puzzle no
// longer on top (a talk over it, or gone: then it is never touched
// again), its ending, its result.
class Watch {
public:
    Watch(puzzlehands::Hands& hands, PuzzleMode* pPuzzle)
        : m_pApp(hands.app()), m_pMode(pPuzzle), m_pPuzzle(pPuzzle)
    {
    }
    bool gone() const { return m_pApp->getTopMode() != m_pMode; }
    bool ended() const { return gone() || m_pPuzzle->isEnding(); }
    bool over() const { return !solvecommon::playing(m_pApp, m_pPuzzle); }

private:
    GameApp* m_pApp;
    GameMode* m_pMode; // the puzzle as the mode it is on the stack
    PuzzleMode* m_pPuzzle;
};

// The window point nearest to the middle of the rectangle (whole pixels,
// ring by ring) at which the test holds, off the puzzle's frame; (-1, -1)
// when none does.
inline Point pointWhere(PuzzleMode* pPuzzle, Rect const& r, std::function<bool(Point const&)> const& test)
{
    Point p;
    solvecommon::pointWhere(pPuzzle, r, test, &p);
    return p;
}

// A click at a point found for the move, then frames until the condition
// holds; a failure naming the move when no point was found.
inline void clickFor(puzzlehands::Hands& hands, PuzzleMode* pPuzzle, Point const& p, char const* psWhat,
                     std::function<bool()> const& condition)
{
    if (p.x < 0.0f) {
        ADD_FAILURE() << (char const*)pPuzzle->getName() << ": no point to click for " << psWhat;
        hands.frame();
        return;
    }
    hands.click(p, condition);
}

// Once the puzzle is solved: the last click a frame waits for before the
// ending starts (the lit piece of a click-to-end frame, the tabbed
// folder's popup once it has grown in). Nothing while it runs.
inline void finishSolved(puzzlehands::Hands& hands, PuzzleMode* pPuzzle, Watch const& watch)
{
    if (watch.ended() || pPuzzle->getResult() != PuzzleMode::RESULT_SOLVED)
        return;
    PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
    auto ended = [&] { return watch.ended(); };
    if (TAVPMCClickToEnd* pClickToEnd = dynamic_cast<TAVPMCClickToEnd*>(pFrame)) {
        hands.until([&] { return ended() || pClickToEnd->isReady(); });
        if (ended() || !pClickToEnd->isReady() || pClickToEnd->isClicked() || isNULL(pClickToEnd->getTarget()))
            return;
        SpritePtr pTarget = pClickToEnd->getTarget();
        Point p =
            pointWhere(pPuzzle, pTarget->getBoundingRect(), [&](Point const& q) { return pTarget->pointInsideImage(q); });
        clickFor(hands, pPuzzle, p, "the lit piece", ended);
    } else if (TAVPMCTabbed* pTabs = dynamic_cast<TAVPMCTabbed*>(pFrame)) {
        if (!pTabs->isPopupShown())
            return;
        hands.passTime(1.0f);
        if (ended())
            return;
        SpritePtr pPopup = pTabs->getPopup();
        Point p = pointWhere(pPuzzle, pPopup->getBoundingRect(), [&](Point const&) { return true; });
        clickFor(hands, pPuzzle, p, "the popup", ended);
    }
}

// ---- The memories: pairs turned one after the other, never a wrong try
// (the cigar box's would move the pieces). The last piece of the cigar box
// is clicked once it is lit.
inline bool stepMemory(puzzlehands::Hands& hands, PuzzleMemory* pMemory, Watch const& watch)
{
    PuzzleCigarsMemory* pCigars = dynamic_cast<PuzzleCigarsMemory*>(pMemory);
    auto taking = [&] {
        int nState = pMemory->getState();
        return nState == PuzzleMemory::STATE_IDLE || nState == PuzzleMemory::STATE_ONE_UP ||
               (pCigars && nState == PuzzleCigarsMemory::STATE_LIT);
    };
    if (!taking()) {
        // Two up, a swap or the last reveal: the puzzle's own time.
        hands.until([&] { return watch.over() || taking(); });
        finishSolved(hands, pMemory, watch);
        return true;
    }
    MemoryPiece* pLast = pMemory->getLastPiece();
    if (pCigars && pMemory->getState() == PuzzleCigarsMemory::STATE_LIT) {
        SpritePtr pFace = pLast->m_pFaceSprite;
        Point p =
            pointWhere(pMemory, pFace->getBoundingRect(), [&](Point const& q) { return pFace->pointInsideOpaque(q, 0); });
        clickFor(hands, pMemory, p, "the lit last piece", [&] { return watch.over(); });
        finishSolved(hands, pMemory, watch);
        return true;
    }
    KEL::List<MemoryPiece*> const& lPieces = pMemory->getPieces();
    auto partnerOf = [&](MemoryPiece* pPiece) { return solvecommon::memoryPartner(pMemory, pPiece); };
    auto clickPiece = [&](MemoryPiece* pPiece, char const* psWhat, std::function<bool()> const& taken) {
        Point p = pointWhere(pMemory, pPiece->m_pCoverSprite->getBoundingRect(),
                             [&](Point const& q) { return pMemory->pieceAt((int)q.x, (int)q.y) == pPiece; });
        clickFor(hands, pMemory, p, psWhat, [&] { return watch.over() || taken(); });
    };
    auto secondTaken = [&] {
        int nState = pMemory->getState();
        return nState != PuzzleMemory::STATE_ONE_UP && nState != PuzzleMemory::STATE_TWO_UP;
    };
    if (pMemory->getState() == PuzzleMemory::STATE_ONE_UP) {
        // Left with one piece up: its partner, or (the piece without one)
        // the same piece again to turn it back.
        MemoryPiece* pUp = nullptr;
        for (int i = 0; i < lPieces.getLength() && !pUp; ++i)
            if (!lPieces.getAt(i)->m_bMatched && lPieces.getAt(i)->m_pFaceSprite->isVisible())
                pUp = lPieces.getAt(i);
        MemoryPiece* pPartner = pUp && pUp != pLast ? partnerOf(pUp) : nullptr;
        if (pPartner)
            clickPiece(pPartner, "the partner of the piece up", secondTaken);
        else if (pUp)
            clickPiece(pUp, "the piece up without a partner",
                       [&] { return pMemory->getState() != PuzzleMemory::STATE_ONE_UP; });
        else
            hands.frame();
        finishSolved(hands, pMemory, watch);
        return true;
    }
    MemoryPiece* pFirst = nullptr;
    for (int i = 0; i < lPieces.getLength() && !pFirst; ++i)
        if (lPieces.getAt(i) != pLast && !lPieces.getAt(i)->m_bMatched && partnerOf(lPieces.getAt(i)))
            pFirst = lPieces.getAt(i);
    if (!pFirst) {
        // Every pair found: the puzzle finishes by itself.
        hands.until([&] { return watch.over() || !taking(); });
        finishSolved(hands, pMemory, watch);
        return true;
    }
    MemoryPiece* pSecond = partnerOf(pFirst);
    clickPiece(pFirst, "a first piece", [&] { return pMemory->getState() == PuzzleMemory::STATE_ONE_UP; });
    if (!watch.over() && pMemory->getState() == PuzzleMemory::STATE_ONE_UP)
        clickPiece(pSecond, "its partner", secondTaken);
    finishSolved(hands, pMemory, watch);
    return true;
}

// ---- The sticky notes: each group's notes sorted onto places they accept
// by swaps, one swap a step. The places come from a matching of the notes
// to the containers they accept, the places they stand on now tried first.
inline bool stepStickyNote(puzzlehands::Hands& hands, PuzzleStickyNote* pNotes, Watch const& watch)
{
    KEL::List<SwapGroupPtr> const& lGroups = pNotes->getGroups();
    auto idle = [&] { return pNotes->isReady() && !pNotes->isSolvedReported() && !solvecommon::anyGroupBusy(lGroups); };
    if (!idle()) {
        // A swap gliding, or the lit ending.
        hands.until([&] { return watch.over() || idle(); });
        return true;
    }
    // A point on the note that the puzzle's hit test (groups and notes in
    // their order, the first note drawn there) gives to it.
    auto clickNote = [&](SwapItemPtr pItem, char const* psWhat, std::function<bool()> const& taken) {
        SpritePtr pShown = PuzzleGroupSwap::shownSprite(pItem);
        Point p = pointWhere(pNotes, pShown->getBoundingRect(), [&](Point const& q) {
            for (int g = 0; g < lGroups.getLength(); ++g)
                for (int i = 0; i < lGroups.getAt(g)->m_lItems.getLength(); ++i) {
                    SwapItemPtr pOther = lGroups.getAt(g)->m_lItems.getAt(i);
                    if (PuzzleGroupSwap::shownSprite(pOther)->pointInsideOpaque(q, 0))
                        return pOther.getObject() == pItem.getObject();
                }
            return false;
        });
        clickFor(hands, pNotes, p, psWhat, [&] { return watch.over() || taken(); });
    };
    for (int g = 0; g < lGroups.getLength(); ++g) {
        SwapGroupPtr pGroup = lGroups.getAt(g);
        std::vector<int> place = solvecommon::containersOf(pGroup);
        if (place.empty()) {
            ADD_FAILURE() << (char const*)pNotes->getName() << ": group " << g
                          << " has no place for every note among the containers";
            hands.frame();
            return true;
        }
        auto selected = [&] { return pGroup->m_pSelected.getObject(); };
        // The second note's click is taken once the swap has started.
        auto swapping = [&] { return !pNotes->isReady() || pGroup->m_bBusy || !selected(); };
        if (selected()) {
            // A note picked before: sent to its place, or dropped when it is
            // there.
            int nAt = pGroup->m_lItems.indexOf(pGroup->m_pSelected);
            if (nAt >= 0 && place[nAt] != nAt)
                clickNote(pGroup->m_lItems.getAt(place[nAt]), "the place of the picked note", swapping);
            else
                clickNote(pGroup->m_pSelected, "the picked note", [&] { return !selected(); });
            return true;
        }
        for (int i = 0; i < (int)place.size(); ++i) {
            if (place[i] == i)
                continue;
            SwapItemPtr pItem = pGroup->m_lItems.getAt(i);
            SwapItemPtr pThere = pGroup->m_lItems.getAt(place[i]);
            clickNote(pItem, "a note off its place", [&] { return selected() == pItem.getObject(); });
            if (!watch.over() && selected() == pItem.getObject())
                clickNote(pThere, "the note on its place", swapping);
            return true;
        }
    }
    // Every note right: the glows and the report follow by themselves.
    hands.until([&] { return watch.over(); });
    return true;
}

// ---- The magnifying glass: the things still to find clicked one by one
// at a point the scene's hit test gives to them.
inline bool stepMagGlass(puzzlehands::Hands& hands, PuzzleMagGlass* pGlass, Watch const& watch)
{
    if (pGlass->getRemaining() < 1) {
        hands.until([&] { return watch.over(); });
        return true;
    }
    KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
    HOItemList* plRemaining = pGlass->getRemainingItems(HOGroupPtr());
    HOItemList lRemaining = *plRemaining;
    delete plRemaining;
    for (int i = 0; i < lRemaining.getLength(); ++i) {
        HOItemPtr pItem = lRemaining.getAt(i);
        if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE ||
            isNULL(pItem->pSprite) || !pGlass->isClickable(pItem))
            continue;
        Point p = pointWhere(pGlass, pItem->pSprite->getBoundingRect(), [&](Point const& q) {
            return pGlass->isItemAtPoint(pItem, q) && pGlass->hitTest(q, lStates) == pItem;
        });
        if (p.x < 0.0f)
            continue;
        int nBefore = pGlass->getRemaining();
        clickFor(hands, pGlass, p, (char const*)pItem->sId, [&] {
            return watch.over() || pGlass->getRemaining() < nBefore || pItem->nState != HOItem::STATE_INSCENE;
        });
        return true;
    }
    ADD_FAILURE() << (char const*)pGlass->getName() << ": " << pGlass->getRemaining()
                  << " still to find and none of them can be clicked";
    hands.frame();
    return true;
}

// ---- The item toggle: every item in the grid switched to what the
// solution wants; then the blinks, and the folder's popup clicked.
inline bool stepItemToggle(puzzlehands::Hands& hands, PuzzleItemToggle* pToggle, Watch const& watch)
{
    if (pToggle->getState() != 0) {
        hands.until([&] { return watch.over(); });
        finishSolved(hands, pToggle, watch);
        return true;
    }
    int nCount = pToggle->getItemCount();
    auto inGrid = [&](int i) { return pToggle->hasSprite(pToggle->getItem(i)->m_pSprite); };
    for (int i = 0; i < nCount; ++i) {
        PuzzleToggable* pItem = pToggle->getItem(i);
        bool bWanted = pToggle->getSolution().containsValue(i);
        if (pItem->m_bEnabled == bWanted)
            continue;
        if (!inGrid(i)) {
            ADD_FAILURE() << (char const*)pToggle->getName() << ": item " << i
                          << " is not in the grid and cannot be switched";
            hands.frame();
            return true;
        }
        // The first item of the grid whose click rectangle holds the point
        // is the one switched.
        Point p = pointWhere(pToggle, pToggle->getClickRect(i), [&](Point const& q) {
            for (int j = 0; j < nCount; ++j)
                if (inGrid(j) && pToggle->getClickRect(j).pointInside(q))
                    return j == i;
            return false;
        });
        bool bWas = pItem->m_bEnabled;
        clickFor(hands, pToggle, p, "an item to switch", [&] { return watch.over() || pItem->m_bEnabled != bWas; });
        if (pToggle->getState() != 0) {
            hands.until([&] { return watch.over(); });
            finishSolved(hands, pToggle, watch);
        }
        return true;
    }
    // Every item as wanted: the puzzle finishes by itself.
    hands.until([&] { return watch.over() || pToggle->getState() != 0; });
    return true;
}

// ---- The cabinet: the odd cell of each step clicked once the step takes
// input, at a point of that cell that no cell before it holds.
inline bool stepOddOneOut(puzzlehands::Hands& hands, PuzzleOddOneOut* pCabinet, Watch const& watch)
{
    if (pCabinet->isInputLocked()) {
        // A step fading in, an answer judged, the wipe.
        hands.until([&] { return watch.over() || !pCabinet->isInputLocked(); });
        return true;
    }
    KEL::List<SpritePtr> const& lItems = pCabinet->getItemSprites();
    KEL::List<SpritePtr> const& lContainers = pCabinet->getContainerSprites();
    int nOdd = pCabinet->getOddCell();
    if (nOdd < 0 || nOdd >= lItems.getLength() || nOdd >= lContainers.getLength()) {
        hands.frame();
        return true;
    }
    // The puzzle tests the items' or the containers' pictures: a point in
    // both of the odd cell and in neither of a cell before it.
    auto inCell = [&](int k, Point const& q) {
        return lItems.getAt(k)->pointInsideContents(q) || lContainers.getAt(k)->pointInsideContents(q);
    };
    Point p = pointWhere(pCabinet, lItems.getAt(nOdd)->getBoundingRect(), [&](Point const& q) {
        if (!lItems.getAt(nOdd)->pointInsideContents(q) || !lContainers.getAt(nOdd)->pointInsideContents(q))
            return false;
        for (int k = 0; k < nOdd; ++k)
            if (inCell(k, q))
                return false;
        return true;
    });
    clickFor(hands, pCabinet, p, "the odd cell", [&] { return watch.over() || pCabinet->isInputLocked(); });
    return true;
}

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds (the rose memory, a memory too, is not one of them).
inline bool step(puzzlehands::Hands& hands, PuzzleMode* pPuzzle)
{
    std::string sEngine = engineOf(pPuzzle);
    Watch watch(hands, pPuzzle);
    if (PuzzleMemory* pMemory = dynamic_cast<PuzzleMemory*>(pPuzzle)) {
        bool bRose = dynamic_cast<PuzzleRoseMemory*>(pPuzzle) && !dynamic_cast<PuzzleCigarsMemory*>(pPuzzle);
        if (bRose || sEngine == "rosememory")
            return false;
        return stepMemory(hands, pMemory, watch);
    }
    if (PuzzleStickyNote* pNotes = dynamic_cast<PuzzleStickyNote*>(pPuzzle))
        return stepStickyNote(hands, pNotes, watch);
    if (PuzzleMagGlass* pGlass = dynamic_cast<PuzzleMagGlass*>(pPuzzle))
        return stepMagGlass(hands, pGlass, watch);
    if (PuzzleItemToggle* pToggle = dynamic_cast<PuzzleItemToggle*>(pPuzzle))
        return stepItemToggle(hands, pToggle, watch);
    if (PuzzleOddOneOut* pCabinet = dynamic_cast<PuzzleOddOneOut*>(pPuzzle))
        return stepOddOneOut(hands, pCabinet, watch);
    return false;
}

} // namespace solvestudy

#endif // TESTS_GAME_SOLVE_STUDY_H
