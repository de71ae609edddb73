// Animation scripts over real pictures: every shipped script loads (and the
// walking figure has the sequences, frames, sounds and pixels it promises),
// and the saver's archive (script text and PNG frame images) reads back
// through the loader to an equal animation.
#include "engine/testutil/surface_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/animationrw.h"
#include "engine/anim/scimage.h"
#include "engine/gfx/animsprite.h"
#include "engine/sdl/sdl_audio.h"
#include "kel/error.h"
#include "kel/memstream.h"
#include "kel/resourcefile.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace surfacetest;

namespace {

::testing::Environment* const s_pSDL = ::testing::AddGlobalTestEnvironment(new SDLEnvironment);

// A canvas pixel as the picture shows it: transparent outside the stored
// pixels, and any fully transparent pixel as (0, 0, 0, 0).
Color shown(Image* pImage, int x, int y)
{
    int nPixelX = 0;
    int nPixelY = 0;
    pImage->getPhysOffset(&nPixelX, &nPixelY);
    // The stored rectangle is half open: with offset 2 and width 3 the columns 2, 3 and 4 are
    // inside and 5 is not.
    if (x < nPixelX || y < nPixelY || x >= nPixelX + pImage->getPhysWidth() || y >= nPixelY + pImage->getPhysHeight())
        return Color(0, 0, 0, 0);
    // getPixel is given canvas coordinates, so the offset is not subtracted here.
    Color c = pImage->getPixel(x, y);
    // The colour of a fully transparent pixel cannot be seen, so it is evened out; otherwise two
    // pictures that look alike could compare unequal.
    return c.a == 0 ? Color(0, 0, 0, 0) : c;
}

// Works on a clone so that preparing for pixel access leaves the animation's own image alone. It
// clones on each call, which suits single probes; loops over a whole picture should clone once and
// use the other overload.
Color shown(ImagePtr const& pImage, int x, int y)
{
    ImagePtr pCopy = pImage->clone(false);
    pCopy->prepareForPixelAccess();
    return shown(pCopy.getObject(), x, y);
}

// Every canvas pixel equal (with the flips applied), and the same canvas
// and insertion point.
::testing::AssertionResult samePicture(ImagePtr const& pA, ImagePtr const& pB)
{
    // Sizes come first because the loop below uses the bounds of pA for both pictures.
    if (pA->getWidth() != pB->getWidth() || pA->getHeight() != pB->getHeight())
        return ::testing::AssertionFailure() << "canvas " << pA->getWidth() << "x" << pA->getHeight() << " and "
                                             << pB->getWidth() << "x" << pB->getHeight();
    if (pA->getInsPointX() != pB->getInsPointX() || pA->getInsPointY() != pB->getInsPointY())
        return ::testing::AssertionFailure() << "insertion point " << pA->getInsPointX() << "," << pA->getInsPointY()
                                             << " and " << pB->getInsPointX() << "," << pB->getInsPointY();
    // One clone per picture serves the whole loop, and any change made by the preparation stays in
    // the clones.
    ImagePtr pCopyA = pA->clone(false);
    pCopyA->prepareForPixelAccess();
    ImagePtr pCopyB = pB->clone(false);
    pCopyB->prepareForPixelAccess();
    for (int y = 0; y < pA->getHeight(); ++y) {
        for (int x = 0; x < pA->getWidth(); ++x) {
            Color a = shown(pCopyA.getObject(), x, y);
            Color b = shown(pCopyB.getObject(), x, y);
            // Stops at the first difference, going row by row. The channels are cast to int in the
            // message so that they print as numbers instead of characters.
            if (!(a == b))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << (int)a.r << " " << (int)a.g
                                                     << " " << (int)a.b << " " << (int)a.a << " and " << (int)b.r << " "
                                                     << (int)b.g << " " << (int)b.b << " " << (int)b.a;
        }
    }
    return ::testing::AssertionSuccess();
}

class AnimContentTest : public SurfaceFixture {
protected:
    // Every ".anim" file of the working folder.
    std::vector<std::string> shippedScripts()
    {
        std::vector<std::string> names;
        // A folder that cannot be opened gives an empty list, so the comparison with the expected
        // names fails with a readable message.
        if (DIR* pDir = opendir(gamedata().c_str())) {
            while (dirent* pEntry = readdir(pDir)) {
                std::string sName = pEntry->d_name;
                // A length above 5 keeps size() - 5 from wrapping and leaves out a file named just
                // ".anim". For "walk.anim", 9 characters long, the comparison starts at position
                // 4.
                if (sName.size() > 5 && sName.compare(sName.size() - 5, 5, ".anim") == 0)
                    names.push_back(sName);
            }
            closedir(pDir);
        }
        // readdir promises no order, and the test compares against a sorted list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AnimContentTest, EveryShippedScriptLoads)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    std::vector<std::string> scripts = shippedScripts();
    // A non-fatal check, so the loading below still runs when the list differs. A script added to
    // the content must also be entered here at its sorted place.
    EXPECT_EQ((std::vector<std::string>{"c02_chart_beam.anim", "c04_paper_seal.anim", "coffeesteam.anim",
                                        "help_arrow.anim", "hint_reload.anim", "journal.anim", "journal_bw.anim",
                                        "lobster_open.anim", "lobster_tray_open.anim", "mm_birds.anim",
                                        "pz_brushstroke.anim", "rdr_sweep.anim", "smoke.anim", "typing.anim",
                                        "walk.anim", "walk_shadow.anim"}),
              scripts);
    for (std::string const& sName : scripts) {
        SCOPED_TRACE(sName);
        // Caught inside the loop so that one failing script is reported under its name and the
        // rest are still tried.
        try {
            AnimationPtr pAnim = m_pApp->getAnimation(sName.c_str());
            EXPECT_EQ(sName, (char const*)pAnim->getName());
        } catch (KEL::Exception& e) {
            ADD_FAILURE() << e.getClassName() << ": " << e.getMessage();
        }
    }
}

TEST_F(AnimContentTest, TheWalkingFigure)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    AnimationPtr pWalk = m_pApp->getAnimation("walk.anim");
    EXPECT_EQ("right", pWalk->getDefaultSequence());
    EXPECT_EQ(8.0f, pWalk->getFps()) << "the default rate";
    // Both directions must meet the same expectations, since the left poses mirror the right ones.
    testrows::eachRow({"right", "left"}, [&](char const* psSeq) {
        SCOPED_TRACE(psSeq);
        EXPECT_TRUE(pWalk->getSequenceLoop(psSeq));
        // Fatal, because the checks below index frames 0 to 2. Within the lambda it leaves just
        // that call, not the whole test.
        ASSERT_EQ(4, pWalk->getFrameCount(psSeq));
        EXPECT_EQ(1, pWalk->getFrameRepeat(psSeq, 0));
        EXPECT_EQ("step", pWalk->getFrameProp(psSeq, 0, "sound"));
        // The sound belongs to poses 0 and 2; pose 1 must find none, neither its own nor an
        // inherited one.
        EXPECT_FALSE(pWalk->hasFrameProp(psSeq, 1, "sound"));
        EXPECT_EQ("step", pWalk->getFrameProp(psSeq, 2, "sound"));
        ImagePtr pPose = pWalk->getFrameImage(psSeq, 0);
        EXPECT_EQ(48, pPose->getWidth());
        EXPECT_EQ(24, pPose->getInsPointX()) << "between the feet";
        EXPECT_EQ(48, pPose->getInsPointY());
        // The shadow lies under the feet, left of the legs.
        Color under = shown(pPose, 8, 44);
        // Visible but dark: enough alpha to be there, and little red.
        EXPECT_GT(under.a, 30);
        EXPECT_LT(under.r, 40);
    });
    // The poses of the sheet face right: the nose is right of the head.
    ImagePtr pRight = pWalk->getFrameImage("right", 0);
    ImagePtr pLeft = pWalk->getFrameImage("left", 0);
    // The two probe columns mirror each other in a canvas 48 wide: column 30 becomes 47 - 30 = 17.
    // So the nose is found at 30 and not at 17 facing right, and the other way round facing left.
    EXPECT_GT(shown(pRight, 30, 11).a, 100);
    EXPECT_EQ(0, shown(pRight, 17, 11).a);
    EXPECT_GT(shown(pLeft, 17, 11).a, 100) << "mirrored";
    EXPECT_EQ(0, shown(pLeft, 30, 11).a);

