// The scene's music, environmental and random sounds, played once a frame:
// the pause between tracks counts only while no music plays and every track
// plays once before one repeats; random sounds take the first free channel
// of 0 to 7; an environmental sound restarts on its channel.
#include "game/testutil/play_test_util.h"

#include <gtest/gtest.h>

#include <set>

using playtest::PlayFixture;
using playtest::TestPlayMode;

namespace {

class AmbientSoundTest : public PlayFixture {
protected:
    TestPlayMode* scene(std::string const& sLines)
    {
        TestPlayMode* pPlay = read(sLines);
        // What the screen build gives the music.
        pPlay->m_pMusicTimer = new Timer(0.0f, Timer::TF_CLAMP);
        return pPlay;
    }
};

TEST_F(AmbientSoundTest, TracksRotateWithPausesCountedOnlyWithoutMusic)
{
    KEL::Random::setFixedSeed(5);
    TestPlayMode* pPlay = scene("BackgroundMusic track1 track2 track3\nBackgroundMusicDelay 5 10\n");
    std::vector<std::string> vPlayed;
    pPlay->updateAmbientSound(0.0f);
    ASSERT_TRUE(m_pAudio->m_bMusic);
    vPlayed.push_back((char const*)m_pApp->getSoundtrack());
    for (int nTrack = 1; nTrack < 6; ++nTrack) {
        // A long track: its time is no pause.
        for (int i = 0; i < 400; ++i)
            pPlay->updateAmbientSound(0.05f);
        ASSERT_EQ(vPlayed.size(), (size_t)nTrack);
        float fPause = pPlay->m_pMusicTimer->getDuration();
        EXPECT_GE(fPause, 5.0f);
        EXPECT_LE(fPause, 10.0f);
        EXPECT_EQ(fPause, (float)(int)fPause) << "whole seconds";
        m_pAudio->m_bMusic = false;
        int nFrames = 0;
        while (!m_pAudio->m_bMusic && nFrames < 1000) {
            pPlay->updateAmbientSound(0.05f);
            ++nFrames;
        }
        EXPECT_NEAR(fPause / 0.05f, (float)nFrames, 1.5f);
        vPlayed.push_back((char const*)m_pApp->getSoundtrack());
    }
    // Each pass plays every track once.
    EXPECT_EQ(3u, std::set<std::string>(vPlayed.begin(), vPlayed.begin() + 3).size());
    EXPECT_EQ(3u, std::set<std::string>(vPlayed.begin() + 3, vPlayed.end()).size());
}

TEST_F(AmbientSoundTest, RandomSoundsTakeTheFirstFreeChannelOfTheFirstEight)
{
    TestPlayMode* pPlay = scene("RandomSound owl 2 2\n");
    RandomSound* pOwl = pPlay->m_lRandomSounds.getAt(0);
    for (int c = 0; c < 3; ++c)
        m_pAudio->m_abBusy[c] = true;
    m_pAudio->m_abBusy[4] = true;
    pOwl->pTimer->setElapsed(1.99f);
    pPlay->updateAmbientSound(0.02f);
    EXPECT_EQ(std::vector<std::string>{"owl 3"}, m_pAudio->m_plays);
    EXPECT_FLOAT_EQ(2.0f, pOwl->pTimer->getDuration());
    // All eight busy: this turn is skipped and the next waits its delay.
    for (int c = 0; c < 8; ++c)
        m_pAudio->m_abBusy[c] = true;
    for (int i = 0; i < 41; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(1u, m_pAudio->m_plays.size());
    m_pAudio->m_abBusy[6] = false;
    for (int i = 0; i < 35; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(1u, m_pAudio->m_plays.size()) << "still waiting its two seconds";
    for (int i = 0; i < 10; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ((std::vector<std::string>{"owl 3", "owl 6"}), m_pAudio->m_plays);
}

TEST_F(AmbientSoundTest, EnvironmentalSoundsRestartOnTheirChannelAndRetryForOne)
{
    m_pAudio->m_abBusy[0] = true;
    TestPlayMode* pPlay = scene("EnvironmentalSound wind\n");
    EXPECT_EQ(std::vector<std::string>{"wind 1"}, m_pAudio->m_plays);
    EXPECT_EQ(1, pPlay->m_hEnvSounds.getAt("wind"));
    pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(1u, m_pAudio->m_plays.size());
    // It ended: again on the same channel, even with channel 0 free now.
    m_pAudio->m_abBusy[0] = false;
    m_pAudio->m_abBusy[1] = false;
    pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ((std::vector<std::string>{"wind 1", "wind 1"}), m_pAudio->m_plays);

    // No channel at all: tried again at most once a second, and the channel
    // it then gets is kept.
    for (bool& b : m_pAudio->m_abBusy)
        b = true;
    pPlay = scene("EnvironmentalSound rain\n");
    EXPECT_EQ(-1, pPlay->m_hEnvSounds.getAt("rain"));
    m_pAudio->m_plays.clear();
    for (int i = 0; i < 10; ++i)
        pPlay->updateAmbientSound(0.05f);
    m_pAudio->m_abBusy[9] = false;
    for (int i = 0; i < 9; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_TRUE(m_pAudio->m_plays.empty()) << "within the second";
    for (int i = 0; i < 3; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(std::vector<std::string>{"rain 9"}, m_pAudio->m_plays);
    EXPECT_EQ(9, pPlay->m_hEnvSounds.getAt("rain"));
}

} // namespace
