/*
 * Plays an Ogg movie: Theora pictures with optional Vorbis sound. open() finds the file, reads the
 * codec headers and starts the decoders; after that update() is called with the elapsed seconds,
 * decodes up to the current time and returns an image when a new picture came due. Decoded sound
 * goes into a queue that the mixer's post-mix callback empties on SDL's audio thread, so the queue
 * and the mixing times are shared under SDL_LockAudio. That callback also advances the audio
 * clock, which sets the pace for the pictures when there is sound to play; otherwise the seconds
 * passed to update() do.
 */
#include "engine/sdl/sdl_theora.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/app/platform.h"
#include "engine/app/threads.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/resource.h"
#include "kel/str.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <stddef.h>
#include <string.h>

namespace {

// The decoder's lock object. Nothing locks it; it lives from before main
// until exit.
Mutex s_theoraMutex;

// The movie's sound is decoded this far ahead of the movie clock.
float const kSoundLead = 0.25f;

// Brightness plus a colour offset can leave the byte range on both sides: 255 + 173 gives 428 and
// is held at 255, and 0 - 175 is held at 0. Without the clamp the cast to unsigned char would wrap
// to a wrong colour.
inline int clampByte(int nValue)
{
    return nValue < 0 ? 0 : (nValue > 255 ? 255 : nValue);
}

// One picture pixel: bytes R, G, B, 255.
inline void putPixel(unsigned char* pPixel, int nY, int nRed, int nGreen, int nBlue)
{
    pPixel[0] = (unsigned char)clampByte(nY + nRed);
    pPixel[1] = (unsigned char)clampByte(nY + nGreen);
    pPixel[2] = (unsigned char)clampByte(nY + nBlue);
    pPixel[3] = 255;
}

inline int minInt(int a, int b)
{
    return a < b ? a : b;
}

} // namespace

// The tables are shared by all movies and filled by the first constructor that finds this flag
// unset.
bool SDLTheoraVideo::s_bTablesBuilt = false;
int SDLTheoraVideo::s_anRedV[256];
int SDLTheoraVideo::s_anGreenU[256];
int SDLTheoraVideo::s_anGreenV[256];
int SDLTheoraVideo::s_anBlueU[256];
// SDL_mixer has a single post-mix callback, so a movie opened later takes it over from an earlier
// one. This pointer tells the destructor whether the callback still belongs to the movie being
// destroyed.
SDLTheoraVideo* SDLTheoraVideo::s_pPostMixOwner = nullptr;

// Calls no codec function: the library structures are only zeroed here and initialised in open().
// The flags start as false so that the destructor can tell how far opening got, and so that
// update() returns an empty pointer until the movie is ready.
SDLTheoraVideo::SDLTheoraVideo()
    : m_bPlaying(false), m_fVideoClock(0.0f), m_bFinished(false), m_nWidth(0), m_nHeight(0), m_bClosing(false),
      m_bOpened(false), m_fFrameTime(0.0), m_bFrameReady(false), m_fSoundDecoded(0.0f), m_fAudioClock(0.0f),
      m_fMixStart(0.0f), m_fMixStep(0.0f), m_nMixTicks(0),
      m_nMixerBytesPerSecond(0), m_nMovieBytesPerSecond(0), m_bExclusiveAudio(false), m_fVolume(1.0f),
      m_bConvert(false), m_fRateRatio(1.0f), m_bMonoToStereo(false), m_nChromaRows(2), m_bFullWidthChroma(false),
      m_nPixelFormat(0), m_pPicture(nullptr), m_nPPLevelMax(0), m_nPPLevel(0), m_nPPChange(0), m_nTheoraHeaders(0),
      m_nVorbisHeaders(0), m_bHeadersDone(false), m_bLibStateInit(false), m_bTheoraDecoding(false),
      m_bVorbisDecoding(false), m_bReady(false)
{
    KEL_FUNC();
    memset(m_anConversion, 0, sizeof m_anConversion);
    memset(&m_oggSync, 0, sizeof m_oggSync);
    memset(&m_oggPage, 0, sizeof m_oggPage);
    memset(&m_oggPacket, 0, sizeof m_oggPacket);
    memset(&m_theoraStream, 0, sizeof m_theoraStream);
    memset(&m_theoraInfo, 0, sizeof m_theoraInfo);
    memset(&m_theoraComment, 0, sizeof m_theoraComment);
    memset(&m_theoraState, 0, sizeof m_theoraState);
    memset(&m_yuv, 0, sizeof m_yuv);
    memset(&m_vorbisStream, 0, sizeof m_vorbisStream);
    memset(&m_vorbisInfo, 0, sizeof m_vorbisInfo);
    memset(&m_vorbisDsp, 0, sizeof m_vorbisDsp);
    memset(&m_vorbisBlock, 0, sizeof m_vorbisBlock);
    memset(&m_vorbisComment, 0, sizeof m_vorbisComment);
    if (!s_bTablesBuilt)
        buildYUVTables();
}

