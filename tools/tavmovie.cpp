// tavmovie: encodes the movies of the game's sample content as Ogg files
// with one Theora video stream and, for movies with sound, one Vorbis
// stream.
//
//   tavmovie NAME FILE [SOUND.wav]
//                         writes the movie NAME to FILE; the story's movies
//                         take their sound from the WAV file (made by
//                         tavsynth), cut or padded with silence to the
//                         movie's length
//   tavmovie --list       prints the movies, one a line
//
// The movies:
// - "shapes": 320 x 240, 4:2:0, 25 frames a second, 50 frames (2 s), over
//   a blue gradient: a white square bouncing from left to right and back, a
//   yellow disc going round once, a red progress bar along the bottom, and
//   the frame number in binary as eight 16 x 16 squares along the top
//   (left edges at x = 16, 32, ... 128, y from 16 to 31; white = 1, black
//   = 0, most significant bit first). Sound: 44100 Hz stereo, a 440 Hz sine
//   on the left channel and 660 Hz on the right, amplitude 0.3, 20 ms fades.
// - "solid444": 128 x 96, 4:4:4, 15 frames a second, 15 frames (1 s), no
//   sound; every pixel of every frame has Y' 152, Cb 96, Cr 184 (see
//   data/README.md for the RGB the player should show).
// - "tiny420" (32 x 32, 4:2:0, 10 frames a second, 4 frames, with the
//   sound of "shapes") and "tiny422" (16 x 16, 4:2:2, 3 frames, no sound):
//   the drawing of "shapes" cut to a few hundred bytes a frame, as seeds of
//   the movie reader's fuzz target.
//
// - "letterbox": 600 x 450 (a 608 x 464 frame), 4:2:0, 25 frames a second,
//   150 frames (6 s), no sound: a dark red field, a white bar growing along
//   y 400 to 420 and a light 30 x 30 square at (20 + 40 s, 20) in second s.
//
// - The story's movies (tools/tavscenes.h draws them), 600 x 450 (a 608 x
//   464 frame), 4:2:0, 25 frames a second, with the sound of a WAV file:
//   "logo" (4 s, the studio's name written by a quill), "harbour" (6 s),
//   "letter" (5 s) and "street" (6 s, a street at night).
//
// A picture whose sides are not multiples of 16 lies at the top left of a
// frame rounded up to them; the picture offset is always 0. Fixed serial
// numbers and no clock make the output repeatable.
#include "tools/tavmedia.h"
#include "tools/tavscenes.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/str.h"

#include <theora/theoraenc.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

using TavMedia::kPi;

// Full-resolution Y'CbCr planes of one frame (chroma is subsampled when the
// frame is handed to the encoder).
struct Frame {
    int nWidth;
    int nHeight;
    unsigned char* pY;
    unsigned char* pCb;
    unsigned char* pCr;
};

typedef void (*DrawFn)(Frame& frame, int nIndex, int nFrames);
typedef void (*SceneFn)(TavScenes::Canvas& canvas, int nIndex, int nFrames);

// Where a movie's sound comes from.
enum SoundKind {
    SOUND_NONE,
    SOUND_TONE, // the test tone (renderTone)
    SOUND_FILE  // the WAV file named on the command line
};

struct MovieSpec {
    char const* psName;
    int nWidth;
    int nHeight;
    int nFps;
    int nFrames;
    th_pixel_fmt ePixelFormat;
    int nQuality;   // 0..63
    SoundKind eSound;
    DrawFn draw;    // draws straight into the planes, or
    SceneFn scene;  // draws an RGB scene
};

// The side of the encoded frame: the picture's side rounded up to the
// 16-pixel blocks of the codec (the picture lies at its top left).
int encodedSide(int nSide)
{
    return (nSide + 15) & ~15;
}

unsigned char clampByte(double v)
{
    if (v < 0.0) return 0;
    if (v > 255.0) return 255;
    return (unsigned char)lround(v);
}

