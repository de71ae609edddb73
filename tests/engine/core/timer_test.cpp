/*
 * Pins down when a timer fires its callback and what a restart leaves of the elapsed time, along
 * with the callback trigger and the default answers of the event interfaces. No clock is read:
 * time comes from the numbers the tests pass in. A step that takes the timer from running to done
 * fires once, however many periods it covers; the flags then decide whether the timer runs on,
 * stops at its limits or starts again, with or without the overrun. Small callback targets count
 * the calls, so a test can check both that a callback came and that none came twice.
 */
#include "engine/core/timer.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

// Records how often it was called and the last arguments. The data pointer is only compared, not
// followed, so a test may pass any address.
class CountingTarget : public ICallbackTarget {
public:
    void onCallback(int nId, void* pData) override
    {
        ++m_nCalls;
        m_nLastId = nId;
        m_pLastData = pData;
    }
    int m_nCalls = 0;
    int m_nLastId = 0;
    void* m_pLastData = nullptr;
};

// --- Callback trigger and the default interface answers

TEST(CallbackTriggerTest, FiresOnlyWithATarget)
{
    CallbackTrigger trigger;
    EXPECT_FALSE(trigger.fireCallback());

    CountingTarget target;
    int nData = 0;
    trigger.setCallback(&target, 7, &nData);
    // The result says whether there was a target to call.
    EXPECT_TRUE(trigger.fireCallback());
    EXPECT_EQ(1, target.m_nCalls);
    EXPECT_EQ(7, target.m_nLastId);
    EXPECT_EQ(&nData, target.m_pLastData);

    // Taking away the target is enough to silence the trigger; the id and data may stay set.
    trigger.setCallbackTarget(nullptr);
    EXPECT_FALSE(trigger.fireCallback());
    EXPECT_EQ(1, target.m_nCalls);
}

TEST(CallbackTriggerTest, SettersChangeOneFieldEach)
{
    CountingTarget target, other;
    int nData = 0;
    CallbackTrigger trigger;
    trigger.setCallback(&target, 7, &nData);
    trigger.setCallbackTarget(&other);

    ICallbackTarget* pTarget = nullptr;
    int nId = 0;
    void* pData = nullptr;
    // The three locals start with values that differ from the expected ones, so an output left
    // unwritten would show.
    trigger.getCallback(pTarget, nId, pData);
    EXPECT_EQ(&other, pTarget);
    EXPECT_EQ(7, nId);
    EXPECT_EQ(&nData, pData);

    trigger.setCallbackId(9);
    trigger.setCallbackData(nullptr);
    EXPECT_EQ(9, trigger.getCallbackId());
    EXPECT_EQ(nullptr, trigger.getCallbackData());
    EXPECT_EQ(&other, trigger.getCallbackTarget());
}

TEST(EventInterfacesTest, DefaultsConsumeNothing)
{
    // The interfaces can be created as they are, so an implementer overrides only the events it
    // wants; the rest answer false.
    IInputHandler handler;
    EXPECT_FALSE(handler.onKeyDown(13, 0));
    EXPECT_FALSE(handler.onKeyUp(13, 0));
    EXPECT_FALSE(handler.onChar('a'));
    EXPECT_FALSE(handler.onMouseMove(1, 2));
    EXPECT_FALSE(handler.onMouseButtonDown(1, 1, 2));
    EXPECT_FALSE(handler.onMouseButtonUp(1, 1, 2));
    IGlobalEventListener listener;
    EXPECT_FALSE(listener.onQuitRequest());
}

// An object that implements several interfaces has one reference count.
class Everything : public IInputHandler, public IUpdateTarget, public IGlobalEventListener {
};

TEST(EventInterfacesTest, SharedReferenceCount)
{
    KEL::SmartPtr<Everything> pObject(new Everything);
    KEL::SmartPtr<IInputHandler> pHandler(pObject.getObject());
    KEL::SmartPtr<IUpdateTarget> pTarget(pObject.getObject());
    // Three pointers through three different types share one count. With a count per interface,
    // the first to reach zero would delete the object while the others still pointed to it.
    EXPECT_EQ(3, pObject.getRefCount());
    EXPECT_EQ(3, pTarget.getRefCount());
}

// --- Timer

struct TimerCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    char const* psName;
    float fDuration;
    int nFlags;
    std::vector<float> steps;
    // Needs an entry for each step, since the test reads it with the index of the step.
    std::vector<int> firesAfterStep; // cumulative callback count after each step
    float fElapsed;                  // at the end
    // Counts the wraps of the last step alone: AutoRestartFiresEveryPeriod wraps three times in
    // all and ends with 1.
    int nWrapCount;                  // at the end
};

class TimerCaseTest : public ::testing::TestWithParam<TimerCase> {
};

TEST_P(TimerCaseTest, FiresOnTheEdge)
{
    TimerCase const& c = GetParam();
    CountingTarget target;
    Timer timer(c.fDuration, c.nFlags);
    timer.setCallback(&target, 42, nullptr);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        timer.update(c.steps[i]);
        EXPECT_EQ(c.firesAfterStep[i], target.m_nCalls) << "after step " << i;
    }
    EXPECT_FLOAT_EQ(c.fElapsed, timer.getElapsed());
    EXPECT_EQ(c.nWrapCount, timer.getWrapCount());
}

