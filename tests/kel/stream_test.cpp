// The encodings of KEL::Stream: integers in both byte orders, floats,
// varints and the two string forms, with their errors.
#include "kel/memstream.h"
#include "kel/stream.h"

#include "stream_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace streamtest;

namespace {

// Writes through a fresh memory stream in the given byte order.
template <class F>
Bytes written(bool bLittleEndian, F write)
{
    KEL::MemStream stream;
    stream.setLittleEndian(bLittleEndian);
    write(stream);
    return bytesOf(stream);
}

TEST(StreamTest, NewStreamIsLittleEndian)
{
    KEL::MemStream stream;
    EXPECT_TRUE(stream.isLittleEndian());
    stream.setLittleEndian(false);
    EXPECT_FALSE(stream.isLittleEndian());
}

struct FixedCase {
    char const* szName;
    std::function<void(KEL::Stream&)> write;
    char const* szLittle; // bytes under the set flag
    char const* szBig;    // bytes under the cleared flag
};

TEST(StreamTest, FixedSizeValuesHaveTheirByteLayout)
{
    FixedCase const cases[] = {
        {"int 1", [](KEL::Stream& s) { s.writeInt(1); }, "01 00 00 00", "00 00 00 01"},
        {"int -2", [](KEL::Stream& s) { s.writeInt(-2); }, "FE FF FF FF", "FF FF FF FE"},
        {"int 0x12345678", [](KEL::Stream& s) { s.writeInt(0x12345678); }, "78 56 34 12", "12 34 56 78"},
        {"short -2", [](KEL::Stream& s) { s.writeShort(-2); }, "FE FF", "FF FE"},
        {"short 0x1234", [](KEL::Stream& s) { s.writeShort(0x1234); }, "34 12", "12 34"},
        {"byte", [](KEL::Stream& s) { s.writeByte(0xAB); }, "AB", "AB"},
        {"float 1.0", [](KEL::Stream& s) { s.writeFloat(1.0f); }, "00 00 80 3F", "00 00 80 3F"},
        {"float -2.5", [](KEL::Stream& s) { s.writeFloat(-2.5f); }, "00 00 20 C0", "00 00 20 C0"},
        {"double 1.0", [](KEL::Stream& s) { s.writeDouble(1.0); }, "00 00 00 00 00 00 F0 3F",
         "00 00 00 00 00 00 F0 3F"},
    };
    for (FixedCase const& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(toHex(hex(c.szLittle)), toHex(written(true, c.write)));
        EXPECT_EQ(toHex(hex(c.szBig)), toHex(written(false, c.write)));
    }
}

TEST(StreamTest, FixedSizeValuesReadBackInBothByteOrders)
{
    for (bool bLittle : {true, false}) {
        SCOPED_TRACE(bLittle ? "little endian" : "big endian");
        Bytes bytes = written(bLittle, [](KEL::Stream& s) {
            s.writeInt(-123456789);
            s.writeShort(-2);
            s.writeByte(0xFE);
            s.writeFloat(3.25f);
            s.writeDouble(-1.0e300);
        });
        ByteReader reader(bytes);
        reader->setLittleEndian(bLittle);
        EXPECT_EQ(-123456789, reader->readInt());
        EXPECT_EQ(-2, reader->readShort());
        EXPECT_EQ(0xFE, reader->readByte());
        EXPECT_EQ(3.25f, reader->readFloat());
        EXPECT_EQ(-1.0e300, reader->readDouble());
        EXPECT_EQ(0, reader->getReadableBytes());
    }
    // 00 00 00 01 is 1 again under the cleared flag.
    ByteReader reader(hex("00 00 00 01"));
    reader->setLittleEndian(false);
    EXPECT_EQ(1, reader->readInt());
}

TEST(StreamTest, FixedSizeReadersAtTheEndGiveZeroFilledValues)
{
    ByteReader reader(hex("05"));
    EXPECT_EQ(5, reader->readInt());
    EXPECT_EQ(0, reader->readShort());
    EXPECT_EQ(0, reader->readByte());
    EXPECT_EQ(0.0f, reader->readFloat());
    EXPECT_EQ(0.0, reader->readDouble());
}

struct VarIntCase {
    unsigned int nValue;
    char const* szBytes;
};

TEST(StreamTest, VarIntsHaveTheirByteLayoutAndReadBack)
{
    VarIntCase const cases[] = {
        {0, "00"},          {1, "01"},          {127, "7F"},          {128, "80 01"},
        {300, "AC 02"},     {16383, "FF 7F"},   {16384, "80 80 01"},  {0x0FFFFFFF, "FF FF FF 7F"},
        {0x10000000, "80 80 80 80 01"},         {0xFFFFFFFF, "FF FF FF FF 0F"},
    };
    for (VarIntCase const& c : cases) {
        SCOPED_TRACE(c.nValue);
        // The byte order does not matter.
        EXPECT_EQ(toHex(hex(c.szBytes)), toHex(written(false, [&](KEL::Stream& s) { s.writeVarInt(c.nValue); })));
        ByteReader reader(hex(c.szBytes));
        EXPECT_EQ(c.nValue, reader->readVarInt());
        EXPECT_EQ(0, reader->getReadableBytes());
    }
}

TEST(StreamTest, VarIntReaderStopsAtTheEndOfTheStream)
{
    ByteReader cut(hex("AC 82"));
    EXPECT_EQ(300u, cut->readVarInt());
    ByteReader empty(Bytes{});
    EXPECT_EQ(0u, empty->readVarInt());
    // An over-long varint drops the bits beyond the 32nd and is consumed whole.
    ByteReader longer(hex("FF FF FF FF FF 01 07"));
    longer->readVarInt();
    EXPECT_EQ(7, longer->readByte());
}

TEST(StreamTest, StringsHaveTheCurrentForm)
{
    struct {
        char const* szText;
        char const* szBytes;
    } const cases[] = {
        {"abc", "12 03 61 62 63"},
        {"", "12 00"},
        {"h\xC3\xA9", "12 03 68 C3 A9"}, // UTF-8 is stored as its bytes
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.szText);
        for (bool bLittle : {true, false}) {
            Bytes bytes = written(bLittle, [&](KEL::Stream& s) { EXPECT_TRUE(s.writeString(c.szText)); });
            EXPECT_EQ(toHex(hex(c.szBytes)), toHex(bytes));
        }
        ByteReader reader(hex(c.szBytes));
        EXPECT_STREQ(c.szText, reader->readString());
    }
    // A count of 200 takes two varint bytes.
    std::string sLong(200, 'x');
    Bytes bytes = written(true, [&](KEL::Stream& s) { s.writeString(sLong.c_str()); });
    ASSERT_EQ(203u, bytes.size());
    EXPECT_EQ(toHex(hex("12 C8 01")), toHex(Bytes(bytes.begin(), bytes.begin() + 3)));
    // Lengths around a new string's 36-byte buffer (the terminator of a
    // 36-byte text must not land past it) and the long one.
    for (size_t nLength : {35u, 36u, 37u, 200u}) {
        std::string sText(nLength, 'x');
        Bytes textBytes = written(true, [&](KEL::Stream& s) { s.writeString(sText.c_str()); });
        ByteReader reader(textBytes);
        EXPECT_EQ(sText, (char const*)reader->readString());
        ByteReader intoUsed(textBytes);
        KEL::String sInto;
        EXPECT_TRUE(intoUsed->readString(sInto));
        EXPECT_EQ(sText, (char const*)sInto);
    }
}