// Stores an RGB colour as Y'CbCr (full-range BT.601 weights).
void putRgb(Frame& frame, int x, int y, double r, double g, double b)
{
    double fY = 0.299 * r + 0.587 * g + 0.114 * b;
    size_t n = (size_t)y * (size_t)frame.nWidth + (size_t)x;
    frame.pY[n] = clampByte(fY);
    frame.pCb[n] = clampByte(128.0 + 0.564 * (b - fY));
    frame.pCr[n] = clampByte(128.0 + 0.713 * (r - fY));
}

void fillRect(Frame& frame, int x0, int y0, int x1, int y1, double r, double g, double b)
{
    KEL_FUNC();
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < frame.nHeight; ++y) {
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < frame.nWidth; ++x) putRgb(frame, x, y, r, g, b);
    }
}

void drawShapes(Frame& frame, int nIndex, int nFrames)
{
    KEL_FUNC();
    int w = frame.nWidth, h = frame.nHeight;
    double t = (double)nIndex / (double)nFrames; // 0 .. 1 over the movie
    for (int y = 0; y < h; ++y) {
        double g = (double)y / (h - 1);
        for (int x = 0; x < w; ++x) putRgb(frame, x, y, 20.0 + 30.0 * g, 40.0 + 60.0 * g, 110.0 + 100.0 * g);
    }
    // The square goes from x = 16 to x = 256 and back.
    int sx = 16 + (int)lround(240.0 * (t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t));
    fillRect(frame, sx, 56, sx + 48, 104, 255, 255, 255);
    // The disc goes round once.
    double cx = 160.0 + 100.0 * cos(2.0 * kPi * t), cy = 160.0 + 30.0 * sin(2.0 * kPi * t);
    for (int y = (int)cy - 21; y <= (int)cy + 21; ++y) {
        for (int x = (int)cx - 21; x <= (int)cx + 21; ++x) {
            if (x >= 0 && y >= 0 && x < w && y < h && hypot(x + 0.5 - cx, y + 0.5 - cy) <= 20.0) {
                putRgb(frame, x, y, 250, 210, 40);
            }
        }
    }
    fillRect(frame, 0, h - 16, (w * (nIndex + 1)) / nFrames, h - 8, 220, 30, 30);
    for (int i = 0; i < 8; ++i) {
        int v = (nIndex >> (7 - i)) & 1 ? 255 : 0;
        fillRect(frame, 16 * (i + 1), 16, 16 * (i + 2), 32, v, v, v);
    }
}

// The colour of the solid movie; data/README.md gives the RGB it becomes.
unsigned char const kSolidY = 152;
unsigned char const kSolidCb = 96;
unsigned char const kSolidCr = 184;

void drawSolid(Frame& frame, int, int)
{
    KEL_FUNC();
    size_t n = (size_t)frame.nWidth * (size_t)frame.nHeight;
    memset(frame.pY, kSolidY, n);
    memset(frame.pCb, kSolidCb, n);
    memset(frame.pCr, kSolidCr, n);
}

// The letterboxed movie: a dark red field, a white bar that grows from the
// left by one step a frame, and a light square that marks each whole second
// (in the second's column of the top row, 40 pixels apart).
void drawLetterbox(Frame& frame, int nIndex, int nFrames)
{
    KEL_FUNC();
    fillRect(frame, 0, 0, frame.nWidth, frame.nHeight, 120, 30, 40);
    fillRect(frame, 0, 400, (600 * (nIndex + 1)) / nFrames, 420, 255, 255, 255);
    int nSecond = nIndex / 25;
    fillRect(frame, 20 + 40 * nSecond, 20, 50 + 40 * nSecond, 50, 230, 230, 120);
}

