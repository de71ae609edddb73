// The play mode's progress through a scene without a window: found items
// flying to the panel and their found dialogs, letters, held items and the
// game's item effects and commands, the hint table, the scene's saved
// record and running out of time.
#include "game/testutil/play_test_util.h"

#include "engine/anim/sccomposite.h"
#include "engine/app/dialogmode.h"
#include "game/app/profile.h"
#include "game/story/talkdialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using playtest::PlayFixture;
using playtest::TestPlayMode;
using playtest::groupsScript;

namespace {

// A play mode whose game-over popup is a plain mode, counted.
class GameOverPlayMode : public TestPlayMode {
public:
    explicit GameOverPlayMode(char const* psFile) : TestPlayMode(psFile) {}
    GameMode* createGameOverDialog() override
    {
        ++m_nGameOvers;
        return new GameMode;
    }
    int m_nGameOvers = 0;
};

class SceneProgressTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        g_pProfile = &m_profile;
    }
    void TearDown() override
    {
        while (m_pApp->getTopMode())
            m_pApp->getTopMode()->endMode();
        PlayFixture::TearDown();
        g_pProfile = nullptr;
    }
    int plays(char const* psName)
    {
        std::string sPrefix = std::string(psName) + " ";
        return (int)std::count_if(m_pAudio->m_plays.begin(), m_pAudio->m_plays.end(),
                                  [&](std::string const& s) { return s.rfind(sPrefix, 0) == 0; });
    }
    // Finds the item as the scene engine does at the end of its commands.
    void find(char const* psId)
    {
        HOItemPtr pItem = m_pPlay->item(psId);
        m_pPlay->activateItem(pItem);
        m_pPlay->onItemFound(pItem);
    }

    // As started, with the counting play mode.
    GameOverPlayMode* startedCounting(std::string const& sText)
    {
        scenetest::addScript("play.hos", sText);
        delete m_pPlay;
        GameOverPlayMode* pPlay = new GameOverPlayMode("play.hos");
        m_pPlay = pPlay;
        pPlay->HiddenObjectCore::onInit();
        pPlay->loadScene("play.hos");
        pPlay->buildFindList();
        pPlay->rebuildOpenGroups();
        pPlay->buildTaskLabels();
        pPlay->buildTaskLine();
        pPlay->layoutTaskLine(true);
        return pPlay;
    }

    TAVProfile m_profile;
};

TEST_F(SceneProgressTest, AFoundItemFliesToThePanelAndItsLabelIsCrossedOff)
{
    started(groupsScript(2, "Background bg\n"));
    HOItemPtr pItem = m_pPlay->item("o0");
    SpritePtr pSprite = pItem->pSprite;
    ASSERT_TRUE(pSprite);
    find("o0");
    EXPECT_EQ(1, plays("get_object"));
    EXPECT_EQ(HOItem::STATE_FOUND, pItem->nState);
    EXPECT_EQ(1112, pSprite->getZOrder());
    EXPECT_EQ(1, m_pPlay->getPendingFound());
    EXPECT_TRUE(m_pPlay->findLabelByName("g0")->m_bCrossedOff);
    // The fade starts at 0.95 s; the sprite leaves after the pulse and the
    // parabola (1.3 s) and the callbacks.
    frames(18, 0.05f);
    EXPECT_FLOAT_EQ(1.0f, pSprite->getAlpha());
    frames(4, 0.05f);
    EXPECT_LT(pSprite->getAlpha(), 1.0f);
    frames(12, 0.05f);
    EXPECT_EQ(0, m_pPlay->getPendingFound());
    EXPECT_EQ(nullptr, pSprite->getMode());
    Point end = pSprite->getPosition();
    EXPECT_NEAR(66.0f, end.x, 0.5f);
    EXPECT_NEAR(540.0f, end.y, 0.5f);
}