TEST(StreamTest, WriteTextWritesTheBytesAlone)
{
    EXPECT_EQ("61 62 0A", toHex(written(true, [](KEL::Stream& s) { EXPECT_TRUE(s.writeText("ab\n")); })));
    EXPECT_EQ("", toHex(written(true, [](KEL::Stream& s) { EXPECT_TRUE(s.writeText("")); })));
}

TEST(StreamTest, OldStringFormIsReadInTheStreamsByteOrder)
{
    ByteReader little(hex("01 72 74 53 03 00 00 00 61 62 63"));
    EXPECT_STREQ("abc", little->readString());
    ByteReader big(hex("01 72 74 53 00 00 00 03 61 62 63"));
    big->setLittleEndian(false);
    EXPECT_STREQ("abc", big->readString());
}

TEST(StreamTest, TextIsCutAtItsFirstZeroByte)
{
    ByteReader reader(hex("12 03 61 00 62 12 01 63"));
    EXPECT_STREQ("a", reader->readString());
    EXPECT_STREQ("c", reader->readString()); // the whole count was consumed
}

TEST(StreamTest, BadStringHeadersThrowTheirTexts)
{
    struct {
        char const* szBytes;
        char const* szMessage;
    } const cases[] = {
        {"13 00", "Stream::readString : bad stream format\n"},
        {"00", "Stream::readString : bad stream format\n"},
        {"22 00", "Stream::readString : unknown format version\n"},
        {"02 00", "Stream::readString : unknown format version\n"},
        {"01 41 42 43", "Stream::readString : bad stream format : 00727453, got 43424101"},
        {"", "Stream::readString : bad stream format\n"}, // nothing left at all
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.szBytes);
        ByteReader reader(hex(c.szBytes));
        EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>([&] { reader->readString(); }, c.szMessage));
    }
}

