// KEL::ObjectStreamer: the signature, the primitive operators in both byte
// orders, and the object-reference protocol with records of our own.
#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include "stream_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace streamtest;

namespace {

// A record with a name, a number, a plain back-pointer (to itself or to an
// object still being read; not owned) and an owned child.
class Record : public KEL::RefCountedObject {
public:
    // Counts the living records. The fixture compares it before and after each test, which catches
    // both leaks and double deletes.
    static int s_nLive;
    Record() { ++s_nLive; }
    explicit Record(char const* psName, int nValue = 0) : m_sName(psName), m_nValue(nValue) { ++s_nLive; }
    virtual ~Record() { --s_nLive; }

    // The stream holds no field names, so persistFrom must read the same fields with the same
    // types in the same order. A field added to one of them has to be added to the other.
    virtual void persistTo(KEL::ObjectStreamer& s)
    {
        s << m_sName;
        s << m_nValue;
        s << m_pOther;
        s << m_pChild;
    }
    virtual void persistFrom(KEL::ObjectStreamer& s)
    {
        s >> m_sName;
        s >> m_nValue;
        // May point to this very record, or to a parent whose body is still being read. That works
        // only because an object is entered under its index before its body is read.
        s >> m_pOther;
        s >> m_pChild;
    }

    KEL::String m_sName;
    int m_nValue = 0;
    // Does not keep its target alive; something else must own that object. With a SmartPtr here, a
    // record that points to itself would never be freed.
    Record* m_pOther = nullptr;
    KEL::SmartPtr<Record> m_pChild;
};
int Record::s_nLive = 0;

// Another persistent type, to see back-references checked for their type.
class Tag : public KEL::RefCountedObject {
public:
    // The body is a single short, two bytes in the stream, which makes it easy to write out by
    // hand in the test of mismatched types.
    void persistTo(KEL::ObjectStreamer& s) { s << m_nCode; }
    void persistFrom(KEL::ObjectStreamer& s) { s >> m_nCode; }
    short m_nCode = 0;
};

// A plain value class written by value (its writer is const).
struct Point {
    int x = 0;
    int y = 0;
    void persistTo(KEL::ObjectStreamer& s) const
    {
        s << x;
        s << y;
    }
    void persistFrom(KEL::ObjectStreamer& s)
    {
        s >> x;
        s >> y;
    }
};

// A record whose reader fails half-way.
class Faulty : public KEL::RefCountedObject {
public:
    static int s_nLive;
    Faulty() { ++s_nLive; }
    ~Faulty() { --s_nLive; }
    void persistTo(KEL::ObjectStreamer& s) { s << 1; }
    // Throws after the object has been created but before any of its body is read, so the streamer
    // is left holding a half-made object.
    void persistFrom(KEL::ObjectStreamer&) { KEL_THROW(BadStateException, "half-way"); }
};
int Faulty::s_nLive = 0;

class ObjectStreamerTest : public ::testing::Test {
protected:
    // The count is remembered rather than assumed to be zero. Locals of a test body are gone by
    // the time TearDown runs, so a difference there is a real leak or one delete too many.
    void SetUp() override { m_nLiveBefore = Record::s_nLive; }
    void TearDown() override { EXPECT_EQ(m_nLiveBefore, Record::s_nLive) << "records leaked or lost"; }
    int m_nLiveBefore = 0;
};

TEST_F(ObjectStreamerTest, WriterStartsWithTheSignatureByteAlone)
{
    KEL::MemStream stream;
    {
        // The inner block ends the streamer before the bytes are compared, so the check also shows
        // that its destructor adds nothing to the stream.
        KEL::ObjectStreamer streamer(&stream, false);
        EXPECT_TRUE(streamer.isWriting());
        EXPECT_EQ(&stream, streamer.getStream());
    }
    EXPECT_EQ("05", toHex(bytesOf(stream)));
}

TEST_F(ObjectStreamerTest, OwnedStreamIsDeletedWithTheStreamer)
{
    struct Counted : KEL::MemStream {
        explicit Counted(bool& bDeleted) : m_bDeleted(bDeleted) {}
        ~Counted() { m_bDeleted = true; }
        // A reference to a flag outside the object, since the flag has to be read after the stream
        // is gone.
        bool& m_bDeleted;
    };
    bool bDeleted = false;
    { KEL::ObjectStreamer streamer(new Counted(bDeleted), true); }
    EXPECT_TRUE(bDeleted);
    bDeleted = false;
    // Lives on the stack, so the streamer must respect the false flag: deleting this object would
    // be an error in itself.
    Counted kept(bDeleted);
    { KEL::ObjectStreamer streamer(&kept, false); }
    EXPECT_FALSE(bDeleted);
    // A reader handed over whose signature cannot be read goes with the
    // error: the streamer that would have deleted it is never made.
    struct CountedReader : KEL::MemStream {
        CountedReader(void* pData, int nSize, bool& bGone) : KEL::MemStream(pData, nSize), m_bGone(bGone) {}
        ~CountedReader() { m_bGone = true; }
        bool& m_bGone;
    };
    // Two ways for the signature to fail: a block that breaks off after three bytes, and one that
    // goes on with the wrong text. The loop copies each string because the reader is a view into
    // its bytes and needs them writable.
    for (std::string sBytes : {std::string("\x01\x72\x74", 3), std::string("\x01XXXXXXXXXXXXXXXXXXXXXXXXX")}) {
        SCOPED_TRACE(sBytes.size());
        bDeleted = false;
        EXPECT_THROW(KEL::ObjectStreamer(new CountedReader(&sBytes[0], (int)sBytes.size(), bDeleted), true),
                     KEL::Exception);
        EXPECT_TRUE(bDeleted);
    }
}

// The flag hands over ownership, yet a stream refused for its direction stays with the caller.
// This differs from a failed signature, where a stream handed over is deleted.
TEST_F(ObjectStreamerTest, BidirectionalStreamIsRefusedAndNotDeleted)
{
    TwoWayStream twoWay; // on the stack: deleting it would be caught
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>([&] { KEL::ObjectStreamer streamer(&twoWay, true); },
                                                     "KEL::ObjectStreamer : Bidirectional streams not supported"));
}

