// The rotation lock in a real window with real X input, over the sample
// study with the framework's frame: its shipped lock turned right by clicks
// and opened (the end picture, then 501 once), the turns of one click (the
// shorter way over the wrap, either direction), clicks the lock passes on,
// start positions away from the solution, the end animation, and the
// definition's errors.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/mode_sprites_util.h"
#include "ho/testutil/drag_puzzle.h"
#include "ho/testutil/framed_puzzle_util.h"

#include "game/puzzles/pz-rotationlock.h"
#include "kel/error.h"
#include "engine/gfx/animsprite.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using puzzletest::CountingSound;

namespace {

class Lock : public PzRotationLock {
public:
    using PzRotationLock::m_bClockwise;
    using PzRotationLock::m_nPositionCount;

    Lock(char const* psName, KEL::List<KEL::String> const& lFiles) : PzRotationLock(psName, lFiles) {}
    void onInit() override
    {
        PzRotationLock::onInit();
        m_pSfxSelect = m_pSelect = new CountingSound("select");
    }
    void onCallback(int nId, void* pData) override
    {
        if (nId == CB_SOLVED)
            ++m_nSolved;
        PzRotationLock::onCallback(nId, pData);
    }
    // How many sprites of the mode show the picture.
    int spritesOf(char const* psImage) { return (int)modesprites::spritesShowing(this, psImage).size(); }
    // The end pictures and animations shown.
    std::vector<SpritePtr> endSprites()
    {
        std::vector<SpritePtr> v;
        for (int i = 0; i < getSprites().getLength(); ++i)
            if (getSprites().getAt(i)->getZOrder() == END_Z)
                v.push_back(getSprites().getAt(i));
        return v;
    }
    KEL::SmartPtr<CountingSound> m_pSelect;
    int m_nSolved = 0;
};

SuspendableMode* makeLock(KEL::List<KEL::String> const& lFiles)
{
    return new Lock("Wheels", lFiles);
}
bool const s_bRegistered = SuspendableModeManager::registerFactory("Wheels", &makeLock);

// The angle in [0, 360).
float wrapped(float fAngle)
{
    float f = std::fmod(fAngle, 360.0f);
    return f < 0.0f ? f + 360.0f : f;
}

class RotationLock : public framedtest::FramedPuzzleFixture {
protected:
    void SetUp() override
    {
        FramedPuzzleFixture::SetUp();
        ASSERT_TRUE(s_bRegistered);
    }
    Lock* lock(std::string const& sDefinition)
    {
        script("wheels.pzl", sDefinition);
        return start<Lock>("Wheels", "wheels", "wheels.pzl");
    }
    bool clickWheel(Lock* pLock, int nWheel)
    {
        Point p = pLock->getWheels().getAt(nWheel)->getPosition();
        return clickAt((int)p.x, (int)p.y);
    }
    // Frames until the wheel stops turning.
    bool settle(Lock* pLock, int nWheel)
    {
        return framesUntil([&] { return pLock->getWheels().getAt(nWheel)->getControllerCount() == 0; }, 400);
    }
    // The message of the error the first push raises.
    std::string failure(std::string const& sDefinition)
    {
        return setUpError<PzRotationLock>("rotationlock", sDefinition);
    }
};

char const* const s_psTwoWheels = "Wheel rotlock_wheel\n"
                                  "WheelNumber 2\n"
                                  "WheelsPosition 200 300 400 300\n"
                                  "WheelsRotationNumber 4\n"
                                  "SpinDelay 0.25\n";

TEST_F(RotationLock, TheShippedLockIsTurnedRightAndOpens)
{
    Lock* pLock = start<Lock>("Wheels", "lock", "rotation_lock.pzl");
    ASSERT_NE(nullptr, pLock);
    ASSERT_EQ(3, pLock->getWheels().getLength());
    EXPECT_FLOAT_EQ(90.0f, pLock->getStepAngle());
    EXPECT_EQ(1, pLock->spritesOf("rotlock_plate"));
    for (int i = 0; i < 3; ++i) {
        SpritePtr pWheel = pLock->getWheels().getAt(i);
        EXPECT_EQ(Point(280.0f + 120.0f * (float)i, 300.0f), pWheel->getPosition()) << "centre plus Offset";
        EXPECT_EQ(PzRotationLock::WHEEL_Z, pWheel->getZOrder());
        EXPECT_NE(pLock->getSolution().getAt(i), pLock->getPositions().getAt(i));
        EXPECT_FLOAT_EQ(90.0f * (float)pLock->getPositions().getAt(i), wrapped(pWheel->getAngle()));
    }
    int nClicks = 0;
    for (int i = 0; i < 3; ++i) {
        while (pLock->getPositions().getAt(i) != pLock->getSolution().getAt(i)) {
            ASSERT_TRUE(clickWheel(pLock, i));
            ++nClicks;
            ASSERT_TRUE(settle(pLock, i));
            EXPECT_NEAR(90.0f * (float)pLock->getPositions().getAt(i),
                        wrapped(pLock->getWheels().getAt(i)->getAngle() + 0.01f), 0.05f);
            ASSERT_LT(nClicks, 12);
        }
    }
    EXPECT_EQ(nClicks, pLock->m_pSelect->m_nPlays);
    EXPECT_TRUE(pLock->isSolved());
    EXPECT_EQ(1, pLock->spritesOf("rotlock_open")) << "the end picture when the last turn ended";
    EXPECT_EQ(0, pLock->m_nSolved);
    // Solved: a click turns nothing more.
    std::vector<int> before = {pLock->getPositions().getAt(0), pLock->getPositions().getAt(1)};
    ASSERT_TRUE(clickWheel(pLock, 0));
    EXPECT_EQ(before[0], pLock->getPositions().getAt(0));
    ASSERT_TRUE(framesUntil([&] { return pLock->m_nSolved > 0; }, 200));
    EXPECT_EQ(1, pLock->m_nSolved);
    ASSERT_TRUE(framesUntil([&] { return m_pApp->getTopMode() == m_pStudy; }, 400));
    EXPECT_EQ((std::vector<int>{501}), m_pStudy->m_reports);
}

// One click is one step the shorter way, also over the wrap; AntiClockwise
// turns back from 0 to the last position; a click on a turning wheel, a
// right click and a click beside the wheels turn nothing.
TEST_F(RotationLock, AClickTurnsOneStepTheShorterWay)
{
    Lock* pLock = lock(std::string(s_psTwoWheels) + "WheelsCorrectRotation 1 1\n");
    ASSERT_NE(nullptr, pLock);
    // Wheel 0 to position 3, then one click more: 3 to 0 by +90 degrees.
    while (pLock->getPositions().getAt(0) != 3) {
        ASSERT_TRUE(clickWheel(pLock, 0));
        ASSERT_TRUE(settle(pLock, 0));
    }
    float fFrom = pLock->getWheels().getAt(0)->getAngle();
    ASSERT_TRUE(clickWheel(pLock, 0));
    EXPECT_EQ(0, pLock->getPositions().getAt(0)) << "the position changes at the click";
    int nPlays = pLock->m_pSelect->m_nPlays;
    ASSERT_TRUE(clickWheel(pLock, 0)) << "a click on a turning wheel";
    EXPECT_EQ(0, pLock->getPositions().getAt(0));
    EXPECT_EQ(nPlays, pLock->m_pSelect->m_nPlays);
    float fTurned = 0.0f;
    for (int i = 0; i < 60 && pLock->getWheels().getAt(0)->getControllerCount() > 0; ++i) {
        frame();
        fTurned = std::max(fTurned, std::fabs(pLock->getWheels().getAt(0)->getAngle() - fFrom));
    }
    EXPECT_NEAR(90.0f, fTurned, 0.5f) << "never the long way back";
    EXPECT_NEAR(0.0f, wrapped(pLock->getWheels().getAt(0)->getAngle() + 0.01f), 0.05f);

    // Right button and an empty place.
    Point p = pLock->getWheels().getAt(1)->getPosition();
    int nAt = pLock->getPositions().getAt(1);
    ASSERT_TRUE(moveTo((int)p.x, (int)p.y));
    m_pInput->click(3);
    ASSERT_TRUE(clickAt(300, 450));
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(nAt, pLock->getPositions().getAt(1));

    pLock->m_bClockwise = false;
    EXPECT_EQ(3, pLock->nextPosition(0));
    EXPECT_EQ(1, pLock->nextPosition(2));
    pLock->m_bClockwise = true;
    EXPECT_EQ(0, pLock->nextPosition(3));
}

// Whatever the seed, no wheel starts at its solution; with two positions
// each starts one step away; no WheelsCorrectRotation means all zeros.
TEST_F(RotationLock, NoWheelStartsAtItsSolution)
{
    script("three.pzl", "Wheel rotlock_wheel\nWheelNumber 3\nWheelsPosition 200 300 400 300 600 300\n"
                        "WheelsRotationNumber 6\nWheelsCorrectRotation 5 0 3\n");
    script("two.pzl", "Wheel rotlock_wheel\nWheelNumber 2\nWheelsPosition 200 300 400 300\n"
                      "WheelsRotationNumber 2\n");
    KEL::List<KEL::String> lThree, lTwo;
    lThree.addTail("three.pzl");
    lTwo.addTail("two.pzl");
    for (uint32_t nSeed = 1; nSeed <= 100; ++nSeed) {
        KEL::Random::setFixedSeed(nSeed);
        PzRotationLock three("rotationlock", lThree);
        PzRotationLock two("rotationlock", lTwo);
        KEL::Random::clearFixedSeed();
        PuzzleModeCustomizer frame3(static_cast<GameMode*>(m_pStudy), &three);
        PuzzleModeCustomizer frame2(static_cast<GameMode*>(m_pStudy), &two);
        three.setCustomizer(&frame3);
        two.setCustomizer(&frame2);
        three.onInit();
        two.onInit();
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(three.getSolution().getAt(i), three.getPositions().getAt(i)) << nSeed;
        ASSERT_EQ(2, two.getSolution().getLength());
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(0, two.getSolution().getAt(i));
            ASSERT_EQ(1, two.getPositions().getAt(i)) << nSeed;
        }
    }
}

