// The animation model: the frame rate taken from the application, new and
// aliased sequences, frames with any repeat count, properties inherited
// from frame to sequence to animation, the default sequence, every image
// once, and the lookup errors of names and frames.
#include "engine/testutil/image_test_util.h"

#include "engine/anim/animation.h"
#include "kel/error.h"

#include <string>
#include <vector>

using imagetest::ImageTestWorld;
using imagetest::MemImage;

namespace {

// Builds small animations from in-memory images and checks what the animation reports back after
// each change. The fixture supplies two distinct images, and the tests compare images by address,
// so a copy would not pass for the original. Error cases go through a helper that runs a callable
// and returns the message of the expected exception type; a call that does not throw gives a
// placeholder text and so fails the comparison, while an exception of another type passes through
// to the test framework.
template <class E, class F>
std::string messageOf(F fn)
{
    try {
        fn();
    } catch (E& e) {
        return e.getMessage();
    }
    return "(no exception)";
}

// googletest makes a new fixture object for each test, so the images are not shared between tests.
// m_world is declared first and is therefore built before the images and destroyed after them.
class AnimationTest : public ::testing::Test {
protected:
    ImageTestWorld m_world;
    ImagePtr m_pA = new MemImage(4, 4, true);
    ImagePtr m_pB = new MemImage(4, 4, true);
};

TEST_F(AnimationTest, FrameRateZeroMeansTheApplicationsRate)
{
    // The rate must be set before the animation with rate 0 is made and asked, which then reports
    // 30.
    GameApp::getInstance()->setFrameRate(30);
    EXPECT_EQ(30.0f, Animation(0.0f).getFps());
    EXPECT_EQ(-2.5f, Animation(-2.5f).getFps()) << "any other value is kept";
    EXPECT_EQ(12.0f, Animation(12.0f).getFps());
}

TEST_F(AnimationTest, SequencesFramesAndRates)
{
    AnimationPtr pAnim = new Animation(10.0f);
    pAnim->setName("walk.anim");

    // A frame for an unknown name makes a non-looping sequence at the
    // animation's rate; the repeat count is stored as given.
    EXPECT_EQ(0, pAnim->addFrame("run", m_pA, 3));
    // addFrame returns the index of the new frame, here 0, 1 and 2 in turn.
    EXPECT_EQ(1, pAnim->addFrame("run", m_pB, 0));
    EXPECT_EQ(2, pAnim->addFrame("run", m_pA, -4));
    EXPECT_FALSE(pAnim->getSequenceLoop("run"));
    EXPECT_EQ(10.0f, pAnim->getSequenceFps("run"));
    EXPECT_EQ(3, pAnim->getFrameRepeat("run", 0));
    EXPECT_EQ(0, pAnim->getFrameRepeat("run", 1));
    EXPECT_EQ(-4, pAnim->getFrameRepeat("run", 2));
    EXPECT_EQ(m_pB.getObject(), pAnim->getFrameImage("run", 1).getObject());
    EXPECT_EQ(3, pAnim->getFrameCount("run"));
    EXPECT_TRUE(pAnim->hasFrame("run", 2));
    EXPECT_FALSE(pAnim->hasFrame("run", 3));
    EXPECT_FALSE(pAnim->hasFrame("run", -1));
    EXPECT_FALSE(pAnim->hasFrame("nothing", 0));
    EXPECT_EQ(0, pAnim->getFrameCount("nothing"));

    // The rate of one sequence changes only that sequence.
    pAnim->addSequence("idle", true, 0.0f);
    // Set after "idle" exists, so a rate shared between the sequences would show up as 24 in
    // "idle".
    pAnim->setSequenceFps("run", 24.0f);
    EXPECT_EQ(24.0f, pAnim->getSequenceFps("run"));
    EXPECT_EQ(10.0f, pAnim->getSequenceFps("idle")) << "fps 0 took the animation's";
    EXPECT_TRUE(pAnim->getSequenceLoop("idle"));

    // A new sequence over a name replaces the old one with its frames.
    pAnim->addSequence("run", true, 5.0f);
    // The three frames and the rate of 24 set above must both be gone.
    EXPECT_EQ(0, pAnim->getFrameCount("run"));
    EXPECT_EQ(5.0f, pAnim->getSequenceFps("run"));

    // An alias shares the sequence; a taken name fails and changes nothing.
    pAnim->addFrame("idle", m_pA, 1);
    pAnim->addSequence("rest", pAnim->getSequence("idle"));
    // One frame added under "idle" and one under "rest" make two under either name, because both
    // names lead to one sequence.
    pAnim->addFrame("rest", m_pB, 1);
    EXPECT_EQ(2, pAnim->getFrameCount("idle"));
    EXPECT_EQ("walk.anim already has seq idle",
              messageOf<KEL::FatalErrorException>([&] { pAnim->addSequence("idle", pAnim->getSequence("run")); }));
    // "run" is the sequence the failed call tried to attach, and it must still be as empty as
    // before; the names are then run, idle and rest.
    EXPECT_EQ(0, pAnim->getFrameCount("run"));
    EXPECT_EQ(3, pAnim->getSequenceNames().getLength()) << "an alias is listed once per name";
}

TEST_F(AnimationTest, PropertiesInheritFromSequenceAndAnimation)
{
    AnimationPtr pAnim = new Animation(10.0f);
    pAnim->addSequence("walk", false, 0.0f);
    pAnim->addFrame("walk", m_pA, 1);
    pAnim->addFrame("walk", m_pB, 1);
    pAnim->addFrame("jump", m_pA, 1);

    // Set after the sequences and frames exist, so the lookups below pass only if inheritance is
    // resolved when asked and not copied at creation.
    pAnim->setProp("sound", "anim.wav");
    EXPECT_EQ("anim.wav", pAnim->getFrameProp("walk", 1, "sound"));
    EXPECT_EQ("anim.wav", pAnim->getFrameProp("jump", 0, "sound")) << "a sequence made by addFrame inherits too";

    // Frame index -1 addresses the sequence's own properties instead of those of a frame.
    pAnim->setFrameProp("walk", -1, "sound", "seq.wav");
    EXPECT_EQ("seq.wav", pAnim->getFrameProp("walk", 0, "sound"));
    pAnim->setFrameProp("walk", 1, "sound", "frame.wav");
    EXPECT_EQ("seq.wav", pAnim->getFrameProp("walk", 0, "sound"));
    EXPECT_EQ("frame.wav", pAnim->getFrameProp("walk", 1, "sound"));
    EXPECT_EQ("anim.wav", pAnim->getFrameProp("jump", 0, "sound"));

    EXPECT_TRUE(pAnim->hasFrameProp("walk", 0, "sound"));
    EXPECT_FALSE(pAnim->hasFrameProp("walk", 0, "Sound")) << "keys are case-sensitive";
    // With false as the second argument the lookup stays with the holder's own properties, so the
    // inherited sound does not count.
    EXPECT_FALSE(pAnim->getFrameProps("walk", 0)->hasProp("sound", false));
    EXPECT_EQ(0, pAnim->getFrameProps("walk", 0)->getPropKeys().getLength()) << "inherited keys are not listed";
    EXPECT_EQ(1, pAnim->getSequenceProps("walk")->getPropKeys().getLength());
    // A holder with no parent answers a missing key with an empty string, even when asked to look
    // further up.
    EXPECT_EQ("", PropHolder().getProp("missing", true));
    // The animation is its own property holder: the same object comes back.
    EXPECT_EQ(pAnim.getObject(), pAnim->getProps().getObject());
}

TEST_F(AnimationTest, DefaultSequenceSettlesOnTheFirstName)
{
    AnimationPtr pAnim = new Animation(10.0f);
    // The message shows that an animation without sequences fails on taking name 0 of an empty
    // list.
    EXPECT_EQ("List index out of range : 0 (have 0)",
              messageOf<KEL::FatalErrorException>([&] { pAnim->getDefaultSequence(); }));

    pAnim->addSequence("b", false, 0.0f);
    pAnim->addSequence("a", false, 0.0f);
    // The name table need not keep the order of insertion, so the test asks for its first name
    // instead of assuming "b".
    KEL::String sFirst = pAnim->getSequenceNames().getAt(0);
    EXPECT_EQ(sFirst, pAnim->getDefaultSequence());
    // Six more names may change which one the table lists first, while the default already settled
    // must stay.
    for (char const* psName : {"c", "d", "e", "f", "g", "h"})
        pAnim->addSequence(psName, false, 0.0f);
    EXPECT_EQ(sFirst, pAnim->getDefaultSequence()) << "stored once settled";
    pAnim->setDefaultSequence("h");
    EXPECT_EQ("h", pAnim->getDefaultSequence());
}

TEST_F(AnimationTest, AllImagesOnceInFirstUseOrder)
{
    AnimationPtr pAnim = new Animation(10.0f);
    ImagePtr pC = new MemImage(2, 2, false);
    pAnim->addFrame("one", m_pA, 1);
    pAnim->addFrame("one", m_pB, 1);
    pAnim->addFrame("one", m_pA, 1);
    // The alias makes the same frames reachable under a second name, which must not add their
    // images again.
    pAnim->addSequence("alias", pAnim->getSequence("one"));
    pAnim->addFrame("two", pC, 1);
    pAnim->addFrame("two", m_pB, 1);

    // The expected order walks the names as the table lists them.
    std::vector<Image*> expected;
    KEL::List<KEL::String> lNames = pAnim->getSequenceNames();
    for (int i = 0; i < lNames.getLength(); ++i) {
        for (int f = 0; f < pAnim->getFrameCount(lNames[i]); ++f) {
            Image* pImage = pAnim->getFrameImage(lNames[i], f).getObject();
            // Keeps the first appearance: frames A, B, A give the list A, B.
            if (std::find(expected.begin(), expected.end(), pImage) == expected.end())
                expected.push_back(pImage);
        }
    }
    KEL::List<ImagePtr> lImages = pAnim->getAllImages();
    std::vector<Image*> actual;
    for (int i = 0; i < lImages.getLength(); ++i)
        actual.push_back(lImages[i].getObject());
    // The count is checked on its own because two empty lists would also compare equal.
    EXPECT_EQ(3u, actual.size());
    EXPECT_EQ(expected, actual);
}

TEST_F(AnimationTest, UnknownNamesAndFramesRaiseTheContainersErrors)
{
    AnimationPtr pAnim = new Animation(10.0f);
    pAnim->addFrame("walk", m_pA, 1);
    EXPECT_EQ("Hash key not found : \"nope\"", messageOf<KEL::FatalErrorException>([&] { pAnim->getSequence("nope"); }));
    EXPECT_EQ("Hash key not found : \"nope\"",
              messageOf<KEL::FatalErrorException>([&] { pAnim->getFrameImage("nope", 0); }));
    // Index -1 needs no frame, but the sequence name must still exist.
    EXPECT_EQ("Hash key not found : \"nope\"",
              messageOf<KEL::FatalErrorException>([&] { pAnim->setFrameProp("nope", -1, "k", "v"); }));
    // With one frame the valid index is 0, so 1 is the first one past the end.
    EXPECT_EQ("List index out of range : 1 (have 1)",
              messageOf<KEL::FatalErrorException>([&] { pAnim->getFrameRepeat("walk", 1); }));
    EXPECT_EQ("List index out of range : 5 (have 1)",
              messageOf<KEL::FatalErrorException>([&] { pAnim->setFrameProp("walk", 5, "k", "v"); }));
}

} // namespace
