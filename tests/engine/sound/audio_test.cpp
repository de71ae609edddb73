// The audio drivers over a real SDL_mixer: the mixer's buffer sizes and
// volumes, loading samples and music by name, channels and their table,
// looping music, the global pause, the dummy driver when no device opens,
// and (through SDL's disk device) what is actually mixed.
#include "engine/testutil/audio_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/sound/audioloader.h"
#include "kel/error.h"
#include "kel/resource.h"

#include <SDL.h>

#include <atomic>
#include <string.h>
#include <string>
#include <vector>

using namespace audiotest;

namespace {

// Written by recordPostMix on SDL's audio thread and read by the test's own thread, hence atomic,
// like the counter below.
std::atomic<int> s_nPostMixBytes(0);
std::atomic<int> s_nPostMixCalls(0);

// Post-mix hook that leaves the mixed data untouched. The size is stored before the count goes up,
// so a waiter that sees a count above zero also finds a size from this run.
void recordPostMix(void*, Uint8*, int nBytes)
{
    s_nPostMixBytes = nBytes;
    ++s_nPostMixCalls;
}

// Passing -1 asks SDL_mixer for the volume and leaves it as it is. The answer is on the mixer's
// scale of 0 to 128, not the driver's 0 to 1.
int musicVolume()
{
    return Mix_VolumeMusic(-1);
}

// Runs f and returns the text of the KEL exception it throws. The placeholder for no exception
// makes a missing throw show up as a failed comparison. An exception of another type passes
// through and fails the test.
template <class F>
std::string exceptionMessage(F const& f)
{
    try {
        f();
    } catch (KEL::Exception& e) {
        return e.getMessage();
    }
    return "<nothing thrown>";
}

} // namespace

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class AudioDriverTest : public AudioFixture {
};

// ---------------------------------------------------------------------------
// Opening the mixer

TEST_F(AudioDriverTest, OpensTheMixerWithTheChunkSizeOfItsSettings)
{
    struct Case {
        // Zero and -1 both leave the choice to the driver, which picks by frequency: 2048 frames
        // at 22050 Hz, 4096 at 44100 Hz. A positive size is taken as given, so 2048 stays 2048
        // even at 44100 Hz.
        int nChunkSize;
        int nFrequency;
        int nExpected;
    } const cases[] = {
        {-1, 22050, 2048},
        {-1, 44100, 4096},
        {0, 22050, 2048},
        {2048, 44100, 2048},
        {1024, 22050, 1024},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE("chunk " + std::to_string(c.nChunkSize) + " at " + std::to_string(c.nFrequency));
        SDLAudioDriver driver;
        // Both settings have to come before init(), which opens the mixer with them. Each row uses
        // a fresh driver, so nothing carries over from the row before.
        driver.setChunkSize(c.nChunkSize);
        driver.setFrequency(c.nFrequency);
        EXPECT_EQ(c.nExpected, driver.getEffectiveChunkSize());
        ASSERT_TRUE(driver.init());
        int nFrequency = 0, nChannels = 0;
        Uint16 nFormat = 0;
        ASSERT_NE(0, Mix_QuerySpec(&nFrequency, &nFormat, &nChannels));
        EXPECT_EQ(c.nFrequency, nFrequency);
        EXPECT_EQ(AUDIO_S16SYS, nFormat);
        EXPECT_EQ(2, nChannels);
        // With -1 the call only reports how many channels there are. The driver has to have
        // allocated 32 itself, as SDL_mixer starts with fewer.
        EXPECT_EQ(32, Mix_AllocateChannels(-1));
        // Each mixing pass fills one buffer: chunk size x 2 channels x 2 bytes.
        s_nPostMixCalls = 0;
        Mix_SetPostMix(recordPostMix, nullptr);
        EXPECT_TRUE(waitFor([] { return s_nPostMixCalls > 0; }));
        // The hook is taken out before its result is read and before the mixer closes. For the row
        // with -1 at 44100 Hz the size is 4096 x 4 = 16384 bytes.
        Mix_SetPostMix(nullptr, nullptr);
        EXPECT_EQ(c.nExpected * 4, s_nPostMixBytes.load());
        driver.shutdown();
        // Mix_QuerySpec returns how often the mixer is open, so zero shows that shutdown() closed
        // it completely and the next row opens it anew.
        EXPECT_EQ(0, Mix_QuerySpec(&nFrequency, &nFormat, &nChannels));
    });
}

TEST_F(AudioDriverTest, FreshDriverHasFullVolumesAndAnEmptyChannelTable)
{
    SDLAudioDriver driver;
    EXPECT_EQ(22050, driver.getFrequency());
    EXPECT_EQ(-1, driver.getChunkSize());
    EXPECT_EQ(1.0f, driver.getSoundVolume());
    EXPECT_EQ(1.0f, driver.getMusicVolume());
    EXPECT_EQ(0, driver.getHighestChannel());
    // A channel that never played gives an empty name, not an error.
    EXPECT_EQ(KEL::String(), driver.getChannelSampleName(0));
    // The SDL driver has its loaders from construction on, before init(). The dummy driver makes
    // its own only in init().
    EXPECT_NE(nullptr, driver.getSampleLoader());
    EXPECT_NE(nullptr, driver.getMusicLoader());
}

