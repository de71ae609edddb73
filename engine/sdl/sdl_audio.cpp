/*
 * Plays samples and music through SDL_mixer. Sample and music objects load a named resource when
 * constructed; the driver starts them and keeps references, by channel for samples and one for the
 * current track, because the mixer reads their memory while they sound. init must succeed first,
 * since m_bOpen guards the driver's later mixer calls until shutdown clears it. update has to be
 * called regularly: it repeats looping music and drops the samples of silent channels. Volumes of
 * 0 to 1 become 0 to 128 in the mixer.
 */
#include "engine/sdl/sdl_audio.h"

#include "engine/sound/audioloader.h"
#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

// False also while there is no GameApp. A sample or track constructed while this is false stays
// empty and makes no sound.
bool isAudioEnabled()
{
    GameApp* pApp = GameApp::getInstance();
    return pApp && pApp->isAudioEnabled();
}

} // namespace

// ---------------------------------------------------------------------------
// Samples

char const* const SDLSample::s_apExtensions[] = {".ogg", ".wav", ".voc", nullptr};

// Decodes the whole sound up front. With audio off the object has neither name nor chunk, but it
// can still be used: getVolume gives 0 and playSample returns -1. With audio on, a resource that
// is missing or cannot be decoded throws.
SDLSample::SDLSample(char const* sName) : m_pChunk(nullptr)
{
    KEL_FUNC();
    KEL_ASSERT(sName);
    // A crash while decoding names the file.
    KEL::setCallStackNote(KEL::String("[") + sName + "]");
    if (!isAudioEnabled())
        return;
    m_sName = sName;
    GameApp* pApp = GameApp::getInstance();
    KEL::String sFound = pApp->findResource(sName, s_apExtensions);
    if (sFound.getLength() == 0)
        KEL_THROW(ResourceException,
                  KEL::String::format("SDLSample::Sample : Resource %s not found [%s]", sName, SDL_GetError()));
    KEL::SmartPtr<KEL::Resource> pResource = pApp->getResource(sFound);
    KEL_ASSERT(pResource);
    // The reader works on the resource's own bytes without copying them, so pResource has to stay
    // in scope until the load is done.
    SDL_RWops* pReader = SDL_RWFromMem(pResource->getData(), pResource->getSize());
    if (!pReader)
        KEL_THROW(ResourceException, KEL::String::format("SDLSample::Sample : Can't create RWOps for %s, size %d [%s]",
                                                         sName, pResource->getSize(), SDL_GetError()));
    // The chunk holds the decoded sound; the bytes go with the resource.
    m_pChunk = Mix_LoadWAV_RW(pReader, 0);
    // The 0 passed above leaves the reader to this code. Freeing it before the check covers
    // success and failure alike.
    SDL_FreeRW(pReader);
    if (!m_pChunk)
        KEL_THROW(ResourceException, KEL::String::format("SDLSample::Sample : Can't load %s [%s]", sName, SDL_GetError()));
}

SDLSample::~SDLSample()
{
    KEL_FUNC();
    if (m_pChunk)
        Mix_FreeChunk(m_pChunk);
}

float SDLSample::getVolume()
{
    KEL_FUNC();
    if (!m_pChunk)
        return 0.0f;
    // Passing -1 only asks for the volume and does not change it.
    return (float)(Mix_VolumeChunk(m_pChunk, -1) / 128.0);
}

void SDLSample::setVolume(float fVolume)
{
    KEL_FUNC();
    // The fraction is cut off: 0.7 becomes 89, which getVolume then reports as about 0.695.
    if (m_pChunk)
        Mix_VolumeChunk(m_pChunk, (int)(128.0f * fVolume));
}

// ---------------------------------------------------------------------------
// Music

char const* const SDLMusic::s_apExtensions[] = {".ogg", ".wav", ".xm", nullptr};

