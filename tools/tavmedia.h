// Shared pieces of our media tools (tavsynth, tavmovie): a repeatable noise
// source, a WAV writer and reader, an Ogg Vorbis stream encoder and an Ogg writer that
// interleaves the pages of several logical streams by time.
//
// Everything is deterministic: fixed seeds, fixed stream serial numbers and
// no clock, so the same build makes the same bytes.
#ifndef TAV_TOOLS_TAVMEDIA_H
#define TAV_TOOLS_TAVMEDIA_H

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace TavMedia {

static double const kPi = 3.14159265358979323846;

// Xorshift noise with a fixed seed: white noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t nSeed) : m_nState(nSeed ? nSeed : 1u) {}
    float next()
    {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 17;
        m_nState ^= m_nState << 5;
        return (float)((double)m_nState / 2147483648.0 - 1.0);
    }

private:
    uint32_t m_nState;
};

// A float sample in [-1, 1] as a signed 16-bit value.
inline int16_t toPcm16(float fSample)
{
    float f = fSample * 32767.0f;
    if (f > 32767.0f) f = 32767.0f;
    if (f < -32768.0f) f = -32768.0f;
    return (int16_t)lrintf(f);
}

// Opens a file for writing; failure throws FileAccessException.
inline FILE* openForWriting(char const* psPath)
{
    KEL_FUNC();
    FILE* pFile = fopen(psPath, "wb");
    if (!pFile) {
        KEL_THROW(FileAccessException, KEL::String::format("openForWriting : can't write '%s'", psPath));
    }
    return pFile;
}

inline void writeBytes(FILE* pFile, void const* pData, size_t nSize, char const* psPath)
{
    KEL_FUNC();
    if (nSize && fwrite(pData, 1, nSize, pFile) != nSize) {
        fclose(pFile);
        KEL_THROW(FileAccessException, KEL::String::format("writeBytes : write to '%s' failed", psPath));
    }
}

inline void closeFile(FILE* pFile, char const* psPath)
{
    KEL_FUNC();
    if (fclose(pFile) != 0) {
        KEL_THROW(FileAccessException, KEL::String::format("closeFile : closing '%s' failed", psPath));
    }
}

inline void putLE(unsigned char* p, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i) p[i] = (unsigned char)(nValue >> (8 * i));
}

// Writes interleaved float samples as a 16-bit PCM WAV file.
inline void writeWav(char const* psPath, float const* pSamples, int nFrames, int nChannels, int nRate)
{
    KEL_FUNC();
    uint32_t nData = (uint32_t)nFrames * (uint32_t)nChannels * 2u;
    unsigned char header[44];
    memcpy(header, "RIFF", 4);
    putLE(header + 4, 36u + nData, 4);
    memcpy(header + 8, "WAVEfmt ", 8);
    putLE(header + 16, 16, 4);                               // format chunk size
    putLE(header + 20, 1, 2);                                // PCM
    putLE(header + 22, (uint32_t)nChannels, 2);
    putLE(header + 24, (uint32_t)nRate, 4);
    putLE(header + 28, (uint32_t)(nRate * nChannels * 2), 4); // bytes per second
    putLE(header + 32, (uint32_t)(nChannels * 2), 2);         // bytes per frame
    putLE(header + 34, 16, 2);                               // bits per sample
    memcpy(header + 36, "data", 4);
    putLE(header + 40, nData, 4);

    FILE* pFile = openForWriting(psPath);
    writeBytes(pFile, header, sizeof header, psPath);
    unsigned char buf[4096];
    int nFill = 0;
    int nCount = nFrames * nChannels;
    for (int i = 0; i < nCount; ++i) {
        putLE(buf + nFill, (uint16_t)toPcm16(pSamples[i]), 2);
        nFill += 2;
        if (nFill == (int)sizeof buf) {
            writeBytes(pFile, buf, (size_t)nFill, psPath);
            nFill = 0;
        }
    }
    writeBytes(pFile, buf, (size_t)nFill, psPath);
    closeFile(pFile, psPath);
}

inline uint32_t getLE(unsigned char const* p, int nBytes)
{
    uint32_t n = 0;
    for (int i = nBytes - 1; i >= 0; --i) n = (n << 8) | p[i];
    return n;
}

