// Emitter definition files: every keyword and its defaults, the optional z
// offset of particle types, the order rules of the range checks, each
// error text of the reader (with the file and line it names), the cache of
// parsed files by exact name, nesting of sub-emitter files, and names that
// would leave the resource lookups.
#include "engine/testutil/particle_test_util.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace particletest;

namespace {

// Writes short definition texts under file names through the fixture, loads them into fresh
// ParticleEmitter objects and compares the getters, or the text of the exception raised, with what
// the text asked for. Parsed definitions are kept by name in a cache that all emitters share, so
// the name passed to load() matters as much as the text: a name that is already cached hides new
// text. Tests that load twice therefore use different names, while failure() reuses one name and
// clears the cache first. Several tests put different text under the default name, so no
// definition may carry over from one test to the next.
class EmitterFileTest : public ParticleFixture {
protected:
    ParticleEmitterPtr load(std::string const& sText, char const* psName = "t.emitter")
    {
        file(psName, sText);
        ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
        pEmitter->load(psName);
        return pEmitter;
    }

    // The message of the failure that loading the text raises.
    std::string failure(std::string const& sText)
    {
        // A text that loads without error would stay cached under this name, and the next call
        // would get that definition instead of its own text.
        ParticleEmitter::clearDefinitionCache();
        file("bad.emitter", sText);
        ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
        try {
            pEmitter->load("bad.emitter");
        } catch (KEL::Exception& e) {
            // Class name and message are joined so that one string comparison pins both the
            // exception type and its text, including the file and line at the end.
            return std::string(e.getClassName()) + ": " + e.getMessage();
        }
        // An ordinary return value, so a text that unexpectedly loads shows up as a mismatch in
        // the caller's comparison. Exceptions not derived from KEL::Exception are not caught here
        // and end the test.
        return "no failure";
    }
};

TEST_F(EmitterFileTest, ImageAndLifetimeAloneKeepEveryOtherDefault)
{
    ParticleEmitterPtr p = load("image dot\nlifetimerange 1 2\n");
    ASSERT_EQ(1, p->getParticleTypes().getLength());
    ParticleType* pType = p->getParticleTypes().getAt(0);
    EXPECT_EQ(ParticleType::KIND_IMAGE, pType->m_nKind);
    EXPECT_EQ(0, pType->m_nZOffset);
    // Compares object addresses: the particle type must hold the very image the application hands
    // out for that name, not a second copy.
    EXPECT_EQ(m_pApp->getImage("dot").getObject(), pType->m_pImage.getObject());
    EXPECT_EQ(ParticleEmitter::TYPE_RADIAL, p->getType());
    EXPECT_EQ(0.0f, p->getMaxRadius());
    EXPECT_EQ(ParticleEmitter::SPEED_NONE, p->getSpeedType());
    EXPECT_EQ(1.0f, p->getLifetimeMin());
    EXPECT_EQ(2.0f, p->getLifetimeMax());
    EXPECT_EQ(1.0f, p->getEmissionRate());
    EXPECT_EQ(100, p->getMaxParticles());

    // The position is set before emitting because the particles take their start from it. With the
    // radial type and a maximum radius of 0 there is no spread, so the positions can be compared
    // exactly.
    p->setPosition(30, 40);
    p->emit(10);
    for (int i = 0; i < 10; ++i) {
        ParticlePtr pParticle = p->getParticles().getAt(i);
        EXPECT_EQ(Point(30.0f, 40.0f), pParticle->getPosition());
        // The lifetime is drawn from a half-open range: 1 may occur, 2 may not.
        EXPECT_GE(pParticle->getLifetime(), 1.0f);
        EXPECT_LT(pParticle->getLifetime(), 2.0f);
    }
}

TEST_F(EmitterFileTest, EveryKeywordSetsItsField)
{
    // The order of some lines matters: type RECT has to come before rectsize 200 50, whose first
    // number is larger than its second. The mixed upper and lower case shows that keywords and the
    // named values are matched without regard to case.
    ParticleEmitterPtr p = load("# all of them\n"
                                "IMAGE dot 3\n"
                                "image dot 3 extra\n"
                                "palette ramp\n"
                                "type RECT\n"
                                "emissionrate 2.5\n"
                                "lifetimerange 0.5 1.5\n"
                                "maxalpha 0.75\n"
                                "fadefracrange 0.1 0.6\n"
                                "startscalerange 0.5 1\n"
                                "endscalerange 2 3\n"
                                "maxparticles 40\n"
                                "minparticles 4\n"
                                "rectsize 200 50\n"
                                "emitanglerange 0 90\n"
                                "startanglerange -10 10\n"
                                "endanglerange 180 360\n"
                                "relativeposition\n"
                                "delayrange 0 0.25\n"
                                "speedrange -5 5 -10 10\n"
                                "accelerationrange 0 0 50 60\n"
                                "effectscale 1.5\n"
                                "BlendingMode Additive\n");
    KEL::List<ParticleType*> lTypes = p->getParticleTypes();
    ASSERT_EQ(2, lTypes.getLength());
    EXPECT_EQ(3, lTypes.getAt(0)->m_nZOffset);
    EXPECT_EQ(0, lTypes.getAt(1)->m_nZOffset); // a fourth token: no z offset read
    EXPECT_EQ(ParticleEmitter::PALETTE_LIFETIME, p->getPaletteMode());
    EXPECT_EQ(m_pApp->getImage("ramp").getObject(), p->getPalette().getObject());
    EXPECT_EQ(ParticleEmitter::TYPE_RECT, p->getType());
    EXPECT_EQ(2.5f, p->getEmissionRate());
    EXPECT_EQ(0.5f, p->getLifetimeMin());
    EXPECT_EQ(0.75f, p->getMaxAlpha());
    EXPECT_TRUE(p->isFadeSet());
    // 0.1 and 0.6 have no exact binary form, so these two are compared with a tolerance. Values
    // such as 0.5, 0.75 and 2.5 are exact and can use plain equality.
    EXPECT_FLOAT_EQ(0.1f, p->getFadeInFraction());
    EXPECT_FLOAT_EQ(0.6f, p->getFadeOutFraction());
    // Shared out-parameters for the four range getters below; each call overwrites all four, so
    // each comparison must directly follow its own call.
    float a, b, c, d;
    EXPECT_TRUE(p->isScaleSet());
    p->getScaleRanges(&a, &b, &c, &d);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the lists would otherwise split the macro's arguments.
    EXPECT_EQ((std::vector<float>{0.5f, 1.0f, 2.0f, 3.0f}), (std::vector<float>{a, b, c, d}));
    EXPECT_EQ(40, p->getMaxParticles());
    EXPECT_EQ(4, p->getMinParticles());
    // A rectangle keeps its size in the two radius fields, the first number in the minimum and the
    // second in the maximum. For this type the minimum may therefore exceed the maximum, here 200
    // against 50.
    EXPECT_EQ(200.0f, p->getMinRadius());
    EXPECT_EQ(50.0f, p->getMaxRadius());
    EXPECT_EQ(0.0f, p->getAngleMin());
    // Emission angles are written in degrees and stored in radians, so 90 becomes pi/2. The
    // rotation ranges checked next stay in degrees, exactly as written.
    EXPECT_FLOAT_EQ((float)(M_PI / 2.0), p->getAngleMax());
    p->getRotationRanges(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<float>{-10.0f, 10.0f, 180.0f, 360.0f}), (std::vector<float>{a, b, c, d}));
    EXPECT_TRUE(p->isRelative());
    EXPECT_EQ(0.25f, p->getMaxDelay());
    // The text has no speedtype line; speedrange alone moved the type from SPEED_NONE to
    // SPEED_ABSOLUTE.
    EXPECT_EQ(ParticleEmitter::SPEED_ABSOLUTE, p->getSpeedType());
    p->getSpeedRange(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<float>{-5.0f, 5.0f, -10.0f, 10.0f}), (std::vector<float>{a, b, c, d}));
    EXPECT_EQ(ParticleEmitter::ACCEL_SET, p->getAccelType());
    p->getAccelerationRange(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 50.0f, 60.0f}), (std::vector<float>{a, b, c, d}));
    EXPECT_EQ(1.5f, p->getEffectScale());
    EXPECT_EQ(Sprite::BLEND_ADDITIVE, p->getBlendMode());

    // The other spellings and values.
    ParticleEmitterPtr q = load("randomtint ramp\nblendmode NORMAL\nspeedtype Absolute\ntype radial\n"
                                "radiusrange 5 10\n",
                                "u.emitter");
    EXPECT_EQ(ParticleEmitter::PALETTE_RANDOM_TINT, q->getPaletteMode());
    EXPECT_EQ(Sprite::BLEND_NORMAL, q->getBlendMode());
    // Here it is the other way round: speedtype takes effect without any speedrange line.
    EXPECT_EQ(ParticleEmitter::SPEED_ABSOLUTE, q->getSpeedType());
    EXPECT_EQ(5.0f, q->getMinRadius());
}

