// KEL::ZStream: compression into and decompression from another stream,
// checked against zlib itself.
#include "kel/memstream.h"
#include "kel/zstream.h"

#include "stream_test_util.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <zlib.h>

using namespace streamtest;

namespace {

// Repeats a 20-character phrase and shifts its letters by 0, 1 or 2 in turn every 997 bytes, so
// the data packs well without being one plain repeat. Byte 997 picks index 17, an 'o', and adds
// 997 / 997 = 1, giving 'p'.
Bytes textData(size_t nSize)
{
    Bytes data(nSize);
    for (size_t i = 0; i < nSize; ++i)
        data[i] = (unsigned char)("the quick brown fox "[i % 20] + (i / 997) % 3);
    return data;
}

// The C++ standard fixes the output sequence of mt19937, so a seed gives the same bytes on any
// platform and a failure can be repeated. The cast keeps the low 8 bits of each number.
Bytes randomData(size_t nSize, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    Bytes data(nSize);
    for (unsigned char& b : data)
        b = (unsigned char)random();
    return data;
}

// Compresses through a ZStream over a memory stream, in pieces of nPiece.
Bytes compressed(Bytes const& data, int nLevel = -1, size_t nPiece = 1000)
{
    KEL::MemStream target;
    {
        // No flush is called here, so the destructor at the end of this inner block has to
        // complete the zlib stream. bytesOf must stay outside the block, or it would copy a stream
        // without its end.
        KEL::ZStream z(&target, nLevel);
        // nPiece must not be 0, or i would never advance. The last piece may be short: 5000 bytes
        // in pieces of 333 make 15 full writes and one of 5.
        for (size_t i = 0; i < data.size(); i += nPiece) {
            int n = (int)std::min(nPiece, data.size() - i);
            EXPECT_EQ(n, z.write(n, data.data() + i));
        }
        EXPECT_EQ((int)data.size(), z.tell());
    }
    return bytesOf(target);
}

// zlib's own one-call inflate.
Bytes inflated(Bytes const& packed, size_t nExpected)
{
    // The 16 spare bytes let surplus output show up as a longer result in the caller's comparison
    // instead of a buffer error, and keep the buffer non-empty when nExpected is 0. uncompress
    // takes the room in nOut and leaves the real length there.
    Bytes out(nExpected + 16);
    uLongf nOut = (uLongf)out.size();
    EXPECT_EQ(Z_OK, uncompress(out.data(), &nOut, packed.data(), (uLong)packed.size()));
    out.resize(nOut);
    return out;
}

Bytes zlibCompressed(Bytes const& data)
{
    // compressBound gives the worst-case size, so compress2 cannot run out of room; the buffer is
    // cut to the real length afterwards.
    uLongf nOut = compressBound((uLong)data.size());
    Bytes out(nOut);
    EXPECT_EQ(Z_OK, compress2(out.data(), &nOut, data.data(), (uLong)data.size(), 9));
    out.resize(nOut);
    return out;
}

// Reads everything through a ZStream over the stream, nPiece at a time.
Bytes readAll(KEL::Stream& inner, int nPiece)
{
    KEL::ZStream z(&inner, -1);
    Bytes result;
    std::vector<unsigned char> buffer((size_t)nPiece);
    for (;;) {
        int n = z.read(nPiece, buffer.data());
        // A result of 0 ends the loop at the end of the data as well as at damaged or cut input,
        // so callers compare the bytes to tell these apart. After a short read, just n bytes are
        // copied because the rest of the buffer is stale.
        if (n <= 0)
            break;
        result.insert(result.end(), buffer.begin(), buffer.begin() + n);
    }
    EXPECT_EQ((int)result.size(), z.tell());
    return result;
}

TEST(ZStreamTest, CompressedOutputIsAZlibStreamOfTheLevel)
{
    Bytes data = textData(5000);
    // The header separates groups of levels, not single ones: 9 and 7 both give 78 DA. Showing
    // that the default is exactly 9 therefore takes the getDefaultLevel check at the end.
    struct {
        int nLevel;
        char const* szHeader;
    } const cases[] = {{-1, "78 DA"}, {9, "78 DA"}, {7, "78 DA"}, {6, "78 9C"},
                       {3, "78 5E"},  {1, "78 01"}, {0, "78 01"}};
    testrows::eachRow(cases, [&](auto const& c) {
        SCOPED_TRACE(c.nLevel);
        Bytes packed = compressed(data, c.nLevel);
        // Without this stop, a result under 2 bytes would make begin() + 2 run past the end.
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(c.szHeader, toHex(Bytes(packed.begin(), packed.begin() + 2)));
        EXPECT_EQ(data, inflated(packed, data.size()));
    });
    EXPECT_EQ(9, KEL::ZStream::getDefaultLevel());
}

TEST(ZStreamTest, ConstructionChecksItsArguments)
{
    KEL::MemStream writer;
    unsigned char aByte = 0;
    KEL::MemStream reader(&aByte, 1);
    for (KEL::Stream* pInner : {(KEL::Stream*)&writer, (KEL::Stream*)&reader}) {
        SCOPED_TRACE(pInner == &writer ? "writing" : "reading");
        EXPECT_TRUE(throwsWith<KEL::AssertFailException>([&] { KEL::ZStream z(pInner, 10); },
                                                         "Assertion failed : nLevel <= 9"));
        // The lower bound is tried with -2 because -1 is accepted as the default level. The
        // assertion text reads nLevel >= 0, so -1 has been replaced by the time it is checked.
        EXPECT_TRUE(throwsWith<KEL::AssertFailException>([&] { KEL::ZStream z(pInner, -2); },
                                                         "Assertion failed : nLevel >= 0"));
    }
    EXPECT_TRUE(throwsWith<KEL::AssertFailException>([&] { KEL::ZStream z(nullptr, 9); },
                                                     "Assertion failed : m_pStream"));
    TwoWayStream twoWay;
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>([&] { KEL::ZStream z(&twoWay, 9); },
                                                     "KEL::ZStream : Bidirectional streams not supported"));
    EXPECT_EQ(0, writer.getSize()); // nothing was written by the failed ones
}

