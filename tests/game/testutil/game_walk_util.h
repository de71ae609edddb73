// The walk of one case of the game as a player plays it, in the game's
// window with real X events only and the game's clock running in real
// time: from the main menu through Play and the case's book, its movies
// (Escape), its map's locations into each scene; in each scene every puzzle
// plate clicked and its puzzle put aside, skipped or solved as the case's
// plan says (game_walk_plan.h), every object to find clicked at a visible
// place, held items used on what the scene's script uses them with, the
// letters and ribbons found, talks and cutscenes paged, tips read and
// closed, the complete popup closed; on to the case's score popup. Each
// tip, talk page, cutscene line and popup is read for a second of the
// game's clock before it is answered.
//
// A case after the first starts from a new player whose profile holds what
// the cases before it left (solved, with their records), written by the
// game's own profile code into tav.dat and read back by the game started
// anew.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_GAME_WALK_UTIL_H
#define TESTS_GAME_GAME_WALK_UTIL_H

#include "game/testutil/case_window_util.h"
#include "game/testutil/game_walk_plan.h"
#include "game/testutil/puzzle_solvers.h"

#include "game/menus/caselist.h"
#include "game/menus/tavcasescore.h"
#include "game/story/cutscenemode.h"
#include "game/story/talkdialog.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavpopups.h"
#include "game/story/videocutscenemode.h"
#include "ho/front/ingamemenu.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace gamewalk {

// A case's record as the configuration file holds it.
struct SavedCase {
    bool bOpen = false;
    bool bSolved = false;
    bool bCompleted = false;
    bool bScene = false; // a scene kept to resume
    float fTimeSpent = 0.0f;
    int nBestHours = 0;
    int nBestMinutes = 0;
    int nKeys = 0;
    int nRibbons = 0;
    int nHints = 0;
    int nSkips = 0;
};

struct SavedProgress {
    bool bRead = false;
    std::string sName;
    int nSkipsLeft = 0;
    bool bTimed = false;
    std::vector<SavedCase> cases;
};

class GameWalk : public casewindow::CaseWindow {
protected:
    // What the player does with a puzzle met.
    enum { PUZZLE_SOLVE, PUZZLE_PUT_ASIDE, PUZZLE_SKIP };

    void TearDown() override
    {
        m_pCases.reset();
        CaseWindow::TearDown();
    }

    // ---- The case's start

    // A new player typed in the name dialog; for a case after the first,
    // the profile the cases before it left, saved by the game and read
    // back by the game started again; the case's book is then played.
    void startCase(int nCase)
    {
        m_nCase = nCase;
        m_plan = plans()[(size_t)nCase];
        m_started = std::chrono::steady_clock::now();
        m_bRealTime = true;
        ASSERT_NO_FATAL_FAILURE(startWithPlayer());
        readCaseList();
        if (nCase > 0) {
            ASSERT_NO_FATAL_FAILURE(writeEarlierCases(nCase));
            stopGame();
            ASSERT_NO_FATAL_FAILURE(startGame());
            ASSERT_TRUE(menu()) << "the player's menu";
            EXPECT_EQ("Ada", greeting(menu()));
            ASSERT_TRUE(g_pProfile);
            for (int i = 0; i < TAVProfile::CASE_COUNT; ++i) {
                EXPECT_EQ(i <= nCase, g_pProfile->m_lCases.getAt(i)->m_bOpen) << i;
                EXPECT_EQ(i < nCase, g_pProfile->m_lCases.getAt(i)->m_bSolved) << i;
            }
            readCaseList();
        }
        ASSERT_NO_FATAL_FAILURE(openShelf());
        EXPECT_FALSE(shelf()->getPlayModes().getAt(1)->isChecked()) << "relaxed";
        ASSERT_NO_FATAL_FAILURE(playCase(nCase));
    }
    void readCaseList()
    {
        m_pCases.reset(new CaseList);
        m_pCases->readCases();
        ASSERT_EQ(TAVProfile::CASE_COUNT, m_pCases->getCases().getLength());
    }
    Case* caseDef() { return m_pCases->getCase(m_nCase); }
    // The records of the cases before nCase as a player who solved them
    // leaves them (each with its finds, its one skip and its time), the
    // case open, the skips used; saved the game's way.
    void writeEarlierCases(int nCase)
    {
        for (int i = 0; i < nCase; ++i) {
            TAVCaseSaveData* pRecord = g_pProfile->m_lCases.getAt(i).getObject();
            Case* pDef = m_pCases->getCase(i);
            pRecord->m_bOpen = true;
            pRecord->m_bSolved = true;
            pRecord->m_bCompleted = true;
            pRecord->m_nMapNode = pDef->m_lNodes.getLength();
            pRecord->m_nKeysFound = pDef->m_nKeys;
            pRecord->m_nRibbonsFound = pDef->m_nRibbons;
            pRecord->m_nSkipCount = 1;
            pRecord->m_fTimeSpent = 1800.0f + 600.0f + 60.0f * (float)i;
            pRecord->updateBestTime();
        }
        g_pProfile->m_lCases.getAt(nCase)->m_bOpen = true;
        g_pProfile->m_nSkipsLeft = 1 - nCase;
        g_pPM->save();
        SavedProgress saved = savedProgress();
        ASSERT_TRUE(saved.bRead);
        EXPECT_TRUE(saved.cases[(size_t)nCase].bOpen);
    }
    // Play on the main menu, the tips on the way read and closed, to the
    // shelf.
    void openShelf()
    {
        ASSERT_TRUE(menu());
        clickOn(menu()->getButton(MainMenu::ID_PLAY));
        ASSERT_TRUE(framesUntil([&] {
            if (TAVTipMode* pTip = top<TAVTipMode>())
                if (pTip->getButton() && shown(pTip->getButton().getObject())) {
                    readPause();
                    dismissTip();
                    ++m_nTips;
                }
            return shelf() != nullptr;
        }));
    }

