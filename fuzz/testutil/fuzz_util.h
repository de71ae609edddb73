// Shared pieces of the fuzz targets.
//
// Every target feeds one input to a reader and lets the reader's own errors
// (the KEL::Exception family) pass as the sound answer to bad data. Anything
// else is a fault: a memory error or undefined behaviour stops the sanitizers,
// an exception of another kind escapes the target and aborts the run, and a
// leak is reported when the input is done.
#ifndef FUZZ_TESTUTIL_FUZZ_UTIL_H
#define FUZZ_TESTUTIL_FUZZ_UTIL_H

#include "kel/error.h"
#include "kel/resource.h"
#include "kel/str.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace fuzzutil {

// Runs the reader; a KEL exception is an ordinary answer.
template <class F>
void guarded(F const& reader)
{
    try {
        reader();
    } catch (KEL::Exception&) {
    }
}

// The input as a zero-terminated text (cut at its first zero byte, as the
// readers of text resources see it).
inline KEL::String textOf(uint8_t const* pData, size_t nSize)
{
    return KEL::String(reinterpret_cast<char const*>(pData), (int)nSize);
}

// A resource that owns a copy of the bytes (without a zero byte after them).
inline KEL::Resource* resourceOf(void const* pData, size_t nSize)
{
    KEL::Resource* pResource = new KEL::Resource((int)nSize, nullptr, true);
    memcpy(pResource->getData(), pData, nSize);
    return pResource;
}

// A file of this process that holds the current input, for readers that
// take a path. It lives in memory where the system offers a tmpfs.
class InputFile {
public:
    InputFile()
    {
        char const* psFolder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        m_sPath = std::string(psFolder) + "/tav-fuzz-XXXXXX";
        int nFd = mkstemp(&m_sPath[0]);
        if (nFd < 0) {
            perror("mkstemp");
            abort();
        }
        close(nFd);
    }
    ~InputFile() { unlink(m_sPath.c_str()); }

    char const* write(uint8_t const* pData, size_t nSize)
    {
        FILE* pFile = fopen(m_sPath.c_str(), "wb");
        if (!pFile || fwrite(pData, 1, nSize, pFile) != nSize || fclose(pFile) != 0) {
            perror(m_sPath.c_str());
            abort();
        }
        return m_sPath.c_str();
    }

private:
    std::string m_sPath;
};

} // namespace fuzzutil

#endif // FUZZ_TESTUTIL_FUZZ_UTIL_H