// Only 01 as the first byte leads to a check: it opens a block of 26 bytes that must match
// completely. Any other first byte is taken as the whole signature, and the data starts right
// after it.
TEST_F(ObjectStreamerTest, ReaderAcceptsAnyFirstByteExceptABadOldBlock)
{
    for (char const* szFirst : {"05", "00", "07", "FF"}) {
        SCOPED_TRACE(szFirst);
        ByteReader reader(hex(szFirst) + hex("2A 00 00 00"));
        KEL::ObjectStreamer streamer(&reader.stream(), false);
        EXPECT_FALSE(streamer.isWriting());
        int n;
        streamer >> n;
        EXPECT_EQ(42, n);
        // All bytes are used up, but the end counts as reached only once a read asks for more than
        // there is.
        EXPECT_FALSE(streamer.hasReachedEnd());
    }
    // The block is 8 bytes followed by 18 bytes of text. The 00 00 00 12 in front of the text is
    // its length, 18, high byte first.
    Bytes oldBlock = hex("01 72 74 53 00 00 00 12") + Bytes((unsigned char const*)"KEL2 Object Stream",
                                                             (unsigned char const*)"KEL2 Object Stream" + 18);
    ASSERT_EQ(26u, oldBlock.size());
    {
        // The text "a" behind the block reads correctly only if exactly 26 bytes were taken as the
        // signature.
        ByteReader reader(oldBlock + hex("12 01 61"));
        KEL::ObjectStreamer streamer(&reader.stream(), false);
        KEL::String s;
        streamer >> s;
        EXPECT_STREQ("a", s);
    }
    Bytes otherText = oldBlock;
    // Index 25 is the last byte of the block, so the comparison must run to the very end to notice
    // the change.
    otherText[25] = 'n';
    ByteReader reader(otherText);
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>(
        [&] { KEL::ObjectStreamer streamer(&reader.stream(), false); }, "Wrong ObjectStreamer signature"));
    ByteReader cut(hex("01 72 74 53"));
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>(
        [&] { KEL::ObjectStreamer streamer(&cut.stream(), false); }, "Wrong ObjectStreamer signature"));
}

