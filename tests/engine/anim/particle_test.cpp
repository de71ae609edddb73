// Particles and emitters: the emission credit, the refill to the minimum
// and the cap at the maximum, the draws shared by one emission, the
// particle's motion, delay, fades, scale, palette and rotation over its
// lifetime, relative positions, visibility, and the lists of particles
// handed to a mode (with the particles of dead carriers taken over).
#include "engine/testutil/particle_test_util.h"

#include "engine/anim/animation.h"
#include "engine/app/gamemode.h"

#include <gtest/gtest.h>

#include <math.h>

#include <set>

using namespace particletest;
using modestest::RecordingSpritePtr;

namespace {

// Adds nothing to the fixture; the name of its own lets these tests and those of OneParticleTest
// share one setup while being reported as two groups.
class ParticleTest : public ParticleFixture {};

TEST_F(ParticleTest, NewEmitterHasTheDefaultDefinition)
{
    // These defaults matter to the tests below, which set just what they need: 6.2831853 is two
    // pi, a full circle in radians, and a lifetime of 10000 s keeps particles alive where a test
    // sets no other.
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    EXPECT_EQ(1.0f, pEmitter->getEmissionRate());
    EXPECT_EQ(0, pEmitter->getMinParticles());
    EXPECT_EQ(100, pEmitter->getMaxParticles());
    EXPECT_EQ(ParticleEmitter::TYPE_RADIAL, pEmitter->getType());
    EXPECT_FLOAT_EQ(6.2831853f, pEmitter->getAngleMax());
    EXPECT_EQ(10000.0f, pEmitter->getLifetimeMin());
    EXPECT_EQ(ParticleEmitter::PALETTE_LIFETIME, pEmitter->getPaletteMode());
    EXPECT_TRUE(pEmitter->isVisible());
    EXPECT_EQ(0, pEmitter->getParticleTypes().getLength());
    EXPECT_EQ(1, pEmitter->getNestDepth());
}

// 2.5 a second in steps of 0.5 s: credit 1.25, 1.5, 1.75, 2.0 before the
// emissions of each update, so 1, 1, 1 and then 2 particles.
TEST_F(ParticleTest, EmissionRateIsPaidFromTheCredit)
{
    // Each update adds 2.5 * 0.5 = 1.25 to the credit and every emission takes 1.0 off; what is
    // left carries over, so the fourth update starts from 0.75 and reaches 2.0. All these numbers
    // are exact in binary, so the 2.0 cannot fall just short and buy one particle instead of two.
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setEmissionRate(2.5f);
    int aNew[] = {1, 1, 1, 2};
    float aCredit[] = {0.25f, 0.5f, 0.75f, 0.0f};
    // The difference of two counts equals the number of new particles only because none dies
    // during the two seconds of the test.
    int nBefore = 0;
    for (int i = 0; i < 4; ++i) {
        pEmitter->update(0.5f);
        EXPECT_EQ(aNew[i], pEmitter->getParticleCount() - nBefore) << "update " << i;
        EXPECT_FLOAT_EQ(aCredit[i], pEmitter->getEmissionCredit()) << "update " << i;
        nBefore = pEmitter->getParticleCount();
    }
    // Every particle's sprite is in the mode.
    EXPECT_EQ(5, m_pMode->getSprites().getLength());
}

TEST_F(ParticleTest, RefillToTheMinimumComesBeforeTheCredit)
{
    // The emitter already has one particle type, so the second makes every emission yield two
    // particles. The refill looks at the count before each emission: 0, 2 and 4 are below 5, 6 is
    // not, so the minimum may be overshot.
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->addImageType(m_pApp->getImage("dot"), 2);
    pEmitter->setMinParticles(5);
    pEmitter->setEmissionRate(1.0f);
    pEmitter->update(1.0f);
    // Three refills of two particles reach 6; the credit of 1 then buys one
    // more emission.
    EXPECT_EQ(8, pEmitter->getParticleCount());

    // The same emitter with a rate of 0 has no credit to spend, which shows that the refill alone
    // accounts for six of the eight particles above.
    ParticleEmitterPtr pQuiet = dotEmitter();
    pQuiet->addImageType(m_pApp->getImage("dot"), 2);
    pQuiet->setMinParticles(5);
    pQuiet->setEmissionRate(0.0f);
    pQuiet->update(0.1f);
    EXPECT_EQ(6, pQuiet->getParticleCount());
    // The second type's particles sit 2 above the emitter's z.
    pQuiet->setZOrder(10);
    // New particles go to the end of the list, so this emission is found at indexes 6 and 7, in
    // the order of the types. Their z is the emitter's 10 plus the offset of the type, 0 and 2.
    pQuiet->emit(1);
    EXPECT_EQ(10, pQuiet->getParticles().getAt(6)->getSprite()->getZOrder());
    EXPECT_EQ(12, pQuiet->getParticles().getAt(7)->getSprite()->getZOrder());
}

TEST_F(ParticleTest, EmitterWithoutParticleTypesEndsItsEmissions)
{
    // Without types an emission adds no particle, so the count never gets nearer to the minimum of
    // 5. A refill that waited for the count alone would not return from this update.
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    pEmitter->setMinParticles(5);
    pEmitter->update(0.1f);
    EXPECT_EQ(0, pEmitter->getParticleCount());
    // Nor does a credit so large that taking 1.0 off changes nothing.
    pEmitter->setEmissionRate(1e9f);
    // The credit is now about 1e9 * 0.1 = 1e8, where neighbouring floats lie 8 apart, so 1e8 - 1.0
    // rounds back to 1e8. A loop that ran until the credit fell below 1 would spin forever.
    pEmitter->update(0.1f);
    EXPECT_EQ(0, pEmitter->getParticleCount());
}

TEST_F(ParticleTest, FullEmitterKeepsItsCreditAndReleasesABurst)
{
    // At one emission a second, seven updates earn a credit of 7. Four are spent on reaching the
    // maximum and the other three stay, as a full emitter takes nothing off. The lifetime of 100 s
    // keeps deaths out of this part.
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setMaxParticles(4);
    pEmitter->setLifetimeRange(100.0f, 100.0f);
    for (int i = 0; i < 7; ++i)
        pEmitter->update(1.0f);
    EXPECT_EQ(4, pEmitter->getParticleCount());
    EXPECT_FLOAT_EQ(3.0f, pEmitter->getEmissionCredit());

    // Three particles reach their end in the next update, which still sees
    // a full emitter; the one after it spends three credits at once.
    for (int i = 0; i < 3; ++i)
        pEmitter->getParticles().getAt(i)->setLifetime(0.5f);
    // The shortened lifetimes of 0.5 s are already behind these particles, so they die in this
    // step. Emission comes before the advance of the particles: it finds four of them, spends
    // nothing, and the credit grows from 3 to 4.
    pEmitter->update(1.0f);
    EXPECT_EQ(1, pEmitter->getParticleCount());
    EXPECT_FLOAT_EQ(4.0f, pEmitter->getEmissionCredit());
    // Now one particle is left: the credit rises to 5, three emissions fill the emitter again and
    // 2 remains.
    pEmitter->update(1.0f);
    EXPECT_EQ(4, pEmitter->getParticleCount());
    EXPECT_FLOAT_EQ(2.0f, pEmitter->getEmissionCredit());
}

TEST_F(ParticleTest, EmitAllMakesTheMaximumAndEachEmissionSharesItsDraws)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    // A negative count means as many emissions as it takes to reach the maximum, which is 100 by
    // default.
    pEmitter->emit(-1);
    EXPECT_EQ(100, pEmitter->getParticleCount());

