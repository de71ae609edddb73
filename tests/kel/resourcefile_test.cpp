/*
 * Checks an archive compiler and its reader against each other and against exact bytes: a 12-byte
 * header, the entries as separate zlib streams, then a compressed index whose offset the header
 * holds. Archives come either from compileArchive, which runs the compiler in memory, or from
 * handArchive, which joins entryRecord pieces so that a test can choose each index byte. The
 * fixture writes those bytes to one pack file in a temporary directory and opens it there. Tests
 * on damage compare exception classes and message texts, so rewording a message in the library
 * means changing it here too. The last tests send entries straight through an object stream,
 * without an archive.
 */
#include "kel/resourcefile.h"

#include "kel/file.h"
#include "kel/list_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include "file_test_util.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using filetest::readFile;
using filetest::TempDir;
using filetest::writeFile;
using KEL::MemStream;
using KEL::Resource;
using KEL::ResourceFile;
using KEL::ResourceFileCompiler;
using KEL::ResourceFileEntry;
using KEL::SmartPtr;
using KEL::Stream;

namespace {

// Pairs of entry name and content, in the order they are added. A vector keeps that order and
// allows repeated names, which LaterDuplicateWins depends on; a map would lose both.
typedef std::vector<std::pair<std::string, std::string> > Files;

// A read-only stream over a string that counts its reads and may claim a
// size larger than what it delivers.
class SourceStream : public Stream {
public:
    // A negative claimed size stands for the real length of the string, so passing -1 cannot
    // produce a stream of unknown size. SourceOfUnknownSizeIsReadToItsEnd overrides getSize for
    // that reason.
    explicit SourceStream(std::string sBytes, int nClaimedSize = -1)
        : m_sBytes(std::move(sBytes)), m_nPosition(0),
          m_nClaimedSize(nClaimedSize >= 0 ? nClaimedSize : (int)m_sBytes.size()), m_nReads(0)
    {
    }
    // Hands out at most what is left of the string, and counts the call even when nothing is left.
    // With 40 bytes in the string and larger requests, the first read returns 40 and the second
    // returns 0, which makes two reads.
    int read(int nSize, void* pBuffer) override
    {
        ++m_nReads;
        int nCount = std::min(nSize, (int)m_sBytes.size() - m_nPosition);
        memcpy(pBuffer, m_sBytes.data() + m_nPosition, (size_t)nCount);
        m_nPosition += nCount;
        return nCount;
    }
    int write(int, void const*) override { return 0; }
    int tell() override { return m_nPosition; }
    void seek(int nPosition) override { m_nPosition = nPosition; }
    // Answers with the claim and not with the real length, so a test can let the compiler expect
    // more bytes than read will deliver.
    int getSize() override { return m_nClaimedSize; }
    bool supports(int nMode) override { return nMode == 1; }
    int reads() const { return m_nReads; }

private:
    std::string m_sBytes;
    int m_nPosition;
    int m_nClaimedSize;
    int m_nReads;
};

// Copies the whole buffer whatever the stream's current position is, which matters because finish
// leaves the position near the start.
std::string bufferOf(MemStream& stream)
{
    return std::string(reinterpret_cast<char const*>(stream.getBuffer()), (size_t)stream.getSize());
}

// The archive bytes of the files, written by the compiler into memory.
std::string compileArchive(Files const& files, std::vector<int>* pCompressedSizes = nullptr)
{
    // The raw pointer is kept beside the holder because the buffer and position are read through
    // MemStream after the compiler is done. The holder keeps the stream alive until the bytes have
    // been copied out.
    MemStream* pOutput = new MemStream();
    SmartPtr<Stream> pHolder(pOutput);
    SmartPtr<ResourceFileCompiler> pCompiler(new ResourceFileCompiler(pHolder));
    pCompiler->begin();
    for (auto const& file : files) {
        SourceStream source(file.second);
        // addFile returns the packed length of the entry. Tests add these lengths to 12 to find
        // where the next entry or the index begins.
        int nCompressed = pCompiler->addFile(&source, file.first.c_str());
        if (pCompressedSizes)
            pCompressedSizes->push_back(nCompressed);
    }
    pCompiler->finish();
    // finish goes back to fill in the index offset at bytes 8 to 11, so the position ends at 12
    // and not at the end of the archive.
    EXPECT_EQ(12, pOutput->tell()); // left right after the header
    return bufferOf(*pOutput);
}

// Inflates one complete zlib stream.
std::string inflateAll(std::string const& sCompressed)
{
    z_stream z = {};
    EXPECT_EQ(Z_OK, inflateInit(&z));
    std::string sOut;
    char aBuffer[4096];
    z.next_in = (Bytef*)sCompressed.data();
    z.avail_in = (uInt)sCompressed.size();
    int nResult;
    // Each turn empties the 4096-byte buffer into the result, so output of any length fits. Input
    // that is cut short ends the loop with a code other than Z_OK, and the check for Z_STREAM_END
    // below then fails. Bytes after the end of the zlib stream are ignored.
    do {
        z.next_out = (Bytef*)aBuffer;
        z.avail_out = sizeof(aBuffer);
        nResult = inflate(&z, Z_NO_FLUSH);
        sOut.append(aBuffer, sizeof(aBuffer) - z.avail_out);
    } while (nResult == Z_OK);
    EXPECT_EQ(Z_STREAM_END, nResult);
    inflateEnd(&z);
    return sOut;
}

std::string deflateAll(std::string const& sBytes)
{
    // compressBound gives the largest size the result can need, and it is above zero even for
    // empty input, so &sOut[0] is valid. compress2 then replaces nSize with the real length, and
    // the string is cut to it.
    uLongf nSize = compressBound((uLong)sBytes.size());
    std::string sOut(nSize, '\0');
    EXPECT_EQ(Z_OK, compress2((Bytef*)&sOut[0], &nSize, (Bytef const*)sBytes.data(), (uLong)sBytes.size(), 9));
    sOut.resize(nSize);
    return sOut;
}

// Lowest byte first, independent of the machine's own order: 0x01454952 becomes 52 49 45 01, which
// reads as "RIE" followed by 1.
std::string le32(uint32_t n)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = (char)(n >> (8 * i));
    return s;
}