// No device: the SDL driver reports it and the silent driver takes over.
TEST_F(AudioDriverTest, NoDeviceFailsInitAndTheDummyDriverTakesOver)
{
    // SDL reads this variable when it opens audio, so it must be set before init(). A driver name
    // SDL does not know makes the opening fail.
    setenv("SDL_AUDIODRIVER", "nosuchdevice", 1);
    m_pDriver = new SDLAudioDriver;
    SDLAudioDriver* pDriver = m_pDriver;
    // A missing device is reported by the return value and a log line, not by an exception, so the
    // caller can go on with another driver.
    EXPECT_FALSE(pDriver->init());
    EXPECT_NE(std::string::npos, logText().find("A: Audio init failed : No available audio device\n"));
    // The closed mixer is never asked about channels.
    useDriver(pDriver, true);
    EXPECT_FALSE(pDriver->isChannelPlaying(0));
    EXPECT_FALSE(pDriver->isMusicPlaying());
    // These calls have no result to check: they only have to return without a mixer behind them.
    pDriver->pauseAll(true);
    pDriver->resumeChannel(3);
    pDriver->stopChannel(3, 0.0f);
    // The driver keeps the volume itself, so it can be set and read back although there is no
    // mixer to pass it to.
    pDriver->setSoundVolume(0.5f);
    EXPECT_EQ(0.5f, pDriver->getSoundVolume());

    DummyAudioDriver* pDummy = openDummy();
    // A device that appears later can still be opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // This driver stays local and is not handed to the application, which therefore still uses the
    // dummy and still counts audio as not enabled below.
    SDLAudioDriver later;
    EXPECT_TRUE(later.init());
    later.shutdown();

    EXPECT_FALSE(m_pApp->isAudioEnabled());
    EXPECT_EQ(pDummy, m_pApp->getAudioDriver());
    // The dummy's loaders append no extension, so the full file name is given here, where tests
    // with the SDL driver ask for "click".
    KEL::SmartPtr<Sample> pSample = m_pApp->getSample("click.wav");
    // The dummy hands out real objects with an empty name and full volume, so callers need no null
    // check when there is no sound.
    ASSERT_TRUE(pSample);
    EXPECT_EQ(KEL::String(), pSample->getName());
    EXPECT_EQ(1.0f, pSample->getVolume());
    // -1 means that no channel was taken. The dummy gives it too when a channel is named and
    // looping is asked for, as in the next call.
    EXPECT_EQ(-1, m_pApp->playSample(pSample, false, -1));
    EXPECT_EQ(-1, pDummy->playSample(pSample, true, 4));
    EXPECT_FALSE(pDummy->isChannelPlaying(0));
    EXPECT_EQ(KEL::String(), pDummy->getChannelSampleName(0));
    KEL::SmartPtr<Music> pMusic = m_pApp->getMusic("track1.ogg");
    ASSERT_TRUE(pMusic);
    EXPECT_EQ(1.0f, pMusic->getVolume());
    pDummy->playMusic(pMusic, true);
    EXPECT_FALSE(pDummy->isMusicPlaying());
}