TEST(ZStreamTest, PositionCountsUncompressedBytesAndSeekingThrows)
{
    KEL::MemStream target;
    KEL::ZStream z(&target, 9);
    Bytes data = textData(30);
    EXPECT_EQ(10, z.write(10, data.data()));
    EXPECT_EQ(20, z.write(20, data.data() + 10));
    EXPECT_EQ(30, z.tell());
    EXPECT_EQ(0, z.write(0, data.data()));
    EXPECT_EQ(30, z.tell());
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>([&] { z.seek(0); },
                                                     "KEL::ZStream : Positioning not implemented"));
    EXPECT_TRUE(z.supports(2));
    EXPECT_FALSE(z.supports(1));
    // getSize passes on the inner stream's size, which counts compressed bytes, so it cannot be
    // compared with tell, which stands at 30 uncompressed bytes here.
    EXPECT_EQ(target.getSize(), z.getSize());
}

TEST(ZStreamTest, StreamWithoutWritesIsACompleteEmptyZlibStream)
{
    KEL::MemStream target;
    { KEL::ZStream z(&target, 9); }
    Bytes packed = bytesOf(target);
    // With no write at all, the destructor still emits the header, an empty final block and the
    // Adler-32 of no data, which is 1.
    EXPECT_EQ("78 DA 03 00 00 00 00 01", toHex(packed));
    EXPECT_EQ(Bytes(), inflated(packed, 0));
}

TEST(ZStreamTest, FlushFinishesOnceAndTheDestructorAddsNothing)
{
    KEL::MemStream target;
    Bytes data = textData(2000);
    {
        KEL::ZStream z(&target, 9);
        z.write((int)data.size(), data.data());
        z.flush();
        int nSize = target.getSize();
        // Inflating while z is still alive shows that flush itself ends the zlib stream. It is not
        // a mid-stream sync: a write after it throws, as the last test checks.
        EXPECT_EQ(data, inflated(bytesOf(target), data.size()));
        z.flush();
        EXPECT_EQ(nSize, target.getSize());
    }
    EXPECT_EQ(data, inflated(bytesOf(target), data.size()));
}