// Highest byte first: the same 0x01454952 becomes 01 45 49 52.
std::string be32(uint32_t n)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = (char)(n >> (8 * (3 - i)));
    return s;
}

// Starts at the highest byte and shifts down, so 0C 00 00 00 gives 12. The cast to unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the bits already collected.
uint32_t readLe32(std::string const& s, size_t nAt)
{
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | (unsigned char)s[nAt + i];
    return n;
}

// Takes the raw pointer that getResource returns, so a call can be passed in directly. The holder
// keeps the resource until its bytes are copied into the string; the caller must not use the
// pointer afterwards.
std::string bytesOf(Resource* pResource)
{
    SmartPtr<Resource> pHolder(pResource);
    return std::string(static_cast<char const*>(pResource->getData()), (size_t)pResource->getSize());
}

// The start value is fixed, so the same size gives the same bytes on each call and a shorter
// pattern is the beginning of a longer one. Tests rely on this when they build the expected
// content a second time. The first step gives n = 3554416254, whose upper half 54236 divides
// evenly by 7, hence the letter 'a'.
std::string patternBytes(size_t nSize)
{
    std::string s(nSize, '\0');
    uint32_t n = 12345;
    for (size_t i = 0; i < nSize; ++i) {
        n = n * 1103515245u + 12345u;
        s[i] = (char)((n >> 16) % 7 + 'a'); // compressible, not trivial
    }
    return s;
}

// One index entry as the reader expects it: signature with version, string tag and length, name,
// offset, unpacked size, and the compressed flag set. The length takes a single byte, so names
// must stay under 256 bytes. entryRecord("a", 12, 3) is 4 + 1 + 1 + 1 + 4 + 4 + 1 = 16 bytes long.
// Only the 32-bit values follow the byte order.
std::string entryRecord(std::string const& sName, int nOffset, int nSize, bool bBigEndian = false)
{
    auto i32 = [bBigEndian](uint32_t n) { return bBigEndian ? be32(n) : le32(n); };
    std::string s = i32(0x01454952);
    s += '\x12';
    s += (char)sName.size();
    s += sName;
    s += i32((uint32_t)nOffset);
    s += i32((uint32_t)nSize);
    s += '\x01';
    return s;
}

// An archive assembled by hand: the header, the entry data and the index
// bytes as given (compressed here).
std::string handArchive(std::string const& sData, std::string const& sInflatedIndex, bool bBigEndian = false)
{
    std::string s = "KRF\x05";
    // The literal is split after \x01 because F is a hex digit and would otherwise be read as part
    // of the escape. The explicit length of 4 covers the signature and its version byte in either
    // order.
    s += bBigEndian ? std::string("\x01" "FRK", 4) : std::string("KRF\x01", 4);
    // The index follows the entry data directly, so 11 bytes of data put it at offset 23. Offsets
    // inside sInflatedIndex must likewise count from the start of the archive, with the first data
    // byte at 12.
    uint32_t nIndexOffset = 12 + (uint32_t)sData.size();
    s += bBigEndian ? be32(nIndexOffset) : le32(nIndexOffset);
    s += sData;
    s += deflateAll(sInflatedIndex);
    return s;
}

// Gives each test its own temporary directory with one pack path in it. A failed assertion in
// SetUp keeps the test body from running without a directory.
class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.path().empty()); }

    // Writes the bytes to a file and opens it as an archive.
    std::unique_ptr<ResourceFile> open(std::string const& sBytes)
    {
        // Each call overwrites the same pack file, so an archive from an earlier call has to be
        // finished with before the next one is opened.
        writeFile(m_sPath, sBytes);
        return std::unique_ptr<ResourceFile>(new ResourceFile(m_sPath.c_str()));
    }
    // Whatever fails inside, the error is a format error naming the pack.
    void expectOpenFails(std::string const& sBytes, std::string const& sMessage)
    {
        writeFile(m_sPath, sBytes);
        EXPECT_KEL_THROW(ResourceFile archive(m_sPath.c_str()), "FatalErrorException", pack() + sMessage);
    }
    // The text in front of the errors that opening an archive reports. Errors from getResource
    // name the pack in their own sentence instead and do not use it.
    std::string pack() const { return "Pack " + m_sPath + " : "; }
    // The message of the exception that opening the bytes throws.
    std::string openFailure(std::string const& sBytes)
    {
        // Returns class and message as text for tests that can only fix the start and the end of
        // the message. If opening succeeds, the text "no exception" matches none of the expected
        // starts, so the test fails with a readable value.
        writeFile(m_sPath, sBytes);
        try {
            ResourceFile archive(m_sPath.c_str());
        } catch (KEL::Exception const& e) {
            return std::string(e.getClassName()) + ": " + e.getMessage();
        }
        return "no exception";
    }

    // Must be declared before m_sPath, whose initializer uses it; members are initialized in order
    // of declaration.
    TempDir m_dir;
    std::string m_sPath = m_dir / "pack.dat";
};

// ---- Format ----

TEST_F(ResourceFileTest, EmptyArchiveBytes)
{
    std::string sArchive = compileArchive({});
    ASSERT_GT(sArchive.size(), 12u);
    // With no entry data the index begins right after the header, so its offset is 0C, or 12. The
    // lengths given to std::string are needed because the literals contain zero bytes, at which a
    // plain conversion would stop.
    EXPECT_EQ(std::string("KRF\x05KRF\x01\x0C\x00\x00\x00", 12), sArchive.substr(0, 12));
    // The inflated index of an empty archive is four bytes: 05 opens the object stream, 00
    // introduces a value, 14 marks a list, and the last byte is the number of entries.
    EXPECT_EQ(std::string("\x05\x00\x14\x00", 4), inflateAll(sArchive.substr(12)));

    std::unique_ptr<ResourceFile> pArchive = open(sArchive);
    EXPECT_EQ(0, pArchive->getResourceNames().getLength());
    EXPECT_FALSE(pArchive->exists(""));
    EXPECT_FALSE(pArchive->exists("anything"));
    // The caller owns the list that getEntries returns, so it goes into a unique_ptr.
    std::unique_ptr<KEL::List<ResourceFileEntry*> > pEntries(pArchive->getEntries());
    EXPECT_EQ(0, pEntries->getLength());
}