    // Two types: the two particles of one emission share spawn point,
    // lifetime and speed.
    ParticleEmitterPtr pPair = dotEmitter();
    // With two types the particles of one emission are neighbours in the list, so the loop below
    // goes in steps of two and compares i with i + 1.
    pPair->addImageType(m_pApp->getImage("dot"), 0);
    pPair->setRadiusRange(10.0f, 50.0f);
    pPair->setLifetimeRange(1.0f, 5.0f);
    pPair->setSpeedType(ParticleEmitter::SPEED_RADIAL);
    pPair->setSpeedRange(10.0f, 20.0f, 10.0f, 20.0f);
    pPair->setPosition(200, 100);
    pPair->emit(3);
    ASSERT_EQ(6, pPair->getParticleCount());
    for (int i = 0; i < 6; i += 2) {
        ParticlePtr pA = pPair->getParticles().getAt(i);
        ParticlePtr pB = pPair->getParticles().getAt(i + 1);
        EXPECT_EQ(pA->getPosition(), pB->getPosition());
        EXPECT_EQ(pA->getLifetime(), pB->getLifetime());
        EXPECT_EQ(pA->getVelocity(), pB->getVelocity());
        // Radial: spawned between 10 and 50 pixels out, moving outwards.
        Point offset = pA->getPosition() - Point(200.0f, 100.0f);
        // Spawn points are whole pixels. Losing less than a pixel on each axis changes the
        // distance by less than 1.42, hence the margin of 1.5 around 10 and 50.
        EXPECT_GE(offset.getLength(), 8.5f);
        EXPECT_LE(offset.getLength(), 51.5f);
        // A positive dot product means moving away from the emitter. The directions are not
        // compared exactly, since the rounding of the spawn point bends the offset a little.
        EXPECT_GT(offset.dot(pA->getVelocity()), 0.0f);
    }
    // Separate emissions make draws of their own; without this check, one draw used for everything
    // would pass the test too.
    EXPECT_NE(pPair->getParticles().getAt(0)->getLifetime(), pPair->getParticles().getAt(2)->getLifetime());
}

