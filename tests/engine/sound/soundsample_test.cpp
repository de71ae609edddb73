// Sound handles and random sample groups over the real mixer (SDL's silent
// dummy device): a handle only acts on its channel while the channel still
// holds a sample of its name; groups play members after random delays.
#include "engine/testutil/audio_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/sound/soundsample.h"
#include "kel/error.h"

#include <string>
#include <vector>

using namespace audiotest;

namespace {

// A handle that counts its plays and notes the update time of each.
class CountingSample : public SoundSample {
public:
    // Keeps the address of the clock, not its value, so each play reads the time of that moment.
    // The float must outlive the sample; member() passes a field of the fixture.
    CountingSample(char const* psName, float const* pClock) : SoundSample(psName), m_pClock(pClock) {}
    void play() override
    {
        // The time is noted before the base class plays, so a play counts even when it finds no
        // free channel.
        m_times.push_back(*m_pClock);
        SoundSample::play();
    }
    float const* m_pClock;
    std::vector<float> m_times;
};

} // namespace

class SoundSampleTest : public AudioFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the driver is opened. A test that wants the
        // dummy driver shuts this one down first.
        AudioFixture::SetUp();
        openDriver();
    }
};

TEST_F(SoundSampleTest, PlayTakesAFreeChannelAndReportsPlayingUntilTheEnd)
{
    KEL::SmartPtr<SoundSample> pClick(new SoundSample("click"));
    EXPECT_EQ(-1, pClick->getChannel());
    EXPECT_FALSE(pClick->isPlaying());
    pClick->play();
    EXPECT_EQ(0, pClick->getChannel());
    EXPECT_EQ(KEL::String("click"), pClick->getName());
    EXPECT_TRUE(pClick->isPlaying());
    // A second play takes another channel and forgets the first.
    pClick->play();
    EXPECT_EQ(1, pClick->getChannel());
    // Fails only if channel 0 is silent while channel 1 still sounds, the state that a second play
    // cutting off the first would leave. Both clicks may have ended by now, as the mixer runs in
    // real time, and that passes.
    EXPECT_TRUE(m_pDriver->isChannelPlaying(0) || !m_pDriver->isChannelPlaying(1));
    ASSERT_TRUE(waitFor([&] { return !pClick->isPlaying(); }));
    // A sound that ended by itself leaves the channel number in place.
    EXPECT_EQ(1, pClick->getChannel());
}

TEST_F(SoundSampleTest, LoopedPlayRepeatsUntilStopped)
{
    KEL::SmartPtr<SoundSample> pClick(new SoundSample("click"));
    pClick->playLooped();
    // Noted before stop(), which sets the handle's channel back to -1.
    int nChannel = pClick->getChannel();
    // One play lasts about 40 ms (200 / 5), so a handle that still plays after this sleep must
    // have repeated.
    sleepMs(200); // five times the click's length
    EXPECT_TRUE(pClick->isPlaying());
    pClick->stop();
    EXPECT_EQ(-1, pClick->getChannel());
    EXPECT_FALSE(m_pDriver->isChannelPlaying(nChannel));
    // Stopping a handle that does not play keeps its channel.
    pClick->play();
    nChannel = pClick->getChannel();
    ASSERT_TRUE(waitFor([&] { return !pClick->isPlaying(); }));
    pClick->stop();
    EXPECT_EQ(nChannel, pClick->getChannel());
}

TEST_F(SoundSampleTest, AHandleCutOffByAnotherSampleLeavesThatSampleAlone)
{
    KEL::SmartPtr<SoundSample> pChime(new SoundSample("chime"));
    pChime->play();
    int nChannel = pChime->getChannel();
    ASSERT_NE(-1, nChannel);
    // Another sound takes the same channel.
    KEL::SmartPtr<Sample> pWind = m_pApp->getSample("wind");
    // Looped, so the wind cannot end by itself and make the checks below pass for the wrong
    // reason.
    ASSERT_EQ(nChannel, m_pApp->playSample(pWind, true, nChannel));
    // The channel is busy, but the sample name on it is now "wind", so the chime's handle no
    // longer counts it as its own.
    EXPECT_FALSE(pChime->isPlaying());

    pChime->pause();
    EXPECT_EQ(0, Mix_Paused(nChannel));
    pChime->stop();
    EXPECT_TRUE(m_pDriver->isChannelPlaying(nChannel));
    EXPECT_EQ(nChannel, pChime->getChannel());
    // Paused through the driver on purpose: if the stale handle's resume() reached the channel,
    // Mix_Paused would go back to 0.
    m_pDriver->pauseChannel(nChannel);
    pChime->resume();
    EXPECT_EQ(1, Mix_Paused(nChannel));
}

TEST_F(SoundSampleTest, PauseAndResumeActOnTheHandlesOwnChannel)
{
    KEL::SmartPtr<SoundSample> pWind(new SoundSample("wind"));
    pWind->playLooped();
    int nChannel = pWind->getChannel();
    pWind->pause();
    EXPECT_EQ(1, Mix_Paused(nChannel));
    pWind->resume();
    EXPECT_EQ(0, Mix_Paused(nChannel));
}

