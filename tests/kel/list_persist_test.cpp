// Persistence of KEL::List: the short and the old long form, every element
// kind, hash-node references, header errors and truncated input.
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/list_persist.h"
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

// An element type that persists one integer and counts its live instances, so that both leaked and
// lost objects show up in the fixture.
class Item : public KEL::RefCountedObject {
public:
    static int s_nLive;
    Item() { ++s_nLive; }
    explicit Item(int nValue) : m_nValue(nValue) { ++s_nLive; }
    virtual ~Item() { --s_nLive; }
    virtual void persistTo(KEL::ObjectStreamer& s) { s << m_nValue; }
    virtual void persistFrom(KEL::ObjectStreamer& s) { s >> m_nValue; }
    int m_nValue = 0;
};
int Item::s_nLive = 0;

// Compares the live count with the one at the start and not with zero, so a leak in one test does
// not fail those after it. TearDown runs when the locals of the test body are already destroyed.
class ListPersistTest : public ::testing::Test {
protected:
    void SetUp() override { m_nLive = Item::s_nLive; }
    void TearDown() override { EXPECT_EQ(m_nLive, Item::s_nLive) << "items leaked or lost"; }
    int m_nLive = 0;
};

std::vector<std::string> texts(KEL::List<KEL::String> const& l)
{
    std::vector<std::string> result;
    for (int i = 0; i < l.getLength(); ++i)
        result.push_back((char const*)l.getAt(i));
    return result;
}

TEST_F(ListPersistTest, StringListsHaveTheShortForm)
{
    KEL::List<KEL::String> empty;
    KEL::List<KEL::String> two(KEL::String("ab"), KEL::String("c"));
    KEL::List<KEL::String> many;
    // 128 is the smallest count that needs two bytes, as each byte carries seven bits.
    for (int i = 0; i < 128; ++i)
        many.addTail(KEL::String(""));
    // The short form is 14, the count, then the elements. Each string is 12, its length and its
    // characters, so 12 02 61 62 is ab. The stream operator puts one 00 in front.
    struct {
        char const* szName;
        std::function<void(KEL::ObjectStreamer&)> write;
        char const* szBytes;
    } const cases[] = {
        {"empty", [&](KEL::ObjectStreamer& s) { empty.persistTo(s); }, "14 00"},
        {"two", [&](KEL::ObjectStreamer& s) { two.persistTo(s); }, "14 02 12 02 61 62 12 01 63"},
        {"embedded", [&](KEL::ObjectStreamer& s) { s << two; }, "00 14 02 12 02 61 62 12 01 63"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(toHex(hex(c.szBytes)), toHex(streamed(c.write)));
        // Written in the other byte order the result is the same, as these short forms contain no
        // multi-byte integer.
        EXPECT_EQ(toHex(hex(c.szBytes)), toHex(streamed(c.write, false)));
    }
    Bytes bytes = streamed([&](KEL::ObjectStreamer& s) { many.persistTo(s); });
    // The low seven bits come first, with the top bit set while more follow: 128 becomes 80 01.
    EXPECT_EQ("14 80 01 12 00", toHex(Bytes(bytes.begin(), bytes.begin() + 5)));
    // One byte for the 14, two for the count and two for each empty string make 259.
    EXPECT_EQ(3u + 128 * 2, bytes.size());
}

TEST_F(ListPersistTest, ReadingReplacesTheContents)
{
    // The list starts filled, so reading a count of 0 has to remove the old elements and not just
    // add none.
    KEL::List<KEL::String> l(KEL::String("old"), KEL::String("older"));
    readFrom(hex("14 00"), [&](KEL::ObjectStreamer& s) { l.persistFrom(s); });
    EXPECT_EQ(0, l.getLength());
    readFrom(hex("14 02 12 02 61 62 12 01 63"), [&](KEL::ObjectStreamer& s) { l.persistFrom(s); });
    EXPECT_EQ((std::vector<std::string>{"ab", "c"}), texts(l));
    // The stream operator skips one byte, whatever it is.
    for (char const* szFirst : {"00", "01", "14", "FF"}) {
        SCOPED_TRACE(szFirst);
        readFrom(hex(szFirst) + hex("14 01 12 01 7A"), [&](KEL::ObjectStreamer& s) { s >> l; });
        EXPECT_EQ((std::vector<std::string>{"z"}), texts(l));
    }
}

TEST_F(ListPersistTest, OldLongHeaderIsReadInTheStreamsByteOrder)
{
    KEL::List<KEL::String> l;
    // The long form has a four-byte count after 01 74 73 4C. Here 01 00 00 00 is 1 with the low
    // byte first.
    readFrom(hex("01 74 73 4C 01 00 00 00 12 01 61"), [&](KEL::ObjectStreamer& s) { l.persistFrom(s); });
    EXPECT_EQ((std::vector<std::string>{"a"}), texts(l));
    // The count is now 2 with the high byte first, while the tag bytes keep their order. The
    // second string uses the long form as well, so both string forms may occur in one list.
    readFrom(hex("01 74 73 4C 00 00 00 02 12 01 61 01 72 74 53 00 00 00 01 62"),
             [&](KEL::ObjectStreamer& s) { l.persistFrom(s); }, false);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), texts(l));
}

