// The movie tests' world: the audio tests' application (fake platform, the
// sample folder as resources, a real SDL_mixer on SDL's dummy or disk
// device when a test opens it) with a platform that makes the SDL movie
// decoder and SDL images, counting the frame images it makes. Also: Ogg
// files taken apart into packets and put together again, so tests can
// build broken or unusual movies from the sample ones, and a reader of the
// frame number that the sample movie "shapes" draws along its top.
#ifndef TESTS_ENGINE_MOVIE_TEST_UTIL_H
#define TESTS_ENGINE_MOVIE_TEST_UTIL_H

#include "engine/testutil/audio_test_util.h"

#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_theora.h"
#include "kel/error.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace movietest {

// The SDL image factory, counting the images it makes over caller pixels.
class CountingImageFactory : public SDLImageFactory {
public:
    using SDLImageFactory::createImage;
    ImagePtr createImage(void* pPixels, int nWidth, int nHeight, int nBitsPerPixel, int nPitch,
                         unsigned int nRedMask, unsigned int nGreenMask, unsigned int nBlueMask,
                         unsigned int nAlphaMask) override
    {
        ++m_nFrames;
        m_pLastPixels = pPixels;
        m_nLastBpp = nBitsPerPixel;
        m_nLastPitch = nPitch;
        m_anLastMasks[0] = nRedMask;
        m_anLastMasks[1] = nGreenMask;
        m_anLastMasks[2] = nBlueMask;
        m_anLastMasks[3] = nAlphaMask;
        return SDLImageFactory::createImage(pPixels, nWidth, nHeight, nBitsPerPixel, nPitch, nRedMask, nGreenMask,
                                            nBlueMask, nAlphaMask);
    }

    int m_nFrames = 0;
    void* m_pLastPixels = nullptr;
    int m_nLastBpp = 0;
    int m_nLastPitch = 0;
    unsigned int m_anLastMasks[4] = {0, 0, 0, 0};
};

class MoviePlatform : public enginetest::FakePlatform {
public:
    IVideoSpriteImpl* createVideoStream() override { return m_bDecoders ? new SDLTheoraVideo() : nullptr; }
    ImageFactory* getImageFactory() override { return &m_factory; }

    CountingImageFactory m_factory;
    bool m_bDecoders = true;
};

class MovieFixture : public audiotest::AudioFixture {
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        MoviePlatform* pPlatform = new MoviePlatform;
        m_pApp->setPlatform(pPlatform);
        delete m_pPlatform;
        m_pPlatform = pPlatform;
        m_pVideo = pPlatform->m_pVideo;
        m_pMoviePlatform = pPlatform;
        // Movies written by the tests.
        m_pApp->addResourceFolder(m_temp.path().c_str(), true);
    }

    CountingImageFactory& factory() { return m_pMoviePlatform->m_factory; }

    std::string sampleMovie(char const* psName) const
    {
        return std::string(TAV_BINARY_DIR "/gamedata/") + psName;
    }

    MoviePlatform* m_pMoviePlatform = nullptr;
};

template <class F>
std::string exceptionMessage(F const& f)
{
    try {
        f();
    } catch (KEL::Exception& e) {
        return e.getMessage();
    }
    return "<nothing thrown>";
}

inline void writeFile(std::string const& sPath, std::string const& sBytes)
{
    FILE* pFile = fopen(sPath.c_str(), "wb");
    ASSERT_TRUE(pFile) << sPath;
    if (!sBytes.empty())
        fwrite(sBytes.data(), 1, sBytes.size(), pFile);
    fclose(pFile);
}

// ---------------------------------------------------------------------------
// Ogg files as packets

struct Packet {
    int nSerial;
    std::string sData;
    bool bBos;
    bool bEos;
    int64_t nGranule;
    int64_t nPacketNo;
};

// Every packet of every logical stream, in the order of the pages of the
// Ogg data; what follows the last whole page is left out.
inline std::vector<Packet> packetsOf(std::string const& sBytes)
{
    std::vector<Packet> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* pBuffer = ogg_sync_buffer(&sync, (long)sBytes.size());
    memcpy(pBuffer, sBytes.data(), sBytes.size());
    ogg_sync_wrote(&sync, (long)sBytes.size());
    std::map<int, ogg_stream_state> streams;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        int nSerial = ogg_page_serialno(&page);
        if (!streams.count(nSerial))
            ogg_stream_init(&streams[nSerial], nSerial);
        ogg_stream_pagein(&streams[nSerial], &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&streams[nSerial], &packet) == 1) {
            packets.push_back(Packet{nSerial, std::string((char const*)packet.packet, (size_t)packet.bytes),
                                     packet.b_o_s != 0, packet.e_o_s != 0, (int64_t)packet.granulepos,
                                     (int64_t)packet.packetno});
        }
    }
    for (auto& entry : streams)
        ogg_stream_clear(&entry.second);
    ogg_sync_clear(&sync);
    return packets;
}

