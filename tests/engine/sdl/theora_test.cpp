// The Theora movie decoder: opening (name rules, stream discovery, the
// errors of bad files), the colour conversion and its numbers, frame
// timing on the video clock, forward seek, the sound queue and the mixing
// callback (exclusive or mixed, volume, rate conversion, no allocation),
// the frame log that tells a fault of the player from a stall of the
// machine, and a whole movie played through SDL's disk device with its sound
// in the mixed output.
#include "engine/testutil/movie_test_util.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <stdlib.h>

using namespace movietest;

// Allocation counter for the mixing callback.
#include "engine/testutil/alloc_counter.h"
#include "kel/testutil/table_rows.h"

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(unsigned char const* pPicture, int nWidth, int x, int y)
{
    unsigned char const* p = pPicture + 4 * ((size_t)y * nWidth + x);
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Zero crossings from negative to positive of one channel of interleaved
// stereo, per second, over frames [nFrom, nTo).
double frequencyOf(std::vector<int16_t> const& samples, int nChannel, size_t nFrom, size_t nTo, int nRate)
{
    int nCrossings = 0;
    for (size_t i = nFrom + 1; i < nTo; ++i) {
        if (samples[2 * (i - 1) + nChannel] < 0 && samples[2 * i + nChannel] >= 0)
            ++nCrossings;
    }
    return nCrossings * (double)nRate / (double)(nTo - nFrom);
}

int peakOf(std::vector<int16_t> const& samples, int nChannel)
{
    int nPeak = 0;
    for (size_t i = nChannel; i < samples.size(); i += 2)
        nPeak = std::max(nPeak, std::abs((int)samples[i]));
    return nPeak;
}

// Places where a damaged or partly copied copy of the movie "shapes" may
// end, and whether a test with sound plays it too.
struct Cut {
    char const* psWhere;
    size_t nBytes;
    bool bWithSound;
};

std::vector<Cut> cutsOfShapes(std::string const& sShapes)
{
    std::vector<size_t> ends = pageEnds(sShapes);
    size_t nHeaders = headerLength(sShapes);
    size_t nMiddle = ends.size() / 2;
    return {
        {"in the middle of a page", ends[nMiddle] + (ends[nMiddle + 1] - ends[nMiddle]) / 2, true},
        {"at a page boundary", ends[3 * ends.size() / 4], false},
        // The last page, the end of the sound, is lost with its end mark.
        {"one byte short of the end", sShapes.size() - 1, true},
        {"in the first page of pictures", nHeaders + 100, false},
        {"right after the headers", nHeaders, true},
        {"one byte before the headers end", nHeaders - 1, false},
    };
}

} // namespace

class TheoraTest : public MovieFixture {
protected:
    // A decoder opened on the movie (the test fails when it does not open).
    std::unique_ptr<SDLTheoraVideo> openMovie(char const* psName)
    {
        std::unique_ptr<SDLTheoraVideo> pMovie(new SDLTheoraVideo());
        EXPECT_TRUE(pMovie->open(psName)) << psName;
        return pMovie;
    }

    // The packets of a sample movie, changed by the test, written into the
    // temporary folder under the name.
    void writeMovie(char const* psName, std::vector<Packet> const& packets)
    {
        writePackets(m_temp.file(psName), packets);
    }
};

// ---------------------------------------------------------------------------
// Opening

TEST_F(TheoraTest, OpensTheSampleMoviesWithTheirStreams)
{
    std::unique_ptr<SDLTheoraVideo> pShapes = openMovie("shapes.ogv");
    EXPECT_TRUE(pShapes->isOpened());
    EXPECT_TRUE(pShapes->hasTheora());
    EXPECT_TRUE(pShapes->hasVorbis());
    EXPECT_EQ(320, pShapes->getWidth());
    EXPECT_EQ(240, pShapes->getHeight());
    EXPECT_EQ(0, pShapes->getPixelFormat());
    EXPECT_EQ(44100, pShapes->getVorbisRate());
    EXPECT_EQ(2, pShapes->getVorbisChannels());
    EXPECT_EQ(44100 * 2 * 2, pShapes->getMovieBytesPerSecond());
    EXPECT_NE(nullptr, pShapes->getPicture());
    EXPECT_EQ(0.0f, pShapes->getTime());
    EXPECT_FALSE(pShapes->isFinished());
    EXPECT_FALSE(pShapes->isPlaying());
    EXPECT_FALSE(pShapes->isExclusiveAudio());

    std::unique_ptr<SDLTheoraVideo> pSolid = openMovie("solid444.ogv");
    EXPECT_TRUE(pSolid->hasTheora());
    EXPECT_FALSE(pSolid->hasVorbis());
    EXPECT_EQ(128, pSolid->getWidth());
    EXPECT_EQ(96, pSolid->getHeight());
    EXPECT_EQ(3, pSolid->getPixelFormat());
}

TEST_F(TheoraTest, ChoosesTheSoundRouteFromTheMixersFormat)
{
    struct Case {
        int nFrequency;
        bool bConvert;
        float fRatio;
    } const cases[] = {
        {44100, false, 1.0f},
        {22050, true, 2.0f},
        {48000, true, 44100.0f / 48000.0f},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.nFrequency);
        if (!m_pDriver) {
            openDriver(2048, c.nFrequency);
        } else {
            m_pDriver->shutdown();
            m_pDriver->setFrequency(c.nFrequency);
            ASSERT_TRUE(m_pDriver->init());
        }
        {
            std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
            EXPECT_EQ(c.nFrequency * 4, pMovie->getMixerBytesPerSecond());
            EXPECT_EQ(c.bConvert, pMovie->isConverting());
            if (c.bConvert) {
                EXPECT_FLOAT_EQ(c.fRatio, pMovie->getRateRatio());
                EXPECT_FALSE(pMovie->isMonoToStereo());
            }
        }
    });
}

TEST_F(TheoraTest, MissingFilesAndFilesOutsideFoldersDoNotOpen)
{
    // A pack's file cannot be read from the file system.
    m_pApp->addResourceFile(TAV_BINARY_DIR "/gamedata/common.dat", true);
    ASSERT_TRUE(m_pApp->hasResource("packonly.png"));
    for (char const* psName : {"nosuchmovie.ogv", "packonly.png"}) {
        SDLTheoraVideo movie;
        EXPECT_FALSE(movie.open(psName)) << psName;
        EXPECT_FALSE(movie.isOpened());
        EXPECT_EQ(nullptr, movie.update(0.1f).getObject());
        EXPECT_EQ(0, movie.getWidth());
    }
}