// One value or group of values with its expected bytes in each byte order. The signature byte is
// not part of the expected text.
struct PrimitiveCase {
    char const* szName;
    std::function<void(KEL::ObjectStreamer&)> write;
    char const* szLittle;
    char const* szBig;
};

TEST_F(ObjectStreamerTest, PrimitivesHaveTheirByteLayouts)
{
    // float and double have the same bytes in both columns: they are stored low byte first
    // whatever the stream's order. Texts and varints don't depend on it either. The varint 300 is
    // split into groups of seven bits, low group first: 2C with the top bit set as "more follows"
    // gives AC, then 02.
    PrimitiveCase const cases[] = {
        {"char", [](KEL::ObjectStreamer& s) { s << 'A'; }, "41", "41"},
        {"unsigned char", [](KEL::ObjectStreamer& s) { s << (unsigned char)0xF0; }, "F0", "F0"},
        {"bool", [](KEL::ObjectStreamer& s) { s << true; s << false; }, "01 00", "01 00"},
        {"short", [](KEL::ObjectStreamer& s) { s << (short)-2; }, "FE FF", "FF FE"},
        {"unsigned short", [](KEL::ObjectStreamer& s) { s << (unsigned short)0x1234; }, "34 12", "12 34"},
        {"int", [](KEL::ObjectStreamer& s) { s << 1; }, "01 00 00 00", "00 00 00 01"},
        {"unsigned int", [](KEL::ObjectStreamer& s) { s << 0xA1B2C3D4u; }, "D4 C3 B2 A1", "A1 B2 C3 D4"},
        {"float", [](KEL::ObjectStreamer& s) { s << 1.0f; }, "00 00 80 3F", "00 00 80 3F"},
        {"double", [](KEL::ObjectStreamer& s) { s << 2.0; }, "00 00 00 00 00 00 00 40", "00 00 00 00 00 00 00 40"},
        {"String", [](KEL::ObjectStreamer& s) { s << KEL::String("ab"); }, "12 02 61 62", "12 02 61 62"},
        {"C string", [](KEL::ObjectStreamer& s) { s << "xyz"; }, "12 03 78 79 7A", "12 03 78 79 7A"},
        {"varint", [](KEL::ObjectStreamer& s) { s.writeVarInt(300); }, "AC 02", "AC 02"},
    };
    for (PrimitiveCase const& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(toHex(hex(c.szLittle)), toHex(streamed(c.write, true)));
        EXPECT_EQ(toHex(hex(c.szBig)), toHex(streamed(c.write, false)));
    }
}

TEST_F(ObjectStreamerTest, PrimitivesReadBackInBothByteOrders)
{
    for (bool bLittle : {true, false}) {
        SCOPED_TRACE(bLittle);
        KEL::MemStream stream;
        // The byte order is a setting of the stream and is not recorded in the data. The reader
        // further down has to be given the same value, or its numbers come out reversed.
        stream.setLittleEndian(bLittle);
        {
            KEL::ObjectStreamer s(&stream, false);
            s << 'z';
            // The values are picked to show a wrong width or sign: 200 and 60000 turn negative in
            // signed types of the same size, -70000 needs more than 16 bits, and 1.0e-300 would
            // become 0 in a float.
            s << (unsigned char)200;
            s << true;
            s << (short)-300;
            s << (unsigned short)60000;
            s << -70000;
            s << 4000000000u;
            s << -1.5f;
            s << 1.0e-300;
            s << KEL::String("h\xC3\xA9llo");
            // The largest 32-bit value, which takes five varint bytes at seven bits each.
            s.writeVarInt(0xFFFFFFFF);
        }
        std::unique_ptr<KEL::MemStream> pReader(stream.createReader());
        pReader->setLittleEndian(bLittle);
        KEL::ObjectStreamer s(pReader.get(), false);
        char c;
        unsigned char uc;
        bool b;
        short n16;
        unsigned short u16;
        int n32;
        unsigned int u32;
        float f;
        double d;
        KEL::String str;
        s >> c;
        s >> uc;
        s >> b;
        s >> n16;
        s >> u16;
        s >> n32;
        s >> u32;
        s >> f;
        s >> d;
        s >> str;
        EXPECT_EQ('z', c);
        EXPECT_EQ(200, uc);
        EXPECT_TRUE(b);
        EXPECT_EQ(-300, n16);
        EXPECT_EQ(60000, u16);
        EXPECT_EQ(-70000, n32);
        EXPECT_EQ(4000000000u, u32);
        EXPECT_EQ(-1.5f, f);
        EXPECT_EQ(1.0e-300, d);
        EXPECT_STREQ("h\xC3\xA9llo", str);
        EXPECT_EQ(0xFFFFFFFFu, s.readVarInt());
        EXPECT_FALSE(s.hasReachedEnd());
        s >> n32; // past the end: zero-filled, remembered
        EXPECT_EQ(0, n32);
        EXPECT_TRUE(s.hasReachedEnd());
    }
}

