// Numbers of data files at the ends of their ranges: every reader refuses
// a position, size, offset, layer, z value, radius or count beyond its
// range (and a float that is not finite) with an error that names the
// field, the text and the file and line, before any arithmetic sees it.
// The same readers take the largest number their range allows.
#include "ho/testutil/scene_test_util.h"

#include "engine/anim/animationrw.h"
#include "engine/anim/particle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace scenetest;

// Gives each reader a helper that feeds it one text and returns the error message, or an empty
// string when the text is accepted. The helpers reuse fixed file names, so each call replaces the
// text of the one before.
class DataNumbersTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Emitter definitions are cached outside the fixture, so they are cleared before and after
        // each test; otherwise one test could be served a definition made by another.
        ParticleEmitter::clearDefinitionCache();
        // The names are those the test scripts refer to. Picture "0" is there for the MagGlass
        // case whose first argument is 0.
        for (char const* psName : {"b", "0", "glow", "lens", "i", "i_f"})
            addSolidPicture(psName, 8, 8, Color(255, 255, 255, 255));
        addScript("ok.anim", "load b\nseq default\nadd b\n");
        addScript("puff.emitter", "image glow\nmaxparticles 4\nlifetimerange 1 2\n");
    }
    void TearDown() override
    {
        SceneFixture::TearDown();
        ParticleEmitter::clearDefinitionCache();
    }

    std::string animation(std::string const& sText)
    {
        addScript("t.anim", sText);
        return failure([&] {
            KEL::SmartPtr<AnimationLoader> pLoader = new AnimationLoader();
            pLoader->load("t.anim");
        });
    }
    std::string emitter(std::string const& sText)
    {
        // Every call loads "t.emitter" again, so a cached definition would hide the new text.
        ParticleEmitter::clearDefinitionCache();
        addScript("t.emitter", sText);
        return failure([&] {
            KEL::SmartPtr<ParticleEmitter> pEmitter = new ParticleEmitter(nullptr);
            pEmitter->load("t.emitter");
        });
    }
    std::string sceneScript(std::string const& sText)
    {
        return failure([&] { load("Background b\n" + sText); });
    }
    // A ".subimage" or ".spec" side file of the picture "side".
    std::string sideFile(char const* psSuffix, std::string const& sText)
    {
        // The picture "side" has no pixels of its own here; asking for it makes the image code
        // read the side file.
        addScript(std::string("side") + psSuffix, sText);
        return failure([&] { m_pApp->getImage("side"); });
    }
};

// psReader chooses the helper: "anim", "emitter", or anything else for a scene script. psMessage
// is the whole expected message, not a part of it.
struct NumberCase {
    char const* psReader;
    std::string sText;
    char const* psMessage;
};

