// KEL::MemStream: a byte buffer in memory, either an owned, growable buffer
// that is written (mode 2), or a read-only view over memory somebody else
// owns (mode 1).
#ifndef KEL_MEMSTREAM_H
#define KEL_MEMSTREAM_H

#include "kel/stream.h"

namespace KEL {

class MemStream : public Stream {
public:
    // An empty owned buffer: writing only; no memory until the first write.
    MemStream();
    // A read-only view over nSize bytes at pData (neither copied nor owned).
    MemStream(void* pData, int nSize);
    virtual ~MemStream();

    virtual int read(int nSize, void* pBuffer);
    // Grows an owned buffer as needed (first to 32768 bytes, then by 1.75);
    // a view accepts nothing and returns 0.
    virtual int write(int nSize, void const* pBuffer);
    virtual int tell();
    virtual void seek(int nPosition);
    virtual int getSize();
    virtual bool supports(int nMode);
    virtual int getReadableBytes();

    unsigned char* getBuffer() const { return m_pData; }
    // Bytes allocated (for a view: its size).
    int getCapacity() const { return m_nCapacity; }
    // A new view over this stream's bytes, positioned at 0; the caller owns
    // it. The view shares the buffer: do not write to this stream while the
    // view is in use.
    MemStream* createReader() const;

private:
    int m_nCapacity;
    int m_nSize;
    int m_nPosition;
    unsigned char* m_pData;
    int m_nMode;
};

} // namespace KEL

#endif // KEL_MEMSTREAM_H