TEST_F(TheoraTest, AbsoluteNamesAndNamesWithDotDotAreRefused)
{
    std::string const sAbsolute = sampleMovie("shapes.ogv");
    for (std::string const& sName : {sAbsolute, std::string("../gamedata/shapes.ogv"),
                                     std::string("movies/../shapes.ogv"), std::string("\\shapes.ogv")}) {
        SDLTheoraVideo movie;
        EXPECT_EQ("Theora : movie name '" + sName + "' refused (absolute or containing '..')",
                  exceptionMessage([&] { movie.open(sName.c_str()); }));
        EXPECT_FALSE(movie.isOpened());
    }
}

TEST_F(TheoraTest, BadFilesAreRefusedWithTheirErrors)
{
    std::string const sShapes = enginetest::readFile(sampleMovie("shapes.ogv"));
    writeFile(m_temp.file("text.ogv"), std::string(10000, 'x'));
    writeFile(m_temp.file("empty.ogv"), "");
    writeFile(m_temp.file("cut.ogv"), sShapes.substr(0, 1000));
    writeFile(m_temp.file("cutvorbis.ogv"), sShapes.substr(0, 5000));

    std::vector<Packet> packets = readPackets(sampleMovie("shapes.ogv"));
    int nTheora = theoraSerial(packets), nVorbis = vorbisSerial(packets);
    ASSERT_NE(-1, nTheora);
    ASSERT_NE(-1, nVorbis);
    // Comment headers whose vendor string is longer than the packet.
    std::vector<Packet> badTheora = packets;
    packetOf(badTheora, nTheora, 1).sData = std::string("\x81theora\xff\xff\xff\x7f", 11);
    writeMovie("badtheora.ogv", badTheora);
    std::vector<Packet> badVorbis = packets;
    packetOf(badVorbis, nVorbis, 1).sData = std::string("\x03vorbis\xff\xff\xff\x7f", 11);
    writeMovie("badvorbis.ogv", badVorbis);

    struct Case {
        char const* psName;
        char const* psMessage;
    } const cases[] = {
        {"text.ogv", "Theora : 'text.ogv' is not an Ogg file"},
        {"empty.ogv", "Theora : 'empty.ogv' is not an Ogg file"},
        {"chime.ogg", "Theora : no Theora stream in 'chime.ogg'"},
        {"cut.ogv", "End of file while searching for codec headers"},
        {"cutvorbis.ogv", "End of file while searching for codec headers"},
        {"badtheora.ogv", "Error parsing Theora stream headers; corrupt stream?"},
        {"badvorbis.ogv", "Error parsing Vorbis stream headers; corrupt stream?"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        SDLTheoraVideo movie;
        EXPECT_EQ(c.psMessage, exceptionMessage([&] { movie.open(c.psName); }));
        // Nothing of a half-open movie is used afterwards.
        EXPECT_EQ(nullptr, movie.update(0.5f).getObject());
        EXPECT_EQ(nullptr, movie.getPicture());
    }
}

TEST_F(TheoraTest, FramesLargerThan4096AreRefusedBeforeAnythingIsAllocated)
{
    std::vector<Packet> packets = readPackets(sampleMovie("shapes.ogv"));
    int nTheora = theoraSerial(packets);
    struct Case {
        char const* psName;
        int nWidth, nHeight; // in pixels, multiples of 16
        char const* psMessage;
    } const cases[] = {
        {"wide.ogv", 8192, 240, "Theora : frame size 8192 x 240 refused (at most 4096 x 4096)"},
        {"tall.ogv", 320, 4112, "Theora : frame size 320 x 4112 refused (at most 4096 x 4096)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psName);
        std::vector<Packet> changed = packets;
        std::string& sIdent = packetOf(changed, nTheora, 0).sData;
        // Frame size in macroblocks (16 bits each), then the picture size
        // (24 bits each), big-endian.
        sIdent[10] = (char)((c.nWidth / 16) >> 8);
        sIdent[11] = (char)(c.nWidth / 16);
        sIdent[12] = (char)((c.nHeight / 16) >> 8);
        sIdent[13] = (char)(c.nHeight / 16);
        for (int i = 0; i < 3; ++i) {
            sIdent[14 + i] = (char)(c.nWidth >> (16 - 8 * i));
            sIdent[17 + i] = (char)(c.nHeight >> (16 - 8 * i));
        }
        writeMovie(c.psName, changed);
        SDLTheoraVideo movie;
        EXPECT_EQ(c.psMessage, exceptionMessage([&] { movie.open(c.psName); }));
        EXPECT_EQ(nullptr, movie.getPicture());
        EXPECT_EQ(0, movie.getWidth());
    }
    // 4096 itself is accepted.
    std::vector<Packet> largest = packets;
    std::string& sIdent = packetOf(largest, nTheora, 0).sData;
    sIdent[10] = 1;
    sIdent[11] = 0;
    sIdent[14] = 0;
    sIdent[15] = 0x10;
    sIdent[16] = 0;
    writeMovie("largest.ogv", largest);
    SDLTheoraVideo movie;
    EXPECT_TRUE(movie.open("largest.ogv"));
    EXPECT_EQ(4096, movie.getWidth());
}

TEST_F(TheoraTest, StreamsOtherThanTheoraAndVorbisAreIgnored)
{
    std::vector<Packet> packets = readPackets(sampleMovie("solid444.ogv"));
    int const nJunk = 0x777;
    // A stream of another kind begins first, and sends packets of its own.
    std::vector<Packet> changed;
    changed.push_back(Packet{nJunk, "\x7fjunk stream", true, false, 0, 0});
    for (Packet const& p : packets) {
        changed.push_back(p);
        if (p.nPacketNo == 2 || p.nPacketNo == 7)
            changed.push_back(Packet{nJunk, "junk data", false, false, p.nPacketNo, p.nPacketNo - 1});
    }
    writeMovie("withjunk.ogv", changed);
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("withjunk.ogv");
    EXPECT_TRUE(pMovie->hasTheora());
    EXPECT_FALSE(pMovie->hasVorbis());
    ImagePtr pFrame = pMovie->update(0.05f);
    ASSERT_TRUE(pFrame);
    Rgba px = pixelAt(pMovie->getPicture(), 128, 64, 48);
    EXPECT_EQ(228, px.r);
}

// ---------------------------------------------------------------------------
// Colour conversion

TEST(TheoraColourTest, TablesHoldTheTruncatedProducts)
{
    SDLTheoraVideo::buildYUVTables();
    struct Case {
        int c, nRedV, nGreenU, nGreenV, nBlueU;
    } const cases[] = {
        {128, 0, 0, 0, 0},
        {255, 173, -42, -88, 219},
        {0, -175, 43, 89, -221},
        {184, 76, -18, -39, 96},
        {96, -43, 10, 22, -55},
        {129, 1, 0, 0, 1},
        {127, -1, 0, 0, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(c.nRedV, SDLTheoraVideo::getRedFromV(c.c));
        EXPECT_EQ(c.nGreenU, SDLTheoraVideo::getGreenFromU(c.c));
        EXPECT_EQ(c.nGreenV, SDLTheoraVideo::getGreenFromV(c.c));
        EXPECT_EQ(c.nBlueU, SDLTheoraVideo::getBlueFromU(c.c));
    }
}

// Planes of a chosen layout for the converters.
struct Planes {
    std::vector<unsigned char> y, u, v;
    yuv_buffer buffer;

    Planes(int nWidth, int nHeight, int nChromaWidth, int nChromaHeight, int nPadding)
    {
        int nYStride = nWidth + nPadding, nCStride = nChromaWidth + nPadding;
        y.assign((size_t)nYStride * nHeight, 0);
        u.assign((size_t)nCStride * nChromaHeight, 128);
        v.assign((size_t)nCStride * nChromaHeight, 128);
        buffer.y_width = nWidth;
        buffer.y_height = nHeight;
        buffer.y_stride = nYStride;
        buffer.uv_width = nChromaWidth;
        buffer.uv_height = nChromaHeight;
        buffer.uv_stride = nCStride;
        buffer.y = y.data();
        buffer.u = u.data();
        buffer.v = v.data();
    }
    void set(int x, int yRow, int nY) { y[(size_t)yRow * buffer.y_stride + x] = (unsigned char)nY; }
    void setChroma(int x, int yRow, int nU, int nV)
    {
        u[(size_t)yRow * buffer.uv_stride + x] = (unsigned char)nU;
        v[(size_t)yRow * buffer.uv_stride + x] = (unsigned char)nV;
    }
    // The same planes seen bottom-up through negative strides.
    void flip()
    {
        buffer.y = y.data() + (size_t)(buffer.y_height - 1) * buffer.y_stride;
        buffer.u = u.data() + (size_t)(buffer.uv_height - 1) * buffer.uv_stride;
        buffer.v = v.data() + (size_t)(buffer.uv_height - 1) * buffer.uv_stride;
        buffer.y_stride = -buffer.y_stride;
        buffer.uv_stride = -buffer.uv_stride;
    }
};

TEST(TheoraColourTest, Converts420InBlocksSharingOneChromaSample)
{
    SDLTheoraVideo::buildYUVTables();
    // 5 x 3 picture: two full 2 x 2 blocks in the first row pair; column 4
    // and row 2 are not written.
    Planes planes(5, 3, 3, 2, 3);
    planes.setChroma(0, 0, 128, 128);
    planes.setChroma(1, 0, 128, 255);
    planes.set(0, 0, 128);
    planes.set(1, 0, 10);
    planes.set(0, 1, 20);
    planes.set(1, 1, 30);
    planes.set(2, 0, 255);
    planes.set(3, 0, 0);
    planes.set(2, 1, 100);
    planes.set(3, 1, 200);
    std::vector<unsigned char> picture(4 * 5 * 4, 7);
    SDLTheoraVideo::convertYUV420(planes.buffer, picture.data(), 5, 3);
    struct Case {
        int x, y;
        Rgba expected;
    } const cases[] = {
        {0, 0, {128, 128, 128, 255}},
        {1, 0, {10, 10, 10, 255}},
        {0, 1, {20, 20, 20, 255}},
        {1, 1, {30, 30, 30, 255}},
        // V 255: R + 173, G - 88.
        {2, 0, {255, 167, 255, 255}},
        {3, 0, {173, 0, 0, 255}},
        {2, 1, {255, 12, 100, 255}},
        {3, 1, {255, 112, 200, 255}},
        {4, 0, {7, 7, 7, 7}},
        {0, 2, {7, 7, 7, 7}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Rgba px = pixelAt(picture.data(), 5, c.x, c.y);
        EXPECT_EQ(c.expected.r, px.r);
        EXPECT_EQ(c.expected.g, px.g);
        EXPECT_EQ(c.expected.b, px.b);
        EXPECT_EQ(c.expected.a, px.a);
    }
}

TEST(TheoraColourTest, TheNumbersOfTheConversion)
{
    SDLTheoraVideo::buildYUVTables();
    struct Case {
        int nY, nU, nV;
        Rgba expected;
    } const cases[] = {
        {128, 128, 128, {128, 128, 128, 255}},
        {255, 128, 255, {255, 167, 255, 255}},
        {0, 255, 0, {0, 47, 219, 255}},
        {152, 96, 184, {228, 123, 97, 255}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.nY) + " " + std::to_string(c.nU) + " " + std::to_string(c.nV));
        Planes planes(2, 2, 1, 1, 0);
        for (int i = 0; i < 4; ++i)
            planes.set(i % 2, i / 2, c.nY);
        planes.setChroma(0, 0, c.nU, c.nV);
        std::vector<unsigned char> picture(4 * 2 * 3, 0);
        SDLTheoraVideo::convertYUV420(planes.buffer, picture.data(), 2, 2);
        Rgba px = pixelAt(picture.data(), 2, 1, 1);
        EXPECT_EQ(c.expected.r, px.r);
        EXPECT_EQ(c.expected.g, px.g);
        EXPECT_EQ(c.expected.b, px.b);
        EXPECT_EQ(255, px.a);
    }
}

TEST(TheoraColourTest, Converts422And444RowByRowWithTheirStrides)
{
    SDLTheoraVideo::buildYUVTables();
    for (bool bFlipped : {false, true}) {
        SCOPED_TRACE(bFlipped ? "negative strides" : "positive strides");
        // 4:2:2: chroma column i serves columns 2i and 2i + 1, one chroma
        // row per row.
        Planes p422(4, 2, 2, 2, 5);
        p422.setChroma(0, 0, 128, 255);
        p422.setChroma(1, 0, 255, 128);
        p422.setChroma(0, 1, 0, 128);
        p422.setChroma(1, 1, 128, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                p422.set(x, y, 100);
        // 4:4:4: a chroma sample per pixel.
        Planes p444(3, 2, 3, 2, 1);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                p444.set(x, y, 100);
                p444.setChroma(x, y, x == 1 ? 255 : 128, y == 1 ? 0 : 128);
            }
        }
        if (bFlipped) {
            // Flipped planes show their rows the other way round.
            p422.flip();
            p444.flip();
        }
        std::vector<unsigned char> pic422(4 * 4 * 3, 0), pic444(4 * 3 * 3, 0);
        SDLTheoraVideo::convertYUV(p422.buffer, pic422.data(), 4, 2, 1, false);
        SDLTheoraVideo::convertYUV(p444.buffer, pic444.data(), 3, 2, 1, true);
        int r0 = bFlipped ? 1 : 0, r1 = 1 - r0;
        // Row 0 of the planes: V 255 for columns 0, 1; U 255 for 2, 3.
        EXPECT_EQ(255, pixelAt(pic422.data(), 4, 1, r0).r);
        EXPECT_EQ(12, pixelAt(pic422.data(), 4, 1, r0).g);
        EXPECT_EQ(100, pixelAt(pic422.data(), 4, 1, r0).b);
        EXPECT_EQ(100, pixelAt(pic422.data(), 4, 2, r0).r);
        EXPECT_EQ(58, pixelAt(pic422.data(), 4, 2, r0).g);
        EXPECT_EQ(255, pixelAt(pic422.data(), 4, 3, r0).b);
        // Row 1: U 0 for columns 0, 1; V 0 for 2, 3.
        EXPECT_EQ(0, pixelAt(pic422.data(), 4, 0, r1).b);
        EXPECT_EQ(143, pixelAt(pic422.data(), 4, 1, r1).g);
        EXPECT_EQ(0, pixelAt(pic422.data(), 4, 3, r1).r);
        EXPECT_EQ(189, pixelAt(pic422.data(), 4, 3, r1).g);

        // 4:4:4 row 0: only column 1 has U 255; row 1 has V 0 throughout.
        EXPECT_EQ(100, pixelAt(pic444.data(), 3, 0, r0).b);
        EXPECT_EQ(255, pixelAt(pic444.data(), 3, 1, r0).b);
        EXPECT_EQ(100, pixelAt(pic444.data(), 3, 2, r0).b);
        EXPECT_EQ(0, pixelAt(pic444.data(), 3, 0, r1).r);
        EXPECT_EQ(0, pixelAt(pic444.data(), 3, 2, r1).r);
        EXPECT_EQ(255, pixelAt(pic444.data(), 3, 2, r1).a);
    }
}

// ---------------------------------------------------------------------------
// Frames on the video clock

TEST_F(TheoraTest, TheSolidMovieShowsTheConvertedColourInItsImages)
{
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("solid444.ogv");
    ImagePtr pFrame = pMovie->update(0.01f);
    ASSERT_TRUE(pFrame);
    // The image wraps the picture buffer: 32 bits, R in the lowest byte.
    EXPECT_EQ(1, factory().m_nFrames);
    EXPECT_EQ((void*)pMovie->getPicture(), factory().m_pLastPixels);
    EXPECT_EQ(32, factory().m_nLastBpp);
    EXPECT_EQ(4 * 128, factory().m_nLastPitch);
    EXPECT_EQ(0x000000FFu, factory().m_anLastMasks[0]);
    EXPECT_EQ(0x0000FF00u, factory().m_anLastMasks[1]);
    EXPECT_EQ(0x00FF0000u, factory().m_anLastMasks[2]);
    EXPECT_EQ(0xFF000000u, factory().m_anLastMasks[3]);
    EXPECT_EQ(128, pFrame->getWidth());
    EXPECT_EQ(96, pFrame->getHeight());
    // Every pixel: Y' 152, Cb 96, Cr 184.
    int nWrong = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            Rgba px = pixelAt(pMovie->getPicture(), 128, x, y);
            nWrong += px.r != 228 || px.g != 123 || px.b != 97 || px.a != 255;
        }
    }
    EXPECT_EQ(0, nWrong);
    for (Point const& pt : {Point(0.0f, 0.0f), Point(127.0f, 95.0f), Point(64.0f, 48.0f)}) {
        Color c = pFrame->getPixel((int)pt.x, (int)pt.y);
        EXPECT_EQ(228, c.getR());
        EXPECT_EQ(123, c.getG());
        EXPECT_EQ(97, c.getB());
        EXPECT_EQ(255, c.getA());
    }
}

