/*
 * Playback controls have empty bodies and the queries give fixed answers saying that nothing
 * sounds. Here only init and shutdown change state, by installing and deleting the base class's
 * two loaders. Callers need no special case, since a play that returns -1 reads to them as one
 * that got no channel.
 */
#include "engine/sound/dummyaudio.h"

#include "engine/sound/audioloader.h"
#include "kel/callstack.h"

// ---------------------------------------------------------------------------
// Empty sample and music

DummySample::DummySample(char const*)
{
}

DummySample::~DummySample()
{
}

float DummySample::getVolume()
{
    return 1.0f;
}

void DummySample::setVolume(float)
{
}

DummyMusic::DummyMusic(char const*)
{
}

DummyMusic::~DummyMusic()
{
}

float DummyMusic::getVolume()
{
    return 1.0f;
}

void DummyMusic::setVolume(float)
{
}

// ---------------------------------------------------------------------------
// Driver

DummyAudioDriver::DummyAudioDriver()
{
}

DummyAudioDriver::~DummyAudioDriver()
{
    KEL_FUNC();
    // Inside a destructor this reaches this class's shutdown, not an override in a derived class.
    // After an explicit shutdown the loaders are already null.
    shutdown();
}

bool DummyAudioDriver::init()
{
    KEL_FUNC();
    // A second init replaces the loaders instead of leaking them.
    setLoaders(new ResourceLoaderImpl<Sample, DummySample>(nullptr),
               new ResourceLoaderImpl<Music, DummyMusic>(nullptr));
    return true;
}

void DummyAudioDriver::shutdown()
{
    KEL_FUNC();
    deleteLoaders();
}

void DummyAudioDriver::setDisabled(bool)
{
}

int DummyAudioDriver::playSample(KEL::SmartPtr<Sample>, bool, int)
{
    // SoundSample stores this as its channel, and with -1 its isPlaying and ownsChannel return
    // false without asking the driver.
    return -1;
}

void DummyAudioDriver::playMusic(KEL::SmartPtr<Music>, bool)
{
}

void DummyAudioDriver::setMusicPosition(float)
{
}

void DummyAudioDriver::setChannelPanning(int, unsigned char, unsigned char)
{
}

void DummyAudioDriver::setChannelPosition(int, float, float)
{
}

KEL::String DummyAudioDriver::getChannelSampleName(int)
{
    return KEL::String();
}

bool DummyAudioDriver::isChannelPlaying(int)
{
    return false;
}

void DummyAudioDriver::stopChannel(int, float)
{
}

void DummyAudioDriver::pauseChannel(int)
{
}

void DummyAudioDriver::resumeChannel(int)
{
}

bool DummyAudioDriver::isMusicPlaying()
{
    return false;
}

void DummyAudioDriver::stopMusic(float)
{
}

void DummyAudioDriver::pauseMusic()
{
}

void DummyAudioDriver::resumeMusic()
{
}

void DummyAudioDriver::pauseAll(bool)
{
}
