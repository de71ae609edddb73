// Movie playback costs.
//
// A 640 x 480, 4:2:0, 25 frames a second movie of 50 frames is encoded at
// start-up (libtheora's encoder, into a temporary folder): a scrolling
// textured gradient with a moving square, so that every frame changes.
//
// - BM_TheoraDecodeFrame/pplevel: libtheora's own decode of one frame
//   (packet in, Y'CbCr out) without post-processing and at the maximum
//   level, which the player starts with: the floor for the player.
// - BM_ConvertYUV420: the colour conversion of one frame alone.
// - BM_MovieFrame: one frame through SDLTheoraVideo::update: reading the
//   file, decoding, converting and wrapping the picture in an image.
// - BM_MovieFrameUpload: the same, then the frame's upload to OpenGL
//   textures by the video driver. It opens a window, so it needs a display;
//   without a screen of your own run it as
//       xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build/bench/bench_engine_movie
//   (-noreset: the driver restarts SDL's video while setting the mode, and
//   a server that resets when its last client leaves may refuse the new
//   connection). Without a display it reports an error; the others still
//   run.
// - BM_MixAudio/exclusive:1|0: the sound callback filling one buffer of
//   2048 stereo sample frames (8192 bytes) from the sound queue, copying
//   or mixing. The sound is that of the sample movie "shapes"
//   (gamedata/shapes.ogv, next to this program's folder), put under a tiny
//   picture so that refilling the queue between calls stays cheap. Timed by
//   hand around the call only; the counter "allocations" must stay 0.
#include "engine/app/gameapp.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/sdl_theora.h"
#include "kel/error.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <theora/theora.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

// operator new, counted on the thread that asks for it
#include "tests/engine/testutil/alloc_counter.h"

