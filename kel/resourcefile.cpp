#include "kel/resourcefile.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/list_persist.h"
#include "kel/objectstreamer.h"
#include "kel/zstream.h"

#include <memory>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <typeinfo>

namespace KEL {

namespace {

// "KRF" as a number, first byte least significant.
const int32_t KRF_MAGIC = 'K' | ('R' << 8) | ('F' << 16);
// The archive header's tag: the magic with the format version 1 on top.
const int32_t KRF_TAG = KRF_MAGIC | (1 << 24);
// "RIE" as a number, first byte least significant.
const int32_t ENTRY_MAGIC = 'R' | ('I' << 8) | ('E' << 16);
const int32_t ENTRY_TAG = ENTRY_MAGIC | (1 << 24);
// Three magic bytes, the signature byte, the tag and the index offset.
const int KRF_HEADER_SIZE = 12;
// Deflate cannot expand data by more than this factor (258 bytes for a
// length code and a distance code of one bit each).
const int64_t MAX_INFLATE_RATIO = 1032;
// Entries up to this size are inflated in one pass from one read of their
// compressed bytes; larger ones go through the zlib stream.
const int ONE_PASS_LIMIT = 16 * 1024 * 1024;

// Compressed bytes read at a time by the one-pass reader: large enough
// that reads cost little, small enough to stay in the cache.
const int ONE_PASS_CHUNK = 256 * 1024;
// Room for the bytes that data going on past its entry's size unpacks to
// on the way to its trailer.
const int ONE_PASS_DROP = 64 * 1024;

// Inflates the zlib data at the file's position into pData, stopping at
// nSize bytes, in one inflate stream straight into the result; then on to
// the end of the data (what goes past nSize is dropped), whose Adler-32
// trailer zlib checks. The compressed bytes are read in chunks (at most as
// many as deflate can make of nSize bytes, within the nAvailable bytes
// left in the file). The bytes made, fewer than nSize on corrupt or cut
// data; bComplete tells whether the data ended with a matching check.
int inflateInOnePass(Stream* pFile, int nAvailable, unsigned char* pData, int nSize, bool& bComplete)
{
    bComplete = false;
    uLong nBound = compressBound((uLong)nSize);
    int nFirst = (uLong)nAvailable < nBound ? nAvailable : (int)nBound;
    if (nFirst > ONE_PASS_CHUNK)
        nFirst = ONE_PASS_CHUNK;
    std::unique_ptr<unsigned char[]> pInput(new (std::nothrow) unsigned char[nFirst > 0 ? nFirst : 1]);
    if (!pInput)
        return 0;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return 0;
    zs.next_out = pData;
    zs.avail_out = (uInt)nSize;
    std::unique_ptr<unsigned char[]> pDropped;
    int nRead = pFile->read(nFirst, pInput.get());
    zs.next_in = pInput.get();
    zs.avail_in = (uInt)(nRead > 0 ? nRead : 0);
    while (zs.avail_in > 0) {
        int nResult = inflate(&zs, Z_FINISH);
        if (nResult == Z_STREAM_END) {
            bComplete = true;
            break;
        }
        // Corrupt data or a wrong check.
        if (nResult != Z_OK && nResult != Z_BUF_ERROR)
            break;
        if (zs.avail_out == 0 && zs.avail_in > 0) {
            // The result is full and the data goes on.
            if (!pDropped)
                pDropped.reset(new (std::nothrow) unsigned char[ONE_PASS_DROP]);
            if (!pDropped)
                break;
            zs.next_out = pDropped.get();
            zs.avail_out = ONE_PASS_DROP;
            continue;
        }
        nRead = pFile->read(nFirst, pInput.get());
        zs.next_in = pInput.get();
        zs.avail_in = (uInt)(nRead > 0 ? nRead : 0);
    }
    int nMade = zs.total_out < (uLong)nSize ? (int)zs.total_out : nSize;
    inflateEnd(&zs);
    return nMade;
}

// The writer copies each source through a buffer of this size.
const int COPY_BUFFER_SIZE = 65536;

int compareAddresses(void const* pA, void const* pB)
{
    uintptr_t a = (uintptr_t) * static_cast<ResourceFileEntry* const*>(pA);
    uintptr_t b = (uintptr_t) * static_cast<ResourceFileEntry* const*>(pB);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The distinct non-null entries of a list (an index may name one entry
// several times through back-references), as a new array sorted by address;
// nCount receives their number.
ResourceFileEntry** distinctEntries(List<ResourceFileEntry*> const& lEntries, int& nCount)
{
    KEL_FUNC();
    int nLength = lEntries.getLength();
    ResourceFileEntry** apEntries = new ResourceFileEntry*[nLength > 0 ? nLength : 1];
    nCount = 0;
    for (int i = 0; i < nLength; ++i) {
        ResourceFileEntry* pEntry = lEntries.getAt(i);
        if (pEntry)
            apEntries[nCount++] = pEntry;
    }
    qsort(apEntries, (size_t)nCount, sizeof(ResourceFileEntry*), compareAddresses);
    int nDistinct = 0;
    for (int i = 0; i < nCount; ++i) {
        if (nDistinct == 0 || apEntries[nDistinct - 1] != apEntries[i])
            apEntries[nDistinct++] = apEntries[i];
    }
    nCount = nDistinct;
    return apEntries;
}

// Deletes every distinct entry of a list; the list is emptied.
void deleteEntries(List<ResourceFileEntry*>& lEntries)
{
    KEL_FUNC();
    int nCount = 0;
    ResourceFileEntry** apEntries = distinctEntries(lEntries, nCount);
    for (int i = 0; i < nCount; ++i)
        delete apEntries[i];
    delete[] apEntries;
    lEntries.removeAll();
}

} // namespace

// ---------------------------------------------------------------------------
// ResourceFileEntry

ResourceFileEntry::ResourceFileEntry()
    : m_nOffset(0), m_nSize(0), m_bCompressed(false)
{
    KEL_FUNC();
}

ResourceFileEntry::~ResourceFileEntry()
{
}

void ResourceFileEntry::persistTo(ObjectStreamer& streamer) const
{
    KEL_FUNC();
    streamer << (int)ENTRY_TAG;
    streamer << m_sName;
    streamer << (int)m_nOffset;
    streamer << (int)m_nSize;
    streamer << m_bCompressed;
}

void ResourceFileEntry::persistFrom(ObjectStreamer& streamer)
{
    KEL_FUNC();
    int nTag = 0;
    streamer >> nTag;
    int nMagic = nTag & 0x00FFFFFF;
    if (nMagic != ENTRY_MAGIC)
        KEL_THROW(FatalErrorException,
                  String::format("ResourceFileEntry::persistFrom : bad stream format : %08X, got %08X",
                                 (unsigned)ENTRY_MAGIC, (unsigned)nMagic));
    int nVersion = (signed char)((unsigned)nTag >> 24);
    if (nVersion != 1)
        KEL_THROW(FatalErrorException,
                  String::format("ResourceFileEntry::persistFrom : unknown format version %d", nVersion));
    streamer >> m_sName;
    int nValue = 0;
    streamer >> nValue;
    m_nOffset = nValue;
    nValue = 0;
    streamer >> nValue;
    m_nSize = nValue;
    streamer >> m_bCompressed;
}

void operator<<(ObjectStreamer& streamer, ResourceFileEntry* pEntry)
{
    KEL_FUNC();
    if (pEntry == nullptr) {
        streamer << (unsigned char)2;
        return;
    }
    int64_t nKnown = streamer.getSavedIndex(pEntry);
    if (nKnown >= 0) {
        streamer << (unsigned char)1;
        streamer << (unsigned int)nKnown;
        return;
    }
    uint32_t nIndex = streamer.addSavedObject(pEntry);
    streamer << (unsigned char)0;
    streamer << (unsigned int)nIndex;
    pEntry->persistTo(streamer);
}

void operator>>(ObjectStreamer& streamer, ResourceFileEntry*& pEntry)
{
    KEL_FUNC();
    unsigned char nMarker = 0;
    streamer >> nMarker;
    streamer.checkNotEnded("ResourceFileEntry::readObject");
    if (nMarker == 2) {
        pEntry = nullptr;
        return;
    }
    unsigned int nIndex = 0;
    streamer >> nIndex;
    streamer.checkNotEnded("ResourceFileEntry::readObject");
    if (nMarker != 0) {
        pEntry = static_cast<ResourceFileEntry*>(streamer.getLoadedObject(nIndex, typeid(ResourceFileEntry)));
        return;
    }
    // A new entry is recorded under its index only once it is read whole.
    ResourceFileEntry* pNew = new ResourceFileEntry();
    try {
        pNew->persistFrom(streamer);
        streamer.checkNotEnded("ResourceFileEntry::readObject");
    } catch (...) {
        delete pNew;
        throw;
    }
    streamer.addLoadedObject(nIndex, pNew, &typeid(ResourceFileEntry));
    pEntry = pNew;
}

void operator<<(ObjectStreamer& streamer, ResourceFileEntry const& entry)
{
    KEL_FUNC();
    streamer << (unsigned char)0;
    entry.persistTo(streamer);
}

void operator>>(ObjectStreamer& streamer, ResourceFileEntry& entry)
{
    KEL_FUNC();
    unsigned char nMarker = 0;
    streamer >> nMarker;
    entry.persistFrom(streamer);
}

// ---------------------------------------------------------------------------
// ResourceFile

ResourceFile::ResourceFile(char const* psPath)
    : m_pFile(nullptr), m_sPath(psPath), m_hEntries(97)
{
    KEL_FUNC();
    setCallStackNote(psPath);
    m_pFile = new File(psPath, File::MODE_READ);
    try {
      try {
        unsigned char aMagic[3] = {0, 0, 0};
        m_pFile->read(3, aMagic);
        if (memcmp(aMagic, "KRF", 3) != 0)
            KEL_THROW(FatalErrorException, "ResourceFile::ResourceFile : bad header");

        ObjectStreamer* pStreamer = new ObjectStreamer(m_pFile, false);
        int nTag = 0;
        int nIndexOffset = 0;
        try {
            *pStreamer >> nTag;
            if ((nTag & 0x00FFFFFF) != KRF_MAGIC) {
                // Maybe written most significant byte first: read the header
                // again in that byte order.
                delete pStreamer;
                pStreamer = nullptr;
                m_pFile->setLittleEndian(false);
                m_pFile->seek(0);
                m_pFile->read(3, aMagic);
                pStreamer = new ObjectStreamer(m_pFile, false);
                nTag = 0;
                *pStreamer >> nTag;
                if ((nTag & 0x00FFFFFF) != KRF_MAGIC)
                    KEL_THROW(FatalErrorException,
                              String::format("ResourceFile::ResourceFile : bad stream format : %08X, got %08X",
                                             (unsigned)KRF_MAGIC, (unsigned)(nTag & 0x00FFFFFF)));
            }
            int nVersion = (signed char)((unsigned)nTag >> 24);
            if (nVersion != 1)
                KEL_THROW(FatalErrorException,
                          String::format("ResourceFile::ResourceFile : unknown format version %d", nVersion));
            *pStreamer >> nIndexOffset;
        } catch (...) {
            delete pStreamer;
            throw;
        }
        delete pStreamer;

        readIndex(nIndexOffset);
      } catch (FileAccessException const&) {
          throw;
      } catch (Exception const& e) {
          // Whatever is wrong inside, the message names the pack.
          KEL_THROW(FatalErrorException, String::format("Pack %s : %s", psPath, e.getMessage()));
      }
    } catch (...) {
        delete m_pFile;
        m_pFile = nullptr;
        throw;
    }
}

void ResourceFile::readIndex(int nIndexOffset)
{
    KEL_FUNC();
    List<ResourceFileEntry*> lEntries;
    int nDbgStep = 0;
    ZStream* pZip = nullptr;
    ObjectStreamer* pStreamer = nullptr;
    try {
        try {
            int nArchiveSize = m_pFile->getSize();
            if (nIndexOffset < KRF_HEADER_SIZE || nIndexOffset >= nArchiveSize)
                KEL_THROW(FatalErrorException,
                          String::format("ResourceFile::readIndex : index offset outside the archive (%d bytes)",
                                         nArchiveSize));
            m_pFile->seek(nIndexOffset);
            nDbgStep = 1;
            pZip = new ZStream(m_pFile, -1);
            pZip->setLittleEndian(m_pFile->isLittleEndian());
            nDbgStep = 2;
            pStreamer = new ObjectStreamer(pZip, false);
            nDbgStep = 3;
            unsigned char nSkipped = 0;
            *pStreamer >> nSkipped;
            lEntries.persistFrom(*pStreamer);
            nDbgStep = 4;
            delete pStreamer;
            pStreamer = nullptr;
            nDbgStep = 5;
            delete pZip;
            pZip = nullptr;
        } catch (Exception const& e) {
            KEL_THROW(FatalErrorException,
                      String::format("ResourceFile::ResourceFile : index is corrupt [%s : %s at %s(%d)] "
                                     "nDbgStep = %d nIdxOff = %d",
                                     e.getClassName(), e.getMessage(), e.getFile(), e.getLine(), nDbgStep,
                                     nIndexOffset));
        }
    } catch (...) {
        delete pStreamer;
        delete pZip;
        deleteEntries(lEntries);
        throw;
    }

    // Later entries of the same lower-cased name replace earlier ones; null
    // entries are skipped.
    int nLength = lEntries.getLength();
    for (int i = 0; i < nLength; ++i) {
        ResourceFileEntry* pEntry = lEntries.getAt(i);
        if (pEntry)
            m_hEntries.setAt(pEntry->m_sName.toLower(), pEntry);
    }
    // Entries displaced from the table are unreachable: free them now.
    int nCount = 0;
    ResourceFileEntry** apEntries = distinctEntries(lEntries, nCount);
    for (int i = 0; i < nCount; ++i) {
        if (m_hEntries.getAt(apEntries[i]->m_sName.toLower()) != apEntries[i])
            delete apEntries[i];
    }
    delete[] apEntries;
    m_hEntries.rehash();
}

ResourceFile::~ResourceFile()
{
    KEL_FUNC();
    delete m_pFile;
    m_pFile = nullptr;
    m_hEntries.deleteAll();
}

bool ResourceFile::exists(char const* psName)
{
    KEL_FUNC();
    return m_hEntries.hasKey(String(psName).toLower());
}

Resource* ResourceFile::getResource(char const* psName)
{
    KEL_FUNC();
    setCallStackNote(psName);
    ResourceFileEntry* pEntry = m_hEntries.getAt(String(psName).toLower());
    KEL_ASSERT(pEntry);
    int nSize = pEntry->m_nSize;

    // The index is data like any other: its offset and size must fit the
    // archive before anything is allocated for them.
    int nArchiveSize = m_pFile->getSize();
    int nOffset = pEntry->m_nOffset;
    if (nSize < 0 || nOffset < KRF_HEADER_SIZE || nOffset >= nArchiveSize ||
        (int64_t)nSize > (int64_t)(nArchiveSize - nOffset) * MAX_INFLATE_RATIO)
        KEL_THROW(FatalErrorException,
                  String::format("ResourceFile::getResource : entry '%s' of pack %s does not fit the archive "
                                 "(offset %d, size %d, archive size %d)",
                                 static_cast<char const*>(pEntry->m_sName), static_cast<char const*>(m_sPath),
                                 nOffset, nSize, nArchiveSize));

    unsigned char* pData = new (std::nothrow) unsigned char[nSize > 0 ? nSize : 1];
    KEL_ASSERT(pData);
    ZStream* pZip = nullptr;
    try {
        m_pFile->seek(nOffset);
        int nRead;
        bool bComplete = false;
        if (nSize <= ONE_PASS_LIMIT) {
            nRead = inflateInOnePass(m_pFile, nArchiveSize - nOffset, pData, nSize, bComplete);
        } else {
            pZip = new (std::nothrow) ZStream(m_pFile, -1);
            KEL_ASSERT(pZip);
            nRead = pZip->read(nSize, pData);
            bComplete = nRead == nSize && pZip->finishRead();
        }
        if (nRead != nSize)
            KEL_THROW(FatalErrorException,
                      String::format("ResourceFile::getResource : entry '%s' of pack %s is damaged "
                                     "(%d of %d bytes could be unpacked)",
                                     static_cast<char const*>(pEntry->m_sName), static_cast<char const*>(m_sPath),
                                     nRead < 0 ? 0 : nRead, nSize));
        // The bytes are all there, but only the trailer's check tells
        // whether they are the ones that were packed.
        if (!bComplete)
            KEL_THROW(FatalErrorException,
                      String::format("ResourceFile::getResource : entry '%s' of pack %s is damaged "
                                     "(its %d bytes were unpacked, but its packed data does not end "
                                     "with a matching check)",
                                     static_cast<char const*>(pEntry->m_sName), static_cast<char const*>(m_sPath),
                                     nSize));
    } catch (...) {
        delete pZip;
        delete[] pData;
        throw;
    }
    delete pZip;
    return new Resource(nSize, pData, true);
}

List<String> ResourceFile::getResourceNames()
{
    KEL_FUNC();
    return m_hEntries.getKeys();
}

String ResourceFile::getPath(char const* psName)
{
    KEL_FUNC();
    return String(psName);
}

String ResourceFile::find(char const* psName)
{
    KEL_FUNC();
    return m_hEntries.hasKey(String(psName).toLower()) ? String(psName) : String();
}

List<ResourceFileEntry*>* ResourceFile::getEntries()
{
    KEL_FUNC();
    return new List<ResourceFileEntry*>(m_hEntries.getValues());
}

int ResourceFile::getResourceSize(char const* psName)
{
    KEL_FUNC();
    return m_hEntries.getAt(String(psName).toLower())->m_nSize;
}

// ---------------------------------------------------------------------------
// ResourceFileCompiler

ResourceFileCompiler::ResourceFileCompiler(SmartPtr<Stream> pStream)
    : m_pStream(pStream), m_nHeaderPosition(0), m_nLevel(ZStream::getDefaultLevel())
{
    KEL_FUNC();
}

ResourceFileCompiler::~ResourceFileCompiler()
{
    KEL_FUNC();
    m_lEntries.deleteAll();
}

void ResourceFileCompiler::begin()
{
    KEL_FUNC();
    m_pStream->write(3, "KRF");
    m_nHeaderPosition = m_pStream->tell();
    ObjectStreamer streamer(m_pStream, false);
    streamer << (int)KRF_TAG;
    streamer << (int)0;
}

int ResourceFileCompiler::addFile(Stream* pSource, char const* psName)
{
    KEL_FUNC();
    setCallStackNote(psName);
    ResourceFileEntry* pEntry = new ResourceFileEntry();
    pEntry->m_sName = psName;
    pEntry->m_nOffset = m_pStream->tell();
    pEntry->m_nSize = pSource->getSize();
    pEntry->m_bCompressed = true;
    m_lEntries.addTail(pEntry);

    int nStart = m_pStream->tell();
    unsigned char* pBuffer = new unsigned char[COPY_BUFFER_SIZE];
    try {
        ZStream zip(m_pStream, m_nLevel);
        // Copies until the size is reached (a source that cannot tell its
        // size is read to its end), or until the source delivers nothing
        // more; the entry records what was really copied.
        bool bSized = pEntry->m_nSize >= 0;
        int nRemaining = pEntry->m_nSize;
        int nCopied = 0;
        do {
            int nRead = pSource->read(COPY_BUFFER_SIZE, pBuffer);
            if (nRead <= 0)
                break;
            zip.write(nRead, pBuffer);
            nCopied += nRead;
            nRemaining -= nRead;
        } while (!bSized || nRemaining > 0);
        pEntry->m_nSize = nCopied;
    } catch (...) {
        delete[] pBuffer;
        throw;
    }
    delete[] pBuffer;
    return m_pStream->tell() - nStart;
}

void ResourceFileCompiler::finish()
{
    KEL_FUNC();
    int nIndexOffset = m_pStream->tell();
    {
        ZStream zip(m_pStream, -1);
        ObjectStreamer streamer(&zip, false);
        streamer << (unsigned char)0;
        m_lEntries.persistTo(streamer);
    }
    m_pStream->seek(m_nHeaderPosition);
    {
        ObjectStreamer streamer(m_pStream, false);
        streamer << (int)KRF_TAG;
        streamer << (int)nIndexOffset;
    }
    m_lEntries.deleteAll();
}

} // namespace KEL
