// The check of picture bytes before decoding: sizes beyond the loaders'
// limit and headers or chunks that declare more than the file holds are
// refused for every format the loaders read; well-formed pictures pass.
#include "engine/gfx/pictureheader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

// Puts the high byte first, the order PNG uses for lengths, sizes and checksums; 16384 becomes 00
// 00 40 00.
std::string be32(unsigned int n)
{
    // The braces build the string from four single characters, so zero bytes stay in it. A C
    // string would end at the first of them.
    return std::string{(char)(n >> 24), (char)(n >> 16), (char)(n >> 8), (char)n};
}

std::string le16(unsigned int n)
{
    return std::string{(char)n, (char)(n >> 8)};
}

std::string le32(unsigned int n)
{
    // The low half goes first, so 0x12345678 is written as 78 56 34 12.
    return le16(n & 0xFFFF) + le16(n >> 16);
}

// A chunk as it stands in the file; nLength replaces the true length.
std::string chunk(char const* psType, std::string const& sBody, long long nLength = -1)
{
    // The checksum of a PNG chunk covers type and body but not the length, so a false nLength
    // leaves the checksum correct and the length as the one thing wrong.
    std::string sTyped = std::string(psType, 4) + sBody;
    unsigned int nCrc = (unsigned int)crc32(0, (Bytef const*)sTyped.data(), (uInt)sTyped.size());
    // Any negative nLength means the true length. The parameter is a long long so that every
    // 32-bit length can still be passed as a claim.
    return be32(nLength < 0 ? (unsigned int)sBody.size() : (unsigned int)nLength) + sTyped + be32(nCrc);
}

// Signature and header chunk take 8 + 25 = 33 bytes, so the chunk after the header starts at byte
// 33. The positions in the expected messages build on that.
std::string const PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

std::string header(unsigned int nWidth, unsigned int nHeight, int nDepth = 8, int nColour = 6)
{
    // The body is the 13 bytes the format fixes: two sizes, depth, colour type and three zeros for
    // compression, filter and interlace.
    return chunk("IHDR", be32(nWidth) + be32(nHeight) + std::string{(char)nDepth, (char)nColour, 0, 0, 0});
}

// A picture of the size whose data chunk holds nData bytes (not a real
// stream: the check does not inflate).
std::string png(unsigned int nWidth, unsigned int nHeight, size_t nData = 64)
{
    return PNG_SIGNATURE + header(nWidth, nHeight) + chunk("IDAT", std::string(nData, 'x')) + chunk("IEND", "");
}

// Builds a picture with one component. nFrame is the second byte of the frame marker, so another
// value gives a frame type the check may refuse.
std::string jpeg(unsigned int nWidth, unsigned int nHeight, unsigned char nFrame = 0xC0)
{
    // A JPEG frame stores the height before the width. std::string{8} is one byte of value 8, the
    // sample depth, not eight characters.
    std::string sFrame = std::string{8} + (char)(nHeight >> 8) + (char)nHeight + (char)(nWidth >> 8) +
                         (char)nWidth + std::string{1, 1, 0x11, 0};
    std::string sScan = std::string{1, 1, 0, 0, 63, 0};
    // A segment length counts its own two bytes, so the 9 bytes of sFrame are declared as 11. The
    // whole file is 15 + 10 + 16 + 2 = 43 bytes, the number one of the refusals quotes.
    return std::string("\xFF\xD8\xFF", 3) + (char)nFrame + (char)0 + (char)(sFrame.size() + 2) + sFrame +
           std::string("\xFF\xDA", 2) + (char)0 + (char)(sScan.size() + 2) + sScan + std::string(16, 'x') +
           std::string("\xFF\xD9", 2);
}

std::string tga(unsigned int nWidth, unsigned int nHeight, int nType, size_t nPixelBytes)
{
    // The 18 header bytes start as zeros, and the type, sizes and 32 bits per pixel are written in
    // at their fixed places. There is no signature among them, which is why the check has to be
    // told that the bytes are a TGA.
    std::string sTga(18, '\0');
    sTga[2] = (char)nType;
    sTga.replace(12, 2, le16(nWidth));
    sTga.replace(14, 2, le16(nHeight));
    sTga[16] = 32;
    return sTga + std::string(nPixelBytes, 'x');
}