    // The ghost: red and blue swapped, half transparent.
    ImagePtr pGhost = pWalk->getFrameImage("ghost", 0);
    Color body = shown(pGhost, 24, 22);
    EXPECT_GT(body.r, body.b);
    // Half of 255 is 127.5, and the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(127, body.a, 2);
    EXPECT_EQ(2.0f, pWalk->getSequenceFps("ghost"));

    EXPECT_EQ(1, pWalk->getFrameCount("stand"));
    EXPECT_EQ(4, pWalk->getFrameRepeat("stand", 0));

    // A fast walk shows each pose twice as long.
    AnimationPtr pFast = m_pApp->getAnimation("walk.anim", KEL::List<KEL::String>("16"));
    // The parameter becomes part of the name, which tells this animation from the plain
    // "walk.anim". The parameter 16 doubles the rate from 8 to 16 and the repeat count from 1 to
    // 2.
    EXPECT_EQ("walk.anim-16", pFast->getName());
    EXPECT_EQ(16.0f, pFast->getFps());
    EXPECT_EQ(2, pFast->getFrameRepeat("right", 3));
    EXPECT_EQ(2, pFast->getFrameRepeat("left", 1));
}

TEST_F(AnimContentTest, TheWalkSoundsItsStepsThroughTheAudioDriver)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    // Must be set before init(), which chooses the audio driver. The last argument replaces a
    // value already in the environment, so the test needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDLAudioDriver driver;
    ASSERT_TRUE(driver.init()) << SDL_GetError();
    // The application gets a plain pointer to a local object, so it is attached after a successful
    // init() and detached again at the end of the test.
    m_pApp->m_pAudioDriver = &driver;
    m_pApp->m_bAudioEnabled = true;
    m_pApp->getSampleCache().setLoader(driver.getSampleLoader());

