// Tests of the persisted form of hash tables: the bytes written, the three
// forms read (hex fixtures), the bucket counts after reading, the format
// errors, and damaged or truncated input.
#include "kel/hash_persist.h"
#include "kel/memstream.h"
#include "kel/zstream.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using KEL::Hash;
using KEL::List;
using KEL::MemStream;
using KEL::ObjectStreamer;
using KEL::String;

namespace {

typedef std::vector<uint8_t> Bytes;
typedef Hash<String, String> Table;

Bytes hex(char const* psHex)
{
    Bytes bytes;
    unsigned int nByte;
    int nRead;
    while (sscanf(psHex, " %2x%n", &nByte, &nRead) == 1) {
        bytes.push_back((uint8_t)nByte);
        psHex += nRead;
    }
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (Bytes const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The bytes a writer puts after the streamer's signature byte.
Bytes written(std::function<void(ObjectStreamer&)> const& fn)
{
    MemStream stream;
    {
        ObjectStreamer streamer(&stream, false);
        fn(streamer);
    }
    unsigned char const* pData = stream.getBuffer();
    Bytes bytes(pData, pData + stream.getSize());
    EXPECT_EQ(0x05, bytes.at(0));
    bytes.erase(bytes.begin());
    return bytes;
}

// Reads the bytes (preceded by a signature byte) through a streamer.
void readFrom(Bytes const& bytes, std::function<void(ObjectStreamer&)> const& fn, bool bLittleEndian = true)
{
    Bytes data = concat({hex("05"), bytes});
    MemStream stream(data.data(), (int)data.size());
    stream.setLittleEndian(bLittleEndian);
    ObjectStreamer streamer(&stream, false);
    fn(streamer);
}

void readTable(Bytes const& bytes, Table& table, bool bLittleEndian = true)
{
    readFrom(bytes, [&](ObjectStreamer& s) { table.persistFrom(s); }, bLittleEndian);
}

std::map<std::string, std::string> pairsOf(Table const& table)
{
    std::map<std::string, std::string> pairs;
    List<String> lKeys = table.getKeys();
    List<String> lValues = table.getValues();
    for (int i = 0; i < lKeys.getLength(); ++i)
        pairs[(char const*)lKeys.getAt(i)] = (char const*)lValues.getAt(i);
    return pairs;
}

// Every node stands in the bucket its key hashes to.
bool bucketsConsistent(Table const& table)
{
    for (int b = 0; b < table.getTableSize(); ++b) {
        List<KEL::HashNode<String, String>*> const& bucket = table.getBucket(b);
        for (int i = 0; i < bucket.getLength(); ++i) {
            if (table.findIndex(bucket.getAt(i)->key) != b)
                return false;
        }
    }
    return true;
}

template <class E>
std::string messageOf(std::function<void()> const& fn)
{
    try {
        fn();
    } catch (E const& e) {
        return e.getMessage();
    } catch (KEL::Exception const& e) {
        return std::string("<other exception: ") + e.getClassName() + "> " + e.getMessage();
    }
    return "<no exception>";
}

// A persistent object held by plain pointer, like the scene's emitters.
struct Spark : KEL::RefCountedObject {
    static int s_nAlive;
    String m_sName;
    Spark() { ++s_nAlive; }
    explicit Spark(char const* psName) : m_sName(psName) { ++s_nAlive; }
    ~Spark() override { --s_nAlive; }
    virtual void persistTo(ObjectStreamer& s) { s << m_sName; }
    virtual void persistFrom(ObjectStreamer& s) { s >> m_sName; }
};
int Spark::s_nAlive = 0;

class HashPersistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Spark::s_nAlive = 0;
        m_nDepth = KEL::getCallStackDepth();
    }
    void TearDown() override { EXPECT_EQ(m_nDepth, KEL::getCallStackDepth()); }
    int m_nDepth = 0;
};

// Some pairs the reads below must drop.
void fillWithOthers(Table& table)
{
    table.setAt("old", "1");
    table.setAt("older", "2");
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(HashPersistTest, WritesTheCurrentForm)
{
    Table empty(97);
    EXPECT_EQ(hex("13 00"), written([&](ObjectStreamer& s) { empty.persistTo(s); }));
    EXPECT_EQ(hex("00 13 00"), written([&](ObjectStreamer& s) { s << empty; }));

    Table one(97);
    one.setAt("a", "b");
    EXPECT_EQ(hex("13 01 12 01 61 12 01 62"), written([&](ObjectStreamer& s) { one.persistTo(s); }));

    // Pairs in bucket order: "c" (bucket 62) before "a" (bucket 0).
    Table two(97);
    two.setAt("a", "1");
    two.setAt("c", "3");
    EXPECT_EQ(hex("13 02 12 01 63 12 01 33 12 01 61 12 01 31"),
              written([&](ObjectStreamer& s) { two.persistTo(s); }));
}

TEST_F(HashPersistTest, WritesLargeCountsAsVarInts)
{
    Table table(97);
    for (int i = 0; i < 300; ++i)
        table.setAt(String::format("%d", i), "");
    Bytes bytes = written([&](ObjectStreamer& s) { table.persistTo(s); });
    EXPECT_EQ(hex("13 AC 02"), Bytes(bytes.begin(), bytes.begin() + 3));
    EXPECT_EQ(300, table.getKeys().getLength()); // unchanged by writing
}

TEST_F(HashPersistTest, RoundTripKeepsPairsAndFitsTheBucketCount)
{
    struct Case {
        int nPairs;
        int nSize;
    };
    Case const aCases[] = {{0, 5}, {5, 5}, {6, 11}, {11, 11}, {48, 97}, {97, 97}, {98, 197}, {197, 197}, {3204, 6421}};
    for (Case const& c : aCases) {
        Table table(97);
        for (int i = 0; i < c.nPairs; ++i)
            table.setAt(String::format("key%d", i), String::format("value %d", i * 3));
        Bytes bytes = written([&](ObjectStreamer& s) { s << table; });
        Table back(97);
        fillWithOthers(back);
        readFrom(bytes, [&](ObjectStreamer& s) { s >> back; });
        EXPECT_EQ(c.nSize, back.getTableSize()) << c.nPairs;
        EXPECT_EQ(pairsOf(table), pairsOf(back)) << c.nPairs;
        EXPECT_TRUE(bucketsConsistent(back));
    }
}

TEST_F(HashPersistTest, ConfigurationTableTravelsThroughAZlibStream)
{
    Table config(97);
    for (int i = 0; i < 500; ++i)
        config.setAt(String::format("Section%d.Key", i), String::format("value \xC3\xA9 %d", i));
    config.setAt("Profiles", String::format("%0*d", 20000, 7));

    MemStream packed;
    {
        KEL::ZStream zip(&packed, -1);
        ObjectStreamer streamer(&zip, false);
        streamer << config;
    }
    // Inflated, the bytes are the signature, then exactly the embedded table.
    Bytes plain = concat({hex("05"), written([&](ObjectStreamer& s) { s << config; })});
    MemStream packedView(packed.getBuffer(), packed.getSize());
    Bytes inflated;
    {
        KEL::ZStream unzip(&packedView, -1);
        unsigned char aBuffer[1000];
        int nRead;
        while ((nRead = unzip.read(sizeof(aBuffer), aBuffer)) > 0)
            inflated.insert(inflated.end(), aBuffer, aBuffer + nRead);
    }
    EXPECT_EQ(plain, inflated);

    MemStream packedAgain(packed.getBuffer(), packed.getSize());
    Table back(97);
    {
        KEL::ZStream unzip(&packedAgain, -1);
        ObjectStreamer streamer(&unzip, false);
        streamer >> back;
    }
    EXPECT_EQ(pairsOf(config), pairsOf(back));
    EXPECT_EQ(797, back.getTableSize());
}

// ---------------------------------------------------------------------------
// Reading the three forms

TEST_F(HashPersistTest, ReadsTheCurrentForm)
{
    Table table(97);
    fillWithOthers(table);
    readTable(hex("13 01 12 01 61 12 01 62"), table);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "b"}}), pairsOf(table));
    EXPECT_EQ(5, table.getTableSize());

    // The embedded form accepts any marker byte; strings may be in the old form.
    Table embedded(97);
    readFrom(hex("7F 13 01 01 72 74 53 01 00 00 00 6B 12 00"), [&](ObjectStreamer& s) { s >> embedded; });
    EXPECT_EQ((std::map<std::string, std::string>{{"k", ""}}), pairsOf(embedded));

    // A key named twice keeps the value read last.
    Table twice(97);
    readTable(hex("13 02 12 01 61 12 01 31 12 01 61 12 01 32"), twice);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "2"}}), pairsOf(twice));
}