TEST_F(TheoraTest, WithoutSoundAFrameComesWheneverTheNextFrameTimeIsReached)
{
    // solid444: 15 frames a second, 15 frames.
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("solid444.ogv");
    float fClock = 0.0f;
    double fLastCeil = 0.0;
    int nFrames = 0, nUpdates = 0;
    while (!pMovie->isFinished() && nUpdates < 200) {
        fClock += 0.021f;
        ImagePtr pFrame = pMovie->update(0.021f);
        ++nUpdates;
        ASSERT_EQ(fClock, pMovie->getTime());
        double fCeil = std::ceil((double)fClock * 15.0);
        bool bDue = fCeil > fLastCeil && fCeil <= 15.0;
        EXPECT_EQ(bDue, (bool)pFrame) << "at " << fClock;
        if (pFrame)
            ++nFrames;
        fLastCeil = std::min(fCeil, 15.0);
    }
    EXPECT_EQ(15, nFrames);
    // The end comes once the clock is past the last frame's time.
    EXPECT_TRUE(pMovie->isFinished());
    EXPECT_GT(pMovie->getTime(), 1.0f);
    EXPECT_LT(pMovie->getTime(), 1.0f + 2 * 0.021f);
    // A finished movie stays finished.
    EXPECT_EQ(nullptr, pMovie->update(0.1f).getObject());
    EXPECT_TRUE(pMovie->isFinished());
}