TEST(StreamTest, StringCountBeyondTheBytesLeftIsRefused)
{
    struct {
        char const* szBytes;
        char const* szMessage;
    } const cases[] = {
        {"12 05 61 62 63", "Stream::readString : count 5 is more than the stream holds\n"},
        {"12 FF FF FF FF 0F", "Stream::readString : count 4294967295 is more than the stream holds\n"},
        {"01 72 74 53 FF FF FF FF 61", "Stream::readString : count 4294967295 is more than the stream holds\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.szBytes);
        ByteReader reader(hex(c.szBytes));
        EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>([&] { reader->readString(); }, c.szMessage));
    }
}

TEST(StreamTest, StreamOfUnknownLengthGivesEmptyTextWhenCutShort)
{
    PieceReader reader(hex("12 05 61 62 63"), 2);
    KEL::String sText("old");
    EXPECT_FALSE(reader.readString(sText));
    EXPECT_STREQ("", sText);
    PieceReader again(hex("12 05 61 62 63"), 2);
    EXPECT_STREQ("", again.readString()); // no exception

    // Above the limit for streams of unknown length.
    PieceReader huge(hex("12 FF FF FF FF 0F 61"), 7);
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { huge.readString(); }, "Stream::readString : count 4294967295 is more than the stream holds\n"));
}

TEST(StreamTest, LongTextArrivesInPiecesFromAStreamOfUnknownLength)
{
    std::string sText;
    for (int i = 0; i < 300000; ++i)
        sText += (char)('a' + i % 26);
    Bytes bytes = written(true, [&](KEL::Stream& s) { s.writeString(sText.c_str()); });
    PieceReader reader(bytes, 1000);
    KEL::String sRead;
    EXPECT_TRUE(reader.readString(sRead));
    EXPECT_EQ(sText, (char const*)sRead);
}

TEST(StreamTest, EveryTruncationOfAStringFailsCleanly)
{
    Bytes const valid = hex("12 03 61 62 63");
    Bytes const old = hex("01 72 74 53 03 00 00 00 61 62 63");
    for (Bytes const& full : {valid, old}) {
        for (size_t n = 0; n < full.size(); ++n) {
            SCOPED_TRACE(n);
            Bytes cut(full.begin(), full.begin() + n);
            ByteReader reader(cut);
            KEL::String sText;
            try {
                EXPECT_FALSE(reader->readString(sText));
                EXPECT_STREQ("", sText);
            } catch (KEL::BadStreamFormatException&) {
            }
            PieceReader pieces(cut, 1);
            try {
                EXPECT_FALSE(pieces.readString(sText));
                EXPECT_STREQ("", sText);
            } catch (KEL::BadStreamFormatException&) {
            }
        }
    }
}

TEST(StreamTest, WritersReportBytesTheStreamRefused)
{
    LimitedWriter none(0);
    EXPECT_FALSE(none.writeInt(1));
    EXPECT_FALSE(none.writeShort(1));
    EXPECT_FALSE(none.writeByte(1));
    EXPECT_FALSE(none.writeFloat(1));
    EXPECT_FALSE(none.writeDouble(1));
    EXPECT_FALSE(none.writeVarInt(300));
    EXPECT_FALSE(none.writeString("abc"));
    EXPECT_FALSE(none.writeText("abc"));

    LimitedWriter three(3);
    EXPECT_FALSE(three.writeInt(1));
    LimitedWriter varint(1);
    EXPECT_FALSE(varint.writeVarInt(300)); // stops after the first byte
    EXPECT_EQ("AC", toHex(varint.bytes()));

    // The count may fail without stopping the string; the text decides.
    LimitedWriter header(2);
    EXPECT_FALSE(header.writeString("abc"));
    EXPECT_EQ("12 03", toHex(header.bytes()));
    LimitedWriter whole(5);
    EXPECT_TRUE(whole.writeString("abc"));
}

TEST(StreamTest, CheckCountUsesTheBytesLeftOrTheLimit)
{
    ByteReader reader(hex("00 00 00 00"));
    reader->checkCount(4, 1, 0, "Here");
    reader->checkCount(2, 2, 0, "Here");
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>([&] { reader->checkCount(3, 2, 100, "Here"); },
                                                          "Here : count 3 is more than the stream holds\n"));
    PieceReader unknown(hex("00"), 1);
    unknown.checkCount(100, 8, 100, "There");
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>([&] { unknown.checkCount(101, 1, 100, "There"); },
                                                          "There : count 101 is more than the stream holds\n"));
}

} // namespace