// Works for a movie that was never opened, for one whose opening threw halfway, and for a complete
// one: each flag or header count guards the release of what was really set up.
SDLTheoraVideo::~SDLTheoraVideo()
{
    KEL_FUNC();
    if (m_bOpened) {
        // Set before taking the lock, so that a callback running right now leaves its loop at the
        // next test instead of working through the queue while this thread waits.
        m_bClosing = true;
        SDL_LockAudio();
        // The callback is taken out under the audio lock, before the queue and the object go away;
        // otherwise the audio thread could still call mixAudio with a dead movie. A callback that
        // another movie has installed since is left alone.
        if (s_pPostMixOwner == this) {
            Mix_SetPostMix(nullptr, nullptr);
            s_pPostMixOwner = nullptr;
        }
        clearQueue();
        SDL_UnlockAudio();
        if (m_nVorbisHeaders != 0)
            ogg_stream_clear(&m_vorbisStream);
        if (m_bVorbisDecoding) {
            vorbis_block_clear(&m_vorbisBlock);
            vorbis_dsp_clear(&m_vorbisDsp);
        }
        if (m_nTheoraHeaders != 0)
            ogg_stream_clear(&m_theoraStream);
        if (m_bTheoraDecoding)
            theora_clear(&m_theoraState);
        // The info structures go last because the decoder states cleared above refer to them.
        if (m_bLibStateInit) {
            vorbis_comment_clear(&m_vorbisComment);
            vorbis_info_clear(&m_vorbisInfo);
            theora_comment_clear(&m_theoraComment);
            theora_info_clear(&m_theoraInfo);
            ogg_sync_clear(&m_oggSync);
        }
        m_pFile = nullptr;
        delete[] m_pPicture;
        m_pPicture = nullptr;
    }
}

// Tabulates what each chroma byte adds to the brightness, with 128 as the neutral value and
// fractions cut towards zero. For byte 255 the distance is 127, which gives red 173, green -42
// (from U) and -88 (from V), and blue 219.
void SDLTheoraVideo::buildYUVTables()
{
    KEL_FUNC();
    for (int c = 0; c < 256; ++c) {
        float fChroma = (float)(c - 128);
        s_anRedV[c] = (int)(1.37f * fChroma);
        s_anGreenU[c] = (int)(-0.336f * fChroma);
        s_anGreenV[c] = (int)(-0.698f * fChroma);
        s_anBlueU[c] = (int)(1.732f * fChroma);
    }
    s_bTablesBuilt = true;
}

// ---------------------------------------------------------------------------
// Opening

KEL::String SDLTheoraVideo::resolvePath(char const* psFileName)
{
    KEL_FUNC();
    KEL::String sName(psFileName);
    // Absolute means a leading slash or backslash, or a drive form such as "c:movie". Testing the
    // first character before looking at the second keeps an empty name from being read past its
    // terminator. The ".." is refused anywhere in the name, even inside a plain file name such as
    // "a..ogg".
    bool bAbsolute = psFileName[0] == '/' || psFileName[0] == '\\' || (psFileName[0] && psFileName[1] == ':');
    if (bAbsolute || sName.find("..") >= 0) {
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Theora : movie name '%s' refused (absolute or containing '..')", psFileName));
    }
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    KEL::ResourceProvider* pProvider = nullptr;
    KEL::String sPath = pApp->locateResource(psFileName, &pProvider, nullptr);
    // Only a folder's file can be read as a file.
    if (sPath.getLength() == 0 || !dynamic_cast<KEL::FilesystemResourceProvider*>(pProvider))
        return KEL::String();
    return sPath;
}

// May succeed once per object (an assertion). False means that no readable file was found, and the
// object stays unopened, so another name can be tried. A file that exists but is no usable movie
// throws FatalErrorException instead.
bool SDLTheoraVideo::open(char const* psFileName)
{
    KEL_FUNC();
    KEL_ASSERT(psFileName);
    KEL_ASSERT(!m_bOpened);
    KEL::String sPath = resolvePath(psFileName);
    if (sPath.getLength() == 0 || !KEL::File::exists(sPath))
        return false;
    m_pFile = new KEL::File(sPath, KEL::File::MODE_READ);
    // Set before the headers are read, so that the destructor also cleans up when one of the next
    // steps throws.
    m_bOpened = true;

    ogg_sync_init(&m_oggSync);
    vorbis_info_init(&m_vorbisInfo);
    vorbis_comment_init(&m_vorbisComment);
    theora_comment_init(&m_theoraComment);
    theora_info_init(&m_theoraInfo);
    m_bLibStateInit = true;
    m_nTheoraHeaders = 0;
    m_nVorbisHeaders = 0;
    m_bHeadersDone = false;

    readHeaders(psFileName);
    startDecoding();
    // Last on purpose: update() does nothing until both the headers and the decoders are in place.
    m_bReady = true;
    return true;
}

// Reads the next block of the file straight into libogg's own buffer and reports how much of it is
// filled. A failed read counts as 0 bytes, which the callers take as the end of the file.
int SDLTheoraVideo::bufferData()
{
    KEL_FUNC();
    char* pBuffer = ogg_sync_buffer(&m_oggSync, READ_BLOCK_SIZE);
    int nRead = m_pFile->read(READ_BLOCK_SIZE, pBuffer);
    if (nRead < 0)
        nRead = 0;
    ogg_sync_wrote(&m_oggSync, nRead);
    return nRead;
}