TEST_F(TheoraTest, AnUpdateSpanningSeveralFramesConvertsOnlyTheLast)
{
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    int const nMaxLevel = pMovie->getPostProcessingLevel();
    ASSERT_GT(nMaxLevel, 0);
    // Audio is not enabled: the video clock rules. Frames 0 to 11 are late
    // at 0.5 s, frame 12 (0.48 to 0.52 s) is shown.
    ImagePtr pFrame = pMovie->update(0.5f);
    ASSERT_TRUE(pFrame);
    EXPECT_EQ(1, factory().m_nFrames);
    EXPECT_EQ(12, shapesFrameNumber(pMovie->getPicture()));
    EXPECT_DOUBLE_EQ(13.0 / 25.0, pMovie->getFrameTime());
    // Every late frame takes one level of post-processing off the next.
    EXPECT_EQ(std::max(0, nMaxLevel - 12), pMovie->getPostProcessingLevel());
    pFrame = pMovie->update(0.31f);
    ASSERT_TRUE(pFrame);
    EXPECT_EQ(2, factory().m_nFrames);
    EXPECT_EQ(20, shapesFrameNumber(pMovie->getPicture()));
}

TEST_F(TheoraTest, SeekingForwardSkipsToTheFrameOfTheNewTime)
{
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    ASSERT_TRUE(pMovie->update(0.1f));
    EXPECT_EQ(2, shapesFrameNumber(pMovie->getPicture()));
    // To the current time: nothing changes.
    pMovie->seek(pMovie->getTime());
    EXPECT_FLOAT_EQ(0.1f, pMovie->getTime());
    EXPECT_EQ(nullptr, pMovie->update(0.001f).getObject());
    // Forward to 1.21 s: frame 30 (1.20 to 1.24 s).
    pMovie->seek(1.21f);
    EXPECT_FLOAT_EQ(1.21f, pMovie->getTime());
    // One update reads at most 10 blocks: the late frames take a few.
    ImagePtr pFrame;
    for (int i = 0; i < 20 && !pFrame; ++i)
        pFrame = pMovie->update(0.0f);
    ASSERT_TRUE(pFrame);
    EXPECT_EQ(30, shapesFrameNumber(pMovie->getPicture()));
    EXPECT_EQ(2, factory().m_nFrames);
    // Backwards is refused.
    EXPECT_EQ("Theora : Backwards seek not implemented\n", exceptionMessage([&] { pMovie->seek(1.0f); }));
    EXPECT_FLOAT_EQ(1.21f, pMovie->getTime());
    // The rest plays on to the end (frame 49).
    int nLast = -1;
    for (int i = 0; i < 100 && !pMovie->isFinished(); ++i) {
        if (pMovie->update(0.02f))
            nLast = shapesFrameNumber(pMovie->getPicture());
    }
    EXPECT_TRUE(pMovie->isFinished());
    EXPECT_EQ(49, nLast);
}

