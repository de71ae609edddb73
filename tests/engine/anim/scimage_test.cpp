// Image controllers: image swaps, wipes (plain and split, each direction),
// reveals from each edge, the vertical progress bar, and the animation
// player with the sounds of the frames it passes.
#include "engine/testutil/controller_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "engine/anim/scimage.h"
#include "engine/gfx/animsprite.h"
#include "engine/sound/dummyaudio.h"
#include "kel/error.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using controllertest::ControllerFixture;
using imagetest::library;
using imagetest::MemImage;
using imagetest::Picture;

namespace {

// A w x h opaque image whose pixel (x, y) is (x, y, 7).
ImagePtr numbered(int nWidth, int nHeight)
{
    // The smart pointer holds the new image while it is painted. The function returns ImagePtr, so
    // the caller receives a counted reference and not a bare pointer.
    imagetest::MemImagePtr pImage = new MemImage(nWidth, nHeight, false);
    // Each channel is one byte, so a coordinate reads back unchanged only up to 255; column 256
    // would show as 0 again.
    pImage->paint([](int x, int y) { return Color((unsigned char)x, (unsigned char)y, 7, 255); });
    return pImage.getObject();
}

// The audio driver and sample loader of the sound tests: every play is
// recorded as "<sample> <channel>" (" loop" when looping).
class SoundRecorder : public enginetest::FakeAudioDriver, public IResourceLoader<Sample> {
public:
    std::set<std::string> m_known;
    // Maps a sample back to its name, because playSample receives only the object. load fills it,
    // and a sample that did not come from load would be recorded with an empty name.
    std::map<Sample*, std::string> m_names;
    std::vector<std::string> m_played;

    int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel) override
    {
        m_played.push_back(m_names[pSample.getObject()] + " " + std::to_string(nChannel) + (bLoop ? " loop" : ""));
        return 3;
    }
    Sample* load(char const* psName) override
    {
        // A name outside m_known throws before anything is created, so m_names holds only samples
        // that were really handed out.
        if (!m_known.count(psName))
            KEL_THROW(ResourceException, KEL::String::format("no sample %s", psName));
        DummySample* pSample = new DummySample(psName);
        m_names[pSample] = psName;
        return pSample;
    }
    bool exists(char const* psName) override { return m_known.count(psName) != 0; }
};

// Runs image controllers on the fixture's sprite, with pictures taken from the in-memory library
// instead of files. Tests of sounds must also call useSounds before their first update.
class SCImageTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        m_pApp->getImageCache().setLoader(m_pPlatform->getImageFactory());
    }
    void TearDown() override
    {
        // The driver is m_sounds, a member of this fixture, so the application lets go of it
        // before the base class tears down.
        m_pApp->m_pAudioDriver = nullptr;
        ControllerFixture::TearDown();
        // The library is shared by all tests of the program; emptying it keeps one test's pictures
        // from being found by the next.
        library() = imagetest::Library();
    }
    // The fixture's sprite with a new image, at (x, y).
    void useImage(ImagePtr pImage, float fX, float fY)
    {
        m_pSprite->setImage(pImage);
        m_pSprite->setPosition(Point(fX, fY));
    }
    // Registers a picture that controllers can ask for by name. Blue is 9 here and 7 in numbered,
    // so the two sources can be told apart.
    void picture(std::string const& sName, int nWidth, int nHeight)
    {
        library().mPictures[sName] = Picture{nWidth, nHeight, false, [](int x, int y) {
                                                 return Color((unsigned char)x, (unsigned char)y, 9, 255);
                                             }};
    }
    // One object serves as both driver and loader: the cache gets its samples from m_sounds, which
    // can then name them when they are played.
    void useSounds(std::set<std::string> const& known)
    {
        m_sounds.m_known = known;
        m_pApp->m_pAudioDriver = &m_sounds;
        m_pApp->getSampleCache().setLoader(&m_sounds);
    }
    ImagePtr shown() { return m_pSprite->getImage(); }

    SoundRecorder m_sounds;
};