// Offers the page to both streams. libogg refuses a page whose serial number is not the stream's
// own, so the page lands where it belongs, and pages of streams that were not kept are dropped.
void SDLTheoraVideo::queuePage(ogg_page* pPage)
{
    KEL_FUNC();
    if (m_nTheoraHeaders != 0)
        ogg_stream_pagein(&m_theoraStream, pPage);
    if (m_nVorbisHeaders != 0)
        ogg_stream_pagein(&m_vorbisStream, pPage);
}

// The two header counts drive this method: 0 means that no such stream was found, 1 and 2 that
// header packets are still missing, and 3 that the set is complete, as both codecs have three.
// Data packets behind the headers stay in the streams for decodeSound and decodeVideo.
void SDLTheoraVideo::readHeaders(char const* psFileName)
{
    KEL_FUNC();
    // The beginning-of-stream pages come first: each starts a logical
    // stream, of which the first Theora and the first Vorbis one are kept.
    bool bSawPage = false;
    while (!m_bHeadersDone) {
        if (bufferData() == 0)
            break;
        while (ogg_sync_pageout(&m_oggSync, &m_oggPage) > 0) {
            bSawPage = true;
            // The first page that does not begin a stream ends this phase. It may already carry
            // further headers or data, so it is queued and not thrown away.
            if (!ogg_page_bos(&m_oggPage)) {
                queuePage(&m_oggPage);
                m_bHeadersDone = true;
                break;
            }
            // The codec of a new stream is unknown, so its first packet is tried in a temporary
            // stream, first as Theora and then as Vorbis.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&m_oggPage));
            ogg_stream_pagein(&test, &m_oggPage);
            bool bPacket = ogg_stream_packetout(&test, &m_oggPacket) == 1;
            if (bPacket && m_nTheoraHeaders == 0 &&
                theora_decode_header(&m_theoraInfo, &m_theoraComment, &m_oggPacket) >= 0) {
                // The plain copy hands the buffers inside the temporary stream over to the member.
                // That is why it is cleared only in the last branch; clearing it here as well
                // would free memory still in use.
                memcpy(&m_theoraStream, &test, sizeof test);
                m_nTheoraHeaders = 1;
            } else if (bPacket && m_nVorbisHeaders == 0 &&
                       vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &m_oggPacket) >= 0) {
                memcpy(&m_vorbisStream, &test, sizeof test);
                m_nVorbisHeaders = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }

    // The remaining header packets of the streams kept.
    auto headersMissing = [this] {
        return (m_nTheoraHeaders >= 1 && m_nTheoraHeaders <= 2) || (m_nVorbisHeaders >= 1 && m_nVorbisHeaders <= 2);
    };
    while (headersMissing()) {
        int nResult;
        // A result of 0 means that the packet needs more pages, which the code below fetches. A
        // negative one marks lost data, which playback could skip but a header cannot do without.
        while (m_nTheoraHeaders >= 1 && m_nTheoraHeaders <= 2 &&
               (nResult = ogg_stream_packetout(&m_theoraStream, &m_oggPacket)) != 0) {
            if (nResult < 0 || theora_decode_header(&m_theoraInfo, &m_theoraComment, &m_oggPacket) < 0)
                KEL_THROW(FatalErrorException, "Error parsing Theora stream headers; corrupt stream?");
            ++m_nTheoraHeaders;
        }
        while (m_nVorbisHeaders >= 1 && m_nVorbisHeaders <= 2 &&
               (nResult = ogg_stream_packetout(&m_vorbisStream, &m_oggPacket)) != 0) {
            if (nResult < 0 || vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &m_oggPacket) != 0)
                KEL_THROW(FatalErrorException, "Error parsing Vorbis stream headers; corrupt stream?");
            ++m_nVorbisHeaders;
        }
        // Complete headers need no more data: a file that ends with them
        // is a movie without frames, not a broken one.
        if (!headersMissing())
            break;
        // Pages already buffered are used up before the file is read again.
        if (ogg_sync_pageout(&m_oggSync, &m_oggPage) > 0)
            queuePage(&m_oggPage);
        else if (bufferData() == 0)
            KEL_THROW(FatalErrorException, "End of file while searching for codec headers");
    }

    // Pictures are required: a file with nothing but sound gets this far and is refused with the
    // second message.
    if (m_nTheoraHeaders == 0) {
        if (!bSawPage)
            KEL_THROW(FatalErrorException, KEL::String::format("Theora : '%s' is not an Ogg file", psFileName));
        KEL_THROW(FatalErrorException, KEL::String::format("Theora : no Theora stream in '%s'", psFileName));
    }
}