TEST_F(AudioDriverTest, DummyDriverKeepsVolumesAndLoadersFindNamesUnchanged)
{
    DummyAudioDriver driver;
    // The loaders exist only between init() and shutdown(): null here, usable after init(), null
    // again at the end. The volumes do not depend on that and can be set at once.
    EXPECT_EQ(nullptr, driver.getSampleLoader());
    EXPECT_EQ(1.0f, driver.getSoundVolume());
    EXPECT_EQ(1.0f, driver.getMusicVolume());
    driver.setSoundVolume(0.25f);
    driver.setMusicVolume(0.75f);
    EXPECT_EQ(0.25f, driver.getSoundVolume());
    EXPECT_EQ(0.75f, driver.getMusicVolume());
    ASSERT_TRUE(driver.init());
    // Without extensions only the name itself is found.
    EXPECT_TRUE(driver.getSampleLoader()->exists("click.wav"));
    EXPECT_FALSE(driver.getSampleLoader()->exists("click"));
    EXPECT_TRUE(driver.getMusicLoader()->exists("track2.ogg"));
    driver.shutdown();
    EXPECT_EQ(nullptr, driver.getSampleLoader());
    EXPECT_EQ(nullptr, driver.getMusicLoader());
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(AudioDriverTest, LoadersTryTheirOwnExtensions)
{
    openDriver();
    KEL::MemoryResourceProvider* pMemory = new KEL::MemoryResourceProvider;
    // Four bytes that are no sound at all. That is enough, since only exists() is asked and
    // nothing gets decoded. Being static, they stay valid however long the provider lives.
    static char s_aBytes[4] = {1, 2, 3, 4};
    pMemory->addResource("onlyvoc.voc", new KEL::Resource(4, s_aBytes, false));
    pMemory->addResource("onlyxm.xm", new KEL::Resource(4, s_aBytes, false));
    m_pApp->addResourceProvider(pMemory, true);

    struct Case {
        // The name as a caller gives it, without extension. Both loaders try .wav and .ogg, only
        // the sample loader .voc and only the music loader .xm. "click.wav" fails because the name
        // looked for then has a second extension behind the first.
        char const* psName;
        bool bSample;
        bool bMusic;
    } const cases[] = {
        {"click", true, true},      // click.wav
        {"chime", true, true},      // chime.ogg
        {"onlyvoc", true, false},
        {"onlyxm", false, true},
        {"click.wav", false, false}, // an extension is always appended
        {"nosuch", false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        EXPECT_EQ(c.bSample, m_pDriver->getSampleLoader()->exists(c.psName));
        EXPECT_EQ(c.bMusic, m_pDriver->getMusicLoader()->exists(c.psName));
    }
}

TEST_F(AudioDriverTest, SampleDecodesIntoAChunkOfTheMixersFormat)
{
    openDriver();
    KEL::SmartPtr<Sample> pSample = m_pApp->getSample("click");
    // The application returns the general Sample; the decoded chunk can only be reached through
    // the SDL class. The assertions stop the test before a null pointer would be used.
    SDLSample* pSDLSample = dynamic_cast<SDLSample*>(pSample.getObject());
    ASSERT_NE(nullptr, pSDLSample);
    EXPECT_EQ(KEL::String("click"), pSample->getName());
    ASSERT_NE(nullptr, pSDLSample->getChunk());
    // 0.04 s of mono at 44100 Hz: 1764 frames, made stereo 16-bit.
    EXPECT_EQ(1764u * 4u, pSDLSample->getChunk()->alen);

    // Volumes in the mixer's 0..128.
    EXPECT_EQ(1.0f, pSample->getVolume());
    // The factor is scaled to 128 and cut to a whole number: 0.5 gives 64, and 0.3 gives 38.4, so
    // 38.
    pSample->setVolume(0.5f);
    EXPECT_EQ(64, Mix_VolumeChunk(pSDLSample->getChunk(), -1));
    EXPECT_EQ(0.5f, pSample->getVolume());
    pSample->setVolume(0.3f);
    EXPECT_EQ(38, Mix_VolumeChunk(pSDLSample->getChunk(), -1));
}

TEST_F(AudioDriverTest, LoadingFailuresNameTheResource)
{
    openDriver();
    KEL::MemoryResourceProvider* pMemory = new KEL::MemoryResourceProvider;
    // Stored under .ogg, an extension both loaders try, so sample and music alike are found and
    // fail only in decoding. That separates "Can't load" from "not found".
    static char s_aJunk[64] = "this is not a sound at all, neither wave nor vorbis";
    pMemory->addResource("junk.ogg", new KEL::Resource(sizeof s_aJunk, s_aJunk, false));
    m_pApp->addResourceProvider(pMemory, true);

    // Only the start of the message is compared, since the text in the brackets is not fixed here.
    // A find() result of 0 means the message begins with the expected words.
    std::string sMissing = exceptionMessage([] { SDLSample sample("nosuch"); });
    EXPECT_EQ(0u, sMissing.find("SDLSample::Sample : Resource nosuch not found [")) << sMissing;
    EXPECT_EQ("SDLMusic::Music : Resource nosuch not found", exceptionMessage([] { SDLMusic music("nosuch"); }));
    std::string sJunk = exceptionMessage([] { SDLSample sample("junk"); });
    EXPECT_EQ(0u, sJunk.find("SDLSample::Sample : Can't load junk [")) << sJunk;
    std::string sJunkMusic = exceptionMessage([] { SDLMusic music("junk"); });
    EXPECT_EQ(0u, sJunkMusic.find("SDLMusic::Music : Can't load junk [")) << sJunkMusic;
    // A null name is stopped by an assertion before any lookup. It arrives as a KEL exception too,
    // so the helper can catch it.
    EXPECT_EQ("Assertion failed : sName", exceptionMessage([] { SDLSample sample(nullptr); }));
    EXPECT_EQ("Assertion failed : sName", exceptionMessage([] { SDLMusic music(nullptr); }));
    // The helper above drops the type of the exception, so the type is checked here: only a
    // ResourceException is caught, anything else fails the test.
    try {
        SDLSample sample("nosuch");
        FAIL();
    } catch (KEL::ResourceException&) {
    }
}

TEST_F(AudioDriverTest, WhileAudioIsNotEnabledNothingLoadsOrPlays)
{
    openDriver();
    // Only the application's flag changes; the driver and its mixer stay open. What follows is
    // therefore refused because of the flag and not for want of a device.
    m_pApp->m_bAudioEnabled = false;
    // Made directly and not through getSample(), so the empty object does not end up in the sample
    // cache. The getSample() call below can then load a real "click".
    SDLSample* pRaw = new SDLSample("click");
    KEL::SmartPtr<Sample> pSample(pRaw);
    EXPECT_EQ(nullptr, pRaw->getChunk());
    EXPECT_EQ(KEL::String(), pSample->getName());
    // An empty SDL sample reports volume 0, unlike the dummy driver's sample, which reports 1.
    EXPECT_EQ(0.0f, pSample->getVolume());
    // Even a missing name makes an empty object.
    EXPECT_NO_THROW(SDLMusic("nosuch"));

    m_pApp->m_bAudioEnabled = true;
    // Loaded while the flag is on, so it has a chunk. The -1 that follows can then only come from
    // the flag.
    KEL::SmartPtr<Sample> pReal = m_pApp->getSample("click");
    m_pApp->m_bAudioEnabled = false;
    EXPECT_EQ(-1, m_pDriver->playSample(pReal, false, -1));
    EXPECT_FALSE(m_pDriver->isChannelPlaying(0));
    // Switched on again so that the last refusal is due to the missing chunk alone.
    m_pApp->m_bAudioEnabled = true;
    // An empty sample has nothing to play.
    EXPECT_EQ(-1, m_pDriver->playSample(pSample, false, -1));
}

// ---------------------------------------------------------------------------
// Volumes

TEST_F(AudioDriverTest, SoundVolumeSetsEveryChannel)
{
    openDriver();
    struct Case {
        float fVolume;
        // Volume x 128, cut and not rounded: 0.999 gives 127.87 and becomes 127, so only a full
        // 1.0 reaches 128.
        int nMixer;
    } const cases[] = {{1.0f, 128}, {0.5f, 64}, {0.3f, 38}, {0.999f, 127}, {0.0f, 0}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.fVolume);
        m_pDriver->setSoundVolume(c.fVolume);
        EXPECT_EQ(c.fVolume, m_pDriver->getSoundVolume());
        // All 32 channels are checked although none is playing: the volume belongs to the channel
        // and must already be there when a sample starts on it.
        for (int nChannel = 0; nChannel < 32; ++nChannel)
            ASSERT_EQ(c.nMixer, Mix_Volume(nChannel, -1)) << nChannel;
    });
    // The application passes its 0..255 as volume / 255.
    m_pApp->setSoundVolume(51);
    // 51 / 255 = 0.2, and 0.2 x 128 = 25.6, cut to 25. Channel 7 stands for the rest.
    EXPECT_EQ(25, Mix_Volume(7, -1));
}