namespace {

int const kWidth = 640;
int const kHeight = 480;
int const kFrames = 50;
int const kFps = 25;

// ---------------------------------------------------------------------------
// The movies

// One packet of a logical stream.
struct RawPacket {
    std::string sData;
    int64_t nGranule;
    int64_t nNumber;
    bool bEos;
};

void drawFrame(int nIndex, int nWidth, int nHeight, std::vector<unsigned char>& y, std::vector<unsigned char>& u,
               std::vector<unsigned char>& v)
{
    for (int row = 0; row < nHeight; ++row) {
        for (int x = 0; x < nWidth; ++x) {
            int nTexture = (((x + 4 * nIndex) >> 3) ^ (row >> 3)) & 1 ? 24 : 0;
            y[(size_t)row * nWidth + x] = (unsigned char)(40 + row * 150 / nHeight + nTexture);
        }
    }
    int sx = nWidth / 20 + nIndex * nWidth / 64, sy = nHeight / 4 + nIndex * nHeight / 160;
    for (int row = sy; row < sy + nHeight / 5 && row < nHeight; ++row)
        for (int x = sx; x < sx + nHeight / 5 && x < nWidth; ++x)
            y[(size_t)row * nWidth + x] = 235;
    for (int row = 0; row < nHeight / 2; ++row) {
        for (int x = 0; x < nWidth / 2; ++x) {
            u[(size_t)row * (nWidth / 2) + x] = (unsigned char)(90 + x * 60 / (nWidth / 2));
            v[(size_t)row * (nWidth / 2) + x] = (unsigned char)(160 - row * 60 / (nHeight / 2) + nIndex);
        }
    }
}

RawPacket copyPacket(ogg_packet const& packet, int64_t nNumber)
{
    return RawPacket{std::string((char const*)packet.packet, (size_t)packet.bytes), (int64_t)packet.granulepos,
                     nNumber, packet.e_o_s != 0};
}

// A 4:2:0 Theora stream from libtheora's encoder: three headers, then the
// frames. Empty when the encoder does not start.
std::vector<RawPacket> encodeTheora(int nWidth, int nHeight, int nFps, int nFrames)
{
    std::vector<RawPacket> packets;
    theora_info info;
    theora_info_init(&info);
    info.width = (ogg_uint32_t)nWidth;
    info.height = (ogg_uint32_t)nHeight;
    info.frame_width = (ogg_uint32_t)nWidth;
    info.frame_height = (ogg_uint32_t)nHeight;
    info.offset_x = 0;
    info.offset_y = 0;
    info.fps_numerator = (ogg_uint32_t)nFps;
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = OC_CS_UNSPECIFIED;
    info.pixelformat = OC_PF_420;
    info.target_bitrate = 0;
    info.quality = 48;
    info.quick_p = 1;
    info.dropframes_p = 0;
    info.keyframe_auto_p = 1;
    info.keyframe_frequency = 64;
    info.keyframe_frequency_force = 64;
    info.keyframe_data_target_bitrate = 0;
    info.keyframe_auto_threshold = 80;
    info.keyframe_mindistance = 8;
    info.noise_sensitivity = 1;
    info.sharpness = 0;
    theora_state encoder;
    if (theora_encode_init(&encoder, &info) != 0) {
        theora_info_clear(&info);
        return packets;
    }
    ogg_packet packet;
    theora_encode_header(&encoder, &packet);
    packets.push_back(copyPacket(packet, 0));
    theora_comment comment;
    theora_comment_init(&comment);
    theora_encode_comment(&comment, &packet);
    packets.push_back(copyPacket(packet, 1));
    free(packet.packet); // the comment packet is the caller's
    theora_comment_clear(&comment);
    theora_encode_tables(&encoder, &packet);
    packets.push_back(copyPacket(packet, 2));

    std::vector<unsigned char> y((size_t)nWidth * nHeight), u((size_t)nWidth * nHeight / 4),
        v((size_t)nWidth * nHeight / 4);
    yuv_buffer yuv;
    yuv.y_width = nWidth;
    yuv.y_height = nHeight;
    yuv.y_stride = nWidth;
    yuv.uv_width = nWidth / 2;
    yuv.uv_height = nHeight / 2;
    yuv.uv_stride = nWidth / 2;
    yuv.y = y.data();
    yuv.u = u.data();
    yuv.v = v.data();
    for (int i = 0; i < nFrames; ++i) {
        drawFrame(i, nWidth, nHeight, y, u, v);
        theora_encode_YUVin(&encoder, &yuv);
        while (theora_encode_packetout(&encoder, i == nFrames - 1, &packet) > 0)
            packets.push_back(copyPacket(packet, (int64_t)packets.size()));
    }
    theora_clear(&encoder);
    theora_info_clear(&info);
    return packets;
}

// The packets of the file's first stream that begins with the signature.
std::vector<RawPacket> readStream(std::string const& sPath, char const* psSignature, size_t nLength)
{
    std::vector<RawPacket> packets;
    FILE* pFile = fopen(sPath.c_str(), "rb");
    if (!pFile)
        return packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    int nSerial = -1;
    size_t nRead;
    do {
        char* pBuffer = ogg_sync_buffer(&sync, 65536);
        nRead = fread(pBuffer, 1, 65536, pFile);
        ogg_sync_wrote(&sync, (long)nRead);
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1) {
            if (nSerial == -1 && ogg_page_bos(&page)) {
                ogg_stream_state test;
                ogg_stream_init(&test, ogg_page_serialno(&page));
                ogg_stream_pagein(&test, &page);
                ogg_packet packet;
                if (ogg_stream_packetout(&test, &packet) == 1 && (size_t)packet.bytes >= nLength &&
                    memcmp(packet.packet, psSignature, nLength) == 0) {
                    nSerial = ogg_page_serialno(&page);
                    stream = test;
                    packets.push_back(copyPacket(packet, 0));
                } else {
                    ogg_stream_clear(&test);
                }
                continue;
            }
            if (nSerial == -1 || ogg_page_serialno(&page) != nSerial)
                continue;
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) == 1)
                packets.push_back(copyPacket(packet, (int64_t)packets.size()));
        }
    } while (nRead > 0);
    if (nSerial != -1)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    fclose(pFile);
    return packets;
}

void putPages(ogg_stream_state* pStream, std::string& sOut, bool bFlush)
{
    ogg_page page;
    while (bFlush ? ogg_stream_flush(pStream, &page) > 0 : ogg_stream_pageout(pStream, &page) > 0) {
        sOut.append((char const*)page.header, (size_t)page.header_len);
        sOut.append((char const*)page.body, (size_t)page.body_len);
    }
}

void packetIn(ogg_stream_state* pStream, RawPacket const& p)
{
    ogg_packet packet;
    packet.packet = (unsigned char*)p.sData.data();
    packet.bytes = (long)p.sData.size();
    packet.b_o_s = p.nNumber == 0;
    packet.e_o_s = p.bEos;
    packet.granulepos = p.nGranule;
    packet.packetno = p.nNumber;
    ogg_stream_packetin(pStream, &packet);
}