TEST_F(ListPersistTest, BadHeadersThrowAndLeaveTheListEmpty)
{
    // A first byte whose low half is 4 but whose high half is not 1 is reported as an unknown
    // version. The other rows are a bad format, among them the long tag with its three letters
    // reversed.
    struct {
        char const* szBytes;
        char const* szMessage;
    } const cases[] = {
        {"01 4C 73 74 01 00 00 00", "List::persistFrom : bad stream format\n"},
        {"13 00", "List::persistFrom : bad stream format\n"},
        {"12 00", "List::persistFrom : bad stream format\n"},
        {"00", "List::persistFrom : bad stream format\n"},
        {"04 00", "List::persistFrom : unknown format version\n"},
        {"24 00", "List::persistFrom : unknown format version\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.szBytes);
        // The list holds an element beforehand, so the length of 0 after the exception shows that
        // the old contents go even when the header is refused.
        KEL::List<KEL::String> l(KEL::String("kept?"));
        EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
            [&] { readFrom(hex(c.szBytes), [&](KEL::ObjectStreamer& s) { l.persistFrom(s); }); }, c.szMessage));
        EXPECT_EQ(0, l.getLength());
    }
}

TEST_F(ListPersistTest, CountBeyondTheStreamIsRefused)
{
    KEL::List<KEL::String> l;
    // Four bytes follow the count, too few for five elements even at one byte each, so the count
    // is refused before reading any of them.
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { readFrom(hex("14 05 12 00 12 00"), [&](KEL::ObjectStreamer& s) { l.persistFrom(s); }); },
        "List::persistFrom : count 5 is more than the stream holds\n"));
    // The four FF bytes are taken as an unsigned count. Read as a signed number they would be -1
    // and could slip past a check for too large a value.
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { readFrom(hex("01 74 73 4C FF FF FF FF 12 00"), [&](KEL::ObjectStreamer& s) { l.persistFrom(s); }); },
        "List::persistFrom : count 4294967295 is more than the stream holds\n"));
    // A stream that cannot tell its length: the limit, then the end.
    PieceReader huge(hex("05 14 FF FF FF FF 0F 12 00"), 4);
    KEL::ObjectStreamer s(&huge, false);
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { l.persistFrom(s); }, "List::persistFrom : count 4294967295 is more than the stream holds\n"));
    KEL::List<KEL::SmartPtr<Item>> items;
    // E8 07 is 104 + 7 * 128 = 1000. Each 02 is a null reference, so three elements are read
    // before the data ends.
    PieceReader ends(hex("05 14 E8 07 02 02 02"), 4); // 1000 elements, three there
    KEL::ObjectStreamer t(&ends, false);
    EXPECT_TRUE(throwsWith<KEL::BadStreamFormatException>(
        [&] { items.persistFrom(t); }, "ObjectStreamer::readObject : unexpected end of stream\n"));
    EXPECT_EQ(3, items.getLength()); // the elements read before stay
}

TEST_F(ListPersistTest, SmartPointerElementsAreObjectReferences)
{
    KEL::SmartPtr<Item> pItem(new Item(9));
    KEL::List<KEL::SmartPtr<Item>> nullOnly;
    nullOnly.addTail(KEL::SmartPtr<Item>());
    KEL::List<KEL::SmartPtr<Item>> twice;
    twice.addTail(pItem);
    twice.addTail(pItem);
    // A null pointer takes a single byte, 02, with no id after it.
    EXPECT_EQ("14 01 02", toHex(streamed([&](KEL::ObjectStreamer& s) { nullOnly.persistTo(s); })));
    Bytes bytes = streamed([&](KEL::ObjectStreamer& s) { twice.persistTo(s); });
    // The first element is 00 for a new object, its id 0 in four bytes and the value 9. The second
    // is 01 and the same id, so the object is written once. In the other byte order below, only
    // the id and value bytes are turned round.
    EXPECT_EQ("14 02 00 00 00 00 00 09 00 00 00 01 00 00 00 00", toHex(bytes));
    EXPECT_EQ("14 02 00 00 00 00 00 00 00 00 09 01 00 00 00 00",
              toHex(streamed([&](KEL::ObjectStreamer& s) { twice.persistTo(s); }, false)));

    KEL::List<KEL::SmartPtr<Item>> read;
    readFrom(bytes, [&](KEL::ObjectStreamer& s) { read.persistFrom(s); });
    ASSERT_EQ(2, read.getLength());
    // Both elements must point to one object, as the second was stored as a reference to the
    // first.
    EXPECT_EQ(read.getAt(0), read.getAt(1));
    EXPECT_EQ(9, read.getAt(0)->m_nValue);
    EXPECT_EQ(2, read.getAtRef(0).getRefCount()); // both elements, no copy
}