TEST_F(EmitterFileTest, SpeedTypeAppliesBeforeOrAfterTheSpeeds)
{
    EXPECT_EQ(ParticleEmitter::SPEED_ABSOLUTE, load("speedrange 1 2 3 4\n", "a.emitter")->getSpeedType());
    // speedrange picks the absolute type only when none has been chosen, so an earlier radial
    // survives it. In the reverse order the later speedtype replaces the absolute type that
    // speedrange had set.
    EXPECT_EQ(ParticleEmitter::SPEED_RADIAL,
              load("speedtype radial\nspeedrange 1 2 3 4\n", "b.emitter")->getSpeedType());
    EXPECT_EQ(ParticleEmitter::SPEED_RADIAL,
              load("speedrange 1 2 3 4\nspeedtype RADIAL\n", "c.emitter")->getSpeedType());
}

TEST_F(EmitterFileTest, RectangleSizeMustFollowTheRectangleType)
{
    EXPECT_EQ("AssertFailException: Assertion failed : m_fMinRadius <= m_fMaxRadius in 'bad.emitter' at line 1",
              failure("rectsize 200 50\ntype rect\n"));
    ParticleEmitterPtr p = load("type rect\nrectsize 200 50\n");
    EXPECT_EQ(200.0f, p->getMinRadius());
}