    // ---- The configuration file

    SavedProgress savedProgress()
    {
        SavedProgress result;
        result.bRead = readSavedProfile("ada", [&](TAVProfile* pProfile) {
            result.sName = (char const*)pProfile->m_sName;
            result.nSkipsLeft = pProfile->m_nSkipsLeft;
            result.bTimed = pProfile->m_bTimed;
            for (int i = 0; i < pProfile->m_lCases.getLength(); ++i) {
                TAVCaseSaveData* pRecord = pProfile->m_lCases.getAt(i).getObject();
                SavedCase c;
                c.bOpen = pRecord->m_bOpen;
                c.bSolved = pRecord->m_bSolved;
                c.bCompleted = pRecord->m_bCompleted;
                c.bScene = pRecord->m_pSceneData && pRecord->m_pSceneData->bValid;
                c.fTimeSpent = pRecord->m_fTimeSpent;
                c.nBestHours = pRecord->m_nBestHours;
                c.nBestMinutes = pRecord->m_nBestMinutes;
                c.nKeys = pRecord->m_nKeysFound;
                c.nRibbons = pRecord->m_nRibbonsFound;
                c.nHints = pRecord->m_nHintCount;
                c.nSkips = pRecord->m_nSkipCount;
                result.cases.push_back(c);
            }
        });
        return result;
    }

    // ---- The walk

    // Steps until the case's score popup is on top (or the condition, when
    // given, holds); a failure says where the walk stands. Steps come as
    // fast as the game takes them (a step that waits on the game's own time
    // may pass no frame at all), so the guard against a walk that hangs is
    // the game's clock: at most that many seconds of its ticks, far more
    // than a walk needs even under the sanitizers on a loaded machine.
    void walkUntilScore(std::function<bool()> const& stop = nullptr, uint32_t nMostSeconds = 1800)
    {
        uint32_t const nStart = m_pApp->getTicks();
        while (!top<TAVCaseScore>() && m_pApp->getTicks() - nStart < nMostSeconds * 1000u) {
            if (stop && stop())
                return;
            ASSERT_NO_FATAL_FAILURE(step()) << "on " << typeid(*m_pApp->getTopMode()).name() << ": " << where();
        }
        ASSERT_TRUE(top<TAVCaseScore>()) << "stuck on " << typeid(*m_pApp->getTopMode()).name() << ": " << where();
    }