// After the signature 05 come 01, 02, 00 and FF. The reader compares with 1 instead of testing for
// nonzero, so 02 and FF give false.
TEST_F(ObjectStreamerTest, BoolIsTrueOnlyForTheByteOne)
{
    ByteReader reader(hex("05 01 02 00 FF"));
    KEL::ObjectStreamer s(&reader.stream(), false);
    bool ab[4];
    for (bool& b : ab)
        s >> b;
    EXPECT_TRUE(ab[0]);
    EXPECT_FALSE(ab[1]);
    EXPECT_FALSE(ab[2]);
    EXPECT_FALSE(ab[3]);
}

TEST_F(ObjectStreamerTest, StringReaderKeepsTheStringErrorsAndReportsACut)
{
    // A text opens with 12, then its length. Here 13 stands in that place, and the error of the
    // underlying string reader must come through unchanged.
    ByteReader bad(hex("05 13 00"));
    KEL::ObjectStreamer s(&bad.stream(), false);
    KEL::String str;
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>([&] { s >> str; },
                                                          "Stream::readString : bad stream format\n"));
    // From a stream that cannot tell its length, a text cut short.
    PieceReader cut(hex("05 12 05 61 62"), 3);
    KEL::ObjectStreamer t(&cut, false);
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { t >> str; }, "ObjectStreamer::readString : unexpected end of stream\n"));
}

// Plain and smart pointers write null the same way. It is a single marker without an index or a
// body, so the char 07 behind it must be the next value read.
TEST_F(ObjectStreamerTest, NullReferenceIsTheByteTwo)
{
    Record* pNull = nullptr;
    EXPECT_EQ("02", toHex(streamed([&](KEL::ObjectStreamer& s) { s << pNull; })));
    EXPECT_EQ("02", toHex(streamed([&](KEL::ObjectStreamer& s) { s << KEL::SmartPtr<Record>(); })));
    ByteReader reader(hex("05 02 07"));
    KEL::ObjectStreamer s(&reader.stream(), false);
    Record* p = (Record*)&reader; // anything but null
    s >> p;
    EXPECT_EQ(nullptr, p);
    char c;
    s >> c;
    EXPECT_EQ(7, c); // the reference took one byte
}