TEST_F(SoundSampleTest, TheLastReferenceGoingStopsTheSoundAtOnce)
{
    // Declared outside the block because the handle is gone when the channel is checked. The sound
    // is looped, so its silence afterwards comes from the handle's destruction and not from its
    // end.
    int nChannel;
    {
        KEL::SmartPtr<SoundSample> pWind(new SoundSample("wind"));
        pWind->playLooped();
        nChannel = pWind->getChannel();
        EXPECT_TRUE(m_pDriver->isChannelPlaying(nChannel));
    }
    EXPECT_FALSE(m_pDriver->isChannelPlaying(nChannel));
}

TEST_F(SoundSampleTest, TheEmptyHandleDoesNothing)
{
    KEL::SmartPtr<SoundSample> pEmpty = SoundSample::s_pEmpty;
    ASSERT_TRUE(pEmpty);
    pEmpty->play();
    pEmpty->playLooped();
    pEmpty->pause();
    pEmpty->resume();
    pEmpty->stop();
    EXPECT_FALSE(pEmpty->isPlaying());
    EXPECT_EQ(-1, pEmpty->getChannel());
    EXPECT_EQ(KEL::String(), pEmpty->getName());
    EXPECT_FALSE(m_pDriver->isChannelPlaying(0));
    // No key in the cache means that play() and playLooped() did not even ask for a sample.
    EXPECT_TRUE(m_pApp->getSampleCache().getKeys().isEmpty());
}

TEST_F(SoundSampleTest, PlayByNameKeepsNoHandle)
{
    EXPECT_EQ(3, SoundSample::playByName("wind", true, 3));
    EXPECT_EQ(KEL::String("wind"), m_pDriver->getChannelSampleName(3));
    EXPECT_TRUE(m_pDriver->isChannelPlaying(3));
    // With -1 the mixer picks the channel: 0 is free, although 3 is taken by the looped wind.
    EXPECT_EQ(0, SoundSample::playByName("click", false, -1));
}

TEST_F(SoundSampleTest, AMissingSampleEndsTheProgramWithItsName)
{
    KEL::SmartPtr<SoundSample> pMissing(new SoundSample("nosuch"));
    try {
        pMissing->play();
        FAIL() << "no exception";
    } catch (KEL::FatalErrorException& e) {
        // 15 is the length of "[sample] nosuch", so the text after the name is left open.
        EXPECT_EQ(0, strncmp("[sample] nosuch", e.getMessage(), 15)) << e.getMessage();
    }
}

TEST_F(SoundSampleTest, WithTheDummyDriverAHandleNeverPlays)
{
    m_pDriver->shutdown();
    openDummy();
    KEL::SmartPtr<SoundSample> pClick(new SoundSample("click.wav"));
    pClick->play();
    EXPECT_EQ(-1, pClick->getChannel());
    EXPECT_FALSE(pClick->isPlaying());
    pClick->stop();
}

// ---------------------------------------------------------------------------
// Random sample groups

class RandomGroupTest : public SoundSampleTest {
protected:
    // Updates the group in steps of fStep for fSeconds of update time.
    void run(RandomSampleGroup& group, float fSeconds, float fStep)
    {
        // The half step absorbs float rounding in the summed clock. 6 s in steps of 0.05 gives 120
        // updates; without the tolerance a sum slightly below 6 would cause one more. The clock
        // moves before update(), so a play is noted at the end of the step in which it fell due.
        for (float fEnd = m_fClock + fSeconds; m_fClock < fEnd - fStep / 2;) {
            m_fClock += fStep;
            group.update(fStep);
        }
    }

    CountingSample* member(char const* psName)
    {
        return new CountingSample(psName, &m_fClock);
    }

    // Update time, moved on by run() and unrelated to the mixer's real time: seconds of it pass in
    // moments, so a three-second sample can still sound after 4.5 s on this clock.
    float m_fClock = 0.0f;
};

TEST_F(RandomGroupTest, PlayPlaysOneMemberAfterADelayInItsRange)
{
    testrows::eachIndex(3, [&](int nRound) {
        SCOPED_TRACE(nRound);
        // The seed is fixed just while the group is constructed. Each round uses another one
        // (1234, 1235, 1236), so several delays are tried and a failure can be repeated.
        KEL::Random::setFixedSeed(1234u + (uint32_t)nRound);
        KEL::SmartPtr<RandomSampleGroup> pGroup(new RandomSampleGroup("ambience", 2.0f, 5.0f));
        KEL::Random::clearFixedSeed();
        CountingSample* pFirst = member("click");
        CountingSample* pSecond = member("click");
        pGroup->add(pFirst);
        pGroup->add(pSecond);
        EXPECT_EQ(2, pGroup->getMemberCount());
        EXPECT_FALSE(pGroup->isPlaying());
        EXPECT_EQ(-1, pGroup->getChannel());

        m_fClock = 0.0f;
        pGroup->play();
        EXPECT_TRUE(pGroup->isPlaying());
        EXPECT_GE(pGroup->getPendingDelay(), 2.0f);
        EXPECT_LT(pGroup->getPendingDelay(), 5.0f);
        // Longer than the greatest delay of 5 s, so the play must have happened by the end of the
        // run.
        run(*pGroup, 6.0f, 0.05f);
        // Which member is drawn is random, so the times of both are pooled and must hold one play
        // in total.
        std::vector<float> times = pFirst->m_times;
        times.insert(times.end(), pSecond->m_times.begin(), pSecond->m_times.end());
        ASSERT_EQ(1u, times.size());
        EXPECT_GE(times[0], 2.0f - 0.001f);
        // A delay can run out inside a step, and the play is then noted up to one step (0.05)
        // late.
        EXPECT_LE(times[0], 5.0f + 0.05f);
        EXPECT_NE(-1, pGroup->getChannel());
        EXPECT_EQ(pGroup->getCurrentMember()->getChannel(), pGroup->getChannel());
        // Done once the member has finished.
        EXPECT_TRUE(waitFor([&] { return !pGroup->isPlaying(); }));
    });
}

