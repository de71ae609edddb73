// Image controllers seen on the screen: a wipe, a reveal, a progress bar,
// an image swap and an animation player, driven by the application's
// update walk at 60 frames per second and read back from a real OpenGL
// window after a known number of frames.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"

#include "engine/anim/scimage.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/sprite.h"

#include <gtest/gtest.h>

using namespace tilestest;

namespace {

const RGB RED{255, 0, 0};
const RGB GREEN{0, 255, 0};
const RGB BLUE{0, 0, 255};

class ImageControllerDrawTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        add(solid(800, 600, Color(0, 0, 255, 255)), 0.0f, 0.0f, 0);
    }
    // n frames of the update walk with 1/60 s each, then one drawn frame.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pApp->update(1.0f / 60.0f);
        m_pApp->setSkipUpdate(true);
        frame();
    }
};

TEST_F(ImageControllerDrawTest, AWipeCropsFromTheRight)
{
    SpritePtr pSprite = add(solid(100, 40, Color(255, 0, 0, 255)), 100.0f, 100.0f, 1);
    pSprite->addController(new SCWipe(2, false, 1.0f, true));
    frames(15);
    EXPECT_TRUE(near(RED, pixel(170, 120))) << "inside the left 75 columns";
    EXPECT_TRUE(near(BLUE, pixel(180, 120))) << "right of them";
    frames(15);
    EXPECT_TRUE(near(RED, pixel(145, 120)));
    EXPECT_TRUE(near(BLUE, pixel(155, 120)));
    frames(31);
    EXPECT_TRUE(near(BLUE, pixel(101, 120)));
    EXPECT_FALSE(pSprite->getMode());
}

TEST_F(ImageControllerDrawTest, ARevealUncoversAndAProgressBarGrows)
{
    m_pApp->addImage("revealed", solid(300, 50, Color(0, 255, 0, 255)), false);
    m_pApp->addImage("bar", solid(20, 60, Color(255, 0, 0, 255)), false);
    SpritePtr pReveal = add(ImagePtr(), 100.0f, 100.0f, 1);
    pReveal->addController(new SCReveal(2, 120.0f, "revealed"));
    SpritePtr pBar = add(solid(20, 60, Color(255, 255, 255, 255)), 500.0f, 400.0f, 1);
    pBar->addController(new SCVerticalProgress(60, 30.0f, "bar"));
    frames(30);
    // Half a second: 60 columns uncovered, 15 rows of the bar.
    EXPECT_TRUE(near(GREEN, pixel(158, 125)));
    EXPECT_TRUE(near(BLUE, pixel(162, 125)));
    // The bar's bottom stays where the whole picture's bottom would be
    // (row 459); its own white image is gone.
    EXPECT_TRUE(near(RED, pixel(510, 446)));
    EXPECT_TRUE(near(RED, pixel(510, 458)));
    EXPECT_TRUE(near(BLUE, pixel(510, 443))) << "above the rows uncovered";
    EXPECT_TRUE(near(BLUE, pixel(510, 461)));
    frames(90);
    EXPECT_TRUE(near(RED, pixel(510, 401))) << "all 60 rows after 2 s";
    EXPECT_TRUE(near(GREEN, pixel(338, 101))) << "240 columns after 2 s";
    EXPECT_TRUE(near(BLUE, pixel(342, 101)));
}

TEST_F(ImageControllerDrawTest, AnImageSwapAndAnAnimation)
{
    SpritePtr pSwap = add(solid(40, 40, Color(255, 0, 0, 255)), 300.0f, 300.0f, 1);
    pSwap->addController(new SCReplaceImage(solid(40, 40, Color(0, 255, 0, 255))));

    AnimationPtr pAnim = new Animation(10.0f);
    pAnim->addSequence("flash", false, 0.0f);
    pAnim->addFrame("flash", solid(30, 30, Color(255, 0, 0, 255)), 1);
    pAnim->addFrame("flash", solid(30, 30, Color(0, 255, 0, 255)), 2);
    AnimSpritePtr pAnimated = new AnimSprite(pAnim, 600, 100, 1);
    m_pMode->addSprite(pAnimated);
    pAnimated->addController(new SCPlayAnimation(true, false));

    frames(1);
    EXPECT_TRUE(near(GREEN, pixel(320, 320)));
    EXPECT_TRUE(near(RED, pixel(615, 115)));
    frames(6);
    EXPECT_TRUE(near(GREEN, pixel(615, 115))) << "the second frame after 0.1 s";
    frames(12);
    EXPECT_TRUE(near(GREEN, pixel(615, 115)));
    frames(6);
    EXPECT_TRUE(near(BLUE, pixel(615, 115))) << "the end of the animation removed it";
}

} // namespace
