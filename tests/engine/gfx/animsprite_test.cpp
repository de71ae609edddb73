// Animated sprites: the start on the default sequence, frame timing at a
// rate, at a total duration and with repeat counts, looping and one-shot
// ends, several frames passed in one update, frames set by hand, hidden
// sprites, missing sequences, sequences that add no time in a pass, the
// backward property search; and the inert flash sprite.
#include "engine/testutil/image_test_util.h"

#include "engine/gfx/animsprite.h"
#include "engine/gfx/flashsprite.h"

#include <vector>

using imagetest::ImageTestWorld;
using imagetest::MemImage;

namespace {

// Each test gets fresh images and an animation of its own, so a sequence added in one test cannot
// show up in another.
class AnimSpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Six distinct image objects, 10 to 15 wide. Tests tell frames apart by object identity,
        // and no sequence built by addSequence may have more than six frames.
        for (int i = 0; i < 6; ++i)
            m_images.push_back(new MemImage(10 + i, 10, true));
        m_pAnim = new Animation(10.0f);
        m_pAnim->setName("test");
    }

    // A sequence of n frames of the images 0.. with the repeat counts.
    void addSequence(char const* psName, bool bLoop, float fFps, std::vector<int> const& repeats)
    {
        m_pAnim->addSequence(psName, bLoop, fFps);
        // Frame i shows image i, so image(n) is the picture expected while frame n is current. The
        // index into m_images is not checked, so repeats must not be longer than that list.
        for (size_t i = 0; i < repeats.size(); ++i)
            m_pAnim->addFrame(psName, m_images[i], repeats[i]);
    }

    Image* image(int nFrame) { return m_images[(size_t)nFrame].getObject(); }

    // Declared first, so it is built before the images and the animation and destroyed after them.
    ImageTestWorld m_world;
    std::vector<ImagePtr> m_images;
    AnimationPtr m_pAnim;
};

TEST_F(AnimSpriteTest, FourFramesAtTenFramesASecond)
{
    // The second pass adds "walk" again on the same animation. That has to replace the first one:
    // with eight frames the 0.46 s played below would reach frame 4 instead of stopping at 3.
    for (bool bLoop : {true, false}) {
        SCOPED_TRACE(bLoop ? "looping" : "once");
        addSequence("walk", bLoop, 10.0f, {1, 1, 1, 1});
        m_pAnim->setDefaultSequence("walk");
        AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 5, 6, 2);
        EXPECT_TRUE(pSprite->isPlaying());
        EXPECT_EQ(image(0), pSprite->getImage().getObject());
        EXPECT_FLOAT_EQ(0.1f, pSprite->getFrameDuration());

        // update returns true when there is something new to draw, not only when the frame number
        // changed, so the first call reports true after half a frame.
        EXPECT_TRUE(pSprite->update(0.05f)) << "the first frame is still fresh";
        EXPECT_EQ(0, pSprite->getFrame());
        EXPECT_FALSE(pSprite->update(0.01f)) << "no longer fresh, no frame passed";
        EXPECT_TRUE(pSprite->update(0.05f));
        EXPECT_EQ(1, pSprite->getFrame());
        EXPECT_EQ(image(1), pSprite->getImage().getObject());

        // 0.35 s from the start of frame 1 passes frames 2 and 3.
        EXPECT_TRUE(pSprite->update(0.35f));
        // Played so far: 0.05 + 0.01 + 0.05 + 0.35 = 0.46 s, while the four frames end at 0.4 s. A
        // loop is then 0.06 s into frame 0 again; a one-shot stays on frame 3 and stops.
        if (bLoop) {
            EXPECT_EQ(0, pSprite->getFrame());
            EXPECT_EQ(image(0), pSprite->getImage().getObject());
            EXPECT_TRUE(pSprite->isPlaying());
        } else {
            EXPECT_EQ(3, pSprite->getFrame());
            EXPECT_EQ(image(3), pSprite->getImage().getObject());
            EXPECT_FALSE(pSprite->isPlaying());
            EXPECT_FALSE(pSprite->update(1.0f));
        }
    }
}

