// The play mode over the sample case scene "c01_s01.hos" in a real window:
// a real click on the ready hint button paints the brush stroke over a
// hintable item and starts the next, longer recharge; Save and exit leaves
// the scene with its state, and the scene opened again comes back as it
// was left.
#include "engine/testutil/controls_window_util.h"
#include "engine/testutil/sdl_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/gfx/animsprite.h"
#include "game/app/profile.h"
#include "game/play/playmode.h"
#include "ho/front/ingamemenu.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

class HintScene : public PlayMode {
public:
    HintScene() : PlayMode("c01_s01.hos") {}
    using PlayMode::m_lTaskLabels;
};

class SceneHintWindow : public controlstest::ControlsWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startEngine("/tmp/scenehint_test_XXXXXX", 12 | 32 | GameApp::IPF_NO_SOUND, nullptr));
        m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/lang_en.dat", true);
        m_pApp->loadStringTable("messages.txt");
        g_pProfile = &m_profile;
        m_profile.getTipManager()->setTipShown("TipFirstHO", true);
        m_pPlay = new HintScene;
        showMode(m_pPlay);
        frame();
    }
    void TearDown() override
    {
        stopEngine();
        g_pProfile = nullptr;
    }

    TAVProfile m_profile;
    HintScene* m_pPlay = nullptr;
};

TEST_F(SceneHintWindow, AClickOnTheReadyHintPaintsTheStrokeAndRechargesLonger)
{
    ASSERT_EQ(static_cast<GameMode*>(m_pPlay), m_pApp->getTopMode());
    KEL::SmartPtr<AnimSprite> pHint = m_pPlay->getHintSprite();
    ASSERT_TRUE(pHint);
    // A new scene recharges from frame 0.
    EXPECT_EQ(0, pHint->getFrame());
    EXPECT_GT(pHint->getControllerCount(), 0);
    m_pPlay->onHintReady();
    EXPECT_TRUE(m_pPlay->isHintReady());
    EXPECT_EQ(0, pHint->getControllerCount());

    // The button's middle, on its opaque face.
    settleAfter([&] {
        m_pInput->moveInWindow(60, 495);
        m_pInput->click(1);
    });
    EXPECT_EQ(1, m_pPlay->getHintsUsed());
    EXPECT_EQ(1, m_profile.getCurrentCase()->m_nHintCount);
    EXPECT_FALSE(m_pPlay->isHintReady());
    EXPECT_GT(pHint->getControllerCount(), 0);

    // The stroke lies on the centre of a hintable item of the list to find,
    // at z 111 or 10 above the item's.
    KEL::SmartPtr<AnimSprite> pStroke;
    KEL::List<SpritePtr> lSprites = m_pPlay->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i) {
        AnimSprite* pAnim = dynamic_cast<AnimSprite*>(lSprites.getAt(i).getObject());
        if (pAnim && pAnim->getImage() && pAnim->getImage()->getName().find("pz_brushstroke") == 0)
            pStroke = pAnim;
    }
    ASSERT_TRUE(pStroke);
    bool bOnAnItem = false;
    HOItemList const& lItems = m_pPlay->getFindList();
    for (int i = 0; i < lItems.getLength(); ++i) {
        HOItemPtr pItem = lItems.getAt(i);
        if (!pItem->pSprite)
            continue;
        Point centre = m_pPlay->getItemCenter(pItem);
        int nZ = pItem->pSprite->getZOrder() > 111 ? pItem->pSprite->getZOrder() + 10 : 111;
        if (pStroke->getX() == (int)centre.x && pStroke->getY() == (int)centre.y && pStroke->getZOrder() == nZ)
            bOnAnItem = true;
    }
    EXPECT_TRUE(bOnAnItem);
}

TEST_F(SceneHintWindow, SaveAndExitKeepsTheSceneAndItComesBackAsItWasLeft)
{
    KEL::SmartPtr<AnimSprite> pHint = m_pPlay->getHintSprite();
    ASSERT_TRUE(pHint);
    int nFrames = pHint->getFrameCount(pHint->getSequence());
    ASSERT_EQ(11, nFrames);
    // Half charged: frame 5 of 0 to 10.
    pHint->deleteAllControllers();
    pHint->setFrame(5, -1.0f);
    m_profile.m_fClock = 700.0f;
    int nLabels = m_pPlay->m_lTaskLabels.getLength();

    EXPECT_TRUE(after([&] { m_pInput->tap(XK_Escape); },
                      [&] { return dynamic_cast<InGameMenu*>(m_pApp->getTopMode()) != nullptr; }));
    // The menu's Save and exit: the menu ends itself, then tells its owner.
    m_pApp->getTopMode()->endMode();
    m_pPlay->onCallback(PlayMode::CB_SAVE_AND_EXIT, nullptr);
    frame();
    EXPECT_EQ(nullptr, m_pApp->getTopMode());
    EXPECT_TRUE(m_profile.m_bQuitToMenu);
    ASSERT_TRUE(m_profile.m_pSceneData);
    EXPECT_TRUE(m_profile.m_pSceneData->bValid);
    EXPECT_EQ(50, m_profile.m_pSceneData->m_nHintRecharge);
    EXPECT_FLOAT_EQ(700.0f, m_profile.getCurrentCase()->m_fClock);

    m_pPlay = new HintScene;
    m_pApp->pushMode(m_pPlay);
    frame();
    EXPECT_EQ(nLabels, m_pPlay->m_lTaskLabels.getLength());
    EXPECT_EQ(5, m_pPlay->getHintSprite()->getFrame());
}