// begin writes a complete header with a zero offset, and finish is what puts the real one in. The
// inner block makes the compiler's destructor run before the last check, which shows that
// destroying it does not fill in the offset either.
TEST_F(ResourceFileTest, HeaderHoldsZeroOffsetUntilFinish)
{
    MemStream* pOutput = new MemStream();
    SmartPtr<Stream> pHolder(pOutput);
    {
        ResourceFileCompiler compiler(pHolder);
        compiler.begin();
        EXPECT_EQ(std::string("KRF\x05KRF\x01\x00\x00\x00\x00", 12), bufferOf(*pOutput));
        SourceStream source("x");
        compiler.addFile(&source, "x");
        // Never finished: the destructor frees the entry all the same.
    }
    EXPECT_EQ(std::string(4, '\0'), bufferOf(*pOutput).substr(8, 4));
}

TEST_F(ResourceFileTest, EntryDataAndIndexLayout)
{
    std::vector<int> compressed;
    std::string sArchive = compileArchive({{"Images/Logo.PNG", "abc"}, {"b", ""}}, &compressed);
    uint32_t nIndexOffset = readLe32(sArchive, 8);
    ASSERT_EQ(2u, compressed.size());
    // The entries lie back to back with no padding, so the index starts at 12 plus both packed
    // lengths.
    EXPECT_EQ(12u + compressed[0] + compressed[1], nIndexOffset);

    // Each entry is a zlib stream of its own at level 9.
    std::string sFirst = sArchive.substr(12, (size_t)compressed[0]);
    // These two bytes are the zlib header for the highest compression setting, so a change of
    // level in the compiler shows up here.
    EXPECT_EQ(std::string("\x78\xDA", 2), sFirst.substr(0, 2));
    EXPECT_EQ("abc", inflateAll(sFirst));
    EXPECT_EQ("", inflateAll(sArchive.substr(12 + compressed[0], (size_t)compressed[1])));

    // After the four bytes of the list head, each entry is a zero tag, its running object number
    // and its record. The zeros are added as characters because the string literal "\0" would add
    // nothing. The record keeps the name as it was given and the unpacked size, so the empty entry
    // "b" has size 0 although its zlib stream takes up bytes.
    std::string sIndex = std::string("\x05\x00\x14\x02", 4) + '\0' + le32(0) +
                         entryRecord("Images/Logo.PNG", 12, 3) + '\0' + le32(1) +
                         entryRecord("b", 12 + compressed[0], 0);
    EXPECT_EQ(sIndex, inflateAll(sArchive.substr(nIndexOffset)));
}

TEST_F(ResourceFileTest, CompilerWritesToAFile)
{
    std::string sPath = m_dir / "out.dat";
    {
        // The block releases the compiler and then the file before the path is read back, so the
        // comparison sees a file that is no longer held open by the writer.
        SmartPtr<Stream> pFile(new KEL::File(sPath.c_str(), KEL::File::MODE_WRITE));
        ResourceFileCompiler compiler(pFile);
        compiler.begin();
        SourceStream source("file bytes");
        compiler.addFile(&source, "a.txt");
        compiler.finish();
    }
    EXPECT_EQ(compileArchive({{"a.txt", "file bytes"}}), readFile(sPath));
    ResourceFile archive(sPath.c_str());
    EXPECT_EQ("file bytes", bytesOf(archive.getResource("a.txt")));
}

// ---- Names ----

TEST_F(ResourceFileTest, NamesAreCaseBlind)
{
    std::unique_ptr<ResourceFile> pArchive = open(compileArchive({{"Images/Logo.PNG", "logo bytes"}}));
    for (char const* psName : {"images/logo.png", "IMAGES/LOGO.PNG", "Images/Logo.PNG", "iMaGeS/lOgO.pNg"}) {
        EXPECT_TRUE(pArchive->exists(psName)) << psName;
        EXPECT_EQ(10, pArchive->getResourceSize(psName)) << psName;
        EXPECT_EQ("logo bytes", bytesOf(pArchive->getResource(psName))) << psName;
        // getPath returns the name with the caller's own capitals; it is not changed to the stored
        // or the lower-case form.
        EXPECT_EQ(psName, std::string(pArchive->getPath(psName)));
    }
    // The list of names holds the lower-case keys used for lookup, while the entries below keep
    // the spelling from the archive. Code that needs the original spelling has to go through
    // getEntries.
    KEL::List<KEL::String> lNames = pArchive->getResourceNames();
    ASSERT_EQ(1, lNames.getLength());
    EXPECT_EQ("images/logo.png", std::string(lNames[0]));
    std::unique_ptr<KEL::List<ResourceFileEntry*> > pEntries(pArchive->getEntries());
    ASSERT_EQ(1, pEntries->getLength());
    EXPECT_EQ("Images/Logo.PNG", std::string(pEntries->getAt(0)->m_sName));
    EXPECT_EQ(12, pEntries->getAt(0)->m_nOffset);
    EXPECT_TRUE(pEntries->getAt(0)->m_bCompressed);
}

TEST_F(ResourceFileTest, NamesAroundTheStringBufferSize)
{
    // A name of 36 bytes fills a new string's first buffer exactly.
    Files files;
    // The prefix "data/" has 5 bytes, so nLength is the length of the whole name: 36 gives the
    // prefix and 31 times 'n'. The lengths 35 and 37 test both sides of the limit.
    for (size_t nLength : {35u, 36u, 37u, 100u})
        files.push_back({"data/" + std::string(nLength - 5, 'n'), "bytes " + std::to_string(nLength)});
    std::unique_ptr<ResourceFile> pArchive = open(compileArchive(files));
    testrows::eachRow(files, [&](auto const& file) {
        ASSERT_TRUE(pArchive->exists(file.first.c_str())) << file.first;
        EXPECT_EQ(file.second, bytesOf(pArchive->getResource(file.first.c_str())));
    });
}