TEST_F(EmitterFileTest, EveryErrorOfTheReader)
{
    struct {
        char const* psText;
        // The full text is compared, so rewording a message or renaming a member quoted in an
        // assertion breaks a case here. An unknown keyword is reported in lower case, an unknown
        // value as it was written. When both speed pairs are reversed, the X pair is reported, as
        // it is checked first.
        char const* psExpected;
    } aCases[] = {
        {"Sparkle 1", "FatalErrorException: Unknown command : sparkle in 'bad.emitter' at line 1"},
        {"# note\n\nimage dot\nspeedtype Fast", "FatalErrorException: Unknown SpeedType Fast in 'bad.emitter' at line 4"},
        {"blendingmode Glow", "FatalErrorException: Unknown BlendingMode Glow in 'bad.emitter' at line 1"},
        {"blendmode glow", "FatalErrorException: Unknown BlendingMode glow in 'bad.emitter' at line 1"},
        {"type cone", "AssertFailException: Assertion failed : false in 'bad.emitter' at line 1"},
        {"fadefracrange 0.2 1.5", "FatalErrorException: Expecting fractions in 'bad.emitter' at line 1"},
        {"fadefracrange -0.1 0.5", "FatalErrorException: Expecting fractions in 'bad.emitter' at line 1"},
        {"lifetimerange 2 1", "AssertFailException: Assertion failed : m_fLifetimeMin <= m_fLifetimeMax in 'bad.emitter' at line 1"},
        {"startscalerange 2 1", "AssertFailException: Assertion failed : m_fScaleStartMin <= m_fScaleStartMax in 'bad.emitter' at line 1"},
        {"endscalerange 2 1", "AssertFailException: Assertion failed : m_fScaleEndMin <= m_fScaleEndMax in 'bad.emitter' at line 1"},
        {"emitanglerange 90 0", "AssertFailException: Assertion failed : m_fAngleMin <= m_fAngleMax in 'bad.emitter' at line 1"},
        {"delayrange 1 0", "AssertFailException: Assertion failed : m_fMinDelay <= m_fMaxDelay in 'bad.emitter' at line 1"},
        {"speedrange 2 1 0 0", "AssertFailException: Assertion failed : m_fSpeedXMin <= m_fSpeedXMax in 'bad.emitter' at line 1"},
        {"speedrange 2 1 1 0", "AssertFailException: Assertion failed : m_fSpeedXMin <= m_fSpeedXMax in 'bad.emitter' at line 1"},
        {"speedrange 0 0 1 0", "AssertFailException: Assertion failed : m_fSpeedYMin <= m_fSpeedYMax in 'bad.emitter' at line 1"},
        {"accelerationrange 2 1 0 0", "AssertFailException: Assertion failed : m_fAccelXMin <= m_fAccelXMax in 'bad.emitter' at line 1"},
        {"accelerationrange 0 0 1 0", "AssertFailException: Assertion failed : m_fAccelYMin <= m_fAccelYMax in 'bad.emitter' at line 1"},
        {"radiusrange 5 1", "AssertFailException: Assertion failed : m_fMinRadius <= m_fMaxRadius in 'bad.emitter' at line 1"},
        {"speedrange 1 2 3", "FatalErrorException: List index out of range : 4 (have 4) in 'bad.emitter' at line 1"},
        {"image", "FatalErrorException: List index out of range : 1 (have 1) in 'bad.emitter' at line 1"},
        {"lifetimerange 0 1", "FatalErrorException: ParticleEmitter::setLifetimeRange : a lifetime must be above 0 (have 0) in 'bad.emitter' at line 1"},
        {"lifetimerange 0 0", "FatalErrorException: ParticleEmitter::setLifetimeRange : a lifetime must be above 0 (have 0) in 'bad.emitter' at line 1"},
        {"maxparticles 2000000", "FatalErrorException: ParticleEmitter::setMaxParticles : 2000000 particles, more than the limit of 100000 in 'bad.emitter' at line 1"},
        {"minparticles 100001", "FatalErrorException: ParticleEmitter::setMinParticles : 100001 particles, more than the limit of 100000 in 'bad.emitter' at line 1"},
        {"animation", "FatalErrorException: List index out of range : 1 (have 1) in 'bad.emitter' at line 1"},
    };
    // The input is printed with a mismatch to tell the cases apart, and a failed case does not
    // stop the remaining ones.
    for (auto const& c : aCases)
        EXPECT_EQ(c.psExpected, failure(c.psText)) << c.psText;
}

