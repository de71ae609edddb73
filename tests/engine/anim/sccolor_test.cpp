// Alpha, blink and colour controllers, frame by frame: fades absolute and
// relative, the alpha pulse, blinking, tints, the colour pulse (clamped)
// and tints read from a palette.
#include "engine/testutil/controller_test_util.h"

#include "engine/anim/sccolor.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

using namespace controllertest;

namespace {

std::string text(Color const& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

class ColorTest : public ControllerFixture {
protected:
    // One update of the controller at time t of its timer.
    void at(SpriteController* pController, float t)
    {
        pController->getTimer()->setElapsed(t);
        frames(1, 0.0f);
    }
    std::string tint() { return text(m_pSprite->getTint()); }
};

TEST_F(ColorTest, AbsoluteFade)
{
    add(new SCLinearFade(1.0f, 0.0f, 1.0f, true));
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_pSprite->getAlpha());
    frames(1, 0.6f);
    EXPECT_EQ(0.0f, m_pSprite->getAlpha());
    EXPECT_EQ(0, m_pSprite->getControllerCount());

    // From = to: the alpha stays, and the fade still lasts its duration.
    add(new SCLinearFade(0.4f, 0.4f, 1.0f, true));
    frames(3, 0.3f);
    EXPECT_EQ(0.4f, m_pSprite->getAlpha());
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.3f);
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(ColorTest, RelativeFadeMultipliesTheAlphaOfTheMoment)
{
    add(new SCLinearFade(1.0f, 0.5f, 1.0f, false));
    EXPECT_EQ(1.0f, m_pSprite->getAlpha());
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(0.75f, m_pSprite->getAlpha());
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(0.375f, m_pSprite->getAlpha());
    // A relative start scales what the sprite has.
    m_pSprite->setAlpha(0.5f);
    add(new SCLinearFade(0.5f, 0.0f, 1.0f, false));
    EXPECT_FLOAT_EQ(0.25f, m_pSprite->getAlpha());
}

TEST_F(ColorTest, AlphaPulse)
{
    SCSinusoidAlpha* pPulse = add(new SCSinusoidAlpha(1.0f, 0.0f));
    // No start of its own: the alpha is untouched until the first update.
    EXPECT_EQ(1.0f, m_pSprite->getAlpha());
    frames(1, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, m_pSprite->getAlpha());
    frames(1, 0.25f);
    EXPECT_NEAR(1.0f, m_pSprite->getAlpha(), 1e-5f);
    at(pPulse, 0.75f);
    EXPECT_NEAR(0.0f, m_pSprite->getAlpha(), 1e-5f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());

    m_pSprite->deleteAllControllers();
    SCSinusoidAlpha* pRange = add(new SCSinusoidAlpha(0.2f, 0.6f, 2.0f, (float)M_PI / 2.0f));
    at(pRange, 0.0f);
    EXPECT_FLOAT_EQ(0.6f, m_pSprite->getAlpha());
    at(pRange, 0.25f);
    EXPECT_NEAR(0.2f, m_pSprite->getAlpha(), 1e-5f);
}

TEST_F(ColorTest, BlinkShowsForOnSecondsAndHidesForOff)
{
    SCBlink* pBlink = add(new SCBlink(0.3f, 0.3f, 0.0f));
    struct {
        float t;
        bool bVisible;
    } const cases[] = {{0.0f, true}, {0.29f, true}, {0.31f, false}, {0.59f, false},
                       {0.61f, true}, {1.0f, false}, {1000.3f, true}, {1000.7f, false}};
    for (auto const& c : cases) {
        at(pBlink, c.t);
        EXPECT_EQ(c.bVisible, m_pSprite->isVisible()) << "t " << c.t;
    }
    // Endless; finishing sets its time back to 0: visible, and it goes on.
    m_pSprite->finishControllers();
    EXPECT_TRUE(m_pSprite->isVisible());
    EXPECT_EQ(0.0f, pBlink->getTimer()->getElapsed());
    EXPECT_EQ(1, m_pSprite->getControllerCount());

    // With a duration it ends visible at the first update after it.
    m_pSprite->deleteAllControllers();
    SCBlink* pTimed = add(new SCBlink(0.3f, 0.3f, 2.0f));
    at(pTimed, 1.6f);
    EXPECT_FALSE(m_pSprite->isVisible());
    at(pTimed, 2.0f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.01f);
    EXPECT_TRUE(m_pSprite->isVisible());
    EXPECT_EQ(0, m_pSprite->getControllerCount());

    // No period at all: nothing to blink, and no division by it.
    add(new SCBlink(0.0f, 0.0f, 0.0f));
    frames(1, 0.5f);
    EXPECT_FALSE(m_pSprite->isVisible());
}

TEST_F(ColorTest, LinearTintEndsOnTheTargetColourWithItsAlpha)
{
    add(new SCLinearTint(Color(255, 255, 255, 255), Color(255, 0, 0, 128), 1.0f));
    EXPECT_EQ("(255, 255, 255, 255)", tint());
    frames(1, 0.5f);
    EXPECT_EQ("(255, 127, 127, 255)", tint());
    frames(1, 0.5f);
    EXPECT_EQ("(255, 0, 0, 128)", tint());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(ColorTest, ColourPulseSwingsAroundItsBaseAndClamps)
{
    SCPulseColor* pPulse = add(new SCPulseColor(Color(200, 100, 10, 7), Color(100, 100, 100, 7), 1.0f));
    struct {
        float t;
        char const* psTint;
    } const cases[] = {
        {0.0f, "(200, 100, 10, 255)"},
        {(float)M_PI / 2.0f, "(100, 100, 99, 255)"},
        // s = -1: red would be 300 and blue -80; both stay within a byte.
        {3.0f * (float)M_PI / 2.0f, "(255, 100, 0, 255)"},
        // Truncated towards zero: 115.85 and 85.73.
        {1.0f, "(115, 100, 85, 255)"},
    };
    for (auto const& c : cases) {
        at(pPulse, c.t);
        EXPECT_EQ(c.psTint, tint()) << "t " << c.t;
    }
    EXPECT_EQ(1, m_pSprite->getControllerCount());
}

TEST_F(ColorTest, PaletteTintGoesLeftToRightAlongTheFirstRow)
{
    imagetest::MemImagePtr pPalette = new imagetest::MemImage(4, 2, true);
    pPalette->paint([](int x, int y) { return Color((unsigned char)(10 * x), (unsigned char)y, 0, (unsigned char)(100 + x)); });
    add(new SCApplyPalette(ImagePtr(pPalette.getObject()), 1.0f));
    char const* const expected[] = {"(0, 0, 0, 100)", "(10, 0, 0, 101)", "(20, 0, 0, 102)", "(30, 0, 0, 103)"};
    for (char const* psTint : expected) {
        frames(1, 0.25f);
        EXPECT_EQ(psTint, tint());
    }
    EXPECT_EQ(0, m_pSprite->getControllerCount());

    // One pixel wide: that pixel for the whole duration.
    imagetest::MemImagePtr pOne = new imagetest::MemImage(1, 1, true);
    pOne->paint([](int, int) { return Color(1, 2, 3, 4); });
    add(new SCApplyPalette(ImagePtr(pOne.getObject()), 1.0f));
    for (int i = 0; i < 4; ++i) {
        frames(1, 0.25f);
        EXPECT_EQ("(1, 2, 3, 4)", tint());
    }
}

} // namespace