// "a.txt" and "A.TXT" share one lower-case key, so the third file replaces the first. Three added
// files therefore leave two names and also two entries.
TEST_F(ResourceFileTest, LaterDuplicateWins)
{
    std::unique_ptr<ResourceFile> pArchive =
        open(compileArchive({{"a.txt", "one"}, {"other", "x"}, {"A.TXT", "two"}}));
    EXPECT_EQ("two", bytesOf(pArchive->getResource("a.txt")));
    EXPECT_EQ(2, pArchive->getResourceNames().getLength());
    std::unique_ptr<KEL::List<ResourceFileEntry*> > pEntries(pArchive->getEntries());
    EXPECT_EQ(2, pEntries->getLength());
}

TEST_F(ResourceFileTest, MissingNameFails)
{
    std::unique_ptr<ResourceFile> pArchive = open(compileArchive({{"a", "1"}}));
    // The message shows "nothing.png" although "Nothing.PNG" was asked for, because the name is
    // put in lower case before the lookup.
    EXPECT_KEL_THROW(pArchive->getResource("Nothing.PNG"), "FatalErrorException",
                     "Hash key not found : \"nothing.png\"");
    EXPECT_KEL_THROW(pArchive->getResourceSize("Nothing.PNG"), "FatalErrorException",
                     "Hash key not found : \"nothing.png\"");
}

TEST_F(ResourceFileTest, EveryCallInflatesANewResource)
{
    std::unique_ptr<ResourceFile> pArchive = open(compileArchive({{"a", "same"}, {"b", "other"}}));
    // All three resources are held at the same time. If the first were released early, a new one
    // could be placed at the same address and the pointer comparison would prove nothing.
    SmartPtr<Resource> pFirst(pArchive->getResource("a"));
    SmartPtr<Resource> pOther(pArchive->getResource("b"));
    SmartPtr<Resource> pSecond(pArchive->getResource("a"));
    EXPECT_NE(pFirst.getObject(), pSecond.getObject());
    EXPECT_EQ(0, memcmp(pFirst->getData(), pSecond->getData(), 4));
    EXPECT_EQ("same", std::string(pSecond->toString()));
}

// ---- Sizes and the copy loop ----

TEST_F(ResourceFileTest, EntrySizesAroundTheCopyBuffer)
{
    // The copy buffer holds 65536 bytes, and copying stops once the size the source claims has
    // been reached. Exactly 65536 bytes therefore need one read and no further one to find the
    // end, while 65537 need two. 3 * 65536 + 5 takes three full reads and one of 5 bytes. An empty
    // source is still read once.
    struct Case {
        size_t nSize;
        int nReads;
    } const aCases[] = {{0, 1}, {1, 1}, {65536, 1}, {65537, 2}, {3 * 65536 + 5, 4}};
    for (Case const& c : aCases) {
        std::string sBytes = patternBytes(c.nSize);
        MemStream* pOutput = new MemStream();
        SmartPtr<Stream> pHolder(pOutput);
        ResourceFileCompiler compiler(pHolder);
        compiler.begin();
        SourceStream source(sBytes);
        compiler.addFile(&source, "entry.bin");
        compiler.finish();
        // The reads are checked as well as the content because an extra or missing pass through
        // the copy loop could leave the bytes unchanged.
        EXPECT_EQ(c.nReads, source.reads()) << c.nSize;

        std::unique_ptr<ResourceFile> pArchive = open(bufferOf(*pOutput));
        EXPECT_EQ((int)c.nSize, pArchive->getResourceSize("entry.bin"));
        EXPECT_EQ(sBytes, bytesOf(pArchive->getResource("entry.bin"))) << c.nSize;
    }
}

TEST_F(ResourceFileTest, ShortSourceRecordsTheBytesCopied)
{
    MemStream* pOutput = new MemStream();
    SmartPtr<Stream> pHolder(pOutput);
    ResourceFileCompiler compiler(pHolder);
    compiler.begin();
    // Claims 100000 bytes but holds 40. The first read delivers all 40, the second returns 0 and
    // ends the copy, and the index must record 40 and not the claim.
    SourceStream source(std::string(40, 'q'), 100000);
    compiler.addFile(&source, "short");
    compiler.finish();
    EXPECT_EQ(2, source.reads());
    std::unique_ptr<ResourceFile> pArchive = open(bufferOf(*pOutput));
    EXPECT_EQ(40, pArchive->getResourceSize("short"));
    EXPECT_EQ(std::string(40, 'q'), bytesOf(pArchive->getResource("short")));
}

TEST_F(ResourceFileTest, SourceOfUnknownSizeIsReadToItsEnd)
{
    // Reports -1 as its size, which the constructor of SourceStream would replace with the real
    // length.
    class UnsizedStream : public SourceStream {
    public:
        using SourceStream::SourceStream;
        int getSize() override { return -1; }
    };
    MemStream* pOutput = new MemStream();
    SmartPtr<Stream> pHolder(pOutput);
    ResourceFileCompiler compiler(pHolder);
    compiler.begin();
    UnsizedStream source(patternBytes(200000));
    compiler.addFile(&source, "unsized");
    compiler.finish();
    // 200000 bytes take three full reads of 65536 and one of 3392. Without a known size only a
    // read that returns 0 marks the end, which makes the fifth.
    EXPECT_EQ(5, source.reads());
    std::unique_ptr<ResourceFile> pArchive = open(bufferOf(*pOutput));
    EXPECT_EQ(patternBytes(200000), bytesOf(pArchive->getResource("unsized")));
}

// ---- Byte order ----