TEST_F(AudioDriverTest, MusicVolumeIsTheProductOfTrackAndMusicVolume)
{
    openDriver();
    KEL::SmartPtr<Music> pMusic = m_pApp->getMusic("track1");
    ASSERT_TRUE(pMusic);
    EXPECT_EQ(1.0f, pMusic->getVolume());
    m_pDriver->setMusicVolume(0.5f);
    // No track is playing yet, so only the music volume counts: 0.5 x 128 = 64.
    EXPECT_EQ(64, musicVolume());
    // The track's own volume counts from the next start.
    pMusic->setVolume(0.5f);
    EXPECT_EQ(0.5f, pMusic->getVolume());
    EXPECT_EQ(64, musicVolume());
    m_pDriver->playMusic(pMusic, false);
    // Starting the track brings its own volume in: 128 x (0.5 x 0.5) = 32.
    EXPECT_EQ(32, musicVolume());
    // Unlike the track's volume, the music volume reaches the mixer at once, even during play, and
    // is multiplied by the running track's 0.5. The result 19.2 is cut to 19.
    m_pDriver->setMusicVolume(0.3f);
    EXPECT_EQ(19, musicVolume()); // 128 x (0.5 x 0.3)
    EXPECT_EQ(0.3f, m_pDriver->getMusicVolume());
}

// ---------------------------------------------------------------------------
// Channels

TEST_F(AudioDriverTest, ChannelsRememberTheirSampleUntilTheSweep)
{
    openDriver();
    KEL::SmartPtr<Sample> pClick = m_pApp->getSample("click");
    KEL::SmartPtr<Sample> pWind = m_pApp->getSample("wind");
    // -1 asks for the first free channel, so the first two samples get 0 and 1. The third names
    // channel 5 and leaves 2 to 4 empty.
    EXPECT_EQ(0, m_pDriver->playSample(pClick, false, -1));
    EXPECT_EQ(1, m_pDriver->playSample(pWind, true, -1));
    EXPECT_EQ(5, m_pDriver->playSample(pClick, false, 5));
    // This is the highest channel number used so far, not the number of channels in use, which is
    // three.
    EXPECT_EQ(5, m_pDriver->getHighestChannel());
    EXPECT_EQ(KEL::String("click"), m_pDriver->getChannelSampleName(0));
    EXPECT_EQ(KEL::String("wind"), m_pDriver->getChannelSampleName(1));
    EXPECT_EQ(KEL::String(), m_pDriver->getChannelSampleName(2));
    EXPECT_TRUE(m_pDriver->isChannelPlaying(1));
    EXPECT_FALSE(m_pDriver->isChannelPlaying(2));
    // A channel number below the range is answered with false.
    EXPECT_FALSE(m_pDriver->isChannelPlaying(-1));
    // The mixer plays the sample's own chunk, not a copy. The channel table must therefore hold
    // the sample for as long as its channel may be playing.
    EXPECT_EQ(Mix_GetChunk(0), dynamic_cast<SDLSample*>(pClick.getObject())->getChunk());

    // The cache, the test and channels 0 and 5.
    EXPECT_EQ(4, pClick.getRefCount());
    // Real playback has to end first, as the sweep only frees channels that are silent. The end
    // alone changes nothing in the table, which is why the name and the count of 4 are still there
    // afterwards.
    ASSERT_TRUE(waitFor([this] { return !m_pDriver->isChannelPlaying(0) && !m_pDriver->isChannelPlaying(5); }));
    EXPECT_EQ(KEL::String("click"), m_pDriver->getChannelSampleName(0));
    // update() takes the elapsed seconds, so the test can pass the 15 second mark without waiting:
    // 14.9 stays below it, and the 0.2 that follows makes 15.1.
    m_pDriver->update(14.9f);
    EXPECT_EQ(4, pClick.getRefCount());
    m_pDriver->update(0.2f);
    // Swept: the finished channels let go, the looping one keeps its sample.
    EXPECT_EQ(2, pClick.getRefCount());
    EXPECT_EQ(KEL::String(), m_pDriver->getChannelSampleName(0));
    EXPECT_EQ(KEL::String("wind"), m_pDriver->getChannelSampleName(1));
    EXPECT_TRUE(m_pDriver->isChannelPlaying(1));
    // The next sweep comes after another 15 seconds.
    EXPECT_EQ(1, m_pDriver->playSample(pClick, false, 1));
    // "click" has replaced the looping "wind" on channel 1. Once it has ended, only the time still
    // holds the sweep back.
    ASSERT_TRUE(waitFor([this] { return !m_pDriver->isChannelPlaying(1); }));
    // 14.8 seconds after the last sweep is still too early; the next 0.2 completes the 15.
    m_pDriver->update(14.8f);
    EXPECT_TRUE(m_pDriver->hasChannelSample(1));
    m_pDriver->update(0.2f);
    EXPECT_FALSE(m_pDriver->hasChannelSample(1));
}