TEST_F(SCImageTest, ReplaceImageSwapsOnceByImageOrByName)
{
    ImagePtr pOther = numbered(3, 3);
    SCReplaceImage* pByImage = add(new SCReplaceImage(pOther));
    EXPECT_EQ(pOther.getObject(), pByImage->getImage().getObject());
    frames(1, 0.01f);
    EXPECT_EQ(pOther.getObject(), shown().getObject());
    EXPECT_EQ(0, m_pSprite->getControllerCount()) << "one-shot";

    picture("named", 5, 2);
    SCReplaceImage* pByName = add(new SCReplaceImage("named"));
    // The form by name holds no image until it runs. It then takes the application's cached one,
    // so the sprite shows the same object that getImage returns.
    EXPECT_FALSE(pByName->getImage());
    frames(1, 0.01f);
    EXPECT_EQ(5, m_pSprite->getWidth());
    EXPECT_EQ(m_pApp->getImage("named").getObject(), shown().getObject());
}

TEST_F(SCImageTest, WipeRightEdgeLeftThenRemoves)
{
    useImage(numbered(100, 40), 10.0f, 20.0f);
    add(new SCWipe(2, false, 1.0f, true));
    // A quarter of the one second crops 25 of the 100 columns. Columns 0 to 74 remain, and the
    // position stays because the left edge does not move.
    frames(1, 0.25f);
    EXPECT_EQ(75, m_pSprite->getWidth());
    EXPECT_EQ(40, m_pSprite->getHeight());
    EXPECT_EQ(Point(10.0f, 20.0f), m_pSprite->getPosition());
    EXPECT_EQ(74, shown()->getPixel(74, 0).r);
    EXPECT_TRUE(inMode());
    frames(3, 0.25f);
    EXPECT_EQ(0, m_pSprite->getWidth());
    EXPECT_FALSE(inMode()) << "removed at the end";
}

TEST_F(SCImageTest, WipeTopEdgeDownKeepsTheRestInPlace)
{
    useImage(numbered(100, 40), 10.0f, 20.0f);
    add(new SCWipe(1, false, 1.0f, false));
    // Half the time crops 20 of the 40 rows from the top. The sprite moves down by the same 20,
    // from y 20 to 40, so the remaining rows do not shift on the screen.
    frames(1, 0.5f);
    EXPECT_EQ(20, m_pSprite->getHeight());
    EXPECT_EQ(20, shown()->getPixel(0, 0).g) << "rows 20 to 39 of the image";
    EXPECT_EQ(40.0f, m_pSprite->getPosition().y);
    frames(1, 0.5f);
    EXPECT_EQ(0, m_pSprite->getHeight());
    EXPECT_EQ(60.0f, m_pSprite->getPosition().y);
    // Without the remove flag only the controller goes; the sprite stays in the mode with a
    // picture of height 0.
    EXPECT_TRUE(inMode());
    EXPECT_EQ(0, m_pSprite->getControllerCount());
}

TEST_F(SCImageTest, WipeLeftEdgeRightAndBottomEdgeUp)
{
    useImage(numbered(100, 40), 10.0f, 20.0f);
    add(new SCWipe(3, false, 1.0f, false));
    frames(1, 0.25f);
    EXPECT_EQ(75, m_pSprite->getWidth());
    EXPECT_EQ(25, shown()->getPixel(0, 0).r);
    EXPECT_EQ(35.0f, m_pSprite->getPosition().x);
    // Completes the first wipe, 0.25 + 0.75 s, so that its controller is gone before the sprite
    // gets a new image.
    frames(3, 0.25f);

    useImage(numbered(100, 40), 10.0f, 20.0f);
    add(new SCWipe(0, false, 1.0f, false));
    frames(1, 0.75f);
    EXPECT_EQ(10, m_pSprite->getHeight());
    EXPECT_EQ(0, shown()->getPixel(0, 0).g);
    EXPECT_EQ(Point(10.0f, 20.0f), m_pSprite->getPosition());
}