    // The case's record solved, with the skip's time in it, and the score
    // popup's counters counted up to it: the time shown is the record's.
    void scoreCounted(TAVCaseScore* pScore)
    {
        TAVCaseSaveData* pRecord = g_pProfile->getCurrentCase().getObject();
        EXPECT_EQ(m_nCase, g_pProfile->m_nCurrentCase);
        EXPECT_TRUE(pRecord->m_bSolved);
        EXPECT_GE(pRecord->m_fTimeSpent, 1800.0f) << "the skip's time is in it";
        ASSERT_TRUE(framesUntil([&] {
            for (int i = 0; i < pScore->getCounters().getLength(); ++i)
                if (pScore->getCounters().getAt(i)->getValue() != pScore->getCounters().getAt(i)->getTarget())
                    return false;
            return true;
        }));
        int nMinutes = (int)(pRecord->m_fTimeSpent / 60.0f);
        EXPECT_EQ(KEL::String::format("%02d:%02d", nMinutes / 60, nMinutes % 60), pScore->getLabel(1)->getText());
    }
    // The score popup read and its OK: the map goes with it.
    void scoreOk(TAVCaseScore* pScore)
    {
        readPause();
        clickOn(pScore->getOkButton().getObject());
        ASSERT_TRUE(framesUntil([&] { return !findMode<TAVCaseScore>() && !findMode<MapMode>(); })) << where();
    }
    // The score popup's numbers counted up and checked, its OK, and back
    // on the shelf without the map.
    void closeScore()
    {
        TAVCaseScore* pScore = top<TAVCaseScore>();
        ASSERT_TRUE(pScore);
        ASSERT_NO_FATAL_FAILURE(scoreCounted(pScore));
        Case* pDef = caseDef();
        EXPECT_EQ(KEL::String::format("%d of %d", pDef->m_nKeys, pDef->m_nKeys), pScore->getLabel(2)->getText())
            << "keys";
        EXPECT_EQ(KEL::String::format("%d of %d", pDef->m_nRibbons, pDef->m_nRibbons), pScore->getLabel(3)->getText())
            << "ribbons";
        EXPECT_EQ(KEL::String("0"), pScore->getLabel(4)->getText()) << "hints";
        EXPECT_EQ(KEL::String::format("1 of %d", pDef->m_nPuzzles), pScore->getLabel(5)->getText()) << "skips";
        ASSERT_NO_FATAL_FAILURE(scoreOk(pScore));
        // Whatever comes after the score (nothing after the last case) is
        // answered until the shelf is on top.
        ASSERT_TRUE(framesUntil([&] {
            if (TAVTipMode* pTip = top<TAVTipMode>())
                if (pTip->getButton() && shown(pTip->getButton().getObject())) {
                    readPause();
                    dismissTip();
                }
            return shelf() != nullptr;
        })) << "on " << typeid(*m_pApp->getTopMode()).name();
    }

    // What the walk met, checked against the case's plan and its totals,
    // and printed with the walk's time.
    void checkWalk()
    {
        EXPECT_EQ(m_plan.scenes, m_visited) << "the scenes of the case's visits";
        EXPECT_EQ((int)m_plan.scenes.size(), m_nScenesCompleted);
        EXPECT_EQ(caseDef()->m_nPuzzles, m_nPlates) << "every plate of the case's visits started its puzzle";
        EXPECT_GE(m_nSolved, 1);
        EXPECT_EQ(1, m_nSkipped) << m_plan.sSkipped;
        EXPECT_EQ(1, m_nPutAside) << m_plan.sPutAside;
        EXPECT_EQ(1, m_nPutAsideSolved) << m_plan.sPutAside << " solved in the next visit";
        EXPECT_EQ(std::set<std::string>(m_plan.solvedKinds.begin(), m_plan.solvedKinds.end()), m_kindsSolved)
            << "the kinds solved through their own input";
        double fSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
        std::cout << "[ walk     ] case " << m_nCase + 1 << ": " << fSeconds << " s; " << m_visited.size()
                  << " visits, " << m_nObjects << " objects clicked, " << m_nPlates << " puzzles (" << m_nSolved
                  << " solved, " << m_nSkipped << " skipped, " << m_nPutAside << " put aside and "
                  << m_nPutAsideSolved << " of them solved), " << m_nMovies << " movies, " << m_nTalkPages
                  << " talk pages, " << m_nCutsceneClicks << " cutscene lines, " << m_nTips << " tips; kinds solved:";
        for (std::string const& sKind : m_kindsSolved)
            std::cout << " " << sKind;
        std::cout << std::endl;
    }

    // The progress in tav.dat after the case: it is solved with its time
    // and counts, the next case open (none after the last), the cases
    // after it untouched.
    void checkSavedProgress()
    {
        SavedProgress saved = savedProgress();
        ASSERT_TRUE(saved.bRead);
        EXPECT_EQ("Ada", saved.sName);
        EXPECT_FALSE(saved.bTimed);
        EXPECT_EQ(1 - (m_nCase + 1), saved.nSkipsLeft) << "one skip used per case";
        ASSERT_EQ((size_t)TAVProfile::CASE_COUNT, saved.cases.size());
        SavedCase const& c = saved.cases[(size_t)m_nCase];
        EXPECT_TRUE(c.bSolved);
        EXPECT_TRUE(c.bCompleted);
        EXPECT_FALSE(c.bScene) << "no scene left to resume";
        EXPECT_GE(c.fTimeSpent, 1800.0f);
        EXPECT_EQ((int)(c.fTimeSpent / 60.0f), c.nBestHours * 60 + c.nBestMinutes) << "its best time";
        EXPECT_EQ(caseDef()->m_nKeys, c.nKeys);
        EXPECT_EQ(caseDef()->m_nRibbons, c.nRibbons);
        EXPECT_EQ(0, c.nHints);
        EXPECT_EQ(1, c.nSkips);
        for (int i = 0; i < TAVProfile::CASE_COUNT; ++i) {
            SCOPED_TRACE("case " + std::to_string(i + 1));
            EXPECT_EQ(i <= m_nCase + 1, saved.cases[(size_t)i].bOpen);
            EXPECT_EQ(i <= m_nCase, saved.cases[(size_t)i].bSolved);
        }
    }