MovieSpec const s_movies[] = {
    {"shapes", 320, 240, 25, 50, TH_PF_420, 48, SOUND_TONE, drawShapes, NULL},
    {"solid444", 128, 96, 15, 15, TH_PF_444, 63, SOUND_NONE, drawSolid, NULL},
    {"tiny420", 32, 32, 10, 4, TH_PF_420, 16, SOUND_TONE, drawShapes, NULL},
    {"tiny422", 16, 16, 10, 3, TH_PF_422, 16, SOUND_NONE, drawShapes, NULL},
    {"letterbox", 600, 450, 25, 150, TH_PF_420, 40, SOUND_NONE, drawLetterbox, NULL},
    {"logo", 600, 450, 25, 100, TH_PF_420, 48, SOUND_FILE, NULL, TavScenes::drawLogo},
    {"harbour", 600, 450, 25, 150, TH_PF_420, 48, SOUND_FILE, NULL, TavScenes::drawHarbour},
    {"letter", 600, 450, 25, 125, TH_PF_420, 48, SOUND_FILE, NULL, TavScenes::drawLetter},
    {"street", 600, 450, 25, 150, TH_PF_420, 48, SOUND_FILE, NULL, TavScenes::drawStreet},
};
int const s_nMovies = (int)(sizeof s_movies / sizeof s_movies[0]);

// The movie's sound: 440 Hz left, 660 Hz right, with short fades.
void renderTone(float* pOut, int nFrames, int nRate)
{
    KEL_FUNC();
    double fSeconds = (double)nFrames / nRate;
    for (int i = 0; i < nFrames; ++i) {
        double t = (double)i / nRate;
        double fade = t < 0.02 ? t / 0.02 : (fSeconds - t < 0.02 ? (fSeconds - t) / 0.02 : 1.0);
        pOut[2 * i] = (float)(0.3 * fade * sin(2.0 * kPi * 440.0 * t));
        pOut[2 * i + 1] = (float)(0.3 * fade * sin(2.0 * kPi * 660.0 * t));
    }
}

// Encodes the Theora stream of a movie into pages.
class TheoraEncoder {
public:
    TheoraEncoder(MovieSpec const& spec, int nSerial, TavMedia::PageList& pages) : m_pages(pages), m_pEnc(NULL)
    {
        KEL_FUNC();
        th_info info;
        th_info_init(&info);
        info.frame_width = (ogg_uint32_t)encodedSide(spec.nWidth);
        info.frame_height = (ogg_uint32_t)encodedSide(spec.nHeight);
        info.pic_width = (ogg_uint32_t)spec.nWidth;
        info.pic_height = (ogg_uint32_t)spec.nHeight;
        info.pic_x = 0;
        info.pic_y = 0;
        info.fps_numerator = (ogg_uint32_t)spec.nFps;
        info.fps_denominator = 1;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.pixel_fmt = spec.ePixelFormat;
        info.target_bitrate = 0;
        info.quality = spec.nQuality;
        info.keyframe_granule_shift = 6;
        m_pEnc = th_encode_alloc(&info);
        th_info_clear(&info);
        if (!m_pEnc) {
            KEL_THROW(FatalErrorException,
                      KEL::String::format("TheoraEncoder::TheoraEncoder : no encoder for %s", spec.psName));
        }
        ogg_stream_init(&m_stream, nSerial);

        th_comment comment;
        th_comment_init(&comment);
        th_comment_add_tag(&comment, const_cast<char*>("ENCODER"), const_cast<char*>("tavmovie"));
        ogg_packet packet;
        bool bFirst = true;
        int nResult;
        while ((nResult = th_encode_flushheader(m_pEnc, &comment, &packet)) > 0) {
            ogg_stream_packetin(&m_stream, &packet);
            if (bFirst) flush(true); // the identification header alone on the first page
            bFirst = false;
        }
        th_comment_clear(&comment);
        if (nResult < 0) KEL_THROW(FatalErrorException, "TheoraEncoder::TheoraEncoder : header failed");
        flush(true);
    }

    ~TheoraEncoder()
    {
        KEL_FUNC();
        ogg_stream_clear(&m_stream);
        th_encode_free(m_pEnc);
    }

