// Particles on the screen, read back from a real OpenGL window: an emitter
// attached to a moving sprite leaves a fading trail, and after its time is
// up its particles go on fading in the mode while no new ones appear. Also loads and runs every emitter definition of the sample
// content with its real pictures.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/anim/particle.h"
#include "engine/anim/scattach.h"
#include "engine/app/gamemode.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>

using namespace tilestest;

namespace {

class ParticleDrawTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_pApp->addResourceFolder(m_sFolder.c_str(), true);
        ParticleEmitter::clearDefinitionCache();
        KEL::Random::setFixedSeed(4242);
        ParticleEmitter::resetRandom();
    }
    void TearDown() override
    {
        ParticleEmitter::clearDefinitionCache();
        KEL::Random::clearFixedSeed();
        ParticleEmitter::resetRandom();
        DrawFixture::TearDown();
    }

    void writeFile(std::string const& sName, std::string const& sText)
    {
        std::ofstream out(m_sFolder + "/" + sName);
        out << sText;
    }

    // One frame: the test's own update of dt seconds, then the drawing
    // (the application's update is skipped, so time is the test's).
    void step(std::function<void()> const& update)
    {
        update();
        m_pApp->setSkipUpdate(true);
        frame();
    }

    int brightness(int nX, int nY) const
    {
        RGB c = pixel(nX, nY);
        return (c.r + c.g + c.b) / 3;
    }
};

const float DT = 1.0f / 60.0f;

TEST_F(ParticleDrawTest, TrailFollowsAMovingSpriteAndFadesAfterTheHandOver)
{
    ImagePtr pDot = solid(6, 6, Color(255, 255, 255, 255));
    pDot->setInsPoint(3, 3);
    m_pApp->addImage("dot6", pDot, true);
    // One particle a frame, living 0.5 s, fading out over its second half.
    writeFile("follow.emitter", "image dot6\nemissionrate 60\nmaxparticles 200\nlifetimerange 0.5 0.5\n"
                                "fadefracrange 0 0.5\n");
    SpritePtr pCarrier = add(solid(4, 4, Color(0, 0, 255, 255)), 100.0f, 300.0f, 0);
    pCarrier->getImage()->setInsPoint(2, 2);
    // Attached for 20 frames (and a half, against rounding); its particles
    // are drawn just above the carrier.
    SCAttachEmitter* pAttach =
        new SCAttachEmitter("follow.emitter", 20.5f * DT, m_pMode, 0, SCAttachEmitter::ANCHOR_POSITION);
    ParticleEmitterPtr pEmitter = pAttach->getEmitter();
    EXPECT_EQ(1, pEmitter->getZOrder());
    pCarrier->addController(pAttach);

    for (int i = 1; i <= 20; ++i) {
        step([&] {
            pCarrier->setPosition(100.0f + 10.0f * (float)i, 300.0f);
            m_pMode->update(DT);
        });
    }
    // The carrier is at 300; the newest particle covers it, particles of
    // under 0.25 s are at full strength, older ones dimmer.
    EXPECT_TRUE(near(RGB{255, 255, 255}, pixel(300, 300), 3));
    EXPECT_TRUE(near(RGB{255, 255, 255}, pixel(200, 300), 3));
    int nOld = brightness(110, 300);
    EXPECT_GT(nOld, 60);
    EXPECT_LT(nOld, 230);
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(300, 320)));
    EXPECT_EQ(20, pEmitter->getParticleCount());
    EXPECT_EQ(0, m_pMode->getParticles().getLength());

    // In the next frame the time is up: the mode takes the particles over.
    for (int i = 21; i <= 30; ++i) {
        step([&] {
            pCarrier->setPosition(100.0f + 10.0f * (float)i, 300.0f);
            m_pMode->update(DT);
        });
    }
    EXPECT_EQ(0, pCarrier->getControllerCount());
    EXPECT_EQ(0, pEmitter->getParticleCount());
    pEmitter = ParticleEmitterPtr();
    // Nothing new where the carrier went: its own blue shows.
    EXPECT_TRUE(near(RGB{0, 0, 255}, pixel(400, 300), 3));
    EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(350, 300)));
    // The trail is still there and goes on fading: at 220 it was at full
    // strength before the hand-over (0.15 s old), now it is 0.32 s old.
    EXPECT_TRUE(near(RGB{255, 255, 255}, pixel(300, 300), 3));
    int nLater = brightness(220, 300);
    EXPECT_GT(nLater, 120);
    EXPECT_LT(nLater, 230);
    EXPECT_LT(brightness(200, 300), nLater);
    int nAfterHandOver = m_pMode->getParticles().getLength();
    EXPECT_GT(nAfterHandOver, 0);
    EXPECT_LT(nAfterHandOver, 20);

    // Half a second later every particle has died.
    for (int i = 0; i < 30; ++i)
        step([&] { m_pMode->update(DT); });
    EXPECT_EQ(0, m_pMode->getParticles().getLength());
    for (int x = 100; x <= 300; x += 10)
        EXPECT_TRUE(near(RGB{0, 0, 0}, pixel(x, 300))) << x;
    EXPECT_EQ(1, m_pMode->getSprites().getLength());
}

