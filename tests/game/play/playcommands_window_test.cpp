// The play mode in a real window over small scenes of the case room, with
// the sample pictures, texts and tips: the timed tips (the vowel tip 15 s in
// while the "a" letter is to be found, the inactivity tip after 30 s without
// a find, the ribbon tip once four labels or fewer are shown), each once per
// player; the game's action commands (talks with and without a picture,
// a cutscene that hides the task line, labels marked at once by the global
// item and sliding for others, the one-blocker rule), the last-task action,
// which runs once, also across a saved scene, running out of time, and the
// application's exit keeping the scene.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/clocked_window_util.h"

#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "game/story/cutscenemode.h"
#include "game/story/talkdialog.h"
#include "game/story/tavtipmode.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

class CommandScene : public PlayMode {
public:
    explicit CommandScene(char const* psFile) : PlayMode(psFile) {}
    using HiddenObjectCore::m_lConditions;
    using PlayMode::m_lShownLabels;

    // Frames of the mode alone: its update and its sprites' controllers.
    void run(float fSeconds, float fStep = 0.05f)
    {
        for (float t = 0.0f; t < fSeconds - 0.001f; t += fStep)
            update(fStep);
    }
    // The item clicked as the scene engine's input does it.
    void click(char const* psId) { onItemClicked(getItem(psId)); }
};

class PlayCommandsWindow : public clockedwindow::ClockedWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startEngine("/tmp/playcommands_test_XXXXXX", 12 | 32 | GameApp::IPF_NO_SOUND, nullptr));
        loadGameData();
        m_pApp->addResourceFolder(m_sFolder.c_str(), false);
        newPlayer();
    }
    void TearDown() override
    {
        while (m_pApp->getTopMode())
            m_pApp->getTopMode()->endMode();
        frame();
        stopEngine();
        g_pProfile = nullptr;
    }
    // A player who has seen the scene's first tip.
    void newPlayer()
    {
        m_pProfile.reset(new TAVProfile);
        m_pProfile->getTipManager()->setTipShown("TipFirstHO", true);
        g_pProfile = m_pProfile.get();
    }

    // The scene of the script, shown.
    CommandScene* open(std::string const& sScript)
    {
        std::ofstream(m_sFolder + "/cmd.hos") << sScript;
        m_pPlay = new CommandScene("cmd.hos");
        showMode(m_pPlay);
        frame();
        return m_pPlay;
    }
    // The tip on top (null when none), its text and arrow read, closed.
    TAVTipMode* topTip() { return dynamic_cast<TAVTipMode*>(m_pApp->getTopMode()); }
    std::string closeTip(Point* pArrow = nullptr)
    {
        TAVTipMode* pTip = topTip();
        if (!pTip)
            return "";
        std::string sText = (char const*)pTip->getText();
        if (pArrow && pTip->getTipData() && !pTip->getTipData()->m_lArrows.isEmpty())
            *pArrow = pTip->getTipData()->m_lArrows.getAt(0)->m_ptTarget;
        pTip->endMode();
        frame();
        return sText;
    }

    std::unique_ptr<TAVProfile> m_pProfile;
    CommandScene* m_pPlay = nullptr;
};

// Six groups of the room's objects.
std::string const s_sSixGroups = "Group HO_Key\nItem r_key\nGroup HO_Hammer\nItem r_hammer\nGroup HO_Mug\nItem r_mug\n"
                                 "Group HO_Duck\nItem r_duck\nGroup HO_Owl\nItem r_owl\nGroup HO_Wrench\nItem r_wrench\n";

