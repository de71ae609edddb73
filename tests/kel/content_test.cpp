// The sample content made by the build (target sample_content) in
// <build>/gamedata: pictures with the sizes and pixel layouts the engine's
// tests rely on, side files that fit their pictures, names in alias files
// and the soundtrack script that resolve, the sample pack, the sounds, and
// the movies decoded with libtheora's legacy decoder (the one the player
// uses).
#include "kel/resourcefile.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string const kGameData = std::string(TAV_BINARY_DIR) + "/gamedata/";

typedef std::vector<unsigned char> Bytes;

Bytes readBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(std::string const& path)
{
    Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

bool fileExists(std::string const& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint32_t be16(Bytes const& b, size_t i) { return (uint32_t)b[i] << 8 | b[i + 1]; }
uint32_t be32(Bytes const& b, size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }
uint32_t le16(Bytes const& b, size_t i) { return (uint32_t)b[i] | (uint32_t)b[i + 1] << 8; }
uint32_t le32(Bytes const& b, size_t i) { return le16(b, i) | le16(b, i + 2) << 16; }

// What a picture file's header says: its size and how many channels it has
// (1 grey, 3 RGB, 4 RGBA); format "" when the header is not understood.
struct PictureInfo {
    std::string format;
    int width = 0, height = 0, channels = 0;
};

PictureInfo pictureInfo(Bytes const& b)
{
    PictureInfo info;
    static unsigned char const png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 26 && memcmp(b.data(), png, 8) == 0 && memcmp(&b[12], "IHDR", 4) == 0 && b[24] == 8) {
        static int const channels[7] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
        info.format = "PNG";
        info.width = (int)be32(b, 16);
        info.height = (int)be32(b, 20);
        info.channels = b[25] < 7 ? channels[b[25]] : 0;
    } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t i = 2;
        while (i + 9 < b.size() && b[i] == 0xFF) {
            unsigned char marker = b[i + 1];
            if (marker >= 0xC0 && marker <= 0xC2) { // baseline, extended or progressive frame
                info.format = "JPEG";
                info.height = (int)be16(b, i + 5);
                info.width = (int)be16(b, i + 7);
                info.channels = b[i + 9];
                break;
            }
            i += 2 + be16(b, i + 2);
        }
    } else if (b.size() >= 18 && b[1] == 0 && b[2] == 2) { // uncompressed truecolour TGA
        info.format = "TGA";
        info.width = (int)le16(b, 12);
        info.height = (int)le16(b, 14);
        info.channels = (b[16] == 32 && (b[17] & 0x0F) == 8) ? 4 : (b[16] == 24 ? 3 : 0);
    }
    return info;
}

PictureInfo pictureInfo(std::string const& name) { return pictureInfo(readBytes(kGameData + name)); }

// The tokens of each line of a text file, without "#" comments and empty
// lines (the reading of our scripts and side files).
std::vector<std::vector<std::string>> lines(std::string const& text)
{
    std::vector<std::vector<std::string>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> tokens;
        std::string w;
        while (words >> w) tokens.push_back(w);
        if (!tokens.empty()) out.push_back(tokens);
    }
    return out;
}

std::string lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

// Whether a resource of that name exists in the folder with one of the
// extensions (the empty one first).
bool folderHas(std::string const& name, std::vector<std::string> const& exts)
{
    for (std::string const& e : exts) {
        if (fileExists(kGameData + name + e)) return true;
    }
    return false;
}

std::vector<std::string> const kImageExts = {"", ".jpg", ".png", ".tga", ".subimage"};
std::vector<std::string> const kSampleExts = {".ogg", ".wav", ".voc"};
std::vector<std::string> const kMusicExts = {".ogg", ".wav", ".xm"};

