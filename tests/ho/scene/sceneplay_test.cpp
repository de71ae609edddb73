// The sample study played in a real window with real X mouse events: a
// click finds the clock, which bounces to 1.8 times its size at z 111 and
// fades out in a second; the oil can in hand follows the pointer at z 1312
// and the right button lets go of it; five quick misses call the penalty;
// a magnifying glass shows the half-size scene at full size under the
// pointer; the study at dusk plays from its first click to its end actions
// with its named emitters, waits and the oil can used on the lamp.
// Pixels are read back from the window.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "ho/testutil/base_scene_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace tilestest;
using scenetest::BaseScene;

namespace {

const RGB FLOOR{90, 60, 40};
const RGB WALL{150, 120, 90};
const RGB CLOCK{40, 60, 200};
const RGB CAN{120, 120, 130};

class ScenePlayTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_pInput.reset(new sdltest::XInput);
        m_pInput->focusSdlWindow();
    }
    void TearDown() override
    {
        m_pInput.reset();
        DrawFixture::TearDown();
    }
    BaseScene* study()
    {
        KEL::Random::setFixedSeed(7);
        BaseScene* pScene = new BaseScene;
        KEL::Random::clearFixedSeed();
        m_pApp->pushMode(pScene);
        pScene->loadScene("study.hos");
        pScene->buildFindList();
        return pScene;
    }
    // One frame that advances the scene by the time since the last one.
    void timedFrame()
    {
        m_pDriver->clear(Color(0, 0, 0, 255));
        m_pApp->frame(m_nLast, m_nNext, false);
    }
    // Frames (a few milliseconds apart) until the condition holds, for at
    // most nMilliseconds of the scene's own time: a frame advances it by
    // the time since the last one but by no more than 50 ms (the cap the
    // platform's start-up sets), so a busy machine draws more frames for
    // the same scene time instead of running out of time.
    ::testing::AssertionResult framesUntil(std::function<bool()> const& condition, int nMilliseconds = 3000)
    {
        m_nLast = m_nNext = m_pApp->getTicks();
        int nSceneTime = 0;
        while (nSceneTime < nMilliseconds) {
            uint32_t nBefore = m_nLast;
            timedFrame();
            int nStep = (int)(m_nLast - nBefore);
            nSceneTime += nStep < 1 ? 1 : (nStep > 50 ? 50 : nStep);
            if (condition())
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return sdltest::stillFalse(std::to_string(nMilliseconds) + " ms of the scene's time",
                                   [this] { return sdltest::lastSeen(m_pApp, m_pInput.get()); });
    }
    void clickAt(int nX, int nY, unsigned nButton = 1)
    {
        m_pInput->moveInWindow(nX, nY);
        m_pInput->click(nButton);
    }

    // The SDL platform with a clock the test may hold: while held it
    // stands where the test set it, however long the machine takes.
    class HeldClockPlatform : public SDLPlatform {
    public:
        uint32_t getTicks() override { return m_bHeld ? m_nHeldAt : SDLPlatform::getTicks(); }
        bool m_bHeld = false;
        uint32_t m_nHeldAt = 0;
    };
    SDLPlatform* newPlatform() override { return m_pClock = new HeldClockPlatform; }

    std::unique_ptr<sdltest::XInput> m_pInput;
    HeldClockPlatform* m_pClock = nullptr;
    uint32_t m_nLast = 0;
    uint32_t m_nNext = 0;
};

TEST_F(ScenePlayTest, AClickFindsTheClockWhichBouncesAndFades)
{
    BaseScene* pScene = study();
    HOItemPtr pClock = pScene->item("clock");
    ASSERT_EQ(HOItem::STATE_INSCENE, pClock->nState);
    frame();
    EXPECT_TRUE(near(CLOCK, pixel(660, 120)));
    EXPECT_TRUE(near(WALL, pixel(715, 120)));

    clickAt(660, 120);
    ASSERT_TRUE(framesUntil([&] { return pClock->nState == HOItem::STATE_FOUND; }));
    EXPECT_EQ(111, pClock->pSprite->getZOrder());
    // At the top of the bounce the clock reaches past its circle.
    ASSERT_TRUE(framesUntil([&] { return pClock->pSprite->getScaleX() > 1.7f; }, 1000));
    EXPECT_TRUE(near(CLOCK, pixel(715, 120)));
    EXPECT_TRUE(near(CLOCK, pixel(660, 120)));
    // Back to its size, then gone at the end of its fade (the frames'
    // time, not the clock on the wall: a busy machine draws fewer frames).
    ASSERT_TRUE(framesUntil([&] { return pClock->pSprite->getAlpha() <= 0.0f; }, 5000));
    frame();
    EXPECT_TRUE(near(WALL, pixel(660, 120)));
    EXPECT_EQ(1, pScene->m_nFoundCount);
}