TEST_F(AnimSpriteTest, RatesDurationsAndRepeatCounts)
{
    addSequence("walk", false, 10.0f, {3, 1, 2, 1});
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);

    // A frame of repeat 3 at 10 fps stays 0.3 s.
    pSprite->update(0.29f);
    EXPECT_EQ(0, pSprite->getFrame());
    pSprite->update(0.02f);
    EXPECT_EQ(1, pSprite->getFrame());

    // A negative rate is minus the whole duration, divided by the frame
    // count whatever the repeat counts.
    pSprite->setSequence("walk", -2.0f, -1);
    // The unit is 2.0 s / 4 frames = 0.5 s, and frame 0 is held for three units. With 7 units in
    // the sequence a whole pass takes 3.5 s, not 2 s.
    EXPECT_FLOAT_EQ(1.5f, pSprite->getFrameDuration()) << "0.5 s a frame time, 3 times";
    // A negative time asks for the frame's own duration: one unit of 0.5 s for frame 1, which has
    // a repeat of 1.
    pSprite->setFrame(1, -1.0f);
    EXPECT_FLOAT_EQ(0.5f, pSprite->getFrameDuration());

    // A rate of 0 everywhere shows the first frame and stands still.
    addSequence("still", true, 0.0f, {1, 1});
    // A rate of 0 given to setSequence falls back on the sequence's own rate, so that one has to
    // be 0 too for the sprite to stand still.
    m_pAnim->setSequenceFps("still", 0.0f);
    pSprite->setSequence("still", 0.0f, -1);
    EXPECT_FALSE(pSprite->isPlaying());
    EXPECT_EQ(image(0), pSprite->getImage().getObject());
    EXPECT_FALSE(pSprite->update(5.0f));
    // play cannot start a sequence without a rate; the sprite goes on reporting that it is
    // stopped.
    pSprite->play();
    EXPECT_FALSE(pSprite->isPlaying());
}

TEST_F(AnimSpriteTest, TheLoopArgumentOverridesTheSequence)
{
    addSequence("loops", true, 10.0f, {1, 1});
    addSequence("once", false, 10.0f, {1, 1});
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);
    // For nLoop, -1 keeps the sequence's own flag, 0 forces a single pass and other values force
    // looping. The 7 is a plain yes, not a number of passes.
    struct Case {
        char const* psSequence;
        int nLoop;
        bool bLoops;
    } const cases[] = {{"loops", 0, false}, {"once", 1, true}, {"loops", -1, true}, {"once", -1, false},
                       {"once", 7, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.psSequence) + " " + std::to_string(c.nLoop));
        pSprite->setSequence(c.psSequence, 0.0f, c.nLoop);
        // 0.25 s passes both 0.1 s frames: a loop is back on frame 0, a single pass rests on frame
        // 1. The sprite is reused, so setSequence must also restart it from frame 0 after a case
        // that ended on frame 1.
        pSprite->update(0.25f);
        EXPECT_EQ(c.bLoops, pSprite->isPlaying());
        EXPECT_EQ(c.bLoops ? 0 : 1, pSprite->getFrame());
    }
}

TEST_F(AnimSpriteTest, FramesSetByHand)
{
    addSequence("walk", true, 10.0f, {1, 1, 1, 1});
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);

    pSprite->setFrame(2, 0.02f);
    EXPECT_EQ(image(2), pSprite->getImage().getObject());
    pSprite->update(0.019f);
    EXPECT_EQ(2, pSprite->getFrame());
    pSprite->update(0.002f);
    EXPECT_EQ(3, pSprite->getFrame()) << "the time set replaced the frame's";

    // An index outside is kept but shows nothing new; the next advance wraps.
    pSprite->setFrame(9, 0.5f);
    EXPECT_EQ(9, pSprite->getFrame());
    EXPECT_EQ(image(3), pSprite->getImage().getObject());
    // The 0.5 s given with index 9 does not hold the sprite: 0.15 s is enough to leave it, and the
    // advance goes to 0, not to 10.
    pSprite->update(0.15f);
    EXPECT_EQ(0, pSprite->getFrame());
    EXPECT_EQ(image(0), pSprite->getImage().getObject());
}

TEST_F(AnimSpriteTest, HiddenSpritesDoNotAdvance)
{
    addSequence("walk", true, 10.0f, {1, 1});
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);
    pSprite->update(0.05f);
    pSprite->setVisible(false);
    EXPECT_FALSE(pSprite->update(1.0f));
    pSprite->setVisible(true);
    // Visible time adds up to 0.05 + 0.04 = 0.09 s, just short of the 0.1 s frame; the next 0.02 s
    // takes it past.
    pSprite->update(0.04f);
    EXPECT_EQ(0, pSprite->getFrame()) << "the hidden second did not pass";
    pSprite->update(0.02f);
    EXPECT_EQ(1, pSprite->getFrame());
}

TEST_F(AnimSpriteTest, AMissingSequenceStopsTheSpriteAndTakesItsImage)
{
    addSequence("walk", true, 10.0f, {1, 1});
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);
    // Moves to frame 1 first, so that the kept frame number can be told from a reset to 0.
    pSprite->update(0.15f);
    pSprite->setSequence("wlak", 0.0f, -1);
    EXPECT_FALSE(pSprite->isPlaying());
    EXPECT_FALSE(pSprite->getImage());
    // setVisible was not called: a sprite without an image reports itself as not visible.
    EXPECT_FALSE(pSprite->isVisible());
    EXPECT_EQ("walk", pSprite->getSequence()) << "the sequence and frame stay";
    EXPECT_EQ(1, pSprite->getFrame());

    // A null animation is accepted and gives an inert sprite, unlike an animation that has no
    // sequences, which makes the constructor throw.
    AnimSpritePtr pEmpty = new AnimSprite(AnimationPtr(), 0, 0, 0);
    EXPECT_FALSE(pEmpty->isPlaying());
    EXPECT_FALSE(pEmpty->getImage());
    EXPECT_FALSE(pEmpty->update(1.0f));
    EXPECT_EQ(0, pEmpty->getFrameCount(nullptr));
}

