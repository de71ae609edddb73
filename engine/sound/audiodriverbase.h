// What every audio driver keeps alike: the sound and music volumes it was
// last given and the two loaders it owns and hands out. A driver derives
// from it and adds its output; one that applies a volume to a device
// overrides the setter and calls this one to keep the value.
#ifndef ENGINE_SOUND_AUDIODRIVERBASE_H
#define ENGINE_SOUND_AUDIODRIVERBASE_H

#include "engine/sound/audiodriver.h"

class AudioDriverBase : public IAudioDriver {
public:
    // Deletes the loaders still held.
    virtual ~AudioDriverBase();

    virtual float getSoundVolume();
    virtual void setSoundVolume(float fVolume);
    virtual float getMusicVolume();
    virtual void setMusicVolume(float fVolume);
    // Null while the driver holds no loaders.
    virtual IResourceLoader<Sample>* getSampleLoader();
    virtual IResourceLoader<Music>* getMusicLoader();

protected:
    // Both volumes start at 1, without loaders.
    AudioDriverBase();

    // Takes ownership of both, deleting the ones held before.
    void setLoaders(IResourceLoader<Sample>* pSampleLoader, IResourceLoader<Music>* pMusicLoader);
    void deleteLoaders();

    float m_fSoundVolume;
    float m_fMusicVolume;

private:
    AudioDriverBase(AudioDriverBase const&) = delete;
    AudioDriverBase& operator=(AudioDriverBase const&) = delete;

    IResourceLoader<Sample>* m_pSampleLoader; // owned
    IResourceLoader<Music>* m_pMusicLoader;   // owned
};

#endif // ENGINE_SOUND_AUDIODRIVERBASE_H
