// The play mode over the sample case scene "c01_s01.hos" in a real window
// with the sample theme and texts: the left panel's pieces at their places
// and z orders, the task line stepping down the panel with hidden vowels,
// releases on the panel that never reach the scene, and Escape opening the
// in-game menu, all under real X events.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/mode_sprites_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/profile.h"
#include "game/menus/tavgameoptions.h"
#include "game/play/playmode.h"
#include "ho/front/ingamemenu.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace {

using modesprites::spriteOf;

class ScenePlayMode : public PlayMode {
public:
    ScenePlayMode() : PlayMode("c01_s01.hos") {}
    using HiddenObjectCore::m_lMisclickTimes;
    using PlayMode::m_lShownLabels;
    using PlayMode::m_lTaskLabels;
    using HiddenObjectCore::saveState;
};

class PlayModeWindow : public controlstest::ControlsWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startEngine("/tmp/playmode_test_XXXXXX", 12 | 32 | GameApp::IPF_NO_SOUND, nullptr));
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        g_pProfile = &m_profile;
        KEL::Random::setFixedSeed(3);
        m_pPlay = new ScenePlayMode;
        showMode(m_pPlay);
        KEL::Random::clearFixedSeed();
        // The first tip of a new player is over the scene: closed.
        m_bFirstTip = m_pApp->getTopMode() != m_pPlay;
        if (m_bFirstTip)
            m_pApp->getTopMode()->endMode();
        frame();
    }
    void TearDown() override
    {
        stopEngine();
        g_pProfile = nullptr;
    }

    TAVProfile m_profile;
    ScenePlayMode* m_pPlay = nullptr;
    bool m_bFirstTip = false;
};

TEST_F(PlayModeWindow, ThePanelsPiecesAndTheTaskLine)
{
    ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    struct Piece {
        char const* psImage;
        Point at;
        int nZ;
    } const aPieces[] = {
        {"gui_left_bg", Point(0.0f, 0.0f), 1111},
        {"btn_menu_normal", Point(22.0f, 562.0f), 1112},
        {"carage", Point(0.0f, 435.0f), 1112},
        {"front_paper", Point(0.0f, 435.0f), 1113},
        {"back_paper", Point(0.0f, 435.0f), 1114},
        {"ui_typewriter", Point(0.0f, 0.0f), 1116},
        {"c01_s01_room", Point(140.0f, 0.0f), 1},
    };
    testrows::eachRow(aPieces, [&](Piece const& piece) {
        SCOPED_TRACE(piece.psImage);
        SpritePtr pSprite = spriteOf(m_pPlay, piece.psImage);
        ASSERT_TRUE(pSprite);
        EXPECT_EQ(piece.at, pSprite->getPosition());
        EXPECT_EQ(piece.nZ, pSprite->getZOrder());
    });
    EXPECT_EQ(Point(0.0f, 435.0f), m_pPlay->getHintSprite()->getPosition());
    EXPECT_EQ(1115, m_pPlay->getHintSprite()->getZOrder());
    EXPECT_EQ(1117, m_pPlay->getTypewriter()->getZOrder());
    LabelPtr pCount = m_pPlay->getItemCountLabel();
    EXPECT_EQ(Point(70.0f, (float)PlayMode::ITEM_COUNT_Y), pCount->getPosition());
    EXPECT_EQ(1132, pCount->getZOrder());
    EXPECT_EQ("Items: 15", pCount->getText());
    EXPECT_TRUE(m_pPlay->getClock());

    // Fifteen groups (the held items' two among them), all fitting: the
    // labels step down the panel a row each with their bullets beside
    // them, names with their vowels hidden.
    ASSERT_EQ(15, m_pPlay->m_lTaskLabels.getLength());
    EXPECT_EQ(15, m_pPlay->m_lShownLabels.getLength());
    bool bApples = false;
    for (int i = 0; i < 15; ++i) {
        TAVUILabelPtr pLabel = m_pPlay->m_lTaskLabels.getAt(i);
        int h = pLabel->m_pLabel->getHeight();
        EXPECT_EQ(Point((float)PlayMode::TASK_X, (float)(PlayMode::TASK_TOP - 10 + PlayMode::TASK_STEP * i + h / 2)),
                  pLabel->m_pLabel->getPosition())
            << i;
        EXPECT_EQ((float)PlayMode::BULLET_X, pLabel->m_pBullet->getPosition().x);
        EXPECT_FLOAT_EQ(1.0f, pLabel->m_pLabel->getAlpha());
        if (pLabel->m_sName == "HO_Apples") {
            bApples = true;
            EXPECT_EQ("_PPL_S x3", pLabel->m_pLabel->getText());
        }
    }
    EXPECT_TRUE(bApples);
    // Something of the panel and the room is drawn.
    frame();
    EXPECT_FALSE(tilestest::near(tilestest::RGB{0, 0, 0}, pixel(70, 300), 4));
    EXPECT_FALSE(tilestest::near(tilestest::RGB{0, 0, 0}, pixel(400, 30), 4));
}