// A 3.5 s step over a 1 s period wraps three times but fires once, leaving 0.5 with the remainder
// kept and 0 without. Four steps of 0.75 give 0.75, 1.5 to 0.5, 1.25 to 0.25 and 1.0 to 0, hence
// calls 0, 1, 2, 3. These steps are exact in binary, so reaching the duration exactly is no matter
// of rounding.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerCaseTest,
    ::testing::Values(
        TimerCase{"FourQuarterSteps", 2.0f, 0, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1, 1}, 2.5f, 0},
        TimerCase{"AutoRestartDropsRemainder", 1.0f, Timer::TF_AUTO_RESTART, {3.5f}, {1}, 0.0f, 3},
        TimerCase{"AutoRestartKeepsRemainder", 1.0f, Timer::TF_AUTO_RESTART | Timer::TF_KEEP_REMAINDER,
                  {3.5f}, {1}, 0.5f, 3},
        TimerCase{"AutoRestartFiresEveryPeriod", 1.0f, Timer::TF_AUTO_RESTART | Timer::TF_KEEP_REMAINDER,
                  {0.75f, 0.75f, 0.75f, 0.75f}, {0, 1, 2, 3}, 0.0f, 1},
        TimerCase{"ClampStopsAtDuration", 1.0f, Timer::TF_CLAMP, {5.0f, 1.0f}, {1, 1}, 1.0f, 0},
        TimerCase{"ClampStopsAtZero", 1.0f, Timer::TF_CLAMP, {-3.0f, 0.25f}, {0, 0}, 0.25f, 0},
        TimerCase{"ZeroDurationNeverFires", 0.0f, 0, {0.5f, 1.0f}, {0, 0}, 1.5f, 0}),
    [](::testing::TestParamInfo<TimerCase> const& info) { return std::string(info.param.psName); });

