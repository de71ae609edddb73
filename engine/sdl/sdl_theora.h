// SDLTheoraVideo: the movie decoder of the SDL platform. It reads an Ogg
// file with one Theora video stream and at most one Vorbis sound stream
// (libogg, libtheora's theora_* decoding interface, libvorbis), converts
// each frame that falls due into a 32-bit RGBA picture and hands it out as
// an image over that picture, and mixes the decoded sound into SDL_mixer's
// output from a post-mix callback on SDL's audio thread.
//
// The main thread pulls the decoder: every update reads a little of the
// file, decodes sound a quarter of a second ahead of the movie clock and
// video up to the clock. While the movie has sound and audio is enabled the
// movie clock is the amount of sound the mixer has consumed, so the picture
// follows the sound (between the mixer's steps the clock runs on with the
// time since the last one); otherwise it is the sum of the elapsed times
// given to the updates.
//
// Threads: the sound queue is shared with the audio thread; the main thread
// touches it only between SDL_LockAudio and SDL_UnlockAudio. The audio
// clock and the flags the callback reads are atomics.
#ifndef ENGINE_SDL_SDL_THEORA_H
#define ENGINE_SDL_SDL_THEORA_H

#include "engine/gfx/videosprite.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/stream.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <atomic>
#include <stdint.h>

// A piece of decoded sound waiting for the mixer: interleaved signed 16-bit
// samples in the machine's byte order.
struct SDLTHAudio {
    unsigned char* m_pCursor; // the next byte to hand to the mixer
    unsigned char* m_pData;   // owned
    int32_t m_nSize;          // bytes left from the cursor
};

class SDLTheoraVideo : public IVideoSpriteImpl {
public:
    enum {
        // Bytes read from the file in one block.
        READ_BLOCK_SIZE = 4096,
        // Blocks one update reads at most.
        MAX_UPDATE_ROUNDS = 10,
        // The scratch space of sound converted to the mixer's rate.
        CONVERSION_BUFFER_SIZE = 32768,
        // The largest picture side accepted.
        MAX_FRAME_SIDE = 4096
    };

    // Builds the colour tables on first use.
    SDLTheoraVideo();
    // Stops the sound callback, then frees the queue, the decoders, the
    // file and the picture.
    virtual ~SDLTheoraVideo();

    // Opens the movie of the resource name, found through the application's
    // resource providers; only a plain folder's file can be played. Returns
    // false when no folder has the file. Throws KEL::FatalErrorException
    // for a name that is absolute or contains "..", for a file that is not
    // Ogg, has no Theora stream, has corrupt or missing headers, or a frame
    // larger than 4096 x 4096. A file that ends right after its headers
    // opens as a movie without frames. Only one call per object.
    virtual bool open(char const* psFileName);
    // Advances the video clock, reads and decodes what is due; the image of
    // the frame that fell due last, or null. The image wraps the picture
    // buffer: it shows the newest frame only until the next conversion and
    // must not outlive the decoder. The movie is finished once the file
    // gives no more pages and the clock is past the last frame and within
    // the sound's lead of the end of the sound; a file cut short (a
    // damaged or partly copied one, without end marks) ends the same way.
    virtual ImagePtr update(float fSeconds);
    virtual void play();
    virtual void pause();
    // Throws KEL::FatalErrorException "Not implemented".
    virtual void stop();
    virtual bool isFinished();
    virtual int getWidth();
    virtual int getHeight();
    // Applies to the sound decoded from now on.
    virtual void setVolume(float fVolume);
    virtual void setExclusiveAudio(bool bExclusive);
    virtual bool isExclusiveAudio();
    // For a movie with sound while audio is enabled, the position of the
    // sound being heard (see getSoundPosition); else the video clock.
    virtual float getTime();
    // Forward only: a target before the current time throws
    // KEL::FatalErrorException "Theora : Backwards seek not implemented\n".
    virtual void seek(float fTarget);