// A 32-bit picture (compression nCompression) with nPixelBytes bytes of
// pixels.
std::string bmp(int nWidth, int nHeight, size_t nPixelBytes, unsigned int nCompression = 0)
{
    // The pixels start at 54, after 14 bytes of file header and 40 of picture header. A negative
    // height goes through the cast as its 32-bit pattern, which marks rows stored from the top
    // down.
    return "BM" + le32(54 + (unsigned int)nPixelBytes) + le32(0) + le32(54) + le32(40) + le32((unsigned int)nWidth) +
           le32((unsigned int)nHeight) + le16(1) + le16(32) + le32(nCompression) + std::string(20, '\0') +
           std::string(nPixelBytes, 'x');
}

std::string gif(unsigned int nWidth, unsigned int nHeight, unsigned int nFrameWidth, unsigned int nFrameHeight,
                char nCodeSize = 2)
{
    // The screen size and the frame size are separate fields, so a case can make them disagree.
    // The frame's data is one block of two bytes, closed by a zero length and the 0x3B trailer.
    return "GIF89a" + le16(nWidth) + le16(nHeight) + std::string{0, 0, 0} + "\x2C" + le16(0) + le16(0) +
           le16(nFrameWidth) + le16(nFrameHeight) + std::string{0, nCodeSize, 2, 'x', 'x', 0, 0x3B};
}

std::string problemOf(std::string const& sBytes, bool bTga = false)
{
    // Length and data go in separately, so zero bytes inside the picture do not cut it short. An
    // empty result means the picture passed.
    return (char const*)checkPictureBytes((unsigned char const*)sBytes.data(), sBytes.size(), bTga);
}

TEST(PictureHeader, WellFormedPicturesPassWithTheirSize)
{
    // The byte counts matter here. Deflate yields at most about 1032 bytes from one, so 128 bytes
    // can cover the 65537 of a 16384 x 1 row. TGA type 10 packs up to 128 pixels into 5 bytes, so
    // 400 bytes can cover 10240 pixels, enough for 100 x 100.
    struct Case {
        std::string sBytes;
        bool bTga;
        int nWidth, nHeight;
    } const cases[] = {
        {png(3, 2), false, 3, 2},
        {png(16384, 1, 128), false, 16384, 1},
        {png(1, 16384, 512), false, 1, 16384},
        {jpeg(200, 100), false, 200, 100},
        {tga(2, 2, 2, 16), true, 2, 2},
        {tga(100, 100, 10, 400), true, 100, 100},
        {bmp(4, -3, 48), false, 4, 3},
        {bmp(300, 300, 16, 1), false, 300, 300},
        {gif(4, 5, 4, 5), false, 4, 5},
    };
    for (Case const& c : cases) {
        // Starting from 0 x 0 makes a check that passes the bytes without filling in the size fail
        // below.
        PictureSize size = {0, 0};
        EXPECT_EQ("", std::string(checkPictureBytes((unsigned char const*)c.sBytes.data(), c.sBytes.size(), c.bTga,
                                                    &size)))
            << c.nWidth << " x " << c.nHeight;
        // The size comes back as a positive extent: the bitmap of height -3 is expected as 3.
        EXPECT_EQ(c.nWidth, size.nWidth);
        EXPECT_EQ(c.nHeight, size.nHeight);
    }
}