// Spawn points from huge ranges of a definition stay within the range of
// the integer positions (and not-a-number gives the emitter's position).
TEST_F(ParticleTest, SpawnPointsBeyondTheIntegerRangeAreHeld)
{
    // Converting a float that does not fit to an integer is undefined in C++, so the value has to
    // be limited first. The bound of 2e9 lies just inside the 32-bit maximum of 2147483647.
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setRadiusRange(1e30f, 1e30f);
    pEmitter->emit(10);
    for (int i = 0; i < 10; ++i) {
        Point pos = pEmitter->getParticles().getAt(i)->getPosition();
        EXPECT_LE(fabsf(pos.x), 2e9f);
        EXPECT_LE(fabsf(pos.y), 2e9f);
    }
    // Each axis is handled by itself: the huge x is held at -2e9 while the not-a-number y becomes
    // 0.
    pEmitter->setPosition(Point(-1e20f, NAN));
    EXPECT_EQ(Point(-2e9f, 0.0f), pEmitter->getPosition());
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles)
{
    auto positions = [this]() {
        // The emitters draw from one shared generator. Without the reset the second run would
        // continue the sequence where the first one stopped and give other positions.
        ParticleEmitter::resetRandom();
        ParticleEmitterPtr pEmitter = dotEmitter();
        pEmitter->setRadiusRange(0.0f, 100.0f);
        pEmitter->emit(5);
        std::vector<float> v;
        for (int i = 0; i < 5; ++i) {
            v.push_back(pEmitter->getParticles().getAt(i)->getPosition().x);
            v.push_back(pEmitter->getParticles().getAt(i)->getPosition().y);
        }
        return v;
    };
    std::vector<float> first = positions();
    EXPECT_EQ(first, positions());
}

TEST_F(ParticleTest, RectangleEmitterSpawnsInsideItsRectangle)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setType(ParticleEmitter::TYPE_RECT);
    pEmitter->setRadiusRange(200.0f, 50.0f); // width and height
    // The effect scale halves both the size and the speed: the rectangle becomes 100 x 25,
    // reaching from 250 to 350 and from 187.5 to 212.5, and the speed of 10 becomes 5. The bounds
    // below leave a little over a pixel for rounding.
    pEmitter->setEffectScale(0.5f);
    pEmitter->setSpeedType(ParticleEmitter::SPEED_RADIAL);
    pEmitter->setSpeedRange(10.0f, 10.0f, 10.0f, 10.0f);
    // Fractions are cut off, not rounded: 300.7 becomes 300.
    pEmitter->setPosition(Point(300.7f, 200.2f));
    EXPECT_EQ(Point(300.0f, 200.0f), pEmitter->getPosition());
    pEmitter->emit(50);
    float fMinX = 1e9f, fMaxX = -1e9f;
    for (int i = 0; i < 50; ++i) {
        ParticlePtr p = pEmitter->getParticles().getAt(i);
        Point pos = p->getPosition();
        fMinX = fminf(fMinX, pos.x);
        fMaxX = fmaxf(fMaxX, pos.x);
        // Half of 200 x 50 around the position.
        EXPECT_GE(pos.x, 249.0f);
        EXPECT_LE(pos.x, 351.0f);
        EXPECT_GE(pos.y, 186.0f);
        EXPECT_LE(pos.y, 214.0f);
        // The direction is 0: a radial speed is purely horizontal.
        EXPECT_EQ(Point(5.0f, 0.0f), p->getVelocity());
    }
    // Particles all spawned at the centre would pass the bounds above; the spread proves that the
    // width is really used.
    EXPECT_GT(fMaxX - fMinX, 50.0f);
}

// ---------------------------------------------------------------------------
// One particle over its lifetime

