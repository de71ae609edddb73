// The sample study played in a real window with real X mouse events: a
// click finds the clock, which bounces to 1.8 times its size at z 111 and
// fades out in a second; the oil can in hand follows the pointer at z 1312
// and the right button lets go of it; five quick misses call the penalty;
// a magnifying glass shows the half-size scene at full size under the
// pointer.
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
        pScene->loadScene("c01_s01.hos");
        pScene->buildFindList();
        return pScene;
    }
    // One frame that advances the scene by the time since the last one.
    void timedFrame()
    {
        m_pDriver->clear(Color(0, 0, 0, 255));
        m_pApp->frame(m_nLast, m_nNext, false);
    }
    // Frames (a few milliseconds apart) until the condition holds.
    bool framesUntil(std::function<bool()> const& condition, int nMilliseconds = 3000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
        m_nLast = m_nNext = m_pApp->getTicks();
        while (std::chrono::steady_clock::now() < end) {
            timedFrame();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void clickAt(int nX, int nY, unsigned nButton = 1)
    {
        m_pInput->moveInWindow(nX, nY);
        m_pInput->click(nButton);
    }

    std::unique_ptr<sdltest::XInput> m_pInput;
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
    // Back to its size, then gone within the second of its fade.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(framesUntil([&] { return pClock->pSprite->getAlpha() <= 0.0f; }, 2500));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 1600);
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

TEST_F(ScenePlayTest, FiveQuickMissesCallThePenalty)
{
    BaseScene* pScene = study();
    for (int i = 0; i < 5; ++i) {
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