// A table read in one go is the table built by storing each pair read in
// the table as it stood and rehashing once: the same pairs, the same bucket
// count and the same order (which a write keeps), with repeated keys too.
TEST_F(HashPersistTest, ReadingEndsAsStoringEachPairAndRehashing)
{
    struct Case {
        int nStartSize; // buckets of the table read into
        int nPairs;
        int nRepeatEvery; // every n-th pair repeats an earlier key (0: none)
    };
    Case const aCases[] = {{97, 12, 0},   {97, 2001, 0}, {97, 2001, 7}, {97, 99, 33},
                           {97, 98, 0},   {5, 300, 0},   {97, 97, 0},   {6421, 40, 3}};
    for (Case const& c : aCases) {
        std::vector<std::pair<String, String> > vPairs;
        for (int i = 0; i < c.nPairs; ++i) {
            bool bRepeat = c.nRepeatEvery > 0 && i > 0 && i % c.nRepeatEvery == 0;
            String sKey = bRepeat ? vPairs[(size_t)(i / 2)].first : String::format("k%d.%d", i % 13, i);
            vPairs.emplace_back(sKey, String::format("v%d", i));
        }
        Bytes stream = written([&](ObjectStreamer& s) {
            s << (unsigned char)0x13;
            s.writeVarInt((unsigned int)vPairs.size());
            for (auto const& pair : vPairs) {
                s << pair.first;
                s << pair.second;
            }
        });
        Table expected(c.nStartSize);
        for (auto const& pair : vPairs)
            expected.setAt(pair.first, pair.second);
        expected.rehash();
        Table table(c.nStartSize);
        fillWithOthers(table);
        readTable(stream, table);
        SCOPED_TRACE(testing::Message() << c.nStartSize << " buckets, " << c.nPairs << " pairs");
        EXPECT_EQ(expected.getTableSize(), table.getTableSize());
        EXPECT_TRUE(bucketsConsistent(table));
        Bytes expectedBytes = written([&](ObjectStreamer& s) { s << expected; });
        EXPECT_EQ(expectedBytes, written([&](ObjectStreamer& s) { s << table; }));
    }
}