TEST_F(EmitterFileTest, AnimationKeywordsAddAnimationTypes)
{
    // The sequence adds two pictures, dot and ramp, which gives the frame count of 2 expected
    // below.
    file("puff.anim", "load dot\nload ramp\nseq default fps 10\nadd dot\nadd ramp\n");
    ParticleEmitterPtr p = load("animation puff.anim 2\nRandomFrame puff.anim\n");
    KEL::List<ParticleType*> lTypes = p->getParticleTypes();
    ASSERT_EQ(2, lTypes.getLength());
    EXPECT_EQ(ParticleType::KIND_ANIMATION, lTypes.getAt(0)->m_nKind);
    EXPECT_FALSE(lTypes.getAt(0)->m_bRandomFrame);
    EXPECT_EQ(2, lTypes.getAt(0)->m_nZOffset);
    // Stops the test here if the animation is null, since the next line dereferences it.
    ASSERT_TRUE(notNULL(lTypes.getAt(0)->m_pAnimation));
    EXPECT_EQ(2, lTypes.getAt(0)->m_pAnimation->getFrameCount("default"));
    EXPECT_TRUE(lTypes.getAt(1)->m_bRandomFrame);
    // One animation, shared through the application's cache.
    EXPECT_EQ(lTypes.getAt(0)->m_pAnimation.getObject(), lTypes.getAt(1)->m_pAnimation.getObject());
    // A script that does not exist fails the definition.
    EXPECT_NE("no failure", failure("animation nosuch.anim\n"));
}

TEST_F(EmitterFileTest, MissingFilesAndPicturesRaiseTheLookupErrors)
{
    ParticleEmitterPtr p = new ParticleEmitter(m_pMode);
    // The message carries no "in ... at line" ending: the lookup fails before any line of a
    // definition has been read.
    EXPECT_EQ("GameApp::getResource() : Resource 'none.emitter' not found",
              messageOf<KEL::ResourceException>([&] { p->load("none.emitter"); }));
    m_pApp->setRuntimeWarningThreshold(6);
    file("pic.emitter", "image nosuchpicture\n");
    // A result of 0 from find means that the message begins with this text; what follows it is
    // left open.
    EXPECT_EQ(0u, messageOf<KEL::FatalErrorException>([&] { p->load("pic.emitter"); }).find("[image] nosuchpicture"));
}

TEST_F(EmitterFileTest, FailedLineKeepsWhatCameBeforeAndCachesNothing)
{
    // The second line is the bad one, 1.5 being no fraction. The first shows what is kept and the
    // third what is never reached.
    file("half.emitter", "emissionrate 7\nfadefracrange 0.2 1.5\nmaxalpha 0.5\n");
    ParticleEmitterPtr p = new ParticleEmitter(m_pMode);
    EXPECT_THROW(p->load("half.emitter"), KEL::FatalErrorException);
    EXPECT_EQ(7.0f, p->getEmissionRate());
    // The pair is checked before it is stored, so even the valid 0.2 leaves no trace.
    EXPECT_FALSE(p->isFadeSet());
    EXPECT_EQ(1.0f, p->getMaxAlpha());
    EXPECT_FALSE(ParticleEmitter::isDefinitionCached("half.emitter"));

    // Mended, the same name is read again.
    file("half.emitter", "emissionrate 7\nmaxalpha 0.5\n");
    ParticleEmitterPtr q = new ParticleEmitter(m_pMode);
    q->load("half.emitter");
    EXPECT_EQ(0.5f, q->getMaxAlpha());
    EXPECT_TRUE(ParticleEmitter::isDefinitionCached("half.emitter"));
}

