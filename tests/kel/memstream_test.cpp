// KEL::MemStream (owned buffers and views), the decoding of escaped text
// into a memory stream, and KEL::LogFile.
#include "kel/logfile.h"
#include "kel/memstream.h"
#include "kel/str.h"

#include "stream_test_util.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

using namespace streamtest;

namespace {

// The constructor reserves no memory. The buffer pointer stays null until data arrives, so code
// that takes getBuffer() from a fresh stream must cope with null.
TEST(MemStreamTest, NewBufferHasNothingUntilTheFirstWrite)
{
    KEL::MemStream stream;
    EXPECT_EQ(nullptr, stream.getBuffer());
    EXPECT_EQ(0, stream.getSize());
    EXPECT_EQ(0, stream.tell());
    EXPECT_EQ(0, stream.getCapacity());
}

// The expected sizes fit one rule: old capacity times 1.75, cut to a whole number, plus 1. 32768
// gives 57344 + 1 = 57345, and 57345 gives 100353 + 1 = 100354.
TEST(MemStreamTest, CapacityStartsAt32768AndGrowsBy175)
{
    KEL::MemStream stream;
    unsigned char nByte = 7;
    EXPECT_EQ(1, stream.write(1, &nByte));
    EXPECT_EQ(32768, stream.getCapacity());

    // Ending exactly at the capacity grows the buffer too.
    std::vector<unsigned char> fill(32767, 1);
    // One byte is already in, so 1 + 32767 ends exactly at 32768. The size equals the old capacity
    // here, and the buffer has grown all the same.
    stream.write((int)fill.size(), fill.data());
    EXPECT_EQ(32768, stream.getSize());
    EXPECT_EQ(57345, stream.getCapacity());

    // Small writes go on through 100354.
    std::vector<unsigned char> more(57345 - 32768, 2);
    // 57345 - 32768 = 24577 bytes bring the end to 57345, again exactly the capacity, which sets
    // off the second growth.
    stream.write((int)more.size(), more.data());
    EXPECT_EQ(100354, stream.getCapacity());

    // A write larger than the growth takes its own end as the capacity.
    KEL::MemStream big;
    std::vector<unsigned char> block(50000, 3);
    big.write((int)block.size(), block.data());
    EXPECT_EQ(50000, big.getCapacity());

    // The data survived every move.
    EXPECT_EQ(7, stream.getBuffer()[0]);
    // Offset 32767 is the last byte of the block of ones and 57344 the last of the block of twos,
    // so both edges of the copied ranges are checked.
    EXPECT_EQ(1, stream.getBuffer()[32767]);
    EXPECT_EQ(2, stream.getBuffer()[57344]);
}

// Mode 1 asks for reading, 2 for writing and 3 for both at once. A stream answers yes to one
// direction only, so 3 is refused by the owned buffer and by the view.
TEST(MemStreamTest, SupportsTellsTheDirection)
{
    KEL::MemStream owned;
    unsigned char aData[4] = {1, 2, 3, 4};
    KEL::MemStream view(aData, 4);
    struct {
        int nMode;
        bool bOwned;
        bool bView;
    } const cases[] = {{1, false, true}, {2, true, false}, {3, false, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.nMode);
        EXPECT_EQ(c.bOwned, owned.supports(c.nMode));
        EXPECT_EQ(c.bView, view.supports(c.nMode));
    }
}

TEST(MemStreamTest, ViewReadsWhatItHoldsAndNothingMore)
{
    unsigned char aData[4] = {1, 2, 3, 4};
    KEL::MemStream view(aData, 4);
    unsigned char aOut[10] = {0};
    EXPECT_EQ(4, view.getReadableBytes());
    // A request for more than is left is no error: it delivers the 4 bytes there are and returns
    // that count. The next read returns 0.
    EXPECT_EQ(4, view.read(10, aOut));
    EXPECT_EQ(4, aOut[3]);
    EXPECT_EQ(0, view.read(10, aOut));
    EXPECT_EQ(0, view.getReadableBytes());

    // Positions outside the data deliver nothing.
    view.seek(-3);
    EXPECT_EQ(0, view.read(2, aOut));
    EXPECT_EQ(0, view.getReadableBytes());
    view.seek(100);
    EXPECT_EQ(0, view.read(2, aOut));
    // The bad positions left no lasting state behind. Back at offset 2, the last two bytes, 3 and
    // 4, can be read.
    view.seek(2);
    EXPECT_EQ(2, view.read(2, aOut));
    EXPECT_EQ(3, aOut[0]);
}

// The write of 8 bytes would not fit and the write of 2 would, yet both return 0. The refusal
// depends on the stream being a view, not on the room left.
TEST(MemStreamTest, ViewNeverWritesIntoForeignMemory)
{
    unsigned char aData[4] = {1, 2, 3, 4};
    KEL::MemStream view(aData, 4);
    unsigned char aNew[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(0, view.write(8, aNew));
    EXPECT_EQ(0, view.write(2, aNew));
    EXPECT_EQ(1, aData[0]);
    EXPECT_EQ(4, view.getSize());
    EXPECT_EQ(aData, view.getBuffer());
}

TEST(MemStreamTest, OverwritingInsideTheDataKeepsTheSize)
{
    KEL::MemStream stream;
    stream.write(5, "abcde");
    // Reads and writes share one position, so seek(0) makes the next write replace "ab". The size
    // is the furthest end reached: the write ends at 2, and 5 stays.
    stream.seek(0);
    stream.write(2, "XY");
    EXPECT_EQ(5, stream.getSize());
    EXPECT_EQ(2, stream.tell());
    EXPECT_EQ("XYcde", std::string((char*)stream.getBuffer(), 5));
    // Passing the end extends it.
    stream.seek(4);
    stream.write(3, "123");
    EXPECT_EQ(7, stream.getSize());
    EXPECT_EQ("XYcd123", std::string((char*)stream.getBuffer(), 7));
    // A write before the start is refused.
    stream.seek(-1);
    EXPECT_EQ(0, stream.write(1, "z"));
    EXPECT_EQ(7, stream.getSize());
}

// An owned buffer answers no to supports(1), but read still works on it. The write leaves the
// position at 3, so without the seek there would be nothing to read.
TEST(MemStreamTest, OwnedBufferReadsBackFromItsPosition)
{
    KEL::MemStream stream;
    stream.write(3, "abc");
    stream.seek(1);
    // The zeroed fourth byte ends the text for EXPECT_STREQ, since read adds no terminator.
    char acOut[4] = {0};
    EXPECT_EQ(2, stream.getReadableBytes());
    EXPECT_EQ(2, stream.read(3, acOut));
    EXPECT_STREQ("bc", acOut);
}

// The reader points into the writer's own memory and starts at position 0, wherever the writer
// stands. The writer therefore has to outlive it, while the reader object itself belongs to the
// caller.
TEST(MemStreamTest, ReaderIsAViewOverTheWrittenBytes)
{
    KEL::MemStream stream;
    stream.write(5, "hello");
    std::unique_ptr<KEL::MemStream> pReader(stream.createReader());
    EXPECT_EQ(5, pReader->getSize());
    EXPECT_EQ(0, pReader->tell());
    EXPECT_TRUE(pReader->supports(1));
    EXPECT_FALSE(pReader->supports(2));
    EXPECT_EQ(stream.getBuffer(), pReader->getBuffer());
    char acOut[16] = {0};
    EXPECT_EQ(5, pReader->read(16, acOut));
    EXPECT_STREQ("hello", acOut);
    EXPECT_EQ(32768, stream.getCapacity());

    // A stream that was never written has a null buffer. Its reader is still a valid object, with
    // size 0 and nothing to deliver.
    KEL::MemStream empty;
    std::unique_ptr<KEL::MemStream> pEmpty(empty.createReader());
    EXPECT_EQ(0, pEmpty->getSize());
    EXPECT_EQ(0, pEmpty->read(4, acOut));
}

// ---------------------------------------------------------------------------
// Escaped text into a memory stream

Bytes decoded(Bytes const& text)
{
    // The copy supplies the ending zero that c_str() needs. The text must hold no zero byte
    // itself, or the decoder would see only the part before it.
    std::string sText(text.begin(), text.end());
    std::unique_ptr<KEL::MemStream> pStream(KEL::stringToBinary(sText.c_str()));
    EXPECT_TRUE(pStream->supports(2));
    std::unique_ptr<KEL::MemStream> pReader(pStream->createReader());
    Bytes result(pReader->getSize());
    // data() of an empty vector may be null, so the read is skipped when nothing was decoded.
    if (!result.empty())
        pReader->read((int)result.size(), result.data());
    return result;
}

// 01 opens a pair: 01 01 gives 00, and 01 02 gives 01. In the first case the pairs 01 01 and 01 02
// become 00 and 01, then 02 and 41 pass unchanged. The pair 01 41 also gives 01, and its second
// byte is lost.
TEST(StringToBinaryTest, DecodesTheEscapes)
{
    struct {
        char const* szText;
        char const* szData;
    } const cases[] = {
        {"01 01 01 02 02 41", "00 01 02 41"},
        {"01 41", "01"},
        {"41 01", "41 01"}, // a lone 01 at the end stands for itself
        {"01 01 01 01", "00 00"},
        {"FF 7F", "FF 7F"},
        {"", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.szText);
        EXPECT_EQ(toHex(hex(c.szData)), toHex(decoded(hex(c.szText))));
    }
}

TEST(StringToBinaryTest, EscapeRoundTripsAnyData)
{
    // The fixed seed makes each run use the same bytes, so a failure can be repeated.
    std::mt19937 random(42);
    std::vector<Bytes> samples;
    samples.push_back(Bytes(1500, 0)); // zero bytes only, past the 509-byte buffer
    Bytes mixed(2000);
    // About one byte in four is forced to 0 or 1, the two values that the escape pairs stand for.
    // Purely random bytes would hit them too rarely.
    for (unsigned char& b : mixed)
        b = (unsigned char)(random() % 4 == 0 ? random() % 2 : random());
    samples.push_back(mixed);
    samples.push_back(Bytes(509, 1)); // exactly one buffer of 01 bytes
    for (Bytes const& data : samples) {
        SCOPED_TRACE(data.size());
        KEL::String sText = KEL::binaryToString(data.data(), (int)data.size());
        Bytes text((unsigned char const*)(char const*)sText,
                   (unsigned char const*)(char const*)sText + sText.getLength());
        EXPECT_EQ(data, decoded(text));
    }
}

// ---------------------------------------------------------------------------
// Log files

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char acPath[] = "/tmp/kel_logfile_XXXXXX";
        int nFile = mkstemp(acPath);
        ASSERT_GE(nFile, 0);
        close(nFile);
        // mkstemp creates the file to reserve a unique name. It has to go again, because the first
        // test expects no file before the first write.
        unlink(acPath); // the tests create the file themselves
        m_sPath = acPath;
    }
    void TearDown() override { unlink(m_sPath.c_str()); }