void SDLTheoraVideo::startDecoding()
{
    KEL_FUNC();
    // The picture size is checked before the decoder or the picture takes
    // any memory.
    uint32_t nWidth = m_theoraInfo.frame_width, nHeight = m_theoraInfo.frame_height;
    if (nWidth == 0 || nHeight == 0 || nWidth > MAX_FRAME_SIDE || nHeight > MAX_FRAME_SIDE ||
        m_theoraInfo.width > MAX_FRAME_SIDE || m_theoraInfo.height > MAX_FRAME_SIDE) {
        KEL_THROW(FatalErrorException, KEL::String::format("Theora : frame size %u x %u refused (at most %d x %d)",
                                                           (unsigned)m_theoraInfo.width, (unsigned)m_theoraInfo.height,
                                                           (int)MAX_FRAME_SIDE, (int)MAX_FRAME_SIDE));
    }
    // Needs the complete Theora headers, since the decoder is set up from m_theoraInfo.
    if (theora_decode_init(&m_theoraState, &m_theoraInfo) != 0)
        KEL_THROW(FatalErrorException, "Theora : the decoder could not start");
    m_bTheoraDecoding = true;
    m_nPixelFormat = (int)m_theoraInfo.pixelformat;
    // Records how the colour planes relate to the picture: 4:2:2 halves their width, 4:4:4 halves
    // nothing, and 4:2:0 halves both sides. For 640 x 480 that makes 320 x 480, 640 x 480 and 320
    // x 240 colour samples.
    switch (m_theoraInfo.pixelformat) {
    case OC_PF_422:
        m_nChromaRows = 1;
        m_bFullWidthChroma = false;
        break;
    case OC_PF_444:
        m_nChromaRows = 1;
        m_bFullWidthChroma = true;
        break;
    default:
        m_nChromaRows = 2;
        m_bFullWidthChroma = false;
        break;
    }
    // Post-processing starts at the best level the decoder offers; decodeVideo lowers it step by
    // step when pictures come too late.
    int nMax = 0;
    theora_control(&m_theoraState, TH_DECCTL_GET_PPLEVEL_MAX, &nMax, sizeof nMax);
    m_nPPLevelMax = nMax;
    m_nPPLevel = nMax;
    theora_control(&m_theoraState, TH_DECCTL_SET_PPLEVEL, &nMax, sizeof nMax);
    m_nPPChange = 0;

    if (m_nVorbisHeaders != 0) {
        vorbis_synthesis_init(&m_vorbisDsp, &m_vorbisInfo);
        vorbis_block_init(&m_vorbisDsp, &m_vorbisBlock);
        m_bVorbisDecoding = true;
    }

    m_fVideoClock = 0.0f;
    m_nWidth = (int32_t)nWidth;
    m_nHeight = (int32_t)nHeight;
    // Zero-filled because convertYUV420 writes whole blocks of 2 x 2 pixels: with an odd width or
    // height the last column or row keeps these zeros. The cast comes first so that the product is
    // computed in size_t.
    m_pPicture = new unsigned char[(size_t)4 * nWidth * (nHeight + 1)]();
    m_fSoundDecoded = 0.0f;
    m_fAudioClock = 0.0f;

    if (m_nVorbisHeaders == 0)
        return;
    // Two bytes per sample: 44100 Hz stereo gives 176400 bytes per second. decodeSound divides by
    // this to turn block sizes into seconds.
    m_nMovieBytesPerSecond = (int32_t)(m_vorbisInfo.rate * m_vorbisInfo.channels * 2);
    int nFrequency = 0, nChannels = 0;
    Uint16 nFormat = 0;
    // A closed mixer (audio not enabled) calls no callback, and no sound is
    // decoded for it.
    if (!Mix_QuerySpec(&nFrequency, &nFormat, &nChannels) || nFrequency <= 0 || nChannels <= 0)
        return;
    m_nMixerBytesPerSecond = nFrequency * nChannels * 2;
    if (nFrequency == m_vorbisInfo.rate && nFormat == AUDIO_S16SYS && nChannels == m_vorbisInfo.channels) {
        m_bConvert = false;
    } else {
        m_bConvert = true;
        // Movie samples to advance per mixer sample: a 22050 Hz movie on a 44100 Hz mixer gives
        // 0.5, so each sample is used twice.
        m_fRateRatio = (float)m_vorbisInfo.rate / (float)nFrequency;
        m_bMonoToStereo = m_vorbisInfo.channels == 1 && nChannels == 2;
    }
    // The lock keeps the owner and the callback in step as seen from the audio thread. The
    // callback may run from here on, but it returns at once until play() is called.
    SDL_LockAudio();
    s_pPostMixOwner = this;
    Mix_SetPostMix(&SDLTheoraVideo::mixAudio, this);
    SDL_UnlockAudio();
}

// ---------------------------------------------------------------------------
// Playing

bool SDLTheoraVideo::isAudioOn() const
{
    GameApp* pApp = GameApp::getInstance();
    return pApp && pApp->isAudioEnabled();
}

void SDLTheoraVideo::play()
{
    m_bPlaying = true;
}

// Stops the callback from taking sound, and with it the audio clock. update() does not look at
// this flag: its video clock goes on by whatever seconds the caller passes.
void SDLTheoraVideo::pause()
{
    m_bPlaying = false;
}

void SDLTheoraVideo::stop()
{
    KEL_FUNC();
    KEL_THROW(FatalErrorException, "Not implemented");
}

// Tells the outcome of the latest update(), which resets the flag at its start.
bool SDLTheoraVideo::isFinished()
{
    return m_bFinished;
}

int SDLTheoraVideo::getWidth()
{
    return m_nWidth;
}