TEST_F(EmitterFileTest, CacheReadsEachExactNameOnce)
{
    ParticleEmitterPtr pFirst = load("image dot 2\nmaxalpha 0.5\n", "c.emitter");
    // Changed text under the same name: the cached definition is used.
    ParticleEmitterPtr pSecond = load("maxalpha 0.9\n", "c.emitter");
    // The file now says 0.9, but the name was already cached, so 0.5 from the first reading is
    // used.
    EXPECT_EQ(0.5f, pSecond->getMaxAlpha());
    ASSERT_EQ(1, pSecond->getParticleTypes().getLength());
    // Each emitter gets particle type objects of its own, while the image behind them is shared.
    // Changing the types of one emitter therefore does not reach another that was loaded from the
    // same name.
    EXPECT_NE(pFirst->getParticleTypes().getAt(0), pSecond->getParticleTypes().getAt(0));
    EXPECT_EQ(2, pSecond->getParticleTypes().getAt(0)->m_nZOffset);
    EXPECT_EQ(pFirst->getParticleTypes().getAt(0)->m_pImage.getObject(),
              pSecond->getParticleTypes().getAt(0)->m_pImage.getObject());

    // Another case is another name and another resource.
    ParticleEmitterPtr pOther = load("maxalpha 0.25\n", "C.emitter");
    EXPECT_EQ(0.25f, pOther->getMaxAlpha());
    EXPECT_TRUE(ParticleEmitter::isDefinitionCached("c.emitter"));
    EXPECT_TRUE(ParticleEmitter::isDefinitionCached("C.emitter"));

    // The copy leaves the instance's own state alone.
    ParticleEmitterPtr pPlaced = new ParticleEmitter(m_pMode);
    // These are set before the load, and c.emitter is already cached, so the checks below show
    // that copying a cached definition overwrites neither position, z order nor visibility.
    pPlaced->setPosition(5, 6);
    pPlaced->setZOrder(9);
    pPlaced->setVisible(false);
    pPlaced->load("c.emitter");
    EXPECT_EQ(Point(5.0f, 6.0f), pPlaced->getPosition());
    EXPECT_EQ(9, pPlaced->getZOrder());
    EXPECT_FALSE(pPlaced->isVisible());
}

TEST_F(EmitterFileTest, SubEmitterFilesNestUpToEightLevels)
{
    file("leaf.emitter", "image dot\n");
    ParticleEmitterPtr p = load("emitter leaf.emitter 4\n", "branch.emitter");
    ASSERT_EQ(1, p->getParticleTypes().getLength());
    EXPECT_EQ(ParticleType::KIND_EMITTER, p->getParticleTypes().getAt(0)->m_nKind);
    EXPECT_EQ("leaf.emitter", std::string(p->getParticleTypes().getAt(0)->m_sEmitterFile));
    EXPECT_EQ(4, p->getParticleTypes().getAt(0)->m_nZOffset);
    // The depth counts the emitter itself: branch is one level and leaf the second.
    EXPECT_EQ(2, p->getNestDepth());
    // The sub-file was read with its parent.
    EXPECT_TRUE(ParticleEmitter::isDefinitionCached("leaf.emitter"));

    // A chain n1 -> n2 -> ... -> n8 is eight levels; n0 on top is nine.
    for (int i = 1; i <= 8; ++i)
        file("n" + std::to_string(i) + ".emitter",
             i < 8 ? "emitter n" + std::to_string(i + 1) + ".emitter\n" : std::string("image dot\n"));
    file("n0.emitter", "emitter n1.emitter\n");
    ParticleEmitterPtr pDeep = new ParticleEmitter(m_pMode);
    // This also puts n1 to n8 into the cache, which decides how the next load fails.
    pDeep->load("n1.emitter");
    EXPECT_EQ(8, pDeep->getNestDepth());
    // With n1 cached, its known depth of 8 plus one for n0 gives 9. The excess is found by adding
    // up, without walking down the chain, so the message gives a number and not a path.
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] { pDeep->load("n0.emitter"); });
    EXPECT_EQ(0u, sMessage.find("ParticleEmitter::load : 'n0.emitter' nests emitters 9 levels deep, more than 8"))
        << sMessage;

    // The same chain read from the top down fails on the way down.
    ParticleEmitter::clearDefinitionCache();
    sMessage = messageOf<KEL::FatalErrorException>([&] { pDeep->load("n0.emitter"); });
    // With an empty cache the files are opened one inside the other, and the ninth name, n8, is
    // one too many. The message lists the path walked so far. Only its beginning is compared,
    // which leaves room for the positions added after it.
    EXPECT_EQ(0u, sMessage.find("ParticleEmitter::load : emitters nested deeper than 8 levels (n0.emitter > "
                                "n1.emitter > n2.emitter > n3.emitter > n4.emitter > n5.emitter > n6.emitter > "
                                "n7.emitter > n8.emitter)"))
        << sMessage;
    EXPECT_FALSE(ParticleEmitter::isDefinitionCached("n0.emitter"));
}