TEST_F(RandomGroupTest, LoopingGroupStartsAMemberEverySecondWhateverItsLength)
{
    KEL::SmartPtr<RandomSampleGroup> pGroup(new RandomSampleGroup("ambience", 1.0f, 1.0f));
    CountingSample* pWind = member("wind"); // three seconds long
    pGroup->add(pWind);
    pGroup->playLooped();
    run(*pGroup, 4.5f, 0.25f);
    // Exact comparison works because 0.25 has an exact binary form. The delay of 1 s runs out on
    // updates 4, 8, 12 and 16 of 18, while the wind of the earlier start may still sound.
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}), pWind->m_times);
    EXPECT_TRUE(pGroup->isPlaying());
    int nChannel = pGroup->getChannel();
    EXPECT_TRUE(m_pDriver->isChannelPlaying(nChannel));

    // Stop silences the member and drops the delay, but a looping group
    // still counts as playing.
    pGroup->stop();
    EXPECT_FALSE(m_pDriver->isChannelPlaying(nChannel));
    // A negative delay means that no play is pending, which is why the next 2 s add none.
    EXPECT_LT(pGroup->getPendingDelay(), 0.0f);
    EXPECT_TRUE(pGroup->isLooping());
    EXPECT_TRUE(pGroup->isPlaying());
    run(*pGroup, 2.0f, 0.25f);
    EXPECT_EQ(4u, pWind->m_times.size());
    // Started once more, it ends after its member.
    pGroup->play();
    EXPECT_FALSE(pGroup->isLooping());
    run(*pGroup, 1.0f, 0.25f);
    EXPECT_EQ(5u, pWind->m_times.size());
    pGroup->stop();
    EXPECT_FALSE(pGroup->isPlaying());
}

TEST_F(RandomGroupTest, PauseAndResumeReachTheCurrentMember)
{
    KEL::SmartPtr<RandomSampleGroup> pGroup(new RandomSampleGroup("ambience", 0.5f, 0.5f));
    pGroup->add(new SoundSample("wind"));
    // Nothing to pause yet: the whole mixer is left alone.
    pGroup->pause();
    pGroup->play();
    run(*pGroup, 0.5f, 0.5f);
    int nChannel = pGroup->getChannel();
    ASSERT_NE(-1, nChannel);
    pGroup->pause();
    EXPECT_EQ(1, Mix_Paused(nChannel));
    // Given -1, Mix_Paused returns the number of paused channels, so 1 means that nothing but the
    // member's channel is paused.
    EXPECT_EQ(1, Mix_Paused(-1));
    pGroup->resume();
    EXPECT_EQ(0, Mix_Paused(nChannel));
}

TEST_F(RandomGroupTest, AGroupWithoutMembersPlaysNothing)
{
    KEL::SmartPtr<RandomSampleGroup> pGroup(new RandomSampleGroup("empty", 0.5f, 0.5f));
    pGroup->play();
    // The delay runs out on the second of four updates, with no member to draw.
    EXPECT_NO_THROW(run(*pGroup, 1.0f, 0.25f));
    EXPECT_FALSE(pGroup->isPlaying());
    EXPECT_EQ(-1, pGroup->getChannel());
    pGroup->playLooped();
    EXPECT_NO_THROW(run(*pGroup, 3.0f, 0.25f));
    EXPECT_FALSE(pGroup->getCurrentMember());
    EXPECT_FALSE(m_pDriver->isChannelPlaying(0));
}

TEST_F(RandomGroupTest, DestroyingAGroupStopsItsMember)
{
    int nChannel;
    {
        KEL::SmartPtr<RandomSampleGroup> pGroup(new RandomSampleGroup("ambience", 0.1f, 0.1f));
        pGroup->add(new SoundSample("wind"));
        pGroup->playLooped();
        // A single update of 0.25 s, longer than the delay of 0.1 s, is enough to start the
        // member.
        run(*pGroup, 0.25f, 0.25f);
        nChannel = pGroup->getChannel();
        ASSERT_NE(-1, nChannel);
        EXPECT_TRUE(m_pDriver->isChannelPlaying(nChannel));
    }
    EXPECT_FALSE(m_pDriver->isChannelPlaying(nChannel));
}
