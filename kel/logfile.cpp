// KEL::LogFile: one open, append and close per write.
#include "kel/logfile.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>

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
    FILE* pFile = fopen(m_sFileName, "ab");
    if (pFile == nullptr) {
        m_nLastError = errno;
        return 0;
    }
    size_t nWritten = fwrite(pBuffer, 1, (size_t)nSize, pFile);
    m_nLastError = nWritten == (size_t)nSize ? 0 : errno;
    // A full disk may show only when the bytes leave the buffer.
    if (fclose(pFile) != 0 && m_nLastError == 0)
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
    FILE* pFile = fopen(m_sFileName, "rb");
    if (pFile == nullptr)
        return 0;
    long nSize = 0;
    if (fseek(pFile, 0, SEEK_END) == 0)
        nSize = ftell(pFile);
    fclose(pFile);
    if (nSize < 0)
        return 0;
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
