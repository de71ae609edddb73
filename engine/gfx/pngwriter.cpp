/*
 * Encodes an image's canvas as PNG through zlib. writePNG gathers all rows in one buffer,
 * compresses it in a single call and then writes the signature and three chunks, which writeChunk
 * frames with length and CRC. A compression failure or a short write throws FatalErrorException;
 * compression comes before the first write, so its failure leaves the stream untouched, while a
 * short write leaves a partial file.
 */
#include "engine/gfx/pngwriter.h"

#include "engine/gfx/image.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/stream.h"

#include <zlib.h>

#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

// PNG stores its integers with the highest byte first, whatever the machine's own order.
void putBigEndian(std::vector<unsigned char>& vBytes, uint32_t nValue)
{
    vBytes.push_back((unsigned char)(nValue >> 24));
    vBytes.push_back((unsigned char)(nValue >> 16));
    vBytes.push_back((unsigned char)(nValue >> 8));
    vBytes.push_back((unsigned char)nValue);
}

// Length, type, data and the CRC of type and data.
void writeChunk(KEL::Stream* pOut, char const* psType, std::vector<unsigned char> const& vData)
{
    KEL_FUNC();
    std::vector<unsigned char> vChunk;
    putBigEndian(vChunk, (uint32_t)vData.size());
    vChunk.insert(vChunk.end(), psType, psType + 4);
    vChunk.insert(vChunk.end(), vData.begin(), vData.end());
    uLong nCrc = crc32(0L, Z_NULL, 0);
    // Starts at index 4 because the CRC leaves out the length. The type is always there, so the
    // range is not empty even for IEND.
    nCrc = crc32(nCrc, &vChunk[4], (uInt)(vChunk.size() - 4));
    putBigEndian(vChunk, (uint32_t)nCrc);
    if (pOut->write((int)vChunk.size(), &vChunk[0]) != (int)vChunk.size())
        KEL_THROW(FatalErrorException, "writePNG : the stream took less than the whole chunk");
}

} // namespace

void writePNG(Image* pImage, KEL::Stream* pOut)
{
    KEL_FUNC();
    KEL_ASSERT(pImage != nullptr);
    KEL_ASSERT(pOut != nullptr);
    // A copy shows the pixels with the flips applied, leaving the image's
    // own pending flips and shared store alone.
    ImagePtr pCopy = pImage->clone(false);
    pCopy->prepareForPixelAccess();

    // PNG allows no side of 0, so an empty canvas side becomes 1.
    int nWidth = pCopy->getWidth() > 0 ? pCopy->getWidth() : 1;
    int nHeight = pCopy->getHeight() > 0 ? pCopy->getHeight() : 1;
    int nPixelX = 0;
    int nPixelY = 0;
    pCopy->getPhysOffset(&nPixelX, &nPixelY);
    bool bKey = pCopy->hasColorKey();
    Color key = pCopy->getColorKey();

    // Filter byte 0 (none) in front of every row.
    std::vector<unsigned char> vRaw;
    vRaw.reserve((size_t)nHeight * ((size_t)nWidth * 4 + 1));
    pCopy->lock();
    for (int y = 0; y < nHeight; ++y) {
        vRaw.push_back(0);
        for (int x = 0; x < nWidth; ++x) {
            // From canvas to stored coordinates: with an offset of 10, canvas column 12 reads
            // stored column 2, and column 9 gives -1 and stays clear.
            int nX = x - nPixelX;
            int nY = y - nPixelY;
            Color c(0, 0, 0, 0);
            if (nX >= 0 && nY >= 0 && nX < pCopy->getPhysWidth() && nY < pCopy->getPhysHeight()) {
                c = pCopy->getPixelRaw(nX, nY);
                if (!pCopy->hasAlphaChannel())
                    c.a = 255;
                // Compares the colour without alpha, which may just have been set to 255 above.
                if (bKey && c.r == key.r && c.g == key.g && c.b == key.b)
                    c = Color(0, 0, 0, 0);
            }
            vRaw.push_back(c.r);
            vRaw.push_back(c.g);
            vRaw.push_back(c.b);
            vRaw.push_back(c.a);
        }
    }
    pCopy->unlock();

    // compressBound gives the worst case, so the output fits. compress2 takes nPacked as the room
    // and returns the bytes used, to which the buffer is then cut.
    uLongf nPacked = compressBound((uLong)vRaw.size());
    std::vector<unsigned char> vPacked((size_t)nPacked);
    if (compress2(&vPacked[0], &nPacked, &vRaw[0], (uLong)vRaw.size(), 9) != Z_OK)
        KEL_THROW(FatalErrorException, "writePNG : compression failed");
    vPacked.resize((size_t)nPacked);

    static unsigned char const s_aSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (pOut->write(8, s_aSignature) != 8)
        KEL_THROW(FatalErrorException, "writePNG : the stream took less than the signature");
    std::vector<unsigned char> vHeader;
    putBigEndian(vHeader, (uint32_t)nWidth);
    putBigEndian(vHeader, (uint32_t)nHeight);
    vHeader.push_back(8); // bits per channel
    vHeader.push_back(6); // RGBA
    vHeader.push_back(0); // deflate
    vHeader.push_back(0); // adaptive filtering
    vHeader.push_back(0); // no interlace
    writeChunk(pOut, "IHDR", vHeader);
    writeChunk(pOut, "IDAT", vPacked);
    writeChunk(pOut, "IEND", std::vector<unsigned char>());
}