    // The post-mix callback of SDL_mixer (user data: the movie). Mixes (or,
    // with exclusive audio, copies) queued sound into the buffer and
    // advances the audio clock while playing. Allocates nothing and, as it
    // runs on the audio thread, stays off the call-stack recorder.
    static void mixAudio(void* pUserData, unsigned char* pStream, int nLength);
    // Sound of another rate or channel count, as the callback hands it on:
    // the 16-bit sample at index trunc(p) for p = 0, ratio, 2 x ratio, ...,
    // written twice for mono to stereo, while the record has samples and at
    // most nLimit bytes are written. The record's cursor moves past the
    // samples used; returns the bytes written to pOut.
    static int convertSound(SDLTHAudio* pAudio, int16_t* pOut, int nLimit, float fRatio, bool bMonoToStereo);

    // ---- Inspection
    bool isOpened() const { return m_bOpened; }
    bool hasTheora() const { return m_nTheoraHeaders != 0; }
    bool hasVorbis() const { return m_nVorbisHeaders != 0; }
    bool isPlaying() const { return m_bPlaying.load(); }
    float getVideoClock() const { return m_fVideoClock; }
    float getAudioClock() const { return m_fAudioClock.load(); }
    float getSoundDecoded() const { return m_fSoundDecoded; }
    double getFrameTime() const { return m_fFrameTime; }
    float getVolume() const { return m_fVolume; }
    // 0 for 4:2:0, 2 for 4:2:2, 3 for 4:4:4 (the Theora header's format).
    int getPixelFormat() const { return m_nPixelFormat; }
    int getVorbisRate() const { return m_vorbisInfo.rate; }
    int getVorbisChannels() const { return m_vorbisInfo.channels; }
    bool isConverting() const { return m_bConvert; }
    float getRateRatio() const { return m_fRateRatio; }
    bool isMonoToStereo() const { return m_bMonoToStereo; }
    int getMixerBytesPerSecond() const { return m_nMixerBytesPerSecond; }
    int getMovieBytesPerSecond() const { return m_nMovieBytesPerSecond; }
    // The post-processing level the next frame decodes with.
    int getPostProcessingLevel() const { return m_nPPLevel + m_nPPChange; }
    // The converted picture: 4 bytes a pixel (R, G, B, A), 4 x width a row.
    unsigned char const* getPicture() const { return m_pPicture; }
    // The queued sound, in bytes; takes the audio lock.
    int getQueuedBytes();
    // The audio clock counts whole mixing steps (46 ms with a 2048-sample
    // buffer at 44100 Hz), longer than a frame of a 25 fps movie. While the
    // movie plays, the position is the start of the step mixed last plus
    // the time since it was mixed, at most that step, so it runs smoothly
    // and never passes the sound the mixer has taken; while the movie or
    // the audio device is paused it is the audio clock. Takes the audio
    // lock.
    float getSoundPosition();

    // ---- Colour conversion (exposed for tests and benchmarks)
    static void buildYUVTables();
    // The table values: 1.37, -0.336, -0.698 and 1.732 times (c - 128),
    // each single-precision product truncated toward zero.
    static int getRedFromV(int c) { return s_anRedV[c & 255]; }
    static int getGreenFromU(int c) { return s_anGreenU[c & 255]; }
    static int getGreenFromV(int c) { return s_anGreenV[c & 255]; }
    static int getBlueFromU(int c) { return s_anBlueU[c & 255]; }
    // Converts planes into an RGBA picture of the given size (4 x width
    // bytes a row). 4:2:0 goes in 2 x 2 blocks sharing one chroma sample (an
    // odd last row or column is not written); the general form takes the
    // chroma row r / nChromaRows and advances the chroma column after every
    // pixel with full-width chroma, else after every odd column.
    static void convertYUV420(yuv_buffer const& yuv, unsigned char* pPicture, int nWidth, int nHeight);
    static void convertYUV(yuv_buffer const& yuv, unsigned char* pPicture, int nWidth, int nHeight,
                           int nChromaRows, bool bFullWidthChroma);

private:
    SDLTheoraVideo(SDLTheoraVideo const&) = delete;
    SDLTheoraVideo& operator=(SDLTheoraVideo const&) = delete;

