// The sample game's first case played as a player plays it, in the game's
// window with real X events only: from the main menu through Play, the
// first book in relaxed play, its movies (skipped with Escape), its map's
// three locations into their scenes (the kitchen, the kitchen again with
// another task list, the harbour office), in each a puzzle started from
// its plate (the rose's put aside through its frame in the first visit and
// solved by the tests' puzzle solver turning its pairs in the second, the
// office's strongbox skipped), every object found with a click, the held
// items used on what they open, the talks and the cutscene paged through
// and the complete popup closed, to the case's score popup. Each tip, talk
// page, cutscene line and popup is read for a second of the game's clock
// before it is answered, as a player reads it. The other plates of a scene
// are no tasks and are left alone.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"
#include "game/testutil/puzzle_solvers.h"

#include "game/menus/tavcasescore.h"
#include "game/puzzles/pz-rosememory.h"
#include "game/story/cutscenemode.h"
#include "game/story/talkdialog.h"
#include "game/story/tavpopups.h"
#include "game/story/videocutscenemode.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <X11/keysym.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class SampleCase : public casewindow::CaseWindow {
protected:
    // What the walk through the case met.
    int m_nMovies = 0;
    int m_nLocations = 0;
    int m_nScenesCompleted = 0;
    int m_nPuzzles = 0; // ended or put aside
    int m_nSolved = 0;
    int m_nSkipped = 0;
    int m_nTalkPages = 0;
    int m_nCutsceneClicks = 0;
    // This visit of the scene: its plate clicked, the clicks on each
    // object, what each held item is used on.
    bool m_bPlateClicked = false;
    int m_nCompletedVisit = 0; // the visit whose complete popup came last
    std::vector<std::string> m_plates; // the visit's plate as each visit ended
    std::vector<std::string> m_scenes; // the scene of each visit
    std::map<std::string, int> m_clicks;
    std::map<std::string, std::string> m_usedOn;
    std::string m_sClicked; // the objects clicked, in order

    bool shown(SpritePtr pSprite) { return pSprite && pSprite->isVisible() && pSprite->getAlpha() >= 1.0f; }

    // The plate whose puzzle the visit starts: the rose in both visits of
    // the kitchen, the strongbox's lock in the harbour office.
    char const* plate() const { return m_nLocations <= 2 ? "c01_s01_rose" : "o_pz_strongbox"; }
    // What each held item of the scene is used on, read from its script:
    // the item of the group whose action is "UsedWith:<held item>".
    void readUses(PlayMode* pScene)
    {
        m_usedOn.clear();
        KEL::String sText = m_pApp->getResource(pScene->getSceneFile())->toString();
        KEL::TokenFileReader reader((char const*)sText);
        std::string sItem;
        while (!reader.atEnd()) {
            reader.nextLine();
            KEL::List<KEL::String>& lTokens = reader.getTokens();
            if (lTokens.size() < 2)
                continue;
            KEL::String sWord = lTokens.getAt(0).toLower();
            std::string sArg = (char const*)lTokens.getAt(1);
            if (sWord == "item")
                sItem = sArg;
            else if (sWord == "action" && sArg.compare(0, 9, "UsedWith:") == 0)
                m_usedOn[sArg.substr(9)] = sItem;
        }
        EXPECT_FALSE(m_usedOn.empty()) << pScene->getSceneFile() << " uses no held item";
    }
    bool isUsedOn(HOItemPtr pItem) const
    {
        for (auto const& use : m_usedOn)
            if (use.second == (char const*)pItem->sId)
                return true;
        return false;
    }
    // The next object of the scene a player would click, or null.
    HOItemPtr nextObject(PlayMode* pScene)
    {
        if (!m_bPlateClicked)
            return pScene->getItem(plate());
        if (HOItemPtr pHeld = pScene->getSelectedItem()) {
            auto use = m_usedOn.find((char const*)pHeld->sId);
            EXPECT_TRUE(use != m_usedOn.end()) << pHeld->sId;
            return use != m_usedOn.end() ? pScene->getItem(use->second.c_str()) : HOItemPtr();
        }
        // The scene's own objects (the held items, the letter, the ribbon:
        // groups other than the task line's "HO_*") first, then the room's.
        HOItemList lItems = pScene->getFindList();
        for (int nPass = 0; nPass < 2; ++nPass)
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pItem = lItems.getAt(i);
                if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE)
                    continue;
                if (isUsedOn(pItem))
                    continue; // found only with the held items
                bool bTask = pItem->pGroup && strncmp((char const*)pItem->pGroup->sName, "HO_", 3) == 0;
                if (bTask == (nPass == 1))
                    return pItem;
            }
        return HOItemPtr();
    }
    // One step of the scene: its complete popup's OK, or a click on the
    // next object once the finds before it have landed.
    void sceneStep(PlayMode* pScene)
    {
        if (pScene->getCompleteButton() && shown(pScene->getCompleteButton().getObject())) {
            if (m_nCompletedVisit != m_nLocations) {
                m_nCompletedVisit = m_nLocations;
                ++m_nScenesCompleted;
                HOItemPtr pPlate = pScene->getItem(plate());
                m_plates.push_back(!pScene->hasSprite(pPlate->pSprite) ? "gone"
                                   : pPlate->nState == HOItem::STATE_POSTPONED ? "put aside"
                                                                               : "in the room");
            }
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
        if (pScene->getCompleteState() != 0 || pScene->isLeaving()) {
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
        ASSERT_TRUE(innerPointOf(pScene, pItem, &p));
        HOItemPtr pHeld = pScene->getSelectedItem();
        moveTo((int)p.x, (int)p.y);
        m_pInput->click(1);
        if (sId == plate())
            m_bPlateClicked = true;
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
    // What the walk met, and the scene's state, for a failure's message.
    std::string where()
    {
        std::string s = "movies " + std::to_string(m_nMovies) + " locations " + std::to_string(m_nLocations) +
                        " scenes " + std::to_string(m_nScenesCompleted) + " puzzles " + std::to_string(m_nPuzzles);
        s += "; clicked" + m_sClicked + ";";
        if (PlayMode* pScene = top<PlayMode>()) {
            s += " pending " + std::to_string(pScene->getPendingFound()) + " complete " +
                 std::to_string(pScene->getCompleteState());
            for (int i = 0; i < pScene->getTaskLabels().getLength(); ++i)
                s += std::string(" task ") + (char const*)pScene->getTaskLabels().getAt(i)->m_pLabel->getText();
            if (pScene->getSelectedItem())
                s += std::string(" holding ") + (char const*)pScene->getSelectedItem()->sId;
            HOItemList lItems = pScene->getFindList();
            for (int i = 0; i < lItems.getLength(); ++i)
                s += std::string(" ") + (char const*)lItems.getAt(i)->sId + ":" +
                     std::to_string(lItems.getAt(i)->nState) + "/" + std::to_string(lItems.getAt(i)->nClass);
        }
        return s;
    }
    // What a player gives a tip, a talk page or a popup before answering
    // it: a second and a little more of the game's clock.
    void readPause() { passTime(1.1f); }
    // The visit's puzzle: the first visit puts the rose's aside, the second
    // turns its pairs, the third skips the strongbox's lock once the skip
    // button works.
    void puzzleStep(PuzzleMode* pPuzzle)
    {
        PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
        ASSERT_TRUE(pFrame);
        ASSERT_TRUE(pFrame->getSolveLaterButton());
        ASSERT_TRUE(pFrame->getSkipButton());
        if (!shown(pFrame->getSolveLaterButton().getObject()) || pPuzzle->isEnding()) {
            frame();
            return;
        }
        // (Compared as the mode it was: the puzzle may be gone.)
        GameMode* pMode = pPuzzle;
        auto ended = [&](int* pnCount) {
            if (framesUntil([&] { return m_pApp->getTopMode() != pMode; })) {
                ++m_nPuzzles;
                if (pnCount)
                    ++*pnCount;
            }
        };
        if (m_nLocations <= 1) {
            clickOn(pFrame->getSolveLaterButton().getObject());
            ended(nullptr);
        } else if (m_nLocations == 2) {
            ASSERT_TRUE(dynamic_cast<PuzzleRoseMemory*>(pPuzzle)) << typeid(*pPuzzle).name();
            // The tests' solver turns a pair a step (the puzzle taken up
            // again keeps its result "later" until it is solved).
            puzzlehands::Hands hands = this->hands();
            ASSERT_TRUE(puzzlesolvers::step(hands, pPuzzle));
            if (pPuzzle->getResult() == PuzzleMode::RESULT_SOLVED)
                ended(&m_nSolved);
        } else if (!pFrame->getSkipButton()->isEnabled()) {
            passTime(1.0f);
        } else {
            clickOn(pFrame->getSkipButton().getObject());
            ASSERT_TRUE(framesUntil([&] { return top<TAVConfirmSkipPuzzle>() != nullptr; }));
            ASSERT_NO_FATAL_FAILURE(step());
            ended(&m_nSkipped);
        }
    }
    // One step of whatever is on top.
    void step()
    {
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
            if (framesUntil([&] { return m_pApp->getTopMode() != pMap; }, 5000)) {
                ++m_nLocations;
                m_bPlateClicked = false;
                m_clicks.clear();
                m_usedOn.clear();
            }
        } else if (TAVTipMode* pTip = top<TAVTipMode>()) {
            if (pTip->getButton() && shown(pTip->getButton().getObject())) {
                readPause();
                dismissTip();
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
            if (m_scenes.size() < (size_t)m_nLocations) {
                m_scenes.push_back((char const*)pScene->getSceneFile());
                readUses(pScene);
            }
            sceneStep(pScene);
        } else {
            frame();
        }
    }
};

TEST_F(SampleCase, TheFirstCaseRunsFromTheMainMenuToItsScorePopup)
{
    m_bRealTime = true;
    startWithPlayer();
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    ASSERT_TRUE(framesUntil([&] { return top<TAVTipMode>() != nullptr; }));
    readPause();
    closeTip();
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    EXPECT_FALSE(shelf()->getPlayModes().getAt(1)->isChecked()) << "relaxed";
    playCase(0);

    // Through the movie and the first location into the kitchen; the rose
    // first, its puzzle put aside through its frame, then every object of
    // the room to find.
    auto roomDone = [&] {
        PlayMode* pScene = top<PlayMode>();
        return pScene && m_nPuzzles == 1 && !nextObject(pScene) && pScene->getPendingFound() == 0;
    };
    for (int nStep = 0; nStep < 40000 && !roomDone(); ++nStep) {
        ASSERT_NO_FATAL_FAILURE(step()) << "on " << typeid(*m_pApp->getTopMode()).name();
    }
    ASSERT_TRUE(roomDone()) << "stuck on " << typeid(*m_pApp->getTopMode()).name() << ": " << where();
    EXPECT_EQ(1, m_nMovies);
    EXPECT_EQ(1, m_nLocations);
    EXPECT_GE(m_nTalkPages, 2) << "the teapot's and the second apple's talks";
    EXPECT_GE(m_nCutsceneClicks, 1) << "the owl's cutscene";
    PlayMode* pScene = top<PlayMode>();
    EXPECT_EQ(KEL::String("c01_s01.hos"), pScene->getSceneFile());
    EXPECT_EQ(HOItem::STATE_POSTPONED, pScene->getItem("c01_s01_rose")->nState) << "its puzzle was put aside";
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem("c01_s01_bottle_unopened_01")->nState);
    EXPECT_EQ(HOItem::STATE_FOUND, pScene->getItem("r_binoculars")->nState);
    // Every label leaves the task line, the held items' too (their text
    // was refreshed by the letter found after them), and the scene ends.
    ASSERT_TRUE(framesUntil([&] { return pScene->getCompleteButton() && shown(pScene->getCompleteButton().getObject()); }))
        << where();
    EXPECT_EQ(0, pScene->getTaskLabels().getLength()) << where();

    // On through the second movie, the kitchen's second visit and the
    // harbour office to the score.
    for (int nStep = 0; nStep < 120000 && !top<TAVCaseScore>(); ++nStep) {
        ASSERT_NO_FATAL_FAILURE(step()) << "on " << typeid(*m_pApp->getTopMode()).name();
    }
    TAVCaseScore* pScore = top<TAVCaseScore>();
    ASSERT_TRUE(pScore) << "stuck on " << typeid(*m_pApp->getTopMode()).name() << ": " << where();
    EXPECT_EQ(2, m_nMovies);
    EXPECT_EQ(3, m_nLocations);
    EXPECT_EQ(3, m_nScenesCompleted);
    EXPECT_EQ(3, m_nPuzzles);
    EXPECT_EQ(1, m_nSolved);
    EXPECT_EQ(1, m_nSkipped);
    EXPECT_EQ((std::vector<std::string>{"c01_s01.hos", "c01_s02.hos", "c01_s03.hos"}), m_scenes);
    EXPECT_EQ((std::vector<std::string>{"put aside", "gone", "gone"}), m_plates)
        << "the rose put aside, then solved; the strongbox skipped";

    // The case's numbers count up: a letter and a ribbon in each visit, no
    // hint, the one skip of the seven plates (the rose's counted in both
    // visits of the kitchen), whose 1800 s are in the time.
    TAVCaseSaveData* pRecord = g_pProfile->getCurrentCase().getObject();
    EXPECT_EQ(0, g_pProfile->m_nCurrentCase);
    EXPECT_TRUE(pRecord->m_bSolved);
    EXPECT_GE(pRecord->m_fTimeSpent, 1800.0f);
    ASSERT_TRUE(framesUntil([&] {
        for (int i = 0; i < pScore->getCounters().getLength(); ++i)
            if (pScore->getCounters().getAt(i)->getValue() != pScore->getCounters().getAt(i)->getTarget())
                return false;
        return true;
    }));
    int nMinutes = (int)(pRecord->m_fTimeSpent / 60.0f);
    EXPECT_EQ(KEL::String::format("%02d:%02d", nMinutes / 60, nMinutes % 60), pScore->getLabel(1)->getText());
    EXPECT_EQ(KEL::String("3 of 3"), pScore->getLabel(2)->getText()) << "keys";
    EXPECT_EQ(KEL::String("3 of 3"), pScore->getLabel(3)->getText()) << "ribbons";
    EXPECT_EQ(KEL::String("0"), pScore->getLabel(4)->getText()) << "hints";
    EXPECT_EQ(KEL::String("1 of 7"), pScore->getLabel(5)->getText()) << "skips of the three visits' puzzles";
    EXPECT_TRUE(g_pProfile->m_lCases.getAt(1)->m_bOpen) << "the next case";

    // Its OK closes it, and the map goes with it.
    readPause();
    clickOn(pScore->getOkButton().getObject());
    ASSERT_TRUE(framesUntil([&] { return !findMode<TAVCaseScore>() && !findMode<MapMode>(); })) << where();
}

} // namespace