TEST_F(ListPersistTest, EveryElementKindRoundTrips)
{
    KEL::List<KEL::String> strings(KEL::String("x"), KEL::String(""), KEL::String("h\xC3\xA9"));
    KEL::List<KEL::List<KEL::String>> nested;
    nested.addTail(strings);
    nested.addTail(KEL::List<KEL::String>());
    nested.addTail(KEL::List<KEL::String>(KEL::String("q")));
    KEL::SmartPtr<Item> pShared(new Item(4));
    KEL::List<KEL::SmartPtr<Item>> smart;
    smart.addTail(new Item(1));
    smart.addTail(pShared);
    smart.addTail(KEL::SmartPtr<Item>());
    smart.addTail(pShared);
    Item rawItem(6);
    KEL::List<Item*> raw;
    raw.addTail(&rawItem);
    raw.addTail(pShared.getObject()); // already written through the smart list
    raw.addTail(nullptr);

    KEL::MemStream stream;
    {
        // One streamer writes all four lists, so an object met in a later list is stored as a
        // reference to the earlier one.
        KEL::ObjectStreamer s(&stream, false);
        s << strings;
        s << nested;
        s << smart;
        s << raw;
    }
    // A nested list travels by value: 00 before each element.
    std::unique_ptr<KEL::MemStream> pReader(stream.createReader());
    KEL::ObjectStreamer s(pReader.get(), false);
    KEL::List<KEL::String> strings2;
    KEL::List<KEL::List<KEL::String>> nested2;
    KEL::List<KEL::SmartPtr<Item>> smart2;
    KEL::List<Item*> raw2;
    // The lists are read in the order of writing and through one streamer, since the references in
    // raw point back to an object that is loaded with smart.
    s >> strings2;
    s >> nested2;
    s >> smart2;
    s >> raw2;
    EXPECT_FALSE(s.hasReachedEnd());
    EXPECT_EQ(texts(strings), texts(strings2));
    ASSERT_EQ(3, nested2.getLength());
    EXPECT_EQ(texts(strings), texts(nested2.getAt(0)));
    EXPECT_EQ(0, nested2.getAt(1).getLength());
    EXPECT_EQ((std::vector<std::string>{"q"}), texts(nested2.getAt(2)));
    ASSERT_EQ(4, smart2.getLength());
    EXPECT_EQ(1, smart2.getAt(0)->m_nValue);
    EXPECT_EQ(4, smart2.getAt(1)->m_nValue);
    EXPECT_FALSE(smart2.getAt(2));
    EXPECT_EQ(smart2.getAt(1), smart2.getAt(3));
    ASSERT_EQ(3, raw2.getLength());
    EXPECT_EQ(6, raw2.getAt(0)->m_nValue);
    EXPECT_EQ(smart2.getAt(1).getObject(), raw2.getAt(1)); // shared across lists
    EXPECT_EQ(nullptr, raw2.getAt(2));
    // Only element 0 is deleted: element 1 is owned by the smart pointers in smart2, and element 2
    // is null.
    delete raw2.getAt(0); // a raw list owns nothing; the reader's caller does

    Bytes nestedBytes = streamed([&](KEL::ObjectStreamer& t) { nested.persistTo(t); });
    // 14 03 is the outer list with its three elements, 00 precedes the first of them, and the
    // second 14 03 begins the inner list of three strings.
    EXPECT_EQ("14 03 00 14 03", toHex(Bytes(nestedBytes.begin(), nestedBytes.begin() + 5)));
}

TEST_F(ListPersistTest, HashNodeReferencesAreReadIntoSharedNodes)
{
    typedef KEL::HashNode<KEL::String, KEL::String> Node;
    KEL::List<Node*> nodes;
    // After the count of 3 come a new node with id 0, its key k and value v, then 01 with id 0 for
    // the same node again, and 02 for null.
    readFrom(hex("14 03 00 00 00 00 00 12 01 6B 12 01 76 01 00 00 00 00 02"),
             [&](KEL::ObjectStreamer& s) { nodes.persistFrom(s); });
    ASSERT_EQ(3, nodes.getLength());
    Node* pNode = nodes.getAt(0);
    ASSERT_NE(nullptr, pNode);
    EXPECT_STREQ("k", pNode->key);
    EXPECT_STREQ("v", pNode->value);
    EXPECT_EQ(pNode, nodes.getAt(1));
    EXPECT_EQ(nullptr, nodes.getAt(2));
    // Elements 0 and 1 are the same node, so it is deleted once.
    delete pNode;

    KEL::List<Node*> missing;
    // The input refers back to id 5 although nothing has been loaded. This raises the fatal error
    // and not the bad stream format, and no element is added.
    EXPECT_TRUE(throwsWith<KEL::FatalErrorException>(
        [&] { readFrom(hex("14 01 01 05 00 00 00"), [&](KEL::ObjectStreamer& s) { missing.persistFrom(s); }); },
        "AlreadyLoaded failed"));
    EXPECT_EQ(0, missing.getLength());
}