TEST_F(EmitterFileTest, FileNamingItselfFails)
{
    file("self.emitter", "image dot\nemitter self.emitter\n");
    file("ping.emitter", "emitter pong.emitter\n");
    file("pong.emitter", "image dot\nemitter ping.emitter\n");
    ParticleEmitterPtr p = new ParticleEmitter(m_pMode);
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] { p->load("self.emitter"); });
    EXPECT_EQ("ParticleEmitter::load : 'self.emitter' names itself through its sub-emitters (self.emitter > "
              "self.emitter) in 'self.emitter' at line 2",
              sMessage);
    sMessage = messageOf<KEL::FatalErrorException>([&] { p->load("ping.emitter"); });
    EXPECT_EQ("ParticleEmitter::load : 'ping.emitter' names itself through its sub-emitters (ping.emitter > "
              "pong.emitter > ping.emitter) in 'pong.emitter' at line 2 in 'ping.emitter' at line 1",
              sMessage);
    EXPECT_FALSE(ParticleEmitter::isDefinitionCached("ping.emitter"));
    // The image line of pong was read before the failure, yet an incomplete definition must not be
    // cached, or a later load of pong would succeed without its sub-emitter.
    EXPECT_FALSE(ParticleEmitter::isDefinitionCached("pong.emitter"));
}

TEST_F(EmitterFileTest, NamesOutsideTheResourcesAreRefused)
{
    // The file exists, so the names below that lead to it by a detour are refused for their form
    // and not because nothing is there.
    file("ok.emitter", "image dot\n");
    for (char const* psName : {"/etc/passwd", "../ok.emitter", "sub/../../ok.emitter", "\\share\\ok.emitter",
                               "C:ok.emitter", ""}) {
        ParticleEmitterPtr p = new ParticleEmitter(m_pMode);
        std::string sMessage = messageOf<KEL::FatalErrorException>([&] { p->load(psName); });
        // The prefix tells a refusal from a failed lookup, whose message begins with
        // GameApp::getResource().
        EXPECT_EQ(0u, sMessage.find("ParticleEmitter::load : ")) << psName << ": " << sMessage;
    }
    file("outer.emitter", "emitter ../ok.emitter\n");
    ParticleEmitterPtr p = new ParticleEmitter(m_pMode);
    // A name inside a definition passes the same check as one given to load() directly; the error
    // then also says which line named it.
    EXPECT_EQ("ParticleEmitter::load : '../ok.emitter' is not a resource name (absolute names and '..' are refused) "
              "in 'outer.emitter' at line 1",
              messageOf<KEL::FatalErrorException>([&] { p->load("outer.emitter"); }));
}

TEST_F(EmitterFileTest, CopyDefinitionChecksItsSource)
{
    ParticleEmitterPtr p = new ParticleEmitter(m_pMode);
    // No file is involved in a direct call, so the assertion text stands without a position.
    EXPECT_EQ("Assertion failed : pSrc", messageOf<KEL::AssertFailException>([&] { p->copyDefinition(nullptr); }));
    ParticleEmitterPtr q = load("image dot\nmaxalpha 0.5\n");
    p->copyDefinition(q);
    EXPECT_EQ(0.5f, p->getMaxAlpha());
    // Removing the type from the copy must leave the source with its one type, which shows that
    // the two emitters do not share a list.
    p->removeParticleType(0);
    EXPECT_EQ(0, p->getParticleTypes().getLength());
    EXPECT_EQ(1, q->getParticleTypes().getLength());
}

} // namespace
