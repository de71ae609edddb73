// KEL::Stream: the encodings of persisted data over the six virtual
// transfer and positioning operations.
#include "kel/stream.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <string.h>

namespace KEL {

namespace {

// The string comments below call the form begun by byte 01 the old form; readString accepts it,
// while writeString starts with STREAM_STRING_HEADER and a varint length.
enum {
    OLD_STRING_TAG = 0x00727453, // "rtS" after the old-form mark 01
    STRING_CHUNK = 65536         // piece size for texts of unknown length
};

// The 32-bit value of four bytes, least significant first.
inline uint32_t fromLittle(unsigned char const* pBytes)
{
    // Each byte is widened before its shift, because a plain byte promotes to int and a value from
    // 0x80 up would reach the sign bit when shifted by 24. Bytes 78 56 34 12 give 0x12345678
    // whatever the byte order of the host.
    return (uint32_t)pBytes[0] | ((uint32_t)pBytes[1] << 8) | ((uint32_t)pBytes[2] << 16) |
           ((uint32_t)pBytes[3] << 24);
}

inline void toLittle(uint32_t nValue, unsigned char* pBytes)
{
    pBytes[0] = (unsigned char)nValue;
    pBytes[1] = (unsigned char)(nValue >> 8);
    pBytes[2] = (unsigned char)(nValue >> 16);
    pBytes[3] = (unsigned char)(nValue >> 24);
}

inline uint32_t fromBig(unsigned char const* pBytes)
{
    return ((uint32_t)pBytes[0] << 24) | ((uint32_t)pBytes[1] << 16) | ((uint32_t)pBytes[2] << 8) |
           (uint32_t)pBytes[3];
}

inline void toBig(uint32_t nValue, unsigned char* pBytes)
{
    pBytes[0] = (unsigned char)(nValue >> 24);
    pBytes[1] = (unsigned char)(nValue >> 16);
    pBytes[2] = (unsigned char)(nValue >> 8);
    pBytes[3] = (unsigned char)nValue;
}

} // namespace

// The byte-order flag governs ints, shorts and the count of an old-form string. Floats, doubles
// and varints have one fixed layout and ignore it.
Stream::Stream()
    : m_bLittleEndian(true)
{
}

Stream::~Stream()
{
}

// A negative result means the remaining size is unknown. checkCount then falls back on its
// caller's limit, and readString gathers long texts piece by piece.
int Stream::getReadableBytes()
{
    return -1;
}

// Missing bytes are set to zero, so the fixed-size readers below can ignore the result and still
// return a defined value: a little-endian readInt that finds only 34 12 yields 0x1234. A size of
// zero or less succeeds without touching the buffer.
bool Stream::readFully(int nSize, void* pBuffer)
{
    KEL_FUNC();
    if (nSize <= 0)
        return true;
    // A stream may deliver less than asked before its end: ask again until
    // it delivers nothing.
    int nGot = 0;
    while (nGot < nSize) {
        int n = read(nSize - nGot, (unsigned char*)pBuffer + nGot);
        if (n <= 0)
            break;
        // The clamp keeps nGot from passing nSize, which the final equality test relies on.
        nGot += n > nSize - nGot ? nSize - nGot : n;
    }
    if (nGot < nSize)
        memset((unsigned char*)pBuffer + nGot, 0, (size_t)(nSize - nGot));
    return nGot == nSize;
}

// ---------------------------------------------------------------------------
// Fixed-size values

int Stream::readInt()
{
    KEL_FUNC();
    unsigned char aBytes[4];
    readFully(4, aBytes);
    return (int)(m_bLittleEndian ? fromLittle(aBytes) : fromBig(aBytes));
}

bool Stream::writeInt(int nValue)
{
    KEL_FUNC();
    unsigned char aBytes[4];
    if (m_bLittleEndian)
        toLittle((uint32_t)nValue, aBytes);
    else
        toBig((uint32_t)nValue, aBytes);
    return write(4, aBytes) == 4;
}

short Stream::readShort()
{
    KEL_FUNC();
    unsigned char aBytes[2];
    readFully(2, aBytes);
    uint16_t nValue = m_bLittleEndian ? (uint16_t)(aBytes[0] | (aBytes[1] << 8))
                                      : (uint16_t)((aBytes[0] << 8) | aBytes[1]);
    // Going through 16 unsigned bits restores the sign: bytes FF FF come back as -1.
    return (short)nValue;
}

bool Stream::writeShort(short nValue)
{
    KEL_FUNC();
    uint16_t nBits = (uint16_t)nValue;
    unsigned char aBytes[2];
    if (m_bLittleEndian) {
        aBytes[0] = (unsigned char)nBits;
        aBytes[1] = (unsigned char)(nBits >> 8);
    } else {
        aBytes[0] = (unsigned char)(nBits >> 8);
        aBytes[1] = (unsigned char)nBits;
    }
    return write(2, aBytes) == 2;
}

unsigned char Stream::readByte()
{
    KEL_FUNC();
    unsigned char nValue;
    readFully(1, &nValue);
    return nValue;
}

bool Stream::writeByte(unsigned char nValue)
{
    KEL_FUNC();
    return write(1, &nValue) == 1;
}

float Stream::readFloat()
{
    KEL_FUNC();
    unsigned char aBytes[4];
    readFully(4, aBytes);
    // Least significant byte first, even when the flag selects big-endian: 1.0f is stored as 00 00
    // 80 3F.
    uint32_t nBits = fromLittle(aBytes);
    float fValue;
    // Copying the bits avoids reading an integer through a float pointer, which the aliasing rules
    // forbid.
    memcpy(&fValue, &nBits, sizeof fValue);
    return fValue;
}

bool Stream::writeFloat(float fValue)
{
    KEL_FUNC();
    uint32_t nBits;
    memcpy(&nBits, &fValue, sizeof nBits);
    unsigned char aBytes[4];
    toLittle(nBits, aBytes);
    return write(4, aBytes) == 4;
}

double Stream::readDouble()
{
    KEL_FUNC();
    unsigned char aBytes[8];
    readFully(8, aBytes);
    // The low word comes first, matching the order in which writeDouble stores the two halves.
    uint64_t nBits = (uint64_t)fromLittle(aBytes) | ((uint64_t)fromLittle(aBytes + 4) << 32);
    double dValue;
    memcpy(&dValue, &nBits, sizeof dValue);
    return dValue;
}

bool Stream::writeDouble(double dValue)
{
    KEL_FUNC();
    uint64_t nBits;
    memcpy(&nBits, &dValue, sizeof nBits);
    unsigned char aBytes[8];
    toLittle((uint32_t)nBits, aBytes);
    toLittle((uint32_t)(nBits >> 32), aBytes + 4);
    return write(8, aBytes) == 8;
}

// ---------------------------------------------------------------------------
// Varints

unsigned int Stream::readVarInt()
{
    KEL_FUNC();
    unsigned int nResult;
    readVarInt(nResult); // at the end of the stream: keep what arrived
    return nResult;
}

// Seven bits per byte, lowest group first; a set top bit announces another byte. AC 02 gives 0x2C
// + (2 << 7) = 300. nValue is set even when the stream ends early, which the overload above
// depends on.
bool Stream::readVarInt(unsigned int& nValue)
{
    KEL_FUNC();
    uint32_t nResult = 0;
    int nShift = 0;
    bool bComplete = true;
    for (;;) {
        unsigned char nByte;
        if (read(1, &nByte) != 1) {
            bComplete = false;
            break;
        }
        // Bits beyond the 32nd of an over-long varint are dropped.
        if (nShift < 32)
            nResult |= (uint32_t)(nByte & 0x7F) << nShift;
        if ((nByte & 0x80) == 0)
            break;
        nShift += 7;
    }
    nValue = nResult;
    return bComplete;
}

// Zero still has to produce one byte, hence the test at the end of the loop. For 300 the first
// round writes AC and leaves 2, the second writes 02.
bool Stream::writeVarInt(unsigned int nValue)
{
    KEL_FUNC();
    uint32_t nRest = nValue;
    do {
        unsigned char nByte = (unsigned char)(nRest & 0x7F);
        nRest >>= 7;
        if (nRest != 0)
            nByte |= 0x80;
        if (!writeByte(nByte))
            return false;
    } while (nRest != 0);
    return true;
}

// ---------------------------------------------------------------------------
// Counts read from the stream

void Stream::checkCount(unsigned int nCount, unsigned int nMinElementSize, unsigned int nMaxUnknown,
                        char const* szWhere)
{
    KEL_FUNC();
    int nReadable = getReadableBytes();
    bool bFits;
    // The product is formed in 64 bits because 0x40000000 elements of 4 bytes would wrap to 0 in
    // 32. The element size is a minimum, so a count that passes can still run out of data later.
    if (nReadable >= 0)
        bFits = (uint64_t)nCount * nMinElementSize <= (uint64_t)nReadable;
    else
        bFits = nCount <= nMaxUnknown;
    if (!bFits)
        KEL_THROW(BadStreamFormatException,
                  String::format("%s : count %u is more than the stream holds\n", szWhere, nCount));
}

// ---------------------------------------------------------------------------
// Strings

String Stream::readString()
{
    KEL_FUNC();
    String sResult;
    readString(sResult);
    return sResult;
}

// False means that the count or the text was cut short, and sResult is then empty. A header or tag
// that does not match raises BadStreamFormatException instead; a missing header byte reads as zero
// and takes that path too.
bool Stream::readString(String& sResult)
{
    KEL_FUNC();
    sResult = "";
    unsigned char nHeader;
    bool bComplete = readFully(1, &nHeader);
    uint32_t nCount;
    if (nHeader == 0x01) {
        unsigned char aTag[3];
        bComplete = readFully(3, aTag) && bComplete;
        if (aTag[0] != 0x72 || aTag[1] != 0x74 || aTag[2] != 0x53) {
            uint32_t nGot = (uint32_t)aTag[2] << 24 | (uint32_t)aTag[1] << 16 |
                            (uint32_t)aTag[0] << 8 | 0x01;
            KEL_THROW(BadStreamFormatException,
                      String::format("Stream::readString : bad stream format : %08X, got %08X",
                                     (unsigned)OLD_STRING_TAG, (unsigned)nGot));
        }
        unsigned char aCount[4];
        bComplete = readFully(4, aCount) && bComplete;
        nCount = m_bLittleEndian ? fromLittle(aCount) : fromBig(aCount);
    } else if ((nHeader & 0x0F) != 0x02) {
        KEL_THROW(BadStreamFormatException, "Stream::readString : bad stream format\n");
    } else if ((nHeader >> 4) != 0x01) {
        KEL_THROW(BadStreamFormatException, "Stream::readString : unknown format version\n");
    } else {
        unsigned int nVarCount;
        // Overwriting bComplete loses nothing: a missing header byte would have read as zero and
        // never reached this branch.
        bComplete = readVarInt(nVarCount);
        nCount = nVarCount;
    }
    if (!bComplete)
        return false;

    checkCount(nCount, 1, STREAM_MAX_STRING_LENGTH, "Stream::readString");
    if (nCount == 0)
        return true;

    if (nCount <= (uint32_t)STRING_CHUNK || getReadableBytes() >= 0) {
        // A short text, or one the stream is known to hold: read it straight
        // into the result.
        sResult.allocate((int)nCount);
        // The pointer is fetched after allocate, which may replace the buffer and which leaves
        // room for the terminator at index nCount.
        char* pText = sResult.getBuffer();
        if (!readFully((int)nCount, pText)) {
            // Drops the partial text, so that a failed read leaves an empty string.
            pText[0] = 0;
            return false;
        }
        pText[nCount] = 0;
        return true;
    }

    // Unknown length: gather the text in pieces, so that memory follows the
    // bytes that really arrive rather than the count.
    uint32_t nCapacity = nCount < (uint32_t)STRING_CHUNK ? nCount : (uint32_t)STRING_CHUNK;
    char* pText = new char[nCapacity + 1];
    uint32_t nHave = 0;
    bool bWhole = true;
    while (nHave < nCount) {
        if (nHave == nCapacity) {
            // Doubling, capped at the count: a text of 200000 bytes goes through capacities 65536,
            // 131072 and 200000. The extra byte in each allocation is for the terminator.
            uint32_t nNew = nCapacity * 2 < nCount ? nCapacity * 2 : nCount;
            char* pNew = new char[nNew + 1];
            memcpy(pNew, pText, nHave);
            delete[] pText;
            pText = pNew;
            nCapacity = nNew;
        }
        int nWant = (int)(nCapacity - nHave);
        // A short delivery is fine here, since the loop goes on from nHave; only a read that
        // yields nothing ends it early.
        int nGot = read(nWant, pText + nHave);
        if (nGot <= 0) {
            bWhole = false;
            break;
        }
        nHave += (uint32_t)(nGot > nWant ? nWant : nGot);
    }
    if (bWhole) {
        pText[nCount] = 0;
        sResult = pText;
    }
    delete[] pText;
    return bWhole;
}

// A null text is written like an empty one: header and length 0, no text bytes. "abc" becomes the
// header, 03, 61 62 63.
bool Stream::writeString(char const* psText)
{
    KEL_FUNC();
    if (!writeByte(STREAM_STRING_HEADER))
        return false;
    size_t nLength = psText ? strlen(psText) : 0;
    // write takes its size as an int, so longer texts are refused before the cast.
    if (nLength > 0x7FFFFFFF)
        return false;
    writeVarInt((unsigned int)nLength);
    if (nLength == 0)
        return true;
    return write((int)nLength, psText) == (int)nLength;
}

// Writes the bare bytes with neither header, length nor terminator, so readString cannot read them
// back; the reader must know by other means where the text ends.
bool Stream::writeText(char const* psText)
{
    KEL_FUNC();
    size_t nLength = psText ? strlen(psText) : 0;
    if (nLength > 0x7FFFFFFF)
        return false;
    if (nLength == 0)
        return true;
    return write((int)nLength, psText) == (int)nLength;
}

} // namespace KEL
