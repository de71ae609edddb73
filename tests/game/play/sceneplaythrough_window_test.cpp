// The sample case scene "c01_s01.hos" played from its first click to its
// end in a real window with real X clicks and keys only, on a clock the test
// moves: the ribbon makes the hint ready and the hint paints its stroke, the
// letter reveals its vowel, the corkscrew and the tweezers are taken into
// the hand by a click and used on the bottles, the teapot's talk, the owl's
// cutscene and the second apple's found talk open the real modes, the scene
// is left by Save and exit and comes back as it was, the last task starts
// its action, and the scene-complete popup's OK starts the End actions that
// the play mode runs before it leaves with the scene ended. Each vowel found
// shows its letter on its own key of the panel's typewriter.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/clocked_window_util.h"
#include "game/testutil/frame_shot_util.h"
#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/gfx/animsprite.h"
#include "engine/sdl/sdl_audio.h"
#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "game/story/cutscenemode.h"
#include "game/story/talkdialog.h"
#include "game/story/tavingamemenu.h"
#include "game/story/tavtipmode.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using modesprites::spriteOf;

using clockedwindow::HoldingAudio;

// The scene, counting the cutscenes' reports.
class PlaythroughScene : public PlayMode {
public:
    explicit PlaythroughScene(char const* psScene = "c01_s01.hos") : PlayMode(psScene) {}
    using HiddenObjectCore::m_lConditions;
    using HiddenObjectCore::m_lGlobalConditions;
    using HiddenObjectCore::m_lMisclickTimes;
    using HiddenObjectCore::m_nFoundCount;

    void onCallback(int nId, void* pData) override
    {
        if (nId == CB_CUTSCENE_DONE)
            ++m_nCutsceneReports;
        PlayMode::onCallback(nId, pData);
    }
    int m_nCutsceneReports = 0;

    TAVUILabelPtr label(char const* psName) { return findLabelByName(psName); }
};

class ScenePlaythrough : public clockedwindow::ClockedWindowFixture {
protected:
    void SetUp() override
    {
        m_pAudio = new HoldingAudio;
        ASSERT_NO_FATAL_FAILURE(startEngine("/tmp/playthrough_test_XXXXXX", 12 | 32, m_pAudio));
        loadGameData();
        m_profile.m_bTimed = true;
        m_profile.m_fClock = 1200.0f;
        g_pProfile = &m_profile;
    }
    void TearDown() override
    {
        stopEngine();
        g_pProfile = nullptr;
        m_pAudio = nullptr;
    }
    // What a player gives a tip, a talk page or a popup before answering
    // it: a second and a little more of the game's clock.
    void readPause() { ticks(22); }

    // The tip on top, read, then closed by a click on its OK button; its
    // text.
    std::string closeTip()
    {
        TAVTipMode* pTip = nullptr;
        if (!ticksUntil([&] { return (pTip = dynamic_cast<TAVTipMode*>(m_pApp->getTopMode())) != nullptr; }, 5)) {
            ADD_FAILURE() << "no tip";
            return "";
        }
        std::string sText = (char const*)pTip->getText();
        readPause();
        EXPECT_TRUE(clickSprite(pTip->getButton().getObject(), [&] { return m_pApp->getTopMode() != pTip; }));
        tick();
        return sText;
    }
    // A talk dialog on top, each page read, then paged with its button.
    void talkThrough()
    {
        TalkDialog* pTalk = nullptr;
        ASSERT_TRUE(ticksUntil([&] { return (pTalk = dynamic_cast<TalkDialog*>(m_pApp->getTopMode())) != nullptr; }));
        for (int nPage = 0; nPage < 5 && m_pApp->getTopMode() == pTalk; ++nPage) {
            // The button fades in while the page is read.
            readPause();
            int nNext = pTalk->getNextLine();
            Point at = drawnCentre(pTalk->getButton().getObject());
            ASSERT_TRUE(moveTo((int)at.x, (int)at.y));
            settleAfter([&] { m_pInput->click(1); });
            ASSERT_TRUE(ticksUntil([&] { return m_pApp->getTopMode() != pTalk || pTalk->getNextLine() != nNext; }, 40));
        }
        EXPECT_NE(static_cast<GameMode*>(pTalk), m_pApp->getTopMode());
        tick();
    }