TEST_F(SCImageTest, SplitWipeOpensFromTheMiddle)
{
    // The odd height shows which half gets the spare row: 41 / 2 gives 20 rows to the first sprite
    // and 21 to the second.
    useImage(numbered(100, 41), 10.0f, 20.0f);
    add(new SCWipe(0, true, 1.0f, false));
    // The split happens when the controller is added, so the second sprite is already in the mode
    // before any frame has run.
    KEL::List<SpritePtr> lSprites = m_pMode->getSprites();
    ASSERT_EQ(2, lSprites.getLength());
    // Picks the sprite that is not the fixture's own, whichever order the mode lists them in.
    SpritePtr pSecond = lSprites[0] == m_pSprite ? lSprites[1] : lSprites[0];
    EXPECT_EQ(20, m_pSprite->getHeight()) << "H / 2 rows on top";
    EXPECT_EQ(21, pSecond->getHeight());
    EXPECT_EQ(Point(10.0f, 40.0f), pSecond->getPosition());
    EXPECT_EQ(20, pSecond->getImage()->getPixel(0, 0).g);

    frames(1, 0.5f);
    EXPECT_EQ(10, m_pSprite->getHeight());
    // Half of 21 rows is 10.5, of which 10 whole rows stay and 11 go. The second half therefore
    // begins at row 20 + 11 = 31 and at y 40 + 11 = 51.
    EXPECT_EQ(10, pSecond->getHeight()) << "rows 31 to 40";
    EXPECT_EQ(Point(10.0f, 51.0f), pSecond->getPosition());
    EXPECT_EQ(31, pSecond->getImage()->getPixel(0, 0).g);
    frames(1, 0.5f);
    EXPECT_FALSE(pSecond->getMode()) << "the other half leaves even without remove";
    EXPECT_TRUE(inMode());

    // Sideways: left and right halves.
    useImage(numbered(100, 41), 10.0f, 20.0f);
    add(new SCWipe(3, true, 1.0f, true));
    // Fetched again, because the earlier second half has left the mode and this wipe has made a
    // new one.
    lSprites = m_pMode->getSprites();
    pSecond = lSprites[0] == m_pSprite ? lSprites[1] : lSprites[0];
    EXPECT_EQ(50, m_pSprite->getWidth());
    EXPECT_EQ(Point(60.0f, 20.0f), pSecond->getPosition());
    frames(1, 0.5f);
    EXPECT_EQ(25, m_pSprite->getWidth());
    // The right half begins at column 50 and has lost 25 columns at its left, hence 75.
    EXPECT_EQ(75, pSecond->getImage()->getPixel(0, 0).r);
    frames(1, 0.5f);
    EXPECT_FALSE(inMode());
    EXPECT_FALSE(pSecond->getMode());
}

TEST_F(SCImageTest, AWipeNeverStartedTouchesNothing)
{
    ImagePtr pImage = numbered(10, 10);
    useImage(pImage, 0.0f, 0.0f);
    // The wipe is called directly and never attached, so its start does not run. Both calls must
    // report that it is finished and, despite the split and remove flags, leave the sprite alone.
    SCWipe wipe(2, true, 1.0f, true);
    EXPECT_TRUE(wipe.update(0.5f, m_pSprite));
    EXPECT_TRUE(wipe.finish(m_pSprite));
    EXPECT_EQ(pImage.getObject(), shown().getObject());
    EXPECT_TRUE(inMode());
}