TEST_F(AnimSpriteTest, ALoopThatAddsNoTimeShowsItsLastFrameAndStops)
{
    // In each row a full pass leaves the owed time no smaller, so an update that kept looping
    // until the time was used up would never return. At 10 fps the repeats 1, -1, 0 add 0.1 - 0.1
    // + 0 = 0 s and 1, -3, 1 add -0.1 s; at 1e30 fps a frame is 1e-30 s, lost when combined with a
    // float near 0.15.
    struct Case {
        char const* psName;
        float fFps;
        std::vector<int> repeats;
    } const cases[] = {
        {"all zero", 10.0f, {0, 0, 0}},
        {"zero sum", 10.0f, {1, -1, 0}},
        {"negative", 10.0f, {1, -3, 1}},
        // Each frame adds time too small to change what is owed.
        {"absorbed", 1e30f, {1, 1, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        addSequence(c.psName, true, c.fFps, c.repeats);
        AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);
        pSprite->setSequence(c.psName, 0.0f, -1);
        EXPECT_TRUE(pSprite->update(0.15f));
        // The sequences are marked as looping, yet the sprite has to stop here, on the last frame.
        EXPECT_FALSE(pSprite->isPlaying());
        EXPECT_EQ(2, pSprite->getFrame());
        EXPECT_EQ(image(2), pSprite->getImage().getObject());
    }
}

TEST_F(AnimSpriteTest, PropertiesOfTheCurrentFrameAndBefore)
{
    addSequence("walk", true, 10.0f, {1, 1, 1, 1});
    m_pAnim->setFrameProp("walk", 1, "sound", "step.wav");
    m_pAnim->setProp("owner", "anim");
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);
    EXPECT_EQ("", pSprite->findFrameProp("sound"));
    pSprite->setFrame(3, -1.0f);
    // hasFrameProp does not search back: from frame 3 it misses the property of frame 1 that
    // findFrameProp reaches by way of frame 2. Properties of the animation itself count for each
    // frame.
    EXPECT_FALSE(pSprite->hasFrameProp("sound"));
    EXPECT_EQ("step.wav", pSprite->findFrameProp("sound")) << "found on frame 1";
    EXPECT_EQ("anim", pSprite->findFrameProp("owner")) << "the animation's shows on the frame";
    EXPECT_TRUE(pSprite->hasFrameProp("owner"));
    EXPECT_EQ("anim", pSprite->getFrameProp("owner"));
    EXPECT_EQ(4, pSprite->getFrameCount(nullptr));
    EXPECT_EQ(image(3), pSprite->getCurrentFrameImage().getObject());

    pSprite->setSequence("nowhere", 0.0f, -1);
    // After a failed setSequence, setting a frame must still be harmless, and the count for an
    // unknown name is 0.
    pSprite->setFrame(0, -1.0f);
    EXPECT_EQ(0, pSprite->getFrameCount("nowhere"));
}

TEST_F(AnimSpriteTest, StartsOnTheDefaultSequenceWithItsOwnSettings)
{
    addSequence("default", false, 5.0f, {1});
    addSequence("run", true, 20.0f, {1, 1, 1});
    m_pAnim->setDefaultSequence("run");
    AnimSpritePtr pSprite = new AnimSprite(m_pAnim, Point(3.0f, 4.0f), 1);
    EXPECT_EQ("run", pSprite->getSequence());
    // 1 / 20 fps = 0.05 s; the sequence named "default" would give 0.2 s, so the name alone does
    // not make it the starting one.
    EXPECT_FLOAT_EQ(0.05f, pSprite->getFrameDuration());
    // Four frame times against three frames: a single pass would have stopped by now.
    pSprite->update(0.2f);
    EXPECT_TRUE(pSprite->isPlaying()) << "the default sequence's loop flag";

    // An animation without sequences fails on its default sequence.
    AnimationPtr pBare = new Animation(10.0f);
    EXPECT_THROW(AnimSprite(pBare, 0, 0, 0), KEL::FatalErrorException);
}

TEST(FlashSpriteTest, NeverPlays)
{
    ImageTestWorld world;
    KEL::SmartPtr<FlashSprite> pSprite = new FlashSprite("logo.flv", 1, 2, 3, true);
    pSprite->gotoFrame(0);
    pSprite->play();
    EXPECT_FALSE(pSprite->isPlaying());
    // Five seconds of updates after play leave the loop count and the frame at 0.
    for (int i = 0; i < 5; ++i)
        pSprite->update(1.0f);
    EXPECT_EQ(0, pSprite->getLoopCount());
    EXPECT_EQ(0, pSprite->getCurrentFrame());
    EXPECT_EQ("", pSprite->getMovieName());
    EXPECT_FALSE(pSprite->getImage());
}

} // namespace