TEST_F(SceneProgressTest, TheFlightPeaksAHundredAboveItsStartOrAt440AndFadesFromItsNinetyFifthHundredth)
{
    // An object at (400, y) of a 660 x 600 room. The flight's parabola with
    // the peak height h runs y(p) = y0 + b p + c p^2 with b = 3 (h - y0) and
    // c = (540 - y0) - b, so its top is y0 - b^2 / 4c: h is y - 100, and 440
    // for an object below 540.
    struct Case {
        int nY;
        float fPeak;
    } const aCases[] = {{300, 200.0f}, {539, 439.0f}, {541, 440.0f}, {580, 440.0f}};
    scenetest::addSolidPicture("room", 660, 600, Color(10, 20, 30, 255));
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.nY);
        int const nY = c.nY;
        // (A picture of its own each time: the image cache keeps names.)
        std::string const sId = "fly" + std::to_string(nY);
        imagetest::library().mPictures[sId + "_f"] = imagetest::Picture{660, 600, true, [nY](int x, int y) {
            return x >= 255 && x < 265 && y >= nY - 5 && y < nY + 5 ? Color(200, 0, 0, 255) : Color(0, 0, 0, 0);
        }};
        scenetest::addObjectPictures({"o1"});
        started("Background room\nGroup g0\nTag fixed\nItem " + sId + "\nGroup g1\nTag fixed\nItem o1\n");
        SpritePtr pSprite = m_pPlay->item(sId.c_str())->pSprite;
        find(sId.c_str());
        float const y0 = pSprite->getPosition().y;
        EXPECT_NEAR((float)nY, y0, 1.0f);
        float fTop = y0;
        std::vector<float> vAlpha;
        for (int i = 0; i < 26; ++i) {
            frames(1, 0.05f);
            fTop = std::min(fTop, pSprite->getPosition().y);
            vAlpha.push_back(pSprite->getAlpha());
        }
        float b = 3.0f * (c.fPeak - y0);
        float cc = (540.0f - y0) - b;
        EXPECT_NEAR(y0 - b * b / (4.0f * cc), fTop, 0.3f);
        // Opaque to 0.95 s, then 0.35 s of fade.
        EXPECT_NEAR(1.0f, vAlpha[18], 0.001f);
        EXPECT_NEAR(1.0f - 0.15f / 0.35f, vAlpha[21], 0.08f);
        EXPECT_NEAR(0.0f, vAlpha[25], 0.08f);
        frames(10, 0.05f);
        EXPECT_NEAR(66.0f, pSprite->getPosition().x, 0.5f);
        EXPECT_NEAR(540.0f, pSprite->getPosition().y, 0.5f);
    }
}

