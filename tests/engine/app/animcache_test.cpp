// The application's animation cache: keys from names and parameters,
// sharing, failures that cache nothing, the preload queue stepped a frame
// at a time (and finished at once when the animation is asked for), the
// purge of unused animations and the animation half of the statistics.
#include "engine/testutil/engine_test_util.h"
#include "engine/testutil/image_test_util.h"

#include "engine/anim/animationrw.h"
#include "kel/error.h"

#include <string>
#include <vector>

using enginetest::readFile;
using enginetest::TempFolder;
using imagetest::ImageTestWorld;
using imagetest::library;
using imagetest::Picture;

namespace {

// Copies the names into a standard vector, which the tests can sort and compare whole with an
// expected list.
std::vector<std::string> asVector(KEL::List<KEL::String> const& lNames)
{
    std::vector<std::string> result;
    for (int i = 0; i < lNames.getLength(); ++i)
        result.push_back((char const*)lNames.getAt(i));
    return result;
}

// Each test starts with the same three images and two scripts held in the fake library, so a test
// can add or change a script by assigning to mResources. The log goes to a file in the temporary
// folder, where the purge test reads the statistics back.
class AnimCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameApp::openLog(m_temp.file("cache.log").c_str());
        // At 32 bits a pixel: a is 8 KB, b and c 4 KB each.
        library().mPictures["a"] = Picture{64, 32, true, [](int, int) { return Color(1, 2, 3, 255); }};
        // 32 x 32 pixels at 4 bytes each make 4096 bytes, the 4 KB that the statistics test counts
        // on.
        library().mPictures["b"] = Picture{32, 32, true, [](int, int) { return Color(1, 2, 3, 255); }};
        library().mPictures["c"] = Picture{32, 32, true, [](int, int) { return Color(1, 2, 3, 255); }};
        library().mResources["walk.anim"] = "load a\nseq walk\nadd a\n";
        // The script takes two parameters: with "open" and "7", (0) makes the sequence "open" and
        // (1) gives its property id the value "7".
        library().mResources["door.anim"] = "params 2\nseq (0)\nprop id (1)\n";
    }
    GameApp* app() { return GameApp::getInstance(); }

    ImageTestWorld m_world;
    TempFolder m_temp;
};

TEST_F(AnimCacheTest, KeysSharingAndFailures)
{
    AnimationPtr pWalk = app()->getAnimation("walk.anim");
    // Comparing the object pointers shows that the second request shares the cached animation; an
    // equal but newly built one would fail here.
    EXPECT_EQ(pWalk.getObject(), app()->getAnimation("walk.anim").getObject());
    EXPECT_EQ("walk.anim", pWalk->getName());
    EXPECT_TRUE(app()->isAnimationCached("walk.anim"));

    KEL::List<KEL::String> lParams("open", "7");
    AnimationPtr pDoor = app()->getAnimation("door.anim", lParams);
    EXPECT_EQ("door.anim-open-7", pDoor->getName()) << "the key is the name";
    EXPECT_TRUE(pDoor->hasSequence("open"));
    EXPECT_EQ("7", pDoor->getSequenceProps("open")->getProp("id", false));
    // An explicit key takes the place of the one built from name and parameters, so the same
    // script with the same parameters is cached a second time as a separate animation.
    AnimationPtr pKeyed = app()->getAnimation("door.anim", "front", lParams);
    EXPECT_EQ("front", pKeyed->getName());
    EXPECT_NE(pDoor.getObject(), pKeyed.getObject());

    // A failing script passes its error on and leaves nothing cached.
    EXPECT_THROW(app()->getAnimation("door.anim"), AnimationParserException);
    EXPECT_FALSE(app()->isAnimationCached("door.anim"));
    EXPECT_THROW(app()->getAnimation("missing.anim"), KEL::ResourceException);
    // The names are sorted first, so the test does not depend on the order in which the cache
    // lists them. The two failed requests above must have added nothing to the three names.
    EXPECT_EQ((std::vector<std::string>{"door.anim-open-7", "front", "walk.anim"}),
              [&] {
                  std::vector<std::string> v = asVector(app()->getCachedAnimationNames());
                  std::sort(v.begin(), v.end());
                  return v;
              }());

    app()->removeCachedAnimation("front");
    EXPECT_FALSE(app()->isAnimationCached("front"));
    // Removing a name that is no longer cached must do no harm.
    app()->removeCachedAnimation("front");
}

TEST_F(AnimCacheTest, PreloadsStepOnceAFrame)
{
    library().mResources["big.anim"] = "seq s\nload a\nload b\nload c\nadd all\n";
    app()->updateAnimationPreload(); // nothing queued: nothing happens
    app()->preloadAnimation("big.anim");
    // Asking twice for the same preload must not add steps before the animation is ready: the
    // count below is still 4.
    app()->preloadAnimation("big.anim");
    int nUpdates = 0;
    // The limit of 100 turns a preload that never completes into a failed count instead of an
    // endless loop.
    while (!app()->isAnimationCached("big.anim") && nUpdates < 100) {
        app()->updateAnimationPreload();
        ++nUpdates;
    }
    EXPECT_EQ(4, nUpdates) << "one step per update: seq with load a, load b, load c, add all";
    AnimationPtr pBig = app()->getAnimation("big.anim");
    EXPECT_EQ(3, pBig->getFrameCount("s"));
    EXPECT_EQ("big.anim", pBig->getName());
    app()->preloadAnimation("big.anim"); // cached: nothing queued
    app()->updateAnimationPreload();
    app()->updateAnimationPreload();
}