TEST_F(SCImageTest, RevealFromEachEdge)
{
    picture("wide", 300, 50);
    SCReveal* pReveal = add(new SCReveal(2, 100.0f, "wide"));
    EXPECT_EQ(0, m_pSprite->getWidth()) << "the start shows the empty strip";
    frames(1, 1.0f);
    EXPECT_EQ(100, m_pSprite->getWidth());
    EXPECT_EQ(99, shown()->getPixel(99, 0).r);
    ImagePtr pBefore = shown();
    // This direct call also counts towards the elapsed time: 0.001 s at 100 pixels per second is a
    // tenth of a pixel.
    EXPECT_FALSE(pReveal->update(0.001f, m_pSprite));
    EXPECT_EQ(pBefore.getObject(), shown().getObject()) << "less than a pixel changes nothing";
    frames(1, 1.0f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.99f);
    // The time so far is 1 + 0.001 + 1 + 0.99 = 2.991 s, or 299 whole columns. The next 0.02 s
    // passes 300, and the width stops there.
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 0.02f);
    EXPECT_EQ(0, m_pSprite->getControllerCount()) << "done when the edge reaches 300";
    EXPECT_EQ(300, m_pSprite->getWidth());

    // Upwards from the bottom: the strip sits where it lies in the picture.
    add(new SCReveal(0, 10.0f, "wide"));
    frames(1, 1.0f);
    EXPECT_EQ(10, shown()->getHeight());
    EXPECT_EQ(40, shown()->getPixel(0, 0).g);
    // The strip begins at row 50 - 10 = 40, and the negative insertion point draws it that far
    // below the sprite's position.
    EXPECT_EQ(-40, shown()->getInsPointY());
    // Leftwards from the right.
    add(new SCReveal(7, 50.0f, "wide"));
    // The upward reveal needs 5 s for its 50 rows and is still attached. The image seen is the
    // newer controller's, so that one must write last in each frame.
    frames(1, 1.0f);
    EXPECT_EQ(50, shown()->getWidth());
    EXPECT_EQ(250, shown()->getPixel(0, 0).r) << "column 250 (the red channel holds x)";
    EXPECT_EQ(-250, shown()->getInsPointX());
    // Downwards from the top.
    add(new SCReveal(1, 25.0f, "wide"));
    frames(1, 1.0f);
    EXPECT_EQ(25, shown()->getHeight());
    EXPECT_EQ(0, shown()->getInsPointY());
}

TEST_F(SCImageTest, VerticalProgressGrowsFromTheBottom)
{
    picture("bar", 8, 40);
    ImagePtr pOwn = shown();
    // The target is 30 of the picture's 40 rows, so at 10 rows per second it ends after 3 s with
    // the top 10 rows still hidden.
    add(new SCVerticalProgress(30, 10.0f, "bar"));
    frames(1, 0.05f);
    EXPECT_EQ(pOwn.getObject(), shown().getObject()) << "no whole row yet";
    // Brings the total to exactly 1 s; the half row from the first frame was carried over, not
    // lost.
    frames(1, 0.95f);
    EXPECT_EQ(10, shown()->getHeight());
    EXPECT_EQ(30, shown()->getPixel(0, 0).g) << "the bottom 10 rows";
    EXPECT_EQ(-30, shown()->getInsPointY());
    frames(1, 1.0f);
    EXPECT_EQ(1, m_pSprite->getControllerCount());
    frames(1, 1.0f);
    EXPECT_EQ(30, shown()->getHeight());
    EXPECT_EQ(0, m_pSprite->getControllerCount()) << "done at exactly 30 rows";
}

class SCPlayAnimationTest : public SCImageTest {
protected:
    // A sprite over n frames at 10 fps, frame f sounding "s<f>.wav".
    AnimSpritePtr animated(int nFrames, bool bLoop)
    {
        m_pAnim = new Animation(10.0f);
        m_pAnim->addSequence("walk", bLoop, 0.0f);
        for (int f = 0; f < nFrames; ++f) {
            // Each frame has its own width, from 4 upwards, so no two frames have images of the
            // same size.
            m_pAnim->addFrame("walk", numbered(4 + f, 4), 1);
            m_pAnim->setFrameProp("walk", f, "sound", ("s" + std::to_string(f) + ".wav").c_str());
        }
        AnimSpritePtr pSprite = new AnimSprite(m_pAnim, 0, 0, 0);
        m_pMode->addSprite(pSprite);
        return pSprite;
    }

