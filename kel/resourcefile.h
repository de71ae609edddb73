// The KRF resource archive: many named files in one file, each compressed by
// itself with zlib, with a compressed index of names, positions and sizes at
// the end. KEL::ResourceFile reads an archive and serves its entries as a
// resource provider; KEL::ResourceFileCompiler writes one.
//
// Layout (integers in the stream's byte order, least significant byte first
// as written):
//   0  "KRF"                   the magic
//   3  05                      object-stream signature
//   4  'K' 'R' 'F' 01          the tag: the magic with format version 1
//   8  index offset            32-bit
//   12 entry data              one complete zlib stream per entry
//   .. index                   one zlib stream: 05, 00, then the entry list
//                              (14, varint count, one object reference per
//                              entry: 00, its index, "RIE" 01, name, offset,
//                              size, compressed flag)
#ifndef KEL_RESOURCEFILE_H
#define KEL_RESOURCEFILE_H

#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/resource.h"
#include "kel/str.h"

#include <stdint.h>

namespace KEL {

class ObjectStreamer;
class Stream;

// The index record of one archive entry.
class ResourceFileEntry {
public:
    ResourceFileEntry();
    virtual ~ResourceFileEntry();

    // The record: the tag "RIE" 01 (32-bit), the name, the offset and the
    // size (32-bit) and the compressed flag (a bool byte).
    void persistTo(ObjectStreamer& streamer) const;
    // Reads the record; a wrong tag or version throws FatalErrorException.
    void persistFrom(ObjectStreamer& streamer);

    String m_sName;        // as given to the writer (case kept)
    int32_t m_nOffset;     // absolute position of the compressed data
    int32_t m_nSize;       // uncompressed size in bytes
    bool m_bCompressed;    // always written as true; readers inflate anyway
};

// Object references to entries: 02 for null; 01 and the index of an entry
// already written or read; 00, a new index and the record.
void operator<<(ObjectStreamer& streamer, ResourceFileEntry* pEntry);
void operator>>(ObjectStreamer& streamer, ResourceFileEntry*& pEntry);
// By value: the byte 00, then the record (reading skips one byte).
void operator<<(ObjectStreamer& streamer, ResourceFileEntry const& entry);
void operator>>(ObjectStreamer& streamer, ResourceFileEntry& entry);

// Reads a KRF archive. The index is read when the archive is opened; entry
// data is inflated on demand, anew for every getResource. Names are found
// without regard to case.
class ResourceFile : public ResourceProvider {
public:
    // Opens the archive and reads its index; throws FileAccessException when
    // the file cannot be opened and FatalErrorException for a bad header or
    // index, its message starting "Pack <path> : ".
    explicit ResourceFile(char const* psPath);
    virtual ~ResourceFile();

    virtual bool exists(char const* psName);
    // A new resource with the entry's inflated bytes, owned by the caller.
    // An entry whose place, size or data is damaged throws
    // FatalErrorException naming the entry and the pack.
    virtual Resource* getResource(char const* psName);
    // The lower-cased names.
    virtual List<String> getResourceNames();
    // The name unchanged.
    virtual String getPath(char const* psName);
    // The name when the pack holds it, with one look at the index.
    virtual String find(char const* psName);

    // A new list, owned by the caller, of every entry (the entries stay
    // owned by the archive).
    virtual List<ResourceFileEntry*>* getEntries();
    // The uncompressed size of the entry, without reading its data.
    virtual int getResourceSize(char const* psName);

private:
    ResourceFile(ResourceFile const&) = delete;
    ResourceFile& operator=(ResourceFile const&) = delete;

    void readIndex(int nIndexOffset);

    Stream* m_pFile;  // the archive, a File opened for reading; owned
    String m_sPath;   // as opened, for the messages
    Hash<String, ResourceFileEntry*> m_hEntries;
};

// Writes a KRF archive: begin(), any number of addFile(), finish(), on a
// stream that writes only, can seek, and starts empty at position 0.
class ResourceFileCompiler : public RefCountedObject {
public:
    explicit ResourceFileCompiler(SmartPtr<Stream> pStream);
    // Releases the stream and any entries of an archive never finished; it
    // does not finish the archive.
    virtual ~ResourceFileCompiler();

    // Writes the header with an index offset of 0.
    void begin();
    // Appends one entry with the contents of the source from its current
    // position to its end; returns the number of compressed bytes written.
    int addFile(Stream* pSource, char const* psName);
    // Writes the index, puts its position into the header (leaving the
    // output right after the header) and forgets the entries.
    void finish();

private:
    ResourceFileCompiler(ResourceFileCompiler const&) = delete;
    ResourceFileCompiler& operator=(ResourceFileCompiler const&) = delete;

    SmartPtr<Stream> m_pStream;
    List<ResourceFileEntry*> m_lEntries;
    int32_t m_nHeaderPosition;
    int32_t m_nLevel;
};

} // namespace KEL

#endif // KEL_RESOURCEFILE_H
