// Motion controllers, frame by frame through the mode's controller pass:
// straight paths by duration and by speed, absolute and relative, a
// vertical parabola, a sine swing, and the one-shot placements.
#include "engine/testutil/controller_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "kel/error.h"

#include <gtest/gtest.h>

using namespace controllertest;

namespace {

class MotionTest : public ControllerFixture {
protected:
    void expectAt(float fX, float fY, float fTolerance = 1e-4f)
    {
        EXPECT_NEAR(fX, m_pSprite->getPosition().x, fTolerance);
        EXPECT_NEAR(fY, m_pSprite->getPosition().y, fTolerance);
    }
};

TEST_F(MotionTest, AbsolutePathStartsAtItsOriginAndSnapsOntoItsEnd)
{
    m_pSprite->setPosition(500.0f, 500.0f);
    add(new SCLinearPath(Point(10, 20), Point(110, 70), 1.0f, SCLinearPath::BY_DURATION));
    expectAt(10, 20);
    frames(1, 0.25f);
    expectAt(35, 32.5f);
    frames(2, 0.25f);
    expectAt(85, 57.5f);
    // The last frame overshoots the duration and lands exactly on the end.
    frames(1, 0.4f);
    EXPECT_EQ(Point(110, 70), m_pSprite->getPosition());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

// A controller needs no application and no mode: the sprite's own update
// runs it.
TEST(ControllerWithoutApplication, APathMovesASpriteOfNoMode)
{
    ASSERT_EQ(nullptr, GameApp::getInstance());
    SpritePtr pSprite = new Sprite();
    pSprite->addController(new SCLinearPath(Point(0, 0), Point(100, 40), 1.0f, SCLinearPath::BY_DURATION));
    pSprite->updateControllers(0.5f);
    EXPECT_NEAR(50.0f, pSprite->getPosition().x, 0.01f);
    EXPECT_NEAR(20.0f, pSprite->getPosition().y, 0.01f);
    pSprite->updateControllers(0.6f);
    EXPECT_EQ(Point(100, 40), pSprite->getPosition());
    EXPECT_EQ(0, pSprite->getControllerCount());
}

TEST_F(MotionTest, RelativePathsAddUpAndKeepOtherMoves)
{
    m_pSprite->setPosition(10.0f, 10.0f);
    add(new SCLinearPath(Point(100, 0), 1.0f, SCLinearPath::BY_DURATION));
    add(new SCLinearPath(Point(0, 50), 1.0f, SCLinearPath::BY_DURATION));
    frames(1, 0.5f);
    expectAt(60, 35);
    // A move made by other code during the path is kept, and nothing snaps.
    m_pSprite->move(Point(1000, 0));
    frames(1, 0.5f);
    expectAt(1110, 60);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(MotionTest, PathBySpeed)
{
    // 200 pixels at 400 per second: half a second.
    add(new SCLinearPath(Point(0, 0), Point(120, 160), 400.0f, SCLinearPath::BY_SPEED));
    frames(1, 0.25f);
    expectAt(60, 80);
    frames(1, 0.25f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
    // Speed 0: 100000 seconds.
    SCLinearPath* pSlow = add(new SCLinearPath(Point(0, 0), Point(100, 0), 0.0f, SCLinearPath::BY_SPEED));
    EXPECT_EQ(100000.0f, pSlow->getTimer()->getDuration());
    frames(1, 1.0f);
    expectAt(0.001f, 0);
}

TEST_F(MotionTest, UnsupportedPathType)
{
    testrows::eachRow({-1, 2}, [&](int eType) {
        try {
            SCLinearPath path(Point(1, 1), 1.0f, eType);
            FAIL() << "eType " << eType << " was accepted";
        } catch (KEL::FatalErrorException& e) {
            EXPECT_STREQ("Unsupported eType", e.getMessage());
        }
    });
}

TEST_F(MotionTest, VerticalParabola)
{
    add(new SCVerticalParabola(Point(0, 300), Point(100, 300), 200.0f, 1.0f));
    // The base start: the sprite is first placed by the first update.
    expectAt(0, 0);
    frames(1, 0.25f);
    expectAt(25, 243.75f);
    frames(1, 0.25f);
    expectAt(50, 225);
    frames(2, 0.25f);
    expectAt(100, 300);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(MotionTest, SinusoidPathSwingsThroughItsCentre)
{
    SCSinusoidPath* pSwing = add(new SCSinusoidPath(Point(0, 0), Point(10, 0), 1.0f, 0.0f));
    expectAt(0, 0);
    frames(1, 0.25f);
    expectAt(10, 0, 1e-3f);
    frames(2, 0.25f);
    expectAt(-10, 0, 1e-2f);
    // Endless; finishing puts it back at a and it goes on swinging.
    frames(100, 0.25f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    m_pSprite->finishControllers();
    expectAt(0, 0);
    EXPECT_EQ(0.0f, pSwing->getTimer()->getElapsed());
    EXPECT_EQ(1, m_pSprite->getControllerCount());

    // With a duration it ends.
    m_pSprite->deleteAllControllers();
    add(new SCSinusoidPath(Point(5, 5), Point(5, 15), 2.0f, 1.0f));
    frames(1, 0.5f);
    expectAt(5, 15, 1e-3f);
    frames(1, 0.5f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
    // Half a swing of 6.28 rather than 2 pi: sin(3.14) * 10 is 0.016.
    expectAt(5, 5.0159f, 1e-3f);
}

TEST_F(MotionTest, OneShotPlacementsActInTheirFirstUpdate)
{
    ImagePtr pImage = m_pSprite->getImage();
    SpritePtr pSharing = new Sprite(pImage, 0, 0, 0);
    m_pMode->addSprite(pSharing);
    add(new SCQueue(KEL::List<SpriteController*>(new SCSetPosition(Point(7, 8)),
                                                 new SCSetScreenPosition(Point(40, 50), ALIGN_RIGHT | ALIGN_BOTTOM),
                                                 new SCSetInsPoint(ALIGN_HCENTER | ALIGN_VCENTER),
                                                 new SCSetZOrder(4))));
    expectAt(0, 0);
    frames(1, 0.01f);
    expectAt(7, 8);
    frames(1, 0.01f);
    expectAt(40, 50);
    // The image itself changes: every sprite showing it is affected.
    EXPECT_EQ(Point(9, 9), pImage->getInsPoint());
    frames(1, 0.01f);
    EXPECT_EQ(Point(5, 5), pImage->getInsPoint());
    EXPECT_EQ(0, m_pSprite->getZOrder());
    frames(1, 0.01f);
    EXPECT_EQ(4, m_pSprite->getZOrder());
    EXPECT_EQ(pSharing, m_pMode->getSprites().getHead()) << "the sprite moved up among the mode's layers";

    // A sprite without an image is only moved.
    SpritePtr pBare = new Sprite();
    m_pMode->addSprite(pBare);
    pBare->addController(new SCSetScreenPosition(Point(3, 4), ALIGN_RIGHT));
    pBare->addController(new SCSetInsPoint(ALIGN_RIGHT));
    frames(1, 0.01f);
    EXPECT_EQ(Point(3, 4), pBare->getPosition());
    EXPECT_EQ(0, pBare->getControllerCount());
}

} // namespace