// An Ogg file of the streams (three headers each): every first header on a
// page of its own, then the other headers, then the data of one stream
// after the other.
bool writeOgg(std::string const& sPath, std::vector<std::vector<RawPacket> const*> const& streams)
{
    std::string sOut;
    std::vector<ogg_stream_state> states(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i]->size() < 4)
            return false;
        ogg_stream_init(&states[i], (int)(0x4d4f0000 + i));
        packetIn(&states[i], (*streams[i])[0]);
        putPages(&states[i], sOut, true);
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        packetIn(&states[i], (*streams[i])[1]);
        packetIn(&states[i], (*streams[i])[2]);
        putPages(&states[i], sOut, true);
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        for (size_t n = 3; n < streams[i]->size(); ++n) {
            packetIn(&states[i], (*streams[i])[n]);
            putPages(&states[i], sOut, false);
        }
        putPages(&states[i], sOut, true);
        ogg_stream_clear(&states[i]);
    }
    FILE* pFile = fopen(sPath.c_str(), "wb");
    if (!pFile)
        return false;
    bool bWritten = fwrite(sOut.data(), 1, sOut.size(), pFile) == sOut.size();
    return fclose(pFile) == 0 && bWritten;
}

// ---------------------------------------------------------------------------
// The application

class BenchApp : public GameApp {
public:
    void setAudioEnabled(bool bEnabled) { m_bAudioEnabled = bEnabled; }
};

class World {
public:
    World()
    {
        char szTemplate[] = "/tmp/bench_movie_XXXXXX";
        char* psFolder = mkdtemp(szTemplate);
        m_sFolder = psFolder ? psFolder : "/tmp";
        // The log goes to the temporary folder, not the working folder.
        GameApp::openLog((m_sFolder + "/bench.log").c_str());
        m_pApp = new BenchApp;
        m_pPlatform = new SDLPlatform;
        m_pApp->setPlatform(m_pPlatform);
        m_pPlatform->init();
        if (m_sFolder != "/tmp") {
            m_pApp->addResourceFolder(m_sFolder.c_str(), false);
            std::vector<RawPacket> video = encodeTheora(kWidth, kHeight, kFps, kFrames);
            m_bMovie = writeOgg(m_sFolder + "/bench640.ogv", {&video});
            // The sound of the sample movie "shapes" (next to this
            // program's folder) under a tiny picture, so that keeping the
            // sound queue filled costs little besides the sound.
            char szExe[4096];
            ssize_t n = readlink("/proc/self/exe", szExe, sizeof szExe - 1);
            if (n > 0) {
                szExe[n] = 0;
                std::string sExe(szExe);
                std::string sShapes = sExe.substr(0, sExe.rfind('/')) + "/../gamedata/shapes.ogv";
                std::vector<RawPacket> sound = readStream(sShapes, "\x01vorbis", 7);
                std::vector<RawPacket> tiny = encodeTheora(16, 16, 1, 2);
                m_bSound = writeOgg(m_sFolder + "/benchsound.ogv", {&tiny, &sound});
            }
        }
    }
    ~World()
    {
        delete m_pApp; // with the platform and its drivers
        GameApp::closeLog();
        if (m_sFolder != "/tmp") {
            unlink((m_sFolder + "/bench.log").c_str());
            unlink((m_sFolder + "/bench640.ogv").c_str());
            unlink((m_sFolder + "/benchsound.ogv").c_str());
            rmdir(m_sFolder.c_str());
        }
    }

    // The OpenGL driver on an 800 x 600 window; null without a display.
    IVideoDriver* video()
    {
        if (!m_pVideo && !m_bVideoTried) {
            m_bVideoTried = true;
            if (getenv("DISPLAY")) {
                OGLVideoDriver* pDriver = new OGLVideoDriver;
                m_pPlatform->setVideoDriver(pDriver);
                try {
                    pDriver->init(ImagePtr());
                    if (pDriver->setVideoMode(800, 600, 12))
                        m_pVideo = pDriver;
                } catch (KEL::Exception& e) {
                    m_sVideoError = e.getMessage();
                }
            }
        }
        return m_pVideo;
    }