TEST_F(ParticleDrawTest, AdditiveSparklesBrightenWhatLiesBeneath)
{
    add(solid(200, 200, Color(0, 0, 128, 255)), 300.0f, 200.0f, 0);
    ImagePtr pDot = solid(20, 20, Color(100, 0, 0, 255));
    m_pApp->addImage("red20", pDot, true);
    writeFile("add.emitter", "image red20\nblendmode additive\nemissionrate 0\nlifetimerange 5 5\n");
    ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
    pEmitter->load("add.emitter");
    pEmitter->setZOrder(5);
    pEmitter->setPosition(350, 250);
    pEmitter->emit(1);
    step([] {});
    EXPECT_TRUE(near(RGB{100, 0, 128}, pixel(360, 260), 3));
    EXPECT_TRUE(near(RGB{0, 0, 128}, pixel(340, 260), 3));
}

// Every shipped definition loads with its pictures and runs for a second,
// followed by a sprite, and its particles are handed to the mode.
TEST_F(ParticleDrawTest, EveryShippedDefinitionLoadsAndRuns)
{
    std::vector<std::string> names;
    std::string sFolder = std::string(TAV_BINARY_DIR) + "/gamedata";
    DIR* pDir = opendir(sFolder.c_str());
    ASSERT_NE(nullptr, pDir);
    while (dirent* pEntry = readdir(pDir)) {
        std::string sName = pEntry->d_name;
        if (sName.size() > 8 && sName.compare(sName.size() - 8, 8, ".emitter") == 0)
            names.push_back(sName);
    }
    closedir(pDir);
    std::sort(names.begin(), names.end());
    for (char const* psExpected : {"burst.emitter", "confetti.emitter", "smoke.emitter", "sparkle.emitter"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), psExpected)) << psExpected;

    testrows::eachRow(names, [&](std::string const& sName) {
        SCOPED_TRACE(sName);
        ParticleEmitterPtr pEmitter = new ParticleEmitter(m_pMode);
        ASSERT_NO_THROW(pEmitter->load(sName.c_str()));
        EXPECT_GT(pEmitter->getParticleTypes().getLength(), 0);
        pEmitter->setPosition(400, 300);
        pEmitter->setZOrder(10);
        pEmitter->emit(3);
        for (int i = 0; i < 60; ++i) {
            step([&] {
                pEmitter->setPosition(Point(400.0f + (float)i, 300.0f));
                pEmitter->update(DT);
                m_pMode->update(DT);
            });
        }
        EXPECT_GT(pEmitter->getParticleCount(), 0);
        m_pMode->addParticles(pEmitter->detachParticles());
        pEmitter = ParticleEmitterPtr();
        for (int i = 0; i < 240 && m_pMode->getParticles().getLength() > 0; ++i)
            step([&] { m_pMode->update(DT); });
        EXPECT_EQ(0, m_pMode->getParticles().getLength());
        EXPECT_EQ(0, m_pMode->getSprites().getLength());
    });
}

} // namespace