TEST_F(ResourceFileTest, OtherByteOrderIsRead)
{
    std::string sData1 = deflateAll("big endian");
    std::string sData2 = deflateAll("second");
    // The list announces three items: two new entries and a reference to object number 0. Single
    // bytes such as tags, the count and the name lengths are the same in both byte orders; the
    // 32-bit values and the header signature are reversed.
    std::string sIndex = std::string("\x05\x00\x14\x03", 4) + '\0' + be32(0) +
                         entryRecord("One.txt", 12, 10, true) + '\0' + be32(1) +
                         entryRecord("two.txt", 12 + (int)sData1.size(), 6, true) +
                         '\x01' + be32(0); // the first entry again, by reference
    std::unique_ptr<ResourceFile> pArchive = open(handArchive(sData1 + sData2, sIndex, true));
    EXPECT_EQ("big endian", bytesOf(pArchive->getResource("one.txt")));
    EXPECT_EQ("second", bytesOf(pArchive->getResource("TWO.txt")));
    EXPECT_EQ(6, pArchive->getResourceSize("two.txt"));
    // The reference leads to the entry already stored as "one.txt", so three list items give two
    // names.
    EXPECT_EQ(2, pArchive->getResourceNames().getLength());
}

TEST_F(ResourceFileTest, NullAndRepeatedIndexEntries)
{
    // Both records point at this one stream of three bytes; they differ in the case of the name
    // and in the size they state.
    std::string sData = deflateAll("abc");
    // A null entry, a new entry, a reference to it, and a second new entry
    // under the same index and name that replaces it.
    std::string sIndex = std::string("\x05\x00\x14\x04\x02", 5) + '\0' + le32(7) + entryRecord("a", 12, 3) +
                         '\x01' + le32(7) + '\0' + le32(7) + entryRecord("A", 12, 2);
    std::unique_ptr<ResourceFile> pArchive = open(handArchive(sData, sIndex));
    // The null item adds no name, and the record "A" with size 2 replaces "a" with size 3. The
    // packed data still holds "abc", so the read returns its first two bytes, "ab".
    EXPECT_EQ(1, pArchive->getResourceNames().getLength());
    EXPECT_EQ(2, pArchive->getResourceSize("a"));
    EXPECT_EQ("ab", bytesOf(pArchive->getResource("a")));
}

// ---- Damaged archives ----

TEST_F(ResourceFileTest, ZeroedEntryFailsWhileOthersLoad)
{
    std::vector<int> compressed;
    std::string sArchive = compileArchive(
        {{"first", patternBytes(1000)}, {"second", patternBytes(2000)}, {"third", "third"}}, &compressed);
    // The second entry starts after the header and the first packed entry. It is overwritten with
    // the same number of zeros, so the third entry and the index keep their offsets. Two zero
    // bytes are no valid zlib header, which is why the message counts 0 unpacked bytes.
    size_t nSecond = 12 + (size_t)compressed[0];
    sArchive.replace(nSecond, (size_t)compressed[1], (size_t)compressed[1], '\0');
    std::unique_ptr<ResourceFile> pArchive = open(sArchive);
    std::string const sDamaged = "ResourceFile::getResource : entry 'second' of pack " + m_sPath +
                                 " is damaged (0 of 2000 bytes could be unpacked)";
    EXPECT_KEL_THROW(pArchive->getResource("second"), "FatalErrorException", sDamaged);
    EXPECT_EQ(patternBytes(1000), bytesOf(pArchive->getResource("first")));
    EXPECT_EQ("third", bytesOf(pArchive->getResource("third")));
    // Asked for again after other entries were loaded, to show that a failed read is neither
    // remembered as a result nor changes the error.
    EXPECT_KEL_THROW(pArchive->getResource("second"), "FatalErrorException", sDamaged);
}

// Entries up to 16 MiB are inflated in one pass, larger ones through the
// zlib stream: both give the whole entry, and both fail alike on damage.
TEST_F(ResourceFileTest, SmallAndLargeEntriesReadWholeAndFailAlike)
{
    // The second size is the smallest that goes beyond 16 MiB, so one size falls on each side of
    // the limit.
    size_t const aSizes[] = {100000, 16 * 1024 * 1024 + 1};
    for (size_t nSize : aSizes) {
        std::vector<int> compressed;
        std::string sBytes = patternBytes(nSize);
        std::string sArchive = compileArchive({{"entry", sBytes}, {"next", "next"}}, &compressed);
        EXPECT_EQ(sBytes, bytesOf(open(sArchive)->getResource("entry"))) << nSize;
        // Its compressed bytes set to FF from the third on: a valid zlib
        // header over a block type that does not exist.
        sArchive.replace(12 + 2, (size_t)compressed[0] - 2, (size_t)compressed[0] - 2, '\xff');
        // The overwritten part ends where the packed data of "next" begins, so that entry must
        // still load once the first has failed.
        std::unique_ptr<ResourceFile> pArchive = open(sArchive);
        SCOPED_TRACE(nSize);
        EXPECT_KEL_THROW(pArchive->getResource("entry"), "FatalErrorException",
                         "ResourceFile::getResource : entry 'entry' of pack " + m_sPath + " is damaged (0 of " +
                             std::to_string(nSize) + " bytes could be unpacked)");
        EXPECT_EQ("next", bytesOf(pArchive->getResource("next")));
    }
}