TEST(TimerTest, UpdateKeepsReportingDone)
{
    Timer timer(2.0f, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(timer.update(0.5f));
    // The return value is the state, not the edge: it is true at 2.0 and again at 2.5, though a
    // callback would fire only the first time.
    EXPECT_TRUE(timer.update(0.5f));
    EXPECT_TRUE(timer.update(0.5f));
    EXPECT_FLOAT_EQ(-0.5f, timer.getRemaining());
}

// The polling pattern: restart whenever update reports done. Step 3/8 of a
// 1 s timer; without the remainder every third step fires, with it the
// overrun carries over (1.125, 1.25, then exactly 1.0 on step 8).
TEST(TimerTest, PollingLosesTheOverrunUnlessKept)
{
    struct {
        int nFlags;
        std::vector<int> fired;
    } const cases[] = {{0, {3, 6, 9}}, {Timer::TF_KEEP_REMAINDER, {3, 6, 8}}};
    for (auto const& c : cases) {
        Timer timer(1.0f, c.nFlags);
        std::vector<int> fired;
        for (int nStep = 1; nStep <= 10; ++nStep) {
            if (timer.update(0.375f)) {
                fired.push_back(nStep);
                // Without the auto-restart flag the timer stays done until this call; left out,
                // every step from the third on would report.
                timer.restart();
            }
        }
        EXPECT_EQ(c.fired, fired) << "flags " << c.nFlags;
    }
}

TEST(TimerTest, WrapCountIsResetByTheNextStep)
{
    Timer timer(1.0f, Timer::TF_AUTO_RESTART);
    timer.update(2.5f);
    EXPECT_EQ(2, timer.getWrapCount());
    timer.update(0.25f);
    // The count describes the latest step only, so it has to be read before the next update.
    EXPECT_EQ(0, timer.getWrapCount());
}

TEST(TimerTest, RestartFarBeyondTheDurationEnds)
{
    // Subtracting 1e-40 from 0.016 changes nothing in float arithmetic.
    Timer tiny(1e-40f, Timer::TF_AUTO_RESTART | Timer::TF_KEEP_REMAINDER);
    tiny.update(0.016f);
    EXPECT_LT(tiny.getElapsed(), 1e-40f);
    // The true quotient is about 1.6e38, more than a 32-bit count can hold, so only a large
    // positive number is asked for.
    EXPECT_GT(tiny.getWrapCount(), 1000000);

    Timer longStep(0.001f, Timer::TF_AUTO_RESTART | Timer::TF_KEEP_REMAINDER);
    longStep.update(12345.6785f);
    EXPECT_NEAR(fmod(12345.6785f, 0.001f), longStep.getElapsed(), 1e-6f);
    // Near 12345 neighbouring floats lie about 0.001 apart, a whole period, so the count can only
    // be expected to within a wrap or two.
    EXPECT_NEAR(12345678.0, longStep.getWrapCount(), 2.0);
}

TEST(TimerTest, RestartOfAnEmptyDurationCountsNoWraps)
{
    for (float fDuration : {0.0f, -1.0f}) {
        Timer timer(fDuration, Timer::TF_KEEP_REMAINDER);
        // There is no period to divide by here, so restart goes to zero even though the remainder
        // should be kept.
        timer.setElapsed(3.0f);
        timer.restart();
        EXPECT_EQ(0.0f, timer.getElapsed());
        EXPECT_EQ(0, timer.getWrapCount());
    }
}

TEST(TimerTest, ZeroDurationProgress)
{
    Timer timer(0.0f, 0);
    EXPECT_TRUE(timer.isDone());
    // A timer without length is complete from the start, and its progress is 1, not 0 divided by
    // 0.
    EXPECT_EQ(1.0f, timer.getProgress());
    EXPECT_EQ(0.0f, timer.getRemainingProgress());
    timer.setElapsed(-1.0f);
    EXPECT_EQ(0.0f, timer.getProgress());
}

TEST(TimerTest, ProgressIsNotClamped)
{
    Timer timer(2.0f, 0);
    timer.update(3.0f);
    EXPECT_FLOAT_EQ(1.5f, timer.getProgress());
    EXPECT_FLOAT_EQ(-0.5f, timer.getRemainingProgress());
    // Sets the elapsed time from the end: 2.0 - 0.5 = 1.5.
    timer.setRemaining(0.5f);
    EXPECT_FLOAT_EQ(1.5f, timer.getElapsed());
}

TEST(TimerTest, ClampedProgressIsExactlyOne)
{
    Timer timer(0.3f, Timer::TF_CLAMP);
    timer.update(10.0f);
    // Exact comparison is meant: the clamp puts the duration itself into the elapsed time, so
    // their quotient is exactly 1 even for 0.3, which binary cannot hold exactly.
    EXPECT_EQ(timer.getDuration(), timer.getElapsed());
    EXPECT_EQ(1.0f, timer.getProgress());
}

TEST(TimerTest, SettingElapsedPastTheEndNeverFires)
{
    CountingTarget target;
    Timer timer(1.0f, 0);
    timer.setCallback(&target, 1, nullptr);
    // Jumping past the end is no step, so nothing fires; the next update starts from a timer
    // already done and finds no edge.
    timer.setElapsed(2.0f);
    EXPECT_TRUE(timer.isDone());
    timer.update(0.1f);
    EXPECT_EQ(0, target.m_nCalls);

    // Made running again, the next edge fires.
    timer.setDuration(5.0f, false);
    timer.update(3.0f);
    EXPECT_EQ(1, target.m_nCalls);
}

TEST(TimerTest, SetFlagsAppliesAClampAtOnce)
{
    CountingTarget target;
    Timer timer(1.0f, 0);
    timer.setCallback(&target, 1, nullptr);
    timer.setElapsed(-2.0f);
    // The new flag pulls -2.0 up to 0 without waiting for an update.
    timer.setFlags(Timer::TF_CLAMP);
    EXPECT_EQ(0.0f, timer.getElapsed());
    EXPECT_EQ(Timer::TF_CLAMP, timer.getFlags());
    EXPECT_EQ(0, target.m_nCalls);
}

TEST(TimerTest, SetDurationWithRestart)
{
    Timer timer(1.0f, Timer::TF_KEEP_REMAINDER);
    timer.update(2.5f);
    // The restart measures the old 2.5 against the new duration: two wraps, and 0.5 kept.
    timer.setDuration(1.0f, true);
    EXPECT_FLOAT_EQ(0.5f, timer.getElapsed());
    EXPECT_EQ(2, timer.getWrapCount());
    EXPECT_FALSE(timer.isDone());
}

// The timer reached through its update-target view runs the same step.
TEST(TimerTest, UpdateTargetView)
{
    CountingTarget target;
    Timer timer(1.0f, 0);
    timer.setCallback(&target, 3, &timer);
    IUpdateTarget* pTarget = &timer;
    pTarget->onUpdate(1.0f);
    EXPECT_EQ(1, target.m_nCalls);
    EXPECT_EQ(&timer, target.m_pLastData);
}

// A callback that restarts the timer itself makes the next period fire.
class RestartingTarget : public ICallbackTarget {
public:
    // Has to be set before the first callback, which uses it unchecked.
    Timer* m_pTimer = nullptr;
    int m_nCalls = 0;
    void onCallback(int, void*) override
    {
        ++m_nCalls;
        // Runs while the timer is still inside update, which must leave the restarted state alone.
        m_pTimer->restart();
    }
};

TEST(TimerTest, CallbackMayRestartTheTimer)
{
    RestartingTarget target;
    Timer timer(1.0f, 0);
    target.m_pTimer = &timer;
    timer.setCallback(&target, 0, nullptr);
    // Each step reaches the end from zero again and so makes a new edge. Without the restart the
    // count would stay at 1.
    for (int i = 0; i < 4; ++i)
        timer.update(1.0f);
    EXPECT_EQ(4, target.m_nCalls);
}

} // namespace
