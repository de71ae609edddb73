// Composite controllers: queues run their members one after another, sets
// all at once, loops for ever; starts, updates and finishes reach the
// members in the order the composites promise, composites nest, and every
// member is deleted exactly once.
#include "engine/testutil/controller_test_util.h"

#include "engine/anim/sccomposite.h"
#include "kel/error.h"

#include <gtest/gtest.h>

using namespace controllertest;
using modestest::RecordingController;

namespace {

class CompositeTest : public ControllerFixture {
protected:
    // A recording controller done after n updates (never with -1).
    static RecordingController* rec(char const* psName, int nUpdates = 1)
    {
        return new RecordingController(psName, nUpdates);
    }
    static ProgressController* tween(char const* psName, float fDuration)
    {
        return new ProgressController(psName, ProgressController::TWEEN, fDuration);
    }
};

TEST_F(CompositeTest, QueueRunsMembersOneAfterAnotherAFrameApart)
{
    SCQueue* pQueue = new SCQueue(KEL::List<SpriteController*>(rec("a", 2), tween("b", 0.5f)));
    pQueue->add(rec("c"));
    EXPECT_EQ(3, pQueue->getCount());
    add(pQueue);
    EXPECT_EQ((Events{"a.start"}), take());
    frames(1, 0.25f);
    EXPECT_EQ((Events{"a.update 250"}), take());
    // a finishes; b is started at once but first advanced in the next frame.
    frames(1, 0.25f);
    EXPECT_EQ((Events{"a.update 250", "a.deleted", "b.start"}), take());
    EXPECT_EQ(2, pQueue->getCount());
    frames(2, 0.25f);
    EXPECT_EQ((Events{"b.apply 0.50", "b.apply 1.00", "b.deleted", "c.start"}), take());
    frames(1, 0.25f);
    EXPECT_EQ((Events{"c.update 250", "c.deleted"}), take());
    // Done in the update after its last member finished.
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.25f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
    try {
        pQueue = new SCQueue;
        add(pQueue);
        pQueue->getAt(0);
        FAIL() << "an empty queue gave a member";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("List index out of range : 0 (have 0)", e.getMessage());
    }
    // An empty queue is done at its first update.
    frames(1, 0.25f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(CompositeTest, FinishingAQueueFinishesEveryMemberInOrder)
{
    RecordingController* pEndless = rec("endless", -1);
    pEndless->m_bFinishes = false;
    add(new SCQueue(KEL::List<SpriteController*>(rec("a"), pEndless, rec("b"))));
    take();
    m_pSprite->finishControllers();
    // Members not yet reached are finished without a start; the queue is
    // done whatever they answer.
    EXPECT_EQ((Events{"a.finish", "endless.finish", "b.finish", "a.deleted", "endless.deleted", "b.deleted"}),
              take());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(CompositeTest, SetRunsMembersTogetherAndDropsEachWhenItEnds)
{
    SCSet* pSet = new SCSet;
    pSet->add(rec("a", 2));
    pSet->add(rec("b", 1));
    pSet->add(rec("c", 3));
    add(pSet);
    EXPECT_EQ((Events{"a.start", "b.start", "c.start"}), take());
    frames(1, 0.01f);
    EXPECT_EQ((Events{"a.update 10", "b.update 10", "b.deleted", "c.update 10"}), take());
    EXPECT_EQ(2, pSet->getCount());
    frames(1, 0.01f);
    EXPECT_EQ((Events{"a.update 10", "a.deleted", "c.update 10"}), take());
    // Done in the update in which the last member ended.
    frames(1, 0.01f);
    EXPECT_EQ((Events{"c.update 10", "c.deleted"}), take());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
    // A set without members is done at its first update.
    add(new SCSet);
    frames(1, 0.01f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(CompositeTest, LoopRestartsEachMemberWithItsTimerAtZero)
{
    ProgressController* pTween = tween("t", 0.5f);
    SCLoop* pLoop = new SCLoop(KEL::List<SpriteController*>(pTween));
    pLoop->add(rec("once", 1));
    add(pLoop);
    EXPECT_EQ((Events{"t.start"}), take());
    frames(2, 0.25f);
    EXPECT_EQ((Events{"t.apply 0.50", "t.apply 1.00", "once.start"}), take());
    frames(1, 0.25f);
    // A member that reports done stays, and is started again.
    EXPECT_EQ((Events{"once.update 250", "t.start"}), take());
    EXPECT_EQ(0.0f, pTween->getTimer()->getElapsed());
    frames(1, 0.25f);
    EXPECT_EQ((Events{"t.apply 0.50"}), take());
    EXPECT_EQ(1, m_pSprite->getControllerCount());

    // A loop of one member restarts it every time.
    m_pSprite->deleteAllControllers();
    take();
    add(new SCLoop(KEL::List<SpriteController*>(tween("solo", 0.25f))));
    frames(2, 0.25f);
    EXPECT_EQ((Events{"solo.start", "solo.apply 1.00", "solo.start", "solo.apply 1.00", "solo.start"}), take());

    // Finishing runs every member and ends the loop.
    m_pSprite->finishControllers();
    EXPECT_EQ((Events{"solo.apply 1.00", "solo.deleted"}), take());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(CompositeTest, AnEmptyLoopRaisesTheListError)
{
    add(new SCLoop);
    try {
        frames(1, 0.1f);
        FAIL() << "an empty loop ran";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ("List index out of range : 0 (have 0)", e.getMessage());
    }
}

TEST_F(CompositeTest, CompositesNest)
{
    // A set of [a queue of two, a loop of one]: the queue's members run in
    // turn while the loop goes on beside them.
    SCQueue* pQueue = new SCQueue(KEL::List<SpriteController*>(rec("q1"), rec("q2")));
    SCLoop* pLoop = new SCLoop(KEL::List<SpriteController*>(rec("l", 2)));
    add(new SCQueue(KEL::List<SpriteController*>(new SCSet(KEL::List<SpriteController*>(pQueue, pLoop)), rec("after"))));
    EXPECT_EQ((Events{"q1.start", "l.start"}), take());
    frames(3, 0.01f);
    EXPECT_EQ((Events{"q1.update 10", "q1.deleted", "q2.start", "l.update 10",    // frame 1
                      "q2.update 10", "q2.deleted", "l.update 10", "l.start",    // frame 2
                      "l.update 10", "l.start"}),                                // frame 3
              take());
    // The set never ends while its loop runs; finishing the outer queue
    // finishes everything below it.
    m_pSprite->finishControllers();
    EXPECT_EQ((Events{"l.finish", "after.finish", "l.deleted", "after.deleted"}), take());
}

TEST_F(CompositeTest, DestroyingASpriteDeletesEveryMember)
{
    add(new SCSet(KEL::List<SpriteController*>(rec("a", -1), new SCQueue(KEL::List<SpriteController*>(rec("b"))))));
    take();
    m_pMode->removeSprite(m_pSprite);
    m_pSprite = SpritePtr();
    EXPECT_EQ((Events{"a.deleted", "b.deleted"}), take());
}

} // namespace

namespace {

TEST_F(CompositeTest, QueuesAreFoundOnTheSpriteByKind)
{
    SCQueue* pFirst = add(new SCQueue(KEL::List<SpriteController*>(rec("a", -1))));
    add(new SCSet(KEL::List<SpriteController*>(rec("b", -1))));
    SCQueue* pSecond = add(new SCQueue(KEL::List<SpriteController*>(rec("c", -1))));
    EXPECT_EQ(pFirst, m_pSprite->findController<SCQueue>(0));
    EXPECT_EQ(pSecond, m_pSprite->findController<SCQueue>(1));
    EXPECT_EQ(nullptr, m_pSprite->findController<SCLoop>(0));
}

} // namespace