    // Returns "<missing>" when the file can't be opened, so that a missing file and an empty one
    // give different results.
    std::string contents() const
    {
        std::string s;
        FILE* pFile = fopen(m_sPath.c_str(), "rb");
        if (!pFile)
            return "<missing>";
        // An int, because fgetc returns EOF outside the range of a byte. In a char, a byte FF
        // could be taken for the end.
        int c;
        while ((c = fgetc(pFile)) != EOF)
            s += (char)c;
        fclose(pFile);
        return s;
    }

    std::string m_sPath;
};

TEST_F(LogFileTest, WritesAppendAndTheFileAppearsWithTheFirst)
{
    KEL::LogFile log(m_sPath.c_str());
    EXPECT_STREQ(m_sPath.c_str(), log.getFileName());
    EXPECT_EQ("<missing>", contents());
    EXPECT_EQ(0, log.getSize());
    EXPECT_TRUE(log.writeText("first line\n"));
    // The file is read through a separate handle while the log object still lives, so each write
    // must have reached the file by the time it returns.
    EXPECT_EQ("first line\n", contents());
    EXPECT_TRUE(log.writeText("second\n"));
    EXPECT_EQ("first line\nsecond\n", contents());
    // 11 bytes for the first line and 7 for the second, line ends included.
    EXPECT_EQ(18, log.getSize());

    // A second log object on the same path appends as well.
    KEL::LogFile again(m_sPath.c_str());
    EXPECT_EQ(3, again.write(3, "end"));
    EXPECT_EQ("first line\nsecond\nend", contents());
}