    // Kept so that a test can still change a frame's properties after the sprite has been built.
    AnimationPtr m_pAnim;
};

TEST_F(SCPlayAnimationTest, FramesPassedPlayTheirSoundsInOrder)
{
    useSounds({"s0.wav", "s1.wav", "s2.wav", "s3.wav"});
    AnimSpritePtr pSprite = animated(4, true);
    pSprite->setFrame(3, -1.0f);
    pSprite->addController(new SCPlayAnimation(false, false));
    // At 0.1 s per frame, 0.25 s passes two boundaries, 3 to 0 and 0 to 1. The remaining 0.05 s
    // lets the next 0.1 s reach frame 2.
    m_pMode->update(0.25f);
    EXPECT_EQ(1, pSprite->getFrame());
    EXPECT_EQ((std::vector<std::string>{"s0.wav -1", "s1.wav -1"}), m_sounds.m_played)
        << "frame 3 was showing and there is no frame 4";

    m_sounds.m_played.clear();
    m_pMode->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"s2.wav -1"}), m_sounds.m_played);
}

TEST_F(SCPlayAnimationTest, AMissingSampleOrNoSoundPlaysNothing)
{
    useSounds({"s1.wav"});
    AnimSpritePtr pSprite = animated(3, true);
    m_pAnim->setFrameProp("walk", 2, "sound", "");
    pSprite->addController(new SCPlayAnimation(false, false));
    m_pMode->update(0.25f);
    EXPECT_EQ((std::vector<std::string>{"s1.wav -1"}), m_sounds.m_played);
    // The animation still reaches frame 2, so a frame that plays nothing does not hold it up.
    EXPECT_EQ(2, pSprite->getFrame());
}

TEST_F(SCPlayAnimationTest, TheEndRemovesTheSpriteWhenAsked)
{
    AnimSpritePtr pSprite = animated(3, false);
    pSprite->addController(new SCPlayAnimation(true, false));
    // The three frames last 0.3 s, so 0.25 s shows the last one without ending it; the next 0.1 s
    // passes the end.
    m_pMode->update(0.25f);
    EXPECT_EQ(2, pSprite->getFrame());
    EXPECT_EQ(m_pMode, pSprite->getMode());
    m_pMode->update(0.1f);
    EXPECT_FALSE(pSprite->getMode()) << "removed in the update in which the animation stopped";
    EXPECT_EQ(2, pSprite->getFrame());
}

TEST_F(SCPlayAnimationTest, SpeedAndRestart)
{
    AnimSpritePtr pSprite = animated(4, true);
    SCPlayAnimation* pPlay = new SCPlayAnimation(false, false);
    EXPECT_EQ(1.0f, pPlay->getSpeed());
    pPlay->setSpeed(2.0f);
    pSprite->addController(pPlay);
    // 0.11 s at double speed counts as 0.22 s, which is two whole frames.
    m_pMode->update(0.11f);
    EXPECT_EQ(2, pSprite->getFrame()) << "twice as fast";

    // The old controller must go, or two would drive the sprite. Stopping it as well lets the last
    // check show that starting the new controller sets it playing.
    pSprite->deleteAllControllers();
    pSprite->stop();
    pSprite->addController(new SCPlayAnimation(false, true));
    EXPECT_EQ(0, pSprite->getFrame()) << "rewound on start";
    EXPECT_TRUE(pSprite->isPlaying());
}

TEST_F(SCPlayAnimationTest, OnlyAnimatedSpritesCanPlay)
{
    SCPlayAnimation play(false, true);
    // Starting on a plain sprite passes quietly, even with the restart flag; the assertion comes
    // from update.
    play.start(m_pSprite);
    try {
        play.update(0.1f, m_pSprite);
        ADD_FAILURE() << "no exception";
    } catch (KEL::AssertFailException& e) {
        EXPECT_STREQ("Assertion failed : pAS", e.getMessage());
    }
}

} // namespace