    // Right: poses 1 and 3 (frames 0 and 2) sound a step, at 8 frames a
    // second. Two frame times from the start pass frames 1 and 2.
    AnimSpritePtr pWalk = new AnimSprite("walk.anim", Point(100.0f, 100.0f), 0);
    SCPlayAnimation play(false, false);
    play.start(pWalk);
    // At 8 frames a second a frame lasts 0.125 s, and 0.26 / 0.125 is a little above 2, so the
    // animation moves two frames. False means that it has not finished.
    EXPECT_FALSE(play.update(0.26f, pWalk));
    EXPECT_EQ(2, pWalk->getFrame());
    EXPECT_EQ(KEL::String("step"), driver.getChannelSampleName(0));
    EXPECT_TRUE(driver.isChannelPlaying(0));
    EXPECT_EQ(KEL::String(), driver.getChannelSampleName(1)) << "one step for the two frames";

    // The cached samples came from this driver's loader, so they are dropped while the driver is
    // still running. The checks above are non-fatal, so a failed one does not skip this clean-up.
    m_pApp->getSampleCache().removeAll();
    driver.shutdown();
    m_pApp->m_pAudioDriver = nullptr;
    m_pApp->m_bAudioEnabled = false;
}

// Saves an animation into an archive in memory, writes that to a temporary file and registers the
// file with the application, so that the tests load through the normal resource lookup.
class AnimSaverTest : public SurfaceFixture {
protected:
    // The animation saved as "saved.anim" into an archive that the
    // application then reads first.
    std::string saveAndRegister(AnimationPtr pAnim)
    {
        // pHolder owns the stream; the plain pointer is kept because the buffer is read after the
        // compiler has finished with it, and it stays valid as long as pHolder does.
        KEL::MemStream* pOutput = new KEL::MemStream();
        KEL::SmartPtr<KEL::Stream> pHolder(pOutput);
        KEL::SmartPtr<KEL::ResourceFileCompiler> pCompiler(new KEL::ResourceFileCompiler(pHolder));
        pCompiler->begin();
        KEL::SmartPtr<AnimationSaver> pSaver(new AnimationSaver());
        pSaver->save(pAnim, pCompiler, "saved.anim");
        // finish() must come before the buffer is written out, since the archive is complete only
        // then.
        pCompiler->finish();
        std::string sPath = m_temp.file("saved.dat");
        FILE* pFile = fopen(sPath.c_str(), "wb");
        EXPECT_NE(nullptr, pFile);
        fwrite(pOutput->getBuffer(), 1, (size_t)pOutput->getSize(), pFile);
        fclose(pFile);
        m_pApp->addResourceFile(sPath.c_str(), true);
        // Returns the saved script so that a test can compare its text. The std::string copies the
        // characters before the temporary resource objects go away.
        return (char const*)m_pApp->getResource("saved.anim")->toString();
    }