    // The path of the movie file, or empty when no folder has it.
    KEL::String resolvePath(char const* psFileName);
    // Finds the streams and reads their headers; throws on a bad file.
    void readHeaders(char const* psFileName);
    // Sets up the decoders, the picture and the sound route.
    void startDecoding();
    // One block of the file into the sync state; the count read.
    int bufferData();
    // A page to the streams that exist.
    void queuePage(ogg_page* pPage);
    // The sound step and the video step of one update round.
    void decodeSound(float fTarget);
    void decodeVideo(float fTarget);
    // Frees every queued record; the caller holds the audio lock.
    void clearQueue();
    bool isAudioOn() const;
    // The frame of the decoder converted into the picture, as a new image.
    ImagePtr convertFrame();

    static bool s_bTablesBuilt;
    static int s_anRedV[256];
    static int s_anGreenU[256];
    static int s_anGreenV[256];
    static int s_anBlueU[256];
    // The movie whose callback SDL_mixer calls, or null.
    static SDLTheoraVideo* s_pPostMixOwner;

    std::atomic<bool> m_bPlaying;
    float m_fVideoClock;
    bool m_bFinished;
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::atomic<bool> m_bClosing;
    bool m_bOpened;
    KEL::SmartPtr<KEL::Stream> m_pFile;
    double m_fFrameTime;
    bool m_bFrameReady;
    float m_fSoundDecoded;
    // Written by the callback (and by seek under the audio lock), read by
    // the main thread.
    std::atomic<float> m_fAudioClock;
    // The last mixing step while playing: the audio clock before it, its
    // length in seconds (0 before the first) and SDL's ticks when it was
    // mixed. Written by the callback (and seek), read under the audio lock.
    float m_fMixStart;
    float m_fMixStep;
    uint32_t m_nMixTicks;
    int32_t m_nMixerBytesPerSecond;
    int32_t m_nMovieBytesPerSecond;
    std::atomic<bool> m_bExclusiveAudio;
    float m_fVolume;
    KEL::List<SDLTHAudio*> m_lSoundQueue; // owned records, oldest first
    int16_t m_anConversion[CONVERSION_BUFFER_SIZE / 2];
    bool m_bConvert;
    float m_fRateRatio;
    bool m_bMonoToStereo;
    int32_t m_nChromaRows;
    bool m_bFullWidthChroma;
    int32_t m_nPixelFormat;
    unsigned char* m_pPicture; // owned: 4 x width x (height + 1) bytes

    // The libraries' decoding state.
    ogg_sync_state m_oggSync;
    ogg_page m_oggPage;
    ogg_packet m_oggPacket;
    ogg_stream_state m_theoraStream;
    theora_info m_theoraInfo;
    theora_comment m_theoraComment;
    theora_state m_theoraState;
    yuv_buffer m_yuv;
    int32_t m_nPPLevelMax;
    int32_t m_nPPLevel;
    int32_t m_nPPChange;
    ogg_stream_state m_vorbisStream;
    vorbis_info m_vorbisInfo;
    vorbis_dsp_state m_vorbisDsp;
    vorbis_block m_vorbisBlock;
    vorbis_comment m_vorbisComment;
    int32_t m_nTheoraHeaders; // 0 no such stream, 1 to 3 headers read
    int32_t m_nVorbisHeaders;
    bool m_bHeadersDone;

    // What has been set up, so that a failed open cleans up exactly that.
    bool m_bLibStateInit;    // sync state, infos and comments
    bool m_bTheoraDecoding;  // theora_decode_init done
    bool m_bVorbisDecoding;  // vorbis_synthesis_init and vorbis_block_init done
    bool m_bReady;           // open completed
};

#endif // ENGINE_SDL_SDL_THEORA_H