    // The mixer on SDL's dummy device, its callbacks held back.
    bool openMixer()
    {
        if (!m_pAudio) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            m_pAudio = new SDLAudioDriver;
            m_pAudio->setChunkSize(2048);
            m_pAudio->setFrequency(44100);
            m_pPlatform->setAudioDriver(m_pAudio);
            m_bMixer = m_pAudio->init();
            if (m_bMixer) {
                SDL_PauseAudio(1);
                SDL_LockAudio();
                SDL_UnlockAudio();
            }
        }
        m_pApp->setAudioEnabled(m_bMixer);
        return m_bMixer;
    }

    BenchApp* m_pApp = nullptr;
    SDLPlatform* m_pPlatform = nullptr;
    IVideoDriver* m_pVideo = nullptr;
    SDLAudioDriver* m_pAudio = nullptr;
    bool m_bVideoTried = false;
    std::string m_sVideoError;
    bool m_bMixer = false;
    bool m_bMovie = false;
    bool m_bSound = false;
    std::string m_sFolder;
};

World& world()
{
    static World s_world;
    return s_world;
}

// The packets of the bench movie's Theora stream, headers first.
std::vector<std::string> readPackets()
{
    std::vector<std::string> packets;
    for (RawPacket const& p : readStream(world().m_sFolder + "/bench640.ogv", "\x80theora", 7))
        packets.push_back(p.sData);
    return packets;
}

ogg_packet asPacket(std::string const& sData, int64_t nNumber)
{
    ogg_packet packet;
    memset(&packet, 0, sizeof packet);
    packet.packet = (unsigned char*)sData.data();
    packet.bytes = (long)sData.size();
    packet.b_o_s = nNumber == 0;
    packet.packetno = nNumber;
    packet.granulepos = -1;
    return packet;
}

// libtheora's decoder over the packets: the headers read, frames from
// the first on.
class RawDecoder {
public:
    // A post-processing level of -1 is the decoder's maximum.
    RawDecoder(std::vector<std::string> const& packets, int nLevel) : m_packets(packets), m_nLevel(nLevel)
    {
        theora_info_init(&m_info);
        theora_comment_init(&m_comment);
        for (int i = 0; i < 3; ++i) {
            ogg_packet packet = asPacket(m_packets[(size_t)i], i);
            theora_decode_header(&m_info, &m_comment, &packet);
        }
        restart();
    }
    ~RawDecoder()
    {
        theora_clear(&m_state);
        theora_comment_clear(&m_comment);
        theora_info_clear(&m_info);
    }
    void restart()
    {
        if (m_bStarted)
            theora_clear(&m_state);
        theora_decode_init(&m_state, &m_info);
        m_bStarted = true;
        m_nNext = 3;
        int nLevel = m_nLevel;
        if (nLevel < 0)
            theora_control(&m_state, TH_DECCTL_GET_PPLEVEL_MAX, &nLevel, sizeof nLevel);
        theora_control(&m_state, TH_DECCTL_SET_PPLEVEL, &nLevel, sizeof nLevel);
    }
    bool atEnd() const { return m_nNext >= m_packets.size(); }
    // One frame in and out; the luma of the frame's first pixel.
    int decode(yuv_buffer* pYuv)
    {
        ogg_packet packet = asPacket(m_packets[m_nNext], (int64_t)m_nNext);
        ++m_nNext;
        theora_decode_packetin(&m_state, &packet);
        theora_decode_YUVout(&m_state, pYuv);
        return pYuv->y[0];
    }

private:
    std::vector<std::string> const& m_packets;
    theora_info m_info;
    theora_comment m_comment;
    theora_state m_state;
    int m_nLevel;
    bool m_bStarted = false;
    size_t m_nNext = 3;
};

void BM_TheoraDecodeFrame(benchmark::State& state)
{
    if (!world().m_bMovie) {
        state.SkipWithError("the bench movie could not be made");
        return;
    }
    std::vector<std::string> packets = readPackets();
    RawDecoder decoder(packets, (int)state.range(0));
    yuv_buffer yuv;
    for (auto _ : state) {
        if (decoder.atEnd()) {
            state.PauseTiming();
            decoder.restart();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(decoder.decode(&yuv));
    }
    state.SetItemsProcessed(state.iterations());
}
// Post-processing 0 (libtheora's default) and the maximum (-1), which the
// player starts with.
BENCHMARK(BM_TheoraDecodeFrame)->ArgName("pplevel")->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond);