// Unlike a sample, a track keeps its bytes and reader as members, because the mixer goes on
// reading them during playback. With audio off m_pMusic stays null and playMusic starts nothing in
// the mixer.
SDLMusic::SDLMusic(char const* sName) : m_pMusic(nullptr), m_fVolume(1.0f), m_pReader(nullptr)
{
    KEL_FUNC();
    KEL_ASSERT(sName);
    KEL::setCallStackNote(sName);
    if (!isAudioEnabled())
        return;
    GameApp* pApp = GameApp::getInstance();
    KEL::String sFound = pApp->findResource(sName, s_apExtensions);
    if (sFound.getLength() == 0)
        KEL_THROW(ResourceException, KEL::String::format("SDLMusic::Music : Resource %s not found", sName));
    m_pData = pApp->getResource(sFound);
    KEL_ASSERT(m_pData);
    m_pReader = SDL_RWFromMem(m_pData->getData(), m_pData->getSize());
    if (!m_pReader)
        KEL_THROW(ResourceException, KEL::String::format("SDLMusic::Music : Can't create RWOps for %s, size %d [%s]",
                                                         sName, m_pData->getSize(), SDL_GetError()));
    // The mixer streams through the reader for as long as the music lives;
    // it does not free the reader, the destructor does.
    m_pMusic = Mix_LoadMUS_RW(m_pReader);
    if (!m_pMusic) {
        // The message is built before the clean-up, while SDL_GetError still tells of the failed
        // load. The reader is freed here because the destructor does not run when a constructor
        // throws.
        KEL::String sMessage = KEL::String::format("SDLMusic::Music : Can't load %s [%s]", sName, SDL_GetError());
        SDL_FreeRW(m_pReader);
        m_pReader = nullptr;
        KEL_THROW(ResourceException, sMessage);
    }
    m_fVolume = 1.0f;
}

SDLMusic::~SDLMusic()
{
    KEL_FUNC();
    // The mixer lets go of the reader first, then the reader of the bytes.
    if (m_pMusic)
        Mix_FreeMusic(m_pMusic);
    if (m_pReader)
        SDL_FreeRW(m_pReader);
}

float SDLMusic::getVolume()
{
    return m_fVolume;
}

// Only stored. playMusic reads it when it starts the track, so a change during play is heard from
// the next start, a loop's restart included.
void SDLMusic::setVolume(float fVolume)
{
    m_fVolume = fVolume;
}

// ---------------------------------------------------------------------------
// Driver: set-up

SDLAudioDriver::SDLAudioDriver()
    : m_nFrequency(22050),
      m_nChunkSize(-1),
      m_fTrackVolume(1.0f),
      m_bAllPaused(false),
      m_bMusicPaused(false),
      m_hChannels(97),
      m_pSweepTimer(new Timer(15.0f, 0)),
      m_bLoopMusic(false),
      m_bDisabled(false),
      m_nHighestChannel(0),
      m_bOpen(false)
{
    // Opens no device; init does that, so the frequency and chunk size can still be set after
    // construction.
    KEL_FUNC();
    setLoaders(new ResourceLoaderImpl<Sample, SDLSample>(SDLSample::s_apExtensions),
               new ResourceLoaderImpl<Music, SDLMusic>(SDLMusic::s_apExtensions));
}

SDLAudioDriver::~SDLAudioDriver()
{
    KEL_FUNC();
    deleteLoaders();
}

void SDLAudioDriver::setFrequency(int nFrequency)
{
    // init reads this when it opens the device, so a later change does not alter a device already
    // open.
    m_nFrequency = nFrequency;
}

void SDLAudioDriver::setChunkSize(int nChunkSize)
{
    m_nChunkSize = nChunkSize;
}

int SDLAudioDriver::getEffectiveChunkSize() const
{
    // A set size of 1 or more wins; the initial -1 selects a default by frequency. At 22050 the
    // 2048 sample frames last about 93 ms, as 4096 do at 44100.
    if (m_nChunkSize >= 1)
        return m_nChunkSize;
    return m_nFrequency == 22050 ? 2048 : 4096;
}