// Reads a 16-bit PCM WAV file (as writeWav writes them) as interleaved
// float samples; a file of any other kind throws with its name.
inline void readWav(char const* psPath, float** ppSamples, int* pnFrames, int* pnChannels, int* pnRate)
{
    KEL_FUNC();
    FILE* pFile = fopen(psPath, "rb");
    if (!pFile) KEL_THROW(FileAccessException, KEL::String::format("readWav : can't read '%s'", psPath));
    unsigned char header[12];
    bool bOk = fread(header, 1, 12, pFile) == 12 && memcmp(header, "RIFF", 4) == 0 && memcmp(header + 8, "WAVE", 4) == 0;
    int nChannels = 0, nRate = 0, nBits = 0;
    while (bOk) {
        unsigned char chunk[8];
        if (fread(chunk, 1, 8, pFile) != 8) {
            bOk = false;
            break;
        }
        uint32_t nSize = getLE(chunk + 4, 4);
        if (memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (nSize < 16 || fread(fmt, 1, 16, pFile) != 16 || getLE(fmt, 2) != 1) {
                bOk = false;
                break;
            }
            nChannels = (int)getLE(fmt + 2, 2);
            nRate = (int)getLE(fmt + 4, 4);
            nBits = (int)getLE(fmt + 14, 2);
            if (nSize > 16 && fseek(pFile, (long)(nSize - 16), SEEK_CUR) != 0) bOk = false;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (nChannels < 1 || nChannels > 2 || nRate < 8000 || nRate > 192000 || nBits != 16 ||
                nSize > 256u * 1024u * 1024u) {
                bOk = false;
                break;
            }
            int nCount = (int)(nSize / 2u);
            unsigned char* pRaw = new unsigned char[nSize ? nSize : 1];
            if (fread(pRaw, 1, nSize, pFile) != nSize) {
                delete[] pRaw;
                bOk = false;
                break;
            }
            float* pSamples = new float[(size_t)(nCount ? nCount : 1)];
            for (int i = 0; i < nCount; ++i) pSamples[i] = (float)(int16_t)getLE(pRaw + 2 * i, 2) / 32768.0f;
            delete[] pRaw;
            fclose(pFile);
            *ppSamples = pSamples;
            *pnFrames = nCount / nChannels;
            *pnChannels = nChannels;
            *pnRate = nRate;
            return;
        } else if (fseek(pFile, (long)(nSize + (nSize & 1u)), SEEK_CUR) != 0) {
            bOk = false;
        }
    }
    fclose(pFile);
    KEL_THROW(BadStreamFormatException, KEL::String::format("readWav : '%s' is not a 16-bit PCM WAV file", psPath));
}

// One Ogg page, copied out of libogg's buffers (which the next call on the
// stream reuses).
struct Page {
    unsigned char* pData;
    int nSize;
    double fTime;   // end time of the last packet finished on the page
    bool bHeader;   // carries codec headers
    Page* pNext;
};

// The pages of one logical stream in the order they were made.
class PageList {
public:
    PageList() : m_pFirst(NULL), m_pLast(NULL), m_fLastTime(0.0) {}
    ~PageList()
    {
        KEL_FUNC();
        while (m_pFirst) {
            Page* pNext = m_pFirst->pNext;
            delete[] m_pFirst->pData;
            delete m_pFirst;
            m_pFirst = pNext;
        }
    }

    // Copies the page. A negative time (a page on which no packet ends)
    // takes the time of the page before.
    void add(ogg_page const& page, double fTime, bool bHeader)
    {
        KEL_FUNC();
        if (fTime < 0.0) fTime = m_fLastTime;
        m_fLastTime = fTime;
        Page* p = new Page;
        p->nSize = (int)(page.header_len + page.body_len);
        p->pData = new unsigned char[p->nSize];
        memcpy(p->pData, page.header, (size_t)page.header_len);
        memcpy(p->pData + page.header_len, page.body, (size_t)page.body_len);
        p->fTime = fTime;
        p->bHeader = bHeader;
        p->pNext = NULL;
        if (m_pLast) m_pLast->pNext = p; else m_pFirst = p;
        m_pLast = p;
    }

    Page* first() const { return m_pFirst; }

private:
    PageList(PageList const&) = delete;
    PageList& operator=(PageList const&) = delete;

    Page* m_pFirst;
    Page* m_pLast;
    double m_fLastTime;
};