void BM_ConvertYUV420(benchmark::State& state)
{
    if (!world().m_bMovie) {
        state.SkipWithError("the bench movie could not be made");
        return;
    }
    std::vector<std::string> packets = readPackets();
    RawDecoder decoder(packets, 0);
    yuv_buffer yuv;
    for (int i = 0; i < 10; ++i)
        decoder.decode(&yuv);
    SDLTheoraVideo::buildYUVTables();
    std::vector<unsigned char> picture((size_t)4 * kWidth * (kHeight + 1));
    for (auto _ : state) {
        SDLTheoraVideo::convertYUV420(yuv, picture.data(), kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 4 * kWidth * kHeight);
}
BENCHMARK(BM_ConvertYUV420)->Unit(benchmark::kMicrosecond);

// One frame time per iteration through the player; bUpload also builds
// the frame's textures.
void movieFrames(benchmark::State& state, bool bUpload)
{
    World& w = world();
    if (!w.m_bMovie) {
        state.SkipWithError("the bench movie could not be made");
        return;
    }
    IVideoDriver* pVideo = nullptr;
    if (bUpload) {
        pVideo = w.video();
        if (!pVideo) {
            std::string sError = "no OpenGL window (run under xvfb-run) " + w.m_sVideoError;
            state.SkipWithError(sError.c_str());
            return;
        }
    }
    w.m_pApp->setAudioEnabled(false);
    SDLTheoraVideo* pMovie = nullptr;
    int nFrames = 0;
    for (auto _ : state) {
        if (!pMovie || pMovie->isFinished()) {
            state.PauseTiming();
            delete pMovie;
            pMovie = new SDLTheoraVideo();
            pMovie->open("bench640.ogv");
            pMovie->play();
            state.ResumeTiming();
        }
        ImagePtr pFrame = pMovie->update(1.0f / kFps);
        if (pFrame) {
            ++nFrames;
            if (pVideo)
                pVideo->prepareImage(pFrame);
        }
    }
    delete pMovie;
    state.counters["frames"] = benchmark::Counter((double)nFrames, benchmark::Counter::kAvgIterations);
}

void BM_MovieFrame(benchmark::State& state)
{
    movieFrames(state, false);
}
BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMicrosecond);

void BM_MovieFrameUpload(benchmark::State& state)
{
    movieFrames(state, true);
}
BENCHMARK(BM_MovieFrameUpload)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The sound callback

void BM_MixAudio(benchmark::State& state)
{
    World& w = world();
    if (!w.m_bSound) {
        state.SkipWithError("no sound movie: gamedata/shapes.ogv not found next to the program");
        return;
    }
    if (!w.openMixer()) {
        state.SkipWithError("the mixer did not open on SDL's dummy device");
        return;
    }
    int const nBytes = 2048 * 2 * 2;
    std::vector<unsigned char> buffer((size_t)nBytes, 0);
    SDLTheoraVideo* pMovie = nullptr;
    bool const bExclusive = state.range(0) != 0;
    long nAllocations = 0;
    for (auto _ : state) {
        // A full buffer's worth of sound waits in the queue.
        if (!pMovie || pMovie->getQueuedBytes() < nBytes) {
            if (pMovie && !pMovie->isFinished())
                pMovie->update(0.0f);
            if (!pMovie || pMovie->getQueuedBytes() < nBytes) {
                delete pMovie;
                pMovie = new SDLTheoraVideo();
                pMovie->open("benchsound.ogv");
                pMovie->setExclusiveAudio(bExclusive);
                pMovie->update(0.0f);
                pMovie->play();
            }
        }
        s_nAllocations = 0;
        t_bCountAllocations = true;
        auto start = std::chrono::steady_clock::now();
        SDLTheoraVideo::mixAudio(pMovie, buffer.data(), nBytes);
        auto end = std::chrono::steady_clock::now();
        t_bCountAllocations = false;
        nAllocations += s_nAllocations.load();
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    delete pMovie;
    w.m_pApp->setAudioEnabled(false);
    state.counters["allocations"] = benchmark::Counter((double)nAllocations);
    state.SetBytesProcessed(state.iterations() * nBytes);
    if (nAllocations != 0)
        state.SkipWithError("the callback allocated");
}
BENCHMARK(BM_MixAudio)
    ->ArgName("exclusive")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