int SDLTheoraVideo::getHeight()
{
    return m_nHeight;
}

// The volume is applied while sound is decoded, so blocks already in the queue still play at the
// old one.
void SDLTheoraVideo::setVolume(float fVolume)
{
    m_fVolume = fVolume;
}

void SDLTheoraVideo::setExclusiveAudio(bool bExclusive)
{
    m_bExclusiveAudio = bExclusive;
}

bool SDLTheoraVideo::isExclusiveAudio()
{
    return m_bExclusiveAudio;
}

// With sound to play, the audio clock leads and the pictures follow it, which keeps the two
// together even when the mixer runs slightly faster or slower than the caller's timer.
float SDLTheoraVideo::getTime()
{
    KEL_FUNC();
    if (hasVorbis() && isAudioOn())
        return getSoundPosition();
    return m_fVideoClock;
}

float SDLTheoraVideo::getSoundPosition()
{
    KEL_FUNC();
    // The callback changes these values together, so they are copied under one lock; a mixture of
    // two steps would make the position jump.
    SDL_LockAudio();
    float fClock = m_fAudioClock.load();
    float fStart = m_fMixStart;
    float fStep = m_fMixStep;
    uint32_t nMixTicks = m_nMixTicks;
    SDL_UnlockAudio();
    // With the movie or the device paused no new sound goes out: what was
    // mixed last plays out, and the clock stands at its end.
    if (fStep <= 0.0f || !m_bPlaying.load() || SDL_GetAudioStatus() != SDL_AUDIO_PLAYING)
        return fClock;
    // The last step mixed has been playing since its callback ran; a step
    // that is late (the audio thread stalls) holds the clock at its end,
    // which is the audio clock (the same sum), so the position never goes
    // back when the next step comes.
    float fSince = (float)(uint32_t)(SDL_GetTicks() - nMixTicks) / 1000.0f;
    // With a step of 0.05 s that starts at 2.0, the position is 2.02 after 20 ms and stays at 2.05
    // after 80 ms. The unsigned difference of the ticks remains right when the tick counter wraps.
    return fStart + (fSince < fStep ? fSince : fStep);
}

// Moves the clocks forward without touching the file; a target before the current time throws.
// From 3.0 to 10.0 all of them advance by 7 seconds, and the following update() calls decode up to
// the new time, dropping late sound and passing over late pictures. Because one update() is
// limited in its rounds, a long jump can take several calls.
void SDLTheoraVideo::seek(float fTarget)
{
    KEL_FUNC();
    float fDelta = fTarget - getTime();
    if (fDelta < 0.0f)
        KEL_THROW(FatalErrorException, "Theora : Backwards seek not implemented\n");
    SDL_LockAudio();
    m_fAudioClock.store(m_fAudioClock.load() + fDelta);
    // Moved along with the audio clock so that getSoundPosition shows the new time at once and not
    // only after the next mixing step.
    m_fMixStart += fDelta;
    clearQueue();
    SDL_UnlockAudio();
    m_fVideoClock += fDelta;
}

int SDLTheoraVideo::getQueuedBytes()
{
    KEL_FUNC();
    int nBytes = 0;
    // The audio thread shrinks and removes blocks, so the walk needs the lock. The sum counts what
    // is still unplayed, in the movie's sound format and not the mixer's.
    SDL_LockAudio();
    for (void* pNode = m_lSoundQueue.seekFirst(); pNode; pNode = m_lSoundQueue.seekNext())
        nBytes += m_lSoundQueue.getAt(pNode)->m_nSize;
    SDL_UnlockAudio();
    return nBytes;
}

// The caller must hold the audio lock, as the destructor and seek() do, because the callback may
// be working on the head block.
void SDLTheoraVideo::clearQueue()
{
    KEL_FUNC();
    while (!m_lSoundQueue.isEmpty()) {
        SDLTHAudio* pAudio = m_lSoundQueue.pop();
        delete[] pAudio->m_pData;
        delete pAudio;
    }
}

// Advances the movie by the given seconds. An empty pointer means that no new picture came due in
// this call, or that the movie is not ready.
ImagePtr SDLTheoraVideo::update(float fSeconds)
{
    KEL_FUNC();
    if (!m_bReady)
        return ImagePtr();
    m_fVideoClock += fSeconds;
    float fTime = getTime();
    // The lead of the sound counts from what the mixer has taken, which is
    // up to one mixing step ahead of the position heard.
    float fSoundTarget = (hasVorbis() && isAudioOn() ? m_fAudioClock.load() : fTime) + kSoundLead;
    float fVideoTarget = fTime;
    m_bFinished = false;
    // Each round decodes what is buffered and then reads at most one more block. The limit keeps a
    // single call from working through a large part of the file, for instance after a long seek;
    // the next call carries on from there.
    for (int nRound = 0; nRound < MAX_UPDATE_ROUNDS; ++nRound) {
        decodeSound(fSoundTarget);
        decodeVideo(fVideoTarget);
        if (m_fFrameTime >= fVideoTarget && m_fSoundDecoded >= fSoundTarget)
            break;
        int nRead = bufferData();
        bool bPage = false;
        while (ogg_sync_pageout(&m_oggSync, &m_oggPage) > 0) {
            queuePage(&m_oggPage);
            bPage = true;
        }
        // Once the file gives neither bytes nor pages, the packets decoded
        // above were the last: a stream whose target is still ahead of what
        // it decoded has ended, whether or not its end mark arrived (a file
        // cut short has none).
        bool bExhausted = nRead == 0 && !bPage;
        bool bVideoStuck = fVideoTarget > m_fFrameTime;
        // Sound that is missing or switched off counts as ended, so the pictures alone decide.
        // With a last picture at 60.0 s the movie is not finished before the clock has passed
        // 60.0.
        bool bSoundStuck = !hasVorbis() || !isAudioOn() || fSoundTarget > m_fSoundDecoded;
        if (bExhausted && bVideoStuck && bSoundStuck) {
            m_bFinished = true;
            break;
        }
    }
    if (m_bFrameReady)
        return convertFrame();
    return ImagePtr();
}