    // Encodes one frame; the last one ends the stream.
    void encode(Frame const& frame, th_pixel_fmt eFormat, bool bLast)
    {
        KEL_FUNC();
        int cw = frame.nWidth, ch = frame.nHeight;
        if (eFormat == TH_PF_420) {
            cw /= 2;
            ch /= 2;
        } else if (eFormat == TH_PF_422) {
            cw /= 2;
        }
        unsigned char* pCb = new unsigned char[(size_t)cw * (size_t)ch];
        unsigned char* pCr = new unsigned char[(size_t)cw * (size_t)ch];
        int sx = frame.nWidth / cw, sy = frame.nHeight / ch;
        for (int y = 0; y < ch; ++y) {
            for (int x = 0; x < cw; ++x) {
                int nCb = 0, nCr = 0;
                for (int j = 0; j < sy; ++j) {
                    for (int i = 0; i < sx; ++i) {
                        size_t n = (size_t)(y * sy + j) * (size_t)frame.nWidth + (size_t)(x * sx + i);
                        nCb += frame.pCb[n];
                        nCr += frame.pCr[n];
                    }
                }
                int nDiv = sx * sy;
                pCb[(size_t)y * cw + x] = (unsigned char)((nCb + nDiv / 2) / nDiv);
                pCr[(size_t)y * cw + x] = (unsigned char)((nCr + nDiv / 2) / nDiv);
            }
        }
        th_ycbcr_buffer buf;
        buf[0].width = frame.nWidth;
        buf[0].height = frame.nHeight;
        buf[0].stride = frame.nWidth;
        buf[0].data = frame.pY;
        buf[1].width = cw;
        buf[1].height = ch;
        buf[1].stride = cw;
        buf[1].data = pCb;
        buf[2] = buf[1];
        buf[2].data = pCr;
        int nResult = th_encode_ycbcr_in(m_pEnc, buf);
        delete[] pCb;
        delete[] pCr;
        if (nResult != 0) {
            KEL_THROW(FatalErrorException, KEL::String::format("TheoraEncoder::encode : frame refused (%d)", nResult));
        }
        ogg_packet packet;
        while ((nResult = th_encode_packetout(m_pEnc, bLast ? 1 : 0, &packet)) > 0) {
            ogg_stream_packetin(&m_stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&m_stream, &page) > 0) m_pages.add(page, pageTime(page), false);
        }
        if (nResult < 0) KEL_THROW(FatalErrorException, "TheoraEncoder::encode : packet failed");
        if (bLast) flush(false);
    }

private:
    TheoraEncoder(TheoraEncoder const&) = delete;
    TheoraEncoder& operator=(TheoraEncoder const&) = delete;

    double pageTime(ogg_page const& page)
    {
        ogg_int64_t nGranule = ogg_page_granulepos(&page);
        return nGranule < 0 ? -1.0 : th_granule_time(m_pEnc, nGranule);
    }

    void flush(bool bHeader)
    {
        KEL_FUNC();
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) > 0) m_pages.add(page, bHeader ? 0.0 : pageTime(page), bHeader);
    }

    TavMedia::PageList& m_pages;
    th_enc_ctx* m_pEnc;
    ogg_stream_state m_stream;
};

// Draws frame nIndex of the movie into the planes.
void drawFrame(MovieSpec const& spec, Frame& frame, int nIndex)
{
    KEL_FUNC();
    if (spec.draw) {
        spec.draw(frame, nIndex, spec.nFrames);
        return;
    }
    TavScenes::Canvas canvas(frame.nWidth, frame.nHeight);
    spec.scene(canvas, nIndex, spec.nFrames);
    for (int y = 0; y < frame.nHeight; ++y) {
        for (int x = 0; x < frame.nWidth; ++x) {
            TavScenes::Rgb c = canvas.at(x, y);
            putRgb(frame, x, y, c.r, c.g, c.b);
        }
    }
}

// The movie's sound as stereo samples of nFrames frames at nRate: the test
// tone, or the WAV file's samples (a mono file on both channels), cut or
// padded with silence to the movie's length.
float* movieSound(MovieSpec const& spec, char const* psSoundPath, int* pnFrames, int* pnRate)
{
    KEL_FUNC();
    int nRate = 44100;
    float* pFile = NULL;
    int nFileFrames = 0, nChannels = 2;
    if (spec.eSound == SOUND_FILE) TavMedia::readWav(psSoundPath, &pFile, &nFileFrames, &nChannels, &nRate);
    int nFrames = (int)(((long)nRate * spec.nFrames) / spec.nFps);
    float* pSamples = new float[(size_t)nFrames * 2];
    if (spec.eSound == SOUND_TONE) {
        renderTone(pSamples, nFrames, nRate);
    } else {
        for (int i = 0; i < nFrames; ++i) {
            for (int c = 0; c < 2; ++c) {
                pSamples[2 * i + c] = i < nFileFrames ? pFile[(size_t)i * nChannels + (nChannels == 2 ? c : 0)] : 0.0f;
            }
        }
        delete[] pFile;
    }
    *pnFrames = nFrames;
    *pnRate = nRate;
    return pSamples;
}