    // In the middle of the scene on top: the in-game menu (Escape) and its
    // Save and exit, the game stopped and started again from the same
    // folder, the same player's Play, the case's book, its continue and the
    // question's yes; back in the scene with what was found still found.
    void saveExitAndResume()
    {
        PlayMode* pScene = top<PlayMode>();
        ASSERT_TRUE(pScene);
        std::string sScene = (char const*)pScene->getSceneFile();
        std::vector<std::string> found, left;
        HOItemList lItems = pScene->getFindList();
        for (int i = 0; i < lItems.getLength(); ++i) {
            HOItemPtr pItem = lItems.getAt(i);
            if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT)
                continue;
            (pItem->nState == HOItem::STATE_FOUND ? found : left).push_back((char const*)pItem->sId);
        }
        ASSERT_FALSE(found.empty());
        ASSERT_FALSE(left.empty());
        frame();
        m_pInput->tap(XK_Escape);
        TAVInGameMenu* pMenu = nullptr;
        ASSERT_TRUE(framesUntil([&] { return (pMenu = top<TAVInGameMenu>()) != nullptr; }));
        readPause();
        clickOn(pMenu->getButton(InGameMenu::IGM_ID_QUIT).getObject());
        ASSERT_TRUE(framesUntil([&] { return menu() != nullptr; }));
        EXPECT_TRUE(savedProgress().cases[(size_t)m_nCase].bScene) << "the scene is kept";

