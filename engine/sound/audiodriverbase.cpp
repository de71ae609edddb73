/*
 * Keeps the two volumes as plain values and owns the loader pair, which setLoaders replaces and
 * the destructor deletes.
 */
#include "engine/sound/audiodriverbase.h"

#include "engine/core/resourceloader.h"

AudioDriverBase::AudioDriverBase()
    : m_fSoundVolume(1.0f), m_fMusicVolume(1.0f), m_pSampleLoader(nullptr), m_pMusicLoader(nullptr)
{
}

AudioDriverBase::~AudioDriverBase()
{
    deleteLoaders();
}

float AudioDriverBase::getSoundVolume()
{
    return m_fSoundVolume;
}

// Stored as given, with no clamping to 0 to 1.
void AudioDriverBase::setSoundVolume(float fVolume)
{
    m_fSoundVolume = fVolume;
}

float AudioDriverBase::getMusicVolume()
{
    return m_fMusicVolume;
}

void AudioDriverBase::setMusicVolume(float fVolume)
{
    m_fMusicVolume = fVolume;
}

IResourceLoader<Sample>* AudioDriverBase::getSampleLoader()
{
    return m_pSampleLoader;
}

IResourceLoader<Music>* AudioDriverBase::getMusicLoader()
{
    return m_pMusicLoader;
}

void AudioDriverBase::setLoaders(IResourceLoader<Sample>* pSampleLoader, IResourceLoader<Music>* pMusicLoader)
{
    // Pass newly made loaders: the pair held before is deleted first, even when only one changes.
    deleteLoaders();
    m_pSampleLoader = pSampleLoader;
    m_pMusicLoader = pMusicLoader;
}

void AudioDriverBase::deleteLoaders()
{
    delete m_pSampleLoader;
    // Null lets the destructor run this again after a driver's own call.
    m_pSampleLoader = nullptr;
    delete m_pMusicLoader;
    m_pMusicLoader = nullptr;
}