TEST_F(TheoraTest, AMovieCutShortShowsItsWholeFramesAndEnds)
{
    std::string const sShapes = enginetest::readFile(sampleMovie("shapes.ogv"));
    ASSERT_EQ(sShapes.size(), pageEnds(sShapes).back());
    ASSERT_GT(pageEnds(sShapes).size(), 8u);
    int nCut = 0;
    testrows::eachRow(cutsOfShapes(sShapes), [&](Cut const& cut) {
        SCOPED_TRACE(cut.psWhere);
        std::string const sBytes = sShapes.substr(0, cut.nBytes);
        std::string const sName = "cut" + std::to_string(nCut++) + ".ogv";
        writeFile(m_temp.file(sName.c_str()), sBytes);
        if (cut.nBytes < headerLength(sShapes)) {
            SDLTheoraVideo movie;
            EXPECT_EQ("End of file while searching for codec headers",
                      exceptionMessage([&] { movie.open(sName.c_str()); }));
            return;
        }
        int const nFrames = contentsOf(sBytes).nFrames;
        std::unique_ptr<SDLTheoraVideo> pMovie = openMovie(sName.c_str());
        // Audio is not enabled: 20 ms steps of the video clock show every
        // frame of 40 ms.
        std::vector<int> shown;
        for (int i = 0; i < 150 && !pMovie->isFinished(); ++i) {
            if (pMovie->update(0.02f))
                shown.push_back(shapesFrameNumber(pMovie->getPicture()));
        }
        ASSERT_TRUE(pMovie->isFinished());
        std::vector<int> expected((size_t)nFrames);
        for (int i = 0; i < nFrames; ++i)
            expected[(size_t)i] = i;
        EXPECT_EQ(expected, shown);
        // The end comes with the first update past the last frame's time.
        float const fLastEnd = (float)nFrames / 25.0f;
        EXPECT_GT(pMovie->getTime(), fLastEnd);
        EXPECT_LE(pMovie->getTime(), fLastEnd + 0.0201f);
        EXPECT_EQ(nullptr, pMovie->update(0.1f).getObject());
        EXPECT_TRUE(pMovie->isFinished());
    });
}

TEST_F(TheoraTest, DamagedDataBeforeTheLastPagesIsSkippedAndTheMoviePlaysOn)
{
    std::string const sShapes = enginetest::readFile(sampleMovie("shapes.ogv"));
    std::vector<size_t> ends = pageEnds(sShapes);
    // Runs of bytes that look like the start of a page but are none, in
    // front of the last three pages.
    std::string sJunk;
    for (int i = 0; i < 40; ++i)
        sJunk += "OggS" + std::string(30, (char)(i + 1));
    size_t nAt = ends[ends.size() - 4];
    writeFile(m_temp.file("damaged.ogv"), sShapes.substr(0, nAt) + sJunk + sShapes.substr(nAt));
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("damaged.ogv");
    int nLast = -1;
    for (int i = 0; i < 150 && !pMovie->isFinished(); ++i) {
        if (pMovie->update(0.02f))
            nLast = shapesFrameNumber(pMovie->getPicture());
    }
    EXPECT_TRUE(pMovie->isFinished());
    EXPECT_EQ(49, nLast);
    EXPECT_GT(pMovie->getTime(), 2.0f);
}

TEST_F(TheoraTest, StopIsNotImplemented)
{
    SDLTheoraVideo movie;
    EXPECT_EQ("Not implemented", exceptionMessage([&] { movie.stop(); }));
}

// ---------------------------------------------------------------------------
// The frame log of the real-time tests

TEST(FrameLogTest, AFrameLeftOutIsExplainedOnlyByAStallOrAMixerCatchingUp)
{
    // A 25 fps movie and a mixer step of 46 ms. After the start, two
    // updates: the first shows frame 0 (clock 0.01 s) or frame 1 (0.05 s),
    // the second frame 2 (0.09 s), so frame 1 or frame 0 is passed over.
    float const fStep = 2048.0f / 44100.0f;
    struct Case {
        char const* psWhat;
        int nFirstMs; // from the start to the first update
        float fFirstAudio; // the raw audio clock then
        int nFirstFrame;
        int nSecondMs; // from the first update to the second
        float fSecondAudio;
        char const* psUnexplained;
    } const cases[] = {
        {"frame 1 passed over on its own", 5, fStep, 0, 5, 2 * fStep, " missing 1"},
        {"frame 0 passed over on its own", 5, fStep, 1, 5, 2 * fStep, " missing 0"},
        {"the test stalled before the first update", 60, fStep, 1, 5, 2 * fStep, ""},
        {"the mixer caught up before the first update", 5, 2 * fStep, 1, 5, 3 * fStep, ""},
        {"the test stalled before the second update", 5, fStep, 0, 60, 2 * fStep, ""},
        {"the mixer caught up before the second update", 5, fStep, 0, 5, 3 * fStep, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.psWhat);
        FrameLog::Moment now = std::chrono::steady_clock::now();
        FrameLog log(25.0f, fStep);
        log.setClock([&] { return now; });
        log.start(0.0f, 0.0f);
        now += std::chrono::milliseconds(c.nFirstMs);
        log.record(c.nFirstFrame == 0 ? 0.01f : 0.05f, c.fFirstAudio, c.nFirstFrame);
        now += std::chrono::milliseconds(c.nSecondMs);
        log.record(0.09f, c.fSecondAudio, 2);
        EXPECT_EQ(c.psUnexplained, log.unexplained(3));
    }
}

// ---------------------------------------------------------------------------
// Sound: the queue and the mixing callback

class TheoraSoundTest : public TheoraTest {
protected:
    // The mixer on the dummy device, its callbacks held back so that the
    // test calls the movie's callback itself.
    void openHeldMixer(int nFrequency = 44100)
    {
        openDriver(2048, nFrequency);
        SDL_PauseAudio(1);
        SDL_LockAudio(); // waits for a pass that is still running
        SDL_UnlockAudio();
    }