class OneParticleTest : public ParticleFixture {
protected:
    // Makes a particle that belongs to no emitter and is not in the mode's list, so it ages only
    // when the test calls its update. It starts at (10, 20), which the expected positions below
    // include.
    ParticlePtr make(float fLifetime)
    {
        ParticlePtr p = new Particle(m_pMode, 10, 20, m_pApp->getImage("dot"), 3);
        p->setLifetime(fLifetime);
        return p;
    }
};

TEST_F(OneParticleTest, FadesInHoldsAndFadesOut)
{
    // Lifetime 2.0 with fractions 0.25 and 0.5: fade-in ends at 0.5 s, the
    // fade-out starts at 1.0 s.
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setLifetimeRange(2.0f, 2.0f);
    pEmitter->setFadeFractions(0.25f, 0.5f);
    pEmitter->setMaxAlpha(0.8f);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->emit(1);
    ParticlePtr p = pEmitter->getParticles().getAt(0);
    SpritePtr pSprite = p->getSprite();
    // The alpha is set at spawn already; otherwise a particle that fades in would show at full
    // strength until its first update.
    EXPECT_EQ(0.0f, pSprite->getAlpha());
    // While fading in, the alpha is 0.8 * age / 0.5, so 0.4 at 0.25 s. While fading out it is 0.8
    // * (2.0 - age) / 1.0, so 0.6 at 1.25 s.
    float aExpected[] = {0.4f, 0.8f, 0.8f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        pEmitter->update(0.25f);
        EXPECT_NEAR(aExpected[i], pSprite->getAlpha(), 1e-5f) << "age " << 0.25f * (i + 1);
    }
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(0, pEmitter->getParticleCount());
    // The dead particle's sprite left the mode with it.
    p = ParticlePtr();
    // The emitter has dropped the particle and p was the last reference, so the particle's
    // destructor has run and taken the sprite out of the mode. pSprite keeps the sprite itself
    // alive for the question.
    EXPECT_FALSE(m_pMode->hasSprite(pSprite));
}

TEST_F(OneParticleTest, WithoutFadeTheAlphaIsLeftAlone)
{
    // The maximum alpha takes effect only through a fade. With none set, neither the 0.3 nor the
    // update touches the 0.7 given to the sprite.
    ParticlePtr p = make(2.0f);
    p->setMaxAlpha(0.3f);
    p->getSprite()->setAlpha(0.7f);
    p->update(0.5f);
    EXPECT_EQ(0.7f, p->getSprite()->getAlpha());
}

TEST_F(OneParticleTest, PaletteColoursByAgeAndScaleAndAngleInterpolate)
{
    ParticlePtr p = make(4.0f);
    p->setPalette(m_pApp->getImage("ramp"));
    p->setScaleRange(1.0f, 3.0f);
    p->setAngleRange(10.0f, 90.0f);
    SpritePtr s = p->getSprite();
    // The steps add up to ages of 0, 0.25, 0.49, 0.5, 3.5 and 3.99 s. Eight columns over 4 s give
    // 0.5 s each, so 0.49 is still in column 0 and 0.5 is in column 1. At 3.5 s the scale is 1 + 2
    // * 3.5 / 4 = 2.75 and the angle 10 + 80 * 3.5 / 4 = 80.
    struct {
        float fStep;
        int nColumn;
        float fScale;
        float fAngle;
    } aSteps[] = {
        {0.0f, 0, 1.0f, 10.0f},   {0.25f, 0, 1.125f, 15.0f}, {0.24f, 0, 1.245f, 19.8f},
        {0.01f, 1, 1.25f, 20.0f}, {3.0f, 7, 2.75f, 80.0f},   {0.49f, 7, 2.995f, 89.8f},
    };
    for (auto const& step : aSteps) {
        p->update(step.fStep);
        SCOPED_TRACE(p->getAge());
        EXPECT_EQ(Color((unsigned char)(step.nColumn * 30), 0, 0, 255), s->getTint());
        EXPECT_NEAR(step.fScale, s->getScaleX(), 1e-4f);
        EXPECT_NEAR(step.fAngle, s->getAngle(), 1e-3f);
    }
}