// A changed byte that keeps the unpacked size, or a changed check: only
// the zlib trailer tells, in the one-pass read (up to 16 MiB) and in the
// stream read alike, also when the data goes on past the entry's size
// (its start is read, as before, once the whole data is checked). Stored
// at level 0, the data bytes sit at a known place (2 header bytes, 5 of
// block header).
TEST_F(ResourceFileTest, UnpackedBytesThatFailTheirCheckAreRefused)
{
    size_t const aSizes[] = {100000, 16 * 1024 * 1024 + 1};
    testrows::eachRow(aSizes, [&](size_t nSize) {
        SCOPED_TRACE(nSize);
        std::string sBytes = patternBytes(nSize);
        uLongf nPacked = compressBound((uLong)nSize);
        std::string sData(nPacked, '\0');
        // nPacked goes in as the room available and comes back as the length used. A failed
        // assertion here returns from the lambda, not from the test function.
        ASSERT_EQ(Z_OK, compress2((Bytef*)&sData[0], &nPacked, (Bytef const*)sBytes.data(), (uLong)nSize, 0));
        sData.resize(nPacked);
        std::string sNext = deflateAll("next");
        // Builds an archive around the given packed data with a size of the test's choice, which
        // may be smaller than what the data unpacks to. The offset of "next" is worked out from
        // the data's real length, so it stays correct.
        auto archive = [&](std::string const& sEntryData, int nStoredSize) {
            std::string sIndex = std::string("\x05\x00\x14\x02", 4) + '\0' + le32(0) +
                                 entryRecord("entry", 12, nStoredSize) + '\0' + le32(1) +
                                 entryRecord("next", 12 + (int)sEntryData.size(), 4);
            return handArchive(sEntryData + sNext, sIndex);
        };
        EXPECT_EQ(sBytes, bytesOf(open(archive(sData, (int)nSize))->getResource("entry")));
        // A stated size below the real one is accepted as long as the whole stream passes its
        // check; the result is then just the first 70000 bytes.
        EXPECT_EQ(sBytes.substr(0, 70000), bytesOf(open(archive(sData, 70000))->getResource("entry")));

        std::string sChangedByte = sData;
        // Position 7 + 1000 is the content byte with index 1000. Flipping its lowest bit leaves
        // all lengths as they were, so the data still unpacks to the full size and only the
        // checksum differs.
        sChangedByte[7 + 1000] ^= 0x01;
        std::string sChangedCheck = sData;
        // The last byte of a zlib stream belongs to its checksum, so here the content is right and
        // the check is wrong.
        sChangedCheck[sChangedCheck.size() - 1] ^= 0x01;
        struct Case {
            char const* psWhat;
            std::string sArchive;
            int nSize;
        } const cases[] = {
            {"a data byte changed", archive(sChangedByte, (int)nSize), (int)nSize},
            {"the check changed", archive(sChangedCheck, (int)nSize), (int)nSize},
            {"a data byte changed past the size", archive(sChangedByte, 900), 900},
            {"the check changed, past the size", archive(sChangedCheck, 70000), 70000},
        };
        for (Case const& c : cases) {
            SCOPED_TRACE(c.psWhat);
            std::unique_ptr<ResourceFile> pArchive = open(c.sArchive);
            EXPECT_KEL_THROW(pArchive->getResource("entry"), "FatalErrorException",
                             "ResourceFile::getResource : entry 'entry' of pack " + m_sPath + " is damaged (its " +
                                 std::to_string(c.nSize) +
                                 " bytes were unpacked, but its packed data does not end with a matching check)");
            EXPECT_EQ("next", bytesOf(pArchive->getResource("next")));
        }
    });
}

TEST_F(ResourceFileTest, MissingFileFails)
{
    std::string sPath = m_dir / "missing.dat";
    // The error of the file class comes through with its own type and without the "Pack" prefix,
    // unlike the errors in the bytes of an archive.
    EXPECT_KEL_THROW(ResourceFile archive(sPath.c_str()), "FileAccessException",
                     "File::File : '" + sPath + "' does not exist");
}

TEST_F(ResourceFileTest, BadHeaders)
{
    std::string const sGood = compileArchive({{"a", "1"}});
    // Byte 7 is the format version and is shown as a signed value, so FF appears as -1. A
    // signature that does not match is shown as its lower 24 bits, read high byte first: "XYZ" and
    // 1 are 58 59 5A 01, shown as 00595A01. Missing bytes count as zero, so "KR" at the end of a
    // cut header gives 00520000. The last case changes the fourth byte, which is the object
    // stream's own signature.
    struct Case {
        std::string sBytes;
        std::string sMessage;
    } const aCases[] = {
        {"", "ResourceFile::ResourceFile : bad header"},
        {"KR", "ResourceFile::ResourceFile : bad header"},
        {"KRG" + sGood.substr(3), "ResourceFile::ResourceFile : bad header"},
        {"krf" + sGood.substr(3), "ResourceFile::ResourceFile : bad header"},
        {sGood.substr(0, 7) + '\x02' + sGood.substr(8),
         "ResourceFile::ResourceFile : unknown format version 2"},
        {sGood.substr(0, 7) + '\xFF' + sGood.substr(8),
         "ResourceFile::ResourceFile : unknown format version -1"},
        {std::string("KRF\x05XYZ\x01", 8) + sGood.substr(8),
         "ResourceFile::ResourceFile : bad stream format : 0046524B, got 00595A01"},
        {"KRF", "ResourceFile::ResourceFile : bad stream format : 0046524B, got 00000000"},
        {sGood.substr(0, 6),
         "ResourceFile::ResourceFile : bad stream format : 0046524B, got 00520000"},
        {std::string("KRF\x01", 4) + sGood.substr(4), "Wrong ObjectStreamer signature"},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.sMessage);
        expectOpenFails(c.sBytes, c.sMessage);
    }
}

TEST_F(ResourceFileTest, CorruptIndexReportsWhatFailed)
{
    std::string const sData = deflateAll("abc");
    // The head of a list with one new entry, object number 0. The cases below put a changed
    // signature in front of sRecord.substr(4), which is the record without its first four bytes.
    std::string const sHead = std::string("\x05\x00\x14\x01", 4) + '\0' + le32(0);
    std::string const sRecord = entryRecord("a", 12, 3);
    int const nIndexOffset = 12 + (int)sData.size();
    std::string const sEnd = "nDbgStep = 3 nIdxOff = " + std::to_string(nIndexOffset);
    // Each index is packed correctly, so the failure comes from reading its content. 13 and 24
    // each change one half of the list byte 14: the lower half is reported as a bad format, the
    // upper half as an unknown version. The fifth case refers to object 5, which was not loaded
    // before.
    struct Case {
        std::string sIndex;
        std::string sInner; // class and message of the exception inside
    } const aCases[] = {
        {std::string("\x05\x00\x13\x00", 4), "BadStreamFormatException : List::persistFrom : bad stream format\n"},
        {std::string("\x05\x00\x24\x00", 4),
         "BadStreamFormatException : List::persistFrom : unknown format version\n"},
        {sHead + "RIX\x01" + sRecord.substr(4),
         "FatalErrorException : ResourceFileEntry::persistFrom : bad stream format : 00454952, got 00584952"},
        {sHead + "RIE\x02" + sRecord.substr(4),
         "FatalErrorException : ResourceFileEntry::persistFrom : unknown format version 2"},
        {std::string("\x05\x00\x14\x01\x01", 5) + le32(5), "FatalErrorException : AlreadyLoaded failed"},
        {std::string("\x05\x00\x14\x01\x00", 5) + le32(0) + std::string("RIE\x01\x13", 5),
         "BadStreamFormatException : Stream::readString : bad stream format\n"},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        std::string sMessage = openFailure(handArchive(sData, c.sIndex));
        std::string sStart = "FatalErrorException: " + pack() + "ResourceFile::ResourceFile : index is corrupt [" +
                             c.sInner + " at ";
        // The message is compared in two parts because the text between " at " and the step number
        // is left open here.
        EXPECT_EQ(sStart, sMessage.substr(0, sStart.size())) << sMessage;
        // Without this guard a message shorter than sEnd would make the subtraction wrap around,
        // and substr would throw instead of reporting a failed check.
        ASSERT_GE(sMessage.size(), sEnd.size());
        EXPECT_EQ(sEnd, sMessage.substr(sMessage.size() - sEnd.size())) << sMessage;
    });
}

