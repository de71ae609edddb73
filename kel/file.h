// KEL::File: the stream over a file of the C library (stdio), with
// formatted writing, reading by line or whole, and four static path helpers.
// KEL::Directory lists one folder as reference-counted KEL::DirEntry records.
#ifndef KEL_FILE_H
#define KEL_FILE_H

#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"
#include "kel/stream.h"

#include <stdint.h>
#include <stdio.h>

namespace KEL {

class File : public Stream {
public:
    // Open modes; the mode number is also the set of directions that
    // supports() answers (STREAM_READ, STREAM_WRITE).
    enum {
        MODE_READ = 1,      // "rb": the file must exist
        MODE_WRITE = 2,     // "wb": created or truncated
        MODE_READWRITE = 3  // "r+b": created empty first when missing
    };

    // Opens the file; throws FileAccessException when it cannot.
    File(char const* psPath, int nMode);
    // Closes the file.
    virtual ~File();

    virtual int read(int nSize, void* pBuffer);
    virtual int write(int nSize, void const* pBuffer);
    virtual int tell();
    virtual void seek(int nPosition);
    // The size in bytes; the position is unchanged afterwards.
    virtual int getSize();
    virtual bool supports(int nMode);

    // Formats with String::vformat (cut after 4094 bytes) and writes the
    // text without its terminator. A short write is not reported.
    virtual void printf(char const* psFormat, ...) __attribute__((format(printf, 2, 3)));
    // The next line, newline kept, at most 4095 bytes per call (one 4096-byte
    // buffer is shared by every file); the empty string at the end.
    virtual String readLine();
    // The bytes from the current position to the end, as text.
    virtual String readAll();
    virtual void readAll(String& sTarget);
    // True once a read has tried to go past the end.
    virtual bool isEOF();

    // Bytes from the position to the end when the file is read, else -1.
    virtual int getReadableBytes();

    // True when the path names a file that can be read as a file: a regular
    // file (directly or through links) that opens with "rb".
    static bool exists(char const* psPath);
    // True when opendir succeeds on the path.
    static bool isDirectory(char const* psPath);
    // Creates the folder with the bits 0777 (the umask applies); false when
    // mkdir fails, also when the folder exists already.
    static bool mkdir(char const* psPath);
    // Deletes the file when exists() says so; failures are ignored.
    static void remove(char const* psPath);

private:
    File(File const&) = delete;
    File& operator=(File const&) = delete;

    FILE* m_pFile;  // owned: closed by the destructor
    int32_t m_nMode;
};

// One entry of a folder listing: a plain record read directly by its users.
class DirEntry : public RefCountedObject {
public:
    enum {
        TYPE_OTHER = 0,
        TYPE_FILE = 1,
        TYPE_FOLDER = 2,
        TYPE_LINK = 3
    };

    DirEntry(char const* psName, int nType);
    virtual ~DirEntry();

    String m_sName;  // the file name only, no folder part
    int32_t m_nType; // one of the TYPE_ values
};

// The entries of one folder, read once (while the folder has entries).
class Directory : public RefCountedObject {
public:
    // Keeps the path without its trailing '\\' characters; reads nothing yet.
    explicit Directory(char const* psPath);
    virtual ~Directory();

    // The entries (shared, not copied), read from the folder first when the
    // list is empty. "." and ".." appear when the system lists them; the
    // order is the system's.
    List<SmartPtr<DirEntry> > getEntries();
    // Empties the list and reads the folder again (nothing when it cannot
    // be opened).
    void readEntries();

    String const& getPath() const { return m_sPath; }

private:
    String m_sPath;
    List<SmartPtr<DirEntry> > m_lEntries;
};

} // namespace KEL

#endif // KEL_FILE_H