TEST_F(OneParticleTest, MovesSemiImplicitlyWithinTheSpeedLimit)
{
    ParticlePtr p = make(100.0f);
    p->setVelocity(50.0f, 0.0f);
    p->setAcceleration(0.0f, 100.0f);
    for (int i = 0; i < 10; ++i)
        p->update(0.1f);
    EXPECT_NEAR(50.0f, p->getVelocity().x, 1e-3f);
    EXPECT_NEAR(100.0f, p->getVelocity().y, 1e-3f);
    // Each step moves by the new velocity: 10 + 20 + ... + 100 times 0.1.
    EXPECT_NEAR(10.0f + 50.0f, p->getPosition().x, 1e-3f);
    // Moving by the old velocity would add 0 + 10 + ... + 90 times 0.1, which is 45 instead of 55,
    // so this line tells the two orders apart.
    EXPECT_NEAR(20.0f + 55.0f, p->getPosition().y, 1e-2f);
    EXPECT_NEAR(75.0f, p->getSprite()->getPosition().y, 1e-2f);

    // The limit of 100000 holds for each axis and each sign separately, not for the length of the
    // velocity.
    p->setAcceleration(1e9f, -1e9f);
    p->update(1.0f);
    EXPECT_EQ(Point(100000.0f, -100000.0f), p->getVelocity());
}

TEST_F(OneParticleTest, LastStepIsCutToTheLifeThatWasLeft)
{
    ParticlePtr p = make(1.0f);
    p->setVelocity(100.0f, 0.0f);
    p->update(0.99f);
    EXPECT_FALSE(p->isDead());
    // Only 0.01 s of life is left of this 0.05 s step. The particle moves for that time alone, so
    // it ends 100 pixels from its start and not 104, and its age stops exactly at the lifetime.
    p->update(0.05f);
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(1.0f, p->getAge());
    EXPECT_NEAR(10.0f + 100.0f, p->getPosition().x, 1e-3f);
    // A dead particle no longer changes.
    p->update(1.0f);
    EXPECT_NEAR(110.0f, p->getPosition().x, 1e-3f);
}

TEST_F(OneParticleTest, DelayedParticleWaitsHiddenThenRunsTheWholeStep)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setDelayRange(0.3f, 0.3f);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->setSpeedRange(10.0f, 10.0f, 0.0f, 0.0f);
    pEmitter->emit(1);
    ParticlePtr p = pEmitter->getParticles().getAt(0);
    EXPECT_FALSE(p->getSprite()->isVisible());
    // The delay falls from 0.3 to 0.1 s; meanwhile the particle neither ages nor moves.
    pEmitter->update(0.2f);
    EXPECT_EQ(0.0f, p->getAge());
    EXPECT_EQ(0.0f, p->getPosition().x);
    EXPECT_FALSE(p->getSprite()->isVisible());
    // This step outlasts the remaining 0.1 s of delay. The particle then runs the full 0.2 s, not
    // just the 0.1 s beyond the delay, and so gets to 10 * 0.2 = 2 pixels.
    pEmitter->update(0.2f);
    EXPECT_TRUE(p->getSprite()->isVisible());
    EXPECT_FLOAT_EQ(0.2f, p->getAge());
    EXPECT_FLOAT_EQ(2.0f, p->getPosition().x);
}

TEST_F(OneParticleTest, RelativeParticlesFollowTheirEmitterUntilDetached)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setRelativePosition(true);
    pEmitter->setPosition(100, 100);
    pEmitter->emit(1);
    ParticlePtr p = pEmitter->getParticles().getAt(0);
    // A relative particle stores its offset from the emitter, while its sprite holds the position
    // in the mode, the sum of both.
    EXPECT_EQ(Point(0.0f, 0.0f), p->getPosition());
    EXPECT_EQ(Point(100.0f, 100.0f), p->getSprite()->getPosition());
    pEmitter->setPosition(110, 100);
    pEmitter->update(0.1f);
    EXPECT_EQ(Point(110.0f, 100.0f), p->getSprite()->getPosition());

    // Detaching adds the emitter's position to the offset and clears the link, so the sprite does
    // not jump and the particle no longer depends on the emitter.
    KEL::List<ParticlePtr> lDetached = pEmitter->detachParticles();
    EXPECT_EQ(0, pEmitter->getParticleCount());
    ASSERT_EQ(1, lDetached.getLength());
    EXPECT_EQ(nullptr, p->getRelativeTo());
    EXPECT_EQ(Point(110.0f, 100.0f), p->getPosition());
    pEmitter->setPosition(500, 500);
    p->update(0.1f);
    EXPECT_EQ(Point(110.0f, 100.0f), p->getSprite()->getPosition());
}

TEST_F(ParticleTest, VisibilityReachesLiveAndNewParticles)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->emit(2);
    pEmitter->setVisible(false);
    // The third particle is born while the emitter is hidden and takes over that state; showing
    // the emitter later must reach it as well.
    pEmitter->emit(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(pEmitter->getParticles().getAt(i)->getSprite()->isVisible()) << i;
    pEmitter->setVisible(true);
    EXPECT_TRUE(pEmitter->getParticles().getAt(2)->getSprite()->isVisible());
}