// The streamer recognizes an object by its address, so a smart pointer and a plain pointer to the
// same record share one entry. The second write costs five bytes: the marker 01 and the four-byte
// index.
TEST_F(ObjectStreamerTest, ObjectWrittenTwiceBecomesABackReference)
{
    KEL::SmartPtr<Record> pRecord(new Record("a", 5));
    Bytes bytes = streamed([&](KEL::ObjectStreamer& s) {
        s << pRecord;
        s << pRecord.getObject();
    });
    // 00, index 0, body (name, value, null other, null child), then 01 and index 0.
    EXPECT_EQ("00 00 00 00 00 12 01 61 05 00 00 00 02 02 01 00 00 00 00", toHex(bytes));
    Bytes big = streamed(
        [&](KEL::ObjectStreamer& s) {
            s << pRecord;
            s << pRecord;
        },
        false);
    // Only the value 5 looks different from the first result. The index follows the byte order
    // too, but 0 reads the same both ways.
    EXPECT_EQ("00 00 00 00 00 12 01 61 00 00 00 05 02 02 01 00 00 00 00", toHex(big));

    ByteReader reader(hex("05") + bytes);
    KEL::ObjectStreamer s(&reader.stream(), false);
    KEL::SmartPtr<Record> pFirst;
    Record* pSecond = nullptr;
    // The smart pointer comes first, so the new record has an owner before the plain pointer
    // merely refers to it.
    s >> pFirst;
    s >> pSecond;
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(pFirst.getObject(), pSecond);
    // One reference, held by pFirst: the streamer's own table keeps no counted reference to what
    // it has loaded.
    EXPECT_EQ(1, pFirst.getRefCount());
    EXPECT_STREQ("a", pFirst->m_sName);
    EXPECT_EQ(5, pFirst->m_nValue);
}

// Root gets index 0, the child 1 while root's body is being written, and shared 2. An index must
// be given before the body is written, or root's pointer to itself would write root again without
// end.
TEST_F(ObjectStreamerTest, ObjectsThatReferToThemselvesOrTheirParentReadBack)
{
    // root -> child (whose other is root); root's other is root itself.
    KEL::SmartPtr<Record> pRoot(new Record("root", 1));
    pRoot->m_pOther = pRoot.getObject();
    pRoot->m_pChild = new Record("child", 2);
    pRoot->m_pChild->m_pOther = pRoot.getObject();
    KEL::SmartPtr<Record> pShared(new Record("shared", 3));

    KEL::MemStream stream;
    {
        KEL::ObjectStreamer s(&stream, false);
        s << pRoot;
        s << pShared;
        // The child went out inside root's body, so this is a back-reference to index 1 and not a
        // second copy.
        s << pRoot->m_pChild;
        s << pShared;
    }
    std::unique_ptr<KEL::MemStream> pReader(stream.createReader());
    KEL::ObjectStreamer s(pReader.get(), false);
    KEL::SmartPtr<Record> pRoot2, pShared2, pChild2, pShared3;
    s >> pRoot2;
    s >> pShared2;
    s >> pChild2;
    s >> pShared3;
    ASSERT_TRUE(pRoot2 && pRoot2->m_pChild);
    EXPECT_STREQ("root", pRoot2->m_sName);
    EXPECT_EQ(pRoot2.getObject(), pRoot2->m_pOther);
    EXPECT_STREQ("child", pRoot2->m_pChild->m_sName);
    EXPECT_EQ(pRoot2.getObject(), pRoot2->m_pChild->m_pOther);
    EXPECT_EQ(pRoot2->m_pChild, pChild2);
    EXPECT_EQ(pShared2, pShared3);
    // pShared2 and pShared3 hold one reference each to the same object, which shows that the
    // second read made no new one.
    EXPECT_EQ(2, pShared2.getRefCount());
    EXPECT_FALSE(s.hasReachedEnd());
}

// The marker 01 is followed by index 5 while nothing has been loaded. The reader has to throw
// here, as there is no object it could return.
TEST_F(ObjectStreamerTest, BackReferenceToAnUnknownIndexFails)
{
    ByteReader reader(hex("05 01 05 00 00 00"));
    KEL::ObjectStreamer s(&reader.stream(), false);
    KEL::SmartPtr<Record> p;
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>([&] { s >> p; }, "AlreadyLoaded failed"));
    // Any marker but 00 and 02 is a back-reference.
    ByteReader other(hex("05 09 00 00 00 00"));
    KEL::ObjectStreamer t(&other.stream(), false);
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>([&] { t >> p; }, "AlreadyLoaded failed"));
}

