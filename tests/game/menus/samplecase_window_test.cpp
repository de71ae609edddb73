// The sample game's first case played as a player plays it, in the game's
// window with real X events only: from the main menu through Play, the
// first book in relaxed play, its movie (skipped with Escape), its map's
// first location into the kitchen scene, the rose's puzzle started from the
// scene and put aside through its frame, then every object found with a
// click, the held items used on the bottles, the talks and the cutscene
// paged through. The walk's steps also close a scene's complete popup and
// take further movies and locations as they come.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/case_window_util.h"

#include "game/menus/tavcasescore.h"
#include "game/story/cutscenemode.h"
#include "game/story/talkdialog.h"
#include "game/story/videocutscenemode.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/puzzlemode.h"

#include <X11/keysym.h>

#include <map>
#include <string>
#include <typeinfo>

namespace {

class SampleCase : public casewindow::CaseWindow {
protected:
    // What the walk through the case met.
    int m_nMovies = 0;
    int m_nLocations = 0;
    int m_nScenesCompleted = 0;
    int m_nPuzzles = 0;
    int m_nTalkPages = 0;
    int m_nCutsceneClicks = 0;
    // This visit of the scene: the rose clicked, the clicks on each object.
    bool m_bRoseClicked = false;
    std::map<std::string, int> m_clicks;
    std::string m_sClicked; // the objects clicked, in order

    bool shown(SpritePtr pSprite) { return pSprite && pSprite->isVisible() && pSprite->getAlpha() >= 1.0f; }

    // The held item's use: the object a click with it in the hand means.
    static char const* usedOn(HOItemPtr pHeld)
    {
        if (pHeld->sId == "c01_s01_corkscrew")
            return "c01_s01_bottle_unopened_01";
        if (pHeld->sId == "c01_s01_tweezers")
            return "c01_s01_bottle_unopened_02";
        return nullptr;
    }
    // The next object of the scene a player would click, or null.
    HOItemPtr nextObject(PlayMode* pScene)
    {
        if (!m_bRoseClicked)
            return pScene->getItem("c01_s01_rose");
        if (HOItemPtr pHeld = pScene->getSelectedItem()) {
            char const* psTarget = usedOn(pHeld);
            EXPECT_TRUE(psTarget) << pHeld->sId;
            return psTarget ? pScene->getItem(psTarget) : HOItemPtr();
        }
        // The scene's own objects (the held items, the letter, the ribbon)
        // first, then the room's.
        HOItemList lItems = pScene->getFindList();
        for (int nPass = 0; nPass < 2; ++nPass)
            for (int i = 0; i < lItems.getLength(); ++i) {
                HOItemPtr pItem = lItems.getAt(i);
                if (pItem->nClass != HOItem::CLASS_HIDDENOBJECT || pItem->nState != HOItem::STATE_INSCENE)
                    continue;
                if (strstr((char const*)pItem->sId, "bottle_unopened"))
                    continue; // found only with the held items
                if ((strncmp((char const*)pItem->sId, "c01_s01_", 8) == 0) == (nPass == 0))
                    return pItem;
            }
        return HOItemPtr();
    }
    // One step of the scene: its complete popup's OK, or a click on the
    // next object once the finds before it have landed.
    void sceneStep(PlayMode* pScene)
    {
        if (pScene->getCompleteButton() && shown(pScene->getCompleteButton().getObject())) {
            clickOn(pScene->getCompleteButton().getObject());
            ASSERT_TRUE(framesUntil([&] { return pScene->getCompleteState() == 2 || top<PlayMode>() != pScene; }));
            ++m_nScenesCompleted;
            return;
        }
        if (pScene->getPendingFound() != 0 || pScene->getCompleteState() != 0 || pScene->isLeaving()) {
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
        if (sId == "c01_s01_rose")
            m_bRoseClicked = true;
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
                m_bRoseClicked = false;
                m_clicks.clear();
            }
        } else if (TAVTipMode* pTip = top<TAVTipMode>()) {
            if (pTip->getButton() && shown(pTip->getButton().getObject()))
                dismissTip();
            else
                frame();
        } else if (TalkDialog* pTalk = top<TalkDialog>()) {
            if (!pTalk->getButton() || !shown(pTalk->getButton().getObject())) {
                frame();
                return;
            }
            int nNext = pTalk->getNextLine();
            clickOn(pTalk->getButton().getObject());
            ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() != pTalk || pTalk->getNextLine() != nNext; }));
            ++m_nTalkPages;
        } else if (top<CutsceneMode>()) {
            for (int i = 0; i < 20; ++i)
                frame();
            if (m_pApp->getTopMode() == pTop) {
                moveTo(400, 250);
                m_pInput->click(1);
                framesUntil([&] { return false; }, 200);
                ++m_nCutsceneClicks;
            }
        } else if (PuzzleMode* pPuzzle = top<PuzzleMode>()) {
            PuzzleModeCustomizer* pFrame = pPuzzle->getCustomizer();
            ASSERT_TRUE(pFrame);
            ASSERT_TRUE(pFrame->getSolveLaterButton());
            if (!shown(pFrame->getSolveLaterButton().getObject())) {
                frame();
                return;
            }
            clickOn(pFrame->getSolveLaterButton().getObject());
            if (framesUntil([&] { return m_pApp->getTopMode() != pPuzzle; }, 5000))
                ++m_nPuzzles;
        } else if (PlayMode* pScene = top<PlayMode>()) {
            sceneStep(pScene);
        } else {
            frame();
        }
    }
};

TEST_F(SampleCase, TheFirstCaseRunsFromTheMainMenuIntoItsSceneWhoseRoseStartsItsPuzzle)
{
    m_bRealTime = true;
    startWithPlayer();
    clickOn(menu()->getButton(MainMenu::ID_PLAY));
    closeTip();
    ASSERT_TRUE(framesUntil([&] { return shelf() != nullptr; }));
    EXPECT_FALSE(shelf()->getPlayModes().getAt(1)->isChecked()) << "relaxed";
    playCase(0);

    // Through the movie and the first location into the scene; the rose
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
}

} // namespace
