// The fade-out that ends a scene: every sprite of the faded mode goes from
// its own alpha to 0 over half a second while the screen below shows
// through, no input reaches any mode meanwhile, and the mode below is the
// active top afterwards, activated exactly once. A mode whose topmost
// sprite never finishes its controllers, and one without sprites, end on
// the transition's own clock.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/story_test_util.h"

#include "engine/anim/sccolor.h"
#include "game/story/trnfadeout.h"

#include <gtest/gtest.h>

using namespace tilestest;
using storytest::BaseMode;

namespace {

const RGB RED{220, 40, 40};
const RGB BLUE{40, 60, 220};
const RGB GREY{100, 100, 100};

class FadeOutTest : public storytest::StoryFixture {
protected:
    // The screen below: grey all over. The faded mode: a red and a blue
    // square, the blue one half transparent, and an invisible third.
    BaseMode* pushScene()
    {
        m_pBase->addSprite(new Sprite(solid(800, 600, Color(100, 100, 100, 255)), 0, 0, 0));
        BaseMode* pScene = new BaseMode;
        m_pApp->pushMode(pScene);
        m_pRed = new Sprite(solid(100, 100, Color(220, 40, 40, 255)), 100, 100, 1);
        m_pBlue = new Sprite(solid(100, 100, Color(40, 60, 220, 255)), 300, 100, 2);
        m_pBlue->setAlpha(0.5f);
        m_pGhost = new Sprite(solid(100, 100, Color(0, 255, 0, 255)), 500, 100, 3);
        m_pGhost->setAlpha(0.0f);
        pScene->addSprite(m_pRed);
        pScene->addSprite(m_pBlue);
        pScene->addSprite(m_pGhost);
        pScene->addFlags(GameMode::MF_DRAW_BELOW);
        m_pBase->m_events.clear();
        return pScene;
    }

    SpritePtr m_pRed, m_pBlue, m_pGhost;
};

// The expected colour of a square of alpha a over the grey.
RGB over(RGB const& c, float a)
{
    return RGB{(int)(c.r * a + GREY.r * (1 - a) + 0.5f), (int)(c.g * a + GREY.g * (1 - a) + 0.5f),
               (int)(c.b * a + GREY.b * (1 - a) + 0.5f)};
}

TEST_F(FadeOutTest, EachSpriteFadesFromItsOwnAlphaAndTheModeBelowIsActivatedOnce)
{
    BaseMode* pScene = pushScene();
    step();
    EXPECT_TRUE(near(RED, pixel(150, 150)));
    EXPECT_TRUE(near(over(BLUE, 0.5f), pixel(350, 150), 3));

    pScene->endModeWithTransition(new TrnFadeOut(0.5f));
    // A quarter of a second in: half way down from each sprite's alpha.
    steps(15);
    EXPECT_NEAR(0.5f, m_pRed->getAlpha(), 0.02f);
    EXPECT_NEAR(0.25f, m_pBlue->getAlpha(), 0.02f);
    EXPECT_EQ(0.0f, m_pGhost->getAlpha());
    EXPECT_TRUE(near(over(RED, 0.5f), pixel(150, 150), 4));
    EXPECT_TRUE(near(over(BLUE, 0.25f), pixel(350, 150), 4));
    EXPECT_TRUE(near(GREY, pixel(550, 150)));

    // Clicks and keys meanwhile reach neither the faded mode nor the one
    // below.
    clickAt(150, 150);
    tapKey(XK_space);
    EXPECT_FALSE(pScene->heardInput());
    EXPECT_FALSE(m_pBase->heardInput());
    EXPECT_EQ(0, m_pBase->count("activated"));

    // Half a second after the start the scene is gone, the screen below is
    // the top and was activated exactly once.
    int nFrames = 15;
    while (m_pApp->getTopMode() != m_pBase && nFrames < 40) {
        step();
        ++nFrames;
    }
    EXPECT_EQ(m_pBase, m_pApp->getTopMode());
    EXPECT_NEAR(30, nFrames, 2);
    steps(5);
    EXPECT_EQ(1, m_pBase->count("activated"));
    EXPECT_TRUE(near(GREY, pixel(150, 150)));
    EXPECT_TRUE(near(GREY, pixel(350, 150)));
    clickAt(150, 150);
    EXPECT_EQ(1, m_pBase->count("up 1 150,150"));
}

TEST_F(FadeOutTest, ANeverEndingControllerOrNoSpriteDoesNotHoldTheFadeUp)
{
    for (bool bSprites : {true, false}) {
        BaseMode* pScene;
        if (bSprites) {
            pScene = pushScene();
            // The topmost sprite keeps an endless pulse: its fade ends but its
            // controllers never do.
            m_pGhost->addController(new SCSinusoidAlpha(0.0f, 0.0f, 1.0f, 0.0f));
        } else {
            pScene = new BaseMode;
            m_pApp->pushMode(pScene);
            m_pBase->m_events.clear();
        }
        pScene->endModeWithTransition(new TrnFadeOut(0.5f));
        int nFrames = 0;
        while (m_pApp->getTopMode() != m_pBase && nFrames < 120) {
            step();
            ++nFrames;
        }
        EXPECT_EQ(m_pBase, m_pApp->getTopMode()) << bSprites;
        EXPECT_NEAR(30, nFrames, 2) << bSprites;
        steps(3);
        EXPECT_EQ(1, m_pBase->count("activated")) << bSprites;
        EXPECT_ANY_THROW(m_pApp->getModeAt(1)) << bSprites;
    }
}

} // namespace