TEST(ZStreamTest, ReadingGivesWhatTheDataHoldsThenNothing)
{
    Bytes data = textData(40);
    ByteReader inner(zlibCompressed(data));
    KEL::ZStream z(&inner.stream(), -1);
    EXPECT_TRUE(z.supports(1));
    EXPECT_EQ(inner->getSize(), z.getSize());
    std::vector<unsigned char> out(100);
    // Asking for more than the data holds gives a short count, not an error; later reads give 0
    // and leave tell at 40.
    EXPECT_EQ(40, z.read(100, out.data()));
    EXPECT_EQ(data, Bytes(out.begin(), out.begin() + 40));
    EXPECT_EQ(0, z.read(100, out.data()));
    EXPECT_EQ(0, z.read(0, out.data()));
    EXPECT_EQ(40, z.tell());
    z.flush(); // nothing to finish when reading
}

TEST(ZStreamTest, LargeDataRoundTripsInAnyPieceSizes)
{
    Bytes data = textData(150000) + randomData(60000, 7);
    for (size_t nWritePiece : {1u, 333u, 4096u, 70000u}) {
        Bytes packed = compressed(data, 9, nWritePiece);
        EXPECT_EQ(data, inflated(packed, data.size()));
        // The data is 210000 bytes, so a read of 300000 has to return all of it in one call, while
        // the smaller sizes make the stream keep its state across many calls.
        for (int nReadPiece : {1, 1000, 4096, 300000}) {
            SCOPED_TRACE(testing::Message() << nWritePiece << " / " << nReadPiece);
            if (nWritePiece == 1 && nReadPiece == 1)
                continue; // slow and adds nothing
            ByteReader inner(packed);
            EXPECT_EQ(data, readAll(inner.stream(), nReadPiece));
            // Inner streams that deliver a few bytes at a time work too.
            PieceReader pieces(packed, 7);
            if (nReadPiece == 4096) {
                EXPECT_EQ(data, readAll(pieces, nReadPiece));
            }
        }
    }
}

TEST(ZStreamTest, DestroyingAReaderLeavesTheInnerStreamAfterTheCompressedData)
{
    Bytes first = textData(3000);
    Bytes second = randomData(10000, 3);
    Bytes packedFirst = zlibCompressed(first);
    Bytes packedSecond = zlibCompressed(second);
    ByteReader inner(packedFirst + packedSecond + hex("AA BB"));
    {
        KEL::ZStream z(&inner.stream(), -1);
        // Asking for 10 bytes more than the data holds makes the read run to the end of the first
        // zlib stream. That stream is shorter than 4096 bytes, so the read-ahead has already taken
        // bytes of the second one.
        std::vector<unsigned char> out(first.size() + 10);
        EXPECT_EQ((int)first.size(), z.read((int)out.size(), out.data()));
    }
    // The zlib stream read ahead in 4096-byte pieces but gave back the rest.
    EXPECT_EQ((int)packedFirst.size(), inner->tell());
    {
        KEL::ZStream z(&inner.stream(), -1);
        // No spare room this time: the caller stops exactly at the last data byte, and the inner
        // stream must still end up behind the trailer.
        std::vector<unsigned char> out(second.size());
        EXPECT_EQ((int)second.size(), z.read((int)out.size(), out.data()));
        EXPECT_EQ(second, Bytes(out.begin(), out.end()));
    }
    EXPECT_EQ((int)(packedFirst.size() + packedSecond.size()), inner->tell());
    EXPECT_EQ(0xAA, inner->readByte());
}

TEST(ZStreamTest, InnerStreamEndingMidCallKeepsTheBytesProduced)
{
    // Level 0 stores the bytes, so a cut in the compressed data is a cut in
    // the data at a known place: 2 header bytes and 5 bytes of block header.
    Bytes data = textData(1000);
    Bytes packed = compressed(data, 0);
    // 507 = 2 + 5 + 500, so exactly 500 data bytes survive the cut.
    Bytes cut(packed.begin(), packed.begin() + 507);
    ByteReader inner(cut);
    KEL::ZStream z(&inner.stream(), -1);
    std::vector<unsigned char> out(1000);
    EXPECT_EQ(500, z.read(1000, out.data()));
    EXPECT_EQ(500, z.tell());
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 500), Bytes(out.begin(), out.begin() + 500));
    EXPECT_EQ(0, z.read(1000, out.data()));
    EXPECT_EQ(500, z.tell());
}