TEST_F(SceneProgressTest, TheSecondFindDialogOpensOnlyInTheMiddleOfAGroupOfThree)
{
    try {
    // z1 is never found: the scene does not complete.
    scenetest::addObjectPictures({"a1", "a2", "a3", "b1", "b2", "z1"});
    for (char const* psPicture : {"dialogue_box_right", "ann_portrait_r", "btn_done_normal", "btn_done_pressed",
                                  "btn_done_highlight"})
        scenetest::addSolidPicture(psPicture, 40, 20, Color(90, 90, 90, 255));
    scenetest::addScript("talk.txt", "T_TWO Ann|Two found\nT_PAIR Ann|Never\n");
    m_pApp->loadStringTable("talk.txt");
    std::string sScript = "Background bg\nOnFound 2 dialog Second a1 T_TWO\n"
                          "OnFound 2 dialog Pair b1 T_PAIR\n"
                          "Group ga\nItem a1\nItem a2\nItem a3\nGroup gb\nItem b1\nItem b2\nGroup gz\nItem z1\n";
    started(sScript);
    m_pPlay->applyFoundDialogs();
    struct Case {
        char const* psItem;
        bool bOpens;
    } const aCases[] = {{"a1", false}, {"a2", true}, {"a3", false}, {"b1", false}, {"b2", false}};
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psItem);
        find(c.psItem);
        EXPECT_EQ(c.bOpens, m_pPlay->isPopupPending());
        frames(30, 0.05f);
        bool bTalk = dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) != nullptr;
        EXPECT_EQ(c.bOpens, bTalk);
        EXPECT_FALSE(m_pPlay->isPopupPending());
        if (bTalk)
            m_pApp->getTopMode()->endMode();
    }
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(SceneProgressTest, ALetterRevealsItsVowelOneNameAtATimeThenTakesItsPlace)
{
    try {
    scenetest::addObjectPictures({"le", "bell", "tree", "cat"});
    started("Background bg\nGroup e\nItem le\nTag letter e\n"
            "Group BELL\nTag fixed\nItem bell\nGroup TREE\nTag fixed\nItem tree\nGroup CAT\nTag fixed\nItem cat\n");
    scenetest::addSolidPicture("ui_e", 20, 20, Color(0, 0, 0, 255));
    // The vowel tip was seen already.
    m_profile.getTipManager()->setTipShown("TipVowel", true);
    find("le");
    EXPECT_EQ(1, plays("get_key"));
    ASSERT_EQ(1, m_pPlay->getLetters().getLength());
    EXPECT_EQ(KEL::String("E"), m_pPlay->getLetters().getAt(0)->m_sLetter);
    EXPECT_EQ(1, m_profile.getCurrentCase()->m_nKeysFound);
    // Landing (1.3 s) starts the reveal: BELL, TREE 0.2 s apart, then the
    // letter is placed (CAT has no E).
    frames(28, 0.05f);
    int nKeys = 0;
    for (int i = 1; i <= 4; ++i)
        nKeys += plays(("key" + std::to_string(i)).c_str());
    frames(10, 0.05f);
    int nKeysAfter = 0;
    for (int i = 1; i <= 4; ++i)
        nKeysAfter += plays(("key" + std::to_string(i)).c_str());
    EXPECT_EQ(2, nKeysAfter);
    EXPECT_LE(nKeys, 2);
    EXPECT_EQ(1, plays("key_added"));
    EXPECT_TRUE(m_pPlay->getLetters().getAt(0)->m_bPlaced);
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(SceneProgressTest, HeldItemsEffectsAndCommands)
{
    scenetest::addObjectPictures({"o9"});
    started(groupsScript(2, "Background bg\n") + "Group inv\nItem o9\nTag inventory\n");
    // A click on nothing with an item held only drops it.
    m_pPlay->selectItem(m_pPlay->item("o9"));
    ASSERT_TRUE(m_pPlay->getSelectedItem());
    EXPECT_FALSE(m_pPlay->onMouseButtonUp(1, 790, 590));
    EXPECT_FALSE(m_pPlay->getSelectedItem());
    EXPECT_EQ(0, plays("wrong_click"));

    HOItemPtr pItem = m_pPlay->item("o0");
    try {
        m_pPlay->hideItemEffect(pItem, "FlyOut");
        ADD_FAILURE() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_EQ(KEL::String("Flyout effect deprecated don't use. Use a Fixed item and \"do find\".\n"),
                  e.getMessage());
    }
    // Three seconds of fade, then the item leaves the scene.
    m_pPlay->hideItemEffect(pItem, "LONGFADEOUT");
    frames(30, 0.05f);
    EXPECT_GT(pItem->pSprite->getAlpha(), 0.4f);
    EXPECT_LT(pItem->pSprite->getAlpha(), 0.6f);

    // From the cursor: z 1312 for 0.5 s, then the layer + 11.
    HOItemPtr pOther = m_pPlay->item("o1");
    m_pPlay->showItemEffect(pOther, "fly_from_cursor");
    EXPECT_EQ(1312, pOther->pSprite->getZOrder());
    frames(9, 0.05f);
    EXPECT_EQ(1312, pOther->pSprite->getZOrder());
    frames(3, 0.05f);
    EXPECT_EQ(pOther->nLayer + 11, pOther->pSprite->getZOrder());

    // The markgrouplabel type is checked only when a label is coloured.
    KEL::List<KEL::String> lTokens;
    lTokens.addTail("markgrouplabel");
    lTokens.addTail("g0");
    lTokens.addTail("bogus");
    try {
        m_pPlay->runCommand(pItem, lTokens);
        ADD_FAILURE() << "no error";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_EQ(KEL::String("MarkGroupLabel : Unknown type bogus"), e.getMessage());
    }
}

TEST_F(SceneProgressTest, RechargeTimesGrowWithTheHintsUsed)
{
    float const aSeconds[] = {30, 45, 60, 75, 90, 105, 120, 120, 120};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(aSeconds[i], PlayMode::hintRechargeSeconds(i)) << i;
}

TEST_F(SceneProgressTest, TheSavedRecordHoldsTheOpenLabelsAndAFinishedOneNothingToResume)
{
    started(groupsScript(3, "Background bg\n"));
    find("o0");
    KEL::SmartPtr<TAVSceneData> pData = new TAVSceneData;
    m_pPlay->saveSceneData(pData, false);
    EXPECT_TRUE(pData->bValid);
    EXPECT_FALSE(pData->m_bFinished);
    ASSERT_EQ(2, pData->m_lLabels.getLength());
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(KEL::String("g0"), pData->m_lLabels.getAt(i)->m_sName);
    m_pPlay->saveSceneData(pData, true);
    EXPECT_FALSE(pData->bValid);
    EXPECT_TRUE(pData->m_bFinished);
}

TEST_F(SceneProgressTest, ATimedClockCrossingZeroShowsGameOverOnce)
{
    try {
    for (bool bTimed : {true, false}) {
        SCOPED_TRACE(bTimed);
        GameOverPlayMode* pPlay = startedCounting(groupsScript(3, "Background bg\n"));
        m_profile.m_bTimed = bTimed;
        m_profile.m_fClock = -0.01f;
        frames(1, 0.02f);
        EXPECT_EQ(bTimed ? 1 : 0, plays("out_of_time"));
        EXPECT_EQ(bTimed ? 1 : 0, pPlay->m_nGameOvers);
        while (m_pApp->getTopMode())
            m_pApp->getTopMode()->endMode();
        m_pAudio->m_plays.clear();
    }
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(SceneProgressTest, TheCompletePopupWaitsForTheFlightThenOkRunsTheEndActions)
{
    scenetest::addSolidPicture("popup_complete", 300, 200, Color(200, 200, 200, 255));
    scenetest::addSolidPicture("btn_ok_normal", 60, 30, Color(0, 0, 0, 255));
    try {
        started(groupsScript(1, "Background bg\nGlobal\nAction End\nDo setcondition ended\n"));
        find("o0");
        // No popup while the item flies.
        frames(20, 0.05f);
        EXPECT_EQ(0, m_pPlay->getCompleteState());
        for (int i = 0; i < 20 && m_pPlay->getCompleteState() == 0; ++i)
            frames(1, 0.05f);
        ASSERT_EQ(1, m_pPlay->getCompleteState());
        EXPECT_EQ(0, m_pPlay->getPendingFound());
        SpritePtr pPopup = m_pPlay->getCompletePopup();
        ASSERT_TRUE(pPopup);
        EXPECT_EQ(1119, pPopup->getZOrder());
        EXPECT_EQ(1120, m_pPlay->getCompleteButton()->getZOrder());
        EXPECT_EQ(1, plays("scene_complete"));
        EXPECT_EQ(Point(400.0f, 300.0f), pPopup->getPosition());
        // Grows from 0 past 1 to 1.1 and settles at 1 within 0.5 s; the
        // button fades in after 0.5 s.
        EXPECT_LT(pPopup->getScaleX(), 0.3f);
        float fLargest = 0.0f;
        for (int i = 0; i < 9; ++i) {
            frames(1, 0.05f);
            fLargest = std::max(fLargest, pPopup->getScaleX());
        }
        EXPECT_NEAR(1.1f, fLargest, 0.03f);
        EXPECT_LT(m_pPlay->getCompleteButton()->getAlpha(), 0.01f);
        frames(1, 0.05f);
        frames(10, 0.05f);
        EXPECT_NEAR(1.0f, pPopup->getScaleX(), 0.01f);
        EXPECT_GT(m_pPlay->getCompleteButton()->getAlpha(), 0.5f);
        // The sound still plays: the popup stays until OK.
        EXPECT_EQ(1, m_pPlay->getCompleteState());
        m_pPlay->onCallback(PlayMode::CB_COMPLETE_OK, nullptr);
        EXPECT_EQ(2, m_pPlay->getCompleteState());
        frames(1, 0.05f);
        EXPECT_TRUE(m_profile.m_bSceneEnded);
        EXPECT_TRUE(m_pPlay->m_lConditions.containsValue("ended"));
        EXPECT_EQ(nullptr, pPopup->getMode());
    } catch (KEL::Exception& e) {
        FAIL() << e.getMessage();
    }
}

TEST_F(SceneProgressTest, LeavingKeepsTheClockOrResetsItAfterTheEnd)
{
    started(groupsScript(2, "Background bg\n"));
    m_profile.m_fClock = 500.0f;
    m_pPlay->writeOutcome(true);
    EXPECT_TRUE(m_profile.m_bQuitToMenu);
    EXPECT_FLOAT_EQ(500.0f, m_profile.getCurrentCase()->m_fClock);
    ASSERT_TRUE(m_profile.m_pSceneData);
    EXPECT_TRUE(m_profile.m_pSceneData->bValid);
    EXPECT_EQ(2, m_profile.m_pSceneData->m_lLabels.getLength());

    started(groupsScript(2, "Background bg\n"));
    m_pPlay->writeOutcome(false);
    EXPECT_FALSE(m_profile.m_bQuitToMenu);
    EXPECT_FLOAT_EQ(1200.0f, m_profile.getCurrentCase()->m_fClock);
    EXPECT_FALSE(m_profile.m_pSceneData->bValid);
    EXPECT_TRUE(m_profile.m_pSceneData->m_bFinished);
}

} // namespace
