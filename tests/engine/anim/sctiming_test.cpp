// Timing, removal and callback controllers, frame by frame: waits, seeded
// random waits, delayed starts with the overshoot handed on, removal and
// callbacks at once or when everything else is done, hand-over of a
// controller, and how they time things inside queues.
#include "engine/testutil/controller_test_util.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/scscale.h"
#include "engine/anim/sctiming.h"

#include <gtest/gtest.h>

using namespace controllertest;

namespace {

class TimingTest : public ControllerFixture {
protected:
    void TearDown() override
    {
        KEL::Random::clearFixedSeed();
        ControllerFixture::TearDown();
    }
    ProgressController* progress(char const* psName, ProgressController::Use eUse, float fDuration)
    {
        return new ProgressController(psName, eUse, fDuration);
    }
    SCLinearPath* path(float fDuration)
    {
        return new SCLinearPath(Point(0, 0), Point(100, 0), fDuration, SCLinearPath::BY_DURATION);
    }

    RecordingTarget m_target;
};

TEST_F(TimingTest, DelayWaitsItsDurationAndFinishesAtOnce)
{
    add(new SCDelay(0.5f));
    frames(1, 0.25f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.25f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
    add(new SCDelay(100.0f));
    m_pSprite->finishControllers();
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(TimingTest, RandomDelayDrawsItsDurationEachTimeItStarts)
{
    KEL::Random::setFixedSeed(1234);
    KEL::Random expected;
    SCRandomDelay* pFirst = new SCRandomDelay(1.0f, 3.0f);
    SCRandomDelay* pSecond = new SCRandomDelay(1.0f, 3.0f);
    EXPECT_EQ(0.0f, pFirst->getTimer()->getDuration()) << "nothing is drawn before the start";
    add(new SCLoop(KEL::List<SpriteController*>(pFirst)));
    add(pSecond);
    float fDrawn = pFirst->getTimer()->getDuration();
    EXPECT_EQ((float)expected.getDouble(1.0, 3.0), fDrawn);
    // Built with the same seed, the second draws the same.
    EXPECT_EQ(fDrawn, pSecond->getTimer()->getDuration());
    EXPECT_GE(fDrawn, 1.0f);
    EXPECT_LT(fDrawn, 3.0f);
    // Each pass of the loop draws afresh.
    int nFrames = 0;
    while (m_pSprite->getControllerCount() == 2 && nFrames < 400) {
        frames(1, 0.01f);
        ++nFrames;
    }
    EXPECT_NEAR(fDrawn, nFrames * 0.01f, 0.011f);
    EXPECT_EQ((float)expected.getDouble(1.0, 3.0), pFirst->getTimer()->getDuration());
}

TEST_F(TimingTest, DelayedCallbackFiresOnceInTheUpdateTheWaitRunsOut)
{
    add(new SCDelayController(1.0f, new SCCallback(&m_target, 7, &m_target)));
    frames(2, 0.4f);
    EXPECT_EQ(0, m_target.m_nCalls);
    frames(1, 0.4f);
    EXPECT_EQ(1, m_target.m_nCalls);
    EXPECT_EQ(&m_target, m_target.m_pLastData);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(TimingTest, DelayedTweenBeginsWithTheOvershoot)
{
    add(new SCDelayController(1.0f, new SCLinearFade(1.0f, 0.0f, 1.0f, true)));
    m_pSprite->setAlpha(0.3f);
    frames(2, 0.4f);
    EXPECT_EQ(0.3f, m_pSprite->getAlpha());
    frames(1, 0.4f);
    EXPECT_NEAR(0.8f, m_pSprite->getAlpha(), 1e-5f);
}

TEST_F(TimingTest, DelayedControllerIsStartedOnceBeforeItsFirstUpdate)
{
    // No delay: started in the first update.
    add(new SCDelayController(0.0f, progress("h", ProgressController::TWEEN, 0.5f)));
    EXPECT_TRUE(take().empty());
    frames(1, 0.25f);
    EXPECT_EQ((Events{"h.start", "h.apply 0.50"}), take());
    m_pSprite->deleteAllControllers();
    take();

    // Finishing before the wait is over starts it and finishes it; an
    // endless one goes on from there without a second start.
    add(new SCDelayController(5.0f, progress("osc", ProgressController::OSCILLATOR, 0.0f)));
    m_pSprite->finishControllers();
    EXPECT_EQ((Events{"osc.start", "osc.apply 0.00"}), take());
    frames(1, 0.25f);
    EXPECT_EQ((Events{"osc.apply 0.25"}), take());

    // A finished delay with a callback fires it in that call.
    m_pSprite->deleteAllControllers();
    add(new SCDelayController(5.0f, new SCCallback(&m_target, 1, nullptr)));
    m_pSprite->finishControllers();
    EXPECT_EQ(1, m_target.m_nCalls);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(TimingTest, DelayedControllerInALoopIsDoneOnceItsHeldOneEnded)
{
    add(new SCLoop(KEL::List<SpriteController*>(new SCDelayController(0.1f, new SCCallback(&m_target, 1, nullptr)),
                                                new SCCallback(&m_target, 2, nullptr))));
    frames(6, 0.1f);
    // The held callback ran once; after that the delay member passes at once.
    EXPECT_EQ((Events{"target.callback 1", "target.callback 2", "target.callback 2", "target.callback 2"}), take());
}

TEST_F(TimingTest, RemoveWhenDoneActsWhenTheLastOtherControllerEnds)
{
    // After the path: in the update in which the path arrives.
    add(path(1.0f));
    add(new SCRemoveWhenDone);
    frames(3, 0.25f);
    EXPECT_TRUE(inMode());
    frames(1, 0.25f);
    EXPECT_FALSE(inMode());

    // Before the path: one frame later.
    m_pMode->addSprite(m_pSprite);
    m_pSprite->deleteAllControllers();
    add(new SCRemoveWhenDone);
    add(path(1.0f));
    frames(4, 0.25f);
    EXPECT_TRUE(inMode());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    // Not driven by the mode any more once removed: step the sprite itself.
    m_pMode->update(0.25f);
    EXPECT_FALSE(inMode());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(TimingTest, RemovalWithoutAModeIsDoneAndHarmless)
{
    m_pMode->removeSprite(m_pSprite);
    add(new SCRemove);
    add(new SCRemoveWhenDone);
    m_pSprite->updateControllers(0.1f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
    EXPECT_EQ(nullptr, m_pSprite->getMode());
}

TEST_F(TimingTest, RemoveInAQueueTakesTheSpriteOutOfItsMode)
{
    add(new SCQueue(KEL::List<SpriteController*>(new SCDelay(0.1f), new SCRemove, new SCCallback(&m_target, 3, nullptr))));
    frames(1, 0.1f);
    EXPECT_TRUE(inMode());
    frames(1, 0.1f);
    EXPECT_FALSE(inMode());
    // The sprite left the mode's controller pass with its queue unfinished.
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    EXPECT_EQ(0, m_target.m_nCalls);
}

TEST_F(TimingTest, CallbackWhenDoneWaitsForEverythingElse)
{
    add(new SCCallbackWhenDone(&m_target, 5, nullptr));
    add(new SCSinusoidAlpha(1.0f, 0.0f));
    frames(50, 0.1f);
    EXPECT_EQ(0, m_target.m_nCalls) << "the other controller never ends";
    m_pSprite->deleteAllControllers();

    add(path(0.5f));
    add(new SCCallbackWhenDone(&m_target, 5, nullptr));
    frames(1, 0.25f);
    EXPECT_EQ(0, m_target.m_nCalls);
    frames(1, 0.25f);
    EXPECT_EQ((Events{"target.callback 5"}), take());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(TimingTest, WhenDoneHandsOverInTheSameFrame)
{
    add(new SCScale(1.0f, 2.0f, 0.5f));
    add(new SCWhenDone(new SCLinearFade(1.0f, 0.0f, 1.0f, true)));
    m_pSprite->setAlpha(0.3f);
    frames(1, 0.25f);
    EXPECT_EQ(0.3f, m_pSprite->getAlpha());
    // The scale ends; the fade is added, started and advanced by this frame.
    frames(1, 0.25f);
    EXPECT_EQ(2.0f, m_pSprite->getScaleX());
    EXPECT_FLOAT_EQ(0.75f, m_pSprite->getAlpha());
    ASSERT_EQ(1, m_pSprite->getControllerCount());
    EXPECT_NE(nullptr, dynamic_cast<SCLinearFade*>(m_pSprite->getController(0)));
}

TEST_F(TimingTest, WhenDoneDeletesWhatItHoldsAndNeverHandsOverFromAQueue)
{
    bool bDeleted = false;
    add(new SCRotate(10.0f));
    add(new SCWhenDone(new ProgressController("held", ProgressController::TWEEN, 1.0f, &bDeleted)));
    frames(3, 0.1f);
    m_pMode->removeSprite(m_pSprite);
    m_pSprite = SpritePtr();
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ((Events{"held.deleted"}), take());

    m_pSprite = new Sprite(modestest::makeImage(4, 4), 0, 0, 0);
    m_pMode->addSprite(m_pSprite);
    add(new SCQueue(KEL::List<SpriteController*>(new SCWhenDone(progress("q", ProgressController::TWEEN, 1.0f)))));
    frames(5, 0.1f);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    // Finishing hands it over all the same.
    m_pSprite->finishControllers();
    EXPECT_EQ((Events{"q.start", "q.apply 1.00", "q.deleted"}), take());
}

TEST_F(TimingTest, QueuesOfEffectsAndCallbacks)
{
    // [a path, a callback]: the callback fires in the frame after the path
    // arrived, and the queue is done in the frame after that.
    add(new SCQueue(KEL::List<SpriteController*>(path(0.5f), new SCCallback(&m_target, 1, nullptr))));
    frames(2, 0.25f);
    EXPECT_EQ(Point(100, 0), m_pSprite->getPosition());
    EXPECT_EQ(0, m_target.m_nCalls);
    frames(1, 0.25f);
    EXPECT_EQ(1, m_target.m_nCalls);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.25f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());

    // [a delay of 0.75 s, a tint, a fade, a callback]: the tint writes its
    // first colour in the update in which the delay ended, and is first
    // advanced in the next frame.
    add(new SCQueue(KEL::List<SpriteController*>(new SCDelay(0.75f), new SCLinearTint(Color(0, 0, 0, 255), Color(200, 200, 200, 255), 0.5f),
                                                 new SCLinearFade(1.0f, 0.0f, 0.25f, true), new SCCallback(&m_target, 2, nullptr))));
    frames(2, 0.25f);
    EXPECT_EQ(Color(255, 255, 255, 255), m_pSprite->getTint());
    frames(1, 0.25f);
    EXPECT_EQ(Color(0, 0, 0, 255), m_pSprite->getTint());
    frames(1, 0.25f);
    EXPECT_EQ(Color(100, 100, 100, 255), m_pSprite->getTint());
    frames(2, 0.25f);
    EXPECT_EQ(0.0f, m_pSprite->getAlpha());
    EXPECT_EQ(1, m_target.m_nCalls);
    frames(1, 0.25f);
    EXPECT_EQ(2, m_target.m_nCalls);

    // Finishing a queue fires all its pending callbacks, in order, at once.
    add(new SCQueue(KEL::List<SpriteController*>(new SCCallback(&m_target, 10, nullptr), new SCDelay(9.0f),
                                                 new SCCallback(&m_target, 11, nullptr))));
    take();
    m_pSprite->finishControllers();
    EXPECT_EQ((Events{"target.callback 10", "target.callback 11"}), take());
}

TEST_F(TimingTest, ACallbackWithoutATargetIsDone)
{
    add(new SCCallback(nullptr, 1, nullptr));
    add(new SCCallbackWhenDone(nullptr, 1, nullptr));
    frames(1, 0.1f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

} // namespace