TEST_F(PlayModeWindow, ReleasesOnThePanelNeverReachTheSceneAndEscapeOpensTheMenu)
{
    // (135, 30) is the panel, (136, 30) empty wallpaper of the scene's.
    EXPECT_TRUE(after([&] { m_pInput->moveInWindow(135, 30); }, [&] { return true; }));
    settleAfter([&] { m_pInput->click(1); });
    EXPECT_EQ(0, m_pPlay->m_lMisclickTimes.getLength());
    settleAfter([&] {
        m_pInput->moveInWindow(136, 30);
        m_pInput->click(1);
    });
    EXPECT_EQ(1, m_pPlay->m_lMisclickTimes.getLength());

    EXPECT_TRUE(after([&] { m_pInput->tap(XK_Escape); },
                      [&] { return dynamic_cast<InGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
    InGameMenu* pMenu = dynamic_cast<InGameMenu*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(4098, pMenu->getOptionFlags());
    EXPECT_EQ(static_cast<GameMode*>(m_pPlay), pMenu->getOwner());
    EXPECT_TRUE(m_pPlay->isCovered());
}

// The menu's options button: the game's options popup over the still open
// menu; its OK leads back to the menu.
TEST_F(PlayModeWindow, TheMenusOptionsOpenTheOptionsPopup)
{
    EXPECT_TRUE(after([&] { m_pInput->tap(XK_Escape); },
                      [&] { return dynamic_cast<InGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
    InGameMenu* pMenu = dynamic_cast<InGameMenu*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pMenu);
    pMenu->onCallback(InGameMenu::IGM_ID_OPTIONS, nullptr);
    TAVGameOptionsDialog* pOptions = dynamic_cast<TAVGameOptionsDialog*>(m_pApp->getTopMode());
    ASSERT_NE(nullptr, pOptions);
    EXPECT_EQ(static_cast<GameMode*>(pMenu), m_pApp->getModeAt(1));
    pOptions->onCallback(TAVGameOptionsDialog::ID_OK, nullptr);
    EXPECT_EQ(static_cast<GameMode*>(pMenu), m_pApp->getTopMode());
}

TEST_F(PlayModeWindow, ASavedSceneComesBackAndADamagedOneStartsAfresh)
{
    // What a scene left in the middle keeps: the scene state, the labels
    // not crossed off and the flags.
    KEL::SmartPtr<TAVSceneData> pSaved = new TAVSceneData;
    m_pPlay->saveState(pSaved.getObject());
    KEL::SmartPtr<TAVUILabelData> pLabel = new TAVUILabelData;
    pLabel->m_sName = "HO_Key";
    pLabel->m_sText = "KEY";
    pLabel->m_sShownLetters = "E";
    pSaved->m_lLabels.addTail(pLabel);
    pSaved->m_bRibbonFound = true;
    pSaved->m_bLastItemDone = true;
    m_pPlay->endMode();
    frame();

    m_profile.m_pSceneData = pSaved;
    m_pPlay = new ScenePlayMode;
    m_pApp->pushMode(m_pPlay);
    frame();
    // The first tip showed over the first scene only.
    EXPECT_TRUE(m_bFirstTip);
    EXPECT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    ASSERT_EQ(1, m_pPlay->m_lTaskLabels.getLength());
    EXPECT_EQ("KE_", m_pPlay->m_lTaskLabels.getAt(0)->m_pLabel->getText()); // "Y" is a vowel too
    EXPECT_TRUE(spriteOf(m_pPlay, "ui_ribbon"));
    EXPECT_EQ(pSaved, m_profile.m_pSceneData);

    // A record whose scene state cannot be read: logged, dropped, and the
    // scene starts as the script has it.
    m_pPlay->endMode();
    frame();
    KEL::SmartPtr<TAVSceneData> pDamaged = new TAVSceneData;
    pDamaged->bValid = true;
    pDamaged->sData = "not a scene";
    pDamaged->m_lLabels.addTail(pLabel);
    pDamaged->m_bRibbonFound = true;
    m_profile.m_pSceneData = pDamaged;
    m_pPlay = new ScenePlayMode;
    m_pApp->pushMode(m_pPlay);
    frame();
    EXPECT_TRUE(isNULL(m_profile.m_pSceneData));
    EXPECT_EQ(15, m_pPlay->m_lTaskLabels.getLength());
    EXPECT_EQ(15, m_pPlay->m_lShownLabels.getLength());
    EXPECT_FALSE(spriteOf(m_pPlay, "ui_ribbon"));
    EXPECT_EQ("Items: 15", m_pPlay->getItemCountLabel()->getText());
    std::string sLog;
    if (FILE* f = fopen((m_sFolder + "/test.log").c_str(), "rb")) {
        char ac[4096];
        size_t n;
        while ((n = fread(ac, 1, sizeof(ac), f)) > 0)
            sLog.append(ac, n);
        fclose(f);
    }
    EXPECT_NE(std::string::npos, sLog.find("Recovering old saved stage."));
}

} // namespace