// Writes the streams as one Ogg file in the order the format wants: the
// first page (beginning of stream) of every stream, then the remaining
// header pages of every stream, then the data pages of all streams merged
// by time (the earlier page first; on equal times the stream listed first).
inline void writeOgg(char const* psPath, PageList* const* ppLists, int nLists)
{
    KEL_FUNC();
    KEL_ASSERT(nLists > 0 && nLists <= 8);
    Page* pNext[8];
    for (int i = 0; i < nLists; ++i) pNext[i] = ppLists[i]->first();

    FILE* pFile = openForWriting(psPath);
    for (int i = 0; i < nLists; ++i) {
        if (pNext[i]) {
            writeBytes(pFile, pNext[i]->pData, (size_t)pNext[i]->nSize, psPath);
            pNext[i] = pNext[i]->pNext;
        }
    }
    for (int i = 0; i < nLists; ++i) {
        while (pNext[i] && pNext[i]->bHeader) {
            writeBytes(pFile, pNext[i]->pData, (size_t)pNext[i]->nSize, psPath);
            pNext[i] = pNext[i]->pNext;
        }
    }
    for (;;) {
        int nBest = -1;
        for (int i = 0; i < nLists; ++i) {
            if (pNext[i] && (nBest < 0 || pNext[i]->fTime < pNext[nBest]->fTime)) nBest = i;
        }
        if (nBest < 0) break;
        writeBytes(pFile, pNext[nBest]->pData, (size_t)pNext[nBest]->nSize, psPath);
        pNext[nBest] = pNext[nBest]->pNext;
    }
    closeFile(pFile, psPath);
}

// Encodes interleaved float samples into one Ogg Vorbis logical stream,
// whose pages go to a PageList.
class VorbisEncoder {
public:
    VorbisEncoder(int nChannels, int nRate, float fQuality, int nSerial, PageList& pages)
        : m_nChannels(nChannels), m_nRate(nRate), m_pages(pages)
    {
        KEL_FUNC();
        vorbis_info_init(&m_info);
        if (vorbis_encode_init_vbr(&m_info, nChannels, nRate, fQuality) != 0) {
            vorbis_info_clear(&m_info);
            KEL_THROW(FatalErrorException,
                      KEL::String::format("VorbisEncoder::VorbisEncoder : no encoder for %d channels at %d Hz",
                                          nChannels, nRate));
        }
        vorbis_comment_init(&m_comment);
        vorbis_comment_add_tag(&m_comment, "ENCODER", "tavmedia");
        vorbis_analysis_init(&m_dsp, &m_info);
        vorbis_block_init(&m_dsp, &m_block);
        ogg_stream_init(&m_stream, nSerial);

        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comment, &code);
        ogg_stream_packetin(&m_stream, &header);
        flush(true); // the identification header alone on the first page
        ogg_stream_packetin(&m_stream, &comment);
        ogg_stream_packetin(&m_stream, &code);
        flush(true);
    }

    ~VorbisEncoder()
    {
        KEL_FUNC();
        ogg_stream_clear(&m_stream);
        vorbis_block_clear(&m_block);
        vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }

    // Adds nFrames frames of interleaved samples.
    void encode(float const* pSamples, int nFrames)
    {
        KEL_FUNC();
        int nDone = 0;
        while (nDone < nFrames) {
            int nChunk = nFrames - nDone < 1024 ? nFrames - nDone : 1024;
            float** ppBuf = vorbis_analysis_buffer(&m_dsp, nChunk);
            for (int i = 0; i < nChunk; ++i) {
                for (int c = 0; c < m_nChannels; ++c) {
                    ppBuf[c][i] = pSamples[(size_t)(nDone + i) * (size_t)m_nChannels + (size_t)c];
                }
            }
            vorbis_analysis_wrote(&m_dsp, nChunk);
            drain();
            nDone += nChunk;
        }
    }

    // Ends the stream: the last packet is marked end of stream and every
    // page is flushed.
    void finish()
    {
        KEL_FUNC();
        vorbis_analysis_wrote(&m_dsp, 0);
        drain();
        flush(false);
    }

private:
    VorbisEncoder(VorbisEncoder const&) = delete;
    VorbisEncoder& operator=(VorbisEncoder const&) = delete;

    double pageTime(ogg_page const& page) const
    {
        ogg_int64_t nGranule = ogg_page_granulepos(&page);
        return nGranule < 0 ? -1.0 : (double)nGranule / (double)m_nRate;
    }

    void drain()
    {
        KEL_FUNC();
        ogg_packet packet;
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, NULL);
            vorbis_bitrate_addblock(&m_block);
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet)) {
                ogg_stream_packetin(&m_stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&m_stream, &page) > 0) m_pages.add(page, pageTime(page), false);
            }
        }
    }

    void flush(bool bHeader)
    {
        KEL_FUNC();
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) > 0) {
            m_pages.add(page, bHeader ? 0.0 : pageTime(page), bHeader);
        }
    }

    int m_nChannels;
    int m_nRate;
    PageList& m_pages;
    vorbis_info m_info;
    vorbis_comment m_comment;
    vorbis_dsp_state m_dsp;
    vorbis_block m_block;
    ogg_stream_state m_stream;
};

} // namespace TavMedia

#endif // TAV_TOOLS_TAVMEDIA_H