TEST_F(SceneHintWindow, TheStrokeStandsOverHighItemsAndA21FrameButtonKeepsItsCharge)
{
    // The stroke at 111, or 10 above an item that lies higher.
    auto strokes = [this] {
        std::vector<int> v;
        KEL::List<SpritePtr> lSprites = m_pPlay->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            AnimSprite* pAnim = dynamic_cast<AnimSprite*>(lSprites.getAt(i).getObject());
            if (pAnim && pAnim->getImage() && pAnim->getImage()->getName().find("pz_brushstroke") == 0)
                v.push_back(pAnim->getZOrder());
        }
        return v;
    };
    struct Case {
        int nItemZ;
        int nStrokeZ;
    } const aCases[] = {{200, 210}, {112, 122}, {111, 111}, {50, 111}};
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.nItemZ);
        HOItemPtr pItem = m_pPlay->getItem("r_hammer");
        pItem->pSprite->setZOrder(c.nItemZ);
        std::vector<int> vBefore = strokes();
        m_pPlay->showHint(pItem);
        std::vector<int> vAfter = strokes();
        ASSERT_EQ(vBefore.size() + 1, vAfter.size());
        for (int z : vBefore)
            vAfter.erase(std::find(vAfter.begin(), vAfter.end(), z));
        EXPECT_EQ(c.nStrokeZ, vAfter[0]);
    });
    m_pPlay->endMode();
    frame();

    // A button of 21 frames saved part charged: the percent of its last
    // frame, and the frame back from it.
    std::string sAnim = "seq default fps 10\n";
    std::string sLoads;
    for (int i = 0; i <= 10; ++i)
        sLoads += "load hint_reload" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    for (int i = 0; i < 21; ++i)
        sAnim += "add hint_reload" + std::string(i / 2 < 10 ? "0" : "") + std::to_string(i / 2) + "\n";
    std::ofstream(m_sFolder + "/hint_reload.anim") << sLoads << sAnim;
    m_pApp->addResourceFolder(m_sFolder.c_str(), true);
    struct Charge {
        int nFrame;
        int nPercent;
    } const aCharges[] = {{10, 50}, {7, 35}, {13, 65}, {20, 100}};
    testrows::eachRow(aCharges, [&](Charge const& c) {
        SCOPED_TRACE(c.nFrame);
        m_profile.m_pSceneData = nullptr;
        m_pPlay = new HintScene;
        m_pApp->pushMode(m_pPlay);
        frame();
        KEL::SmartPtr<AnimSprite> pHint = m_pPlay->getHintSprite();
        ASSERT_EQ(21, pHint->getFrameCount(pHint->getSequence()));
        pHint->deleteAllControllers();
        pHint->setFrame(c.nFrame, -1.0f);
        m_pPlay->onCallback(PlayMode::CB_SAVE_AND_EXIT, nullptr);
        frame();
        ASSERT_TRUE(m_profile.m_pSceneData);
        EXPECT_EQ(c.nPercent, m_profile.m_pSceneData->m_nHintRecharge);
        m_pPlay = new HintScene;
        m_pApp->pushMode(m_pPlay);
        frame();
        EXPECT_EQ(c.nFrame, m_pPlay->getHintSprite()->getFrame());
        m_pPlay->endMode();
        frame();
    });
}

TEST_F(SceneHintWindow, EachRechargeTakesTheTableTimeOfTheHintsUsed)
{
    // Frames of the mode alone until the recharge's controllers are gone.
    auto recharge = [this] {
        KEL::SmartPtr<AnimSprite> pHint = m_pPlay->getHintSprite();
        float fSeconds = 0.0f;
        while (pHint->getControllerCount() > 0 && fSeconds < 200.0f) {
            m_pPlay->update(0.05f);
            fSeconds += 0.05f;
        }
        return fSeconds;
    };
    // A new scene: 30 s from frame 0; then 45 s after the first hint, 15 s
    // more for each hint up to 120 s from the sixth on.
    float const aSeconds[] = {30.0f, 45.0f, 60.0f, 75.0f, 90.0f, 105.0f, 120.0f, 120.0f};
    for (int nUsed = 0; nUsed < 8; ++nUsed) {
        SCOPED_TRACE(nUsed);
        if (nUsed > 0) {
            m_pPlay->onHintReady();
            ASSERT_TRUE(m_pPlay->onHintButton());
        }
        ASSERT_EQ(nUsed, m_pPlay->getHintsUsed());
        EXPECT_EQ(0, m_pPlay->getHintSprite()->getFrame());
        // (An animation frame's overshoot is not carried into the next: up
        // to one 50-ms step more for each of the button's 11 frames and its
        // end.)
        float fSeconds = recharge();
        EXPECT_GE(fSeconds, aSeconds[nUsed] - 0.01f);
        EXPECT_LE(fSeconds, aSeconds[nUsed] + 0.61f);
        EXPECT_TRUE(m_pPlay->isHintReady());
    }
}

} // namespace