TEST_F(ParticleTest, RandomTintPicksOnePixelOfTheImageOnce)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setRandomTint(m_pApp->getImage("ramp"));
    pEmitter->emit(20);
    std::set<int> reds;
    for (int i = 0; i < 20; ++i) {
        Color c = pEmitter->getParticles().getAt(i)->getSprite()->getTint();
        EXPECT_EQ(0, c.r % 30);
        reds.insert(c.r);
    }
    // Twenty draws must give at least three different colours, which rules out one tint shared by
    // all particles.
    EXPECT_GT(reds.size(), 2u);
    Color first = pEmitter->getParticles().getAt(0)->getSprite()->getTint();
    // A palette would change the colour with age; the random tint is drawn at spawn and stays.
    pEmitter->update(1.0f);
    EXPECT_EQ(first, pEmitter->getParticles().getAt(0)->getSprite()->getTint());
}

// ---------------------------------------------------------------------------
// Destruction and the mode's particles

TEST_F(ParticleTest, EmitterTakesItsParticlesAlongUnlessHeldElsewhere)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->emit(3);
    ParticlePtr pKept = pEmitter->getParticles().getAt(1);
    EXPECT_EQ(3, m_pMode->getSprites().getLength());
    // The emitter shares ownership of its particles with whoever holds a pointer to them. Two die
    // with it, while pKept keeps the third and its sprite in the mode.
    pEmitter = ParticleEmitterPtr();
    EXPECT_EQ(1, m_pMode->getSprites().getLength());
    EXPECT_TRUE(m_pMode->hasSprite(pKept->getSprite()));
    pKept = ParticlePtr();
    EXPECT_EQ(0, m_pMode->getSprites().getLength());
}

TEST_F(ParticleTest, SpriteWithoutModeIsDroppedWithAWarning)
{
    SpritePtr pSprite = new Sprite(m_pApp->getImage("dot"), 0, 0, 0);
    {
        // The inner block ends the particle before the log is read, since the warning comes from
        // its destructor.
        ParticlePtr p = new Particle(pSprite);
        EXPECT_EQ(nullptr, p->getMode());
    }
    EXPECT_NE(std::string::npos, logText().find("G: WARNING: Particle::~Particle : the particle's sprite has no mode"));

    // A wrapped sprite of a mode leaves that mode with the particle.
    m_pMode->addSprite(pSprite);
    pSprite->setPosition(7.0f, 8.0f);
    {
        ParticlePtr p = new Particle(pSprite);
        EXPECT_EQ(Point(7.0f, 8.0f), p->getPosition());
    }
    EXPECT_FALSE(m_pMode->hasSprite(pSprite));
}

TEST_F(ParticleTest, HandedOverParticlesFadeOutInTheMode)
{
    ParticleEmitterPtr pEmitter = dotEmitter();
    pEmitter->setLifetimeRange(1.0f, 1.0f);
    // With both fractions at 0 the fade-out starts at birth and spans the whole lifetime, so the
    // alpha is 0.5 at half of the 1 s.
    pEmitter->setFadeFractions(0.0f, 0.0f);
    pEmitter->setSpeedRange(100.0f, 100.0f, 0.0f, 0.0f);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->emit(2);
    // Detaching has to come before the emitter is released, or the particles would go with it.
    m_pMode->addParticles(pEmitter->detachParticles());
    pEmitter = ParticleEmitterPtr();
    ASSERT_EQ(2, m_pMode->getParticles().getLength());
    SpritePtr pSprite = m_pMode->getParticles().getAt(0)->getSprite();

    m_pMode->update(0.5f);
    EXPECT_NEAR(0.5f, pSprite->getAlpha(), 1e-5f);
    EXPECT_NEAR(50.0f, pSprite->getPosition().x, 1e-3f);
    m_pMode->update(0.5f);
    EXPECT_EQ(0, m_pMode->getParticles().getLength());
    EXPECT_FALSE(m_pMode->hasSprite(pSprite));
}