TEST_F(PlayCommandsWindow, TheTimedTipsWaitForTheirMomentAndShowOncePerPlayer)
{
    try {
        std::string const sScene = "Background c01_s01_room\nGroup a\nItem c01_s01_letter_a\nTag letter a\n"
                                   "Group rib\nItem c01_s01_ribbon\nTag ribbon\n" +
                                   s_sSixGroups;
        open(sScene);
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        // The vowel tip 15 s in, pointing at the letter.
        m_pPlay->run(14.9f);
        EXPECT_FALSE(topTip());
        m_pPlay->run(0.2f);
        Point arrow;
        EXPECT_EQ("Find the letter A in the room to show its vowels on the list.", closeTip(&arrow));
        // (The letter is drawn about (262, 398) of the room.)
        EXPECT_EQ(m_pPlay->getItem("c01_s01_letter_a")->getCenter(), arrow);
        EXPECT_NEAR(140.0f + 262.0f, arrow.x, 3.0f);
        EXPECT_NEAR(398.0f, arrow.y, 3.0f);
        // The inactivity tip 30 s after the last find (none yet).
        m_pPlay->run(14.7f);
        EXPECT_FALSE(topTip());
        m_pPlay->run(0.3f);
        EXPECT_EQ("Stuck? Use the hint at the bottom of the panel.", closeTip());
        // Six labels shown: no ribbon tip until two tasks are done and their
        // labels have gone.
        m_pPlay->run(2.0f);
        EXPECT_FALSE(topTip());
        m_pPlay->click("r_key");
        m_pPlay->click("r_hammer");
        ASSERT_EQ(6, m_pPlay->m_lShownLabels.getLength());
        for (int i = 0; i < 200 && m_pPlay->m_lShownLabels.getLength() > 4; ++i)
            m_pPlay->run(0.05f);
        ASSERT_EQ(4, m_pPlay->m_lShownLabels.getLength());
        // (Once the finds have flown.)
        for (int i = 0; i < 60 && !topTip(); ++i)
            m_pPlay->run(0.05f);
        EXPECT_EQ(0, m_pPlay->getPendingFound());
        EXPECT_EQ("A ribbon hides in the room. It fills the hint at once.", closeTip(&arrow));
        // (The ribbon about (636, 212).)
        EXPECT_NEAR(140.0f + 636.0f, arrow.x, 3.0f);
        EXPECT_NEAR(212.0f, arrow.y, 3.0f);

        // The same player in the scene anew: none of them again.
        m_pPlay->endMode();
        frame();
        m_pProfile->m_pSceneData = nullptr;
        open(sScene);
        m_pPlay->run(31.0f);
        m_pPlay->click("r_key");
        m_pPlay->click("r_hammer");
        m_pPlay->run(5.0f);
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        m_pPlay->endMode();
        frame();

        // A new player in a scene whose letter is not the "a": no vowel tip.
        newPlayer();
        open("Background c01_s01_room\nGroup e\nItem c01_s01_letter_a\nTag letter e\n" + s_sSixGroups);
        m_pPlay->run(15.5f);
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        EXPECT_FALSE(m_pProfile->getTipManager()->wasShown("TipVowel"));
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(PlayCommandsWindow, TalksAndCutscenesHoldTheCommandsUntilTheyEnd)
{
    try {
        open("Background c01_s01_room\n"
             "Group HO_Key\nItem r_key\nAction Click\nDo dialog tavish|Hello   there\nDo setcondition talked\nDo find\n"
             "Group HO_Hammer\nItem r_hammer\nAction Click\nDo dialogpopup c01_s01_letter_a_f anna|A picture\n"
             "Do cutscene c01_s01_kitchen.cutscene\nDo setcondition watched\nDo find\n" +
             s_sSixGroups.substr(s_sSixGroups.find("Group HO_Mug")));
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());

        // A talk whose words are joined with single blanks; the next command
        // waits for its end.
        m_pPlay->click("r_key");
        TalkDialog* pTalk = dynamic_cast<TalkDialog*>(m_pApp->getTopMode());
        ASSERT_NE(nullptr, pTalk);
        frame();
        ASSERT_EQ(1, pTalk->getLines().getLength());
        EXPECT_EQ(KEL::String("tavish|Hello there"), pTalk->getLines().getAt(0));
        EXPECT_EQ(4, pTalk->getLinesPerPage());
        EXPECT_FALSE(m_pPlay->m_lConditions.containsValue("talked"));
        pTalk->onCallback(0, nullptr);
        frame();
        EXPECT_TRUE(m_pPlay->m_lConditions.containsValue("talked"));
        EXPECT_EQ(HOItem::STATE_FOUND, m_pPlay->getItem("r_key")->nState);

        // A talk with a picture (two lines a page), then a cutscene over the
        // scene with the task line hidden until it reports.
        m_pPlay->click("r_hammer");
        pTalk = dynamic_cast<TalkDialog*>(m_pApp->getTopMode());
        ASSERT_NE(nullptr, pTalk);
        frame();
        EXPECT_EQ(KEL::String("anna|A picture"), pTalk->getLines().getAt(0));
        EXPECT_EQ(2, pTalk->getLinesPerPage());
        pTalk->onCallback(0, nullptr);
        frame();
        CutsceneMode* pCutscene = dynamic_cast<CutsceneMode*>(m_pApp->getTopMode());
        ASSERT_NE(nullptr, pCutscene);
        EXPECT_EQ(KEL::String("c01_s01_kitchen.cutscene"), pCutscene->getScript());
        EXPECT_FALSE(m_pPlay->isTaskLineVisible());
        EXPECT_FALSE(m_pPlay->m_lConditions.containsValue("watched"));
        pCutscene->onCallback(CutsceneMode::CB_SKIP, nullptr);
        for (int i = 0; i < 60 && m_pApp->getTopMode() == pCutscene; ++i)
            frame();
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        EXPECT_TRUE(m_pPlay->isTaskLineVisible());
        EXPECT_TRUE(m_pPlay->m_lConditions.containsValue("watched"));
        EXPECT_EQ(HOItem::STATE_FOUND, m_pPlay->getItem("r_hammer")->nState);
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(PlayCommandsWindow, MarkedLabelsTheOneBlockerRuleAndTheLastTask)
{
    try {
        std::string const sScene = "Background c01_s01_room\nTaskline r_key Spare key\n"
                                   "Global\nAction Start\nDo markgrouplabel r_key puzzle\n"
                                   "Action LastItem\nDo setcondition last\n"
                                   "Group HO_Key\nItem r_key\n"
                                   "Group HO_Hammer\nItem r_hammer\nAction Click\nDo markgrouplabel HO_Mug highlight\n"
                                   "Do find\n"
                                   "Group HO_Mug\nItem r_mug\nAction Click\nDo settag r_mug blocker\n"
                                   "Do settag r_duck blocker\n"
                                   "Group HO_Duck\nItem r_duck\n";
        open(sScene);
        // The global item's mark is at once, and only on the label of that
        // name, not on the group of the item with the same id.
        Color const blue(64, 64, 255, 255), green(PlayMode::s_colorHighlight), black(0, 0, 0, 255);
        EXPECT_EQ(blue, m_pPlay->findLabelByName("r_key")->m_pLabel->getTint());
        EXPECT_EQ(black, m_pPlay->findLabelByName("HO_Key")->m_pLabel->getTint());
        // Another item's mark slides over half a second.
        m_pPlay->click("r_hammer");
        LabelPtr pMug = m_pPlay->findLabelByName("HO_Mug")->m_pLabel;
        EXPECT_EQ(black, pMug->getTint());
        m_pPlay->run(0.25f);
        EXPECT_GT(pMug->getTint().g, 40);
        EXPECT_LT(pMug->getTint().g, 150);
        m_pPlay->run(0.3f);
        EXPECT_EQ(green, pMug->getTint());

        // A second blocker while the first still is one.
        try {
            m_pPlay->click("r_mug");
            ADD_FAILURE() << "no error";
        } catch (KEL::FatalErrorException& e) {
            EXPECT_EQ(KEL::String("Only one blocker can be active at a time."), e.getMessage());
        }
        EXPECT_EQ(m_pPlay->getItem("r_mug"), m_pPlay->findBlocker());
        m_pPlay->endMode();
        frame();

        // The last task's action: when one label is left, once, and not
        // again in the scene saved and opened again.
        open("Background c01_s01_room\nGlobal\nAction LastItem\nDo setcondition last\n"
             "Group HO_Key\nItem r_key\nGroup HO_Hammer\nItem r_hammer\n");
        m_pPlay->run(1.0f);
        EXPECT_FALSE(m_pPlay->isLastItemDone());
        m_pPlay->click("r_key");
        for (int i = 0; i < 200 && m_pPlay->getTaskLabels().getLength() > 1; ++i)
            m_pPlay->run(0.05f);
        ASSERT_EQ(1, m_pPlay->getTaskLabels().getLength());
        m_pPlay->run(0.05f);
        EXPECT_TRUE(m_pPlay->isLastItemDone());
        EXPECT_TRUE(m_pPlay->m_lConditions.containsValue("last"));
        m_pPlay->onCallback(PlayMode::CB_SAVE_AND_EXIT, nullptr);
        frame();
        ASSERT_TRUE(m_pProfile->m_pSceneData && m_pProfile->m_pSceneData->bValid);
        EXPECT_TRUE(m_pProfile->m_pSceneData->m_bLastItemDone);
        open("Background c01_s01_room\nGlobal\nAction LastItem\nDo setcondition last\n"
             "Group HO_Key\nItem r_key\nGroup HO_Hammer\nItem r_hammer\n");
        ASSERT_EQ(1, m_pPlay->getTaskLabels().getLength());
        EXPECT_TRUE(m_pPlay->isLastItemDone());
        m_pPlay->m_lConditions.removeValue("last");
        m_pPlay->run(1.0f);
        EXPECT_FALSE(m_pPlay->m_lConditions.containsValue("last"));
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(PlayCommandsWindow, AClockRunningOutWithinAFrameShowsGameOverOnceAndItsAnswerEndsTheScene)
{
    try {
        m_pProfile->m_bTimed = true;
        m_pProfile->m_fClock = 0.01f;
        open("Background c01_s01_room\n" + s_sSixGroups);
        ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        m_pPlay->update(0.02f);
        GameMode* pGameOver = m_pApp->getTopMode();
        ASSERT_NE(static_cast<GameMode*>(m_pPlay), pGameOver);
        EXPECT_FALSE(topTip());
        // While it is up the scene below stands: no second popup.
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(pGameOver, m_pApp->getTopMode());
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getModeAt(1));
        // Its answer (4): the scene is over, nothing kept, the case's clock
        // back to its start.
        m_pProfile->m_bSceneEnded = true;
        pGameOver->endMode();
        m_pPlay->onCallback(PlayMode::CB_GAMEOVER, nullptr);
        // (It fades out over half a second.)
        for (int i = 0; i < 40 && m_pApp->getTopMode(); ++i)
            tick();
        EXPECT_EQ(nullptr, m_pApp->getTopMode());
        EXPECT_FALSE(m_pProfile->m_bSceneEnded);
        EXPECT_FALSE(m_pProfile->m_bQuitToMenu);
        ASSERT_TRUE(m_pProfile->m_pSceneData);
        EXPECT_FALSE(m_pProfile->m_pSceneData->bValid);
        EXPECT_FLOAT_EQ(1200.0f, m_pProfile->getCurrentCase()->m_fClock);
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(PlayCommandsWindow, TheApplicationExitingKeepsTheSceneAsAQuitDoes)
{
    try {
        m_pProfile->m_bTimed = true;
        m_pProfile->m_fClock = 700.0f;
        open("Background c01_s01_room\n" + s_sSixGroups);
        m_pPlay->click("r_key");
        m_pPlay->run(3.0f);
        ASSERT_EQ(5, m_pPlay->getTaskLabels().getLength());
        float fClock = m_pProfile->m_fClock;
        // The exit notification: the scene is written as Save and exit
        // writes it; the mode stack is the application's to take down.
        m_pPlay->onExit();
        EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
        EXPECT_TRUE(m_pProfile->m_bQuitToMenu);
        ASSERT_TRUE(m_pProfile->m_pSceneData);
        EXPECT_TRUE(m_pProfile->m_pSceneData->bValid);
        EXPECT_EQ(5, m_pProfile->m_pSceneData->m_lLabels.getLength());
        EXPECT_FLOAT_EQ(fClock, m_pProfile->getCurrentCase()->m_fClock);
        m_pPlay->endMode();
        frame();
        open("Background c01_s01_room\n" + s_sSixGroups);
        EXPECT_EQ(5, m_pPlay->getTaskLabels().getLength());
        EXPECT_EQ(HOItem::STATE_FOUND, m_pPlay->getItem("r_key")->nState);

        // A scene already left writes nothing more at the exit.
        m_pPlay->leaveScene(false);
        KEL::SmartPtr<TAVSceneData> pLeft = m_pProfile->m_pSceneData;
        m_pPlay->onExit();
        EXPECT_EQ(pLeft, m_pProfile->m_pSceneData);
        EXPECT_FALSE(m_pProfile->m_pSceneData->bValid);
        EXPECT_FLOAT_EQ(1200.0f, m_pProfile->getCurrentCase()->m_fClock);
        for (int i = 0; i < 40 && m_pApp->getTopMode(); ++i)
            tick();
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

} // namespace