// The packets of an Ogg file.
inline std::vector<Packet> readPackets(std::string const& sPath)
{
    return packetsOf(enginetest::readFile(sPath));
}

// Writes the packets as an Ogg file: the beginning-of-stream packets first,
// each on a page of its own, then the others in their order; header packets
// (numbers below 3) end their page at once.
inline void writePackets(std::string const& sPath, std::vector<Packet> const& packets)
{
    std::string sOut;
    std::map<int, ogg_stream_state> streams;
    auto put = [&sOut](ogg_page const& page) {
        sOut.append((char const*)page.header, (size_t)page.header_len);
        sOut.append((char const*)page.body, (size_t)page.body_len);
    };
    auto packetIn = [&streams](Packet const& p) {
        if (!streams.count(p.nSerial))
            ogg_stream_init(&streams[p.nSerial], p.nSerial);
        ogg_packet packet;
        packet.packet = (unsigned char*)p.sData.data();
        packet.bytes = (long)p.sData.size();
        packet.b_o_s = p.bBos ? 1 : 0;
        packet.e_o_s = p.bEos ? 1 : 0;
        packet.granulepos = p.nGranule;
        packet.packetno = p.nPacketNo;
        ogg_stream_packetin(&streams[p.nSerial], &packet);
        return &streams[p.nSerial];
    };
    ogg_page page;
    for (Packet const& p : packets) {
        if (!p.bBos)
            continue;
        ogg_stream_state* pStream = packetIn(p);
        while (ogg_stream_flush(pStream, &page) > 0)
            put(page);
    }
    for (Packet const& p : packets) {
        if (p.bBos)
            continue;
        ogg_stream_state* pStream = packetIn(p);
        if (p.nPacketNo < 3) {
            while (ogg_stream_flush(pStream, &page) > 0)
                put(page);
        } else {
            while (ogg_stream_pageout(pStream, &page) > 0)
                put(page);
        }
    }
    for (auto& entry : streams) {
        while (ogg_stream_flush(&entry.second, &page) > 0)
            put(page);
        ogg_stream_clear(&entry.second);
    }
    writeFile(sPath, sOut);
}

// Where each page of an Ogg file ends, in bytes from the start of the file
// (a file of whole pages, as the sample movies are).
inline std::vector<size_t> pageEnds(std::string const& sBytes)
{
    std::vector<size_t> ends;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* pBuffer = ogg_sync_buffer(&sync, (long)sBytes.size());
    memcpy(pBuffer, sBytes.data(), sBytes.size());
    ogg_sync_wrote(&sync, (long)sBytes.size());
    ogg_page page;
    size_t nEnd = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        nEnd += (size_t)(page.header_len + page.body_len);
        ends.push_back(nEnd);
    }
    ogg_sync_clear(&sync);
    return ends;
}

// The serial number of the stream whose first packet starts with the
// signature ("\x80theora", "\x01vorbis"); -1 when there is none.
inline int findStream(std::vector<Packet> const& packets, char const* psSignature, size_t nLength)
{
    for (Packet const& p : packets) {
        if (p.bBos && p.sData.compare(0, nLength, psSignature, nLength) == 0)
            return p.nSerial;
    }
    return -1;
}

inline int theoraSerial(std::vector<Packet> const& packets)
{
    return findStream(packets, "\x80theora", 7);
}

inline int vorbisSerial(std::vector<Packet> const& packets)
{
    return findStream(packets, "\x01vorbis", 7);
}

// The packet of a stream with that number.
inline Packet& packetOf(std::vector<Packet>& packets, int nSerial, int64_t nPacketNo)
{
    for (Packet& p : packets) {
        if (p.nSerial == nSerial && p.nPacketNo == nPacketNo)
            return p;
    }
    throw std::runtime_error("no such packet");
}

// The length of the header pages at the start of an Ogg file: the longest
// run of whole pages that holds header packets only.
inline size_t headerLength(std::string const& sBytes)
{
    size_t nLength = 0;
    for (size_t nEnd : pageEnds(sBytes)) {
        std::vector<Packet> packets = packetsOf(sBytes.substr(0, nEnd));
        if (std::any_of(packets.begin(), packets.end(), [](Packet const& p) { return p.nPacketNo >= 3; }))
            break;
        nLength = nEnd;
    }
    return nLength;
}

// What the whole pages of a movie hold: its Theora frames, and the end of
// its Vorbis sound in seconds (44100 Hz).
struct Contents {
    int nFrames;
    double fSoundEnd;
};