TEST_F(ParticleTest, ParticlesOfADeadCarrierAreTakenOverAndAdvanceOncePerFrame)
{
    file("child.emitter", "image dot\nlifetimerange 10 10\nemissionrate 0\nminparticles 2\n");
    ParticleEmitterPtr pCarriers = new ParticleEmitter(m_pMode);
    pCarriers->addEmitterType("child.emitter", 0);
    pCarriers->setLifetimeRange(1.0f, 1.0f);
    pCarriers->setPosition(40, 50);
    pCarriers->emit(1);
    ParticlePtr pCarrier = pCarriers->getParticles().getAt(0);
    // A particle made from an emitter type has a sub-emitter in place of a sprite, so code that
    // walks over particles must expect a null sprite. The sub-emitter is filled to its minimum of
    // 2 at spawn.
    EXPECT_TRUE(isNULL(pCarrier->getSprite()));
    ASSERT_TRUE(pCarrier->getSubEmitter() != nullptr);
    EXPECT_EQ(2, pCarrier->getSubEmitter()->getParticleCount());
    float fX, fY;
    pCarrier->getPosition(&fX, &fY);
    EXPECT_EQ(40.0f, fX);

    m_pMode->addParticles(pCarriers->detachParticles());
    pCarriers = ParticleEmitterPtr();
    // From here on the mode's list alone keeps the carrier alive, so its death in the mode is also
    // the end of the object.
    pCarrier = ParticlePtr();
    m_pMode->update(0.5f);
    ASSERT_EQ(1, m_pMode->getParticles().getLength());
    // The carrier reaches its 1 s here. Its particles were 0.5 s old and must end at 1.0; being
    // advanced by the carrier and again as new members of the list would make them 1.5.
    m_pMode->update(0.5f);
    // The carrier died; its two particles joined the list, advanced once.
    ASSERT_EQ(2, m_pMode->getParticles().getLength());
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(1.0f, m_pMode->getParticles().getAt(i)->getAge());
    EXPECT_EQ(2, m_pMode->getSprites().getLength());
    m_pMode->update(0.25f);
    EXPECT_FLOAT_EQ(1.25f, m_pMode->getParticles().getAt(0)->getAge());
}

TEST_F(ParticleTest, DeadCarrierOfAnEmitterTakesItsParticlesAlong)
{
    file("child.emitter", "image dot\nlifetimerange 10 10\nemissionrate 0\nminparticles 2\n");
    ParticleEmitterPtr pCarriers = new ParticleEmitter(m_pMode);
    pCarriers->addEmitterType("child.emitter", 0);
    pCarriers->setLifetimeRange(1.0f, 1.0f);
    pCarriers->setEmissionRate(0.0f);
    pCarriers->emit(1);
    EXPECT_EQ(2, m_pMode->getSprites().getLength());
    // Unlike the mode, an emitter does not take over the particles of a dead carrier, though these
    // had 9 s left to live.
    pCarriers->update(1.0f);
    EXPECT_EQ(0, pCarriers->getParticleCount());
    EXPECT_EQ(0, m_pMode->getSprites().getLength());
}

// The mode's update runs its own hook, then the controllers, then the
// particles: a particle handed over by a controller ages in the same frame.
TEST_F(ParticleTest, ModeAdvancesItsParticlesAfterTheControllers)
{
    RecordingSpritePtr pSprite = sprite("s", 0, 0, 0);
    m_pMode->addSprite(pSprite);
    modestest::RecordingController* pController = new modestest::RecordingController("c", 1);
    ParticlePtr pParticle = new Particle(m_pMode, 0, 0, m_pApp->getImage("dot"), 0);
    pParticle->setLifetime(10.0f);
    // No particle has a negative age, so the check for 0 below also fails if the hook never ran.
    float fAgeInHook = -1.0f;
    m_pMode->m_onUpdate = [&] { fAgeInHook = pParticle->getAge(); };
    pController->m_onUpdate = [&](SpritePtr) { m_pMode->addParticle(pParticle); };
    pSprite->addController(pController);
    m_pMode->update(0.25f);
    EXPECT_EQ(0.0f, fAgeInHook);
    EXPECT_EQ(0.25f, pParticle->getAge());
    ASSERT_EQ(1, m_pMode->getParticles().getLength());
}

TEST_F(ParticleTest, ModeDropsItsParticlesWhenItGoes)
{
    // A mode of the test's own, since the fixture's must not be deleted here.
    GameMode* pMode = new GameMode;
    ParticleEmitterPtr pEmitter = new ParticleEmitter(pMode);
    pEmitter->addImageType(m_pApp->getImage("dot"), 0);
    pEmitter->emit(3);
    pMode->addParticles(pEmitter->detachParticles());
    ParticlePtr pHeld = pMode->getParticles().getAt(0);
    SpritePtr pSprite = pHeld->getSprite();
    // With pHeld released the mode's list is the sole owner of the particles; only the sprite is
    // held on to, to see that it no longer names the deleted mode.
    pHeld = ParticlePtr();
    delete pMode;
    EXPECT_EQ(nullptr, pSprite->getMode());
}