TEST_F(ResourceFileTest, IndexOffsetOutsideTheArchive)
{
    std::string sArchive = compileArchive({{"a", "1"}});
    // 0 and 11 lie inside the header, the archive's size is one past its last byte, and the last
    // two are the largest positive 32-bit value and the one after it.
    for (uint32_t nOffset : {0u, 11u, (uint32_t)sArchive.size(), 0x7FFFFFFFu, 0x80000000u}) {
        std::string sBytes = sArchive.substr(0, 8) + le32(nOffset) + sArchive.substr(12);
        std::string sMessage = openFailure(sBytes);
        std::string sStart = "FatalErrorException: " + pack() +
                             "ResourceFile::ResourceFile : index is corrupt [FatalErrorException : "
                             "ResourceFile::readIndex : index offset outside the archive (" +
                             std::to_string(sArchive.size()) + " bytes) at ";
        // The message prints the offset as a signed number, so 0x80000000 appears as -2147483648.
        // The step is 0 because the offset is refused before the index is read.
        std::string sEnd = "nDbgStep = 0 nIdxOff = " + std::to_string((int)nOffset);
        EXPECT_EQ(sStart, sMessage.substr(0, sStart.size())) << sMessage;
        EXPECT_EQ(sEnd, sMessage.substr(sMessage.size() - std::min(sMessage.size(), sEnd.size()))) << sMessage;
    }
}

TEST_F(ResourceFileTest, EntryOutsideTheArchiveFailsBeforeAllocating)
{
    std::string const sData = deflateAll("abc");
    // Five entries of which only "good" is usable. "far" starts beyond the end, "before" starts
    // inside the header, "negative" has a size of -1, and "huge" has a size that would overflow an
    // int if its offset 12 were added.
    std::string const sIndex = std::string("\x05\x00\x14\x05", 4) + '\0' + le32(0) + entryRecord("far", 100000, 3) +
                               '\0' + le32(1) + entryRecord("huge", 12, 0x7FFFFFFF) + '\0' + le32(2) +
                               entryRecord("negative", 12, -1) + '\0' + le32(3) + entryRecord("before", 4, 3) +
                               '\0' + le32(4) + entryRecord("good", 12, 3);
    std::string sArchive = handArchive(sData, sIndex);
    // Opening succeeds although four entries are unusable. The limits of an entry are checked when
    // it is requested, so one bad entry does not block the others.
    std::unique_ptr<ResourceFile> pArchive = open(sArchive);
    std::string const sSize = std::to_string(sArchive.size());
    EXPECT_KEL_THROW(pArchive->getResource("far"), "FatalErrorException",
                     "ResourceFile::getResource : entry 'far' of pack " + m_sPath + " does not fit the archive (offset 100000, size 3, "
                     "archive size " + sSize + ")");
    EXPECT_KEL_THROW(pArchive->getResource("huge"), "FatalErrorException",
                     "ResourceFile::getResource : entry 'huge' of pack " + m_sPath + " does not fit the archive (offset 12, size "
                     "2147483647, archive size " + sSize + ")");
    EXPECT_KEL_THROW(pArchive->getResource("before"), "FatalErrorException",
                     "ResourceFile::getResource : entry 'before' of pack " + m_sPath + " does not fit the archive (offset 4, size 3, "
                     "archive size " + sSize + ")");
    EXPECT_KEL_THROW(pArchive->getResource("negative"), "FatalErrorException",
                     "ResourceFile::getResource : entry 'negative' of pack " + m_sPath +
                         " does not fit the archive (offset 12, size -1, archive size " + sSize + ")");
    // getResourceSize returns the number from the index without the checks of getResource, so its
    // result is no proof that an entry can be loaded or that a buffer of this size is reasonable.
    EXPECT_EQ(0x7FFFFFFF, pArchive->getResourceSize("huge"));
    EXPECT_EQ("abc", bytesOf(pArchive->getResource("good")));
}