TEST_F(DataNumbersTest, EveryReaderRefusesNumbersBeyondItsRangeNamingTheFileAndLine)
{
    // Most limits are 1048576 (2 to the power 20) either way, far enough from the ends of an int
    // that sums of a few accepted values cannot overflow. An offset such as "right+2147483647" is
    // checked before it is added. In "1048576+1" both parts are in range but the sum 1048577 is
    // not, so the message gives both the text and the sum. For floats, 1e39 exceeds what a float
    // can hold and counts as not finite, while 1e30 fits and fails the range check. NaN needs the
    // finite check, because every ordered comparison with it is false.
    NumberCase const cases[] = {
        // Animations: positions of blits and insertion points, and ranges.
        {"anim", "load b\nblit b b 2147483641 0\n",
         "AnimationLoader : blit in t.anim, line 2 : Position '2147483641' out of range (-1048576 to 1048576)"},
        {"anim", "load b\nrblit b b 0 -2147483648\n",
         "AnimationLoader : rblit in t.anim, line 2 : Position offset '-2147483648' out of range (-1048576 to "
         "1048576)"},
        {"anim", "load b\ninspos -2147483648 0 b\n",
         "AnimationLoader : inspos in t.anim, line 2 : Position offset '-2147483648' out of range (-1048576 to "
         "1048576)"},
        {"anim", "load b\ninspos 0 2147483648 b\n",
         "AnimationLoader : inspos in t.anim, line 2 : Position '2147483648' out of range (-1048576 to 1048576)"},
        {"anim", "load b\ninspos right+2147483647 0 b\n",
         "AnimationLoader : inspos in t.anim, line 2 : Position offset '+2147483647' out of range (-1048576 to "
         "1048576)"},
        {"anim", "load b\ninspos 1048576+1 0 b\n",
         "AnimationLoader : inspos in t.anim, line 2 : Position '1048576+1' 1048577 out of range (-1048576 to "
         "1048576)"},
        {"anim", "seq s fps nan\n", "AnimationLoader : seq in t.anim, line 1 : Fps 'nan' is not a finite number"},
        {"anim", "fps inf\n", "AnimationLoader : fps in t.anim, line 1 : Fps 'inf' is not a finite number"},
        {"anim", "load b\nmultiplyalpha 1e39 b\n",
         "AnimationLoader : multiplyalpha in t.anim, line 2 : Alpha factor '1e39' is not a finite number"},
        // Emitter files: the z offset of a particle type, every number.
        {"emitter", "emitter puff.emitter 2147483647\n",
         "Z offset '2147483647' out of range (-1048576 to 1048576) in 't.emitter' at line 1"},
        {"emitter", "image glow -2147483648\n",
         "Z offset '-2147483648' out of range (-1048576 to 1048576) in 't.emitter' at line 1"},
        {"emitter", "radiusrange 0 1e30\n", "Number '1e30' out of range (-1.04858e+06 to 1.04858e+06) in 't.emitter' at line 1"},
        {"emitter", "lifetimerange nan 2\n", "Number 'nan' is not a finite number in 't.emitter' at line 1"},
        {"emitter", "emitanglerange 0 2147483648\n",
         "Number '2147483648' out of range (-1048576 to 1048576) in 't.emitter' at line 1"},
        {"emitter", "maxparticles -1\n", "Count '-1' out of range (0 to 2147483647) in 't.emitter' at line 1"},
        // Scene scripts: layers, positions, the lens, the commands' numbers.
        {"scene", "Group g\nItem i\nLayer 2147483647\n",
         "Number '2147483647' out of range (-1048576 to 1048576) in 'test.hos' at line 4"},
        {"scene", "OffsettedBackground b 2147483647 0\n",
         "Number '2147483647' out of range (-1048576 to 1048576) in 'test.hos' at line 2"},
        {"scene", "Group g\nItem i\nSelectedOffset 0 -2147483648\n",
         "Number '-2147483648' out of range (-1048576 to 1048576) in 'test.hos' at line 4"},
        {"scene", "Animation ok.anim 2147483647\n",
         "Number '2147483647' out of range (-1048576 to 1048576) in 'test.hos' at line 2"},
        {"scene", "MagGlass lens 0 0 2 2147483647 2147483647 0 9\n",
         "MagGlass inner radius '2147483647' out of range (0 to 4096) in 'test.hos' at line 2"},
        {"scene", "MagGlass lens 0 0 2 1 2147483647 0 9\n",
         "MagGlass outer radius '2147483647' out of range (0 to 4096) in 'test.hos' at line 2"},
        {"scene", "MagGlass 0 0 t 0 2 1 0 9\n",
         "MagGlass magnification '0' out of range (0.01 to 100) in 'test.hos' at line 2"},
        {"scene", "MagGlass lens 0 0 nan 2 1 0 9\n",
         "MagGlass magnification 'nan' is not a finite number in 'test.hos' at line 2"},
        {"scene", "MagGlass lens 2147483648 0 2 10 20 0 9\n",
         "Number '2147483648' out of range (-1048576 to 1048576) in 'test.hos' at line 2"},
        {"scene", "MagGlass lens 0 0 2 10 20 2147483647 9\n",
         "Number '2147483647' out of range (-1048576 to 1048576) in 'test.hos' at line 2"},
        {"scene", "Group g\nItem i\nAction Click\nDo emitteronce puff 1 2 2147483647 5\n",
         "Emitter layer of 'emitteronce' '2147483647' out of range (-1048576 to 1048576) in 'test.hos' at line 5"},
        {"scene", "Group g\nItem i\nAction Click\nDo emitteronce puff 1 2 3 2000000\n",
         "Particle count of 'emitteronce' '2000000' out of range (-1 to 100000) in 'test.hos' at line 5"},
        {"scene", "Group g\nItem i\nAction Click\nDo addparticleemitter puff 2147483647 0\n",
         "Emitter x of 'addparticleemitter' '2147483647' out of range (-1048576 to 1048576) in 'test.hos' at line 5"},
        {"scene", "Group g\nItem i\nAction Click\nDo additememitter puff i 0 n 99999999\n",
         "Emitter delay of 'additememitter' '99999999' out of range (0 to 86400) in 'test.hos' at line 5"},
        {"scene", "Group g\nItem i\nAction Click\nDo wait inf\n",
         "Wait of 'wait' 'inf' is not a finite number in 'test.hos' at line 5"},
    };
    for (NumberCase const& c : cases) {
        // Made a std::string so that == below compares the text; on two char pointers it would
        // compare addresses.
        std::string sReader = c.psReader;
        std::string sMessage = sReader == "anim"      ? animation(c.sText)
                               : sReader == "emitter" ? emitter(c.sText)
                                                      : sceneScript(c.sText);
        EXPECT_EQ(c.psMessage, sMessage) << c.psReader << ": " << c.sText;
    }
}