// ---------------------------------------------------------------------------
// Animated particles

// An animation of the dot and the ramp: a sequence "default" of two frames
// at 10 frames a second, looping or not.
KEL::SmartPtr<Animation> twoFrames(GameApp* pApp, bool bLoop, char const* psSequence = "default")
{
    KEL::SmartPtr<Animation> pAnimation = new Animation(10.0f);
    pAnimation->addSequence(psSequence, bLoop, 10.0f);
    pAnimation->addFrame(psSequence, pApp->getImage("dot"), 1);
    pAnimation->addFrame(psSequence, pApp->getImage("ramp"), 1);
    return pAnimation;
}

TEST_F(ParticleTest, AnimatedParticlePlaysItsDefaultSequenceAndDiesWhenItStops)
{
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    pEmitter->addAnimationType(twoFrames(m_pApp, false), false, 0);
    pEmitter->setLifetimeRange(100.0f, 100.0f);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->emit(1);
    ParticlePtr p = pEmitter->getParticles().getAt(0);
    ASSERT_TRUE(notNULL(p->getAnimSprite()));
    // Both getters give the same object: the animated sprite is the particle's sprite, not a
    // second one beside it.
    EXPECT_EQ(p->getSprite().getObject(), p->getAnimSprite().getObject());
    EXPECT_EQ(m_pApp->getImage("dot").getObject(), p->getSprite()->getImage().getObject());
    pEmitter->update(0.1f);
    EXPECT_EQ(m_pApp->getImage("ramp").getObject(), p->getSprite()->getImage().getObject());
    EXPECT_EQ(1, pEmitter->getParticleCount());
    // The loop stops as soon as the particle is gone and leaves open in which of the three updates
    // that happens. With a lifetime of 100 s, only the end of the animation can be the cause.
    for (int i = 0; i < 3 && pEmitter->getParticleCount() > 0; ++i)
        pEmitter->update(0.1f);
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(0, pEmitter->getParticleCount());

    // Looping, it lives out its lifetime.
    ParticleEmitterPtr pLoop = new ParticleEmitter(m_pMode);
    pLoop->addAnimationType(twoFrames(m_pApp, true), false, 0);
    pLoop->setLifetimeRange(1.0f, 1.0f);
    pLoop->setEmissionRate(0.0f);
    pLoop->emit(1);
    for (int i = 0; i < 9; ++i)
        pLoop->update(0.1f);
    EXPECT_EQ(1, pLoop->getParticleCount());
    // After nine updates the age is about 0.9 s. A step of 0.15 passes the lifetime clearly, where
    // a tenth step of 0.1 could miss it by a rounding error.
    pLoop->update(0.15f);
    EXPECT_EQ(0, pLoop->getParticleCount());
}

TEST_F(ParticleTest, AnimationWithoutADefaultSequenceDiesAtSpawn)
{
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    pEmitter->addAnimationType(twoFrames(m_pApp, true, "walk"), false, 0);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->emit(1);
    // The particle is dead from the start but still counted: dead particles are removed in the
    // emitter's update, so a caller of emit may meet them in the list.
    ASSERT_EQ(1, pEmitter->getParticleCount());
    EXPECT_TRUE(pEmitter->getParticles().getAt(0)->isDead());
    pEmitter->update(0.1f);
    EXPECT_EQ(0, pEmitter->getParticleCount());
}

TEST_F(ParticleTest, RandomFrameParticlesShowOneFrameOfTheAnimation)
{
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    pEmitter->addAnimationType(twoFrames(m_pApp, false), true, 1);
    pEmitter->setLifetimeRange(100.0f, 100.0f);
    pEmitter->setEmissionRate(0.0f);
    pEmitter->emit(20);
    std::set<Image*> shown;
    for (int i = 0; i < 20; ++i) {
        ParticlePtr p = pEmitter->getParticles().getAt(i);
        // A random-frame particle has a plain sprite showing one fixed image, so it has no
        // animated sprite and no sequence whose end could kill it.
        EXPECT_TRUE(isNULL(p->getAnimSprite()));
        EXPECT_EQ(1, p->getSprite()->getZOrder());
        shown.insert(p->getSprite()->getImage().getObject());
    }
    EXPECT_EQ(2u, shown.size());
    // Not played: a non-looping animation would have ended by now.
    pEmitter->update(1.0f);
    EXPECT_EQ(20, pEmitter->getParticleCount());
}

} // namespace