// Every truncation and many random byte flips of a small archive give a KEL
// exception or a working archive, never a crash or another exception.
TEST_F(ResourceFileTest, DamagedArchivesNeverCrash)
{
    std::string const sGood = compileArchive({{"Images/A.png", patternBytes(300)}, {"b.txt", "hello"}, {"c", ""}});
    int nOpenFailed = 0, nOpened = 0, nLoaded = 0, nLoadFailed = 0;
    // Opens the bytes and loads every name found, counting the outcomes. Only KEL exceptions are
    // caught, so another kind of exception escapes and fails the test. The inner try lets the
    // remaining entries be tested after one of them was refused.
    auto exercise = [&](std::string const& sBytes) {
        try {
            std::unique_ptr<ResourceFile> pArchive = open(sBytes);
            ++nOpened;
            KEL::List<KEL::String> lNames = pArchive->getResourceNames();
            for (int i = 0; i < lNames.getLength(); ++i) {
                try {
                    pArchive->getResourceSize(lNames[i]);
                    SmartPtr<Resource> pResource(pArchive->getResource(lNames[i]));
                    ++nLoaded;
                } catch (KEL::Exception const&) {
                    ++nLoadFailed;
                }
            }
        } catch (KEL::Exception const&) {
            ++nOpenFailed;
        }
    };
    for (size_t nLength = 0; nLength < sGood.size(); ++nLength)
        exercise(sGood.substr(0, nLength));
    // The fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
    std::mt19937 random(20240611u);
    for (int nRound = 0; nRound < 1500; ++nRound) {
        std::string sBytes = sGood;
        int nFlips = 1 + (int)(random() % 3);
        // The value combined with the byte lies between 1 and 255 and is never 0, so a single flip
        // always changes its byte.
        for (int i = 0; i < nFlips; ++i)
            sBytes[random() % sBytes.size()] ^= (char)(1 + random() % 255);
        exercise(sBytes);
    }
    // Flips inside the inflated index, which the zlib check above mostly
    // keeps out of reach.
    uint32_t nIndexOffset = readLe32(sGood, 8);
    std::string const sIndex = inflateAll(sGood.substr(nIndexOffset));
    for (int nRound = 0; nRound < 1500; ++nRound) {
        std::string sFlipped = sIndex;
        int nFlips = 1 + (int)(random() % 3);
        for (int i = 0; i < nFlips; ++i)
            sFlipped[random() % sFlipped.size()] ^= (char)(1 + random() % 255);
        // The damaged index is compressed again, so its checksum fits and the reader gets as far
        // as interpreting the flipped bytes. The entry data in front is unchanged, which keeps the
        // offset in the header correct.
        exercise(sGood.substr(0, nIndexOffset) + deflateAll(sFlipped));
    }
    // Every path was taken: archives refused, opened, entries loaded and
    // entries refused.
    EXPECT_GT(nOpenFailed, 0);
    // The counts make sure that the rounds reached these outcomes; if every archive were refused
    // on opening, the loops above would pass without testing a single entry.
    EXPECT_GT(nOpened, 0);
    EXPECT_GT(nLoaded, 0);
    EXPECT_GT(nLoadFailed, 0);
    std::cout << nOpenFailed << " refused, " << nOpened << " opened, " << nLoaded << " entries loaded, "
              << nLoadFailed << " refused\n";
}

// ---- Entry references in an object stream ----

TEST(ResourceFileEntryTest, ReferencesWriteEachEntryOnce)
{
    ResourceFileEntry entry;
    entry.m_sName = "n";
    entry.m_nOffset = 1;
    entry.m_nSize = 2;
    entry.m_bCompressed = true;
    MemStream output;
    {
        // The block ends the writing streamer before the buffer is compared and read back.
        KEL::ObjectStreamer streamer(&output, false);
        streamer << &entry;
        streamer << &entry;
        streamer << (ResourceFileEntry*)nullptr;
        streamer << entry;
    }
    std::string const sRecord = entryRecord("n", 1, 2);
    // The stream signature comes first. The first pointer is a zero tag, object number 0 and the
    // record; the second is a tag 1 with the number alone; the null pointer is a tag 2. The entry
    // written by value gets a zero tag without a number and its full record again. With a 16-byte
    // record that makes 1 + 21 + 5 + 1 + 17 = 45 bytes.
    std::string const sExpected = std::string("\x05\x00", 2) + le32(0) + sRecord + '\x01' + le32(0) + '\x02' + '\0' +
                                  sRecord;
    EXPECT_EQ(sExpected, bufferOf(output));

    std::unique_ptr<MemStream> pReader(output.createReader());
    KEL::ObjectStreamer streamer(pReader.get(), false);
    ResourceFileEntry* pFirst = nullptr;
    ResourceFileEntry* pSecond = nullptr;
    // Starts with a valid address so that the check below shows that reading a null tag really
    // sets the pointer to null.
    ResourceFileEntry* pNull = &entry;
    streamer >> pFirst;
    streamer >> pSecond;
    streamer >> pNull;
    // Reading creates one new entry that the caller must delete. pSecond is the same pointer, so
    // only pFirst gets an owner; a second one would delete the entry twice.
    std::unique_ptr<ResourceFileEntry> pOwner(pFirst);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(nullptr, pNull);
    EXPECT_EQ("n", std::string(pFirst->m_sName));
    EXPECT_EQ(1, pFirst->m_nOffset);
    EXPECT_EQ(2, pFirst->m_nSize);
    EXPECT_TRUE(pFirst->m_bCompressed);
    // Reads the fourth item into an existing object, so nothing is allocated and there is nothing
    // to delete. The items must be read in the order and form in which they were written.
    ResourceFileEntry byValue;
    streamer >> byValue;
    EXPECT_EQ("n", std::string(byValue.m_sName));
    EXPECT_EQ(2, byValue.m_nSize);
}

// A new entry must have all fields cleared, with the compressed flag off, before anything is read
// into it.
TEST(ResourceFileEntryTest, NewEntryIsEmpty)
{
    ResourceFileEntry entry;
    EXPECT_EQ("", std::string(entry.m_sName));
    EXPECT_EQ(0, entry.m_nOffset);
    EXPECT_EQ(0, entry.m_nSize);
    EXPECT_FALSE(entry.m_bCompressed);
}

TEST(ResourceFileEntryTest, EntryCutShortIsNotKept)
{
    // The full record has 19 bytes. The first 12 hold the signature, the string tag, the length
    // and "name", and then two of the four offset bytes, so the data ends in the middle of a
    // number.
    std::string sBytes = std::string("\x05\x00", 2) + le32(0) + entryRecord("name", 1, 2).substr(0, 12);
    MemStream reader(&sBytes[0], (int)sBytes.size());
    KEL::ObjectStreamer streamer(&reader, false);
    ResourceFileEntry* pEntry = nullptr;
    EXPECT_KEL_THROW(streamer >> pEntry, "BadStreamFormatException",
                     "ResourceFileEntry::readObject : unexpected end of stream\n");
    // The pointer is still null after the exception, so the caller does not receive a half-read
    // entry and has nothing to delete.
    EXPECT_EQ(nullptr, pEntry);
}

} // namespace