TEST(PictureHeader, SizesAndDeclaredBytesBeyondTheFileAreRefused)
{
    // The data chunk of this 129-byte picture claims 0x4A000048 bytes.
    std::string sClaim = PNG_SIGNATURE + header(16, 16) + chunk("IDAT", std::string(84, 'x'), 0x4A000048);
    // The signature, the header and this chunk come to 33 + 96 = 129 bytes. Behind the chunk's
    // length and type stand 88 bytes, of which 4 are the checksum, so 84 are left for the data.
    sClaim.resize(129);
    // The data chunk ends at 33 + 20 = 53, where the next chunk header would have to start.
    std::string sNoEnd = PNG_SIGNATURE + header(2, 2) + chunk("IDAT", std::string(8, 'x'));
    // The header chunk is well formed but comes second, so the order alone is the reason for the
    // refusal.
    std::string sLate = PNG_SIGNATURE + chunk("tEXt", "a") + header(2, 2) + chunk("IDAT", "x") + chunk("IEND", "");
    std::string sNoData = PNG_SIGNATURE + header(2, 2) + chunk("IEND", "");
    // The cut leaves 6 bytes of the frame body. Counted from the length field, 8 bytes remain of
    // the 11 declared.
    std::string sJpegCut = jpeg(8, 8).substr(0, 12);
    // Cases about a size bring enough pixel bytes for it where the format stores them plainly,
    // such as 65540 for 16385 x 1 at 4 bytes a pixel, so the size is what gets refused. The bitmap
    // height 0x80000000 has no positive int, yet is expected as 2147483648. For GIF, two bytes
    // pass for 4 x 5 pixels but not for 5 x 6.
    struct Case {
        std::string sBytes;
        bool bTga;
        char const* psProblem;
    } const cases[] = {
        {sClaim, false, "chunk IDAT declares 1241514056 bytes, 84 are left"},
        {png(16385, 1), false, "size 16385 x 1 is outside 1 to 16384 in either direction"},
        {png(1, 16385), false, "size 1 x 16385 is outside 1 to 16384 in either direction"},
        {png(0x80000000u, 1), false, "size 2147483648 x 1 is outside 1 to 16384 in either direction"},
        {png(0, 5), false, "size 0 x 5 is outside 1 to 16384 in either direction"},
        // 16384 x 16384 pixels from 64 bytes: more than any inflate gives.
        {png(16384, 16384), false, "16384 x 16384 pixels cannot come from 64 bytes of image data"},
        {sNoEnd, false, "the file ends inside a chunk header at byte 53"},
        {sLate, false, "the first chunk is no image header"},
        {sNoData, false, "no image data"},
        {PNG_SIGNATURE + header(2, 2, 3, 6) + chunk("IDAT", "x") + chunk("IEND", ""), false,
         "colour type 6 with 3 bits is no PNG format"},
        {jpeg(16385, 2), false, "size 16385 x 2 is outside 1 to 16384 in either direction"},
        {jpeg(2, 0), false, "size 2 x 0 is outside 1 to 16384 in either direction"},
        {jpeg(4000, 4000), false, "4000 x 4000 pixels cannot come from 43 bytes"},
        {jpeg(8, 8, 0xC9), false, "frame type C9 is not read"},
        {sJpegCut, false, "segment C0 declares 11 bytes, 8 are left"},
        {tga(16385, 1, 2, 65540), true, "size 16385 x 1 is outside 1 to 16384 in either direction"},
        {tga(100, 100, 2, 100), true, "10000 pixels cannot come from the 100 bytes left"},
        {tga(1000, 1000, 10, 100), true, "1000000 pixels cannot come from the 100 bytes left"},
        {bmp(20000, 1, 80000), false, "size 20000 x 1 is outside 1 to 16384 in either direction"},
        {bmp(1, (int)0x80000000u, 4), false, "size 1 x 2147483648 is outside 1 to 16384 in either direction"},
        {bmp(16384, 16384, 64), false, "1073741824 bytes of rows cannot come from the 64 bytes left"},
        {bmp(16384, 16384, 64, 1), false, "268435456 pixels cannot come from the 64 bytes left"},
        {bmp(4, 4, 64, 4), false, "compression 4 is not read"},
        {gif(20000, 2, 1, 1), false, "size 20000 x 2 is outside 1 to 16384 in either direction"},
        {gif(2, 2, 65535, 65535), false, "frame size 65535 x 65535 is outside 1 to 16384 in either direction"},
        // Found by the fuzzer: a frame of 10794 x 10794 from two bytes kept
        // the decoder busy.
        {gif(2586, 11776, 10794, 10794), false,
         "a frame of 10794 x 10794 pixels cannot come from 2 bytes of image data"},
        {gif(5, 6, 5, 6), false, "a frame of 5 x 6 pixels cannot come from 2 bytes of image data"},
        // Found by the fuzzer: an LZW code size of 37 kept it busy too.
        {gif(11, 9509, 11, 9509, 37), false, "LZW code size 37 is no GIF format"},
        {gif(4, 5, 4, 5, 1), false, "LZW code size 1 is no GIF format"},
        {"this is no picture", false, "not a PNG, JPEG, BMP or GIF picture"},
        {"", false, "not a PNG, JPEG, BMP or GIF picture"},
    };
    // The whole text is compared, so a case also fixes which check speaks first when a picture
    // breaks more than one rule.
    for (Case const& c : cases)
        EXPECT_EQ(c.psProblem, problemOf(c.sBytes, c.bTga));
}

} // namespace