// The last click comes while the other wheel still turns: the end comes
// once, when the lock is right at the end of a turn; an end animation (a
// resource of exactly that name) plays through before 501.
TEST_F(RotationLock, TheEndAnimationAnd501ComeOnce)
{
    Lock* pLock = lock(std::string(s_psTwoWheels) + "SpinDelay 1\nEndAnimation pz_brushstroke.anim\n"
                                                    "WheelsCorrectRotation 0 0\n");
    ASSERT_NE(nullptr, pLock);
    // Both wheels one click from the solution, then both clicked at once.
    for (int i = 0; i < 2; ++i) {
        while (pLock->getPositions().getAt(i) != 3) {
            ASSERT_TRUE(clickWheel(pLock, i));
            ASSERT_TRUE(settle(pLock, i));
        }
    }
    ASSERT_TRUE(clickWheel(pLock, 0));
    for (int i = 0; i < 20; ++i)
        frame();
    ASSERT_TRUE(clickWheel(pLock, 1));
    EXPECT_TRUE(pLock->isSolved());
    ASSERT_TRUE(settle(pLock, 0));
    std::vector<SpritePtr> ends = pLock->endSprites();
    ASSERT_EQ(1u, ends.size()) << "the first wheel to stop finds the lock right";
    EXPECT_NE(nullptr, dynamic_cast<AnimSprite*>(ends[0].getObject()));
    EXPECT_EQ(0, pLock->m_nSolved) << "not before the animation has played";
    ASSERT_TRUE(settle(pLock, 1));
    EXPECT_EQ(1u, pLock->endSprites().size()) << "one end, however many turns end right";
    ASSERT_TRUE(framesUntil([&] { return pLock->m_nSolved > 0; }, 400));
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(1, pLock->m_nSolved);
}

