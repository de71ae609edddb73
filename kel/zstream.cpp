// KEL::ZStream over zlib's deflate and inflate.
#include "kel/zstream.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <string.h>

namespace KEL {

// Runs data through one zlib state whose direction the constructor takes from the inner stream: a
// readable one is decompressed, any other is compressed into. When reading, compressed input waits
// in m_aBuffer and small reads are served from m_aAhead; when writing, m_aBuffer holds zlib's
// output on its way to the inner stream. Writes must come before flush(), which ends the
// compressed data, and reads before finishRead(), which drops what is left. The destructor either
// flushes or hands unused input back.
ZStream::ZStream(Stream* pStream, int nLevel)
    : m_pStream(pStream), m_nAheadStart(0), m_nAheadEnd(0), m_nPosition(0), m_bInflating(false)
{
    KEL_FUNC();
    KEL_ASSERT(m_pStream);
    if (m_pStream->supports(STREAM_READ) && m_pStream->supports(STREAM_WRITE))
        KEL_THROW(FatalErrorException, "KEL::ZStream : Bidirectional streams not supported");
    // zlib reads its allocator and input fields during init; zeroed, they select its own
    // allocators and an empty input.
    memset(&m_zStream, 0, sizeof m_zStream);
    if (nLevel == -1)
        nLevel = getDefaultLevel();
    KEL_ASSERT(nLevel >= 0);
    KEL_ASSERT(nLevel <= 9);
    int nResult;
    m_bInflating = m_pStream->supports(STREAM_READ);
    if (m_bInflating)
        nResult = inflateInit(&m_zStream);
    else
        nResult = deflateInit(&m_zStream, nLevel);
    m_nPosition = 0;
    if (nResult != Z_OK)
        KEL_THROW(FatalErrorException, String::format("zlib init filed : %d", nResult));
}

ZStream::~ZStream()
{
    KEL_FUNC();
    if (m_bInflating) {
        // Give back the input read ahead but not consumed.
        if (m_zStream.avail_in > 0) {
            try {
                // Input arrives in blocks of up to 16384 bytes, so with 100 bytes of the first
                // block unused the inner stream goes from 16384 back to 16284.
                m_pStream->seek(m_pStream->tell() - (int)m_zStream.avail_in);
            } catch (Exception&) {
                // An inner stream that cannot move back stays where it is.
            }
        }
        inflateEnd(&m_zStream);
    } else {
        // After an explicit flush() this second one does no harm: zlib reports the end again and
        // yields no further bytes.
        try {
            flush();
        } catch (Exception&) {
            // A destructor must not throw; the data stays unfinished.
        }
        deflateEnd(&m_zStream);
    }
}

int ZStream::getDefaultLevel()
{
    return 9;
}

int ZStream::inflateInto(unsigned char* pOut, int nRoom, int nWant)
{
    m_zStream.next_out = pOut;
    m_zStream.avail_out = (uInt)nRoom;
    uLong nStartOut = m_zStream.total_out;
    for (;;) {
        // Refill just when the input is used up, since next_in points into m_aBuffer and a new
        // read would overwrite unused bytes.
        if (m_zStream.avail_in == 0) {
            int nGot = m_pStream->read(BUFFER_SIZE, m_aBuffer);
            if (nGot <= 0) {
                // The inner stream ended: keep what this call produced.
                return (int)(m_zStream.total_out - nStartOut);
            }
            m_zStream.next_in = m_aBuffer;
            m_zStream.avail_in = (uInt)(nGot > BUFFER_SIZE ? BUFFER_SIZE : nGot);
        }
        int nResult = inflate(&m_zStream, Z_FULL_FLUSH);
        int nProduced = (int)(m_zStream.total_out - nStartOut);
        // Z_OK with too few bytes means that more input is needed; any other result, such as the
        // end of the data, stops the loop.
        if (nProduced >= nWant || nResult != Z_OK)
            return nProduced;
    }
}

int ZStream::read(int nSize, void* pBuffer)
{
    KEL_FUNC();
    if (nSize <= 0 || !m_bInflating)
        return 0;
    unsigned char* pOut = static_cast<unsigned char*>(pBuffer);
    int nDone = 0;
    // First what was decompressed ahead.
    int nAhead = m_nAheadEnd - m_nAheadStart;
    if (nAhead > 0) {
        int nTake = nAhead < nSize ? nAhead : nSize;
        memcpy(pOut, m_aAhead + m_nAheadStart, (size_t)nTake);
        m_nAheadStart += nTake;
        nDone = nTake;
    }
    int nRest = nSize - nDone;
    if (nRest >= BUFFER_SIZE) {
        // A large read goes straight into the caller's buffer.
        nDone += inflateInto(pOut + nDone, nRest, nRest);
    } else if (nRest > 0) {
        // A small one takes a block ahead and hands out its start.
        int nMade = inflateInto(m_aAhead, BUFFER_SIZE, nRest);
        int nTake = nMade < nRest ? nMade : nRest;
        memcpy(pOut + nDone, m_aAhead, (size_t)nTake);
        // A rest above zero means the old block was used up, so replacing it loses nothing. With
        // 70 bytes wanted and 16384 made, the range 70 to 16384 stays for later reads.
        m_nAheadStart = nTake;
        m_nAheadEnd = nMade;
        nDone += nTake;
    }
    m_nPosition += nDone;
    return nDone;
}

bool ZStream::finishRead()
{
    KEL_FUNC();
    if (!m_bInflating)
        return false;
    // What follows is unpacked into the read-ahead block and dropped.
    m_nAheadStart = 0;
    m_nAheadEnd = 0;
    for (;;) {
        // (The data may have ended with the last read already.)
        m_zStream.next_out = m_aAhead;
        m_zStream.avail_out = BUFFER_SIZE;
        // Runs before any refill because the input at hand may already hold the end; a zlib state
        // that has finished answers Z_STREAM_END again.
        int nResult = inflate(&m_zStream, Z_NO_FLUSH);
        if (nResult == Z_STREAM_END)
            return true;
        // Z_BUF_ERROR means no progress was possible without more input, which the refill below
        // supplies.
        if (nResult != Z_OK && nResult != Z_BUF_ERROR)
            return false;
        if (m_zStream.avail_in == 0) {
            int nGot = m_pStream->read(BUFFER_SIZE, m_aBuffer);
            if (nGot <= 0)
                return false;
            m_zStream.next_in = m_aBuffer;
            m_zStream.avail_in = (uInt)(nGot > BUFFER_SIZE ? BUFFER_SIZE : nGot);
        }
    }
}

int ZStream::write(int nSize, void const* pBuffer)
{
    KEL_FUNC();
    // An empty write stops here because deflate with nothing to do can answer Z_BUF_ERROR, which
    // would throw below.
    if (nSize <= 0)
        return 0;
    m_zStream.next_in = (Bytef*)pBuffer;
    m_zStream.avail_in = (uInt)nSize;
    for (;;) {
        m_zStream.next_out = m_aBuffer;
        m_zStream.avail_out = BUFFER_SIZE;
        int nResult = deflate(&m_zStream, Z_NO_FLUSH);
        if (nResult != Z_OK)
            KEL_THROW(FatalErrorException,
                      String::format("ZStream::write : nErr = %d trying to deflate %d bytes", nResult, nSize));
        int nOut = BUFFER_SIZE - (int)m_zStream.avail_out;
        if (nOut > 0)
            m_pStream->write(nOut, m_aBuffer);
        // zlib may still hold compressed bytes at this point; later writes or flush() bring them
        // out.
        if (m_zStream.avail_in == 0)
            break;
    }
    m_nPosition += nSize;
    return nSize;
}

int ZStream::tell()
{
    return m_nPosition;
}

void ZStream::seek(int)
{
    KEL_FUNC();
    KEL_THROW(FatalErrorException, "KEL::ZStream : Positioning not implemented");
}

int ZStream::getSize()
{
    KEL_FUNC();
    return m_pStream->getSize();
}

bool ZStream::supports(int nMode)
{
    KEL_FUNC();
    return m_pStream->supports(nMode);
}

void ZStream::flush()
{
    KEL_FUNC();
    if (m_bInflating || !m_pStream->supports(STREAM_WRITE))
        return;
    // next_in still points into the caller's buffer of the last write, which may be gone by now.
    m_zStream.next_in = nullptr;
    m_zStream.avail_in = 0;
    for (;;) {
        m_zStream.next_out = m_aBuffer;
        m_zStream.avail_out = BUFFER_SIZE;
        int nResult = deflate(&m_zStream, Z_FINISH);
        int nOut = BUFFER_SIZE - (int)m_zStream.avail_out;
        if (nOut > 0)
            m_pStream->write(nOut, m_aBuffer);
        if (nResult == Z_STREAM_END)
            break;
        if (nResult != Z_OK)
            KEL_THROW(FatalErrorException,
                      String::format("ZStream::flush : nErr = %d trying to finish the data", nResult));
    }
}

} // namespace KEL
