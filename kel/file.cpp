/*
 * Wraps one stdio stream per object and lists folders through the dirent calls. Construction
 * either opens the file or throws, so the other stream methods use the handle without testing it.
 * The mode stored there later decides which directions are reported and how the size is measured.
 * Formatted writing, reading whole and the count of bytes left are built on the basic read, write,
 * tell and size calls. A folder listing is filled on first request and then kept until it is read
 * again.
 */
#include "kel/file.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <dirent.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace KEL {

namespace {

// The one line buffer of readLine, shared by every file.
char s_aLineBuffer[4096];

// Null and "" count alike here, which keeps both away from fopen and stat.
bool isEmptyPath(char const* psPath)
{
    return psPath == nullptr || psPath[0] == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// File

File::File(char const* psPath, int nMode)
    : m_pFile(nullptr), m_nMode(0)
{
    KEL_FUNC();
    char const* psMode;
    switch (nMode) {
    case MODE_READ:
        // A folder or an unreadable file also fails this test, so it gets the same message and
        // never reaches fopen.
        if (!exists(psPath))
            KEL_THROW(FileAccessException,
                      String::format("File::File : '%s' does not exist", psPath ? psPath : ""));
        psMode = "rb";
        break;
    case MODE_WRITE:
        psMode = "wb";
        break;
    case MODE_READWRITE:
        if (!exists(psPath) && !isEmptyPath(psPath)) {
            FILE* pNew = fopen(psPath, "wb");
            if (pNew)
                fclose(pNew);
        }
        psMode = "r+b";
        break;
    default:
        KEL_THROW(FileAccessException, String::format("File::File : unknown mode '%d'", nMode));
    }

    m_pFile = isEmptyPath(psPath) ? nullptr : fopen(psPath, psMode);
    if (!m_pFile) {
        // For an empty path fopen was not called and errno would be left from something else, so
        // ENOENT stands in.
        int nError = isEmptyPath(psPath) ? ENOENT : errno;
        KEL_THROW(FileAccessException, String::format("File::File : can't open file %s (%s) [%d]",
                                                      psPath ? psPath : "", psMode, nError));
    }
    // None of the modes appends: the file is open at its start.
    m_nMode = nMode;
}

File::~File()
{
    KEL_FUNC();
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
}

int File::read(int nSize, void* pBuffer)
{
    KEL_FUNC();
    if (nSize <= 0 || pBuffer == nullptr)
        return 0;
    // With an item size of 1 the result counts bytes; it falls short of nSize at the end of the
    // file or on an error.
    return (int)fread(pBuffer, 1, (size_t)nSize, m_pFile);
}

int File::write(int nSize, void const* pBuffer)
{
    KEL_FUNC();
    if (nSize <= 0 || pBuffer == nullptr)
        return 0;
    return (int)fwrite(pBuffer, 1, (size_t)nSize, m_pFile);
}

int File::tell()
{
    KEL_FUNC();
    return (int)ftell(m_pFile);
}

void File::seek(int nPosition)
{
    KEL_FUNC();
    fseek(m_pFile, nPosition, SEEK_SET);
}

int File::getSize()
{
    KEL_FUNC();
    // A file only read from is as long as the system says (without moving
    // the stream, which would read its buffer again).
    struct stat info;
    // Writing modes can't take this way: bytes still in the stdio buffer are unknown to fstat,
    // while the fseek below flushes them first.
    if (m_nMode == MODE_READ && fstat(fileno(m_pFile), &info) == 0 && S_ISREG(info.st_mode))
        return (int)info.st_size;
    // These seeks also clear the stream's end-of-file flag, so isEOF() answers false afterwards.
    int nPosition = tell();
    fseek(m_pFile, 0, SEEK_END);
    int nSize = (int)ftell(m_pFile);
    seek(nPosition);
    return nSize;
}

bool File::supports(int nMode)
{
    KEL_FUNC();
    // Every asked bit must be in the open mode: a file opened with 1 answers true for 1, but false
    // for 3, as 3 & 1 is 1.
    return (nMode & m_nMode) == nMode;
}

int File::getReadableBytes()
{
    KEL_FUNC();
    if (!(m_nMode & MODE_READ))
        return -1;
    int nRest = getSize() - tell();
    // A position may lie past the end: at 150 in a file of 100 bytes the rest is -50, reported as
    // 0.
    return nRest > 0 ? nRest : 0;
}

void File::printf(char const* psFormat, ...)
{
    KEL_FUNC();
    va_list args;
    va_start(args, psFormat);
    String sText = String::vformat(psFormat, args);
    va_end(args);
    write(sText.getLength(), static_cast<char const*>(sText));
}

String File::readLine()
{
    KEL_FUNC();
    // A line of 5000 bytes comes back as 4095 and then 905, and only the last piece carries the
    // newline.
    if (!fgets(s_aLineBuffer, (int)sizeof(s_aLineBuffer), m_pFile))
        return String();
    return String(s_aLineBuffer);
}

String File::readAll()
{
    KEL_FUNC();
    String sText;
    readAll(sText);
    return sText;
}

void File::readAll(String& sTarget)
{
    KEL_FUNC();
    int nSize = getSize();
    if (nSize < 0)
        nSize = 0;
    // Sized for the whole file plus the terminator, wherever the position is. At position 40 of
    // 100 bytes, 101 are allocated, 60 are read and the terminator goes to index 60.
    sTarget.allocate(nSize + 1);
    char* pBuffer = sTarget.getBuffer();
    int nRead = read(nSize, pBuffer);
    if (nRead < 0)
        nRead = 0;
    pBuffer[nRead] = 0;
}

bool File::isEOF()
{
    KEL_FUNC();
    return feof(m_pFile) != 0;
}

bool File::exists(char const* psPath)
{
    KEL_FUNC();
    if (isEmptyPath(psPath))
        return false;
    // Only a regular file counts (fopen opens folders too, and would block
    // on a FIFO), and one that can be read.
    struct stat info;
    if (stat(psPath, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return access(psPath, R_OK) == 0;
}

bool File::isDirectory(char const* psPath)
{
    KEL_FUNC();
    if (psPath == nullptr)
        return false;
    // Opening needs read permission, so a folder that may not be listed answers false too.
    DIR* pDir = opendir(psPath);
    if (!pDir)
        return false;
    closedir(pDir);
    return true;
}

bool File::mkdir(char const* psPath)
{
    KEL_FUNC();
    if (psPath == nullptr)
        return false;
    // The leading :: picks the system call; without it the name would mean this method. Missing
    // parent folders are not made.
    return ::mkdir(psPath, 0777) == 0;
}

void File::remove(char const* psPath)
{
    KEL_FUNC();
    // For a link to a regular file, unlink removes the link and leaves the file it leads to.
    if (exists(psPath))
        unlink(psPath);
}

// ---------------------------------------------------------------------------
// DirEntry

DirEntry::DirEntry(char const* psName, int nType)
    : m_sName(psName), m_nType(nType)
{
    KEL_FUNC();
}

DirEntry::~DirEntry()
{
}

// ---------------------------------------------------------------------------
// Directory

Directory::Directory(char const* psPath)
    : m_sPath(psPath)
{
    KEL_FUNC();
    int nLength = m_sPath.getLength();
    while (nLength > 0 && m_sPath[nLength - 1] == '\\')
        --nLength;
    if (nLength != m_sPath.getLength())
        m_sPath = m_sPath.left(nLength);
}

Directory::~Directory()
{
    KEL_FUNC();
}

List<SmartPtr<DirEntry> > Directory::getEntries()
{
    KEL_FUNC();
    // An empty list doubles as the mark for "not read yet", so a folder that could not be opened
    // is tried again at the next call.
    if (m_lEntries.isEmpty())
        readEntries();
    return List<SmartPtr<DirEntry> >(m_lEntries);
}

void Directory::readEntries()
{
    KEL_FUNC();
    m_lEntries.removeAll();
    DIR* pDir = opendir(m_sPath);
    if (!pDir)
        return;
    while (struct dirent* pEntry = readdir(pDir)) {
        int nType = DirEntry::TYPE_OTHER;
        unsigned char nKind = pEntry->d_type;
        if (nKind == DT_UNKNOWN) {
            // Some file systems do not fill in the type: ask the entry itself.
            String sPath = m_sPath;
            if (sPath.getLength() > 0 && sPath[-1] != '/')
                sPath += "/";
            sPath += pEntry->d_name;
            struct stat info;
            // lstat does not follow links, so a link is reported as one, just as d_type would. If
            // it fails, the entry is still listed, as TYPE_OTHER.
            if (lstat(sPath, &info) == 0) {
                if (S_ISDIR(info.st_mode))
                    nKind = DT_DIR;
                else if (S_ISREG(info.st_mode))
                    nKind = DT_REG;
                else if (S_ISLNK(info.st_mode))
                    nKind = DT_LNK;
            }
        }
        if (nKind == DT_DIR)
            nType = DirEntry::TYPE_FOLDER;
        else if (nKind == DT_REG)
            nType = DirEntry::TYPE_FILE;
        else if (nKind == DT_LNK)
            nType = DirEntry::TYPE_LINK;
        m_lEntries.addTail(SmartPtr<DirEntry>(new DirEntry(pEntry->d_name, nType)));
    }
    closedir(pDir);
}

} // namespace KEL