TEST_F(RotationLock, DefinitionErrors)
{
    struct Case {
        std::string sDefinition;
        char const* psMessage;
    };
    std::string const sWheels = s_psTwoWheels;
    Case const cases[] = {
        {sWheels + "WheelsCorrectRotation 1\n", "Solution size doesn't match wheel count"},
        {"Wheel rotlock_wheel\nWheelNumber 2\nWheelsPosition 200 300\nWheelsRotationNumber 4\n",
         "Wheels positions size doesn't match wheel count"},
        {"Wheel rotlock_wheel\nWheelNumber 1\nWheelsPosition 200 300\nWheelsRotationNumber 1\n",
         "PzRotationLock : 'WheelsRotationNumber' needs numbers from 2 to 3600 in 'bad.pzl' at line 4"},
        {"Wheel rotlock_wheel\nWheelNumber 1\nWheelsPosition 200 300\n",
         "PzRotationLock : no 'WheelsRotationNumber' line in 'bad.pzl'"},
        {"WheelNumber 1\nWheelsPosition 200\n",
         "PzRotationLock : 'WheelsPosition' needs pairs of numbers in 'bad.pzl' at line 2"},
        {"WheelNumber 65\n", "PzRotationLock : 'WheelNumber' needs numbers from 0 to 64 in 'bad.pzl' at line 1"},
        // A solution a wheel can never stand at, also when the steps of a
        // turn come after it.
        {sWheels + "WheelsCorrectRotation 1 4\n",
         "PzRotationLock : 'WheelsCorrectRotation' needs numbers from 0 to 3 in 'bad.pzl' at line 6"},
        {"WheelsCorrectRotation 0 -1\n" + sWheels,
         "PzRotationLock : 'WheelsCorrectRotation' needs numbers from 0 to 3 in 'bad.pzl' at line 1"},
    };
    for (Case const& c : cases)
        EXPECT_NE(std::string::npos, failure(c.sDefinition).find(c.psMessage))
            << c.sDefinition << " gave: " << failure(c.sDefinition);
    for (char const* psKeyword :
         {"Foreground", "Wheel", "WheelNumber", "WheelsRotationNumber", "SpinDelay", "EndAnimation", "EndImage",
          "SfxSelect"})
        EXPECT_NE(std::string::npos, failure(sWheels + psKeyword + "\n").find("Assertion failed : lTokens.size() >= 2"))
            << psKeyword;
    EXPECT_EQ("no error", failure(sWheels + "WheelsCorrectRotation 3 0\n"));
    // A lock without wheels sets up and shows its pictures.
    EXPECT_EQ("no error", failure("Foreground rotlock_plate\nAntiClockwise and more\n"));
}

} // namespace
