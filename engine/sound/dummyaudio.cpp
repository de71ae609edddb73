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
    : m_fSoundVolume(1.0f), m_fMusicVolume(1.0f), m_pSampleLoader(nullptr), m_pMusicLoader(nullptr)
{
}

DummyAudioDriver::~DummyAudioDriver()
{
    KEL_FUNC();
    shutdown();
}

bool DummyAudioDriver::init()
{
    KEL_FUNC();
    // A second init replaces the loaders instead of leaking them.
    shutdown();
    m_pSampleLoader = new ResourceLoaderImpl<Sample, DummySample>(nullptr);
    m_pMusicLoader = new ResourceLoaderImpl<Music, DummyMusic>(nullptr);
    return true;
}

void DummyAudioDriver::shutdown()
{
    KEL_FUNC();
    delete m_pSampleLoader;
    m_pSampleLoader = nullptr;
    delete m_pMusicLoader;
    m_pMusicLoader = nullptr;
}

void DummyAudioDriver::setDisabled(bool)
{
}

int DummyAudioDriver::playSample(KEL::SmartPtr<Sample>, bool, int)
{
    return -1;
}

void DummyAudioDriver::playMusic(KEL::SmartPtr<Music>, bool)
{
}

void DummyAudioDriver::setMusicPosition(float)
{
}

float DummyAudioDriver::getSoundVolume()
{
    return m_fSoundVolume;
}

void DummyAudioDriver::setSoundVolume(float fVolume)
{
    m_fSoundVolume = fVolume;
}

float DummyAudioDriver::getMusicVolume()
{
    return m_fMusicVolume;
}

void DummyAudioDriver::setMusicVolume(float fVolume)
{
    m_fMusicVolume = fVolume;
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

IResourceLoader<Sample>* DummyAudioDriver::getSampleLoader()
{
    return m_pSampleLoader;
}

IResourceLoader<Music>* DummyAudioDriver::getMusicLoader()
{
    return m_pMusicLoader;
}