        stopGame();
        ASSERT_NO_FATAL_FAILURE(startGame());
        ASSERT_TRUE(menu());
        EXPECT_EQ("Ada", greeting(menu()));
        readCaseList();
        ASSERT_NO_FATAL_FAILURE(openShelf());
        CaseSelectionMode* pShelf = shelf();
        clickOn(pShelf->getBook(m_nCase));
        ASSERT_TRUE(framesUntil([&] { return pShelf->isPopupOpen(); }));
        ASSERT_TRUE(pShelf->getContinueButton());
        clickOn(pShelf->getContinueButton());
        TAVContinueCase* pAsk = nullptr;
        ASSERT_TRUE(framesUntil([&] { return (pAsk = top<TAVContinueCase>()) != nullptr; }));
        readPause();
        clickOn(pAsk->getButton(TAVPOPUP_YES));
        ASSERT_TRUE(framesUntil([&] { return findMode<PlayMode>() != nullptr; }));
        pScene = findMode<PlayMode>();
        EXPECT_EQ(sScene, std::string((char const*)pScene->getSceneFile()));
        for (std::string const& sId : found)
            EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem(sId.c_str())->nState) << sId << " is still found";
        for (std::string const& sId : left)
            EXPECT_NE(HOItem::STATE_FOUND, pScene->getItem(sId.c_str())->nState) << sId << " is still to find";
        m_pSceneSeen = pScene;
        m_bResumed = true;
    }

    // ---- One step of whatever is on top

    void step()
    {
        notePuzzleGone();
        noteSceneCompleted();
        GameMode* pTop = m_pApp->getTopMode();
        if (top<VideoCutsceneMode>()) {
            frame();
            m_pInput->tap(XK_Escape);
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() != pTop; }));
            ++m_nMovies;
        } else if (MapMode* pMap = map()) {
            if (!pMap->getLocationButton() || !shown(pMap->getLocationButton().getObject())) {
                frame();
                return;
            }
            Point c = locationCentre(pMap);
            moveTo((int)c.x, (int)c.y);
            m_pInput->click(1);
            if (framesUntil([&] { return m_pApp->getTopMode() != pMap; }, 5000))
                newVisit();
        } else if (TAVTipMode* pTip = top<TAVTipMode>()) {
            if (pTip->getButton() && shown(pTip->getButton().getObject())) {
                readPause();
                dismissTip();
                ++m_nTips;
            } else
                frame();
        } else if (TalkDialog* pTalk = top<TalkDialog>()) {
            if (!pTalk->getButton() || !shown(pTalk->getButton().getObject())) {
                frame();
                return;
            }
            readPause();
            int nNext = pTalk->getNextLine();
            clickOn(pTalk->getButton().getObject());
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() != pTalk || pTalk->getNextLine() != nNext; }));
            ++m_nTalkPages;
        } else if (top<CutsceneMode>()) {
            readPause();
            if (m_pApp->getTopMode() == pTop) {
                moveTo(400, 250);
                m_pInput->click(1);
                framesUntil([&] { return false; }, 200);
                ++m_nCutsceneClicks;
            }
        } else if (TAVConfirmSkipPuzzle* pAsk = top<TAVConfirmSkipPuzzle>()) {
            // It bounces in; yes once it stands and is read.
            readPause();
            clickOn(pAsk->getButton(0).getObject());
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() != pAsk; }));
        } else if (PuzzleMode* pPuzzle = top<PuzzleMode>()) {
            puzzleStep(pPuzzle);
        } else if (PlayMode* pScene = top<PlayMode>()) {
            sceneStep(pScene);
        } else {
            frame();
        }
    }

    // ---- Scenes

    void newVisit()
    {
        ++m_nVisit;
        m_pSceneSeen = nullptr;
        m_clicks.clear();
        m_inventory.clear();
        m_sClicked.clear();
    }
    static bool shown(SpritePtr pSprite) { return pSprite && pSprite->isVisible() && pSprite->getAlpha() >= 1.0f; }
    // The puzzle a plate starts: its "startminigame" command; false for
    // an item that starts none.
    static bool plateOf(HOItemPtr pItem, Plate* pPlate)
    {
        KEL::List<HOAction*> lActions = pItem->lActions;
        if (pItem->pGroup)
            for (int i = 0; i < pItem->pGroup->lActions.getLength(); ++i)
                lActions.addTail(pItem->pGroup->lActions.getAt(i));
        for (int i = 0; i < lActions.getLength(); ++i) {
            KEL::List<KEL::List<KEL::String> > const& lCommands = lActions.getAt(i)->lCommands;
            for (int j = 0; j < lCommands.getLength(); ++j) {
                KEL::List<KEL::String> const& lTokens = lCommands.getAt(j);
                if (lTokens.getLength() >= 4 && KEL::String(lTokens.getAt(0)).toLower() == "startminigame") {
                    pPlate->sType = (char const*)lTokens.getAt(1);
                    pPlate->sInstance = (char const*)lTokens.getAt(2);
                    pPlate->sDefinition = (char const*)lTokens.getAt(3);
                    return true;
                }
            }
        }
        return false;
    }
    // Whether the scene's script uses the held item with the item: an
    // action "UsedWith:<held>" of the item or its group (or the other way
    // round).
    static bool usedWith(PlayMode* pScene, HOItemPtr pHeld, HOItemPtr pItem)
    {
        KEL::String sHeld = pHeld->sId, sId = pItem->sId;
        KEL::String sGroup = pItem->pGroup ? pItem->pGroup->sName : KEL::String();
        if (pScene->hasAction(sId + ":usedwith:" + sHeld) || pScene->hasAction(sHeld + ":usedwith:" + sId))
            return true;
        return sGroup.getLength() &&
               (pScene->hasAction(sGroup + ":usedwith:" + sHeld) || pScene->hasAction(sHeld + ":usedwith:" + sGroup));
    }
    // Whether the item is found only with a held item of the scene.
    bool isUseTarget(PlayMode* pScene, HOItemPtr pItem)
    {
        for (auto const& held : m_inventory)
            if (held.first != (char const*)pItem->sId && usedWith(pScene, held.second, pItem))
                return true;
        return false;
    }
    // The next object of the scene a player clicks, or null: with an item
    // in the hand, what it is used with; else a puzzle plate not met yet
    // (every puzzle is met before the room's last find ends the scene);
    // else a letter or ribbon, else an object to find whose task is on the
    // line.
    virtual HOItemPtr nextObject(PlayMode* pScene)
    {
        HOItemList lItems = pScene->getFindList();
        for (int i = 0; i < lItems.getLength(); ++i)
            if (lItems.getAt(i)->hTags.hasKey("inventory"))
                m_inventory[(char const*)lItems.getAt(i)->sId] = lItems.getAt(i);
        if (HOItemPtr pHeld = pScene->getSelectedItem()) {
            m_inventory[(char const*)pHeld->sId] = pHeld;
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pItem = lItems.getAt(i);
                if (pItem != pHeld && pItem->nState == HOItem::STATE_INSCENE && usedWith(pScene, pHeld, pItem))
                    return pItem;
            }
            ADD_FAILURE() << "nothing of the scene is used with the held " << (char const*)pHeld->sId;
            return HOItemPtr();
        }
        Plate plate;
        for (int i = 0; i < lItems.getLength(); ++i) {
            HOItemPtr pItem = lItems.getAt(i);
            if (pItem->nState == HOItem::STATE_INSCENE && pScene->hasSprite(pItem->pSprite) &&
                shown(pItem->pSprite) && plateOf(pItem, &plate))
                return pItem;
        }
        // The letters and ribbons first (the scene may end without them),
        // then the tasks.
        for (int nPass = 0; nPass < 2; ++nPass)
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pItem = lItems.getAt(i);
                if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE)
                    continue;
                bool bKind = pItem->hTags.hasKey("ribbon") || pItem->hTags.hasKey("letter") ||
                             pItem->hTags.hasKey("unlisted");
                if (bKind == (nPass == 0) && (pItem->bActivated || bKind) && !isUseTarget(pScene, pItem))
                    return pItem;
            }
        return HOItemPtr();
    }
    // The hidden objects of the scene found so far and still to find.
    static void countObjects(PlayMode* pScene, int* pnFound, int* pnLeft)
    {
        *pnFound = *pnLeft = 0;
        HOItemList lItems = pScene->getFindList();
        for (int i = 0; i < lItems.getLength(); ++i)
            if (lItems.getAt(i)->nClass == HOItem::CLASS_HIDDENOBJECT)
                ++*(lItems.getAt(i)->nState == HOItem::STATE_FOUND ? pnFound : pnLeft);
    }
    // A walk's own notes: the visit's scene on top for the first time, its
    // complete popup up for the first time.
    virtual void sceneEntered(PlayMode*) {}
    virtual void sceneCompleted(PlayMode*) {}
    // The visit's scene counted as completed once its complete popup has
    // come up, whether or not the walk saw it shown: the popup closes by
    // itself when its sound ends, on the sound device's clock, and on a busy
    // machine that may come before its button has faded in (and the scene's
    // end talk then stands over it).
    void noteSceneCompleted()
    {
        if (!m_pSceneSeen || m_nCompletedVisit == m_nVisit)
            return;
        // (Looked up on the stack: a scene that left is deleted.)
        PlayMode* pScene = nullptr;
        for (GameMode* pMode : stack())
            if (dynamic_cast<PlayMode*>(pMode) == m_pSceneSeen)
                pScene = m_pSceneSeen;
        if (!pScene || pScene->getCompleteState() == 0)
            return;
        m_nCompletedVisit = m_nVisit;
        ++m_nScenesCompleted;
        sceneCompleted(pScene);
    }
    // One step of the scene: its complete popup's OK, or a click on the
    // next object once the finds before it have landed.
    void sceneStep(PlayMode* pScene)
    {
        m_pPuzzleMet = nullptr;
        if (pScene != m_pSceneSeen) {
            m_pSceneSeen = pScene;
            m_visited.push_back((char const*)pScene->getSceneFile());
            sceneEntered(pScene);
        }
        if (pScene->getCompleteButton() && shown(pScene->getCompleteButton().getObject())) {
            noteSceneCompleted();
            // (Read while its sound plays; the sound's end may close it
            // first.)
            readPause();
            if (top<PlayMode>() != pScene || !pScene->getCompleteButton() ||
                !shown(pScene->getCompleteButton().getObject()))
                return;
            clickOn(pScene->getCompleteButton().getObject());
            framesUntil([&] { return top<PlayMode>() != pScene || pScene->getCompleteState() == 2; });
            return;
        }
        if (pScene->getCompleteState() != 0 || pScene->isLeaving() || pScene->getPendingFound() != 0 ||
            pScene->isPopupPending() || pScene->isPenaltyRunning()) {
            frame();
            return;
        }
        HOItemPtr pItem = nextObject(pScene);
        if (!pItem) {
            frame();
            return;
        }
        std::string sId = (char const*)pItem->sId;
        SCOPED_TRACE(sId);
        ASSERT_LT(++m_clicks[sId], 4) << "the object does not take its clicks";
        Point p;
        ASSERT_TRUE(innerPointOf(pScene, pItem, &p)) << "no visible place of " << sId;
        HOItemPtr pHeld = pScene->getSelectedItem();
        moveTo((int)p.x, (int)p.y);
        m_pInput->click(1);
        Plate plate;
        if (plateOf(pItem, &plate))
            ++m_nPlates;
        else
            ++m_nObjects;
        m_sClicked += " " + sId + (pHeld ? "(with " + std::string((char const*)pHeld->sId) + ")" : "");
        framesUntil(
            [&] {
                return top<PlayMode>() != pScene || pItem->nState != HOItem::STATE_INSCENE ||
                       pScene->getSelectedItem() != pHeld;
            },
            5000);
        // What the find starts (a tip, a talk) comes up before the next click.
        for (int i = 0; i < 10; ++i)
            frame();
    }

    // ---- Puzzles

    // The plate of the scene below that started the puzzle.
    bool plateOfPuzzle(PuzzleMode* pPuzzle, Plate* pPlate, HOItemPtr* ppItem)
    {
        PlayMode* pScene = findMode<PlayMode>();
        if (!pScene)
            return false;
        KEL::String sName = KEL::String(pPuzzle->getName()).toLower();
        HOItemList lItems = pScene->getFindList();
        for (int i = 0; i < lItems.getLength(); ++i)
            if (plateOf(lItems.getAt(i), pPlate) &&
                KEL::String((pPlate->sType + "::" + pPlate->sInstance).c_str()).toLower() == sName) {
                *ppItem = lItems.getAt(i);
                return true;
            }
        return false;
    }
    // Whether the mode is still on the stack (compared as the mode it
    // was: an ended puzzle is deleted or suspended).
    bool onStack(GameMode* pMode)
    {
        for (GameMode* p : stack())
            if (p == pMode)
                return true;
        return false;
    }
    // The puzzle met last has left the stack: its outcome is counted.
    void notePuzzleGone()
    {
        if (!m_pPuzzleMet || onStack(m_pPuzzleMet))
            return;
        m_pPuzzleMet = nullptr;
        switch (m_nPuzzleAction) {
        case PUZZLE_PUT_ASIDE:
            ++m_nPutAside;
            break;
        case PUZZLE_SKIP:
            ++m_nSkipped;
            break;
        default:
            if (m_bNoSolver)
                break;
            // Solved, the plate is not left to start it again.
            EXPECT_TRUE(m_pPlateItem && m_pPlateItem->nState != HOItem::STATE_POSTPONED)
                << m_puzzlePlate.sDefinition << " was not solved";
            m_kindsSolved.insert(engineOf(m_puzzlePlate.sType));
            if (m_puzzlePlate.sDefinition == m_plan.sPutAside)
                ++m_nPutAsideSolved;
            else
                ++m_nSolved;
            break;
        }
    }
    // The puzzle on top: met, it is put aside (the plan's in the case's
    // first visit), skipped (the plan's) or solved through its own input.
    virtual void puzzleStep(PuzzleMode* pPuzzle)
    {
        if (m_pPuzzleMet != pPuzzle) {
            m_pPuzzleMet = pPuzzle;
            m_bNoSolver = false;
            m_pPlateItem = HOItemPtr();
            EXPECT_TRUE(plateOfPuzzle(pPuzzle, &m_puzzlePlate, &m_pPlateItem))
                << "no plate of the scene starts " << (char const*)pPuzzle->getName();
            std::string const& sDefinition = m_puzzlePlate.sDefinition;
            m_nPuzzleAction = sDefinition == m_plan.sPutAside && m_nVisit == 0 ? PUZZLE_PUT_ASIDE
                              : sDefinition == m_plan.sSkipped                   ? PUZZLE_SKIP
                                                                                 : PUZZLE_SOLVE;
        }
        PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
        ASSERT_TRUE(pFrame);
        // (A puzzle put aside and taken up again keeps the result "later"
        // while it runs.)
        int nResult = pPuzzle->getResult();
        if ((nResult != PuzzleMode::RESULT_RUNNING && nResult != PuzzleMode::RESULT_LATER) || pPuzzle->isEnding()) {
            EXPECT_TRUE(m_nPuzzleAction != PUZZLE_SOLVE || m_bNoSolver ||
                        pPuzzle->getResult() == PuzzleMode::RESULT_SOLVED)
                << (char const*)pPuzzle->getName() << " ended with " << pPuzzle->getResult();
            frame();
            return;
        }
        if (m_nPuzzleAction == PUZZLE_SOLVE && !m_bNoSolver) {
            puzzlehands::Hands hands = this->hands();
            if (puzzlesolvers::step(hands, pPuzzle))
                return;
            ADD_FAILURE() << "no solver knows " << (char const*)pPuzzle->getName() << " ("
                          << m_puzzlePlate.sDefinition << ", " << typeid(*pPuzzle).name() << ")";
            // The walk goes on past it: put aside.
            m_bNoSolver = true;
        }
        if (m_nPuzzleAction == PUZZLE_SKIP) {
            bool bSkipped = false;
            ASSERT_NO_FATAL_FAILURE(skipPuzzle(pFrame, &bSkipped));
            if (!bSkipped)
                return;
        } else {
            ASSERT_TRUE(pFrame->getSolveLaterButton());
            if (!shown(pFrame->getSolveLaterButton().getObject())) {
                frame();
                return;
            }
            clickOn(pFrame->getSolveLaterButton().getObject());
        }
        GameMode* pMode = pPuzzle;
        framesUntil([&] { return m_pApp->getTopMode() != pMode; });
    }

    // The frame's skip button clicked and the question that follows
    // answered; while the button takes no click yet, a second passes and
    // *pbSkipped is false.
    void skipPuzzle(PuzzleModeCustomizer* pFrame, bool* pbSkipped)
    {
        *pbSkipped = false;
        ASSERT_TRUE(pFrame->getSkipButton());
        if (!pFrame->getSkipButton()->isEnabled() || !shown(pFrame->getSkipButton().getObject())) {
            // Its wait runs on the game's clock: frames until it is offered.
            GameMode* pPuzzle = m_pApp->getTopMode();
            framesUntil([&] {
                return m_pApp->getTopMode() != pPuzzle ||
                       (pFrame->getSkipButton()->isEnabled() && shown(pFrame->getSkipButton().getObject()));
            });
            return;
        }
        clickOn(pFrame->getSkipButton().getObject());
        ASSERT_TRUE(framesUntil([&] { return top<TAVConfirmSkipPuzzle>() != nullptr; }));
        *pbSkipped = true;
        ASSERT_NO_FATAL_FAILURE(step());
    }

    // What the walk met, and the scene's state, for a failure's message.
    std::string where()
    {
        std::string s = "visit " + std::to_string(m_nVisit) + " movies " + std::to_string(m_nMovies) + " puzzles " +
                        std::to_string(m_nPlates);
        s += "; clicked" + m_sClicked + ";";
        if (PlayMode* pScene = findMode<PlayMode>()) {
            s += std::string(" scene ") + (char const*)pScene->getSceneFile() + " pending " +
                 std::to_string(pScene->getPendingFound()) + " complete " +
                 std::to_string(pScene->getCompleteState());
            for (int i = 0; i < pScene->getTaskLabels().getLength(); ++i)
                s += std::string(" task ") + (char const*)pScene->getTaskLabels().getAt(i)->m_pLabel->getText();
            if (pScene->getSelectedItem())
                s += std::string(" holding ") + (char const*)pScene->getSelectedItem()->sId;
            HOItemList lItems = pScene->getFindList();
            for (int i = 0; i < lItems.getLength(); ++i)
                s += std::string(" ") + (char const*)lItems.getAt(i)->sId + ":" +
                     std::to_string(lItems.getAt(i)->nState) + "/" + std::to_string(lItems.getAt(i)->nClass) +
                     (lItems.getAt(i)->bActivated ? "a" : "");
        }
        return s;
    }
    // What a player gives a tip, a talk page or a popup before answering
    // it: a second and a little more of the game's clock.
    void readPause() { passTime(1.1f); }

    int m_nCase = 0;
    CasePlan m_plan;
    std::unique_ptr<CaseList> m_pCases;
    std::chrono::steady_clock::time_point m_started;
    // The walk so far.
    int m_nVisit = -1;
    std::vector<std::string> m_visited;
    int m_nScenesCompleted = 0;
    int m_nCompletedVisit = -1;
    int m_nMovies = 0;
    int m_nTips = 0;
    int m_nTalkPages = 0;
    int m_nCutsceneClicks = 0;
    int m_nObjects = 0;
    int m_nPlates = 0;
    int m_nSolved = 0;
    int m_nSkipped = 0;
    int m_nPutAside = 0;
    int m_nPutAsideSolved = 0;
    std::set<std::string> m_kindsSolved;
    bool m_bResumed = false;
    // This visit: the scene, the held items its script names, the clicks.
    PlayMode* m_pSceneSeen = nullptr;
    std::map<std::string, HOItemPtr> m_inventory;
    std::map<std::string, int> m_clicks;
    std::string m_sClicked;
    // The puzzle met last and what the walk does with it.
    GameMode* m_pPuzzleMet = nullptr;
    Plate m_puzzlePlate;
    HOItemPtr m_pPlateItem;
    int m_nPuzzleAction = PUZZLE_SOLVE;
    bool m_bNoSolver = false;
};

} // namespace gamewalk

#endif // TESTS_GAME_GAME_WALK_UTIL_H
