// Controllers seen on the screen: a sprite moved and faded by controllers,
// driven by the application's update walk at a fixed 60 frames per second,
// read back from a real OpenGL window after a known number of frames.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

const RGB RED{255, 0, 0};
const RGB BLUE{0, 0, 255};

class ControllerDrawTest : public DrawFixture {
protected:
    // n frames: the update walk with 1/60 s each, then one drawn frame
    // (whose own update, timed by the clock, is skipped).
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pApp->update(1.0f / 60.0f);
        m_pApp->setSkipUpdate(true);
        frame();
    }
};

TEST_F(ControllerDrawTest, AMovedAndFadedSpriteIsWhereAndAsOpaqueAsItsFramesSay)
{
    add(solid(800, 600, Color(0, 0, 255, 255)), 0.0f, 0.0f, 0);
    SpritePtr pSprite = add(solid(40, 40, Color(255, 0, 0, 255)), 0.0f, 0.0f, 1);
    // Over one second: from (100, 100) to (400, 300), opaque to clear;
    // then it leaves the mode.
    pSprite->addController(new SCLinearPath(Point(100, 100), Point(400, 300), 1.0f, SCLinearPath::BY_DURATION));
    pSprite->addController(new SCLinearFade(1.0f, 0.0f, 1.0f, true));
    pSprite->addController(new SCRemoveWhenDone);

    frames(0);
    EXPECT_TRUE(near(RED, pixel(120, 120)));

    // Half way: at (250, 200), half transparent over the blue.
    frames(30);
    EXPECT_TRUE(near(RGB{128, 0, 127}, pixel(270, 220), 3)) << "the sprite's middle";
    EXPECT_TRUE(near(RGB{128, 0, 127}, pixel(251, 201), 3)) << "its top-left corner";
    EXPECT_TRUE(near(BLUE, pixel(248, 220))) << "left of it";
    EXPECT_TRUE(near(BLUE, pixel(270, 242))) << "below it";
    EXPECT_TRUE(near(BLUE, pixel(120, 120))) << "where it started";

    // Three quarters: a quarter of the red left.
    frames(15);
    EXPECT_TRUE(near(RGB{64, 0, 191}, pixel(345, 265), 3));
    EXPECT_TRUE(near(BLUE, pixel(270, 220)));

    // At the end it is fully transparent at (400, 300) and gone. Sixty
    // steps of 1/60 s add up to a hair less than one second in single
    // precision, so the tweens land on their ends in the 61st frame.
    frames(15);
    EXPECT_EQ(pSprite->getMode(), m_pMode);
    frames(1);
    EXPECT_EQ(Point(400, 300), pSprite->getPosition());
    EXPECT_EQ(0.0f, pSprite->getAlpha());
    EXPECT_EQ(nullptr, pSprite->getMode());
    EXPECT_TRUE(near(BLUE, pixel(420, 320)));
}

} // namespace