TEST_F(ScenePlayTest, TheHeldItemFollowsThePointerUntilTheRightButton)
{
    BaseScene* pScene = study();
    pScene->addItem(pScene->item("oilcan"), "");
    pScene->selectItem(pScene->item("oilcan"));
    ASSERT_TRUE(pScene->m_pSelectedSprite);
    EXPECT_EQ(1312, pScene->m_pSelectedSprite->getZOrder());
    m_pInput->moveInWindow(400, 500);
    ASSERT_TRUE(framesUntil([&] { return pScene->m_pSelectedSprite->getPosition() == Point(400, 500); }));
    EXPECT_TRUE(near(CAN, pixel(410, 490)));
    m_pInput->moveInWindow(300, 550);
    ASSERT_TRUE(framesUntil([&] { return pScene->m_pSelectedSprite->getPosition() == Point(300, 550); }));
    EXPECT_TRUE(near(CAN, pixel(310, 540)));
    EXPECT_TRUE(near(FLOOR, pixel(410, 490)));

    // SDL numbers the right button 3; the engine calls it 4.
    clickAt(300, 550, 3);
    ASSERT_TRUE(framesUntil([&] { return !pScene->getSelectedItem(); }));
    EXPECT_FALSE(pScene->m_pSelectedSprite);
    frame();
    EXPECT_TRUE(near(FLOOR, pixel(310, 540)));
}

// Five misses a second apart on the scene's clock, however long the
// machine takes to deliver them.
TEST_F(ScenePlayTest, FiveQuickMissesCallThePenalty)
{
    BaseScene* pScene = study();
    m_pClock->m_nHeldAt = m_pClock->getTicks();
    m_pClock->m_bHeld = true;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            m_pClock->m_nHeldAt += 1000;
        clickAt(700, 560 - i);
        int nWant = i < 4 ? i + 1 : 0;
        ASSERT_TRUE(framesUntil([&] { return pScene->m_lMisclickTimes.getLength() == nWant; })) << i;
    }
    EXPECT_EQ(1, pScene->m_nPenalties);
    EXPECT_EQ(Point(700, 556), pScene->getLastClickPoint());
}

} // namespace

namespace {

// A magnifying-glass scene over the study's pictures: everything is drawn
// at half size and the lens under the pointer shows it at full size.
TEST_F(ScenePlayTest, TheLensShowsTheSceneEnlargedUnderThePointer)
{
    m_pApp->addResourceProvider(new imagetest::TextResourceProvider(), false);
    scenetest::addScript("glass.hos", "MagGlass oilcan 0 0 2.0 60 70 0 900\nCenteredBackground c01_s01\n"
                                      "Group clock\nItem clock\n");
    BaseScene* pScene = new BaseScene;
    m_pApp->pushMode(pScene);
    pScene->loadScene("glass.hos");
    pScene->buildFindList();
    EXPECT_FLOAT_EQ(0.5f, pScene->getBackground()->getScaleX());
    // Far from the pointer: the clock at half size, its centre at
    // (530, 210), radius 20.
    m_pInput->moveInWindow(300, 400);
    ASSERT_TRUE(framesUntil([&] { return GameApp::getInstance()->getMousePosition() == Point(300, 400); }));
    EXPECT_TRUE(near(CLOCK, pixel(530, 210)));
    EXPECT_TRUE(near(WALL, pixel(560, 210)));
    // Under the lens it is drawn at full size: radius 40.
    m_pInput->moveInWindow(530, 210);
    ASSERT_TRUE(framesUntil([&] { return GameApp::getInstance()->getMousePosition() == Point(530, 210); }));
    frame();
    EXPECT_TRUE(near(CLOCK, pixel(560, 210)));
    EXPECT_TRUE(near(CLOCK, pixel(530, 210)));
    scenetest::library() = imagetest::Library();
}

} // namespace

