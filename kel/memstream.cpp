// KEL::MemStream, and the decoding of escaped text into one.
#include "kel/memstream.h"

#include "kel/callstack.h"

#include <limits.h>
#include <string.h>

namespace KEL {

namespace {

enum {
    FIRST_CAPACITY = 32768,
    DECODE_BUFFER = 509
};

} // namespace

MemStream::MemStream()
    : m_nCapacity(0), m_nSize(0), m_nPosition(0), m_pData(nullptr), m_nMode(STREAM_WRITE)
{
}

MemStream::MemStream(void* pData, int nSize)
    : m_nCapacity(nSize < 0 ? 0 : nSize), m_nSize(nSize < 0 ? 0 : nSize), m_nPosition(0),
      m_pData((unsigned char*)pData), m_nMode(STREAM_READ)
{
}

MemStream::~MemStream()
{
    if (m_nMode == STREAM_WRITE)
        delete[] m_pData;
    m_pData = nullptr;
}

int MemStream::read(int nSize, void* pBuffer)
{
    KEL_FUNC();
    if (nSize <= 0 || m_nPosition < 0 || m_nPosition >= m_nSize)
        return 0;
    int nCount = m_nSize - m_nPosition;
    if (nCount > nSize)
        nCount = nSize;
    memcpy(pBuffer, m_pData + m_nPosition, (size_t)nCount);
    m_nPosition += nCount;
    return nCount;
}

int MemStream::write(int nSize, void const* pBuffer)
{
    KEL_FUNC();
    // A view never grows, moves or frees memory it does not own; a write
    // before the start or beyond the largest size is refused as well.
    if (m_nMode != STREAM_WRITE || nSize <= 0 || m_nPosition < 0 ||
        nSize > INT_MAX - m_nPosition)
        return 0;
    int nEnd = m_nPosition + nSize;
    if (nEnd >= m_nSize) {
        if (nEnd >= m_nCapacity) {
            int nCapacity;
            if (m_nCapacity == 0) {
                nCapacity = FIRST_CAPACITY;
            } else {
                float fCapacity = (float)m_nCapacity * 1.75f + 1.0f;
                nCapacity = fCapacity >= 2147483520.0f ? INT_MAX : (int)fCapacity;
            }
            if (nCapacity < nEnd)
                nCapacity = nEnd;
            unsigned char* pNew = new unsigned char[(size_t)nCapacity];
            if (m_nSize > 0)
                memcpy(pNew, m_pData, (size_t)m_nSize);
            delete[] m_pData;
            m_pData = pNew;
            m_nCapacity = nCapacity;
        }
        // Bytes skipped by a seek past the end are zero.
        if (m_nPosition > m_nSize)
            memset(m_pData + m_nSize, 0, (size_t)(m_nPosition - m_nSize));
        m_nSize = nEnd;
    }
    memcpy(m_pData + m_nPosition, pBuffer, (size_t)nSize);
    m_nPosition += nSize;
    return nSize;
}

int MemStream::tell()
{
    return m_nPosition;
}

void MemStream::seek(int nPosition)
{
    m_nPosition = nPosition;
}

int MemStream::getSize()
{
    return m_nSize;
}

bool MemStream::supports(int nMode)
{
    return (m_nMode & nMode) == nMode;
}

int MemStream::getReadableBytes()
{
    if (m_nPosition < 0 || m_nPosition >= m_nSize)
        return 0;
    return m_nSize - m_nPosition;
}

MemStream* MemStream::createReader() const
{
    KEL_FUNC();
    return new MemStream(m_pData, m_nSize);
}

// ---------------------------------------------------------------------------
// Binary escape: decoding (the encoder lives with the string type)

MemStream* stringToBinary(char const* psText)
{
    KEL_FUNC();
    MemStream* pStream = new MemStream();
    unsigned char aBuffer[DECODE_BUFFER];
    int nHave = 0;
    unsigned char const* p = (unsigned char const*)psText;
    while (*p != 0) {
        unsigned char nByte = *p++;
        if (nByte == 0x01) {
            if (*p == 0) {
                // A lone 01 at the end stands for itself.
                nByte = 0x01;
            } else {
                nByte = *p == 0x01 ? 0x00 : 0x01;
                ++p;
            }
        }
        aBuffer[nHave++] = nByte;
        if (nHave == DECODE_BUFFER) {
            pStream->write(nHave, aBuffer);
            nHave = 0;
        }
    }
    if (nHave > 0)
        pStream->write(nHave, aBuffer);
    return pStream;
}

} // namespace KEL
