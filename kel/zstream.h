// KEL::ZStream: a stream that compresses what is written to it into another
// stream, or decompresses what is read from another stream, with zlib (the
// zlib format: two-byte header, deflate data, Adler-32 trailer). The
// direction follows the inner stream: one that reads gives a decompressing
// stream, one that writes a compressing stream.
//
// The inner stream is not owned and must outlive the zlib stream. The
// compressed data of a writing zlib stream is complete only after flush()
// or the destructor. Destroying a reading zlib stream moves the inner
// stream back to just after the compressed data that was consumed.
//
// The byte-order flag is the zlib stream's own (set at construction).
#ifndef KEL_ZSTREAM_H
#define KEL_ZSTREAM_H

#include "kel/stream.h"

#include <zlib.h>

namespace KEL {

class ZStream : public Stream {
public:
    enum { BUFFER_SIZE = 16384 };

    // nLevel: 0 to 9, or -1 for the default level (9). Throws for a null
    // or bidirectional inner stream, a bad level and a failed zlib start.
    ZStream(Stream* pStream, int nLevel);
    virtual ~ZStream();

    static int getDefaultLevel();

    // Decompresses up to nSize bytes; fewer (or 0) at the end of the
    // compressed data, at the end of the inner stream, or on corrupt data.
    // Small reads are served from a block decompressed ahead, so reading a
    // stream a few bytes at a time costs one inflate call per block.
    virtual int read(int nSize, void* pBuffer);
    // After the reads of a decompressing stream: goes on to the end of the
    // compressed data, dropping the bytes not read. True when the data
    // ends with its Adler-32 check matching; false when it is cut short or
    // corrupt or the check does not match.
    bool finishRead();
    // Compresses all nSize bytes; returns nSize.
    virtual int write(int nSize, void const* pBuffer);
    // The uncompressed bytes read or written so far.
    virtual int tell();
    // Always throws FatalErrorException.
    virtual void seek(int nPosition);
    // The inner stream's size (the compressed side).
    virtual int getSize();
    virtual bool supports(int nMode);
    // Finishes the compressed data (compressing streams only).
    virtual void flush();

private:
    // Inflates into the given room until it holds nWant bytes, the data
    // ends, the inner stream ends or the data is corrupt; the bytes made.
    int inflateInto(unsigned char* pOut, int nRoom, int nWant);

    Stream* m_pStream;
    z_stream m_zStream;
    unsigned char m_aBuffer[BUFFER_SIZE];
    // Decompressed bytes not yet read: m_aAhead[m_nAheadStart, m_nAheadEnd).
    unsigned char m_aAhead[BUFFER_SIZE];
    int m_nAheadStart;
    int m_nAheadEnd;
    int m_nPosition;
    bool m_bInflating;
};

} // namespace KEL

#endif // KEL_ZSTREAM_H
