// ISounds: the application's samples, music and audio driver as the
// engine's lower folders use them. The application implements it and
// installs it (Service<ISounds>, engine/core/service.h).
#ifndef ENGINE_SOUNDS_H
#define ENGINE_SOUNDS_H

#include "engine/core/service.h"
#include "kel/refcount.h"

class IAudioDriver;
class Music;
class Sample;
class SoundtrackManager;

class ISounds {
public:
    virtual ~ISounds() {}
    // Null when there is no platform.
    virtual IAudioDriver* getAudioDriver() const = 0;
    // Null until start-up has created it.
    virtual SoundtrackManager* getSoundtrackManager() const = 0;
    virtual KEL::SmartPtr<Sample> getSample(char const* psName) = 0;
    virtual bool hasSample(char const* psName) = 0;
    virtual KEL::SmartPtr<Music> getMusic(char const* psName) = 0;
    virtual bool hasMusic(char const* psName) = 0;
    // Channel -1 takes any free channel; returns the channel or -1.
    virtual int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel) = 0;
    // Channel -1 stops every channel.
    virtual void stopSound(int nChannel) = 0;
    virtual void playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop) = 0;
    // 0 to 255.
    virtual int getSoundVolume() const = 0;
};

inline ISounds* sounds()
{
    return Service<ISounds>::get();
}

#endif // ENGINE_SOUNDS_H