TEST_F(AudioDriverTest, ChannelRequestsOutsideTheMixerAndNoFreeChannelGiveMinusOne)
{
    openDriver();
    KEL::SmartPtr<Sample> pWind = m_pApp->getSample("wind");
    // Valid numbers run from 0 to 31, so 32 is the first one too high. Below zero only -1 has a
    // meaning, "any free channel", and -2 is refused.
    EXPECT_EQ(-1, m_pDriver->playSample(pWind, true, 32));
    EXPECT_EQ(-1, m_pDriver->playSample(pWind, true, -2));
    // The sample loops, so no channel falls free while the others are being filled, and the
    // numbers are handed out in rising order.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(i, m_pDriver->playSample(pWind, true, -1));
    EXPECT_EQ(-1, m_pDriver->playSample(pWind, true, -1));
    EXPECT_EQ(31, m_pDriver->getHighestChannel());
    // A taken channel asked for by number is taken over.
    EXPECT_EQ(4, m_pDriver->playSample(pWind, false, 4));
    EXPECT_EQ("Assertion failed : notNULL(pSample)",
              exceptionMessage([this] { m_pDriver->playSample(KEL::SmartPtr<Sample>(), false, -1); }));
}

TEST_F(AudioDriverTest, StoppingAChannelHaltsOrFadesItAndForgetsItsSample)
{
    openDriver();
    KEL::SmartPtr<Sample> pWind = m_pApp->getSample("wind");
    int nFirst = m_pDriver->playSample(pWind, true, -1);
    int nSecond = m_pDriver->playSample(pWind, true, -1);
    // A fade time of zero halts the channel at once; a positive one lets it run down.
    m_pDriver->stopChannel(nFirst, 0.0f);
    EXPECT_FALSE(m_pDriver->isChannelPlaying(nFirst));
    EXPECT_FALSE(m_pDriver->hasChannelSample(nFirst));
    m_pDriver->stopChannel(nSecond, 0.25f);
    EXPECT_EQ(MIX_FADING_OUT, Mix_FadingChannel(nSecond));
    // The table forgets the sample as soon as the fade begins, while the mixer goes on playing the
    // channel. Having a table entry and playing are thus two separate states.
    EXPECT_FALSE(m_pDriver->hasChannelSample(nSecond));
    EXPECT_TRUE(m_pDriver->isChannelPlaying(nSecond));
    EXPECT_TRUE(waitFor([this, nSecond] { return !m_pDriver->isChannelPlaying(nSecond); }));
}

TEST_F(AudioDriverTest, DisabledDriverPlaysNothing)
{
    openDriver();
    KEL::SmartPtr<Sample> pClick = m_pApp->getSample("click");
    KEL::SmartPtr<Music> pMusic = m_pApp->getMusic("track1");
    // This is the driver's own switch, separate from the application's audio flag.
    m_pDriver->setDisabled(true);
    EXPECT_EQ(-1, m_pDriver->playSample(pClick, false, -1));
    m_pDriver->playMusic(pMusic, true);
    EXPECT_FALSE(m_pDriver->isMusicPlaying());
    // The refused track is not remembered either, so a later update() has nothing to start.
    EXPECT_FALSE(m_pDriver->getCurrentMusic());
    m_pDriver->setDisabled(false);
    // Getting channel 0 shows that the refused call above did not use up a channel.
    EXPECT_EQ(0, m_pDriver->playSample(pClick, false, -1));
}

// ---------------------------------------------------------------------------
// Music

