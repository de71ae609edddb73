// Particle attachment controllers: an emitter that follows a sprite for a
// time and then hands its living particles to the mode (where they go on
// moving and fading), an untimed attachment that never ends, the anchor at
// the centre of the stored pixels, and a particle handed to the mode when
// a queue reaches it.
#include "engine/testutil/particle_test_util.h"

#include "engine/anim/scattach.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gamemode.h"

#include <gtest/gtest.h>

using namespace particletest;
using modestest::RecordingSpritePtr;

namespace {

class SCAttachTest : public ParticleFixture {
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        file("trail.emitter", "image dot\nemissionrate 10\nlifetimerange 1 1\nfadefracrange 0 0\n"
                              "speedrange 0 0 10 10\n");
    }
};

TEST_F(SCAttachTest, TimedAttachmentFollowsTheSpriteThenHandsOver)
{
    RecordingSpritePtr pSprite = sprite("s", 100, 100, 4);
    m_pMode->addSprite(pSprite);
    SCAttachEmitter* pAttach = new SCAttachEmitter("trail.emitter", 2.0f, m_pMode, 4, SCAttachEmitter::ANCHOR_POSITION);
    ParticleEmitterPtr pEmitter = pAttach->getEmitter();
    EXPECT_EQ(5, pEmitter->getZOrder());
    EXPECT_TRUE(pAttach->isTimed());
    pSprite->addController(pAttach);

    for (int i = 1; i <= 19; ++i) {
        pSprite->setPosition(100.0f + 10.0f * (float)i, 100.0f);
        m_pMode->update(0.1f);
        EXPECT_EQ(Point(100.0f + 10.0f * (float)i, 100.0f), pEmitter->getPosition()) << i;
    }
    EXPECT_EQ(1, pSprite->getControllerCount());
    int nLive = pEmitter->getParticleCount();
    EXPECT_GT(nLive, 5);
    EXPECT_EQ(0, m_pMode->getParticles().getLength());

    // The 2 s are reached: no emission, the particles go to the mode.
    pSprite->setPosition(400.0f, 100.0f);
    m_pMode->update(0.1f);
    EXPECT_EQ(0, pSprite->getControllerCount());
    EXPECT_EQ(0, pEmitter->getParticleCount());
    // The mode advanced them after the controllers, in the same frame: the
    // oldest may have reached its end already.
    EXPECT_GE(m_pMode->getParticles().getLength(), nLive - 1);
    EXPECT_LE(m_pMode->getParticles().getLength(), nLive);
    EXPECT_NE(Point(400.0f, 100.0f), pEmitter->getPosition());
    // They keep moving and fading there, and die.
    SpritePtr pFirst = m_pMode->getParticles().getAt(m_pMode->getParticles().getLength() - 1)->getSprite();
    float fAlpha = pFirst->getAlpha();
    float fY = pFirst->getPosition().y;
    m_pMode->update(0.05f);
    EXPECT_LT(pFirst->getAlpha(), fAlpha);
    EXPECT_GT(pFirst->getPosition().y, fY);
    for (int i = 0; i < 20; ++i)
        m_pMode->update(0.1f);
    EXPECT_EQ(0, m_pMode->getParticles().getLength());
    EXPECT_EQ(1, m_pMode->getSprites().getLength());
}

TEST_F(SCAttachTest, UntimedAttachmentNeverEndsAndFinishingLeavesItAttached)
{
    RecordingSpritePtr pSprite = sprite("s", 10, 10, 0);
    m_pMode->addSprite(pSprite);
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    pEmitter->load("trail.emitter");
    SCAttachEmitter* pAttach = new SCAttachEmitter(pEmitter, 0.0f, m_pMode, 0, SCAttachEmitter::ANCHOR_POSITION);
    EXPECT_FALSE(pAttach->isTimed());
    pSprite->addController(pAttach);
    for (int i = 0; i < 100; ++i)
        m_pMode->update(0.1f);
    EXPECT_EQ(1, pSprite->getControllerCount());
    pSprite->finishControllers();
    EXPECT_EQ(1, pSprite->getControllerCount());
    // Removing it drops the emitter's particles with it.
    int nSprites = m_pMode->getSprites().getLength();
    EXPECT_GT(nSprites, 1);
    pSprite->deleteAllControllers();
    pEmitter = ParticleEmitterPtr();
    EXPECT_EQ(1, m_pMode->getSprites().getLength());
    EXPECT_EQ(0, m_pMode->getParticles().getLength());
}