    // The mixer on the dummy device, running in real time: 2048 samples a
    // step, 46 ms. The device runs its first steps back to back; a movie
    // starts after them, as in the game, where the mixer opens long before.
    void openRunningMixer()
    {
        openDriver(2048, 44100);
        audiotest::sleepMs(200);
    }

    // The first nBytes of the movie's sound, as the callback hands them on.
    std::vector<int16_t> mixed(SDLTheoraVideo& movie, int nBytes, int16_t nFill, bool bExclusive)
    {
        std::vector<int16_t> out((size_t)nBytes / 2, nFill);
        movie.setExclusiveAudio(bExclusive);
        SDLTheoraVideo::mixAudio(&movie, reinterpret_cast<unsigned char*>(out.data()), nBytes);
        return out;
    }
};

TEST_F(TheoraSoundTest, SoundIsDecodedAQuarterSecondAheadAndWaitsWhilePaused)
{
    openHeldMixer();
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    EXPECT_EQ(nullptr, pMovie->update(0.0f).getObject());
    EXPECT_GE(pMovie->getSoundDecoded(), 0.25f);
    EXPECT_LT(pMovie->getSoundDecoded(), 0.25f + 0.05f);
    EXPECT_NEAR(pMovie->getSoundDecoded() * 176400.0, pMovie->getQueuedBytes(), 8.0);
    // Not playing: the callback leaves the buffer and the clock alone.
    std::vector<int16_t> out = mixed(*pMovie, 8192, 5, true);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 5; }));
    EXPECT_EQ(0.0f, pMovie->getAudioClock());
    // The movie clock is the audio clock: the updates' time does not count.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(nullptr, pMovie->update(0.1f).getObject());
    EXPECT_EQ(0.0f, pMovie->getTime());
    EXPECT_FLOAT_EQ(0.5f, pMovie->getVideoClock());
}

TEST_F(TheoraSoundTest, TheCallbackCopiesOrMixesTheQueuedSoundAndAdvancesTheClock)
{
    openHeldMixer();
    // Two movies decode the same sound.
    std::unique_ptr<SDLTheoraVideo> pCopy = openMovie("shapes.ogv");
    std::unique_ptr<SDLTheoraVideo> pMix = openMovie("shapes.ogv");
    pCopy->update(0.0f);
    pMix->update(0.0f);
    pCopy->play();
    pMix->play();
    int nQueued = pCopy->getQueuedBytes();
    int const nBytes = 2048 * 4;
    std::vector<int16_t> copied = mixed(*pCopy, nBytes, 1000, true);
    std::vector<int16_t> mixedOut = mixed(*pMix, nBytes, 1000, false);
    EXPECT_EQ(nQueued - nBytes, pCopy->getQueuedBytes());
    EXPECT_FLOAT_EQ((float)nBytes / 176400.0f, pCopy->getAudioClock());
    EXPECT_FLOAT_EQ(pCopy->getAudioClock(), pCopy->getTime());
    int nDifferent = 0;
    for (size_t i = 0; i < copied.size(); ++i) {
        int nSum = std::max(-32768, std::min(32767, copied[i] + 1000));
        nDifferent += mixedOut[i] != nSum;
    }
    EXPECT_EQ(0, nDifferent);
    // 440 Hz on the left, 660 Hz on the right, peaks of about 0.3.
    std::vector<int16_t> more = mixed(*pCopy, 4 * 8192, 0, true);
    EXPECT_NEAR(440.0, frequencyOf(more, 0, 0, more.size() / 2, 44100), 15.0);
    EXPECT_NEAR(660.0, frequencyOf(more, 1, 0, more.size() / 2, 44100), 15.0);
    EXPECT_NEAR(0.3 * 32767, peakOf(more, 0), 600.0);
}

TEST_F(TheoraSoundTest, TheVolumeScalesTheSoundDecodedAfterIt)
{
    openHeldMixer();
    struct Case {
        float fVolume;
    } const cases[] = {{1.0f}, {0.5f}, {0.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fVolume);
        std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
        pMovie->setVolume(c.fVolume);
        pMovie->update(0.0f);
        pMovie->play();
        // Past the fade in.
        mixed(*pMovie, 1024 * 4, 0, true);
        std::vector<int16_t> out = mixed(*pMovie, 8192 * 4, 0, true);
        EXPECT_NEAR(0.3 * 32767 * c.fVolume, peakOf(out, 0), 600.0 * c.fVolume + 1);
    }
}

TEST_F(TheoraSoundTest, TheCallbackAllocatesNothing)
{
    openHeldMixer();
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    pMovie->update(0.0f);
    pMovie->play();
    std::vector<unsigned char> out(2048 * 4);
    int nBefore = pMovie->getQueuedBytes();
    s_nAllocations = 0;
    t_bCountAllocations = true;
    for (int i = 0; i < 4; ++i) {
        SDLTheoraVideo::mixAudio(pMovie.get(), out.data(), (int)out.size());
        pMovie->setExclusiveAudio(!pMovie->isExclusiveAudio());
    }
    t_bCountAllocations = false;
    EXPECT_EQ(0L, s_nAllocations.load());
    // Records were used up and freed on the way.
    EXPECT_EQ(nBefore - 4 * (int)out.size(), pMovie->getQueuedBytes());
}

TEST_F(TheoraSoundTest, SoundAtAnotherRateIsStretchedToTheMixers)
{
    openHeldMixer(22050);
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    ASSERT_TRUE(pMovie->isConverting());
    pMovie->update(0.0f);
    pMovie->play();
    int nQueued = pMovie->getQueuedBytes();
    std::vector<int16_t> out = mixed(*pMovie, 8192, 0, true);
    // Every other 16-bit sample, one at a time: twice the bytes are used.
    EXPECT_EQ(nQueued - 2 * 8192, pMovie->getQueuedBytes());
    EXPECT_FLOAT_EQ(8192.0f / (22050.0f * 4.0f), pMovie->getAudioClock());
}

TEST(TheoraConvertSoundTest, ResamplesAndDoublesMonoWithinTheLimit)
{
    std::vector<int16_t> source = {10, 11, 12, 13, 14, 15, 16, 17};
    struct Case {
        float fRatio;
        bool bMono;
        int nLimit;
        std::vector<int16_t> expected;
        int nLeft; // samples left in the record
    } const cases[] = {
        {1.0f, true, 1000, {10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17}, 0},
        {1.0f, true, 10, {10, 10, 11, 11}, 6},
        {2.0f, false, 1000, {10, 12, 14, 16}, 0},
        {0.5f, false, 12, {10, 10, 11, 11, 12, 12}, 5},
        {1.0f, false, 3, {10}, 7},
        {1.0f, true, 2, {}, 8},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(std::to_string(c.fRatio) + (c.bMono ? " mono" : "") + " limit " + std::to_string(c.nLimit));
        std::vector<unsigned char> data(source.size() * 2);
        memcpy(data.data(), source.data(), data.size());
        SDLTHAudio record{data.data(), data.data(), (int32_t)data.size()};
        std::vector<int16_t> out(64, -1);
        int nBytes = SDLTheoraVideo::convertSound(&record, out.data(), c.nLimit, c.fRatio, c.bMono);
        ASSERT_EQ((int)c.expected.size() * 2, nBytes);
        EXPECT_EQ(c.expected, std::vector<int16_t>(out.begin(), out.begin() + nBytes / 2));
        EXPECT_EQ(c.nLeft * 2, record.m_nSize);
        EXPECT_EQ(data.data() + (source.size() - c.nLeft) * 2, record.m_pCursor);
    });
}