// Decodes until the sound reaches the target time or the stream has no packet left; in that case
// update() supplies more pages and calls again.
void SDLTheoraVideo::decodeSound(float fTarget)
{
    KEL_FUNC();
    if (!hasVorbis() || !isAudioOn() || m_nMovieBytesPerSecond <= 0)
        return;
    while (fTarget > m_fSoundDecoded) {
        float** ppPcm = nullptr;
        int nFrames = vorbis_synthesis_pcmout(&m_vorbisDsp, &ppPcm);
        if (nFrames <= 0) {
            int nResult = ogg_stream_packetout(&m_vorbisStream, &m_oggPacket);
            if (nResult == 0)
                return;
            // A negative result marks a gap; the next packet follows it.
            if (nResult > 0 && vorbis_synthesis(&m_vorbisBlock, &m_oggPacket) == 0)
                vorbis_synthesis_blockin(&m_vorbisDsp, &m_vorbisBlock);
            continue;
        }
        int nChannels = m_vorbisInfo.channels;
        int nBytes = nChannels * nFrames * 2;
        // Marks the end of this block in movie time and also counts blocks that are dropped. 1024
        // stereo frames at 44100 Hz are 4096 bytes and add about 0.023 s.
        m_fSoundDecoded += (float)nBytes / (float)m_nMovieBytesPerSecond;
        if (m_fSoundDecoded < m_fAudioClock.load()) {
            // Already late: dropped.
            vorbis_synthesis_read(&m_vorbisDsp, nFrames);
            continue;
        }
        SDLTHAudio* pAudio = new SDLTHAudio;
        pAudio->m_pData = new unsigned char[nBytes];
        pAudio->m_pCursor = pAudio->m_pData;
        pAudio->m_nSize = nBytes;
        float fScale = 32767.0f * m_fVolume;
        unsigned char* pOut = pAudio->m_pData;
        // Vorbis delivers one array of floats per channel, while the mixer wants the channels
        // interleaved as 16-bit samples. Values are limited before the cast, as a float outside
        // the integer's range has no defined result; a volume above 1 therefore clips.
        for (int i = 0; i < nFrames; ++i) {
            for (int c = 0; c < nChannels; ++c) {
                float fValue = ppPcm[c][i] * fScale;
                int16_t nSample;
                if (fValue >= 32767.0f)
                    nSample = 32767;
                else if (!(fValue > -32768.0f)) // NaN as well
                    nSample = -32768;
                else
                    nSample = (int16_t)(int)fValue;
                memcpy(pOut, &nSample, 2);
                pOut += 2;
            }
        }
        // Tells libvorbis that these frames were taken; without it the next round would get the
        // same ones again.
        vorbis_synthesis_read(&m_vorbisDsp, nFrames);
        // The lock covers just the hand-over, so decoding does not hold up the audio thread. Once
        // queued, the block belongs to the queue and mixAudio deletes it after its last byte.
        SDL_LockAudio();
        m_lSoundQueue.addTail(pAudio);
        SDL_UnlockAudio();
    }
}

void SDLTheoraVideo::decodeVideo(float fTarget)
{
    KEL_FUNC();
    if (!hasTheora())
        return;
    // Runs until a picture reaches the target time. Earlier pictures are still decoded, because
    // later ones build on them, but they are not shown.
    while ((double)fTarget > m_fFrameTime) {
        m_bFrameReady = false;
        int nResult = ogg_stream_packetout(&m_theoraStream, &m_oggPacket);
        if (nResult == 0)
            return;
        if (nResult < 0)
            continue; // a gap; the next packet follows it
        // A change requested after a late picture takes effect here, before the next packet is
        // decoded. Three late pictures in a row lower the level by three, and it stops at 0.
        if (m_nPPChange != 0) {
            m_nPPLevel += m_nPPChange;
            int nLevel = m_nPPLevel;
            theora_control(&m_theoraState, TH_DECCTL_SET_PPLEVEL, &nLevel, sizeof nLevel);
            m_nPPChange = 0;
        }
        // Ogg gives a position just for the last packet that ends on a page; the others have -1,
        // and the decoder counts on by itself. Passing on the known ones puts the time right again
        // after a gap.
        if (m_oggPacket.granulepos >= 0) {
            ogg_int64_t nGranule = m_oggPacket.granulepos;
            theora_control(&m_theoraState, TH_DECCTL_SET_GRANPOS, &nGranule, sizeof nGranule);
        }
        if (theora_decode_packetin(&m_theoraState, &m_oggPacket) < 0)
            continue; // a bad packet is skipped
        m_fFrameTime = theora_granule_time(&m_theoraState, m_theoraState.granulepos);
        if (m_fFrameTime >= (double)fTarget) {
            m_bFrameReady = true;
            return;
        }
        // Too late already: decode the next one with less post-processing.
        m_nPPChange = m_nPPLevel >= 1 ? -1 : 0;
    }
}

