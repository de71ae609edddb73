// KEL::Stream: the abstract byte stream of the system, and the fixed
// encodings every persisted byte is built from: 8-, 16- and 32-bit integers
// in the stream's byte order, floats and doubles (always least significant
// byte first), the 7-bit variable-length count (varint) and the versioned
// string form.
#ifndef KEL_STREAM_H
#define KEL_STREAM_H

#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

namespace KEL {

enum {
    // Directions given to Stream::supports.
    STREAM_READ = 1,
    STREAM_WRITE = 2,

    // Header byte of a persisted string: type 2 in the low nibble, format
    // version 1 in the high nibble.
    STREAM_STRING_HEADER = 0x12,

    // Limits for counts read from a stream that cannot tell how many bytes
    // it still holds (see Stream::getReadableBytes): the longest string
    // accepted, and the most elements of one container.
    STREAM_MAX_STRING_LENGTH = 0x10000000,
    STREAM_MAX_ELEMENT_COUNT = 0x01000000
};

class Stream : public RefCountedObject {
public:
    Stream();
    virtual ~Stream();

    // Copies up to nSize bytes from the current position into pBuffer and
    // advances; returns the number of bytes delivered (0 at the end).
    virtual int read(int nSize, void* pBuffer) = 0;
    // Writes nSize bytes at the current position and advances; returns the
    // number of bytes accepted.
    virtual int write(int nSize, void const* pBuffer) = 0;
    virtual int tell() = 0;
    virtual void seek(int nPosition) = 0;
    virtual int getSize() = 0;
    // True when the stream can be used in the direction nMode
    // (STREAM_READ, STREAM_WRITE).
    virtual bool supports(int nMode) = 0;

    // The number of bytes a read can still deliver from the current
    // position, or -1 when the stream cannot tell (the default). Readers of
    // persisted data check the counts they read against it.
    virtual int getReadableBytes();

    void setLittleEndian(bool bLittleEndian) { m_bLittleEndian = bLittleEndian; }
    bool isLittleEndian() const { return m_bLittleEndian; }

    // Integers honour the byte-order flag; floats and doubles are always
    // stored least significant byte first. A reader that meets the end of
    // the stream returns what it got, the missing bytes being zero.
    int readInt();
    bool writeInt(int nValue);
    short readShort();
    bool writeShort(short nValue);
    unsigned char readByte();
    bool writeByte(unsigned char nValue);
    float readFloat();
    bool writeFloat(float fValue);
    double readDouble();
    bool writeDouble(double dValue);
    unsigned int readVarInt();
    // The same, telling whether the whole varint arrived (false when the
    // stream ended inside it; nValue then holds the groups that did).
    bool readVarInt(unsigned int& nValue);
    bool writeVarInt(unsigned int nValue);

    // Reads a string in the current form (12, varint count, bytes) or the
    // old form (01 72 74 53, 32-bit count, bytes). A bad header, or a count
    // beyond what the stream can hold, throws BadStreamFormatException; a
    // text cut short by the end of the stream gives the empty string.
    String readString();
    // The same; returns false when the stream ended before the whole string
    // (header, count and text) arrived, sResult then being empty.
    bool readString(String& sResult);
    // Writes the text in the current string form; true when the header and
    // the whole text were accepted.
    bool writeString(char const* psText);
    // Writes the bytes of the text without terminator or count.
    bool writeText(char const* psText);

    // Reads exactly nSize bytes as far as the stream holds them; the rest of
    // the buffer is zero-filled. True when all nSize bytes arrived.
    bool readFully(int nSize, void* pBuffer);

    // Throws BadStreamFormatException with "<szWhere> : count <n> is more
    // than the stream holds\n" when nCount elements of at least
    // nMinElementSize bytes each cannot be in what the stream still holds
    // (the readable bytes where known, nMaxUnknown otherwise).
    void checkCount(unsigned int nCount, unsigned int nMinElementSize, unsigned int nMaxUnknown,
                    char const* szWhere);

private:
    Stream(Stream const&) = delete;
    Stream& operator=(Stream const&) = delete;

    bool m_bLittleEndian;
};

} // namespace KEL

#endif // KEL_STREAM_H