TEST_F(AudioDriverTest, LoopingMusicStartsAgainOnTheUpdateAfterItEnded)
{
    openDriver();
    KEL::SmartPtr<Music> pMusic = m_pApp->getMusic("track2");
    // The repeat is the driver's work, done in update(), and not the mixer's. Without a call to
    // update() a looping track falls silent when it ends.
    m_pDriver->playMusic(pMusic, true);
    EXPECT_TRUE(m_pDriver->isMusicPlaying());
    EXPECT_TRUE(m_pDriver->getCurrentMusic() == pMusic);
    // Close to the end of the three seconds, then let it run out.
    m_pDriver->setMusicPosition(2.9f);
    // Asks the mixer itself, so the wait does not rest on the driver's isMusicPlaying(), which is
    // tested next.
    ASSERT_TRUE(waitFor([] { return Mix_PlayingMusic() == 0; }));
    EXPECT_FALSE(m_pDriver->isMusicPlaying());
    m_pDriver->update(0.016f);
    EXPECT_TRUE(m_pDriver->isMusicPlaying());

    // Stopped music stays stopped: current music and loop flag are gone.
    m_pDriver->stopMusic(0.0f);
    EXPECT_FALSE(m_pDriver->isMusicPlaying());
    EXPECT_FALSE(m_pDriver->getCurrentMusic());
    m_pDriver->update(0.016f);
    EXPECT_FALSE(m_pDriver->isMusicPlaying());

    // A track played once is not repeated.
    m_pDriver->playMusic(pMusic, false);
    // Jumping to 2.9 of 3 seconds leaves a tenth of a second to wait for.
    m_pDriver->setMusicPosition(2.9f);
    ASSERT_TRUE(waitFor([] { return Mix_PlayingMusic() == 0; }));
    m_pDriver->update(0.016f);
    EXPECT_FALSE(m_pDriver->isMusicPlaying());
    // A track that ended by itself remains the current music. So it is the loop flag, not the
    // presence of a track, that decides about a restart.
    EXPECT_TRUE(m_pDriver->getCurrentMusic() == pMusic);
}

TEST_F(AudioDriverTest, MusicFadesOutAndHoldsItsBytesWhilePlaying)
{
    openDriver();
    {
        // The inner block drops the test's own reference at its end, so that it cannot be what
        // keeps the track alive.
        KEL::SmartPtr<Music> pMusic = m_pApp->getMusic("track1");
        m_pDriver->playMusic(pMusic, true);
    }
    // Only the cache and the driver hold the track; it keeps streaming.
    m_pApp->getMusicCache().removeAll();
    // Gives the mixer time to read on in the track after the cache has let it go.
    sleepMs(100);
    EXPECT_TRUE(m_pDriver->isMusicPlaying());
    // A fade needs a holder besides the driver, which lets go at once.
    KEL::SmartPtr<Music> pHeld = m_pDriver->getCurrentMusic();
    m_pDriver->stopMusic(0.2f);
    EXPECT_EQ(MIX_FADING_OUT, Mix_FadingMusic());
    // Like a fading channel, the music counts as playing until the fade is over.
    EXPECT_TRUE(m_pDriver->isMusicPlaying());
    EXPECT_TRUE(waitFor([this] { return !m_pDriver->isMusicPlaying(); }));
    EXPECT_EQ("Assertion failed : notNULL(pMusic)",
              exceptionMessage([this] { m_pDriver->playMusic(KEL::SmartPtr<Music>(), false); }));
}

TEST_F(AudioDriverTest, PausingMusicSetsTheFlagOnlyWhileEnabled)
{
    openDriver();
    m_pDriver->playMusic(m_pApp->getMusic("track1"), true);
    m_pDriver->pauseMusic();
    EXPECT_TRUE(m_pDriver->isMusicPaused());
    // The driver's flag and the mixer's state are checked side by side, since the global pause can
    // make them differ.
    EXPECT_EQ(1, Mix_PausedMusic());
    // A paused track still counts as playing, so it is not restarted.
    m_pDriver->update(0.016f);
    EXPECT_EQ(1, Mix_PausedMusic());
    m_pDriver->resumeMusic();
    EXPECT_FALSE(m_pDriver->isMusicPaused());
    EXPECT_EQ(0, Mix_PausedMusic());
    // With audio not enabled, pauseMusic() changes neither the flag nor the mixer, so the two stay
    // in step.
    m_pApp->m_bAudioEnabled = false;
    m_pDriver->pauseMusic();
    EXPECT_FALSE(m_pDriver->isMusicPaused());
    EXPECT_EQ(0, Mix_PausedMusic());
}

// ---------------------------------------------------------------------------
// Global pause

class GlobalPauseTest : public AudioFixture {
protected:
    // Starts every test with three channels and a track playing. All of them loop, so nothing ends
    // by itself during a test. Channels 1, 3 and 4 stay free on purpose of the numbers chosen,
    // which makes 1 the next one handed out.
    void SetUp() override
    {
        AudioFixture::SetUp();
        openDriver();
        m_pWind = m_pApp->getSample("wind");
        for (int nChannel : {0, 2, 5})
            ASSERT_EQ(nChannel, m_pDriver->playSample(m_pWind, true, nChannel));
        m_pDriver->playMusic(m_pApp->getMusic("track1"), true);
    }

    // Asks the mixer and not the driver, over all 32 channels, so a channel paused by mistake
    // would show up too. The result is in rising order and can be compared with a plain list.
    std::vector<int> pausedChannels()
    {
        std::vector<int> paused;
        for (int nChannel = 0; nChannel < 32; ++nChannel)
            if (Mix_Paused(nChannel))
                paused.push_back(nChannel);
        return paused;
    }

    KEL::SmartPtr<Sample> m_pWind;
};