ImagePtr SDLTheoraVideo::convertFrame()
{
    KEL_FUNC();
    theora_decode_YUVout(&m_theoraState, &m_yuv);
    int nChromaWidth = m_bFullWidthChroma ? m_nWidth : m_nWidth / 2;
    int nChromaHeight = m_nChromaRows == 2 ? m_nHeight / 2 : m_nHeight;
    // The conversion loops go by the picture size and do not test the planes themselves, so
    // undersized planes must be caught before them.
    if (!m_yuv.y || !m_yuv.u || !m_yuv.v || m_yuv.y_width < m_nWidth || m_yuv.y_height < m_nHeight ||
        m_yuv.uv_width < nChromaWidth || m_yuv.uv_height < nChromaHeight) {
        KEL_THROW(FatalErrorException, "Theora : decoded frame smaller than the picture");
    }
    if (m_nPixelFormat == OC_PF_420)
        convertYUV420(m_yuv, m_pPicture, m_nWidth, m_nHeight);
    else
        convertYUV(m_yuv, m_pPicture, m_nWidth, m_nHeight, m_nChromaRows, m_bFullWidthChroma);
    // Cleared so that the same picture is not returned again by the next update().
    m_bFrameReady = false;
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp && pApp->getPlatform());
    ImageFactory* pFactory = pApp->getPlatform()->getImageFactory();
    KEL_ASSERT(pFactory);
    // The masks describe putPixel's byte order R, G, B, 255 as read in a little-endian 32-bit
    // value. The buffer stays the movie's own and is overwritten by the next picture.
    return pFactory->createImage(m_pPicture, m_nWidth, m_nHeight, 32, 4 * m_nWidth, 0x000000FFu, 0x0000FF00u,
                                 0x00FF0000u, 0xFF000000u);
}

// ---------------------------------------------------------------------------
// Colour conversion

void SDLTheoraVideo::convertYUV420(yuv_buffer const& yuv, unsigned char* pPicture, int nWidth, int nHeight)
{
    KEL_FUNC();
    ptrdiff_t nPitch = (ptrdiff_t)4 * nWidth;
    // One colour sample serves a block of 2 x 2 pixels, so two picture rows are written in each
    // pass. Rows are found through the strides because the decoder's rows can be longer than the
    // picture's.
    for (int j = 0; 2 * j + 1 < nHeight; ++j) {
        unsigned char const* pY0 = yuv.y + (ptrdiff_t)(2 * j) * yuv.y_stride;
        unsigned char const* pY1 = pY0 + yuv.y_stride;
        unsigned char const* pU = yuv.u + (ptrdiff_t)j * yuv.uv_stride;
        unsigned char const* pV = yuv.v + (ptrdiff_t)j * yuv.uv_stride;
        unsigned char* pOut0 = pPicture + (ptrdiff_t)(2 * j) * nPitch;
        unsigned char* pOut1 = pOut0 + nPitch;
        for (int i = 0; 2 * i + 1 < nWidth; ++i) {
            int nU = pU[i], nV = pV[i];
            // The offsets are looked up once for the four pixels. With brightness 100, U 128 and V
            // 255 they are 173, -88 and 0, giving red 273 held at 255, green 12 and blue 100.
            int nRed = s_anRedV[nV];
            int nGreen = s_anGreenU[nU] + s_anGreenV[nV];
            int nBlue = s_anBlueU[nU];
            putPixel(pOut0, pY0[2 * i], nRed, nGreen, nBlue);
            putPixel(pOut0 + 4, pY0[2 * i + 1], nRed, nGreen, nBlue);
            putPixel(pOut1, pY1[2 * i], nRed, nGreen, nBlue);
            putPixel(pOut1 + 4, pY1[2 * i + 1], nRed, nGreen, nBlue);
            pOut0 += 8;
            pOut1 += 8;
        }
    }
}