TEST_F(TheoraSoundTest, SeekingDropsTheQueueAndTheSoundThatIsNowLate)
{
    openHeldMixer();
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    pMovie->update(0.0f);
    ASSERT_GT(pMovie->getQueuedBytes(), 0);
    pMovie->seek(1.01f);
    EXPECT_EQ(0, pMovie->getQueuedBytes());
    EXPECT_FLOAT_EQ(1.01f, pMovie->getAudioClock());
    EXPECT_FLOAT_EQ(1.01f, pMovie->getTime());
    // The next updates decode on from where the file stands; what is
    // queued is no more than the quarter second ahead of the clock.
    for (int i = 0; i < 5; ++i)
        pMovie->update(0.0f);
    EXPECT_GE(pMovie->getSoundDecoded(), 1.26f);
    EXPECT_LE(pMovie->getQueuedBytes(), (int)((pMovie->getSoundDecoded() - 1.01f) * 176400.0f) + 4096);
    EXPECT_GT(pMovie->getQueuedBytes(), 0);
    // Frame 25 runs from 1.00 to 1.04 s.
    EXPECT_DOUBLE_EQ(26.0 / 25.0, pMovie->getFrameTime());
    EXPECT_EQ(25, shapesFrameNumber(pMovie->getPicture()));
}

TEST_F(TheoraSoundTest, WhilePausedTheAudioClockStandsStill)
{
    openDriver(2048, 44100);
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    pMovie->play();
    ASSERT_TRUE(audiotest::waitFor([&] { return pMovie->getTime() > 0.1f; }));
    pMovie->pause();
    SDL_LockAudio(); // a pass that is running ends first
    SDL_UnlockAudio();
    float fStopped = pMovie->getTime();
    audiotest::sleepMs(150);
    EXPECT_EQ(fStopped, pMovie->getTime());
    pMovie->play();
    EXPECT_TRUE(audiotest::waitFor([&] { return pMovie->getTime() > fStopped; }));
}

TEST_F(TheoraSoundTest, AMovieCutShortEndsOnceItsSoundHasPlayed)
{
    openRunningMixer();
    std::string const sShapes = enginetest::readFile(sampleMovie("shapes.ogv"));
    int nCut = 0;
    testrows::eachRow(cutsOfShapes(sShapes), [&](Cut const& cut) {
        if (!cut.bWithSound)
            return;
        SCOPED_TRACE(cut.psWhere);
        std::string const sBytes = sShapes.substr(0, cut.nBytes);
        std::string const sName = "cut" + std::to_string(nCut++) + ".ogv";
        writeFile(m_temp.file(sName.c_str()), sBytes);
        Contents const contents = contentsOf(sBytes);
        std::unique_ptr<SDLTheoraVideo> pMovie = openMovie(sName.c_str());
        pMovie->setExclusiveAudio(true);
        pMovie->play();
        FrameLog log(25.0f, 2048.0f / 44100.0f);
        log.start(pMovie->getTime(), pMovie->getAudioClock());
        // Each update is judged against the one before: when more than a
        // frame's time passed from the start of one to the start of the
        // next (the test stalled) or the mixer took more than one step in
        // between (it caught up), the clock leapt and the update may come
        // late; otherwise it saw the clock a moment after the last one did.
        float const fMixStep = 2048.0f / 44100.0f;
        auto lastStart = std::chrono::steady_clock::now();
        float fLastAudio = pMovie->getAudioClock();
        float const fLastEnd = (float)contents.nFrames / 25.0f;
        float const fDue = std::max(fLastEnd, (float)contents.fSoundEnd - 0.25f);
        // The clock before the update that ended the movie and after it,
        // and whether that update came after a leap.
        float fEndBefore = 0.0f, fEndAfter = 0.0f;
        bool bEndLeapt = false;
        std::string sPlayedOn;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pMovie->isFinished() && std::chrono::steady_clock::now() < end) {
            auto const start = std::chrono::steady_clock::now();
            float const fAudio = pMovie->getAudioClock();
            float const fBefore = pMovie->getTime();
            bool const bLeapt =
                start - lastStart > std::chrono::milliseconds(40) || fAudio - fLastAudio > 1.5f * fMixStep;
            lastStart = start;
            fLastAudio = fAudio;
            bool const bFrame = (bool)pMovie->update(0.016f);
            float const fAfter = pMovie->getTime();
            log.record(fAfter, pMovie->getAudioClock(), bFrame ? shapesFrameNumber(pMovie->getPicture()) : -1);
            if (pMovie->isFinished()) {
                fEndBefore = fBefore;
                fEndAfter = fAfter;
                bEndLeapt = bLeapt;
            } else if (fBefore > fDue + 0.1f && !bLeapt && sPlayedOn.empty()) {
                // An update with little to read saw the clock well past the
                // end and left the movie playing.
                sPlayedOn = std::to_string(fBefore);
            }
            audiotest::sleepMs(2);
        }
        ASSERT_TRUE(pMovie->isFinished());
        // The cut's frames in their order. The sound's clock runs on while
        // the loop waits for the machine, and a frame whose time has passed
        // by the next update is passed over: on a busy machine some are,
        // each where the clock leapt.
        for (int nFrame : log.shown()) {
            EXPECT_GE(nFrame, 0);
            EXPECT_LT(nFrame, contents.nFrames);
        }
        EXPECT_EQ("", log.unexplained(contents.nFrames));
        // The end comes once the clock is past the last frame and what is
        // left of the sound is no more than the quarter second decoded
        // ahead, as at the end of a whole movie: a couple of frames later
        // at most, unless the update that ends it came after a leap.
        EXPECT_GE(fEndAfter, fLastEnd);
        EXPECT_EQ("", sPlayedOn) << "the movie played on past " << fDue;
        if (!bEndLeapt) {
            EXPECT_LE(fEndBefore, fDue + 0.1f);
        }
        EXPECT_LE(pMovie->getQueuedBytes(), (int)(0.25f * 176400.0f) + 4096);
        EXPECT_TRUE(audiotest::waitFor([&] { return pMovie->getQueuedBytes() == 0; }));
        EXPECT_EQ(nullptr, pMovie->update(0.1f).getObject());
        EXPECT_TRUE(pMovie->isFinished());
    });
}