TEST(ContentPictures, HeadersGiveThePromisedSizesAndChannels)
{
    struct Case {
        char const* name;
        char const* format;
        int width, height, channels;
    } const cases[] = {
        {"background.jpg", "JPEG", 800, 600, 3},
        {"star.png", "PNG", 96, 96, 4},
        {"glow.png", "PNG", 64, 64, 4},
        {"icon40.png", "PNG", 40, 40, 4},
        {"spark.png", "PNG", 12, 12, 4},
        {"sparkramp.png", "PNG", 8, 1, 4},
        {"confetti.png", "PNG", 4, 2, 3},
        {"puff1.png", "PNG", 32, 32, 4},
        {"puff4.png", "PNG", 32, 32, 4},
        {"badge.tga", "TGA", 64, 48, 4},
        {"keyed.png", "PNG", 64, 64, 3},        // truecolour without alpha: the colour key applies
        {"masked.jpg", "JPEG", 128, 128, 3},
        {"masked.alpha.png", "PNG", 128, 128, 3}, // grey mask without alpha: the byte-copy path
        {"frames.png", "PNG", 128, 32, 4},
        {"trimmed.png", "PNG", 40, 30, 4},
        {"walk.png", "PNG", 192, 48, 4},
        {"shadow.png", "PNG", 36, 6, 4},
        {"folderonly.png", "PNG", 32, 32, 4},
        {"shadowed.png", "PNG", 32, 32, 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PictureInfo info = pictureInfo(c.name);
        EXPECT_EQ(c.format, info.format);
        EXPECT_EQ(c.width, info.width);
        EXPECT_EQ(c.height, info.height);
        EXPECT_EQ(c.channels, info.channels);
    }
}

TEST(ContentPictures, TgaRowsAreStoredBottomUpWithTheMarkerTopLeft)
{
    Bytes b = readBytes(kGameData + "badge.tga");
    ASSERT_EQ(18u + 64u * 48u * 4u, b.size() - 26u); // header, pixels, the 26-byte footer
    EXPECT_EQ(0, b[17] & 0x20) << "expected the bottom-up row order";
    // Pixel (x, y) of the picture, y counted from the top, as B, G, R, A.
    auto pixel = [&](int x, int y) { return le32(b, 18 + ((size_t)(47 - y) * 64 + (size_t)x) * 4); };
    EXPECT_EQ(0xFFFFFF00u, pixel(4, 4));   // yellow marker, top left
    EXPECT_EQ(0xFFFF0000u, pixel(40, 10)); // red top half
    EXPECT_EQ(0xFF0000FFu, pixel(40, 40)); // blue bottom half
    EXPECT_EQ(0u, pixel(0, 0) >> 24);      // transparent frame
}

TEST(ContentPictures, SideFilesFitTheirPictures)
{
    // The colour-key marker sits beside its picture (its name is the
    // picture's without the extension).
    EXPECT_TRUE(fileExists(kGameData + "keyed.colorkey"));

    // A mask is at least as large as its picture.
    PictureInfo picture = pictureInfo("masked.jpg"), mask = pictureInfo("masked.alpha.png");
    EXPECT_GE(mask.width, picture.width);
    EXPECT_GE(mask.height, picture.height);

    // The sub-image: five fields on one line, split on single spaces, cutting
    // a rectangle inside its source.
    std::string sub = readText(kGameData + "frame2.subimage");
    ASSERT_EQ(std::string::npos, sub.find('\t'));
    std::vector<std::vector<std::string>> subLines = lines(sub);
    ASSERT_EQ(1u, subLines.size());
    ASSERT_EQ(5u, subLines[0].size());
    PictureInfo source = pictureInfo(subLines[0][0] + ".png");
    int x = atoi(subLines[0][1].c_str()), y = atoi(subLines[0][2].c_str());
    int w = atoi(subLines[0][3].c_str()), h = atoi(subLines[0][4].c_str());
    EXPECT_EQ("PNG", source.format);
    EXPECT_EQ(32, w);
    EXPECT_EQ(32, h);
    EXPECT_LE(x + w, source.width);
    EXPECT_LE(y + h, source.height);

    // The side file: only "vcanvas" lines of four numbers, and the canvas holds
    // the stored block.
    PictureInfo block = pictureInfo("trimmed.png");
    std::vector<std::vector<std::string>> spec = lines(readText(kGameData + "trimmed.spec"));
    ASSERT_EQ(1u, spec.size());
    ASSERT_EQ(5u, spec[0].size());
    EXPECT_EQ("vcanvas", spec[0][0]);
    int cw = atoi(spec[0][1].c_str()), ch = atoi(spec[0][2].c_str());
    int px = atoi(spec[0][3].c_str()), py = atoi(spec[0][4].c_str());
    EXPECT_GT(cw, block.width);
    EXPECT_GT(ch, block.height);
    EXPECT_LE(px + block.width, cw);
    EXPECT_LE(py + block.height, ch);
    EXPECT_GT(px, 0);
    EXPECT_GT(py, 0);

    // The walking figure's cells: walkN is cell N - 1 of the sheet, and the
    // shadow's canvas is one cell.
    PictureInfo sheet = pictureInfo("walk.png");
    testrows::eachRow({1, 2, 3, 4}, [&](int n) {
        SCOPED_TRACE(n);
        std::string sName = "walk" + std::to_string(n) + ".subimage";
        std::vector<std::vector<std::string>> cell = lines(readText(kGameData + sName));
        ASSERT_EQ(1u, cell.size());
        ASSERT_EQ(5u, cell[0].size());
        EXPECT_EQ("walk", cell[0][0]);
        EXPECT_EQ(48 * (n - 1), atoi(cell[0][1].c_str()));
        EXPECT_EQ(48, atoi(cell[0][3].c_str()));
        EXPECT_LE(atoi(cell[0][1].c_str()) + 48, sheet.width);
        EXPECT_EQ(sheet.height, atoi(cell[0][4].c_str()));
    });
    PictureInfo shadow = pictureInfo("shadow.png");
    std::vector<std::vector<std::string>> shadowSpec = lines(readText(kGameData + "shadow.spec"));
    ASSERT_EQ(1u, shadowSpec.size());
    ASSERT_EQ(5u, shadowSpec[0].size());
    EXPECT_EQ(48, atoi(shadowSpec[0][1].c_str()));
    EXPECT_EQ(48, atoi(shadowSpec[0][2].c_str()));
    EXPECT_LE(atoi(shadowSpec[0][3].c_str()) + shadow.width, 48);
    EXPECT_LE(atoi(shadowSpec[0][4].c_str()) + shadow.height, 48);
}

TEST(ContentScripts, EveryNameResolves)
{
    // Alias files: pairs whose target exists.
    testrows::eachRow(lines(lower(readText(kGameData + "image-alias.txt"))), [&](auto const& line) {
        ASSERT_GE(line.size(), 2u);
        EXPECT_TRUE(folderHas(line[1], kImageExts)) << "image alias target " << line[1];
        EXPECT_FALSE(folderHas(line[0], kImageExts)) << "alias " << line[0] << " hides a picture";
    });
    testrows::eachRow(lines(lower(readText(kGameData + "resource-alias.txt"))), [&](auto const& line) {
        ASSERT_GE(line.size(), 2u);
        EXPECT_TRUE(folderHas(line[1], kMusicExts) || folderHas(line[1], kSampleExts)) << line[1];
    });

    // The soundtrack script: known keywords with their token counts, and
    // every track and sample present.
    std::map<std::string, size_t> const tokens = {{"context", 2}, {"backgroundmusic", 2}, {"loop", 2},
                                                  {"backgroundmusicdelay", 3}, {"environmentsound", 2},
                                                  {"randomsound", 4}};
    std::set<std::string> contexts;
    testrows::eachRow(lines(readText(kGameData + "soundtracks.txt")), [&](auto const& line) {
        std::string key = lower(line[0]);
        ASSERT_TRUE(tokens.count(key)) << line[0];
        EXPECT_EQ(tokens.at(key), line.size()) << line[0];
        std::string arg = lower(line[1]);
        if (key == "context") {
            EXPECT_TRUE(contexts.insert(arg).second) << "context defined twice: " << arg;
        } else if (key == "backgroundmusic") {
            EXPECT_TRUE(folderHas(arg, kMusicExts)) << arg;
        } else if (key == "environmentsound" || key == "randomsound") {
            EXPECT_TRUE(folderHas(arg, kSampleExts)) << arg;
        }
        if (key == "backgroundmusicdelay" || key == "randomsound") {
            EXPECT_LE(atof(line[line.size() - 2].c_str()), atof(line.back().c_str())) << "minimum above maximum";
        }
    });
    EXPECT_EQ((std::set<std::string>{"menu", "scene"}), contexts);
}

TEST(ContentPack, CommonPackHoldsThePackPicturesAndTheFolderOneIsLoose)
{
    ASSERT_TRUE(fileExists(kGameData + "common.dat")) << "the pack is made by krfpack";
    KEL::ResourceFile pack((kGameData + "common.dat").c_str());
    std::set<std::string> names;
    KEL::List<KEL::String> list = pack.getResourceNames();
    for (int i = 0; i < list.getLength(); ++i) names.insert((char const*)list.getAt(i));
    // With the game's start-up pictures.
    EXPECT_EQ((std::set<std::string>{"packonly.png", "shadowed.png", "splash1.png", "splash2.png", "icon_big.png",
                                     "cursor_default.png"}),
              names);

    // The lookup order shows on these three: packonly only in the pack,
    // folderonly only in the folder, shadowed in both with other pixels.
    EXPECT_FALSE(fileExists(kGameData + "packonly.png"));
    EXPECT_FALSE(pack.exists("folderonly.png"));
    KEL::SmartPtr<KEL::Resource> packed(pack.getResource("shadowed.png"));
    ASSERT_TRUE(notNULL(packed));
    Bytes packedBytes((unsigned char*)packed->getData(), (unsigned char*)packed->getData() + packed->getSize());
    EXPECT_NE(readBytes(kGameData + "shadowed.png"), packedBytes);
    PictureInfo info = pictureInfo(packedBytes);
    EXPECT_EQ("PNG", info.format);
    EXPECT_EQ(32, info.width);
}

TEST(ContentSounds, WavClickIsMono16BitAt44100)
{
    Bytes b = readBytes(kGameData + "click.wav");
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(0, memcmp(b.data(), "RIFF", 4));
    EXPECT_EQ(0, memcmp(&b[8], "WAVEfmt ", 8));
    EXPECT_EQ(1u, le16(b, 20));     // PCM
    EXPECT_EQ(1u, le16(b, 22));     // channels
    EXPECT_EQ(44100u, le32(b, 24)); // rate
    EXPECT_EQ(16u, le16(b, 34));    // bits
    EXPECT_EQ(0, memcmp(&b[36], "data", 4));
    EXPECT_EQ(1764u * 2u, le32(b, 40));
    EXPECT_EQ(44u + 1764u * 2u, b.size());
}

TEST(ContentSounds, WavStepIsMono16BitAt44100)
{
    Bytes b = readBytes(kGameData + "step.wav");
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(0, memcmp(b.data(), "RIFF", 4));
    EXPECT_EQ(1u, le16(b, 22));     // channels
    EXPECT_EQ(44100u, le32(b, 24)); // rate
    EXPECT_EQ(16u, le16(b, 34));    // bits
    EXPECT_EQ(5292u * 2u, le32(b, 40)); // 0.12 s
}

// Decodes an Ogg Vorbis file completely with libvorbisfile.
struct DecodedSound {
    long rate = 0;
    int channels = 0;
    long frames = 0;
    float peak = 0.0f;
    std::vector<long> signChanges; // per channel
};

DecodedSound decodeVorbis(std::string const& path)
{
    DecodedSound out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    vorbis_info* vi = ov_info(&vf, -1);
    out.rate = vi->rate;
    out.channels = vi->channels;
    out.signChanges.assign((size_t)out.channels, 0);
    std::vector<float> last((size_t)out.channels, 0.0f);
    for (;;) {
        float** pcm;
        int section;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        for (int c = 0; c < out.channels; ++c) {
            for (long i = 0; i < n; ++i) {
                float v = pcm[c][i];
                out.peak = fmaxf(out.peak, fabsf(v));
                if ((v >= 0.0f) != (last[(size_t)c] >= 0.0f)) ++out.signChanges[(size_t)c];
                last[(size_t)c] = v;
            }
        }
        out.frames += n;
    }
    ov_clear(&vf);
    return out;
}

TEST(ContentSounds, VorbisSoundsAreStereo44100WithTheirLengths)
{
    struct Case {
        char const* name;
        long frames;
    } const cases[] = {
        {"chime.ogg", 66150}, {"wind.ogg", 132300}, {"track1.ogg", 176400}, {"track2.ogg", 132300},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedSound s = decodeVorbis(kGameData + c.name);
        EXPECT_EQ(44100, s.rate);
        EXPECT_EQ(2, s.channels);
        EXPECT_EQ(c.frames, s.frames);
        EXPECT_GT(s.peak, 0.1f) << "silent";
        EXPECT_LT(s.peak, 1.0f) << "clipped";
    }
}

// Reads an Ogg movie the way the player does: the first Theora and the
// first Vorbis stream, found on the beginning-of-stream pages, decoded with
// the legacy theora_* interface and libvorbis.
class MovieReader {
public:
    explicit MovieReader(std::string const& path) : m_file(fopen(path.c_str(), "rb"))
    {
        ogg_sync_init(&m_sync);
        theora_info_init(&m_ti);
        theora_comment_init(&m_tc);
        vorbis_info_init(&m_vi);
        vorbis_comment_init(&m_vc);
    }

    ~MovieReader()
    {
        if (m_bTheoraDecoding) theora_clear(&m_td);
        if (m_bVorbisDecoding) {
            vorbis_block_clear(&m_vb);
            vorbis_dsp_clear(&m_vd);
        }
        if (m_nTheoraHeaders) ogg_stream_clear(&m_to);
        if (m_nVorbisHeaders) ogg_stream_clear(&m_vo);
        vorbis_comment_clear(&m_vc);
        vorbis_info_clear(&m_vi);
        theora_comment_clear(&m_tc);
        theora_info_clear(&m_ti);
        ogg_sync_clear(&m_sync);
        if (m_file) fclose(m_file);
    }

    // Reads the headers and then every packet; calls onFrame for each
    // decoded video frame. Returns false with a reason on any fault.
    bool read(std::function<void(yuv_buffer const&, int)> const& onFrame, std::string* pWhy)
    {
        if (!m_file) return fail(pWhy, "cannot open");
        ogg_page page;
        // Beginning-of-stream pages: identify the streams.
        bool bHeadersDone = false;
        while (!bHeadersDone) {
            if (!nextPage(&page)) return fail(pWhy, "end of file among the first pages");
            if (!ogg_page_bos(&page)) {
                queue(page);
                bHeadersDone = true;
                break;
            }
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            ogg_packet op;
            ogg_stream_packetout(&test, &op);
            if (!m_nTheoraHeaders && theora_decode_header(&m_ti, &m_tc, &op) >= 0) {
                memcpy(&m_to, &test, sizeof test);
                m_nTheoraHeaders = 1;
            } else if (!m_nVorbisHeaders && vorbis_synthesis_headerin(&m_vi, &m_vc, &op) >= 0) {
                memcpy(&m_vo, &test, sizeof test);
                m_nVorbisHeaders = 1;
            } else {
                ogg_stream_clear(&test);
                ++m_nOtherStreams;
            }
        }
        // The remaining headers.
        while ((m_nTheoraHeaders && m_nTheoraHeaders < 3) || (m_nVorbisHeaders && m_nVorbisHeaders < 3)) {
            ogg_packet op;
            while (m_nTheoraHeaders && m_nTheoraHeaders < 3 && ogg_stream_packetout(&m_to, &op) > 0) {
                if (theora_decode_header(&m_ti, &m_tc, &op) < 0) return fail(pWhy, "bad Theora header");
                ++m_nTheoraHeaders;
            }
            while (m_nVorbisHeaders && m_nVorbisHeaders < 3 && ogg_stream_packetout(&m_vo, &op) > 0) {
                if (vorbis_synthesis_headerin(&m_vi, &m_vc, &op) < 0) return fail(pWhy, "bad Vorbis header");
                ++m_nVorbisHeaders;
            }
            if ((m_nTheoraHeaders && m_nTheoraHeaders < 3) || (m_nVorbisHeaders && m_nVorbisHeaders < 3)) {
                if (!nextPage(&page)) return fail(pWhy, "end of file among the headers");
                queue(page);
            }
        }
        if (m_nTheoraHeaders) {
            theora_decode_init(&m_td, &m_ti);
            m_bTheoraDecoding = true;
        }
        if (m_nVorbisHeaders) {
            vorbis_synthesis_init(&m_vd, &m_vi);
            vorbis_block_init(&m_vd, &m_vb);
            m_bVorbisDecoding = true;
        }
        // Data: drain both streams after every page.
        for (;;) {
            ogg_packet op;
            while (m_bTheoraDecoding && ogg_stream_packetout(&m_to, &op) > 0) {
                if (theora_decode_packetin(&m_td, &op) < 0) return fail(pWhy, "bad Theora packet");
                yuv_buffer yuv;
                if (theora_decode_YUVout(&m_td, &yuv) != 0) return fail(pWhy, "no frame");
                onFrame(yuv, frames++);
            }
            while (m_bVorbisDecoding && ogg_stream_packetout(&m_vo, &op) > 0) {
                if (vorbis_synthesis(&m_vb, &op) == 0) vorbis_synthesis_blockin(&m_vd, &m_vb);
                float** pcm;
                int n;
                while ((n = vorbis_synthesis_pcmout(&m_vd, &pcm)) > 0) {
                    soundFrames += n;
                    vorbis_synthesis_read(&m_vd, n);
                }
            }
            if (!nextPage(&page)) break;
            queue(page);
        }
        return true;
    }

    theora_info const& theora() const { return m_ti; }
    vorbis_info const& vorbis() const { return m_vi; }
    bool hasTheora() const { return m_nTheoraHeaders == 3; }
    bool hasVorbis() const { return m_nVorbisHeaders == 3; }
    int otherStreams() const { return m_nOtherStreams; }

    int frames = 0;
    long soundFrames = 0;
    // An end-of-stream page was seen (the player's end test needs it).
    bool theoraEnded = false, vorbisEnded = false;
    // The largest step back in time from one data page to the next, in
    // file order across both streams: small when the streams are
    // interleaved.
    double largestStepBack = 0.0;

private:
    static bool fail(std::string* pWhy, char const* psWhy)
    {
        *pWhy = psWhy;
        return false;
    }

    bool nextPage(ogg_page* pPage)
    {
        while (ogg_sync_pageout(&m_sync, pPage) != 1) {
            char* buf = ogg_sync_buffer(&m_sync, 4096);
            size_t n = fread(buf, 1, 4096, m_file);
            if (n == 0) return false;
            ogg_sync_wrote(&m_sync, (long)n);
        }
        return true;
    }

    void queue(ogg_page& page)
    {
        int serial = ogg_page_serialno(&page);
        double t = -1.0;
        if (m_nTheoraHeaders && serial == m_to.serialno) {
            ogg_stream_pagein(&m_to, &page);
            if (ogg_page_eos(&page)) theoraEnded = true;
            if (m_bTheoraDecoding && ogg_page_granulepos(&page) >= 0) {
                t = theora_granule_time(&m_td, ogg_page_granulepos(&page));
            }
        }
        if (m_nVorbisHeaders && serial == m_vo.serialno) {
            ogg_stream_pagein(&m_vo, &page);
            if (ogg_page_eos(&page)) vorbisEnded = true;
            if (m_bVorbisDecoding && ogg_page_granulepos(&page) >= 0) {
                t = (double)ogg_page_granulepos(&page) / m_vi.rate;
            }
        }
        if (t >= 0.0) {
            largestStepBack = fmax(largestStepBack, m_fLastPageTime - t);
            m_fLastPageTime = t;
        }
    }

    FILE* m_file;
    ogg_sync_state m_sync;
    ogg_stream_state m_to, m_vo;
    theora_info m_ti;
    theora_comment m_tc;
    theora_state m_td;
    vorbis_info m_vi;
    vorbis_comment m_vc;
    vorbis_dsp_state m_vd;
    vorbis_block m_vb;
    int m_nTheoraHeaders = 0, m_nVorbisHeaders = 0, m_nOtherStreams = 0;
    bool m_bTheoraDecoding = false, m_bVorbisDecoding = false;
    double m_fLastPageTime = 0.0;
};

TEST(ContentMovies, ShapesMovieIs320x240For2SecondsWithStereoSoundAndNumberedFrames)
{
    MovieReader movie(kGameData + "shapes.ogv");
    std::vector<int> numbers;
    std::string why;
    bool ok = movie.read(
        [&](yuv_buffer const& yuv, int) {
            // The frame number in binary: eight squares along the top, centres
            // at (24 + 16 i, 24), white for 1, most significant bit first.
            int n = 0;
            for (int i = 0; i < 8; ++i) n = n * 2 + (yuv.y[24 * yuv.y_stride + 24 + 16 * i] > 128 ? 1 : 0);
            numbers.push_back(n);
        },
        &why);
    ASSERT_TRUE(ok) << why;
    ASSERT_TRUE(movie.hasTheora());
    ASSERT_TRUE(movie.hasVorbis());
    EXPECT_EQ(0, movie.otherStreams());

    theora_info const& ti = movie.theora();
    EXPECT_EQ(320u, ti.width);
    EXPECT_EQ(240u, ti.height);
    EXPECT_EQ(320u, ti.frame_width);
    EXPECT_EQ(240u, ti.frame_height);
    EXPECT_EQ(0u, ti.offset_x);
    EXPECT_EQ(0u, ti.offset_y);
    EXPECT_EQ(OC_PF_420, ti.pixelformat);
    EXPECT_EQ(2.0, (double)movie.frames * ti.fps_denominator / ti.fps_numerator);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[(size_t)i] = i;
    EXPECT_EQ(expected, numbers);

    EXPECT_EQ(44100, movie.vorbis().rate);
    EXPECT_EQ(2, movie.vorbis().channels);
    EXPECT_EQ(88200, movie.soundFrames);
    EXPECT_TRUE(movie.theoraEnded);
    EXPECT_TRUE(movie.vorbisEnded);
    EXPECT_LT(movie.largestStepBack, 0.5) << "the streams are not interleaved";
}

// The logo movie and the case movies: 600 x 450 (the size the video
// cutscene centres), each a drawn scene and not a field of one colour or a
// test pattern in a corner, with a stereo sound that is heard.
TEST(ContentMovies, StoryMoviesAre600By450ScenesWithSound)
{
    struct {
        char const* psFile;
        double fSeconds;
    } const movies[] = {{"quillmark.ogv", 4.0}, {"harbour.ogv", 6.0}, {"letter.ogv", 5.0}, {"street_night.ogv", 6.0}};
    testrows::eachRow(movies, [&](auto const& m) {
        SCOPED_TRACE(m.psFile);
        MovieReader movie(kGameData + m.psFile);
        // Per frame: the spread of the luma over a grid of the whole
        // picture, and of its four corners' quarters.
        int nWidestSpread = 0, nCornersLit = 0;
        std::string why;
        bool ok = movie.read(
            [&](yuv_buffer const& yuv, int) {
                int nMin = 255, nMax = 0;
                for (int y = 10; y < 450; y += 20) {
                    for (int x = 10; x < 600; x += 20) {
                        int v = yuv.y[y * yuv.y_stride + x];
                        nMin = std::min(nMin, v);
                        nMax = std::max(nMax, v);
                    }
                }
                nWidestSpread = std::max(nWidestSpread, nMax - nMin);
                int nLit = 0;
                for (auto xy : {std::make_pair(40, 40), std::make_pair(560, 40), std::make_pair(40, 410),
                                std::make_pair(560, 410)})
                    nLit += yuv.y[xy.second * yuv.y_stride + xy.first] > 6 ? 1 : 0;
                nCornersLit = std::max(nCornersLit, nLit);
            },
            &why);
        ASSERT_TRUE(ok) << why;
        ASSERT_TRUE(movie.hasTheora());
        theora_info const& ti = movie.theora();
        EXPECT_EQ(600u, ti.frame_width);
        EXPECT_EQ(450u, ti.frame_height);
        EXPECT_EQ(OC_PF_420, ti.pixelformat);
        EXPECT_EQ(m.fSeconds, (double)movie.frames * ti.fps_denominator / ti.fps_numerator);
        EXPECT_GT(nWidestSpread, 100) << "a scene of light and dark, not one colour";
        EXPECT_EQ(4, nCornersLit) << "the picture fills the frame to its corners";
        ASSERT_TRUE(movie.hasVorbis());
        EXPECT_EQ(44100, movie.vorbis().rate);
        EXPECT_EQ(2, movie.vorbis().channels);
        EXPECT_EQ((long)(44100 * m.fSeconds), movie.soundFrames);
        DecodedSound s = decodeVorbis(kGameData + m.psFile);
        EXPECT_GT(s.peak, 0.1f) << "the sound is heard";
        EXPECT_LT(s.peak, 1.0f) << "clipped";
    });
}

TEST(ContentMovies, MovieToneIs440HzLeftAnd660HzRight)
{
    // Decoded through libvorbisfile, which takes the first Vorbis stream of
    // the file and skips the Theora one.
    DecodedSound s = decodeVorbis(kGameData + "shapes.ogv");
    ASSERT_EQ(2, s.channels);
    // A sine of f Hz changes sign 2 f times a second: over 2 s, 4 f.
    EXPECT_NEAR(1760, s.signChanges[0], 10);
    EXPECT_NEAR(2640, s.signChanges[1], 10);
}

TEST(ContentMovies, SolidMovieIs444WithOneKnownColourInEveryPixel)
{
    MovieReader movie(kGameData + "solid444.ogv");
    int wrong = 0;
    std::string first;
    std::string why;
    bool ok = movie.read(
        [&](yuv_buffer const& yuv, int frame) {
            EXPECT_EQ(yuv.y_width, yuv.uv_width);
            EXPECT_EQ(yuv.y_height, yuv.uv_height);
            for (int r = 0; r < yuv.y_height; ++r) {
                for (int c = 0; c < yuv.y_width; ++c) {
                    int y = yuv.y[r * yuv.y_stride + c], u = yuv.u[r * yuv.uv_stride + c],
                        v = yuv.v[r * yuv.uv_stride + c];
                    if (y != 152 || u != 96 || v != 184) {
                        if (!wrong++) {
                            first = "frame " + std::to_string(frame) + " (" + std::to_string(c) + ", " +
                                    std::to_string(r) + "): " + std::to_string(y) + " " + std::to_string(u) +
                                    " " + std::to_string(v);
                        }
                    }
                }
            }
        },
        &why);
    ASSERT_TRUE(ok) << why;
    EXPECT_FALSE(movie.hasVorbis());
    theora_info const& ti = movie.theora();
    EXPECT_EQ(OC_PF_444, ti.pixelformat);
    EXPECT_EQ(128u, ti.width);
    EXPECT_EQ(96u, ti.height);
    EXPECT_EQ(15, movie.frames);
    EXPECT_TRUE(movie.theoraEnded);
    EXPECT_EQ(15u, ti.fps_numerator / ti.fps_denominator);
    EXPECT_EQ(0, wrong) << "first wrong pixel: " << first;
}

TEST(ContentTools, SoundAndMovieToolsWriteTheSameBytesEveryTime)
{
    std::string dir = std::string(TAV_BINARY_DIR) + "/content_test_tmp";
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "'").c_str()));
    struct Case {
        char const* tool;
        char const* name;
        char const* file;
    } const cases[] = {{"tavsynth", "track2", "track2.ogg"}, {"tavmovie", "shapes", "shapes.ogv"}};
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.file);
        std::string out = dir + "/" + c.file;
        std::string cmd = std::string("'") + TAV_BINARY_DIR + "/tools/" + c.tool + "' " + c.name + " '" + out + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
        Bytes made = readBytes(out);
        EXPECT_FALSE(made.empty());
        EXPECT_TRUE(made == readBytes(kGameData + c.file));
        remove(out.c_str());
    });
}

} // namespace
