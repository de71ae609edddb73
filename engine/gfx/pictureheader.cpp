/*
 * Judges a picture by its raw bytes without decoding a pixel. checkPictureBytes picks one format
 * check, by the caller's TGA flag or else by the leading signature, and hands back its answer: an
 * empty text to accept, or a message at the first mismatch. Each format check passes the declared
 * sides to checkSize, then compares the pixels or row bytes they imply with the most that the
 * bytes at hand could yield. Lengths are compared with what is left after the current offset, not
 * added to it first, so a huge declared length cannot wrap around.
 */
#include "engine/gfx/pictureheader.h"

#include "engine/gfx/image.h"

#include <string.h>

namespace {

int const MAX_SIDE = Image::MAX_PICTURE_SIDE;

// Deflate gives at most about 1032 bytes for one it reads.
unsigned long long const MAX_INFLATE_RATIO = 1040;

// A Huffman-coded 8 x 8 block takes at least one bit.
long long const MAX_JPEG_PIXELS_PER_BYTE = 8 * 64;

// Pixels that an LZW stream of so many codes can give at most: the n-th
// code stands for at most n pixels, and no code for more than 4096.
unsigned long long maxLzwPixels(unsigned long long nBytes)
{
    // The narrowest GIF code is three bits, as checkGif accepts code sizes from 2 and codes start
    // one bit wider; that width gives the most codes. The + 1 covers the division's remainder: 3
    // bytes make 24 / 3 + 1 = 9 codes.
    unsigned long long nCodes = nBytes * 8 / 3 + 1;
    // Up to 4096 codes the bound is the sum 1 + 2 + ... + n, so 9 codes give 45 pixels; from there
    // each further code adds 4096. Both branches agree at 4096 codes, with 8390656 pixels.
    return nCodes <= 4096 ? nCodes * (nCodes + 1) / 2 : 4096ull * 4097 / 2 + (nCodes - 4096) * 4096;
}

unsigned int be32(unsigned char const* p)
{
    // The casts come before the shifts because a byte promotes to signed int, where a top byte of
    // 0x80 or more shifted by 24 would not fit. The caller must have four bytes at p.
    return ((unsigned int)p[0] << 24) | ((unsigned int)p[1] << 16) | ((unsigned int)p[2] << 8) | p[3];
}

unsigned int be16(unsigned char const* p)
{
    return ((unsigned int)p[0] << 8) | p[1];
}

unsigned int le16(unsigned char const* p)
{
    return ((unsigned int)p[1] << 8) | p[0];
}

unsigned int le32(unsigned char const* p)
{
    return ((unsigned int)p[3] << 24) | ((unsigned int)p[2] << 16) | ((unsigned int)p[1] << 8) | p[0];
}

// The sides come in as long long so that a PNG side above the int range or a negative BMP width
// arrives unchanged and is refused here. *pSize is written as soon as the sides pass, so it may be
// filled although a later test of the format check still fails; it counts only with an empty
// result.
KEL::String checkSize(long long nWidth, long long nHeight, PictureSize* pSize)
{
    if (nWidth < 1 || nHeight < 1 || nWidth > MAX_SIDE || nHeight > MAX_SIDE)
        return KEL::String::format("size %lld x %lld is outside 1 to %d in either direction", nWidth, nHeight,
                                   MAX_SIDE);
    if (pSize) {
        pSize->nWidth = (int)nWidth;
        pSize->nHeight = (int)nHeight;
    }
    return KEL::String();
}

KEL::String checkPng(unsigned char const* pData, size_t nSize, PictureSize* pSize)
{
    // Starts behind the signature that checkPictureBytes has matched, so nSize is at least 8. The
    // length test below keeps nAt from passing nSize, which the unsigned subtractions rely on.
    size_t nAt = 8;
    bool bHeader = false;
    bool bEnd = false;
    unsigned long long nWidth = 0, nHeight = 0, nBitsPerPixel = 0;
    unsigned long long nCompressed = 0;
    while (!bEnd) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. The CRC is
        // stepped over, not compared.
        if (nSize - nAt < 12)
            return KEL::String::format("the file ends inside a chunk header at byte %zu", nAt);
        unsigned int nLength = be32(pData + nAt);
        unsigned char const* pType = pData + nAt + 4;
        char sType[5] = {0, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            unsigned char c = pType[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return KEL::String::format("bad chunk type at byte %zu", nAt + 4);
            sType[i] = (char)c;
        }
        size_t nLeft = nSize - nAt - 12;
        // With 109 bytes and nAt at 8, 89 are left for data, so a declared length of 90 is
        // refused.
        if (nLength > nLeft)
            return KEL::String::format("chunk %s declares %u bytes, %zu are left", sType, nLength, nLeft);
        unsigned char const* pBody = pData + nAt + 8;
        if (!bHeader) {
            // The demand for exactly 13 bytes also makes the reads of pBody up to index 9 below
            // stay inside the chunk.
            if (memcmp(sType, "IHDR", 4) != 0 || nLength != 13)
                return "the first chunk is no image header";
            bHeader = true;
            nWidth = be32(pBody);
            nHeight = be32(pBody + 4);
            KEL::String sProblem = checkSize((long long)nWidth, (long long)nHeight, pSize);
            if (sProblem.getLength())
                return sProblem;
            unsigned int nDepth = pBody[8];
            unsigned int nColour = pBody[9];
            unsigned int nChannels = 0;
            bool bDepthFits = false;
            // Each colour type fixes the samples per pixel and the depths allowed with it. An
            // unknown type leaves bDepthFits false, so the one test after the switch refuses it
            // too.
            switch (nColour) {
            case 0:
                nChannels = 1;
                bDepthFits = nDepth == 1 || nDepth == 2 || nDepth == 4 || nDepth == 8 || nDepth == 16;
                break;
            case 3:
                nChannels = 1;
                bDepthFits = nDepth == 1 || nDepth == 2 || nDepth == 4 || nDepth == 8;
                break;
            case 2:
            case 4:
            case 6:
                nChannels = nColour == 2 ? 3 : nColour == 4 ? 2 : 4;
                bDepthFits = nDepth == 8 || nDepth == 16;
                break;
            default:
                break;
            }
            if (!bDepthFits)
                return KEL::String::format("colour type %u with %u bits is no PNG format", nColour, nDepth);
            nBitsPerPixel = (unsigned long long)nChannels * nDepth;
        } else if (memcmp(sType, "IDAT", 4) == 0) {
            // Image data may be split over several chunks, so the bound below needs their sum.
            // Chunk types not named here are passed over by their length.
            nCompressed += nLength;
        } else if (memcmp(sType, "IEND", 4) == 0) {
            bEnd = true;
        }
        nAt += 12 + (size_t)nLength;
    }
    if (nCompressed == 0)
        return "no image data";
    // Every row is a filter byte and its pixels; interlacing adds a few
    // bytes to each row of its passes.
    unsigned long long nRaw = nHeight * (1 + (nWidth * nBitsPerPixel + 7) / 8) + 8 * nHeight;
    // For 100 x 100 pixels of 32 bits, nRaw is 100 * 401 + 800 = 40900; 36 compressed bytes allow
    // 41536 and pass, 35 allow 40496 and fail. The 4096 is slack for tiny files.
    if (nRaw > nCompressed * MAX_INFLATE_RATIO + 4096)
        return KEL::String::format("%llu x %llu pixels cannot come from %llu bytes of image data", nWidth, nHeight,
                                   nCompressed);
    return KEL::String();
}

KEL::String checkJpeg(unsigned char const* pData, size_t nSize, PictureSize* pSize)
{
    // Behind the two bytes of the start marker; the caller has seen three bytes, so nAt is inside
    // the data.
    size_t nAt = 2;
    bool bFrame = false;
    for (;;) {
        if (nAt >= nSize)
            return "the file ends before its scan";
        if (pData[nAt] != 0xFF)
            return KEL::String::format("no marker at byte %zu", nAt);
        // Any number of 0xFF fill bytes may stand before a marker code, so the code is the first
        // byte that differs.
        while (nAt < nSize && pData[nAt] == 0xFF)
            ++nAt;
        if (nAt >= nSize)
            return "the file ends before its scan";
        unsigned int nMarker = pData[nAt++];
        // These markers stand alone, with no length field; reading one would take the next marker
        // for a length.
        if (nMarker == 0xD8 || nMarker == 0x01 || (nMarker >= 0xD0 && nMarker <= 0xD7))
            continue;
        if (nMarker == 0xD9)
            return "the picture ends before its scan";
        if (nSize - nAt < 2)
            return "the file ends inside a segment";
        unsigned int nLength = be16(pData + nAt);
        // The length counts its own two bytes, hence the minimum of 2, and adding it to nAt lands
        // on the next marker.
        if (nLength < 2 || nLength > nSize - nAt)
            return KEL::String::format("segment %02X declares %u bytes, %zu are left", nMarker, nLength, nSize - nAt);
        // C4, C8 and CC lie in the range of frame markers but start no frame: Huffman tables, a
        // reserved code and arithmetic coding conditions.
        bool bStartOfFrame = nMarker >= 0xC0 && nMarker <= 0xCF && nMarker != 0xC4 && nMarker != 0xC8 &&
                             nMarker != 0xCC;
        if (bStartOfFrame) {
            // Huffman-coded frames only: each 8 x 8 block of them takes at
            // least a bit of the file, so the pixels are bounded by its
            // bytes. Arithmetic coding and the lossless and hierarchical
            // processes are not read.
            if (nMarker > 0xC2)
                return KEL::String::format("frame type %02X is not read", nMarker);
            // Length, precision, height, width and component count take 8 bytes. The height is
            // stored before the width.
            if (nLength < 8)
                return "a frame header too short";
            long long nWidth = be16(pData + nAt + 5), nHeight = be16(pData + nAt + 3);
            KEL::String sProblem = checkSize(nWidth, nHeight, pSize);
            if (sProblem.getLength())
                return sProblem;
            // A file of 100 bytes allows 51200 + 65536 = 116736 pixels: 300 x 300 passes, 400 x
            // 400 does not.
            if (nWidth * nHeight > (long long)nSize * MAX_JPEG_PIXELS_PER_BYTE + 65536)
                return KEL::String::format("%lld x %lld pixels cannot come from %zu bytes", nWidth, nHeight, nSize);
            bFrame = true;
        }
        if (nMarker == 0xDA) {
            if (!bFrame)
                return "a scan before the frame header";
            // The walk ends at the first scan; the coded data behind it is not looked at.
            return KEL::String();
        }
        nAt += nLength;
    }
}

KEL::String checkBmp(unsigned char const* pData, size_t nSize, PictureSize* pSize)
{
    // 26 bytes cover the 14-byte file header and the short 12-byte info header, the least that
    // either branch below reads.
    if (nSize < 26)
        return "the file ends inside its header";
    unsigned int nOffset = le32(pData + 10);
    unsigned int nHeader = le32(pData + 14);
    if (nOffset > nSize)
        return KEL::String::format("the pixels are said to start at byte %u of %zu", nOffset, nSize);
    long long nWidth, nHeight;
    unsigned int nBits = 0, nCompression = 0;
    // The short header holds 16-bit sides and no compression field, so nCompression stays 0,
    // meaning plain rows.
    if (nHeader == 12) {
        nWidth = le16(pData + 18);
        nHeight = le16(pData + 20);
        nBits = le16(pData + 24);
    } else {
        if (nSize < 34)
            return "the file ends inside its header";
        // The sides are signed here: a negative height means rows stored top down, so its sign is
        // dropped, while a negative width fails in checkSize. Negating in long long also holds for
        // the lowest int value.
        nWidth = (int)le32(pData + 18);
        nHeight = (int)le32(pData + 22);
        if (nHeight < 0)
            nHeight = -nHeight;
        nBits = le16(pData + 28);
        nCompression = le32(pData + 30);
    }
    KEL::String sProblem = checkSize(nWidth, nHeight, pSize);
    if (sProblem.getLength())
        return sProblem;
    if (nBits == 0 || nBits > 32)
        return KEL::String::format("%u bits a pixel is no BMP format", nBits);
    unsigned long long nLeft = nSize - nOffset;
    unsigned long long nPixels = (unsigned long long)nWidth * (unsigned long long)nHeight;
    // Compression 0 and 3 both store plain rows. A row of 5 pixels at 24 bits is 120 bits, rounded
    // up to four 32-bit words, 16 bytes.
    if (nCompression == 0 || nCompression == 3) {
        // Rows are padded to four bytes.
        unsigned long long nRows = ((unsigned long long)nWidth * nBits + 31) / 32 * 4 * (unsigned long long)nHeight;
        if (nRows > nLeft)
            return KEL::String::format("%llu bytes of rows cannot come from the %llu bytes left", nRows, nLeft);
    } else if (nCompression == 1 || nCompression == 2) {
        // A run-length escape skips at most 255 x 255 pixels in 4 bytes.
        if (nPixels > nLeft * 16384 + 65536)
            return KEL::String::format("%llu pixels cannot come from the %llu bytes left", nPixels, nLeft);
    } else {
        return KEL::String::format("compression %u is not read", nCompression);
    }
    return KEL::String();
}

// The data sub-blocks from nAt up to their terminator (their bytes added to
// *pBytes when given); false when the file ends first.
bool skipGifBlocks(unsigned char const* pData, size_t nSize, size_t* pAt, unsigned long long* pBytes = nullptr)
{
    // Works on a copy of the offset, so *pAt moves only when the terminator was found; *pBytes may
    // already have grown on failure.
    size_t nAt = *pAt;
    for (;;) {
        if (nAt >= nSize)
            return false;
        unsigned int nLength = pData[nAt++];
        if (nLength == 0)
            break;
        if (nLength > nSize - nAt)
            return false;
        nAt += nLength;
        if (pBytes)
            *pBytes += nLength;
    }
    *pAt = nAt;
    return true;
}

KEL::String checkGif(unsigned char const* pData, size_t nSize, PictureSize* pSize)
{
    if (nSize < 13)
        return "the file ends inside its header";
    KEL::String sProblem = checkSize(le16(pData + 6), le16(pData + 8), pSize);
    if (sProblem.getLength())
        return sProblem;
    // The signature and screen descriptor take 13 bytes. A set top bit in the flags announces a
    // colour table of 3 << (n + 1) bytes, 768 for n = 7. It may reach past the end, which the
    // loop's first test catches.
    size_t nAt = 13;
    if (pData[10] & 0x80)
        nAt += (size_t)3 << ((pData[10] & 7) + 1);
    // Up to the first image, whose frame is what the loader reads.
    for (;;) {
        if (nAt >= nSize)
            return "the file ends before its first image";
        unsigned int nBlock = pData[nAt++];
        if (nBlock == 0x21) {
            if (nAt >= nSize)
                return "the file ends inside an extension";
            // Skips the extension's label; its contents follow as sub-blocks.
            ++nAt;
            if (!skipGifBlocks(pData, nSize, &nAt))
                return "the file ends inside an extension";
        } else if (nBlock == 0x2C) {
            if (nSize - nAt < 9)
                return "the file ends inside an image header";
            unsigned long long nWidth = le16(pData + nAt + 4), nHeight = le16(pData + nAt + 6);
            // The frame has a size of its own, apart from the screen's, so it is checked as well;
            // the null keeps the screen size in *pSize.
            sProblem = checkSize((long long)nWidth, (long long)nHeight, nullptr);
            if (sProblem.getLength())
                return "frame " + sProblem;
            unsigned int nFlags = pData[nAt + 8];
            nAt += 9;
            if (nFlags & 0x80)
                nAt += (size_t)3 << ((nFlags & 7) + 1);
            if (nAt >= nSize)
                return "the file ends before the image data";
            // The LZW codes start one bit wider than this.
            unsigned int nCodeSize = pData[nAt++];
            if (nCodeSize < 2 || nCodeSize > 8)
                return KEL::String::format("LZW code size %u is no GIF format", nCodeSize);
            unsigned long long nData = 0;
            if (!skipGifBlocks(pData, nSize, &nAt, &nData))
                return "the file ends inside the image data";
            // The bound uses the frame's size, not the screen's, as the codes fill the frame: 3
            // bytes of codes allow 45 pixels, so 6 x 7 passes and 7 x 7 fails.
            if (nWidth * nHeight > maxLzwPixels(nData))
                return KEL::String::format("a frame of %llu x %llu pixels cannot come from %llu bytes of image data",
                                           nWidth, nHeight, nData);
            return KEL::String();
        } else {
            return KEL::String::format("bad block %02X at byte %zu", nBlock, nAt - 1);
        }
    }
}

KEL::String checkTga(unsigned char const* pData, size_t nSize, PictureSize* pSize)
{
    if (nSize < 18)
        return "the file ends inside its header";
    unsigned int nIdLength = pData[0];
    unsigned int nMapType = pData[1];
    unsigned int nType = pData[2];
    unsigned int nMapLength = le16(pData + 5);
    unsigned int nMapBits = pData[7];
    unsigned int nDepth = pData[16];
    if (nMapType > 1)
        return KEL::String::format("colour map type %u is no TGA format", nMapType);
    // Types 9 to 11 are the run-length forms of 1 to 3, which the test of nType >= 9 below relies
    // on.
    if (!(nType == 1 || nType == 2 || nType == 3 || nType == 9 || nType == 10 || nType == 11))
        return KEL::String::format("image type %u is no TGA format", nType);
    if (!(nDepth == 8 || nDepth == 15 || nDepth == 16 || nDepth == 24 || nDepth == 32))
        return KEL::String::format("%u bits a pixel is no TGA format", nDepth);
    KEL::String sProblem = checkSize(le16(pData + 12), le16(pData + 14), pSize);
    if (sProblem.getLength())
        return sProblem;
    // The ID text and the colour map lie between header and pixels. Map entries take whole bytes:
    // 256 entries of 24 bits add 768, giving 786 without an ID.
    unsigned long long nBefore = 18ull + nIdLength + (nMapType ? (unsigned long long)nMapLength * ((nMapBits + 7) / 8) : 0);
    if (nBefore > nSize)
        return KEL::String::format("the header declares %llu bytes before the pixels, the file holds %zu", nBefore,
                                   nSize);
    unsigned long long nLeft = nSize - nBefore;
    unsigned long long nPixels = (unsigned long long)le16(pData + 12) * le16(pData + 14);
    unsigned long long nBytes = nPixels * ((nDepth + 7) / 8);
    // A run-length packet stands for at most 128 pixels.
    bool bFits = nType >= 9 ? nPixels <= nLeft * 128 : nBytes <= nLeft;
    // With 100 bytes left, a run-length picture may have 12800 pixels: 113 x 113 passes, 114 x 114
    // does not. Plain pixels need their full bytes, two each at 15 bits.
    if (!bFits)
        return KEL::String::format("%llu pixels cannot come from the %llu bytes left", nPixels, nLeft);
    return KEL::String();
}

} // namespace

KEL::String checkPictureBytes(unsigned char const* pData, size_t nSize, bool bTga, PictureSize* pSize)
{
    static unsigned char const s_aPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Null counts as empty data, so the length tests below fail before a byte is read.
    if (pData == nullptr)
        nSize = 0;
    if (bTga)
        return checkTga(pData, nSize, pSize);
    // The length tests here also give checkPng and checkJpeg the bytes their starting offsets
    // presuppose.
    if (nSize >= 8 && memcmp(pData, s_aPng, 8) == 0)
        return checkPng(pData, nSize, pSize);
    if (nSize >= 3 && pData[0] == 0xFF && pData[1] == 0xD8 && pData[2] == 0xFF)
        return checkJpeg(pData, nSize, pSize);
    if (nSize >= 2 && pData[0] == 'B' && pData[1] == 'M')
        return checkBmp(pData, nSize, pSize);
    if (nSize >= 6 && (memcmp(pData, "GIF87a", 6) == 0 || memcmp(pData, "GIF89a", 6) == 0))
        return checkGif(pData, nSize, pSize);
    return "not a PNG, JPEG, BMP or GIF picture";
}