bool SDLAudioDriver::isLive() const
{
    return m_bOpen && isAudioEnabled();
}

bool SDLAudioDriver::isMixerChannel(int nChannel) const
{
    // Mix_AllocateChannels(-1) returns the channel count without changing it. A channel of -1,
    // which the mixer takes as any or all channels, is refused here, so methods that accept it
    // test for it themselves.
    return m_bOpen && nChannel >= 0 && nChannel < Mix_AllocateChannels(-1);
}

bool SDLAudioDriver::init()
{
    KEL_FUNC();
    if (Mix_OpenAudio(m_nFrequency, AUDIO_S16SYS, 2, getEffectiveChunkSize()) < 0) {
        GameApp::log("A: Audio init failed : %s\n", SDL_GetError());
        // SDL marks its audio subsystem as started even when it found no
        // device, and would then refuse every later attempt; stop it so a
        // later init starts afresh.
        if (SDL_WasInit(SDL_INIT_AUDIO))
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_bOpen = true;
    Mix_AllocateChannels(MIXER_CHANNELS);
    // Volumes set before init are replaced by 1 here, so other values have to be set after it.
    m_fSoundVolume = 1.0f;
    m_fMusicVolume = 1.0f;
    m_fTrackVolume = 1.0f;
    return true;
}

void SDLAudioDriver::shutdown()
{
    KEL_FUNC();
    if (!m_bOpen)
        return;
    // With the flag cleared a second shutdown returns early, and init can open the device again.
    m_bOpen = false;
    Mix_CloseAudio();
}

void SDLAudioDriver::setDisabled(bool bDisabled)
{
    // Keeps playSample and playMusic from starting anything; what already sounds goes on. A
    // looping track that ends meanwhile is started again by update once this is cleared.
    m_bDisabled = bDisabled;
}

// ---------------------------------------------------------------------------
// Driver: samples and channels

int SDLAudioDriver::playSample(KEL::SmartPtr<Sample> pSample, bool bLoop, int nChannel)
{
    // Returns the mixer channel used, or -1 when nothing was started. For nChannel, -1 lets the
    // mixer pick a free channel, while a busy channel given by number is cut off and reused.
    KEL_FUNC();
    if (m_bDisabled || !isLive())
        return -1;
    KEL_ASSERT(notNULL(pSample));
    // The mixer does not check a channel it is given.
    if (nChannel != -1 && !isMixerChannel(nChannel))
        return -1;
    // A sample of another class, or one constructed with audio off, has no chunk to play.
    SDLSample* pSDLSample = dynamic_cast<SDLSample*>(pSample.getObject());
    Mix_Chunk* pChunk = pSDLSample ? pSDLSample->getChunk() : nullptr;
    if (!pChunk)
        return -1;
    // A loop count of -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    int nUsed = Mix_PlayChannelTimed(nChannel, pChunk, bLoop ? -1 : 0, -1);
    // No free channel: the caller goes on without this sound.
    if (nUsed < 0)
        return -1;
    // A sound started during a global pause is held as well, so it does not break the silence.
    if (m_bAllPaused)
        Mix_Pause(nUsed);
    // The table keeps the sample alive while it plays.
    m_hChannels.setAt(nUsed, pSample);
    // Upper bound for the channel scan in pauseAll; it only grows.
    if (nUsed > m_nHighestChannel)
        m_nHighestChannel = nUsed;
    return nUsed;
}

void SDLAudioDriver::setSoundVolume(float fVolume)
{
    KEL_FUNC();
    AudioDriverBase::setSoundVolume(fVolume);
    // Channel -1 sets all channels at once; 0.5 is sent as 64.
    if (m_bOpen)
        Mix_Volume(-1, (int)(128.0 * fVolume));
}

void SDLAudioDriver::setChannelPanning(int nChannel, unsigned char nLeft, unsigned char nRight)
{
    KEL_FUNC();
    if (isMixerChannel(nChannel))
        Mix_SetPanning(nChannel, nLeft, nRight);
}

void SDLAudioDriver::setChannelPosition(int nChannel, float fAngle, float fDistance)
{
    KEL_FUNC();
    if (!isMixerChannel(nChannel))
        return;
    if (fDistance == 0.0f) {
        // At distance 0 the angle is ignored, and zero for both takes the position effect off the
        // channel.
        Mix_SetPosition(nChannel, 0, 0);
        return;
    }
    // The mixer counts clockwise from straight ahead, the caller
    // counter-clockwise from the right.
    Sint16 nAngle = (Sint16)(int)(90.0f - fAngle);
    // Angle 0 (right) has become 90, and 180 (left) has become -90. Distance 0.5 gives 127 and 1
    // gives 255, the farthest; the distance must stay within 0 to 1 to fit the byte.
    Uint8 nDistance = (Uint8)(int)(255.0f * fDistance);
    Mix_SetPosition(nChannel, nAngle, nDistance);
}

KEL::String SDLAudioDriver::getChannelSampleName(int nChannel)
{
    KEL_FUNC();
    // An entry can outlast its sound until update sweeps it, so the name may be that of a sample
    // that has just ended.
    KEL::Hash<int, KEL::SmartPtr<Sample> >::Node* pNode = m_hChannels.findNode(nChannel);
    if (!pNode || !pNode->value)
        return KEL::String();
    return pNode->value->getName();
}

bool SDLAudioDriver::isChannelPlaying(int nChannel)
{
    KEL_FUNC();
    // The mixer counts a paused channel as playing, so the sweep in update keeps its sample.
    return isLive() && isMixerChannel(nChannel) && Mix_Playing(nChannel) != 0;
}

void SDLAudioDriver::stopChannel(int nChannel, float fFadeSeconds)
{
    KEL_FUNC();
    if (!isLive() || (nChannel != -1 && !isMixerChannel(nChannel)))
        return;
    if (fFadeSeconds > 0.0f)
        Mix_FadeOutChannel(nChannel, (int)(1000.0f * fFadeSeconds));
    else
        Mix_HaltChannel(nChannel);
    // The table has no key -1, so after stopping all channels its entries remain until update
    // sweeps them.
    if (m_hChannels.hasKey(nChannel))
        m_hChannels.removeKey(nChannel);
}

void SDLAudioDriver::pauseChannel(int nChannel)
{
    KEL_FUNC();
    if (isLive() && (nChannel == -1 || isMixerChannel(nChannel)))
        Mix_Pause(nChannel);
}

void SDLAudioDriver::resumeChannel(int nChannel)
{
    KEL_FUNC();
    // No enabled check here, only that the mixer has the channel.
    if (m_bOpen && (nChannel == -1 || isMixerChannel(nChannel)))
        Mix_Resume(nChannel);
}

// ---------------------------------------------------------------------------
// Driver: music

void SDLAudioDriver::playMusic(KEL::SmartPtr<Music> pMusic, bool bLoop)
{
    KEL_FUNC();
    if (m_bDisabled || !isLive())
        return;
    // Holding the track keeps the bytes the mixer streams from alive, and gives update the track
    // to repeat.
    m_pCurrentMusic = pMusic;
    m_bLoopMusic = bLoop;
    KEL_ASSERT(notNULL(pMusic));
    // Played once: the driver repeats a looping track itself (update).
    SDLMusic* pSDLMusic = dynamic_cast<SDLMusic*>(pMusic.getObject());
    if (pSDLMusic && pSDLMusic->getMusic())
        Mix_PlayMusic(pSDLMusic->getMusic(), 0);
    m_fTrackVolume = pMusic->getVolume();
    // The music volume itself is unchanged; the call makes the mixer take up the new
    // m_fTrackVolume.
    setMusicVolume(m_fMusicVolume);
    if (m_bAllPaused)
        Mix_PauseMusic();
}

void SDLAudioDriver::setMusicPosition(float fSeconds)
{
    KEL_FUNC();
    if (isMusicPlaying())
        Mix_SetMusicPosition((double)fSeconds);
}

void SDLAudioDriver::setMusicVolume(float fVolume)
{
    KEL_FUNC();
    AudioDriverBase::setMusicVolume(fVolume);
    // Track volume 0.5 at music volume 0.5 gives 0.25, sent as 32. The base class gets fVolume
    // without the track's share, so the next track can be combined with it afresh.
    float fProduct = m_fTrackVolume * fVolume;
    if (m_bOpen)
        Mix_VolumeMusic((int)(128.0 * fProduct));
}

bool SDLAudioDriver::isMusicPlaying()
{
    KEL_FUNC();
    // A paused track still counts as playing, which keeps update from restarting it.
    return isLive() && Mix_PlayingMusic() != 0;
}

void SDLAudioDriver::stopMusic(float fFadeSeconds)
{
    KEL_FUNC();
    if (!isLive())
        return;
    // Cleared first, so that update does not start the track again.
    m_bLoopMusic = false;
    m_pCurrentMusic = nullptr;
    if (fFadeSeconds > 0.0f)
        Mix_FadeOutMusic((int)(1000.0f * fFadeSeconds));
    else
        Mix_HaltMusic();
}

void SDLAudioDriver::pauseMusic()
{
    KEL_FUNC();
    if (!isLive())
        return;
    Mix_PauseMusic();
    // Marks the music as paused on its own; pauseAll relies on this to decide whether to resume
    // it.
    m_bMusicPaused = true;
}

void SDLAudioDriver::resumeMusic()
{
    KEL_FUNC();
    if (!isLive())
        return;
    Mix_ResumeMusic();
    m_bMusicPaused = false;
}

// ---------------------------------------------------------------------------
// Driver: global pause and update

void SDLAudioDriver::pauseAll(bool bPause)
{
    KEL_FUNC();
    // A repeated call must be dropped: a second pause would list the channels held by the first as
    // paused on their own, and resuming would leave them silent.
    if (!isLive() || m_bAllPaused == bPause)
        return;
    m_bAllPaused = bPause;
    if (bPause) {
        // Remember what was paused on its own, so that resuming leaves it.
        m_lPausedChannels.removeAll();
        for (int nChannel = 0; nChannel <= m_nHighestChannel; ++nChannel)
            if (isMixerChannel(nChannel) && Mix_Paused(nChannel))
                m_lPausedChannels.addTail(nChannel);
        // pauseMusic sets m_bMusicPaused, so the old value is saved and put back; otherwise the
        // music would stay paused after a global resume.
        bool bMusicPaused = m_bMusicPaused;
        pauseMusic();
        m_bMusicPaused = bMusicPaused;
        pauseChannel(-1);
    } else {
        if (!m_bMusicPaused)
            resumeMusic();
        // Resumes all channels, then pauses the listed ones again. If channels 0 to 3 are in use
        // and 2 was paused beforehand, the list holds 2, and 0, 1 and 3 play on.
        resumeChannel(-1);
        for (int i = 0; i < m_lPausedChannels.getLength(); ++i)
            pauseChannel(m_lPausedChannels.getAt(i));
        m_lPausedChannels.removeAll();
    }
}

void SDLAudioDriver::update(float fSeconds)
{
    KEL_FUNC();
    IAudioDriver::update(fSeconds);
    // A looping track that ended starts again from the beginning.
    if (!isMusicPlaying() && m_bLoopMusic && m_pCurrentMusic)
        playMusic(m_pCurrentMusic, true);
    // Let go of the samples of channels that fell silent.
    if (m_pSweepTimer->update(fSeconds)) {
        m_pSweepTimer->restart();
        // The keys are collected first because entries are removed during the walk. Removing one
        // frees the sample if nothing else holds it.
        KEL::List<int> lChannels = m_hChannels.getKeys();
        for (int i = 0; i < lChannels.getLength(); ++i) {
            int nChannel = lChannels.getAt(i);
            if (!isChannelPlaying(nChannel))
                m_hChannels.removeKey(nChannel);
        }
    }
}