TEST_F(ListPersistTest, HashNodesWithObjectValuesReadTheObjectReference)
{
    typedef KEL::HashNode<KEL::String, Item*> Node;
    KEL::List<Node*> nodes;
    // Two nodes whose values are the same item: new, then a back-reference.
    readFrom(hex("14 02 00 00 00 00 00 12 01 61 00 01 00 00 00 2A 00 00 00"
                 "00 02 00 00 00 12 01 62 01 01 00 00 00"),
             [&](KEL::ObjectStreamer& s) { nodes.persistFrom(s); });
    ASSERT_EQ(2, nodes.getLength());
    EXPECT_STREQ("a", nodes.getAt(0)->key);
    EXPECT_STREQ("b", nodes.getAt(1)->key);
    ASSERT_NE(nullptr, nodes.getAt(0)->value);
    EXPECT_EQ(42, nodes.getAt(0)->value->m_nValue);
    EXPECT_EQ(nodes.getAt(0)->value, nodes.getAt(1)->value);
    // The shared item is deleted through one node only, and before deleteAll, after which the
    // nodes can no longer be read.
    delete nodes.getAt(0)->value;
    nodes.deleteAll();
}

// A small stream of lists of every kind.
Bytes sampleStream()
{
    KEL::SmartPtr<Item> pItem(new Item(3));
    KEL::List<KEL::SmartPtr<Item>> items;
    items.addTail(pItem);
    items.addTail(new Item(8));
    // The same item a second time puts a back-reference into the sample next to the new objects.
    items.addTail(pItem);
    KEL::List<KEL::List<KEL::String>> nested;
    nested.addTail(KEL::List<KEL::String>(KEL::String("ab"), KEL::String("")));
    nested.addTail(KEL::List<KEL::String>());
    KEL::MemStream stream;
    {
        KEL::ObjectStreamer s(&stream, false);
        s << items;
        // A plain integer between the lists is read correctly only if the first list consumes
        // exactly its own bytes.
        s << 12345;
        s << nested;
    }
    return bytesOf(stream);
}

// Must read the same types in the same order as sampleStream writes them. The values are not
// compared; what matters is whether reading throws.
void readSample(KEL::Stream& stream)
{
    KEL::ObjectStreamer s(&stream, false);
    KEL::List<KEL::SmartPtr<Item>> items;
    KEL::List<KEL::List<KEL::String>> nested;
    int n;
    s >> items;
    s >> n;
    s >> nested;
}

TEST_F(ListPersistTest, EveryTruncationOfASmallStreamThrowsBadStreamFormat)
{
    Bytes full = sampleStream();
    {
        // The whole stream has to be readable first, or the exceptions expected below would prove
        // nothing about the truncation.
        ByteReader reader(full);
        readSample(reader.stream());
    }
    // Runs from no bytes at all to all but the last one. The fixture also checks that items
    // created before each exception are released.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        Bytes cut(full.begin(), full.begin() + n);
        ByteReader reader(cut);
        EXPECT_THROW(readSample(reader.stream()), KEL::BadStreamFormatException);
        // This reader cannot tell its length, so the count cannot be checked against the remaining
        // bytes and the cut has to be noticed by the later reads.
        PieceReader pieces(cut, 2);
        EXPECT_THROW(readSample(pieces), KEL::BadStreamFormatException);
    }
    // A truncated hash-node list frees its half-read node.
    Bytes nodes = hex("05 14 01 00 00 00 00 00 12 01 6B 12 01 76");
    for (size_t n = 0; n < nodes.size(); ++n) {
        SCOPED_TRACE(n);
        ByteReader reader(Bytes(nodes.begin(), nodes.begin() + n));
        // The streamer is built outside the check, so even for empty input the constructor has to
        // succeed and the exception must come from persistFrom.
        KEL::ObjectStreamer s(&reader.stream(), false);
        KEL::List<KEL::HashNode<KEL::String, KEL::String>*> l;
        EXPECT_THROW(l.persistFrom(s), KEL::BadStreamFormatException);
        // A node enters the list only when it has been read completely, so the list stays empty at
        // every cut.
        EXPECT_EQ(0, l.getLength());
    }
}

} // namespace