TEST_F(AnimCacheTest, AskingForAPreloadFinishesIt)
{
    library().mResources["big.anim"] = "seq started\nload a\nload b\nload c\n";
    app()->preloadAnimation("big.anim");
    // One update runs only the first step, "seq started" with "load a", so the loader is part-way
    // when the animation is asked for.
    app()->updateAnimationPreload();
    // Were the script read again, the animation would have "changed".
    library().mResources["big.anim"] = "seq changed\n";
    AnimationPtr pBig = app()->getAnimation("big.anim");
    EXPECT_TRUE(pBig->hasSequence("started"));
    EXPECT_FALSE(pBig->hasSequence("changed"));

    // A queued loader that has not started yet is dropped and the script
    // read whole.
    library().mResources["later.anim"] = "seq first\n";
    // No update runs between this and the change of the script, so the loader has not begun
    // reading.
    app()->preloadAnimation("later.anim", "later", KEL::List<KEL::String>());
    library().mResources["later.anim"] = "seq second\n";
    EXPECT_TRUE(app()->getAnimation("later.anim", "later", KEL::List<KEL::String>())->hasSequence("second"));
    // These updates would run the dropped loader if it were still queued; the cached animation
    // must still be the one with "second".
    app()->updateAnimationPreload();
    app()->updateAnimationPreload();
    EXPECT_TRUE(app()->getAnimation("later.anim", "later", KEL::List<KEL::String>())->hasSequence("second"));
}

TEST_F(AnimCacheTest, AFailingPreloadIsDroppedAndTheQueueGoesOn)
{
    // No image called "nothing" has been loaded, so the add fails in the first update.
    library().mResources["bad.anim"] = "seq s\nadd nothing\n";
    app()->preloadAnimation("bad.anim");
    EXPECT_THROW(app()->updateAnimationPreload(), AnimationParserException);
    app()->preloadAnimation("walk.anim");
    // walk.anim needs two steps, "load a" and then "seq walk" with "add a", hence two updates.
    // Were the failed loader still at the head of the queue, it would get in their way.
    app()->updateAnimationPreload();
    app()->updateAnimationPreload();
    EXPECT_TRUE(app()->isAnimationCached("walk.anim"));
    EXPECT_FALSE(app()->isAnimationCached("bad.anim"));
}

TEST_F(AnimCacheTest, PurgesDropWhatNobodyHolds)
{
    AnimationPtr pHeld = app()->getAnimation("walk.anim");
    library().mResources["other.anim"] = "load b\nseq s\nadd b\n";
    // The returned pointer is dropped at once, leaving other.anim with no holder outside the
    // cache, while pHeld keeps walk.anim in use through the purge.
    app()->getAnimation("other.anim");
    app()->purgeUnusedResources();
    EXPECT_TRUE(app()->isAnimationCached("walk.anim"));
    EXPECT_FALSE(app()->isAnimationCached("other.anim"));
    EXPECT_TRUE(app()->isImageCached("a"));
    EXPECT_FALSE(app()->isImageCached("b")) << "the animation went first, then its image";

    // The statistics list every animation and empty the cache.
    library().mResources["two.anim"] = "load a\nload c\nseq s\nadd a\nadd c\n";
    app()->getAnimation("two.anim");
    // The test gives up its own reference, so nothing here still holds walk.anim when the
    // statistics empty the cache.
    pHeld = AnimationPtr();
    app()->dumpCacheStats();
    EXPECT_TRUE(app()->getCachedAnimationNames().isEmpty());
    GameApp::closeLog();
    std::string sLog = readFile(m_temp.file("cache.log"));
    EXPECT_NE(std::string::npos, sLog.find("========== Animation cache stats ==========\n")) << sLog;
    // Names are right-aligned in 30 columns: 22 spaces and the 8 letters of two.anim, or 21 and
    // the 9 of walk.anim. two.anim counts a and c, 8 + 4 = 12 KB; with walk.anim's 8 KB the total
    // is 20, while a and c counted once give 12.
    EXPECT_NE(std::string::npos, sLog.find("   12 KB " + std::string(22, ' ') + "two.anim\n")) << sLog;
    EXPECT_NE(std::string::npos, sLog.find("    8 KB " + std::string(21, ' ') + "walk.anim\n")) << sLog;
    // a counts in both animations, but once in the unique total.
    EXPECT_NE(std::string::npos, sLog.find("Total size = 20 KB (12 KB unique)\n")) << sLog;
}

} // namespace