// The bytes after the signature are 00, index 0 and the short 7 for the Tag, then 01 and index 0
// again. The index is known, so only a type check can stop the Tag from being handed out as a
// Record.
TEST_F(ObjectStreamerTest, BackReferenceToAnObjectOfAnotherTypeFails)
{
    // A Tag under index 0, then a back-reference to it read as a Record.
    ByteReader reader(hex("05 00 00 00 00 00 07 00 01 00 00 00 00"));
    KEL::ObjectStreamer s(&reader.stream(), false);
    KEL::SmartPtr<Tag> pTag;
    s >> pTag;
    ASSERT_TRUE(pTag);
    EXPECT_EQ(7, pTag->m_nCode);
    KEL::SmartPtr<Record> pRecord;
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { s >> pRecord; }, "ObjectStreamer::readObject : object 0 is of another type\n"));
}

// An object written by value gets the marker byte and its fields but no index, 1 + 4 + 4 = 9 bytes
// here, where a pointer would have four index bytes after the marker.
TEST_F(ObjectStreamerTest, ValueFormIsZeroThenTheBody)
{
    Point point;
    point.x = 3;
    point.y = -1;
    EXPECT_EQ("00 03 00 00 00 FF FF FF FF", toHex(streamed([&](KEL::ObjectStreamer& s) { s << point; })));
    // Reading skips the first byte whatever it is.
    ByteReader reader(hex("05 7E 04 00 00 00 05 00 00 00"));
    KEL::ObjectStreamer s(&reader.stream(), false);
    Point read;
    s >> read;
    EXPECT_EQ(4, read.x);
    EXPECT_EQ(5, read.y);
}

// The index 3 comes from the stream and need not start at 0. The object is entered under it before
// its body is read, so a failing body has to undo both the object and the entry.
TEST_F(ObjectStreamerTest, FailedReadDeletesTheNewObjectAndForgetsIt)
{
    ByteReader reader(hex("05 00 03 00 00 00"));
    KEL::ObjectStreamer s(&reader.stream(), false);
    KEL::SmartPtr<Faulty> p;
    EXPECT_TRUE(throwsWith<KEL::BadStateException>([&] { s >> p; }, "half-way"));
    EXPECT_EQ(0, Faulty::s_nLive);
    // If the entry stayed, a later back-reference to 3 would return a deleted object.
    EXPECT_FALSE(s.isAlreadyLoaded(3));
    EXPECT_FALSE(p);
}

// Each level of children is read by a call inside the parent's persistFrom, so depth in the data
// becomes depth on the call stack. The limit turns a stack overflow into an exception, and the
// fixture checks that the records made up to then are freed.
TEST_F(ObjectStreamerTest, ObjectsNestedTooDeeplyAreRefused)
{
    // 1001 new records, each the child of the one before: every body is an
    // empty name, a value, a null other and then the next child.
    Bytes bytes = hex("05");
    // Each record takes 12 bytes: the marker, four index bytes with the low byte first, two for
    // the empty name, four for the value and one for the null other. Index 1000 is written as E8
    // 03 00 00.
    for (unsigned i = 0; i <= 1000; ++i)
        bytes = bytes + hex("00") + Bytes{(unsigned char)i, (unsigned char)(i >> 8), 0, 0} +
                hex("12 00 00 00 00 00 02");
    bytes = bytes + hex("02");
    ByteReader reader(bytes);
    KEL::ObjectStreamer s(&reader.stream(), false);
    KEL::SmartPtr<Record> p;
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { s >> p; }, "ObjectStreamer::readObject : objects nested too deeply\n"));
    // 1000 levels are fine.
    Bytes ok = Bytes(bytes.begin(), bytes.begin() + 1 + 1000 * 12) + hex("02");
    ByteReader okReader(ok);
    KEL::ObjectStreamer t(&okReader.stream(), false);
    t >> p;
    EXPECT_TRUE(p);
}