void writeMovie(MovieSpec const& spec, char const* psPath, char const* psSoundPath)
{
    KEL_FUNC();
    TavMedia::PageList video, audio;
    {
        Frame frame;
        frame.nWidth = encodedSide(spec.nWidth);
        frame.nHeight = encodedSide(spec.nHeight);
        size_t n = (size_t)frame.nWidth * (size_t)frame.nHeight;
        unsigned char* pPlanes = new unsigned char[3 * n];
        frame.pY = pPlanes;
        frame.pCb = pPlanes + n;
        frame.pCr = pPlanes + 2 * n;
        try {
            TheoraEncoder encoder(spec, 0x54480001, video);
            for (int i = 0; i < spec.nFrames; ++i) {
                drawFrame(spec, frame, i);
                encoder.encode(frame, spec.ePixelFormat, i == spec.nFrames - 1);
            }
        } catch (...) {
            delete[] pPlanes;
            throw;
        }
        delete[] pPlanes;
    }
    bool bSound = spec.eSound != SOUND_NONE;
    if (bSound) {
        int nRate, nFrames;
        float* pSamples = movieSound(spec, psSoundPath, &nFrames, &nRate);
        try {
            TavMedia::VorbisEncoder encoder(2, nRate, 0.3f, 0x54480002, audio);
            encoder.encode(pSamples, nFrames);
            encoder.finish();
        } catch (...) {
            delete[] pSamples;
            throw;
        }
        delete[] pSamples;
    }
    TavMedia::PageList* lists[2] = {&video, &audio};
    TavMedia::writeOgg(psPath, lists, bSound ? 2 : 1);
}

int run(int argc, char** argv)
{
    KEL_FUNC();
    if (argc == 2 && strcmp(argv[1], "--list") == 0) {
        for (int i = 0; i < s_nMovies; ++i) {
            MovieSpec const& m = s_movies[i];
            printf("%s %dx%d %d fps %d frames %s%s\n", m.psName, m.nWidth, m.nHeight, m.nFps, m.nFrames,
                   m.ePixelFormat == TH_PF_444 ? "4:4:4" : (m.ePixelFormat == TH_PF_422 ? "4:2:2" : "4:2:0"),
                   m.eSound == SOUND_NONE ? "" : (m.eSound == SOUND_FILE ? " with the sound of a WAV file" : " with sound"));
        }
        return 0;
    }
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: tavmovie NAME FILE.ogv [SOUND.wav]\n       tavmovie --list\n");
        return 2;
    }
    for (int i = 0; i < s_nMovies; ++i) {
        if (strcmp(argv[1], s_movies[i].psName) == 0) {
            bool bNeedsSound = s_movies[i].eSound == SOUND_FILE;
            if (bNeedsSound && argc != 4) {
                KEL_THROW(BadParmException, KEL::String::format("tavmovie : the movie '%s' needs a WAV file", argv[1]));
            }
            if (!bNeedsSound && argc == 4) {
                KEL_THROW(BadParmException, KEL::String::format("tavmovie : the movie '%s' takes no WAV file", argv[1]));
            }
            writeMovie(s_movies[i], argv[2], argc == 4 ? argv[3] : NULL);
            return 0;
        }
    }
    KEL_THROW(BadParmException, KEL::String::format("tavmovie : no movie named '%s' (see --list)", argv[1]));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (KEL::Exception const& e) {
        fprintf(stderr, "tavmovie: %s\n", e.getMessage());
        return 1;
    }
}
