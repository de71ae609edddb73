// Scale and rotation controllers, frame by frame: linear scales, the scale
// pulse, the grow-and-bounce arc (also on mirrored sprites), turns by speed
// and between two angles, the angle swing, and the whole-mode bounce.
#include "engine/testutil/controller_test_util.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scscale.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

using namespace controllertest;

namespace {

class ScaleTest : public ControllerFixture {
protected:
    void at(SpriteController* pController, float t)
    {
        pController->getTimer()->setElapsed(t);
        frames(1, 0.0f);
    }
};

TEST_F(ScaleTest, LinearScalesEndExactlyOnTheirTargets)
{
    add(new SCQueue(KEL::List<SpriteController*>(new SCScale(1.0f, 1.8f, 0.3f), new SCScale(1.8f, 1.0f, 0.3f))));
    frames(1, 0.1f);
    EXPECT_FLOAT_EQ(1.0f + 0.8f / 3.0f, m_pSprite->getScaleX());
    EXPECT_EQ(m_pSprite->getScaleX(), m_pSprite->getScaleY());
    frames(2, 0.1f);
    EXPECT_EQ(1.8f, m_pSprite->getScaleX());
    EXPECT_EQ(1.8f, m_pSprite->getScaleY());
    frames(4, 0.1f);
    EXPECT_EQ(1.0f, m_pSprite->getScaleX());
    EXPECT_EQ(1.0f, m_pSprite->getScaleY());

    m_pSprite->deleteAllControllers();
    add(new SCScale(1.0f, 3.0f, -1.0f, -2.0f, 1.0f));
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(2.0f, m_pSprite->getScaleX());
    EXPECT_FLOAT_EQ(-1.5f, m_pSprite->getScaleY());
    frames(1, 0.5f);
    EXPECT_EQ(3.0f, m_pSprite->getScaleX());
    EXPECT_EQ(-2.0f, m_pSprite->getScaleY());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(ScaleTest, ScalePulse)
{
    SCSinusoidScale* pPulse = add(new SCSinusoidScale(0.5f, 1.5f, 1.0f, 0.0f));
    // Written at once, for time 0: the middle of the range.
    EXPECT_FLOAT_EQ(1.0f, m_pSprite->getScaleX());
    at(pPulse, 0.25f);
    EXPECT_NEAR(1.5f, m_pSprite->getScaleX(), 1e-5f);
    EXPECT_EQ(m_pSprite->getScaleX(), m_pSprite->getScaleY());
    at(pPulse, 0.75f);
    EXPECT_NEAR(0.5f, m_pSprite->getScaleX(), 1e-5f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
}

TEST_F(ScaleTest, GrowBounceFollowsItsArc)
{
    add(new SCGrowBounce(0.5f, 1.2f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(0.5f, m_pSprite->getScaleX());
    frames(1, 0.5f);
    EXPECT_NEAR(1.154f, m_pSprite->getScaleX(), 5e-4f);
    frames(1, 0.5f);
    EXPECT_EQ(1.0f, m_pSprite->getScaleX());
    EXPECT_EQ(0, m_pSprite->getControllerCount());

    // The dialogs' pop: from 0 past 1.0 up to 1.1 at about 0.785 of the
    // duration, and back to 1.0.
    SCGrowBounce* pPop = add(new SCGrowBounce(0.0f, 1.1f, 1.0f, 1.0f));
    EXPECT_EQ(0.0f, m_pSprite->getScaleX());
    at(pPop, 0.5f);
    EXPECT_LT(m_pSprite->getScaleX(), 1.0f);
    at(pPop, 0.6f);
    EXPECT_GT(m_pSprite->getScaleX(), 1.0f);
    at(pPop, 0.785f);
    EXPECT_NEAR(1.1f, m_pSprite->getScaleX(), 1e-4f);
    // Its end is the end scale itself, not the arc's 1.0000012.
    at(pPop, 1.0f);
    EXPECT_EQ(1.0f, m_pSprite->getScaleX());
    EXPECT_EQ(1.0f, m_pSprite->getScaleY());
}

TEST_F(ScaleTest, GrowBounceKeepsAMirroredSpriteMirrored)
{
    for (float fStart : {0.5f, 0.0f}) {
        SCOPED_TRACE(fStart);
        m_pSprite->setScale(-1.0f, 1.0f);
        add(new SCGrowBounce(fStart, 1.1f, 1.0f, 1.0f));
        frames(1, 0.25f);
        EXPECT_LT(m_pSprite->getScaleX(), 0.0f);
        EXPECT_GT(m_pSprite->getScaleY(), 0.0f);
        frames(3, 0.25f);
        EXPECT_EQ(-1.0f, m_pSprite->getScaleX());
        EXPECT_EQ(1.0f, m_pSprite->getScaleY());
    }
}

TEST_F(ScaleTest, GrowBounceOutsideItsDomainStaysANumber)
{
    struct {
        float fStart, fMax, fEnd, fDuration, fScale;
    } const cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, // no max
        {0.0f, 1.1f, 1.0f, 0.0f, 1.0f}, // no duration: the end at once
        {2.0f, 1.0f, 3.0f, 1.0f, 1.0f}, // ratios beyond 1: asin(1) at both ends
    };
    for (auto const& c : cases) {
        m_pSprite->setScale(1.0f);
        add(new SCGrowBounce(c.fStart, c.fMax, c.fEnd, c.fDuration));
        frames(2, 0.5f);
        EXPECT_NEAR(c.fScale, m_pSprite->getScaleX(), 1e-4f) << c.fStart << " " << c.fMax << " " << c.fEnd;
        m_pSprite->deleteAllControllers();
    }
}

TEST_F(ScaleTest, RotateBetweenTwoAnglesTakesTheShorterWayUnwrapped)
{
    add(new SCRotate(350.0f, 10.0f, 1.0f));
    EXPECT_EQ(350.0f, m_pSprite->getAngle());
    for (float fAngle : {355.0f, 360.0f, 365.0f, 370.0f}) {
        frames(1, 0.25f);
        EXPECT_FLOAT_EQ(fAngle, m_pSprite->getAngle());
    }
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(ScaleTest, RotateBySpeedForEver)
{
    add(new SCRotate(90.0f));
    // The speed form does not touch the angle when it starts.
    EXPECT_EQ(0.0f, m_pSprite->getAngle());
    frames(16, 0.25f);
    EXPECT_FLOAT_EQ(360.0f, m_pSprite->getAngle());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    // Finishing does not end it.
    m_pSprite->finishControllers();
    EXPECT_EQ(1, m_pSprite->getControllerCount());

    // Speed 0 keeps the angle it finds.
    m_pSprite->deleteAllControllers();
    m_pSprite->setAngle(33.0f);
    add(new SCRotate(0.0f));
    frames(3, 0.5f);
    EXPECT_EQ(33.0f, m_pSprite->getAngle());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
}

TEST_F(ScaleTest, AngleSwing)
{
    SCSinusoidRotate* pSwing = add(new SCSinusoidRotate(10.0f, 20.0f, 2.0f, 0.0f));
    EXPECT_EQ(10.0f, m_pSprite->getAngle());
    at(pSwing, 0.5f);
    EXPECT_NEAR(30.0f, m_pSprite->getAngle(), 1e-3f);
    at(pSwing, 1.5f);
    EXPECT_NEAR(-10.0f, m_pSprite->getAngle(), 1e-2f);
    at(pSwing, 1000.0f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());

    m_pSprite->deleteAllControllers();
    add(new SCSinusoidRotate(0.0f, 45.0f, 4.0f, 1.0f));
    frames(1, 1.0f);
    EXPECT_NEAR(45.0f, m_pSprite->getAngle(), 1e-3f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(ScaleTest, WholeModeBouncesAboutOneAnchorOnCopiesOfItsImages)
{
    // Two sprites of the mode share one image with another mode's sprite.
    ImagePtr pShared = modestest::makeImage(20, 10, 0, 0);
    SpritePtr pA = new Sprite(pShared, 100, 100, 1);
    SpritePtr pB = new Sprite(pShared, 300, 200, 2);
    SpritePtr pBare = new Sprite(Point(5, 5), 0);
    m_pMode->addSprite(pA);
    m_pMode->addSprite(pB);
    m_pMode->addSprite(pBare);
    enginetest::RecordingMode* pOther = ownMode("Other");
    SpritePtr pElsewhere = new Sprite(pShared, 0, 0, 0);
    pOther->addSprite(pElsewhere);
    m_pMode->removeSprite(m_pSprite);

    growBounceModeSprites(m_pMode, Point(200, 150), 0.0f, 1.1f, 1.0f, 1.0f);
    EXPECT_EQ(pShared, pElsewhere->getImage());
    EXPECT_EQ(Point(0, 0), pShared->getInsPoint());
    for (SpritePtr p : {pA, pB}) {
        EXPECT_NE(pShared, p->getImage());
        EXPECT_EQ(Point(200, 150), p->getPosition());
        EXPECT_EQ(1, p->getControllerCount());
        EXPECT_EQ(0.0f, p->getScaleX());
    }
    EXPECT_EQ(Point(100, 50), pA->getImage()->getInsPoint());
    EXPECT_EQ(Point(-100, -50), pB->getImage()->getInsPoint());
    EXPECT_EQ(0, pBare->getControllerCount());
    EXPECT_EQ(Point(5, 5), pBare->getPosition());

    frames(4, 0.25f);
    // At the end each picture is back where it was, at scale 1, its
    // rectangle its image's own to the pixel.
    for (SpritePtr p : {pA, pB}) {
        EXPECT_EQ(1.0f, p->getScaleX());
        EXPECT_EQ(0, p->getControllerCount());
    }
    Rect const rcA = pA->getBoundingRect(), rcB = pB->getBoundingRect();
    EXPECT_EQ((std::vector<int>{100, 100, 120, 110}), (std::vector<int>{rcA.left, rcA.top, rcA.right, rcA.bottom}));
    EXPECT_EQ((std::vector<int>{300, 200, 320, 210}), (std::vector<int>{rcB.left, rcB.top, rcB.right, rcB.bottom}));
    pOther->removeSprite(pElsewhere);
}

} // namespace