TEST_F(HashPersistTest, ReadsVersionTwoKeyAndValueLists)
{
    Table table(97);
    fillWithOthers(table);
    // 02 68 73 48, marker, keys [a, c], marker, values [b, d]
    readTable(hex("02 68 73 48 00 14 02 12 01 61 12 01 63 00 14 02 12 01 62 12 01 64"), table);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "b"}, {"c", "d"}}), pairsOf(table));
    EXPECT_EQ(5, table.getTableSize());
    EXPECT_TRUE(bucketsConsistent(table));

    // Old list headers with 32-bit counts, here most significant byte first.
    Table bigEndian(97);
    readTable(hex("02 68 73 48 00 01 74 73 4C 00 00 00 01 12 01 61 00 01 74 73 4C 00 00 00 01 12 01 62"),
              bigEndian, false);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "b"}}), pairsOf(bigEndian));

    // Extra values are ignored.
    Table longer(97);
    readTable(hex("02 68 73 48 00 14 01 12 01 61 00 14 02 12 01 62 12 01 7A"), longer);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "b"}}), pairsOf(longer));
}

TEST_F(HashPersistTest, VersionTwoWithTooFewValuesStoresThePairsBefore)
{
    Table table(97);
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] {
        readTable(hex("02 68 73 48 00 14 02 12 01 61 12 01 63 00 14 01 12 01 62"), table);
    });
    EXPECT_EQ("List index out of range : 1 (have 1)", sMessage);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "b"}}), pairsOf(table));
}

