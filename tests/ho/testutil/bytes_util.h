// Byte sequences of persisted records written as hexadecimal text
// ("05 01 00 ..."), the bytes of a memory stream, and streamers over them.
#ifndef TESTS_HO_BYTES_UTIL_H
#define TESTS_HO_BYTES_UTIL_H

#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/str.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

namespace bytestest {

// "05 01 0a" -> the bytes; blanks between the pairs are optional.
inline std::string fromHex(std::string const& sHex)
{
    std::string sBytes;
    std::string sDigits;
    for (char c : sHex)
        if (c != ' ' && c != '\n')
            sDigits += c;
    for (size_t i = 0; i + 1 < sDigits.size(); i += 2)
        sBytes += (char)strtol(sDigits.substr(i, 2).c_str(), nullptr, 16);
    return sBytes;
}

// The bytes as lower-case pairs separated by blanks.
inline std::string toHex(std::string const& sBytes)
{
    std::string sHex;
    char acPair[4];
    for (size_t i = 0; i < sBytes.size(); ++i) {
        snprintf(acPair, sizeof acPair, "%02x", (unsigned char)sBytes[i]);
        if (i)
            sHex += ' ';
        sHex += acPair;
    }
    return sHex;
}

inline std::string hexOf(std::string const& sHex)
{
    return toHex(fromHex(sHex));
}

inline std::string bytesOf(KEL::MemStream const& stream)
{
    return std::string((char const*)stream.getBuffer(), (size_t)const_cast<KEL::MemStream&>(stream).getSize());
}

inline std::string bytesOf(KEL::String const& sText)
{
    return std::string((char const*)sText, (size_t)sText.getLength());
}

// A streamer writing into a memory stream that the holder keeps.
struct Writer {
    KEL::MemStream* pStream = new KEL::MemStream();
    std::unique_ptr<KEL::ObjectStreamer> pStreamer{new KEL::ObjectStreamer(pStream, true)};
    KEL::ObjectStreamer& operator*() { return *pStreamer; }
    // The bytes written after the signature.
    std::string body() const { return bytesOf(*pStream).substr(1); }
};

// A streamer reading the signature 05 and then the bytes.
struct Reader {
    explicit Reader(std::string const& sBody, bool bLittleEndian = true)
    {
        std::string sAll = "\x05" + sBody;
        pData.reset(new KEL::MemStream());
        pData->write((int)sAll.size(), sAll.data());
        KEL::MemStream* pView = pData->createReader();
        pView->setLittleEndian(bLittleEndian);
        pStreamer.reset(new KEL::ObjectStreamer(pView, true));
    }
    KEL::ObjectStreamer& operator*() { return *pStreamer; }
    std::unique_ptr<KEL::MemStream> pData;
    std::unique_ptr<KEL::ObjectStreamer> pStreamer;
};

} // namespace bytestest

#endif // TESTS_HO_BYTES_UTIL_H
