// IAudioDriver: the one door through which the system makes sound, with the
// loaded sound effects (Sample) and music tracks (Music) it plays. The
// platform owns the driver; the application reaches it through
// GameApp::getAudioDriver.
#ifndef ENGINE_AUDIODRIVER_H
#define ENGINE_AUDIODRIVER_H

#include "kel/refcount.h"
#include "kel/str.h"

template <class T> class IResourceLoader;

// A loaded sound effect, played on a mixer channel.
class Sample : public KEL::RefCountedObject {
public:
    Sample() {}
    virtual ~Sample() {}
    // 0 to 1.
    virtual float getVolume() = 0;
    virtual void setVolume(float fVolume) = 0;

    // The resource name the sample was loaded under; empty for a sample
    // that plays nothing.
    KEL::String const& getName() const { return m_sName; }

protected:
    KEL::String m_sName;
};

// A loaded music track, streamed by the mixer's music player.
class Music : public KEL::RefCountedObject {
public:
    Music() {}
    virtual ~Music() {}
    virtual float getVolume() = 0;
    virtual void setVolume(float fVolume) = 0;
};

class IAudioDriver {
public:
    IAudioDriver() {}
    virtual ~IAudioDriver() {}

    // True when the output opened.
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    // While set, playing samples and music does nothing.
    virtual void setDisabled(bool bDisabled) = 0;
    // Channel -1 asks for the first free channel; returns the channel used
    // or -1.
    virtual int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel) = 0;
    virtual void playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop) = 0;
    virtual void setMusicPosition(float fSeconds) = 0;
    // Volumes run from 0 to 1.
    virtual float getSoundVolume() = 0;
    virtual void setSoundVolume(float fVolume) = 0;
    virtual float getMusicVolume() = 0;
    virtual void setMusicVolume(float fVolume) = 0;
    virtual void setChannelPanning(int nChannel, unsigned char nLeft, unsigned char nRight) = 0;
    virtual void setChannelPosition(int nChannel, float fAngle, float fDistance) = 0;
    virtual KEL::String getChannelSampleName(int nChannel) = 0;
    virtual bool isChannelPlaying(int nChannel) = 0;
    virtual void stopChannel(int nChannel, float fFadeSeconds) = 0;
    // Channel -1 means every channel.
    virtual void pauseChannel(int nChannel) = 0;
    virtual void resumeChannel(int nChannel) = 0;
    virtual bool isMusicPlaying() = 0;
    virtual void stopMusic(float fFadeSeconds) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void pauseAll(bool bPause) = 0;
    virtual IResourceLoader<Sample>* getSampleLoader() = 0;
    virtual IResourceLoader<Music>* getMusicLoader() = 0;
    virtual void update(float) {}

    // Kept for older callers; the first three add a runtime warning of
    // level 0 and forward to the soundtrack side of the application.
    void playSoundtrack(char const* psName, bool bLoop);
    void playSoundtrackLoops();
    KEL::String getSoundtrack();
    void stopSoundtrack() { stopMusic(0.0f); }
};

#endif // ENGINE_AUDIODRIVER_H