// The two addresses share their low 32 bits, 00000010, and differ only above them. A table that
// kept 32-bit keys would take the second for the first and write a wrong back-reference. The
// addresses are made up and must never be dereferenced.
TEST_F(ObjectStreamerTest, ObjectTableKeysOnTheFullAddress)
{
    KEL::MemStream stream;
    KEL::ObjectStreamer s(&stream, false);
    void const* pLow = (void const*)(uintptr_t)0x0000000100000010ull;
    void const* pHigh = (void const*)(uintptr_t)0x0000000200000010ull;
    // -1 means that the address has not been saved. Indexes are handed out in the order of saving,
    // starting at 0.
    EXPECT_EQ(-1, s.getSavedIndex(pLow));
    EXPECT_EQ(0u, s.addSavedObject(pLow));
    EXPECT_EQ(-1, s.getSavedIndex(pHigh));
    EXPECT_EQ(1u, s.addSavedObject(pHigh));
    EXPECT_EQ(0, s.getSavedIndex(pLow));
    EXPECT_EQ(1, s.getSavedIndex(pHigh));
}

TEST_F(ObjectStreamerTest, ManyObjectsKeepTheirIndexes)
{
    // The vector keeps every record alive during writing. The table goes by address, so a record
    // freed too early could pass its address, and with it its index, to a new one.
    std::vector<KEL::SmartPtr<Record>> records;
    for (int i = 0; i < 3000; ++i)
        records.push_back(new Record("r", i));
    KEL::MemStream stream;
    {
        KEL::ObjectStreamer s(&stream, false);
        for (auto& p : records)
            s << p;
        // Going backwards in steps of 7, from 2999 down to 3, gives 429 back-references spread
        // over the whole table. The reading loop below must take the same steps.
        for (int i = 2999; i >= 0; i -= 7)
            s << records[(size_t)i];
        EXPECT_EQ(2999, s.getSavedIndex(records[2999].getObject()));
    }
    std::unique_ptr<KEL::MemStream> pReader(stream.createReader());
    KEL::ObjectStreamer s(pReader.get(), false);
    std::vector<KEL::SmartPtr<Record>> read(3000);
    for (auto& p : read)
        s >> p;
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(i, read[(size_t)i]->m_nValue);
    for (int i = 2999; i >= 0; i -= 7) {
        KEL::SmartPtr<Record> p;
        s >> p;
        // Compares the pointers and not the values, so a second record with an equal number would
        // not pass.
        ASSERT_EQ(read[(size_t)i], p);
    }
    EXPECT_FALSE(s.hasReachedEnd());
}

// A small stream holding every kind of value, ending in a string.
Bytes sampleStream()
{
    KEL::SmartPtr<Record> pRoot(new Record("root", 1));
    pRoot->m_pOther = pRoot.getObject();
    pRoot->m_pChild = new Record("kid", 2);
    KEL::MemStream stream;
    {
        KEL::ObjectStreamer s(&stream, false);
        s << 77;
        s << (short)5;
        s << pRoot;
        s << KEL::String("middle");
        s << pRoot->m_pChild;
        s << 2.5;
        s << KEL::String("end");
    }
    return bytesOf(stream);
}

// Reads the types in exactly the order sampleStream wrote them and checks no values. Its locals
// release their records when a read throws, so the fixture also sees leaks on the failure paths.
void readSample(KEL::Stream& stream)
{
    KEL::ObjectStreamer s(&stream, false);
    int n;
    short n16;
    double d;
    KEL::SmartPtr<Record> pRoot, pChild;
    KEL::String s1, s2;
    s >> n;
    s >> n16;
    s >> pRoot;
    s >> s1;
    s >> pChild;
    s >> d;
    s >> s2;
}

TEST_F(ObjectStreamerTest, EveryTruncationOfASmallStreamThrowsBadStreamFormat)
{
    Bytes full = sampleStream();
    {
        // The complete stream must read without an exception first, or the failures below would
        // prove nothing about the cuts.
        ByteReader reader(full);
        readSample(reader.stream());
    }
    // Runs from the empty stream, without even a signature, to one with just the last byte
    // missing. A cut inside a number may go unnoticed at first, but a later text then finds no
    // data and throws.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        Bytes cut(full.begin(), full.begin() + n);
        ByteReader reader(cut);
        EXPECT_THROW(readSample(reader.stream()), KEL::BadStreamFormatException);
        PieceReader pieces(cut, 3); // a stream that cannot tell its length
        EXPECT_THROW(readSample(pieces), KEL::BadStreamFormatException);
    }
}

} // namespace