// A log file refuses reading and positioning with an exception, unlike a memory stream, which
// returns 0 for a read it can't serve. Callers can ask supports() first.
TEST_F(LogFileTest, IsWriteOnlyAndCannotBePositioned)
{
    KEL::LogFile log(m_sPath.c_str());
    EXPECT_TRUE(log.supports(2));
    EXPECT_FALSE(log.supports(1));
    EXPECT_FALSE(log.supports(3));
    char c;
    EXPECT_TRUE(throwsWith<KEL::BadStateException>([&] { log.read(1, &c); },
                                                   "KEL::LogFile::read : LogFiles can't be read"));
    EXPECT_TRUE(throwsWith<KEL::BadStateException>([&] { log.tell(); },
                                                   "KEL::LogFile::read : LogFiles can't be seeked"));
    EXPECT_TRUE(throwsWith<KEL::BadStateException>([&] { log.seek(0); },
                                                   "KEL::LogFile::read : LogFiles can't be seeked"));
}

// A write that does not reach the file is silent but leaves the system's
// reason, until a write reaches it: here a folder that is missing, then
// the full device /dev/full, then a file that takes the line.
TEST_F(LogFileTest, FileThatCannotBeOpenedIsSilentAndKeepsTheReason)
{
    KEL::LogFile log("/nonexistent-folder-kel/test.log");
    EXPECT_EQ(0, log.getLastError());
    EXPECT_EQ(0, log.write(3, "abc"));
    EXPECT_EQ(ENOENT, log.getLastError());
    EXPECT_FALSE(log.writeText("abc"));
    EXPECT_EQ(0, log.getSize());

    // /dev/full can be opened, and only writing to it fails. The reason must therefore be picked
    // up from the write step as well as from the open.
    KEL::LogFile full("/dev/full");
    full.write(3, "abc");
    EXPECT_EQ(ENOSPC, full.getLastError());

    // The reason belongs to each log object: the ENOSPC of the one before does not show up here.
    KEL::LogFile good(m_sPath.c_str());
    good.write(3, "abc");
    EXPECT_EQ(0, good.getLastError());
}

} // namespace