namespace {

// The study at dusk (study_dusk.hos) from its start actions to its end actions,
// every click a real X event: the emitters start after their delays, the
// start actions' waits hold the queue, the hammer's find adds an emitter,
// the oil can used on the lamp removes two, and the end actions kill the
// last one and leave a burst in the mode.
TEST_F(ScenePlayTest, TheStudyAtDuskPlaysFromItsFirstClickToItsEndActions)
{
    BaseScene* pScene = new BaseScene;
    m_pApp->pushMode(pScene);
    pScene->loadScene("study_dusk.hos");
    pScene->buildFindList();
    pScene->runStartActions();
    // The waiting sound, then the half-second wait: the scene is busy and
    // the smoke waits for its two seconds.
    ASSERT_EQ(1, pScene->m_bBusy);
    HOParticleEmitter* pGlow = pScene->getEmitter("clockglow_emitter");
    HOParticleEmitter* pSmoke = pScene->getEmitter("lampsmoke_emitter");
    ASSERT_TRUE(pGlow && pSmoke);
    EXPECT_EQ(2, pSmoke->m_nDelay);
    EXPECT_EQ(Point(660, 120), pGlow->m_pEmitter->getPosition());
    ASSERT_TRUE(framesUntil([&] { return pScene->m_pWaitTimer; }));
    EXPECT_EQ(1, pScene->m_bBusy);
    ASSERT_TRUE(framesUntil([&] { return !pScene->m_bBusy; }, 3000));
    EXPECT_GT(pGlow->m_pEmitter->getParticleCount(), 0);
    ASSERT_TRUE(framesUntil([&] { return pSmoke->m_pEmitter->getParticleCount() > 0; }, 4000));
    EXPECT_GE(pSmoke->m_pTimer->getElapsed(), 2.0f);

    // Hints: the objects and the lamp, not the pear.
    EXPECT_TRUE(pScene->isHintable(pScene->item("apple")));
    EXPECT_TRUE(pScene->isHintable(pScene->item("lamp")));
    EXPECT_FALSE(pScene->isHintable(pScene->item("pear")));

    auto find = [&](char const* psId, int nX, int nY) {
        HOItemPtr pItem = pScene->item(psId);
        clickAt(nX, nY);
        return framesUntil([&] { return pItem->nState == HOItem::STATE_FOUND && !pScene->m_bBusy; });
    };
    // The hammer's find puts a shine on the lamp.
    ASSERT_TRUE(find("hammer", 135, 460));
    HOParticleEmitter* pShine = pScene->getEmitter("shine_emitter");
    ASSERT_TRUE(pShine);
    EXPECT_EQ(120, pShine->m_nLayer);
    EXPECT_EQ(1, pShine->m_nDelay);

    // The oil can used on the lamp.
    pScene->selectItem(pScene->item("oilcan"));
    clickAt(520, 255);
    ASSERT_TRUE(framesUntil([&] { return pScene->m_lConditions.containsValue("lamp_oiled"); }, 8000));
    EXPECT_EQ(nullptr, pScene->getEmitter("lampsmoke_emitter"));
    EXPECT_EQ(nullptr, pScene->getEmitter("shine_emitter"));
    EXPECT_FALSE(pScene->getSelectedItem());
    EXPECT_TRUE(pScene->m_lInventory.isEmpty());
    // The smoke's particles fly on in the mode.
    EXPECT_GT(pScene->getParticles().getLength(), 0);

    ASSERT_TRUE(find("wrench", 235, 490));
    ASSERT_TRUE(find("apple", 320, 310));
    ASSERT_TRUE(find("pear", 435, 310));
    ASSERT_TRUE(find("clock", 660, 120));
    EXPECT_EQ(5, pScene->m_nFoundCount);
    EXPECT_EQ(0, pScene->countRemainingItems(HOGroupPtr()));

    // What the play mode does once everything is found.
    pScene->runEndActions();
    ASSERT_TRUE(framesUntil([&] { return !pScene->m_bBusy; }));
    EXPECT_TRUE(pScene->m_lConditions.containsValue("dusk_done"));
    EXPECT_TRUE(pScene->getEmitterKeys().isEmpty());
    EXPECT_GT(pScene->getParticles().getLength(), 0);
}

} // namespace

namespace {

// The shipped magnifying-glass scene: its 1600 x 1200 pictures fill the
// 800 x 600 window at half size, and the lens shows them at full size.
TEST_F(ScenePlayTest, TheDeskUnderTheGlassFillsTheWindowAtHalfSize)
{
    const RGB DESK_TOP{110, 70, 40};
    const RGB BLOTTER{40, 90, 60};
    const RGB INK{20, 20, 70};
    BaseScene* pScene = new BaseScene;
    m_pApp->pushMode(pScene);
    pScene->loadScene("desk_glass.hos");
    pScene->buildFindList();
    EXPECT_FLOAT_EQ(0.5f, pScene->getBackground()->getScaleX());
    m_pInput->moveInWindow(60, 560);
    ASSERT_TRUE(framesUntil([&] { return GameApp::getInstance()->getMousePosition() == Point(60, 560); }));
    frame();
    EXPECT_TRUE(near(DESK_TOP, pixel(20, 20)));
    EXPECT_TRUE(near(DESK_TOP, pixel(780, 580)));
    EXPECT_TRUE(near(BLOTTER, pixel(120, 120)));
    // The ink pot (100 pixels across in its picture) at half size: radius
    // 25 about (375, 325).
    EXPECT_TRUE(near(INK, pixel(375, 325)));
    EXPECT_TRUE(near(BLOTTER, pixel(375 + 35, 325)));
    // Under the lens: radius 50.
    m_pInput->moveInWindow(375, 325);
    ASSERT_TRUE(framesUntil([&] { return GameApp::getInstance()->getMousePosition() == Point(375, 325); }));
    frame();
    EXPECT_TRUE(near(INK, pixel(375 + 35, 325)));
}

} // namespace