TEST_F(GlobalPauseTest, ResumeLeavesAloneWhatWasPausedOnItsOwn)
{
    // Channel 5 is the highest used.
    m_pDriver->pauseChannel(5);
    // Channel 5 is already paused at this point. The driver has to remember which channels it
    // paused itself, or the resume below would start channel 5 as well.
    m_pDriver->pauseAll(true);
    EXPECT_TRUE(m_pDriver->isAllPaused());
    EXPECT_EQ((std::vector<int>{0, 2, 5}), pausedChannels());
    EXPECT_EQ(1, Mix_PausedMusic());
    // The global pause halts the music in the mixer without setting the music's own flag. That
    // flag tells the resume whether the music may start again.
    EXPECT_FALSE(m_pDriver->isMusicPaused());
    // A second global pause does no work and keeps the remembered channels.
    m_pDriver->pauseAll(true);
    // One resume undoes both pauses: the global pause is a state, not a count.
    m_pDriver->pauseAll(false);
    EXPECT_FALSE(m_pDriver->isAllPaused());
    EXPECT_EQ(std::vector<int>{5}, pausedChannels());
    EXPECT_EQ(0, Mix_PausedMusic());
    // A second global resume does nothing either.
    m_pDriver->pauseChannel(0);
    // Channel 0 was paused after the global pause had ended, so this call must not touch it.
    m_pDriver->pauseAll(false);
    EXPECT_EQ((std::vector<int>{0, 5}), pausedChannels());
}

TEST_F(GlobalPauseTest, MusicPausedOnItsOwnStaysPaused)
{
    m_pDriver->pauseMusic();
    m_pDriver->pauseAll(true);
    EXPECT_TRUE(m_pDriver->isMusicPaused());
    // The channels start again, but the music does not, because its own flag was set before the
    // global pause.
    m_pDriver->pauseAll(false);
    EXPECT_EQ(1, Mix_PausedMusic());
    EXPECT_TRUE(m_pDriver->isMusicPaused());
    EXPECT_TRUE(pausedChannels().empty());
}

TEST_F(GlobalPauseTest, WhatStartsDuringTheGlobalPauseStartsPaused)
{
    m_pDriver->pauseAll(true);
    // Paused channels still count as taken, so the free channel between 0 and 2 is chosen.
    int nChannel = m_pDriver->playSample(m_pWind, true, -1);
    EXPECT_EQ(1, nChannel);
    EXPECT_EQ(1, Mix_Paused(nChannel));
    m_pDriver->playMusic(m_pApp->getMusic("track2"), true);
    EXPECT_EQ(1, Mix_PausedMusic());
    // Both newcomers were paused only because of the global pause, so ending it starts them along
    // with the rest.
    m_pDriver->pauseAll(false);
    EXPECT_TRUE(pausedChannels().empty());
    EXPECT_EQ(0, Mix_PausedMusic());
}

TEST_F(GlobalPauseTest, NothingHappensWhileAudioIsNotEnabled)
{
    m_pApp->m_bAudioEnabled = false;
    // Refused as a whole: neither the global flag nor a single channel changes.
    m_pDriver->pauseAll(true);
    EXPECT_FALSE(m_pDriver->isAllPaused());
    EXPECT_TRUE(pausedChannels().empty());
    // Resuming a channel needs no enabled audio.
    m_pApp->m_bAudioEnabled = true;
    // Audio is on for the pause and off again for the resume, so the resume is tested alone.
    m_pDriver->pauseChannel(2);
    m_pApp->m_bAudioEnabled = false;
    m_pDriver->resumeChannel(2);
    EXPECT_TRUE(pausedChannels().empty());
}

// ---------------------------------------------------------------------------
// What is mixed: SDL's disk device writes every mixed buffer to a file.

class MixedOutputTest : public AudioFixture {
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        m_sFile = m_temp.file("mixed.raw");
        // SDL reads these variables when the device is opened, so they are all set before
        // openDriver().
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_sFile.c_str(), 1);
        // A buffer every 5 ms: several times faster than real time.
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        openDriver(2048, 44100);
    }

    void TearDown() override
    {
        // The environment belongs to the whole process; without this the disk settings would reach
        // the tests that run later.
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        AudioFixture::TearDown();
    }

    // Plays until the channel is silent, closes the mixer and reads the
    // interleaved 16-bit stereo output.
    std::vector<int16_t> mixUntilSilent(int nChannel)
    {
        EXPECT_TRUE(waitFor([this, nChannel] { return !m_pDriver->isChannelPlaying(nChannel); }, 10000));
        // A few more buffers after the end.
        sleepMs(50);
        // Closing the device ends the writing, so the file is complete before it is read.
        m_pDriver->shutdown();
        std::string sBytes = enginetest::readFile(m_sFile);
        // Two bytes make one sample. The device writes in the machine's own byte order, so the
        // bytes can be copied over unchanged.
        std::vector<int16_t> samples(sBytes.size() / 2);
        memcpy(samples.data(), sBytes.data(), samples.size() * 2);
        return samples;
    }

    // The loudest sample of each side.
    static void peaks(std::vector<int16_t> const& samples, int* pLeft, int* pRight)
    {
        *pLeft = *pRight = 0;
        // Each step is one frame: even positions are left, odd ones right. The test on i + 1 keeps
        // the loop inside the data if the last pair is incomplete, and leaves empty output with
        // peaks of 0.
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            *pLeft = std::max(*pLeft, std::abs((int)samples[i]));
            *pRight = std::max(*pRight, std::abs((int)samples[i + 1]));
        }
    }

    std::string m_sFile;
};