    // A 6 x 4 picture with alpha whose pixels tell their place.
    ImagePtr picture(int nSeed)
    {
        ImagePtr pImage = m_pPlatform->m_factory.createImage(6, 4, true);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                pImage->setPixel(x, y, Color((unsigned char)(x * 40 + nSeed), (unsigned char)(y * 60), 99,
                                             (unsigned char)(x == 0 ? 0 : 255 - y * 50)));
        return pImage;
    }
};

TEST_F(AnimSaverTest, OneImageGetsOneNameFromItsFirstFrame)
{
    AnimationPtr pAnim = new Animation(10.0f);
    ImagePtr pImage = picture(0);
    // Six frames in two sequences share one image, so any second copy in the archive would show in
    // the script text.
    for (char const* psSeq : {"a", "b"})
        for (int i = 0; i < 3; ++i)
            pAnim->addFrame(psSeq, pImage, 1);
    std::string sText = saveAndRegister(pAnim);
    // The names are read from the table because the saver's order follows it, not necessarily the
    // order in which the frames were added.
    KEL::String sFirst = pAnim->getSequenceNames().getAt(0);
    KEL::String sSecond = pAnim->getSequenceNames().getAt(1);
    std::string sAdd = "add saved.anim_0_0.bbb\n";
    // The one load line stands just before the first use, and the other five frames refer to the
    // same name. The rate is written with two decimals.
    EXPECT_EQ("fps 10.00\ndefault " + std::string(sFirst) + "\nseq " + std::string(sFirst) +
                  "\nload saved.anim_0_0.bbb\n" + sAdd + sAdd + sAdd + "seq " + std::string(sSecond) + "\n" + sAdd +
                  sAdd + sAdd,
              sText);
    EXPECT_TRUE(m_pApp->hasResource("saved.anim_0_0.bbb"));
    // A name ending in _0_1 would mean that the second frame had stored its image again.
    EXPECT_FALSE(m_pApp->hasResource("saved.anim_0_1.bbb"));
}