TEST_F(SCAttachTest, FinishingATimedAttachmentHandsOverAtOnce)
{
    RecordingSpritePtr pSprite = sprite("s", 10, 10, 0);
    m_pMode->addSprite(pSprite);
    SCAttachEmitter* pAttach = new SCAttachEmitter("trail.emitter", 5.0f, m_pMode, 0, SCAttachEmitter::ANCHOR_POSITION);
    pSprite->addController(pAttach);
    m_pMode->update(0.5f);
    int nLive = pAttach->getEmitter()->getParticleCount();
    EXPECT_GT(nLive, 0);
    pSprite->finishControllers();
    EXPECT_EQ(0, pSprite->getControllerCount());
    EXPECT_EQ(nLive, m_pMode->getParticles().getLength());
}

TEST_F(SCAttachTest, AnchorAtTheCentreOfTheStoredPixels)
{
    // A 40 x 20 canvas whose stored block is 10 x 10 at (20, 0).
    MemImagePtr pImage = new MemImage(10, 10, true);
    pImage->setVirtualCanvas(20, 0, 40, 20);
    RecordingSpritePtr pSprite = new modestest::RecordingSprite("s", pImage, 100, 100, 0);
    m_pMode->addSprite(pSprite);
    SCAttachEmitter* pAttach =
        new SCAttachEmitter("trail.emitter", 0.0f, m_pMode, 0, SCAttachEmitter::ANCHOR_CONTENTS_CENTER);
    ParticleEmitterPtr pEmitter = pAttach->getEmitter();
    pSprite->addController(pAttach);
    m_pMode->update(0.1f);
    EXPECT_EQ(Point(125.0f, 105.0f), pEmitter->getPosition());
    // Hidden, the sprite has no bounding rectangle: (0, 0).
    pSprite->setVisible(false);
    m_pMode->update(0.1f);
    EXPECT_EQ(Point(0.0f, 0.0f), pEmitter->getPosition());
    // Any other anchor value is the position.
    pSprite->setVisible(true);
    pSprite->deleteAllControllers();
    SCAttachEmitter* pOther = new SCAttachEmitter("trail.emitter", 0.0f, m_pMode, 0, 7);
    pEmitter = pOther->getEmitter();
    pSprite->addController(pOther);
    m_pMode->update(0.1f);
    EXPECT_EQ(Point(100.0f, 100.0f), pEmitter->getPosition());
}

TEST_F(SCAttachTest, AttachedParticleIsShownAndHandedToTheMode)
{
    RecordingSpritePtr pSprite = sprite("s", 0, 0, 0);
    m_pMode->addSprite(pSprite);
    ParticlePtr pParticle = new Particle(m_pMode, 50, 60, m_pApp->getImage("dot"), 2);
    pParticle->setLifetime(1.0f);
    pParticle->getSprite()->setVisible(false);
    pSprite->addController(new SCAttachParticle(pParticle, m_pMode));
    EXPECT_EQ(0, m_pMode->getParticles().getLength());
    m_pMode->update(0.1f);
    EXPECT_TRUE(pParticle->getSprite()->isVisible());
    ASSERT_EQ(1, m_pMode->getParticles().getLength());
    EXPECT_EQ(pParticle.getObject(), m_pMode->getParticles().getAt(0).getObject());
    EXPECT_EQ(0, pSprite->getControllerCount());

    // A particle without sprite (a sub-emitter carrier) is handed over too.
    ParticlePtr pCarrier = new Particle(m_pMode, 0, 0, new ParticleEmitter(m_pMode));
    pSprite->addController(new SCAttachParticle(pCarrier, m_pMode));
    m_pMode->update(0.1f);
    EXPECT_EQ(2, m_pMode->getParticles().getLength());
}

TEST_F(SCAttachTest, ParticleInAQueueAppearsWhenTheDelayEnds)
{
    RecordingSpritePtr pSprite = sprite("s", 0, 0, 0);
    m_pMode->addSprite(pSprite);
    ParticlePtr pParticle = new Particle(m_pMode, 50, 60, m_pApp->getImage("dot"), 2);
    pParticle->setLifetime(5.0f);
    pParticle->getSprite()->setVisible(false);
    SCQueue* pQueue = new SCQueue;
    pQueue->add(new SCDelay(0.5f));
    pQueue->add(new SCAttachParticle(pParticle, m_pMode));
    pSprite->addController(pQueue);
    for (int i = 0; i < 4; ++i) {
        m_pMode->update(0.1f);
        EXPECT_FALSE(pParticle->getSprite()->isVisible()) << i;
    }
    EXPECT_EQ(0, m_pMode->getParticles().getLength());
    m_pMode->update(0.1f);
    m_pMode->update(0.1f);
    EXPECT_TRUE(pParticle->getSprite()->isVisible());
    EXPECT_EQ(1, m_pMode->getParticles().getLength());
}

} // namespace