    // A click on the item; true when it has left the objects to find.
    bool find(char const* psId)
    {
        HOItemPtr pItem = m_pPlay->getItem(psId);
        Point at = pointOf(m_pPlay, psId);
        if (at.x < 0.0f)
            return false;
        return clickAt((int)at.x, (int)at.y, [&] { return pItem->nState == HOItem::STATE_FOUND; });
    }
    // A click on the item; true when it is in the hand (a held item is
    // found only when it is used).
    bool take(char const* psId)
    {
        HOItemPtr pItem = m_pPlay->getItem(psId);
        Point at = pointOf(m_pPlay, psId);
        if (at.x < 0.0f)
            return false;
        return clickAt((int)at.x, (int)at.y, [&] { return m_pPlay->getSelectedItem() == pItem; });
    }
    // Found, and flown to the panel.
    void findAndLand(char const* psId)
    {
        SCOPED_TRACE(psId);
        ASSERT_TRUE(find(psId));
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getPendingFound() == 0; }));
    }

    // The corkscrew's tip, closed by its button: its arrow points at the
    // green bottle (drawn about (362, 150) of the room) and lets its own
    // block through.
    void closeCorkscrewTip()
    {
        TAVTipMode* pCorkTip = nullptr;
        ASSERT_TRUE(ticksUntil([&] { return (pCorkTip = dynamic_cast<TAVTipMode*>(m_pApp->getTopMode())) != nullptr; }, 5));
        ASSERT_EQ(1, pCorkTip->getTipData()->m_lArrows.getLength());
        Point arrow = pCorkTip->getTipData()->m_lArrows.getAt(0)->m_ptTarget;
        EXPECT_NEAR(140.0f + 362.0f - 10.0f, arrow.x, 3.0f);
        EXPECT_NEAR(150.0f - 40.0f, arrow.y, 3.0f);
        ASSERT_EQ(1, pCorkTip->getTipData()->m_lPassRects.getLength());
        Rect pass = pCorkTip->getTipData()->m_lPassRects.getAt(0);
        EXPECT_TRUE(pass.pointInside(502, 150));
        EXPECT_LT(pass.getWidth(), 40);
        EXPECT_LT(pass.getHeight(), 70);
        EXPECT_EQ("You hold the corkscrew. Click the green bottle to open it.", closeTip());
    }
    // A click on the item takes it into the hand, with no tip over the
    // scene.
    void holdWithoutTip(char const* psId)
    {
        ASSERT_TRUE(take(psId));
        ticks(2);
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        ASSERT_TRUE(m_pPlay->getSelectedItem());
    }

    // Whatever the scene shows over itself, answered at a player's pace:
    // tips and talk pages read first, a cutscene's lines a second each;
    // until the scene is on top again.
    void answerPopups()
    {
        for (int i = 0; i < 40 && m_pApp->getTopMode() != m_pPlay; ++i) {
            GameMode* pTop = m_pApp->getTopMode();
            if (dynamic_cast<TAVTipMode*>(pTop)) {
                closeTip();
            } else if (dynamic_cast<TalkDialog*>(pTop)) {
                ASSERT_NO_FATAL_FAILURE(talkThrough());
            } else if (dynamic_cast<CutsceneMode*>(pTop)) {
                readPause();
                settleAfter([&] {
                    m_pInput->moveInWindow(400, 250);
                    m_pInput->click(1);
                });
            } else {
                ASSERT_TRUE(pTop) << "the scene has gone";
                FAIL() << "over the scene: " << typeid(*pTop).name();
            }
        }
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    }
    // The scene's objects clicked in the order given, each once, as a
    // player clicks them: half a second after the last click, what it
    // opened answered first; a held item's target clicked through its tip
    // after the tip stood a second. Then the complete popup's OK and the
    // End talk; the scene leaves, every object found once.
    void playInOrder(std::vector<char const*> const& vOrder)
    {
        open();
        for (char const* psId : vOrder) {
            SCOPED_TRACE(psId);
            // (A find that opens a talk when it lands holds the clicks
            // until then.)
            ticks(10);
            ASSERT_TRUE(ticksUntil([&] { return m_pApp->getTopMode() != m_pPlay || !m_pPlay->isPopupPending(); }));
            HOItemPtr pItem = m_pPlay->getItem(psId);
            ASSERT_TRUE(pItem);
            Point at = pointOf(m_pPlay, psId);
            ASSERT_GE(at.x, 0.0f);
            TAVTipMode* pTip = dynamic_cast<TAVTipMode*>(m_pApp->getTopMode());
            bool bThrough = false;
            for (int i = 0; pTip && i < pTip->getTipData()->m_lPassRects.getLength(); ++i)
                bThrough = bThrough || pTip->getTipData()->m_lPassRects.getAt(i).pointInside((int)at.x, (int)at.y);
            if (bThrough) {
                readPause();
            } else {
                ASSERT_NO_FATAL_FAILURE(answerPopups());
            }
            GameMode* pTop = m_pApp->getTopMode();
            HOItemPtr pHeld = m_pPlay->getSelectedItem();
            ASSERT_TRUE(clickAt((int)at.x, (int)at.y, [&] {
                return pItem->nState != HOItem::STATE_INSCENE || m_pApp->getTopMode() != pTop ||
                       m_pPlay->getSelectedItem() != pHeld || !m_pPlay->getFindList().containsValue(pItem);
            }));
        }
        ticks(10);
        ASSERT_NO_FATAL_FAILURE(answerPopups());
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getCompleteState() == 1; })) << where();
        for (char const* psId : vOrder) {
            if (std::string(psId) == "c01_s01_bottle_unopened_02")
                continue;
            EXPECT_EQ(HOItem::STATE_FOUND, m_pPlay->getItem(psId)->nState) << psId;
        }
        // (The brown bottle leaves the shelf; it is no find.)
        EXPECT_EQ((int)vOrder.size() - 1, m_pPlay->m_nFoundCount);
        readPause();
        ASSERT_TRUE(clickSprite(m_pPlay->getCompleteButton().getObject(),
                                [&] { return m_pPlay->getCompleteState() == 2; }));
        ASSERT_TRUE(ticksUntil([&] { return dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(talkThrough());
        ASSERT_TRUE(ticksUntil([&] { return m_pApp->getTopMode() == nullptr; }));
        EXPECT_TRUE(m_profile.m_bSceneEnded);
    }
    // The tasks left, for a failure's message.
    std::string where()
    {
        std::string s = "tasks";
        for (int i = 0; i < m_pPlay->getTaskLabels().getLength(); ++i)
            s += std::string(" ") + (char const*)m_pPlay->getTaskLabels().getAt(i)->m_sName;
        return s;
    }

    void open()
    {
        m_pPlay = new PlaythroughScene;
        showMode(m_pPlay);
        tick();
    }

    TAVProfile m_profile;
    HoldingAudio* m_pAudio = nullptr;
    PlaythroughScene* m_pPlay = nullptr;
};

TEST_F(ScenePlaythrough, TheCaseSceneIsPlayedToItsEndWithRealClicks)
{
    try {
        open();
        EXPECT_EQ("Find the objects named on the list at the left.", closeTip());
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        ASSERT_EQ(15, m_pPlay->getTaskLabels().getLength());
        ASSERT_EQ(15, m_pPlay->getShownLabels().getLength());

        // The ribbon: counted, the hint ready at once, its mark on the panel.
        ASSERT_TRUE(find("c01_s01_ribbon"));
        EXPECT_EQ("A ribbon: the hint is ready again.", closeTip());
        EXPECT_TRUE(m_pPlay->isHintReady());
        EXPECT_TRUE(m_pPlay->isRibbonFound());
        EXPECT_EQ(1, m_profile.getCurrentCase()->m_nRibbonsFound);
        EXPECT_TRUE(spriteOf(m_pPlay, "ui_ribbon"));
        // The ready hint, clicked: the stroke over an item, a longer recharge.
        ASSERT_TRUE(clickAt(60, 495, [&] { return m_pPlay->getHintsUsed() == 1; }));
        EXPECT_EQ(1, m_profile.getCurrentCase()->m_nHintCount);
        EXPECT_EQ(1, m_pAudio->count("use_hint"));
        // The stroke lies on the hinted object, not the middle of the room.
        SpritePtr pStroke = spriteOf(m_pPlay, "pz_brushstroke00");
        ASSERT_TRUE(pStroke);
        bool bOnAnObject = false;
        for (int i = 0; i < m_pPlay->getFindList().getLength(); ++i) {
            HOItemPtr pItem = m_pPlay->getFindList().getAt(i);
            if (pItem->pSprite && pItem->pSprite->getContentsBoundingRect().getWidth() < 120 &&
                pItem->pSprite->getContentsBoundingRect().pointInside((int)pStroke->getX(), (int)pStroke->getY()))
                bOnAnObject = true;
        }
        EXPECT_TRUE(bOnAnObject);
        EXPECT_FALSE(m_pPlay->isHintReady());

        // The letter: a key of the case; when it lands its vowel shows in
        // the names one by one, then it takes its place on the panel.
        ASSERT_TRUE(find("c01_s01_letter_a"));
        EXPECT_EQ("A letter: its vowels now show in the names on the list.", closeTip());
        EXPECT_EQ(1, m_profile.getCurrentCase()->m_nKeysFound);
        // The typewriter strikes a key at each name, and rests when the
        // letter is placed.
        bool bStruck = false;
        ASSERT_TRUE(ticksUntil([&] {
            bStruck = bStruck || m_pPlay->getTypewriter()->getFrame() > 0;
            return m_pPlay->getLetters().getAt(0)->m_bPlaced;
        }));
        EXPECT_TRUE(bStruck);
        EXPECT_EQ(0, m_pPlay->getTypewriter()->getFrame());
        EXPECT_EQ(1, m_pAudio->count("key_added"));
        EXPECT_GE(m_pAudio->count("key1") + m_pAudio->count("key2") + m_pAudio->count("key3") + m_pAudio->count("key4"), 2);
        EXPECT_EQ("HAMM_R", std::string(m_pPlay->label("HO_Hammer")->m_pLabel->getText()));
        EXPECT_TRUE(spriteOf(m_pPlay, "ui_a"));

        // The corkscrew, taken by a click, goes into the hand with its tip
        // pointing at the green bottle; used on the bottle it finds the
        // bottle and itself.
        ASSERT_TRUE(take("c01_s01_corkscrew"));
        ASSERT_NO_FATAL_FAILURE(closeCorkscrewTip());
        ASSERT_TRUE(m_pPlay->getSelectedItem());
        EXPECT_EQ(KEL::String("c01_s01_corkscrew"), m_pPlay->getSelectedItem()->sId);
        // Its task stays on the line while it is held: it may still be
        // dropped.
        ASSERT_TRUE(m_pPlay->label("c01_s01_corkscrew_inv"));
        EXPECT_FALSE(m_pPlay->label("c01_s01_corkscrew_inv")->m_bCrossedOff);
        EXPECT_EQ(1, m_pAudio->count("get_interactive_item"));
        findAndLand("c01_s01_bottle_unopened_01");
        EXPECT_FALSE(m_pPlay->getSelectedItem());
        EXPECT_EQ(HOItem::STATE_FOUND, m_pPlay->getItem("c01_s01_corkscrew")->nState);
        EXPECT_TRUE(m_pPlay->label("c01_s01_corkscrew_inv") == nullptr ||
                    m_pPlay->label("c01_s01_corkscrew_inv")->m_bCrossedOff);
        EXPECT_TRUE(m_pPlay->label("BottleUnopened1") == nullptr ||
                    m_pPlay->label("BottleUnopened1")->m_bCrossedOff);
        EXPECT_EQ(0, m_pPlay->m_lMisclickTimes.getLength());

        // The tweezers: their tip follows the corkscrew's; on the brown
        // bottle they take it off the shelf, with a tip of their own.
        ASSERT_TRUE(take("c01_s01_tweezers"));
        EXPECT_EQ("You hold the tweezers. Click the brown bottle on the top shelf.", closeTip());
        HOItemPtr pBrown = m_pPlay->getItem("c01_s01_bottle_unopened_02");
        Point brown = pointOf(m_pPlay, "c01_s01_bottle_unopened_02");
        ASSERT_TRUE(clickAt((int)brown.x, (int)brown.y,
                            [&] { return dynamic_cast<TAVTipMode*>(m_pApp->getTopMode()) != nullptr; }));
        EXPECT_EQ("The cork is out: the bottle is empty.", closeTip());
        EXPECT_FALSE(m_pPlay->getSelectedItem());
        EXPECT_FALSE(m_pPlay->getFindList().containsValue(pBrown));

        // Save and exit from the in-game menu, with the clicks of a player,
        // the hint part recharged.
        ticks(10);
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getHintSprite()->getFrame() > 0; }, 200));
        int nLabels = m_pPlay->getTaskLabels().getLength();
        std::vector<std::string> vTexts;
        for (int i = 0; i < nLabels; ++i)
            if (!m_pPlay->getTaskLabels().getAt(i)->m_bCrossedOff)
                vTexts.push_back((char const*)m_pPlay->getTaskLabels().getAt(i)->m_pLabel->getText());
        std::sort(vTexts.begin(), vTexts.end());
        int nHintFrame = m_pPlay->getHintSprite()->getFrame();
        ASSERT_GT(nHintFrame, 0);
        ASSERT_TRUE(after([&] { m_pInput->tap(XK_Escape); },
                          [&] { return dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
        TAVInGameMenu* pMenu = dynamic_cast<TAVInGameMenu*>(m_pApp->getTopMode());
        readPause();
        ASSERT_TRUE(clickSprite(pMenu->getButton(50003).getObject(), [&] { return m_pPlay->isLeaving(); }));
        ASSERT_TRUE(ticksUntil([&] { return m_pApp->getTopMode() == nullptr; }));
        EXPECT_TRUE(m_profile.m_bQuitToMenu);
        ASSERT_TRUE(m_profile.m_pSceneData);
        EXPECT_TRUE(m_profile.m_pSceneData->bValid);
        float fClock = m_profile.m_fClock;
        EXPECT_LT(fClock, 1200.0f);
        EXPECT_FLOAT_EQ(fClock, m_profile.getCurrentCase()->m_fClock);

        // Opened again in the same run: as it was left.
        open();
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        std::vector<std::string> vBack;
        for (int i = 0; i < m_pPlay->getTaskLabels().getLength(); ++i)
            vBack.push_back((char const*)m_pPlay->getTaskLabels().getAt(i)->m_pLabel->getText());
        std::sort(vBack.begin(), vBack.end());
        EXPECT_EQ(vTexts, vBack);
        EXPECT_FALSE(m_pPlay->label("c01_s01_corkscrew_inv"));
        ASSERT_EQ(1, m_pPlay->getLetters().getLength());
        EXPECT_TRUE(spriteOf(m_pPlay, "ui_a"));
        EXPECT_TRUE(m_pPlay->isRibbonFound());
        EXPECT_TRUE(spriteOf(m_pPlay, "ui_ribbon"));
        EXPECT_EQ(1, m_pPlay->getHintsUsed());
        EXPECT_NEAR(nHintFrame, m_pPlay->getHintSprite()->getFrame(), 1);
        // (One frame of the clock has run since.)
        EXPECT_NEAR(fClock, m_profile.m_fClock, 0.051f);
        EXPECT_EQ(HOItem::STATE_FOUND, m_pPlay->getItem("c01_s01_bottle_unopened_01")->nState);

        // The teapot's find is a talk; the scene waits for it.
        ASSERT_TRUE(clickAt((int)pointOf(m_pPlay, "r_teapot").x, (int)pointOf(m_pPlay, "r_teapot").y,
                            [&] { return dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(talkThrough());
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getItem("r_teapot")->nState == HOItem::STATE_FOUND; }));

        // The owl's find is a cutscene over the scene, with the task line
        // hidden; clicks take it through its lines.
        Point owl = pointOf(m_pPlay, "r_owl");
        ASSERT_TRUE(clickAt((int)owl.x, (int)owl.y,
                            [&] { return dynamic_cast<CutsceneMode*>(m_pApp->getTopMode()) != nullptr; }));
        CutsceneMode* pCutscene = dynamic_cast<CutsceneMode*>(m_pApp->getTopMode());
        EXPECT_FALSE(m_pPlay->isTaskLineVisible());
        for (int i = 0; i < 30 && m_pApp->getTopMode() == pCutscene; ++i) {
            readPause();
            if (m_pApp->getTopMode() == pCutscene)
                settleAfter([&] {
                    m_pInput->moveInWindow(400, 250);
                    m_pInput->click(1);
                });
        }
        ASSERT_NE(static_cast<GameMode*>(pCutscene), m_pApp->getTopMode());
        tick();
        EXPECT_EQ(1, m_pPlay->m_nCutsceneReports);
        EXPECT_TRUE(m_pPlay->isTaskLineVisible());
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getItem("r_owl")->nState == HOItem::STATE_FOUND; }));

        // The apples: the second of the three opens its talk when it lands.
        findAndLand("r_apple1");
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        ASSERT_TRUE(find("r_apple2"));
        EXPECT_TRUE(m_pPlay->isPopupPending());
        ASSERT_NO_FATAL_FAILURE(talkThrough());
        EXPECT_FALSE(m_pPlay->isPopupPending());
        findAndLand("r_apple3");
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());

        // The rest, one click after the other while the finds fly, until
        // one task is left: its action runs once, and only then.
        char const* const apRest[] = {"r_hammer", "r_key", "r_banana", "r_scissors",
                                      "r_duck",   "r_wrench", "r_mug", "r_camera"};
        for (char const* psId : apRest) {
            ASSERT_TRUE(find(psId)) << psId;
            tick();
        }
        EXPECT_FALSE(m_pPlay->m_lConditions.containsValue("c01_s01_last_task"));
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getTaskLabels().getLength() == 1; }));
        tick();
        EXPECT_TRUE(m_pPlay->isLastItemDone());
        EXPECT_TRUE(m_pPlay->m_lConditions.containsValue("c01_s01_last_task"));
        EXPECT_EQ(0, m_pPlay->getCompleteState());
        ASSERT_TRUE(find("r_binoculars"));
        EXPECT_EQ(0, m_pPlay->m_lMisclickTimes.getLength());
        EXPECT_EQ(1, m_pPlay->m_nCutsceneReports);

        // Every task done: the popup, then its OK cuts the sound, the End
        // actions run (their talk first) and the play mode leaves.
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getCompleteState() == 1; }));
        EXPECT_TRUE(m_pPlay->getTaskLabels().isEmpty());
        EXPECT_EQ(1, m_pAudio->count("scene_complete"));
        EXPECT_FALSE(m_profile.m_bSceneEnded);
        readPause();
        ASSERT_TRUE(clickSprite(m_pPlay->getCompleteButton().getObject(),
                                [&] { return m_pPlay->getCompleteState() == 2; }));
        EXPECT_EQ(-1, m_pAudio->m_nCompleteChannel);
        ASSERT_TRUE(ticksUntil([&] { return dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) != nullptr; }));
        EXPECT_TRUE(m_profile.m_bSceneEnded);
        EXPECT_TRUE(m_pPlay->m_lGlobalConditions.containsValue("c01_s01_done"));
        EXPECT_FALSE(m_pPlay->getCompletePopup()->getMode());
        ASSERT_NO_FATAL_FAILURE(talkThrough());
        ASSERT_TRUE(ticksUntil([&] { return m_pApp->getTopMode() == nullptr; }));
        EXPECT_TRUE(m_profile.m_bSceneEnded);
        EXPECT_FALSE(m_profile.m_bQuitToMenu);
        EXPECT_FLOAT_EQ(1200.0f, m_profile.getCurrentCase()->m_fClock);
        ASSERT_TRUE(m_profile.m_pSceneData);
        EXPECT_FALSE(m_profile.m_pSceneData->bValid);
        EXPECT_TRUE(m_profile.m_pSceneData->m_bFinished);
        EXPECT_EQ(0, m_pAudio->count("out_of_time"));
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(ScenePlaythrough, TheHeldItemsTipsShowOncePerPlayerAndAClickOnNothingDropsTheItem)
{
    try {
        m_profile.getTipManager()->setTipShown("TipFirstHO", true);
        open();
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        // The tweezers before the corkscrew's tip was ever shown: held, no tip.
        ASSERT_NO_FATAL_FAILURE(holdWithoutTip("c01_s01_tweezers"));
        EXPECT_FALSE(m_profile.getTipManager()->wasShown("TipTweezers"));
        // A click on bare wall with an item held only drops it.
        int nWrong = m_pAudio->count("wrong_click");
        ASSERT_TRUE(clickAt(300, 20, [&] { return !m_pPlay->getSelectedItem(); }));
        ticks(2);
        EXPECT_EQ(nWrong, m_pAudio->count("wrong_click"));
        EXPECT_EQ(0, m_pPlay->m_lMisclickTimes.getLength());
        // The corkscrew shows its tip.
        ASSERT_TRUE(take("c01_s01_corkscrew"));
        ASSERT_NO_FATAL_FAILURE(closeCorkscrewTip());
        EXPECT_TRUE(m_profile.getTipManager()->wasShown("TipCorkscrew"));
        m_pPlay->endMode();
        tick();

        // The same player in the scene anew: the corkscrew is held without
        // its tip.
        m_profile.m_pSceneData = nullptr;
        open();
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        ASSERT_NO_FATAL_FAILURE(holdWithoutTip("c01_s01_corkscrew"));
        EXPECT_EQ(KEL::String("c01_s01_corkscrew"), m_pPlay->getSelectedItem()->sId);
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

// The scene's objects in the order of its script's list, in the reverse
// order (a held item still before the bottle it opens), and with the
// vowel's letter the last thing found: each tip stands a second before it
// is answered, the held items' targets are clicked through their tips.
std::vector<char const*> const s_vListOrder = {
    "r_hammer",   "r_key",        "r_teapot",          "r_banana",
    "r_scissors", "r_duck",       "r_wrench",          "r_mug",
    "r_apple1",   "r_apple2",     "r_apple3",          "r_owl",
    "r_camera",   "r_binoculars", "c01_s01_corkscrew", "c01_s01_bottle_unopened_01",
    "c01_s01_tweezers", "c01_s01_bottle_unopened_02", "c01_s01_letter_a", "c01_s01_ribbon"};

enum Order { LIST_ORDER, REVERSE_ORDER, VOWEL_LAST };

class SceneOrder : public ScenePlaythrough, public ::testing::WithParamInterface<Order> {
protected:
    static std::vector<char const*> order(Order nOrder)
    {
        std::vector<char const*> v = s_vListOrder;
        if (nOrder == REVERSE_ORDER) {
            std::reverse(v.begin(), v.end());
            for (size_t i = 0; i + 1 < v.size(); ++i)
                if (strstr(v[i], "bottle_unopened")) {
                    std::swap(v[i], v[i + 1]);
                    ++i;
                }
        } else if (nOrder == VOWEL_LAST) {
            std::swap(v[v.size() - 2], v.back());
        }
        return v;
    }
};

TEST_P(SceneOrder, TheSceneIsFinishedAtAPlayersPace)
{
    try {
        playInOrder(order(GetParam()));
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

// What the kitchen shows a player, read back from the window: the first
// tip names the side where the list is drawn, in both languages.
TEST_F(ScenePlaythrough, TheFirstTipNamesTheSideWhereTheListIsDrawnInBothLanguages)
{
    struct Language {
        char const* psPack;
        char const* psSide;
        char const* psWrongSide;
    } const languages[] = {
        {"lang_en.dat", "at the left", "bottom"},
        {"lang_de.dat", "links", "unten"},
    };
    try {
        testrows::eachRow(languages, [&](Language const& l) {
            SCOPED_TRACE(l.psPack);
            m_pApp->addResourceFile((std::string(TAV_BINARY_DIR "/gamedata/") + l.psPack).c_str(), true);
            m_pApp->loadStringTable("messages.txt");
            m_profile.m_pSceneData = nullptr;
            m_profile.getTipManager()->setTipShown("TipFirstHO", false);
            open();
            ticks(20);
            frameshot::save(m_pDriver, m_pPlatform->getImageFactory(),
                            (std::string("kitchen_first_tip_") + l.psPack).c_str());
            // The list: every shown label's text in the left panel, from
            // its top to its middle.
            ASSERT_FALSE(m_pPlay->getShownLabels().isEmpty());
            for (int i = 0; i < m_pPlay->getShownLabels().getLength(); ++i) {
                Rect drawn = m_pPlay->getShownLabels().getAt(i)->m_pLabel->getBoundingRect();
                EXPECT_LE(drawn.right, 140);
                EXPECT_LT(drawn.top, 460);
            }
            std::string sTip = closeTip();
            EXPECT_NE(std::string::npos, sTip.find(l.psSide)) << sTip;
            EXPECT_EQ(std::string::npos, sTip.find(l.psWrongSide)) << sTip;
            m_pPlay->endMode();
            tick();
        });
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

std::string orderName(::testing::TestParamInfo<Order> const& info)
{
    char const* const apNames[] = {"ListOrder", "ReverseOrder", "VowelLast"};
    return apNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Orders, SceneOrder, ::testing::Values(LIST_ORDER, REVERSE_ORDER, VOWEL_LAST), orderName);

// A frame drawn earlier, to tell what a step changed on the screen.
class SeenScene : public ScenePlaythrough {
protected:
    std::vector<unsigned char> keep() const { return m_pDriver->m_vFrame; }
    // The box of the pixels of the area that differ from the kept frame.
    Rect changedBox(std::vector<unsigned char> const& vBefore, Rect const& area) const
    {
        Rect box(10000, 10000, -1, -1);
        int const W = tilestest::CapturingDriver::WIDTH, H = tilestest::CapturingDriver::HEIGHT;
        for (int y = std::max(0, area.top); y < std::min(H, area.bottom); ++y)
            for (int x = std::max(0, area.left); x < std::min(W, area.right); ++x) {
                size_t nAt = ((size_t)(H - 1 - y) * W + (size_t)x) * 4;
                int nDiff = 0;
                for (int c = 0; c < 3; ++c)
                    nDiff += abs((int)vBefore[nAt + c] - (int)m_pDriver->m_vFrame[nAt + c]);
                if (nDiff > 40) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        return box;
    }
    // The leftmost dark (text) pixel of the row band, right of the bullets.
    int textLeft(int nTop, int nBottom) const
    {
        for (int x = 22; x < 136; ++x)
            for (int y = nTop; y < nBottom; ++y) {
                tilestest::RGB c = pixel(x, y);
                if (c.r + c.g + c.b < 330)
                    return x;
            }
        return -1;
    }
    SpritePtr helpArrow(GameMode* pTip) const
    {
        for (AnimSprite* pSprite : modesprites::spritesOf<AnimSprite>(pTip))
            if (pSprite->getImage() && std::string(pSprite->getImage()->getName()).find("help_arrow") == 0)
                return pSprite;
        return SpritePtr();
    }
    void shot(char const* psName) { frameshot::save(m_pDriver, m_pPlatform->getImageFactory(), psName); }
};

// The hint's stroke is centred on its item and stays as long as its
// animation lasts before it fades; after a letter every label of the list
// keeps one alignment; the held corkscrew is drawn at the pointer; the
// tweezers' arrow over the brown bottle at the top edge lies wholly on the
// screen and points at it.
TEST_F(SeenScene, TheStrokeTheLabelsTheHeldItemAndTheArrowAsAPlayerSeesThem)
{
    // One order of the list and one hinted item, away from the screen's
    // edges (a stroke there is cut by the edge).
    KEL::Random::setFixedSeed(5);
    try {
        open();
        closeTip();
        ASSERT_TRUE(find("c01_s01_ribbon"));
        closeTip();
        // The ribbon landed on the panel.
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getPendingFound() == 0; }));
        ticks(10);
        std::vector<unsigned char> vBefore = keep();

        // The stroke: its animation lasts 21 frames at 12 a second, 1.75 s.
        ASSERT_TRUE(clickAt(60, 495, [&] { return m_pPlay->getHintsUsed() == 1; }));
        std::vector<AnimSprite*> vStrokes;
        for (AnimSprite* pAnim : modesprites::spritesOf<AnimSprite>(m_pPlay))
            if (pAnim->getImage() && std::string(pAnim->getImage()->getName()).find("pz_brushstroke") == 0)
                vStrokes.push_back(pAnim);
        ASSERT_EQ(1u, vStrokes.size());
        SpritePtr pStroke = vStrokes[0];
        Point centre((float)pStroke->getX(), (float)pStroke->getY());
        ASSERT_GT(centre.x, 220.0f);
        ASSERT_LT(centre.x, 720.0f);
        int nOpaque = 0;
        while (pStroke->getAlpha() == 1.0f && nOpaque < 200) {
            tick();
            ++nOpaque;
            if (nOpaque == 20) {
                // Fully painted: the changed pixels of the room are the
                // stroke, centred on the item.
                shot("kitchen_hint_stroke");
                Rect box = changedBox(vBefore, Rect(140, 0, 800, 600));
                ASSERT_LT(box.left, box.right);
                EXPECT_NEAR(centre.x, (box.left + box.right) / 2.0f, 4.0f);
                EXPECT_NEAR(centre.y, (box.top + box.bottom) / 2.0f, 4.0f);
                EXPECT_GT(box.getWidth(), 80);
            }
        }
        // (The fade starts with the frame after the animation's end.)
        EXPECT_GE(nOpaque, 35) << "frames of 50 ms at full alpha";
        EXPECT_LE(nOpaque, 39) << "frames of 50 ms at full alpha";
        int nFading = 0;
        while (m_pPlay->hasSprite(pStroke) && nFading < 100) {
            tick();
            ++nFading;
        }
        EXPECT_NEAR(30, nFading, 2) << "frames of 50 ms fading";

        // The letter: its vowels show in some names; every label's text
        // starts at one x.
        ASSERT_TRUE(find("c01_s01_letter_a"));
        closeTip();
        ASSERT_TRUE(ticksUntil([&] { return m_pPlay->getLetters().getAt(0)->m_bPlaced; }));
        ticks(20);
        shot("kitchen_labels_after_letter");
        std::vector<int> vLefts;
        for (int i = 0; i < m_pPlay->getShownLabels().getLength(); ++i) {
            TAVUILabelPtr pLabel = m_pPlay->getShownLabels().getAt(i);
            if (pLabel->m_bCrossedOff || pLabel->m_pLabel->getAlpha() < 1.0f)
                continue;
            Rect drawn = pLabel->m_pLabel->getBoundingRect();
            vLefts.push_back(textLeft(drawn.top, drawn.bottom));
        }
        ASSERT_GE(vLefts.size(), 10u);
        auto range = std::minmax_element(vLefts.begin(), vLefts.end());
        EXPECT_GE(*range.first, 22);
        EXPECT_LE(*range.second - *range.first, 1) << *range.first << " to " << *range.second;

        // The corkscrew held: its picture under the pointer, gone when it
        // is dropped with the right button.
        ASSERT_TRUE(take("c01_s01_corkscrew"));
        ASSERT_NO_FATAL_FAILURE(closeCorkscrewTip());
        ASSERT_TRUE(moveTo(450, 250));
        ticks(3);
        shot("kitchen_held_corkscrew");
        std::vector<unsigned char> vHeld = keep();
        ASSERT_TRUE(after([&] { m_pInput->click(3); }, [&] { return !m_pPlay->getSelectedItem(); }));
        // (It flies back to its shelf in half a second, far from the
        // pointer.)
        ticks(12);
        Rect held = changedBox(vHeld, Rect(450 - 90, 250 - 90, 450 + 90, 250 + 90));
        ASSERT_LT(held.left, held.right);
        EXPECT_NEAR(450.0f, (held.left + held.right) / 2.0f, 3.0f);
        EXPECT_NEAR(250.0f, (held.top + held.bottom) / 2.0f, 3.0f);
        EXPECT_LT(held.getWidth(), 60);

        // The tweezers' tip: its arrow over the brown bottle near the top
        // edge lies wholly on the screen, right under the bottle, pointing
        // up at it.
        std::vector<unsigned char> vNoTip = keep();
        ASSERT_TRUE(take("c01_s01_tweezers"));
        TAVTipMode* pTip = nullptr;
        ASSERT_TRUE(ticksUntil([&] { return (pTip = dynamic_cast<TAVTipMode*>(m_pApp->getTopMode())) != nullptr; }, 5));
        ticks(20);
        shot("kitchen_tweezers_tip");
        SpritePtr pArrow = helpArrow(pTip);
        ASSERT_TRUE(pArrow);
        Rect arrow = pArrow->getBoundingRect();
        EXPECT_GE(arrow.top, 0);
        EXPECT_GE(arrow.left, 0);
        EXPECT_LE(arrow.right, 800);
        EXPECT_LE(arrow.bottom, 600);
        Rect drawn = changedBox(vNoTip, arrow);
        ASSERT_LT(drawn.left, drawn.right);
        EXPECT_GE(drawn.getHeight(), 40) << "the whole arrow is drawn";
        Rect bottle = m_pPlay->getItem("c01_s01_bottle_unopened_02")->pSprite->getContentsBoundingRect();
        EXPECT_GE(drawn.top, bottle.bottom - 5);
        EXPECT_LE(drawn.top, bottle.bottom + 40);
        EXPECT_NEAR((bottle.left + bottle.right) / 2.0f, (drawn.left + drawn.right) / 2.0f, 15.0f);
    } catch (KEL::Exception& e) {
        ADD_FAILURE() << e.getMessage();
    }
    KEL::Random::clearFixedSeed();
}

// The scene-complete card says in words that the scene is complete, in the
// player's language: a room with one object to find, found by a click.
TEST_F(SeenScene, TheSceneCompleteCardSaysSoInThePlayersLanguage)
{
    std::ofstream(m_sFolder + "/one_hammer.hos") << "Background c01_s01_room\nGroup HO_Hammer\nItem r_hammer\n";
    m_pApp->addResourceFolder(m_sFolder.c_str(), true);
    m_profile.getTipManager()->setTipShown("TipFirstHO", true);
    std::vector<std::vector<unsigned char> > vWords;
    testrows::eachRow({"lang_en.dat", "lang_de.dat"}, [&](char const* psPack) {
        SCOPED_TRACE(psPack);
        try {
            m_pApp->addResourceFile((std::string(TAV_BINARY_DIR "/gamedata/") + psPack).c_str(), true);
            m_pApp->loadStringTable("messages.txt");
            m_profile.m_pSceneData = nullptr;
            PlayMode* pScene = new PlayMode("one_hammer.hos");
            showMode(pScene);
            tick();
            Point at = pointOf(pScene, "r_hammer");
            ASSERT_TRUE(clickAt((int)at.x, (int)at.y, [&] { return pScene->getItem("r_hammer")->nState == HOItem::STATE_FOUND; }));
            ASSERT_TRUE(ticksUntil([&] { return pScene->getCompleteState() == 1; }));
            ticks(16);
            shot((std::string("kitchen_scene_complete_") + psPack).c_str());
            // The card stands at (400, 300), 360 x 220; its words lie
            // between its disc and the OK button (from y 350).
            std::vector<unsigned char> vBand;
            int nInk = 0;
            for (int y = 262; y < 345; ++y)
                for (int x = 232; x < 568; ++x) {
                    tilestest::RGB c = pixel(x, y);
                    bool bInk = c.r < 120 && c.g < 100 && c.b < 80;
                    nInk += bInk;
                    vBand.push_back(bInk);
                }
            EXPECT_GT(nInk, 400) << "words on the card";
            vWords.push_back(vBand);
            pScene->endMode();
            ticks(2);
            m_pAudio->m_nCompleteChannel = -1;
        } catch (KEL::Exception& e) {
            FAIL() << e.getMessage();
        }
    });
    ASSERT_EQ(2u, vWords.size());
    int nDiffer = 0;
    for (size_t i = 0; i < vWords[0].size(); ++i)
        nDiffer += vWords[0][i] != vWords[1][i];
    EXPECT_GT(nDiffer, 400) << "the German card has words of its own";
}

// A room that hides all six vowels and the ribbon, each found by a click
// as a player finds them, two of the vowels and the ribbon first, then the
// rest. In every frame of the typewriter, in both languages: each found
// vowel's mark shows its letter, readable; each mark (the ribbon's too)
// lies on the typewriter inside the panel, its picture clear of every
// other picture of the panel (the hint's dial, the clock, the menu button,
// the list and its count, the other marks); and what the screen shows of
// it and round it stays as it is while the typewriter strikes its keys.
class VowelKeys : public SeenScene {
protected:
    // Whether the sprite's picture is opaque at the window point.
    static bool opaqueAt(SpritePtr const& p, int nX, int nY)
    {
        Rect r = p->getBoundingRect();
        ImagePtr pImage = p->getImage();
        if (!pImage || !r.pointInside(nX, nY) || r.getWidth() <= 0 || r.getHeight() <= 0)
            return false;
        return !pImage->isTransparent((nX - r.left) * pImage->getWidth() / r.getWidth(),
                                      (nY - r.top) * pImage->getHeight() / r.getHeight(), 128);
    }
    // The window points where the sprite's picture is opaque.
    static std::vector<Point> opaquePoints(SpritePtr const& p)
    {
        std::vector<Point> points;
        p->getImage()->prepareForPixelAccess();
        Rect r = p->getBoundingRect();
        for (int y = std::max(0, r.top); y < std::min(600, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(800, r.right); ++x)
                if (opaqueAt(p, x, y))
                    points.push_back(Point((float)x, (float)y));
        return points;
    }
    static Rect boundsOf(std::vector<Point> const& points)
    {
        screenlook::Bounds bounds;
        for (Point const& p : points)
            bounds.add((int)p.x, (int)p.y);
        return bounds.box;
    }
    // The window's pixels in the box.
    static std::vector<screenlook::Colour> pixelsIn(screenlook::Shot const& shot, Rect const& box)
    {
        std::vector<screenlook::Colour> v;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                v.push_back(shot.at(x, y));
        return v;
    }
    static bool same(std::vector<screenlook::Colour> const& a, std::vector<screenlook::Colour> const& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (abs(a[i].r - b[i].r) + abs(a[i].g - b[i].g) + abs(a[i].b - b[i].b) > 24)
                return false;
        return true;
    }
    void findAndPlace(std::vector<char const*> const& vIds)
    {
        for (char const* psId : vIds) {
            SCOPED_TRACE(psId);
            ASSERT_TRUE(find(psId));
            ticks(4);
        }
        // Every letter placed, every mark faded in.
        ASSERT_TRUE(ticksUntil([&] {
            for (int i = 0; i < m_pPlay->getLetters().getLength(); ++i)
                if (!m_pPlay->getLetters().getAt(i)->m_bPlaced)
                    return false;
            KEL::List<SpritePtr> lSprites = m_pPlay->getSprites();
            for (int i = 0; i < lSprites.getLength(); ++i) {
                SpritePtr p = lSprites.getAt(i);
                if (p->getImage() && std::string(p->getImage()->getName()).rfind("ui_", 0) == 0 && p->getAlpha() < 1.0f)
                    return false;
            }
            return m_pPlay->getPendingFound() == 0;
        }));
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    }
    // The marks of the vowels (small letters) and of the ribbon, checked
    // in every frame of the typewriter.
    void expectMarksInEveryFrame(std::string const& sShot, std::string const& sVowels, bool bStruckKeysShow)
    {
        AnimSprite* pTypewriter = m_pPlay->getTypewriter().getObject();
        int nFrames = pTypewriter->getFrameCount(nullptr);
        ASSERT_GE(nFrames, 2);
        SpritePtr pPanel = spriteOf(m_pPlay, "gui_left_bg");
        ASSERT_TRUE(pPanel);
        Rect panel = pPanel->getBoundingRect();
        std::vector<std::pair<std::string, SpritePtr> > marks;
        for (char c : sVowels)
            marks.emplace_back(std::string(1, c), spriteOf(m_pPlay, (std::string("ui_") + c).c_str()));
        marks.emplace_back("ribbon", spriteOf(m_pPlay, "ui_ribbon"));
        std::map<std::string, std::vector<screenlook::Colour> > atRest;
        std::vector<screenlook::Colour> vRowAtRest;
        Rect row = boundsOf(opaquePoints(pTypewriter));
        bool bRowChanged = false;
        for (int nFrame = 0; nFrame < nFrames; ++nFrame) {
            SCOPED_TRACE("typewriter frame " + std::to_string(nFrame));
            pTypewriter->setFrame(nFrame, -1.0f);
            ticks(2);
            ASSERT_EQ(nFrame, pTypewriter->getFrame());
            screenlook::Shot shot = screenlook::Shot::ofWindow(m_pInput->display(), sdltest::XInput::sdlWindow());
            ASSERT_EQ(800, shot.width());
            shot.save(sShot + "_frame" + std::to_string(nFrame));
            std::vector<screentexts::ShownText> texts = screentexts::expectEveryTextReads(m_pApp, shot, sShot);
            // Each vowel's letter in capitals on its mark, read on the
            // screen.
            for (char c : sVowels) {
                std::string sText = std::string(1, (char)toupper((unsigned char)c)) + " (ui_" + c + ".png)";
                SCOPED_TRACE(sText);
                auto t = std::find_if(texts.begin(), texts.end(),
                                      [&](screentexts::ShownText const& s) { return s.sText == sText; });
                if (t == texts.end()) {
                    ADD_FAILURE() << "no letter on the mark";
                    continue;
                }
                EXPECT_EQ("", t->sFault);
                EXPECT_GE(t->dContrast, 4.5);
            }
            pTypewriter->getImage()->prepareForPixelAccess();
            testrows::eachRow(marks, [&](auto const& mark) {
                SCOPED_TRACE("the mark of " + mark.first);
                ASSERT_TRUE(mark.second);
                std::vector<Point> vOpaque = opaquePoints(mark.second);
                ASSERT_FALSE(vOpaque.empty());
                Rect box = boundsOf(vOpaque);
                EXPECT_TRUE(box.left >= panel.left && box.top >= panel.top && box.right <= panel.right &&
                            box.bottom <= panel.bottom)
                    << screenlook::describe(box) << " outside the panel " << screenlook::describe(panel);
                int nOffTheTypewriter = 0;
                for (Point const& p : vOpaque)
                    nOffTheTypewriter += !opaqueAt(pTypewriter, (int)p.x, (int)p.y);
                EXPECT_EQ(0, nOffTheTypewriter) << "pixels of " << screenlook::describe(box) << " off the typewriter";
                // Clear of every other picture above the panel's ground.
                KEL::List<SpritePtr> lSprites = m_pPlay->getSprites();
                for (int i = 0; i < lSprites.getLength(); ++i) {
                    SpritePtr p = lSprites.getAt(i);
                    if (p == mark.second || p == pPanel || p.getObject() == pTypewriter || !p->isVisible() ||
                        p->getAlpha() <= 0.0f || !p->getImage() || p->getZOrder() < pPanel->getZOrder())
                        continue;
                    p->getImage()->prepareForPixelAccess();
                    int nOver = 0;
                    for (Point const& q : vOpaque)
                        nOver += opaqueAt(p, (int)q.x, (int)q.y);
                    EXPECT_EQ(0, nOver) << "pixels of " << screenlook::describe(box) << " over "
                                        << p->getImage()->getName() << " at "
                                        << screenlook::describe(p->getBoundingRect());
                }
                // What shows of it and round it, as at rest.
                Rect around(box.left - 2, box.top - 2, box.right + 2, box.bottom + 2);
                if (nFrame == 0) {
                    atRest[mark.first] = pixelsIn(shot, around);
                } else {
                    EXPECT_TRUE(same(atRest[mark.first], pixelsIn(shot, around)))
                        << "the screen in and round " << screenlook::describe(box) << " changes as the keys strike";
                }
            });
            if (nFrame == 0)
                vRowAtRest = pixelsIn(shot, row);
            else
                bRowChanged = bRowChanged || !same(vRowAtRest, pixelsIn(shot, row));
        }
        if (bStruckKeysShow) {
            EXPECT_TRUE(bRowChanged) << "the typewriter's frames look alike on the screen";
        }
        pTypewriter->setFrame(0, -1.0f);
        ticks(2);
    }
};

TEST_F(VowelKeys, EachFoundVowelShowsItsLetterOnAKeyOfItsOwnInEveryFrameOfTheTypewriter)
{
    std::ofstream(m_sFolder + "/vowels.hos")
        << "Background c01_s01_room\nGroup HO_Mug\nItem r_mug\n"
           "Group a\nItem r_hammer\nTag letter a\nTag unlisted\nGroup e\nItem r_key\nTag letter e\nTag unlisted\n"
           "Group i\nItem r_teapot\nTag letter i\nTag unlisted\nGroup o\nItem r_banana\nTag letter o\nTag unlisted\n"
           "Group u\nItem r_scissors\nTag letter u\nTag unlisted\nGroup y\nItem r_duck\nTag letter y\nTag unlisted\n"
           "Group c01_s01_ribbon\nItem r_wrench\nTag ribbon\nTag unlisted\n";
    m_pApp->addResourceFolder(m_sFolder.c_str(), true);
    for (char const* psTip : {"TipFirstHO", "TipVowel", "TipRibbon", "TipInactivity"})
        m_profile.getTipManager()->setTipShown(psTip, true);
    testrows::eachRow({"en", "de"}, [&](char const* psLanguage) {
        SCOPED_TRACE(psLanguage);
        try {
            std::string sPack = std::string(TAV_BINARY_DIR "/gamedata/lang_") + psLanguage + ".dat";
            m_pApp->addResourceFile(sPack.c_str(), true);
            m_pApp->loadStringTable("messages.txt");
            m_profile.m_pSceneData = nullptr;
            m_pPlay = new PlaythroughScene("vowels.hos");
            showMode(m_pPlay);
            tick();
            ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
            std::string sShot = std::string("vowel_keys_") + psLanguage;
            // A vowel whose key strikes, one whose key stays, the ribbon:
            // the struck keys not yet found move on the screen.
            ASSERT_NO_FATAL_FAILURE(findAndPlace({"r_hammer", "r_key", "r_wrench"}));
            ASSERT_NO_FATAL_FAILURE(expectMarksInEveryFrame(sShot + "_two", "ae", true));
            ASSERT_NO_FATAL_FAILURE(findAndPlace({"r_teapot", "r_banana", "r_scissors", "r_duck"}));
            ASSERT_NO_FATAL_FAILURE(expectMarksInEveryFrame(sShot + "_all", "aeiouy", false));
            m_pPlay->endMode();
            ticks(2);
        } catch (KEL::Exception& e) {
            FAIL() << e.getMessage();
        }
    });
}

} // namespace