TEST_F(AnimSaverTest, TheArchiveReadsBackEqual)
{
    // 12.5 is exact both in binary and in two decimals, so the rate can be compared for equality
    // after the round trip.
    AnimationPtr pAnim = new Animation(12.5f);
    pAnim->setProp("owner", "saver");
    // Rate 0 takes the animation's 12.5 while "jump" has its own 24, so both kinds of rate go
    // through the archive.
    pAnim->addSequence("walk", true, 0.0f);
    pAnim->addSequence("jump", false, 24.0f);
    ImagePtr pA = picture(0);
    ImagePtr pB = picture(7);
    // The three pictures differ in what must survive: one is plain, one has an insertion point and
    // one is flipped.
    pB->setInsPoint(3, 4);
    ImagePtr pFlipped = picture(13);
    pFlipped->hflip();
    // Even frames take pB and odd ones pA, with repeat counts running 0, 1, 2, so that a count of
    // 0 is saved too.
    for (int i = 0; i < 17; ++i)
        pAnim->addFrame("walk", i % 2 ? pA : pB, i % 3);
    pAnim->addFrame("jump", pFlipped, 2);
    // A negative repeat count must come back as it is, not be replaced by 1 or 0.
    pAnim->addFrame("jump", pA, -1);
    pAnim->setFrameProp("walk", -1, "kind", "loop");
    pAnim->setFrameProp("walk", 12, "sound", "step.wav");
    pAnim->setDefaultSequence("jump");
    saveAndRegister(pAnim);

    // A loader used directly reads the archive itself, so the result cannot be an animation the
    // application already holds.
    AnimationLoader loader;
    AnimationPtr pBack = loader.load("saved.anim");
    EXPECT_EQ(12.5f, pBack->getFps());
    EXPECT_EQ("jump", pBack->getDefaultSequence());
    EXPECT_EQ("saver", pBack->getProp("owner", false));
    KEL::List<KEL::String> lNames = pAnim->getSequenceNames();
    // Fatal, as the loops below index both animations with the counts of the first.
    ASSERT_EQ(lNames.getLength(), pBack->getSequenceNames().getLength());
    testrows::eachIndex(lNames.getLength(), [&](int s) {
        KEL::String sSeq = lNames[s];
        SCOPED_TRACE((char const*)sSeq);
        EXPECT_EQ(pAnim->getSequenceLoop(sSeq), pBack->getSequenceLoop(sSeq));
        EXPECT_EQ(pAnim->getSequenceFps(sSeq), pBack->getSequenceFps(sSeq));
        ASSERT_EQ(pAnim->getFrameCount(sSeq), pBack->getFrameCount(sSeq));
        testrows::eachIndex(pAnim->getFrameCount(sSeq), [&](int f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(pAnim->getFrameRepeat(sSeq, f), pBack->getFrameRepeat(sSeq, f));
            EXPECT_TRUE(samePicture(pAnim->getFrameImage(sSeq, f), pBack->getFrameImage(sSeq, f)));
            KEL::List<KEL::String> lKeys = pAnim->getFrameProps(sSeq, f)->getPropKeys();
            // Looks at the frame's own properties. Equal key counts together with equal values
            // leave no room for an inherited property written out as the frame's own.
            ASSERT_EQ(lKeys.getLength(), pBack->getFrameProps(sSeq, f)->getPropKeys().getLength());
            for (int k = 0; k < lKeys.getLength(); ++k)
                EXPECT_EQ(pAnim->getFrameProps(sSeq, f)->getProp(lKeys[k], false),
                          pBack->getFrameProps(sSeq, f)->getProp(lKeys[k], false));
        });
    });
    EXPECT_EQ("loop", pBack->getSequenceProps("walk")->getProp("kind", false));
    // Shared images stay shared.
    EXPECT_EQ(pBack->getFrameImage("walk", 1).getObject(), pBack->getFrameImage("walk", 3).getObject());
    EXPECT_EQ(pBack->getFrameImage("walk", 1).getObject(), pBack->getFrameImage("jump", 1).getObject());
    // Three different images went in: pA, pB and the flipped one.
    EXPECT_EQ(pAnim->getAllImages().getLength(), pBack->getAllImages().getLength());
}

TEST_F(AnimSaverTest, TheShippedWalkReadsBackEqual)
{
    SKIP_WITHOUT_SAMPLE_CONTENT();
    AnimationPtr pWalk = m_pApp->getAnimation("walk.anim");
    saveAndRegister(pWalk);
    AnimationLoader loader;
    AnimationPtr pBack = loader.load("saved.anim");
    testrows::eachRow({"right", "left", "ghost", "stand"}, [&](char const* psSeq) {
        SCOPED_TRACE(psSeq);
        // Fatal, because the loop and the sound check index the loaded frames by the original's
        // count.
        ASSERT_EQ(pWalk->getFrameCount(psSeq), pBack->getFrameCount(psSeq));
        for (int f = 0; f < pWalk->getFrameCount(psSeq); ++f)
            EXPECT_TRUE(samePicture(pWalk->getFrameImage(psSeq, f), pBack->getFrameImage(psSeq, f)));
        // This lookup includes inherited properties, so it compares what a player would find,
        // whichever level holds the sound.
        EXPECT_EQ(pWalk->getFrameProp(psSeq, 0, "sound"), pBack->getFrameProp(psSeq, 0, "sound"));
    });
}

} // namespace
