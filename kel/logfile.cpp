// KEL::LogFile: one open, append and close per write. The log opens
// where its links lead as a save's file does (KEL::FileReplace): another
// user's link or file in a sticky shared folder is neither followed nor
// written, and a named pipe, a socket or a folder takes nothing.
#include "kel/logfile.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/filereplace.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KEL {

LogFile::LogFile(char const* psPath)
    : m_sFileName(psPath), m_nLastError(0)
{
}

LogFile::~LogFile()
{
}

int LogFile::read(int, void*)
{
    KEL_FUNC();
    KEL_THROW(BadStateException, "KEL::LogFile::read : LogFiles can't be read");
}

int LogFile::write(int nSize, void const* pBuffer)
{
    KEL_FUNC();
    if (nSize <= 0)
        return 0;
    int nFd = FileReplace::openFollowing(m_sFileName, O_WRONLY | O_APPEND | O_CREAT, 0666, &m_sLastFailure);
    if (nFd < 0) {
        m_nLastError = errno;
        return 0;
    }
    m_sLastFailure = String();
    char const* p = static_cast<char const*>(pBuffer);
    size_t nWritten = 0;
    m_nLastError = 0;
    while (nWritten < (size_t)nSize) {
        ssize_t n = ::write(nFd, p + nWritten, (size_t)nSize - nWritten);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_nLastError = n < 0 ? errno : EIO;
            break;
        }
        nWritten += (size_t)n;
    }
    // A full disk may show only when the bytes reach it.
    if (::close(nFd) != 0 && m_nLastError == 0)
        m_nLastError = errno;
    return (int)nWritten;
}

int LogFile::tell()
{
    KEL_FUNC();
    KEL_THROW(BadStateException, "KEL::LogFile::read : LogFiles can't be seeked");
}

void LogFile::seek(int)
{
    KEL_FUNC();
    KEL_THROW(BadStateException, "KEL::LogFile::read : LogFiles can't be seeked");
}

int LogFile::getSize()
{
    KEL_FUNC();
    int nFd = FileReplace::openFollowing(m_sFileName, O_RDONLY, 0);
    if (nFd < 0)
        return 0;
    struct stat info;
    off_t nSize = fstat(nFd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
    ::close(nFd);
    return nSize > INT_MAX ? INT_MAX : (int)nSize;
}

bool LogFile::supports(int nMode)
{
    return nMode == STREAM_WRITE;
}

String LogFile::getFileName() const
{
    return m_sFileName;
}

} // namespace KEL