// Form C: 01 68 73 48, the bucket count, then per bucket a marker and a list
// of node references (00, index, key, value).
Bytes const s_oldThreeBuckets = hex(
    "01 68 73 48 03 00 00 00"
    " 00 14 01 00 00 00 00 00 12 01 61 12 01 62"                           // bucket 0: a=b
    " 00 14 00"                                                            // bucket 1: empty
    " 00 14 02 00 01 00 00 00 12 01 78 12 01 31 00 02 00 00 00 12 01 79 12 01 32"); // x=1, y=2

TEST_F(HashPersistTest, ReadsVersionOneBucketLists)
{
    Table table(97);
    fillWithOthers(table);
    testing::internal::CaptureStderr();
    readTable(s_oldThreeBuckets, table);
    EXPECT_EQ("WARNING : Hash::persistFrom : reading old format version 1\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "b"}, {"x", "1"}, {"y", "2"}}), pairsOf(table));
    EXPECT_EQ(5, table.getTableSize());
    EXPECT_TRUE(bucketsConsistent(table));

    // The same nodes placed in other buckets, in a one-bucket table whose
    // count is stored most significant byte first.
    Table moved(97);
    testing::internal::CaptureStderr();
    readTable(hex("01 68 73 48 00 00 00 01"
                  " 00 14 03 00 00 00 00 02 12 01 79 12 01 32 00 00 00 00 00 12 01 61 12 01 62"
                  " 00 00 00 00 01 12 01 78 12 01 31"),
              moved, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(pairsOf(table), pairsOf(moved));
    EXPECT_TRUE(bucketsConsistent(moved));
}

TEST_F(HashPersistTest, NodesOfAnOldTableCannotBeReachedAfterwards)
{
    // Two old tables in one stream; the second refers back to a node of the
    // first, which the rebuild has freed.
    Bytes bytes = concat({s_oldThreeBuckets, hex("01 68 73 48 01 00 00 00 00 14 01 01 00 00 00 00")});
    Table first(97);
    Table second(97);
    testing::internal::CaptureStderr();
    std::string sMessage = messageOf<KEL::FatalErrorException>([&] {
        readFrom(bytes, [&](ObjectStreamer& s) {
            first.persistFrom(s);
            second.persistFrom(s);
        });
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ("AlreadyLoaded failed", sMessage);
    EXPECT_EQ(3, first.getKeys().getLength());
}

// ---------------------------------------------------------------------------
// Format errors

TEST_F(HashPersistTest, BadHeadersEmptyTheTable)
{
    struct Case {
        char const* psBytes;
        char const* psMessage;
    };
    Case const aCases[] = {
        {"03 00", "Hash::persistFrom : unknown format version\n"},
        {"23 00", "Hash::persistFrom : unknown format version\n"},
        {"33 00", "Hash::persistFrom : unknown format version\n"},
        {"00 00", "Hash::persistFrom : bad stream format\n"},
        {"14 00", "Hash::persistFrom : bad stream format\n"},
        {"12 00", "Hash::persistFrom : bad stream format\n"},
        {"01 48 73 68 00 00 00 00", "Hash::persistFrom : bad stream format\n"},
        {"02 48 73 68 00 14 00 00 14 00", "Hash::persistFrom : bad stream format\n"},
    };
    for (Case const& c : aCases) {
        Table table(97);
        fillWithOthers(table);
        EXPECT_EQ(c.psMessage, messageOf<KEL::BadStreamFormatException>([&] { readTable(hex(c.psBytes), table); }))
            << c.psBytes;
        EXPECT_TRUE(table.isEmpty()) << c.psBytes;
    }
}

// Bytes of a table that reading refuses, and the format error's text.
struct FormatCase {
    char const* psBytes;
    char const* psMessage;
};

template <size_t N>
void expectFormatErrors(FormatCase const (&aCases)[N])
{
    for (FormatCase const& c : aCases) {
        Table table(97);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.psMessage, messageOf<KEL::BadStreamFormatException>([&] { readTable(hex(c.psBytes), table); }))
            << c.psBytes;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(HashPersistTest, ErrorsOfThePartsPassThrough)
{
    FormatCase const aCases[] = {
        {"13 01 22 00 12 00", "Stream::readString : unknown format version\n"},
        {"02 68 73 48 00 13 00 00 14 00", "List::persistFrom : bad stream format\n"},
        {"02 68 73 48 00 14 00 00 24 00", "List::persistFrom : unknown format version\n"},
        {"01 68 73 48 01 00 00 00 00 04 00", "List::persistFrom : unknown format version\n"},
    };
    expectFormatErrors(aCases);
}

TEST_F(HashPersistTest, CountsBeyondTheStreamAreRefused)
{
    FormatCase const aCases[] = {
        // 4294967295 pairs, with four bytes behind them.
        {"13 FF FF FF FF 0F 12 00 12 00", "Hash::persistFrom : count 4294967295 is more than the stream holds\n"},
        // Two pairs need at least eight bytes; four are there.
        {"13 02 12 00 12 00", "Hash::persistFrom : count 2 is more than the stream holds\n"},
        // Old bucket counts: negative, huge, and more than the bytes behind.
        {"01 68 73 48 FF FF FF FF", "Hash::persistFrom : bad stream format\n"},
        {"01 68 73 48 FF FF FF 7F", "Hash::persistFrom : bad stream format\n"},
        {"01 68 73 48 00 10 00 00 00 14 00", "Hash::persistFrom : count 4096 is more than the stream holds\n"},
    };
    expectFormatErrors(aCases);
}

TEST_F(HashPersistTest, OldNodeReferencesMustBeNewNodes)
{
    struct Case {
        char const* psBytes;
        bool bFormatError; // else "AlreadyLoaded failed"
    };
    Case const aCases[] = {
        // A null node.
        {"01 68 73 48 01 00 00 00 00 14 01 02", true},
        // One node in two buckets: old nodes are not recorded for back-references.
        {"01 68 73 48 02 00 00 00 00 14 01 00 00 00 00 00 12 01 61 12 01 62 00 14 01 01 00 00 00 00", false},
        // A back-reference to an index never read.
        {"01 68 73 48 01 00 00 00 00 14 01 01 05 00 00 00", false},
    };
    for (Case const& c : aCases) {
        Table table(97);
        testing::internal::CaptureStderr();
        std::function<void()> fn = [&] { readTable(hex(c.psBytes), table); };
        if (c.bFormatError)
            EXPECT_EQ("Hash::persistFrom : bad stream format\n", messageOf<KEL::BadStreamFormatException>(fn));
        else
            EXPECT_EQ("AlreadyLoaded failed", messageOf<KEL::FatalErrorException>(fn));
        testing::internal::GetCapturedStderr();
    }

    // A node reference back to an object of another kind (the value of the
    // first node, index 1).
    Hash<String, Spark*> sparks(97);
    testing::internal::CaptureStderr();
    EXPECT_EQ("Hash::persistFrom : bad stream format\n", messageOf<KEL::BadStreamFormatException>([&] {
                  readFrom(hex("01 68 73 48 02 00 00 00"
                               " 00 14 01 00 00 00 00 00 12 01 61 00 01 00 00 00 12 01 79"
                               " 00 14 01 01 01 00 00 00"),
                           [&](ObjectStreamer& s) { sparks.persistFrom(s); });
              }));
    testing::internal::GetCapturedStderr();
    sparks.deleteAll();
}

// ---------------------------------------------------------------------------
// Truncated and damaged input

Bytes const s_currentForm = hex("00 13 02 12 01 63 12 02 33 33 12 01 61 12 00");
Bytes const s_versionTwo = hex("00 02 68 73 48 00 14 02 12 01 61 12 01 63 00 14 02 12 01 62 01 72 74 53 01 00 00 00 64");

TEST_F(HashPersistTest, EveryTruncationFailsWithAFormatError)
{
    testrows::eachRow({&s_currentForm, &s_versionTwo, &s_oldThreeBuckets}, [&](Bytes const* pFull) {
        bool bEmbedded = pFull != &s_oldThreeBuckets;
        {
            Table table(97);
            testing::internal::CaptureStderr();
            readFrom(*pFull, [&](ObjectStreamer& s) {
                if (bEmbedded)
                    s >> table;
                else
                    table.persistFrom(s);
            });
            testing::internal::GetCapturedStderr();
            ASSERT_EQ(bEmbedded ? 2u : 3u, pairsOf(table).size());
        }
        for (size_t n = 0; n < pFull->size(); ++n) {
            Bytes cut(pFull->begin(), pFull->begin() + n);
            Table table(97);
            testing::internal::CaptureStderr();
            EXPECT_THROW(readFrom(cut,
                                  [&](ObjectStreamer& s) {
                                      if (bEmbedded)
                                          s >> table;
                                      else
                                          table.persistFrom(s);
                                  }),
                         KEL::BadStreamFormatException)
                << "cut after " << n << " of " << pFull->size();
            testing::internal::GetCapturedStderr();
        }
    });
}

TEST_F(HashPersistTest, DamagedBytesGiveExceptionsNotCrashes)
{
    uint8_t const aValues[] = {0x00, 0x01, 0x02, 0x03, 0x13, 0x14, 0x7F, 0x80, 0xFF};
    for (Bytes const* pFull : {&s_currentForm, &s_versionTwo, &s_oldThreeBuckets}) {
        for (size_t nPos = 0; nPos < pFull->size(); ++nPos) {
            for (uint8_t nValue : aValues) {
                Bytes damaged(*pFull);
                damaged[nPos] = nValue;
                Table table(97);
                bool bRead = false;
                testing::internal::CaptureStderr();
                try {
                    // Read twice: a damaged first table may leave objects
                    // recorded that the second one refers back to.
                    readFrom(damaged, [&](ObjectStreamer& s) {
                        table.persistFrom(s);
                        bRead = true;
                        table.persistFrom(s);
                    });
                } catch (KEL::Exception const&) {
                    // A format error or a bad back-reference: both are fine.
                }
                testing::internal::GetCapturedStderr();
                if (bRead && table.getTableSize() == Table::findBestSize(table.getKeys().getLength())) {
                    EXPECT_TRUE(bucketsConsistent(table));
                }
            }
        }
    }
}

// A read-only stream that cannot tell how many bytes it still holds, as a
// compressed stream cannot.
class UnknownLengthStream : public KEL::Stream {
public:
    explicit UnknownLengthStream(Bytes const& bytes) : m_bytes(concat({hex("05"), bytes})) {}
    int read(int nSize, void* pBuffer) override
    {
        int nCount = std::min(nSize, (int)(m_bytes.size() - m_nPosition));
        memcpy(pBuffer, m_bytes.data() + m_nPosition, nCount);
        m_nPosition += nCount;
        return nCount;
    }
    int write(int, void const*) override { return 0; }
    int tell() override { return (int)m_nPosition; }
    void seek(int nPosition) override { m_nPosition = nPosition; }
    int getSize() override { return (int)m_bytes.size(); }
    bool supports(int nMode) override { return nMode == KEL::STREAM_READ; }

private:
    Bytes m_bytes;
    size_t m_nPosition = 0;
};

TEST_F(HashPersistTest, CountsFromStreamsOfUnknownLengthAreBounded)
{
    struct Case {
        char const* psBytes;
        char const* psMessage;
    };
    Case const aCases[] = {
        // Beyond the most elements any container may have.
        {"13 FF FF FF FF 0F", "Hash::persistFrom : count 4294967295 is more than the stream holds\n"},
        // Within it: read until the data runs out, in the second key (the
        // string reader reports that one in its own words).
        {"13 FF FF FF 07 12 01 61 12 01 62", nullptr},
        {"01 68 73 48 00 00 01 00 00 14 00", "Hash::persistFrom : unexpected end of stream\n"},
        {"01 68 73 48 01 00 01 00", "Hash::persistFrom : bad stream format\n"},
    };
    for (Case const& c : aCases) {
        UnknownLengthStream stream(hex(c.psBytes));
        Table table(97);
        testing::internal::CaptureStderr();
        std::string sMessage = messageOf<KEL::BadStreamFormatException>([&] {
            ObjectStreamer streamer(&stream, false);
            table.persistFrom(streamer);
        });
        if (c.psMessage)
            EXPECT_EQ(c.psMessage, sMessage) << c.psBytes;
        else
            EXPECT_EQ(std::string::npos, sMessage.find('<')) << c.psBytes << ": " << sMessage;
        testing::internal::GetCapturedStderr();
    }
}

// ---------------------------------------------------------------------------
// Tables of object pointers

TEST_F(HashPersistTest, SharedObjectsAreWrittenOnceAndReadBackShared)
{
    Spark spark("fire");
    Hash<String, Spark*> table(97);
    table.setAt("a", &spark);
    table.setAt("c", &spark);
    table.setAt("b", nullptr);
    // Order: "c" (62), "b" (31), "a" (0).
    Bytes bytes = written([&](ObjectStreamer& s) { s << table; });
    EXPECT_EQ(hex("00 13 03"
                  " 12 01 63 00 00 00 00 00 12 04 66 69 72 65"
                  " 12 01 62 02"
                  " 12 01 61 01 00 00 00 00"),
              bytes);

    Hash<String, Spark*> back(97);
    Spark kept("kept");
    back.setAt("kept", &kept);
    readFrom(bytes, [&](ObjectStreamer& s) { s >> back; });
    ASSERT_TRUE(back.hasKey("a"));
    ASSERT_TRUE(back.hasKey("c"));
    EXPECT_FALSE(back.hasKey("kept"));
    EXPECT_EQ(back.getAt("a"), back.getAt("c"));
    EXPECT_EQ(String("fire"), back.getAt("a")->m_sName);
    EXPECT_EQ(nullptr, back.getAt("b"));
    EXPECT_EQ(3, Spark::s_nAlive); // spark, kept and the one read
    delete back.getAt("a");
}

TEST_F(HashPersistTest, OldFormsReadObjectValues)
{
    // Version 2 with a value list of object references, version 1 with
    // nodes whose values are object references.
    Hash<String, Spark*> two(97);
    readFrom(hex("02 68 73 48 00 14 01 12 01 61 00 14 01 00 00 00 00 00 12 01 7A"),
             [&](ObjectStreamer& s) { two.persistFrom(s); });
    ASSERT_TRUE(two.hasKey("a"));
    EXPECT_EQ(String("z"), two.getAt("a")->m_sName);

    Hash<String, Spark*> one(97);
    testing::internal::CaptureStderr();
    readFrom(hex("01 68 73 48 01 00 00 00 00 14 01 00 00 00 00 00 12 01 61 00 01 00 00 00 12 01 79"),
             [&](ObjectStreamer& s) { one.persistFrom(s); });
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(one.hasKey("a"));
    EXPECT_EQ(String("y"), one.getAt("a")->m_sName);
    two.deleteAll();
    one.deleteAll();
    EXPECT_EQ(0, Spark::s_nAlive);
}

} // namespace
