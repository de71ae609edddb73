// The silent audio driver: it opens no output, plays nothing and reports no
// playback, but keeps the volumes it is given and hands out loaders whose
// samples and music are empty. The application falls back to it when the
// real driver cannot open a device, so the rest of the program always has
// a working IAudioDriver. The volumes and loaders are kept by the base.
#ifndef ENGINE_DUMMYAUDIO_H
#define ENGINE_DUMMYAUDIO_H

#include "engine/sound/audiodriverbase.h"

class DummySample : public Sample {
public:
    // The name is not kept.
    explicit DummySample(char const* psName);
    virtual ~DummySample();
    virtual float getVolume();
    virtual void setVolume(float fVolume);
};

class DummyMusic : public Music {
public:
    explicit DummyMusic(char const* psName);
    virtual ~DummyMusic();
    virtual float getVolume();
    virtual void setVolume(float fVolume);
};

class DummyAudioDriver : public AudioDriverBase {
public:
    DummyAudioDriver();
    virtual ~DummyAudioDriver();

    // Creates the two loaders; always true.
    virtual bool init();
    // Deletes the loaders; they are null before init and after shutdown.
    virtual void shutdown();
    virtual void setDisabled(bool bDisabled);
    // Always -1.
    virtual int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel);
    virtual void playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop);
    virtual void setMusicPosition(float fSeconds);
    virtual void setChannelPanning(int nChannel, unsigned char nLeft, unsigned char nRight);
    virtual void setChannelPosition(int nChannel, float fAngle, float fDistance);
    virtual KEL::String getChannelSampleName(int nChannel);
    virtual bool isChannelPlaying(int nChannel);
    virtual void stopChannel(int nChannel, float fFadeSeconds);
    virtual void pauseChannel(int nChannel);
    virtual void resumeChannel(int nChannel);
    virtual bool isMusicPlaying();
    virtual void stopMusic(float fFadeSeconds);
    virtual void pauseMusic();
    virtual void resumeMusic();
    virtual void pauseAll(bool bPause);
};

#endif // ENGINE_DUMMYAUDIO_H
