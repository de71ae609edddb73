// The controller base: its timer, the calling order of start, update, apply
// and finish through a sprite, and how finishing lands tweens, waits and
// oscillators.
#include "engine/testutil/controller_test_util.h"

#include <gtest/gtest.h>

using namespace controllertest;

namespace {

class ControllerBaseTest : public ControllerFixture {};

TEST_F(ControllerBaseTest, ANewControllerDoesNothingAndIsNeverDone)
{
    SpriteController* pController = add(new SpriteController);
    KEL::SmartPtr<Timer> pTimer = pController->getTimer();
    EXPECT_EQ(0.0f, pTimer->getDuration());
    EXPECT_EQ(0, pTimer->getFlags());
    m_pSprite->setAlpha(0.3f);
    frames(3, 0.25f);
    EXPECT_EQ(0.75f, pTimer->getElapsed());
    EXPECT_EQ(0.3f, m_pSprite->getAlpha());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    // Its finish goes back to time 0 and it stays.
    m_pSprite->finishControllers();
    EXPECT_EQ(0.0f, pTimer->getElapsed());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
}

TEST_F(ControllerBaseTest, StartBeforeTheFirstUpdateThenApplyOnEveryFrame)
{
    // Started when added, even while the sprite's controllers are paused.
    m_pSprite->pauseControllers();
    add(new ProgressController("t", ProgressController::TWEEN, 1.0f));
    EXPECT_EQ((Events{"t.start"}), take());
    frames(2, 0.4f);
    EXPECT_TRUE(take().empty());
    m_pSprite->resumeControllers();

    frames(2, 0.4f);
    EXPECT_EQ((Events{"t.apply 0.40", "t.apply 0.80"}), take());
    EXPECT_FLOAT_EQ(0.8f, m_pSprite->getAlpha());
    // The last frame overshoots: the clamp drops the rest and the end value
    // is written exactly.
    frames(1, 0.4f);
    EXPECT_EQ((Events{"t.apply 1.00", "t.deleted"}), take());
    EXPECT_EQ(1.0f, m_pSprite->getAlpha());
    // Never called again.
    frames(2, 0.4f);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(m_pMode->getControlledSprites().isEmpty());
}

TEST_F(ControllerBaseTest, TimerUses)
{
    struct Case {
        char const* psName;
        ProgressController::Use eUse;
        float fDuration;
        float fStep;
        int nFramesToDone; // -1: never
        float fLastElapsed;
    };
    Case const aCases[] = {
        // A zero-duration tween writes its end value in its first update.
        {"zero tween", ProgressController::TWEEN, 0.0f, 0.016f, 1, 0.0f},
        // A step larger than what is left ends the tween exactly.
        {"long step", ProgressController::TWEEN, 0.3f, 5.0f, 1, 0.3f},
        {"tween", ProgressController::TWEEN, 0.5f, 0.125f, 4, 0.5f},
        // A wait is not clamped: its elapsed time passes the duration.
        {"wait", ProgressController::WAIT, 0.3f, 0.25f, 2, 0.5f},
        {"oscillator", ProgressController::OSCILLATOR, 0.0f, 0.5f, -1, 5.0f},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.psName);
        ProgressController* pController = new ProgressController("c", c.eUse, c.fDuration);
        KEL::SmartPtr<Timer> pTimer = pController->getTimer();
        add(pController);
        int nFrames = 0;
        while (m_pSprite->getControllerCount() > 0 && nFrames < 10) {
            frames(1, c.fStep);
            ++nFrames;
        }
        EXPECT_EQ(c.nFramesToDone < 0 ? 10 : c.nFramesToDone, nFrames);
        EXPECT_FLOAT_EQ(c.fLastElapsed, pTimer->getElapsed());
        m_pSprite->deleteAllControllers();
        take();
    }
}

TEST_F(ControllerBaseTest, FinishingLandsTweensAndWaitsAndRestartsOscillators)
{
    add(new ProgressController("tween", ProgressController::TWEEN, 1.0f));
    add(new ProgressController("wait", ProgressController::WAIT, 2.0f));
    ProgressController* pOsc = add(new ProgressController("osc", ProgressController::OSCILLATOR, 0.0f));
    frames(1, 0.5f);
    take();
    m_pSprite->finishControllers();
    EXPECT_EQ((Events{"tween.apply 1.00", "tween.deleted", "wait.apply 1.00", "wait.deleted", "osc.apply 0.00"}),
              take());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    EXPECT_EQ(pOsc, m_pSprite->getController(0));
    // The oscillator runs on from time 0.
    frames(1, 0.25f);
    EXPECT_EQ((Events{"osc.apply 0.25"}), take());
}

TEST_F(ControllerBaseTest, RemovalDeletesWithoutFinishing)
{
    bool bDeleted = false;
    ProgressController* pController = add(new ProgressController("t", ProgressController::TWEEN, 1.0f, &bDeleted));
    take();
    m_pSprite->removeController(pController);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ((Events{"t.deleted"}), take());
}

} // namespace
