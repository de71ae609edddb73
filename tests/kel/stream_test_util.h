// Helpers shared by the stream, serialiser and persistence tests: hex byte
// fixtures, streams with chosen limits, and a check of exception texts.
#ifndef TESTS_KEL_STREAM_TEST_UTIL_H
#define TESTS_KEL_STREAM_TEST_UTIL_H

#include "kel/error.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace streamtest {

typedef std::vector<unsigned char> Bytes;

// "12 03 61" -> {0x12, 0x03, 0x61}; spaces are ignored.
inline Bytes hex(char const* psHex)
{
    Bytes result;
    int nHigh = -1;
    for (char const* p = psHex; *p; ++p) {
        if (isspace((unsigned char)*p))
            continue;
        int nDigit = isdigit((unsigned char)*p) ? *p - '0' : tolower((unsigned char)*p) - 'a' + 10;
        if (nHigh < 0) {
            nHigh = nDigit;
        } else {
            result.push_back((unsigned char)(nHigh * 16 + nDigit));
            nHigh = -1;
        }
    }
    return result;
}

inline std::string toHex(Bytes const& bytes)
{
    std::string s;
    char acByte[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        snprintf(acByte, sizeof acByte, i ? " %02X" : "%02X", bytes[i]);
        s += acByte;
    }
    return s;
}

inline Bytes operator+(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes written into an owned memory stream.
inline Bytes bytesOf(KEL::MemStream& stream)
{
    unsigned char* p = stream.getBuffer();
    return p ? Bytes(p, p + stream.getSize()) : Bytes();
}

// A read-only view over a copy of the bytes (kept alive by the holder).
class ByteReader {
public:
    explicit ByteReader(Bytes const& bytes) : m_bytes(bytes), m_stream(m_bytes.data(), (int)m_bytes.size()) {}
    KEL::MemStream& stream() { return m_stream; }
    KEL::MemStream* operator->() { return &m_stream; }

private:
    Bytes m_bytes;
    KEL::MemStream m_stream;
};

// A read-only stream that cannot tell how much it still holds and delivers
// at most nPiece bytes per read (as a decompressing stream may).
class PieceReader : public KEL::Stream {
public:
    PieceReader(Bytes const& bytes, int nPiece) : m_bytes(bytes), m_nPosition(0), m_nPiece(nPiece) {}
    int read(int nSize, void* pBuffer) override
    {
        int nLeft = (int)m_bytes.size() - m_nPosition;
        int n = std::min(std::min(nSize, nLeft), m_nPiece);
        if (n <= 0)
            return 0;
        memcpy(pBuffer, m_bytes.data() + m_nPosition, (size_t)n);
        m_nPosition += n;
        return n;
    }
    int write(int, void const*) override { return 0; }
    int tell() override { return m_nPosition; }
    void seek(int nPosition) override { m_nPosition = nPosition; }
    int getSize() override { return (int)m_bytes.size(); }
    bool supports(int nMode) override { return nMode == KEL::STREAM_READ; }

private:
    Bytes m_bytes;
    int m_nPosition;
    int m_nPiece;
};

// A write-only stream that accepts at most nLimit bytes in all.
class LimitedWriter : public KEL::Stream {
public:
    explicit LimitedWriter(int nLimit) : m_nLimit(nLimit) {}
    int read(int, void*) override { return 0; }
    int write(int nSize, void const* pBuffer) override
    {
        int n = std::max(0, std::min(nSize, m_nLimit - (int)m_bytes.size()));
        m_bytes.insert(m_bytes.end(), (unsigned char const*)pBuffer, (unsigned char const*)pBuffer + n);
        return n;
    }
    int tell() override { return (int)m_bytes.size(); }
    void seek(int) override {}
    int getSize() override { return (int)m_bytes.size(); }
    bool supports(int nMode) override { return nMode == KEL::STREAM_WRITE; }
    Bytes const& bytes() const { return m_bytes; }

private:
    int m_nLimit;
    Bytes m_bytes;
};

// A stream that claims both directions.
class TwoWayStream : public KEL::Stream {
public:
    int read(int, void*) override { return 0; }
    int write(int nSize, void const*) override { return nSize; }
    int tell() override { return 0; }
    void seek(int) override {}
    int getSize() override { return 0; }
    bool supports(int nMode) override { return (nMode & ~3) == 0; }
};

// Runs the action and checks that it throws exception class E with exactly
// the message given.
template <class E>
::testing::AssertionResult throwsWith(std::function<void()> const& action, std::string const& sMessage)
{
    try {
        action();
    } catch (E& e) {
        if (sMessage == e.getMessage())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message \"" << e.getMessage() << "\", expected \"" << sMessage
                                             << "\"";
    } catch (KEL::Exception& e) {
        return ::testing::AssertionFailure() << "wrong class " << e.getClassName() << ": " << e.getMessage();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

// The bytes of an object stream written by the function, after the
// signature byte (which is checked).
inline Bytes streamed(std::function<void(KEL::ObjectStreamer&)> const& write, bool bLittleEndian = true)
{
    KEL::MemStream stream;
    stream.setLittleEndian(bLittleEndian);
    {
        KEL::ObjectStreamer streamer(&stream, false);
        write(streamer);
    }
    Bytes bytes = bytesOf(stream);
    EXPECT_FALSE(bytes.empty());
    if (bytes.empty())
        return bytes;
    EXPECT_EQ(0x05, bytes[0]);
    return Bytes(bytes.begin() + 1, bytes.end());
}

// Reads from the bytes (the signature is added in front).
inline void readFrom(Bytes const& bytes, std::function<void(KEL::ObjectStreamer&)> const& read, bool bLittle = true)
{
    ByteReader reader(hex("05") + bytes);
    reader->setLittleEndian(bLittle);
    KEL::ObjectStreamer s(&reader.stream(), false);
    read(s);
}

} // namespace streamtest

#endif // TESTS_KEL_STREAM_TEST_UTIL_H
