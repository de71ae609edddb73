// The audio driver over SDL_mixer 1.2: sound effects decoded into memory
// (SDLSample) play on 32 mixer channels, music tracks (SDLMusic) stream from
// the bytes of their resource through the mixer's one music player. The
// driver keeps the volumes, repeats looping music itself, remembers which
// sample each channel last played, and pauses and resumes everything when
// the window loses and regains the input focus, leaving alone the channels
// and the music that were paused on their own.
//
// Every operation that touches the mixer does nothing (and reports no
// playback) while the application's audio is not enabled.
#ifndef ENGINE_SDL_SDL_AUDIO_H
#define ENGINE_SDL_SDL_AUDIO_H

#include "engine/sound/audiodriverbase.h"
#include "engine/core/timer.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/resource.h"

struct Mix_Chunk;
struct _Mix_Music;
struct SDL_RWops;

// A sound effect, decoded whole into a mixer chunk.
class SDLSample : public Sample {
public:
    // The extensions a sample name is tried with: ".ogg", ".wav", ".voc".
    static char const* const s_apExtensions[];

    // Finds, reads and decodes the resource of the name; an object built
    // while audio is not enabled stays empty. Throws
    // KEL::AssertFailException for a null name and KEL::ResourceException
    // when the resource is missing or cannot be decoded.
    explicit SDLSample(char const* sName);
    virtual ~SDLSample();

    // The chunk's mixer volume / 128; 0 without a chunk.
    virtual float getVolume();
    // The chunk's mixer volume becomes 128 x volume.
    virtual void setVolume(float fVolume);

    Mix_Chunk* getChunk() const { return m_pChunk; }

private:
    SDLSample(SDLSample const&) = delete;
    SDLSample& operator=(SDLSample const&) = delete;

    Mix_Chunk* m_pChunk; // owned; null until loaded
};

// A music track. The mixer streams from the resource's bytes, which the
// track holds as long as it lives.
class SDLMusic : public Music {
public:
    // The extensions a music name is tried with: ".ogg", ".wav", ".xm".
    static char const* const s_apExtensions[];

    // Finds the resource and opens it for streaming; an object built while
    // audio is not enabled stays empty. Throws as SDLSample does.
    explicit SDLMusic(char const* sName);
    virtual ~SDLMusic();

    // The track's own volume, 1 after loading; applied by the driver when
    // the track starts.
    virtual float getVolume();
    virtual void setVolume(float fVolume);

    _Mix_Music* getMusic() const { return m_pMusic; }

private:
    SDLMusic(SDLMusic const&) = delete;
    SDLMusic& operator=(SDLMusic const&) = delete;

    _Mix_Music* m_pMusic;                // owned; null until loaded
    KEL::SmartPtr<KEL::Resource> m_pData; // the bytes the mixer streams from
    float m_fVolume;
    SDL_RWops* m_pReader;                // owned; the mixer reads through it
};

class SDLAudioDriver : public AudioDriverBase {
public:
    enum {
        // Mixer channels allocated at init.
        MIXER_CHANNELS = 32
    };

    SDLAudioDriver();
    // Deletes the loaders; does not close the mixer (shutdown does).
    virtual ~SDLAudioDriver();

    // Both take effect at init. A chunk size below 1 means automatic: 2048
    // samples at 22050 Hz, else 4096.
    void setFrequency(int nFrequency);
    void setChunkSize(int nChunkSize);
    int getFrequency() const { return m_nFrequency; }
    int getChunkSize() const { return m_nChunkSize; }
    // The chunk size init opens the mixer with.
    int getEffectiveChunkSize() const;

    // Opens the mixer: 16-bit stereo at the frequency, 32 channels. A
    // failure logs "A: Audio init failed : <SDL error>" and returns false.
    virtual bool init();
    virtual void shutdown();
    virtual void setDisabled(bool bDisabled);
    virtual int playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel);
    virtual void playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop);
    virtual void setMusicPosition(float fSeconds);
    // The volumes are kept by the base and applied to the open mixer.
    virtual void setSoundVolume(float fVolume);
    virtual void setMusicVolume(float fVolume);
    virtual void setChannelPanning(int nChannel, unsigned char nLeft, unsigned char nRight);
    // The angle counts counter-clockwise from the right (90 straight ahead),
    // the distance runs from 0 to 1; a distance of 0 removes the effect.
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
    // Restarts looping music that ended, and every 15 seconds of update
    // time lets go of the samples of channels that fell silent.
    virtual void update(float fSeconds);

    // For inspection.
    int getHighestChannel() const { return m_nHighestChannel; }
    bool isAllPaused() const { return m_bAllPaused; }
    bool isMusicPaused() const { return m_bMusicPaused; }
    KEL::SmartPtr<Music> getCurrentMusic() const { return m_pCurrentMusic; }
    bool hasChannelSample(int nChannel) const { return m_hChannels.hasKey(nChannel); }

private:
    // The application's audio is enabled and the mixer is open. Every
    // call into the mixer needs the second: a closed mixer has no channels.
    bool isLive() const;
    // A single channel of the open mixer.
    bool isMixerChannel(int nChannel) const;

    int32_t m_nFrequency;
    int32_t m_nChunkSize;
    float m_fTrackVolume;
    bool m_bAllPaused;
    KEL::List<int> m_lPausedChannels;
    bool m_bMusicPaused;
    KEL::Hash<int, KEL::SmartPtr<Sample> > m_hChannels;
    KEL::SmartPtr<Timer> m_pSweepTimer;
    KEL::SmartPtr<Music> m_pCurrentMusic;
    bool m_bLoopMusic;
    bool m_bDisabled;
    int32_t m_nHighestChannel;
    bool m_bOpen; // between a successful init and shutdown
};

#endif // ENGINE_SDL_SDL_AUDIO_H
