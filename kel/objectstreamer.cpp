// KEL::ObjectStreamer: signature, primitive operators and the object table.
#include "kel/objectstreamer.h"

#include <string.h>

namespace KEL {

namespace {

enum {
    SIGNATURE = 0x05,
    OLD_SIGNATURE_SIZE = 26,
    TABLE_SIZE = 97,
    LARGEST_TABLE = 6421
};

// The signature of old streams: the old-form string "KEL2 Object Stream"
// with its count stored most significant byte first.
unsigned char const s_aOldSignature[OLD_SIGNATURE_SIZE] = {
    0x01, 0x72, 0x74, 0x53, 0x00, 0x00, 0x00, 0x12, 'K', 'E', 'L', '2', ' ',
    'O',  'b',  'j',  'e',  'c',  't',  ' ',  'S',  't', 'r', 'e', 'a', 'm'};

} // namespace

ObjectStreamer::ObjectStreamer(Stream* pStream, bool bOwnsStream)
    : m_pObjects(nullptr), m_pTypes(nullptr), m_nNextIndex(0), m_nObjectCount(0), m_bWriting(false),
      m_pStream(pStream), m_bOwnsStream(bOwnsStream), m_bReachedEnd(false),
      m_nReadDepth(0)
{
    KEL_FUNC();
    KEL_ASSERT(m_pStream);
    if (m_pStream->supports(STREAM_READ | STREAM_WRITE))
        KEL_THROW(FatalErrorException, "KEL::ObjectStreamer : Bidirectional streams not supported");
    m_bWriting = m_pStream->supports(STREAM_WRITE);
    if (m_bWriting) {
        *this << (unsigned char)SIGNATURE;
    } else {
        // A stream handed over is ours from here: when its signature cannot
        // be read, no destructor runs, so it goes before the error leaves.
        try {
            unsigned char aSignature[OLD_SIGNATURE_SIZE];
            readRaw(1, aSignature);
            if (aSignature[0] == 0x01) {
                readRaw(OLD_SIGNATURE_SIZE - 1, aSignature + 1);
                if (memcmp(aSignature, s_aOldSignature, OLD_SIGNATURE_SIZE) != 0)
                    KEL_THROW(FatalErrorException, "Wrong ObjectStreamer signature");
            }
            // Any other first byte is taken as the signature.
        } catch (...) {
            if (m_bOwnsStream)
                delete m_pStream;
            m_pStream = nullptr;
            throw;
        }
    }
    m_pObjects = new Hash<uintptr_t, uintptr_t>(TABLE_SIZE);
    m_nNextIndex = 0;
}

ObjectStreamer::~ObjectStreamer()
{
    KEL_FUNC();
    delete m_pObjects;
    m_pObjects = nullptr;
    delete m_pTypes;
    m_pTypes = nullptr;
    if (m_bOwnsStream)
        delete m_pStream;
    m_pStream = nullptr;
}

// ---------------------------------------------------------------------------
// Raw transfers

void ObjectStreamer::readRaw(int nSize, void* pBuffer)
{
    KEL_FUNC();
    if (!m_pStream->readFully(nSize, pBuffer))
        m_bReachedEnd = true;
}

void ObjectStreamer::writeRaw32(uint32_t nValue)
{
    KEL_FUNC();
    unsigned char aBytes[4];
    if (m_pStream->isLittleEndian()) {
        aBytes[0] = (unsigned char)nValue;
        aBytes[1] = (unsigned char)(nValue >> 8);
        aBytes[2] = (unsigned char)(nValue >> 16);
        aBytes[3] = (unsigned char)(nValue >> 24);
    } else {
        aBytes[0] = (unsigned char)(nValue >> 24);
        aBytes[1] = (unsigned char)(nValue >> 16);
        aBytes[2] = (unsigned char)(nValue >> 8);
        aBytes[3] = (unsigned char)nValue;
    }
    m_pStream->write(4, aBytes);
}

uint32_t ObjectStreamer::readRaw32()
{
    KEL_FUNC();
    unsigned char aBytes[4];
    readRaw(4, aBytes);
    if (m_pStream->isLittleEndian())
        return (uint32_t)aBytes[0] | ((uint32_t)aBytes[1] << 8) | ((uint32_t)aBytes[2] << 16) |
               ((uint32_t)aBytes[3] << 24);
    return ((uint32_t)aBytes[0] << 24) | ((uint32_t)aBytes[1] << 16) | ((uint32_t)aBytes[2] << 8) |
           (uint32_t)aBytes[3];
}

// ---------------------------------------------------------------------------
// Primitive values

void ObjectStreamer::operator<<(char cValue)
{
    KEL_FUNC();
    m_pStream->write(1, &cValue);
}

void ObjectStreamer::operator<<(unsigned char nValue)
{
    KEL_FUNC();
    m_pStream->write(1, &nValue);
}

void ObjectStreamer::operator<<(bool bValue)
{
    KEL_FUNC();
    unsigned char nByte = bValue ? 1 : 0;
    m_pStream->write(1, &nByte);
}

void ObjectStreamer::operator<<(short nValue)
{
    KEL_FUNC();
    m_pStream->writeShort(nValue);
}

void ObjectStreamer::operator<<(unsigned short nValue)
{
    KEL_FUNC();
    m_pStream->writeShort((short)nValue);
}

void ObjectStreamer::operator<<(int nValue)
{
    KEL_FUNC();
    writeRaw32((uint32_t)nValue);
}

void ObjectStreamer::operator<<(unsigned int nValue)
{
    KEL_FUNC();
    writeRaw32(nValue);
}

void ObjectStreamer::operator<<(float fValue)
{
    KEL_FUNC();
    m_pStream->writeFloat(fValue);
}

void ObjectStreamer::operator<<(double dValue)
{
    KEL_FUNC();
    m_pStream->writeDouble(dValue);
}

void ObjectStreamer::operator<<(String const& sValue)
{
    KEL_FUNC();
    m_pStream->writeString(sValue);
}

void ObjectStreamer::operator<<(char const* psValue)
{
    KEL_FUNC();
    m_pStream->writeString(psValue ? psValue : "");
}

void ObjectStreamer::operator>>(char& cValue)
{
    KEL_FUNC();
    readRaw(1, &cValue);
}

void ObjectStreamer::operator>>(unsigned char& nValue)
{
    KEL_FUNC();
    readRaw(1, &nValue);
}

void ObjectStreamer::operator>>(bool& bValue)
{
    KEL_FUNC();
    unsigned char nByte;
    readRaw(1, &nByte);
    bValue = nByte == 1;
}

void ObjectStreamer::operator>>(short& nValue)
{
    KEL_FUNC();
    unsigned char aBytes[2];
    readRaw(2, aBytes);
    uint16_t nBits = m_pStream->isLittleEndian() ? (uint16_t)(aBytes[0] | (aBytes[1] << 8))
                                                 : (uint16_t)((aBytes[0] << 8) | aBytes[1]);
    nValue = (short)nBits;
}

void ObjectStreamer::operator>>(unsigned short& nValue)
{
    KEL_FUNC();
    short nSigned;
    *this >> nSigned;
    nValue = (unsigned short)nSigned;
}

void ObjectStreamer::operator>>(int& nValue)
{
    KEL_FUNC();
    nValue = (int)readRaw32();
}

void ObjectStreamer::operator>>(unsigned int& nValue)
{
    KEL_FUNC();
    nValue = readRaw32();
}

void ObjectStreamer::operator>>(float& fValue)
{
    KEL_FUNC();
    unsigned char aBytes[4];
    readRaw(4, aBytes);
    uint32_t nBits = (uint32_t)aBytes[0] | ((uint32_t)aBytes[1] << 8) | ((uint32_t)aBytes[2] << 16) |
                     ((uint32_t)aBytes[3] << 24);
    memcpy(&fValue, &nBits, sizeof fValue);
}

void ObjectStreamer::operator>>(double& dValue)
{
    KEL_FUNC();
    unsigned char aBytes[8];
    readRaw(8, aBytes);
    uint64_t nBits = 0;
    for (int i = 7; i >= 0; --i)
        nBits = (nBits << 8) | aBytes[i];
    memcpy(&dValue, &nBits, sizeof dValue);
}

void ObjectStreamer::operator>>(String& sValue)
{
    KEL_FUNC();
    if (!m_pStream->readString(sValue)) {
        m_bReachedEnd = true;
        checkNotEnded("ObjectStreamer::readString");
    }
}

void ObjectStreamer::writeVarInt(unsigned int nValue)
{
    KEL_FUNC();
    m_pStream->writeVarInt(nValue);
}

unsigned int ObjectStreamer::readVarInt()
{
    KEL_FUNC();
    unsigned int nResult;
    if (!m_pStream->readVarInt(nResult))
        m_bReachedEnd = true;
    return nResult;
}

// ---------------------------------------------------------------------------
// Object table

void ObjectStreamer::growTable(uint32_t nCount)
{
    KEL_FUNC();
    // The table keeps its chains short: it takes the next prime size when
    // it holds twice as many entries as buckets.
    int nSize = m_pObjects->getTableSize();
    if (nSize < LARGEST_TABLE && nCount > 2 * (uint32_t)nSize) {
        m_pObjects->rehash();
        if (m_pTypes)
            m_pTypes->rehash();
    }
}

uint32_t ObjectStreamer::addSavedObject(void const* pObject)
{
    KEL_FUNC();
    uint32_t nIndex = m_nNextIndex++;
    m_pObjects->setAt((uintptr_t)pObject, nIndex);
    growTable(++m_nObjectCount);
    return nIndex;
}

int64_t ObjectStreamer::getSavedIndex(void const* pObject) const
{
    KEL_FUNC();
    HashNode<uintptr_t, uintptr_t>* pNode = m_pObjects->findNode((uintptr_t)pObject);
    return pNode ? (int64_t)pNode->value : -1;
}

void ObjectStreamer::addLoadedObject(uint32_t nIndex, void* pObject, std::type_info const* pType)
{
    KEL_FUNC();
    if (!m_pObjects->findNode(nIndex))
        ++m_nObjectCount;
    m_pObjects->setAt(nIndex, (uintptr_t)pObject);
    if (pType) {
        if (!m_pTypes)
            m_pTypes = new Hash<uintptr_t, uintptr_t>(m_pObjects->getTableSize());
        m_pTypes->setAt(nIndex, (uintptr_t)pType);
    } else if (m_pTypes) {
        m_pTypes->removeKey(nIndex);
    }
    growTable(m_nObjectCount);
}

bool ObjectStreamer::isAlreadyLoaded(uint32_t nIndex) const
{
    KEL_FUNC();
    return m_pObjects->findNode(nIndex) != nullptr;
}

void* ObjectStreamer::getLoadedObject(uint32_t nIndex) const
{
    KEL_FUNC();
    HashNode<uintptr_t, uintptr_t>* pNode = m_pObjects->findNode(nIndex);
    return pNode ? (void*)pNode->value : nullptr;
}

void* ObjectStreamer::getLoadedObject(uint32_t nIndex, std::type_info const& type) const
{
    KEL_FUNC();
    HashNode<uintptr_t, uintptr_t>* pNode = m_pObjects->findNode(nIndex);
    if (!pNode)
        KEL_THROW(FatalErrorException, "AlreadyLoaded failed");
    if (m_pTypes) {
        HashNode<uintptr_t, uintptr_t>* pType = m_pTypes->findNode(nIndex);
        if (pType && *(std::type_info const*)pType->value != type)
            KEL_THROW(BadStreamFormatException,
                      String::format("ObjectStreamer::readObject : object %u is of another type\n",
                                     (unsigned)nIndex));
    }
    return (void*)pNode->value;
}

void ObjectStreamer::forgetLoadedObject(uint32_t nIndex)
{
    KEL_FUNC();
    if (m_pObjects->findNode(nIndex)) {
        m_pObjects->removeKey(nIndex);
        --m_nObjectCount;
    }
    if (m_pTypes)
        m_pTypes->removeKey(nIndex);
}

// ---------------------------------------------------------------------------
// Checks

void ObjectStreamer::checkNotEnded(char const* szWhere) const
{
    KEL_FUNC();
    if (m_bReachedEnd)
        KEL_THROW(BadStreamFormatException, String::format("%s : unexpected end of stream\n", szWhere));
}

void ObjectStreamer::throwTooDeep() const
{
    KEL_FUNC();
    KEL_THROW(BadStreamFormatException, "ObjectStreamer::readObject : objects nested too deeply\n");
}

void ObjectStreamer::checkCount(unsigned int nCount, char const* szWhere, unsigned int nMinElementSize) const
{
    KEL_FUNC();
    m_pStream->checkCount(nCount, nMinElementSize, STREAM_MAX_ELEMENT_COUNT, szWhere);
}

} // namespace KEL