TEST_F(TheoraSoundTest, WithTheGamesBufferEveryFrameIsShownInStepWithTheSound)
{
    // The game's mixer: a step of 2048 samples is 46 ms of sound, longer
    // than a frame of the 25 fps movie.
    openRunningMixer();
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    pMovie->setExclusiveAudio(true);
    pMovie->play();
    FrameLog log(25.0f, 2048.0f / 44100.0f);
    log.start(pMovie->getTime(), pMovie->getAudioClock());
    int nOutOfStep = 0, nBackwards = 0, nAhead = 0;
    float fLast = 0.0f;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pMovie->isFinished() && std::chrono::steady_clock::now() < end) {
        float fBefore = pMovie->getTime();
        ImagePtr pFrame = pMovie->update(0.016f);
        float fAfter = pMovie->getTime();
        nBackwards += fBefore < fLast || fAfter < fBefore;
        // The clock never passes the sound the mixer has taken.
        nAhead += fAfter > pMovie->getAudioClock();
        fLast = fAfter;
        int nFrame = -1;
        if (pFrame && !pMovie->isFinished()) {
            nFrame = shapesFrameNumber(pMovie->getPicture());
            // The frame shown is the one of the clock: frame n from n / 25
            // to (n + 1) / 25 seconds.
            nOutOfStep += nFrame > fAfter * 25.0f + 0.01f || nFrame + 1 < fBefore * 25.0f - 0.01f;
        }
        log.record(fAfter, pMovie->getAudioClock(), nFrame);
        audiotest::sleepMs(2);
    }
    ASSERT_TRUE(pMovie->isFinished());
    // Every frame, unless the machine stalled the test or the mixer.
    EXPECT_EQ("", log.unexplained(50));
    EXPECT_EQ(0, nOutOfStep);
    EXPECT_EQ(0, nBackwards);
    EXPECT_EQ(0, nAhead);
}

TEST_F(TheoraSoundTest, AStalledAudioClockHoldsThePicture)
{
    openRunningMixer();
    std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
    pMovie->play();
    ASSERT_TRUE(audiotest::waitFor([&] {
        pMovie->update(0.016f);
        return pMovie->getTime() > 0.5f;
    }));
    // The audio thread waits for the lock before its next step.
    SDL_LockAudio();
    float const fClock = pMovie->getAudioClock();
    // The step mixed last plays out, then the clock stands at its end.
    for (int i = 0; i < 8; ++i) {
        pMovie->update(0.016f);
        audiotest::sleepMs(10);
    }
    EXPECT_EQ(fClock, pMovie->getTime());
    int const nFrames = factory().m_nFrames;
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(nullptr, pMovie->update(0.016f).getObject());
        audiotest::sleepMs(10);
    }
    EXPECT_EQ(nFrames, factory().m_nFrames);
    EXPECT_EQ(fClock, pMovie->getTime());
    // The picture shown is the frame of the sound mixed last.
    EXPECT_GE(pMovie->getFrameTime(), fClock);
    EXPECT_LE(pMovie->getFrameTime(), fClock + 1.0 / 25.0 + 1e-4);
    SDL_UnlockAudio();
    EXPECT_TRUE(audiotest::waitFor([&] {
        pMovie->update(0.016f);
        return pMovie->getTime() > fClock && factory().m_nFrames > nFrames;
    }));
}

// ---------------------------------------------------------------------------
// A whole movie through SDL's disk device

class MovieOutputTest : public TheoraTest {
protected:
    void SetUp() override
    {
        TheoraTest::SetUp();
        m_sFile = m_temp.file("mixed.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_sFile.c_str(), 1);
        // A 2048-frame buffer (46 ms) every 40 ms: a little faster than
        // real time, with room for a busy machine to keep up.
        setenv("SDL_DISKAUDIODELAY", "40", 1);
        openDriver(2048, 44100);
    }

    void TearDown() override
    {
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        TheoraTest::TearDown();
    }

    std::vector<int16_t> output()
    {
        m_pDriver->shutdown();
        std::string sBytes = enginetest::readFile(m_sFile);
        std::vector<int16_t> samples(sBytes.size() / 2);
        memcpy(samples.data(), sBytes.data(), samples.size() * 2);
        return samples;
    }

    std::string m_sFile;
};

TEST_F(MovieOutputTest, AMoviePlaysToItsEndWithItsSoundInTheOutput)
{
    FrameLog log(25.0f, 2048.0f / 44100.0f);
    {
        std::unique_ptr<SDLTheoraVideo> pMovie = openMovie("shapes.ogv");
        pMovie->setExclusiveAudio(true);
        pMovie->play();
        log.start(pMovie->getTime(), pMovie->getAudioClock());
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pMovie->isFinished() && std::chrono::steady_clock::now() < end) {
            bool bFrame = (bool)pMovie->update(0.016f);
            log.record(pMovie->getTime(), pMovie->getAudioClock(), bFrame ? shapesFrameNumber(pMovie->getPicture()) : -1);
            audiotest::sleepMs(3);
        }
        EXPECT_TRUE(pMovie->isFinished());
        EXPECT_GT(pMovie->getTime(), 2.0f);
        // The queue empties into the output before the movie goes.
        audiotest::waitFor([&] { return pMovie->getQueuedBytes() == 0; });
    }
    // The frames follow the sound, every one in order up to the last,
    // though a mixer step (46 ms) is longer than a frame (40 ms).
    EXPECT_EQ("", log.unexplained(50));

    std::vector<int16_t> samples = output();
    // The sound: 2 s of 440 Hz left and 660 Hz right.
    size_t nFirst = 0, nLast = 0;
    bool bAny = false;
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        if (samples[2 * i] != 0 || samples[2 * i + 1] != 0) {
            if (!bAny)
                nFirst = i;
            bAny = true;
            nLast = i;
        }
    }
    ASSERT_TRUE(bAny);
    double fSeconds = (double)(nLast - nFirst + 1) / 44100.0;
    EXPECT_NEAR(2.0, fSeconds, 0.1);
    // No gaps: the decoder kept ahead of the mixer.
    size_t nSilent = 0;
    for (size_t i = nFirst; i <= nLast; ++i)
        nSilent += samples[2 * i] == 0 && samples[2 * i + 1] == 0;
    EXPECT_LT(nSilent, (nLast - nFirst) / 100);
    size_t nMiddle = (nFirst + nLast) / 2;
    EXPECT_NEAR(440.0, frequencyOf(samples, 0, nMiddle - 22050, nMiddle + 22050, 44100), 10.0);
    EXPECT_NEAR(660.0, frequencyOf(samples, 1, nMiddle - 22050, nMiddle + 22050, 44100), 10.0);
    EXPECT_NEAR(0.3 * 32767, peakOf(samples, 0), 600.0);
}