// The general conversion, pixel by pixel, for formats other than 4:2:0. With half-width colour the
// column moves on after each odd x, so pixels 0 and 1 share sample 0, and 2 and 3 share sample 1.
void SDLTheoraVideo::convertYUV(yuv_buffer const& yuv, unsigned char* pPicture, int nWidth, int nHeight,
                                int nChromaRows, bool bFullWidthChroma)
{
    KEL_FUNC();
    KEL_ASSERT(nChromaRows >= 1);
    unsigned char* pOut = pPicture;
    for (int r = 0; r < nHeight; ++r) {
        unsigned char const* pY = yuv.y + (ptrdiff_t)r * yuv.y_stride;
        ptrdiff_t nChromaRow = (ptrdiff_t)(r / nChromaRows) * yuv.uv_stride;
        unsigned char const* pU = yuv.u + nChromaRow;
        unsigned char const* pV = yuv.v + nChromaRow;
        int nColumn = 0;
        for (int x = 0; x < nWidth; ++x) {
            int nU = pU[nColumn], nV = pV[nColumn];
            putPixel(pOut, pY[x], s_anRedV[nV], s_anGreenU[nU] + s_anGreenV[nV], s_anBlueU[nU]);
            pOut += 4;
            if (bFullWidthChroma || (x & 1))
                ++nColumn;
        }
    }
}

// ---------------------------------------------------------------------------
// Sound callback (SDL's audio thread)

int SDLTheoraVideo::convertSound(SDLTHAudio* pAudio, int16_t* pOut, int nLimit, float fRatio, bool bMonoToStereo)
{
    // No KEL_FUNC: called on the audio thread.
    int nStep = bMonoToStereo ? 4 : 2;
    int nSamples = pAudio->m_nSize / 2;
    float fPosition = 0.0f;
    int nProduced = 0;
    // Picks the sample at or before a position that advances by the ratio, without interpolation.
    // The limit and the result count output bytes. Four mono samples at ratio 0.5 with doubling
    // give 8 pairs, 32 bytes, if the limit allows.
    while (nProduced + nStep <= nLimit && (int)fPosition < nSamples) {
        int16_t nSample;
        memcpy(&nSample, pAudio->m_pCursor + 2 * (int)fPosition, 2);
        *pOut++ = nSample;
        if (bMonoToStereo)
            *pOut++ = nSample;
        nProduced += nStep;
        fPosition += fRatio;
    }
    // The position can step past the end: three samples at ratio 2 stop at position 4, and just 3
    // are counted as used. A block that did not fit completely is continued from its moved cursor.
    int nUsed = minInt((int)fPosition, nSamples) * 2;
    pAudio->m_pCursor += nUsed;
    pAudio->m_nSize -= nUsed;
    if (pAudio->m_nSize < 2)
        pAudio->m_nSize = 0; // a stray odd byte is no sample
    return nProduced;
}

// SDL_mixer calls this on the audio thread with its finished mix in pStream. SDL holds the audio
// lock meanwhile, so the queue and the mixing times need no further locking here.
void SDLTheoraVideo::mixAudio(void* pUserData, unsigned char* pStream, int nLength)
{
    // No KEL_FUNC here: the call-stack recorder belongs to the main thread.
    SDLTheoraVideo* pMovie = static_cast<SDLTheoraVideo*>(pUserData);
    if (!pMovie || !pMovie->m_bPlaying.load())
        return;
    if (pMovie->m_nMixerBytesPerSecond > 0) {
        // The clock advances by the whole buffer even if the queue runs dry: 4096 bytes at 176400
        // per second are about 0.023 s. Sound that arrives after its time is then dropped by
        // decodeSound.
        float fStep = (float)nLength / (float)pMovie->m_nMixerBytesPerSecond;
        float fStart = pMovie->m_fAudioClock.load();
        pMovie->m_fAudioClock.store(fStart + fStep);
        pMovie->m_fMixStart = fStart;
        pMovie->m_fMixStep = fStep;
        pMovie->m_nMixTicks = SDL_GetTicks();
    }
    bool bExclusive = pMovie->m_bExclusiveAudio.load();
    KEL::List<SDLTHAudio*>& lQueue = pMovie->m_lSoundQueue;
    while (nLength > 0 && !pMovie->m_bClosing.load() && !lQueue.isEmpty()) {
        SDLTHAudio* pAudio = lQueue.getHead();
        unsigned char const* pSource;
        int nCount;
        if (!pMovie->m_bConvert) {
            nCount = minInt(nLength, pAudio->m_nSize);
            pSource = pAudio->m_pCursor;
            pAudio->m_pCursor += nCount;
            pAudio->m_nSize -= nCount;
        } else {
            // One pass fills at most the conversion buffer; a longer output takes several passes
            // of the loop.
            nCount = convertSound(pAudio, pMovie->m_anConversion, minInt(nLength, (int)CONVERSION_BUFFER_SIZE),
                                  pMovie->m_fRateRatio, pMovie->m_bMonoToStereo);
            pSource = reinterpret_cast<unsigned char const*>(pMovie->m_anConversion);
        }
        // Exclusive sound overwrites what other sources have mixed, and otherwise it is added to
        // it. Full mixing volume is right here because decodeSound has already applied the movie's
        // volume.
        if (bExclusive)
            memcpy(pStream, pSource, (size_t)nCount);
        else
            SDL_MixAudio(pStream, pSource, (Uint32)nCount, SDL_MIX_MAXVOLUME);
        pStream += nCount;
        nLength -= nCount;
        // The block is freed only after the copy, since without conversion pSource points into its
        // data.
        if (pAudio->m_nSize <= 0) {
            lQueue.pop();
            delete[] pAudio->m_pData;
            delete pAudio;
        } else if (nCount == 0) {
            break; // the output has no room for a whole sample
        }
    }
}