TEST_F(MixedOutputTest, PanningToOneSideSilencesTheOther)
{
    KEL::SmartPtr<Sample> pChime = m_pApp->getSample("chime");
    // The mixer must not take a buffer of the sound before it is panned.
    SDL_LockAudio();
    int nChannel = m_pApp->playSample(pChime, false, -1);
    // 255 is full and 0 is silent, in the order left, right.
    m_pDriver->setChannelPanning(nChannel, 255, 0);
    SDL_UnlockAudio();
    // Checked only after the audio is unlocked, since a failing assertion leaves the test at once
    // and would otherwise keep the lock.
    ASSERT_EQ(0, nChannel);
    std::vector<int16_t> samples = mixUntilSilent(nChannel);
    // 1.5 s of sound, mixed in 2048-frame buffers.
    EXPECT_GE(samples.size(), (size_t)(1.5 * 44100 * 2));
    // One buffer is 2048 frames x 2 sides = 4096 values, and the device writes whole buffers only.
    EXPECT_EQ(0u, samples.size() % (2048 * 2));
    int nLeft, nRight;
    peaks(samples, &nLeft, &nRight);
    EXPECT_GT(nLeft, 3000);
    EXPECT_EQ(0, nRight);
}

TEST_F(MixedOutputTest, SoundVolumeScalesTheMixedSound)
{
    // The same click at full volume and at half volume, one after the other.
    KEL::SmartPtr<Sample> pClick = m_pApp->getSample("click");
    std::vector<int> peaksFound;
    int nChannel = m_pDriver->playSample(pClick, false, 0);
    ASSERT_TRUE(waitFor([this, nChannel] { return !m_pDriver->isChannelPlaying(nChannel); }));
    // At one buffer every 5 ms this writes several silent buffers, more than the 4096 zero values
    // the split below needs.
    sleepMs(60);
    // Set only after the first click has ended, so that click is recorded at full volume.
    m_pDriver->setSoundVolume(0.5f);
    nChannel = m_pDriver->playSample(pClick, false, 0);
    std::vector<int16_t> samples = mixUntilSilent(nChannel);
    // Split the output at the silence between the two clicks.
    size_t nFirstEnd = 0;
    int nPeakFirst = 0, nPeakSecond = 0;
    size_t nQuiet = 0;
    bool bInFirst = false, bFirstDone = false;
    // Runs through three states: silence before the first click, the click, and all that follows.
    // A non-zero value resets the count of quiet ones, so the short zeros within a click do not
    // end it. Only more than 4096 zeros in a row, a little over one buffer, do.
    for (size_t i = 0; i < samples.size(); ++i) {
        int v = std::abs((int)samples[i]);
        if (!bFirstDone) {
            if (v > 0) {
                bInFirst = true;
                nQuiet = 0;
                nPeakFirst = std::max(nPeakFirst, v);
            } else if (bInFirst && ++nQuiet > 4096) {
                bFirstDone = true;
                nFirstEnd = i;
            }
        } else {
            nPeakSecond = std::max(nPeakSecond, v);
        }
    }
    // If no gap was found, both clicks would have counted as the first and the comparison would
    // mean nothing.
    ASSERT_TRUE(bFirstDone);
    EXPECT_GT(nFirstEnd, 0u);
    // Keeps the comparison below from passing on silence, where both peaks would be 0.
    EXPECT_GT(nPeakFirst, 3000);
    // Mixer volume 64 of 128: half as loud, to the rounding of the mixer.
    EXPECT_NEAR(nPeakFirst / 2.0, nPeakSecond, 2.0);
}

TEST_F(MixedOutputTest, PositionAngleCountsCounterClockwiseFromTheRight)
{
    KEL::SmartPtr<Sample> pChime = m_pApp->getSample("chime");
    // 0 degrees: to the right.
    int nChannel = m_pApp->playSample(pChime, false, -1);
    m_pDriver->setChannelPosition(nChannel, 0.0f, 0.5f);
    std::vector<int16_t> samples = mixUntilSilent(nChannel);
    int nLeft, nRight;
    peaks(samples, &nLeft, &nRight);
    // The sound is set at a distance and not panned hard, so a clear ratio between the sides is
    // asked for, not silence on the left.
    EXPECT_GT(nRight, 2 * nLeft);
    // Rules out output so faint that the ratio would hold by chance, such as 1 against 0.
    EXPECT_GT(nRight, 1000);
}

// ---------------------------------------------------------------------------
// Older interface

TEST_F(AudioDriverTest, SoundtrackLoopsCallWarnsAndStopsTheMusic)
{
    openDriver();
    m_pDriver->playMusic(m_pApp->getMusic("track1"), true);
    // The old call starts nothing: it logs the warning and stops the track that is playing.
    m_pDriver->playSoundtrackLoops();
    EXPECT_FALSE(m_pDriver->isMusicPlaying());
    EXPECT_NE(std::string::npos,
              logText().find("G: WARNING: IAudioDriver::playSoundtrackLoops() is deprecated. Please use the "
                             "Soundtrack Manager.\n"));
    // Started again because the call above stopped it; otherwise stopSoundtrack() would have
    // nothing to stop.
    m_pDriver->playMusic(m_pApp->getMusic("track1"), true);
    m_pDriver->stopSoundtrack();
    EXPECT_FALSE(m_pDriver->isMusicPlaying());
}
