// Sounds of a scene with a real mixer on SDL's dummy device: a
// "playsample ... wait" holds the command queue for the sound's length (the
// chime plays 1.5 s), a plain "playsample" does not; a sound stopped
// early ends the wait at the next frame.
#include "engine/testutil/audio_test_util.h"

#include "ho/scene/ho-core.h"
#include "kel/error.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace audiotest;

class SoundScene : public HiddenObjectCore {
public:
    using HiddenObjectCore::m_bBusy;
    using HiddenObjectCore::m_lConditions;
};

class SceneSoundTest : public AudioFixture {
protected:
    SoundScene* scene(std::string const& sScript)
    {
        std::string sFile = m_temp.file("sound.hos");
        std::ofstream(sFile) << sScript;
        m_pApp->addResourceFolder(sFile.substr(0, sFile.rfind('/')).c_str(), false);
        m_pScene.reset(new SoundScene);
        m_pScene->onInit();
        m_pScene->loadScene("sound.hos");
        return m_pScene.get();
    }
    void TearDown() override
    {
        m_pScene.reset();
        AudioFixture::TearDown();
    }
    // Frames of the scene, about 10 ms apart, until it is not busy; the
    // seconds that took.
    double untilIdle(SoundScene* pScene, double fLimit = 4.0)
    {
        auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (pScene->m_bBusy) {
            sleepMs(10);
            auto now = std::chrono::steady_clock::now();
            pScene->onUpdate(std::chrono::duration<float>(now - last).count());
            last = now;
            if (std::chrono::duration<double>(now - start).count() > fLimit)
                break;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::unique_ptr<SoundScene> m_pScene;
};

TEST_F(SceneSoundTest, AWaitingSampleHoldsTheQueueForItsLength)
{
    openDriver();
    SoundScene* pScene = scene("Global\nAction Start\nDo playsample chime\nDo playsample Chime WAIT\n"
                               "Do setcondition heard\n");
    pScene->runStartActions();
    EXPECT_EQ(1, pScene->m_bBusy);
    EXPECT_TRUE(pScene->m_lConditions.isEmpty());
    double fSeconds = untilIdle(pScene);
    EXPECT_EQ(0, pScene->m_bBusy);
    EXPECT_EQ(KEL::String("heard"), pScene->m_lConditions.join(" "));
    EXPECT_GT(fSeconds, 1.3);
    EXPECT_LT(fSeconds, 3.0);
}

TEST_F(SceneSoundTest, StoppingTheSampleEndsTheWait)
{
    openDriver();
    SoundScene* pScene = scene("Global\nAction Start\nDo playsample chime wait\nDo setcondition heard\n");
    pScene->runStartActions();
    EXPECT_EQ(1, pScene->m_bBusy);
    pScene->onUpdate(0.01f);
    EXPECT_EQ(1, pScene->m_bBusy);
    m_pApp->stopAllSounds();
    double fSeconds = untilIdle(pScene);
    EXPECT_LT(fSeconds, 0.5);
    EXPECT_EQ(KEL::String("heard"), pScene->m_lConditions.join(" "));
}

} // namespace