inline Contents contentsOf(std::string const& sBytes)
{
    std::vector<Packet> packets = packetsOf(sBytes);
    int nTheora = theoraSerial(packets), nVorbis = vorbisSerial(packets);
    Contents contents{0, 0.0};
    for (Packet const& p : packets) {
        if (p.nPacketNo < 3)
            continue;
        if (p.nSerial == nTheora)
            ++contents.nFrames;
        else if (p.nSerial == nVorbis && p.nGranule >= 0)
            contents.fSoundEnd = std::max(contents.fSoundEnd, (double)p.nGranule / 44100.0);
    }
    return contents;
}

// ---------------------------------------------------------------------------
// The movie "shapes": the frame number in binary, eight 16 x 16 squares
// along the top (left edges x = 16, 32, ... 128, y 16 to 31), white 1,
// black 0, most significant bit first.

// The number read from an RGBA picture of the movie's width (320).
inline int shapesFrameNumber(unsigned char const* pPicture, int nWidth = 320)
{
    int nNumber = 0;
    for (int i = 0; i < 8; ++i) {
        int x = 16 * (i + 1) + 8, y = 24;
        unsigned char const* p = pPicture + 4 * ((size_t)y * nWidth + x);
        int nBrightness = (p[0] + p[1] + p[2]) / 3;
        nNumber = 2 * nNumber + (nBrightness > 128 ? 1 : 0);
    }
    return nNumber;
}

// ---------------------------------------------------------------------------
// Which frames a movie played in real time showed, and whether each frame it
// left out is explained. The picture follows the sound, so a frame can only
// be jumped over when the movie clock leaps past it between two updates; a
// leap is explained when the test itself stalled (more than a frame's time
// between updates: a busy machine) or the mixer took more than one step in
// between (it caught up after a stall of its own). A clock that leaps on its
// own, one mixer step at a time, leaves the frames it jumps unexplained.
// The moment the movie starts to play is the first point of the log, so the
// first update is judged as every later one: a first frame is left out only
// when the test or the mixer stalled before that update.
class FrameLog {
public:
    typedef std::chrono::steady_clock::time_point Moment;

    FrameLog(float fFrameRate, float fMixStep) : m_fFrameRate(fFrameRate), m_fMixStep(fMixStep) {}

    // The clock that tells a stall (the steady clock unless a test of the
    // log gives its own).
    void setClock(std::function<Moment()> now) { m_now = std::move(now); }

    // Right after the movie starts to play: its clock and raw audio clock.
    void start(float fTime, float fAudioClock)
    {
        m_steps.clear();
        m_shown.clear();
        m_steps.push_back(Step{fTime, false});
        m_last = m_now();
        m_fLastAudio = fAudioClock;
    }

    // After each update: the movie's clock, its raw audio clock, and the
    // number of the frame the update returned (-1 for none).
    void record(float fTime, float fAudioClock, int nFrame)
    {
        Moment now = m_now();
        Step step;
        step.fTime = fTime;
        step.bExplained = false;
        if (!m_steps.empty()) {
            bool bStalled = now - m_last > std::chrono::microseconds((long)(1e6f / m_fFrameRate));
            bool bCaughtUp = fAudioClock - m_fLastAudio > 1.5f * m_fMixStep;
            step.bExplained = bStalled || bCaughtUp;
        }
        m_steps.push_back(step);
        m_last = now;
        m_fLastAudio = fAudioClock;
        if (nFrame >= 0)
            m_shown.push_back(nFrame);
    }

    std::vector<int> const& shown() const { return m_shown; }

    // The frames of 0 .. nFrames - 1 left out without an explanation, and
    // any frame shown out of order, as text; empty when all is well.
    std::string unexplained(int nFrames) const
    {
        std::string sProblems;
        for (size_t i = 1; i < m_shown.size(); ++i)
            if (m_shown[i] <= m_shown[i - 1])
                sProblems += " frame " + std::to_string(m_shown[i]) + " after " + std::to_string(m_shown[i - 1]);
        for (int n = 0; n < nFrames; ++n) {
            if (std::find(m_shown.begin(), m_shown.end(), n) != m_shown.end())
                continue;
            float fStart = (float)n / m_fFrameRate, fEnd = (float)(n + 1) / m_fFrameRate;
            bool bExplained = false;
            for (size_t i = 1; i < m_steps.size() && !bExplained; ++i)
                bExplained = m_steps[i].bExplained && m_steps[i - 1].fTime < fEnd && m_steps[i].fTime >= fStart;
            if (!bExplained)
                sProblems += " missing " + std::to_string(n);
        }
        return sProblems;
    }

private:
    struct Step {
        float fTime;
        bool bExplained;
    };
    float m_fFrameRate;
    float m_fMixStep;
    std::vector<Step> m_steps;
    std::vector<int> m_shown;
    std::function<Moment()> m_now = [] { return std::chrono::steady_clock::now(); };
    Moment m_last;
    float m_fLastAudio = 0.0f;
};

} // namespace movietest

#endif // TESTS_ENGINE_MOVIE_TEST_UTIL_H
