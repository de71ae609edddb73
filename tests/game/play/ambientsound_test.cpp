// The scene's music, environmental and random sounds, played once a frame
// through SDL_mixer on SDL's dummy device: the pause between tracks counts
// only while no music plays and every track plays once before one repeats;
// random sounds take the first free channel of 0 to 7; an environmental
// sound restarts on its channel. The test holds the mixer's channels with
// looping sounds and keeps a track playing by pausing it (the mixer counts
// paused music and channels as playing), and ends them itself, so that no
// sound ends on the wall clock.
#include "game/testutil/play_test_util.h"

#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <set>
#include <stdlib.h>

using playtest::PlayFixture;
using playtest::TestPlayMode;

namespace {

class AmbientSoundTest : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_pApp->addResourceFolder(TAV_BINARY_DIR "/gamedata", false);
        m_pDriver = new SDLAudioDriver;
        ASSERT_TRUE(m_pDriver->init()) << SDL_GetError();
        m_pApp->m_pAudioDriver = m_pDriver;
        m_pApp->m_bAudioEnabled = true;
        m_pApp->getSampleCache().setLoader(m_pDriver->getSampleLoader());
        m_pApp->getMusicCache().setLoader(m_pDriver->getMusicLoader());
    }
    void TearDown() override
    {
        m_pDriver->shutdown();
        PlayFixture::TearDown();
        delete m_pDriver;
    }

    TestPlayMode* scene(std::string const& sLines)
    {
        TestPlayMode* pPlay = read(sLines);
        // What the screen build gives the music.
        pPlay->m_pMusicTimer = new Timer(0.0f, Timer::TF_CLAMP);
        return pPlay;
    }
    // A looping click holds the channel.
    void hold(int nChannel)
    {
        ASSERT_EQ(nChannel, m_pDriver->playSample(m_pApp->getSample("click"), true, nChannel));
    }
    std::string on(int nChannel) { return (char const*)m_pDriver->getChannelSampleName(nChannel); }
    int channelsWith(char const* psSample)
    {
        int n = 0;
        for (int c = 0; c < SDLAudioDriver::MIXER_CHANNELS; ++c)
            n += on(c) == psSample ? 1 : 0;
        return n;
    }

    SDLAudioDriver* m_pDriver = nullptr;
};

TEST_F(AmbientSoundTest, TracksRotateWithPausesCountedOnlyWithoutMusic)
{
    KEL::Random::setFixedSeed(5);
    // Three tracks: the wind's sound serves as the third.
    TestPlayMode* pPlay = scene("BackgroundMusic track1 track2 wind\nBackgroundMusicDelay 5 10\n");
    std::vector<std::string> vPlayed;
    pPlay->updateAmbientSound(0.0f);
    ASSERT_TRUE(m_pDriver->isMusicPlaying());
    m_pDriver->pauseMusic();
    vPlayed.push_back((char const*)m_pApp->getSoundtrack());
    for (int nTrack = 1; nTrack < 6; ++nTrack) {
        SCOPED_TRACE(nTrack);
        // A long track: its time is no pause.
        KEL::SmartPtr<Music> pPlaying = m_pDriver->getCurrentMusic();
        for (int i = 0; i < 400; ++i)
            pPlay->updateAmbientSound(0.05f);
        ASSERT_TRUE(m_pDriver->isMusicPlaying());
        ASSERT_EQ(pPlaying, m_pDriver->getCurrentMusic());
        ASSERT_EQ(vPlayed.back(), (char const*)m_pApp->getSoundtrack());
        float fPause = pPlay->m_pMusicTimer->getDuration();
        EXPECT_GE(fPause, 5.0f);
        EXPECT_LE(fPause, 10.0f);
        EXPECT_EQ(fPause, (float)(int)fPause) << "whole seconds";
        // The track ends: the pause runs, then the next track starts.
        m_pDriver->stopMusic(0.0f);
        ASSERT_FALSE(m_pDriver->isMusicPlaying());
        int nFrames = 0;
        while (!m_pDriver->isMusicPlaying() && nFrames < 1000) {
            pPlay->updateAmbientSound(0.05f);
            ++nFrames;
        }
        ASSERT_TRUE(m_pDriver->isMusicPlaying());
        m_pDriver->pauseMusic();
        EXPECT_NEAR(fPause / 0.05f, (float)nFrames, 1.5f);
        vPlayed.push_back((char const*)m_pApp->getSoundtrack());
    }
    // Each pass plays every track once.
    EXPECT_EQ(3u, std::set<std::string>(vPlayed.begin(), vPlayed.begin() + 3).size());
    EXPECT_EQ(3u, std::set<std::string>(vPlayed.begin() + 3, vPlayed.end()).size());
}

TEST_F(AmbientSoundTest, RandomSoundsTakeTheFirstFreeChannelOfTheFirstEight)
{
    TestPlayMode* pPlay = scene("RandomSound step 2 2\n");
    RandomSound* pStep = pPlay->m_lRandomSounds.getAt(0);
    for (int c : {0, 1, 2, 4})
        hold(c);
    pStep->pTimer->setElapsed(1.99f);
    pPlay->updateAmbientSound(0.02f);
    EXPECT_EQ("step", on(3));
    EXPECT_EQ(1, channelsWith("step"));
    EXPECT_FLOAT_EQ(2.0f, pStep->pTimer->getDuration());
    // All eight busy (the mixer has more): this turn is skipped and the
    // next waits its delay.
    for (int c : {3, 5, 6, 7})
        hold(c);
    for (int i = 0; i < 41; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(0, channelsWith("step"));
    m_pDriver->stopChannel(6, 0.0f);
    for (int i = 0; i < 35; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(0, channelsWith("step")) << "still waiting its two seconds";
    for (int i = 0; i < 10; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ("step", on(6));
    EXPECT_EQ(1, channelsWith("step"));
}

TEST_F(AmbientSoundTest, EnvironmentalSoundsRestartOnTheirChannelAndRetryForOne)
{
    hold(0);
    TestPlayMode* pPlay = scene("EnvironmentalSound wind\n");
    EXPECT_EQ("wind", on(1));
    EXPECT_EQ(1, pPlay->m_hEnvSounds.getAt("wind"));
    // While it plays (paused, so that it does not end) it is left alone: a
    // new start would take the pause off.
    m_pDriver->pauseChannel(1);
    pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(1, Mix_Paused(1));
    // It ended: again on the same channel, even with channel 0 free now.
    m_pDriver->stopChannel(1, 0.0f);
    m_pDriver->stopChannel(0, 0.0f);
    ASSERT_EQ("", on(1));
    pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ("wind", on(1));
    EXPECT_EQ("", on(0));
    EXPECT_EQ(1, channelsWith("wind"));

    // No channel at all: tried again at most once a second, and the channel
    // it then gets is kept.
    for (int c = 0; c < SDLAudioDriver::MIXER_CHANNELS; ++c)
        hold(c);
    pPlay = scene("EnvironmentalSound step\n");
    EXPECT_EQ(-1, pPlay->m_hEnvSounds.getAt("step"));
    for (int i = 0; i < 10; ++i)
        pPlay->updateAmbientSound(0.05f);
    m_pDriver->stopChannel(9, 0.0f);
    for (int i = 0; i < 9; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ(0, channelsWith("step")) << "within the second";
    for (int i = 0; i < 3; ++i)
        pPlay->updateAmbientSound(0.05f);
    EXPECT_EQ("step", on(9));
    EXPECT_EQ(9, pPlay->m_hEnvSounds.getAt("step"));
}

} // namespace