TEST_F(DataNumbersTest, SideFilesOfPicturesRefuseNumbersBeyondAnInt)
{
    // 2147483648 is one more than the largest 32-bit int, so the reader has to notice the overflow
    // while parsing, before it can compare the value with its own limit.
    std::string sMessage = sideFile(".subimage", "b 0 0 2147483648 4");
    EXPECT_NE(std::string::npos,
              sMessage.find("Image::readSubImageFile : number out of range in side.subimage (at most 1048576 either "
                            "way)"))
        << sMessage;
    addSolidPicture("canvas", 4, 4, Color(1, 2, 3, 255));
    addScript("canvas.spec", "vcanvas 4 4 -2147483649 0\n");
    sMessage = failure([&] { m_pApp->getImage("canvas"); });
    EXPECT_NE(std::string::npos, sMessage.find("Image::readSpecFile : canvas out of range at canvas.spec, line 0"))
        << sMessage;
}

TEST_F(DataNumbersTest, TheEndsOfTheRangesAreTaken)
{
    // Both limits are inclusive: each is used once as x and once as y, for a blit and for an
    // insertion point.
    addScript("t.anim", "load b\nblit b b 1048576 -1048576\ninspos -1048576 1048576 b\n");
    EXPECT_EQ("", failure([&] {
        KEL::SmartPtr<AnimationLoader> pLoader = new AnimationLoader();
        pLoader->load("t.anim");
    }));
    EXPECT_EQ("", emitter("image glow 1048576\nmaxparticles 4\nlifetimerange 1 2\n"));
    // Position, layer and particle count all sit exactly on their limits, 100000 being the largest
    // count allowed. The script must load without an error.
    TestScene* pScene = load("Background b\nGroup g\nItem i\nLayer 1048576\nAction Click\n"
                             "Do emitteronce puff 1048576 -1048576 1048576 100000\n");
    // The layer is stored as written, not clamped to something smaller.
    EXPECT_EQ(1048576, pScene->item("i")->nLayer);
    // A bad number of a command given some other way is refused when the
    // command starts, naming the command and its item.
    pScene->m_bUnknownThrows = true;
    // Splitting the text by hand bypasses the script reader, so no file or line is known for this
    // command. The same range check runs again when the command starts, and its message quotes the
    // whole command and the item instead.
    KEL::List<KEL::String> lCommand = KEL::String("emitteronce puff 0 0 2147483647 1").split(" ");
    EXPECT_EQ("Emitter layer of 'emitteronce' '2147483647' out of range (-1048576 to 1048576) in the command "
              "'emitteronce puff 0 0 2147483647 1' of item 'i'",
              failure([&] { pScene->HiddenObjectCore::runCommand(pScene->item("i"), lCommand); }));
}

} // namespace