TEST(ZStreamTest, CorruptOrTruncatedDataNeverGivesMoreThanItHolds)
{
    Bytes data = textData(3000);
    Bytes packed = zlibCompressed(data);
    for (size_t n = 0; n < packed.size(); ++n) {
        SCOPED_TRACE(n);
        ByteReader inner(Bytes(packed.begin(), packed.begin() + n));
        Bytes got = readAll(inner.stream(), 512);
        // Must stop the test on failure, since the next line would otherwise read past the end of
        // data.
        ASSERT_LE(got.size(), data.size());
        EXPECT_EQ(Bytes(data.begin(), data.begin() + got.size()), got);
    }
    // Damaged bytes end the data without an exception.
    Bytes damaged = packed;
    // Starting at 2 leaves the zlib header intact, so the damage is met while inflating and not at
    // the header check. An XOR with a non-zero value changes each byte it touches.
    for (size_t i = 2; i < damaged.size(); i += 3)
        damaged[i] ^= 0x5A;
    ByteReader inner(damaged);
    EXPECT_LE(readAll(inner.stream(), 100).size(), data.size());
    ByteReader garbage(randomData(500, 9));
    EXPECT_EQ(Bytes(), readAll(garbage.stream(), 100));
}

// finishRead after the reads: true only when the data, read on to its end,
// ends with its Adler-32 trailer matching. Level 0 keeps the data bytes at
// a known place (2 header bytes, 5 of block header).
TEST(ZStreamTest, FinishingAReadChecksTheTrailer)
{
    Bytes data = textData(1000);
    Bytes packed = compressed(data, 0);
    Bytes changedByte = packed;
    // Index 7 + 500 is data byte 500, behind the 7 header bytes. The row that reads 400 bytes
    // first therefore meets the change inside finishRead.
    changedByte[7 + 500] ^= 0x01;
    Bytes changedCheck = packed;
    changedCheck.back() ^= 0x01;
    Bytes noTrailer(packed.begin(), packed.end() - 4);
    struct Case {
        char const* psWhat;
        Bytes bytes;
        int nRead; // bytes read before finishRead
        bool bFinished;
    } const cases[] = {
        {"whole data, ending with the stream", packed, 1000, true},
        {"whole data, more bytes after it", packed + hex("AA BB"), 1000, true},
        {"a data byte changed", changedByte, 1000, false},
        {"the check changed", changedCheck, 1000, false},
        {"cut before the trailer", noTrailer, 1000, false},
        {"bytes left unread", packed, 999, true},
        {"bytes left unread, small reads", packed, 10, true},
        {"a byte changed among those left unread", changedByte, 400, false},
    };
    testrows::eachRow(cases, [&](Case const& c) {
        SCOPED_TRACE(c.psWhat);
        ByteReader inner(c.bytes);
        KEL::ZStream z(&inner.stream(), -1);
        std::vector<unsigned char> out(1000);
        // Damaged rows must deliver their nRead bytes too, because the checksum comes after the
        // data; the verdict is left to finishRead. With 999 read, it has to take the last byte
        // itself before it reaches the trailer.
        ASSERT_EQ(c.nRead, z.read(c.nRead, out.data()));
        EXPECT_EQ(c.bFinished, z.finishRead());
    });
    // Data read to its end in one read already (the trailer taken with
    // it) ends as well.
    ByteReader inner(packed);
    KEL::ZStream z(&inner.stream(), -1);
    std::vector<unsigned char> out(2000);
    ASSERT_EQ(1000, z.read(2000, out.data()));
    EXPECT_TRUE(z.finishRead());
}

TEST(ZStreamTest, WritingAfterTheDataIsFinishedThrows)
{
    KEL::MemStream target;
    KEL::ZStream z(&target, 9);
    z.flush();
    unsigned char aByte = 1;
    try {
        // Reaching the line after this call means the byte was accepted after the end of the
        // stream, which counts as a failure.
        z.write(1, &aByte);
        ADD_FAILURE() << "nothing thrown";
    } catch (KEL::FatalErrorException& e) {
        EXPECT_STREQ(KEL::String::format("ZStream::write : nErr = %d trying to deflate 1 bytes", Z_STREAM_ERROR),
                     e.getMessage());
    }
}

} // namespace
