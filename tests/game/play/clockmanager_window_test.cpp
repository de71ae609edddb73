// The case clock in a window on the sample pictures: the digits and hands
// of a fresh timed case, the flipping pictures frame by frame at 60 frames
// a second, a clock run below zero, the relaxed overlay of each case and
// switching between relaxed and timed.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "game/app/profile.h"
#include "game/play/clockmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

class CaseClock : public tilestest::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_profile.m_bTimed = true;
        m_profile.m_fClock = 1200.0f;
        g_pProfile = &m_profile;
    }
    void TearDown() override
    {
        m_pClock = KEL::SmartPtr<ClockManager>();
        g_pProfile = nullptr;
        DrawFixture::TearDown();
    }
    void build() { m_pClock = new ClockManager(m_pMode, false); }

    std::string digit(int i) { return std::string(m_pClock->getDigit(i)->getImage()->getName()); }
    std::vector<std::string> digits()
    {
        return {digit(0), digit(1), digit(2), digit(3)};
    }
    float hourAngle() { return m_pClock->getHourHand()->getAngle(); }
    float minuteAngle() { return m_pClock->getMinuteHand()->getAngle(); }

    TAVProfile m_profile;
    KEL::SmartPtr<ClockManager> m_pClock;
};

TEST_F(CaseClock, AFreshTimedCaseShowsTwentyMinutesAndDrawsItsDial)
{
    build();
    EXPECT_EQ((std::vector<std::string>{"digit_2", "digit_0", "digit_0", "digit_0"}), digits());
    EXPECT_EQ(-126.0f, hourAngle());
    EXPECT_EQ(0.0f, minuteAngle());
    EXPECT_FALSE(m_pClock->getOverlay()->isVisible());
    EXPECT_TRUE(m_pClock->isRunning());
    EXPECT_EQ(1200.0f, m_profile.m_fClock);
    // Hands about their insertion points, digits and frames, in z order.
    int nX = 0, nY = 0;
    m_pClock->getMinuteHand()->getImage()->getInsPoint(&nX, &nY);
    EXPECT_EQ(8, nX);
    EXPECT_EQ(27, nY);
    m_pClock->getHourHand()->getImage()->getInsPoint(&nX, &nY);
    EXPECT_EQ(4, nX);
    EXPECT_EQ(14, nY);
    EXPECT_EQ(20002, m_pClock->getMinuteHand()->getZOrder());
    EXPECT_EQ(20003, m_pClock->getHourHand()->getZOrder());
    EXPECT_EQ(55.0f, m_pClock->getDigit(1)->getPosition().x);
    EXPECT_EQ(76.0f, m_pClock->getDigit(1)->getPosition().y);
    EXPECT_EQ(4 + 4 + 2 + 1, m_pMode->getSprites().getLength());
    frame();
    // The lit segment of the tens of minutes ("2": its top bar) is drawn.
    tilestest::RGB c = pixel(42 + 5, 76 + 1);
    EXPECT_GT(c.r, 200);
}

TEST_F(CaseClock, ADigitThatChangesFlipsForAboutATenthOfASecondAt60FramesASecond)
{
    m_profile.m_fClock = 58.01f;
    build();
    EXPECT_EQ((std::vector<std::string>{"digit_0", "digit_0", "digit_5", "digit_8"}), digits());
    float const fFrame = 1.0f / 60.0f;
    int nFrames = 0;
    while (digit(3) != "digit_7a" && nFrames < 10) {
        m_pClock->update(fFrame);
        ++nFrames;
    }
    ASSERT_EQ("digit_7a", digit(3));
    EXPECT_EQ(-6 * 57.0f, minuteAngle());
    // The flip time falls by two frames' time an update: after six or
    // seven frames (about 0.1 s, depending on where the rounding lands on
    // zero) the digit is plain.
    int nFlip = 0;
    while (digit(3) == "digit_7a" && nFlip < 60) {
        m_pClock->update(fFrame);
        ++nFlip;
    }
    EXPECT_GE(nFlip, 6);
    EXPECT_LE(nFlip, 7);
    EXPECT_EQ("digit_7", digit(3));

    // From 10 to 9: the tens flip, the units stand until the flip ends and
    // then show 9 without a flipping picture.
    m_profile.m_fClock = 10.01f;
    m_pClock = KEL::SmartPtr<ClockManager>();
    build();
    std::vector<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        m_pClock->update(fFrame);
        seen.push_back(digit(2) + " " + digit(3));
    }
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "digit_0a digit_0"));
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), "digit_0 digit_9a"));
    EXPECT_EQ("digit_0 digit_9", seen.back());
}

TEST_F(CaseClock, AClockRunBelowZeroShowsZerosAndStopsAtZero)
{
    m_profile.m_fClock = 0.5f;
    build();
    m_pClock->update(1.0f);
    EXPECT_EQ(-0.5f, m_profile.m_fClock);
    EXPECT_EQ((std::vector<std::string>{"digit_0", "digit_0", "digit_0", "digit_0"}), digits());
    EXPECT_EQ(0.0f, hourAngle());
    EXPECT_EQ(0.0f, minuteAngle());
    m_pClock->update(0.0f);
    EXPECT_EQ(0.0f, m_profile.m_fClock);
    // A time beyond the four digits shows 99:59; one that is not a number
    // has run out.
    m_profile.m_fClock = 1.0e12f;
    m_pClock->update(0.0f);
    EXPECT_EQ((std::vector<std::string>{"digit_9", "digit_9", "digit_5", "digit_9"}), digits());
    m_profile.m_fClock = std::numeric_limits<float>::quiet_NaN();
    m_pClock->update(0.0f);
    EXPECT_EQ(0.0f, m_profile.m_fClock);
}

TEST_F(CaseClock, ARelaxedCaseIsCoveredByItsOverlayAndStandsUntilItIsTimed)
{
    m_profile.m_bTimed = false;
    m_profile.m_nCurrentCase = 2;
    build();
    EXPECT_EQ("ui_relaxed_overlay_c03", std::string(m_pClock->getOverlay()->getImage()->getName()));
    EXPECT_TRUE(m_pClock->getOverlay()->isVisible());
    EXPECT_EQ(20003, m_pClock->getOverlay()->getZOrder());
    EXPECT_FALSE(m_pClock->isRunning());
    for (int i = 0; i < 600; ++i)
        m_pClock->update(1.0f / 60.0f);
    EXPECT_EQ(1200.0f, m_profile.m_fClock);
    // Switched to timed (the options dialog): the next update counts.
    m_profile.m_bTimed = true;
    m_pClock->update(0.5f);
    EXPECT_FALSE(m_pClock->getOverlay()->isVisible());
    EXPECT_EQ(1199.5f, m_profile.m_fClock);
    m_profile.m_bTimed = false;
    m_pClock->update(0.5f);
    EXPECT_TRUE(m_pClock->getOverlay()->isVisible());
    EXPECT_EQ(1199.5f, m_profile.m_fClock);
    for (int nCase = 0; nCase < 5; ++nCase) {
        m_profile.m_nCurrentCase = nCase;
        ClockManager other(m_pMode, true);
        char acName[32];
        snprintf(acName, sizeof acName, "ui_relaxed_overlay_c%02d", nCase + 1);
        EXPECT_EQ(acName, std::string(other.getOverlay()->getImage()->getName()));
    }
}

} // namespace
