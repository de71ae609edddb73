// Tests of the hash table template: hashing to buckets, sizes, search,
// reads, insertion, removal, walks in bucket order, destruction, and the
// kinds of key and value the system uses.
#include "kel/hash_impl.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <functional>
#include <string>
#include <vector>

using KEL::Hash;
using KEL::List;
using KEL::SmartPtr;
using KEL::String;

namespace {

// A plain object behind pointer values: counts live instances and logs
// the ids of destroyed ones.
struct Plain {
    static int s_nAlive;
    static std::vector<int> s_destroyed;
    int m_nId;
    explicit Plain(int nId) : m_nId(nId) { ++s_nAlive; }
    virtual ~Plain()
    {
        --s_nAlive;
        s_destroyed.push_back(m_nId);
    }
};
int Plain::s_nAlive = 0;
std::vector<int> Plain::s_destroyed;

// A reference-counted object for smart-pointer keys and values.
struct Shared : KEL::RefCountedObject {
    static int s_nAlive;
    int m_nId;
    explicit Shared(int nId = 0) : m_nId(nId) { ++s_nAlive; }
    ~Shared() override { --s_nAlive; }
};
int Shared::s_nAlive = 0;

typedef SmartPtr<Shared> SharedPtr;

class HashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Plain::s_nAlive = 0;
        Plain::s_destroyed.clear();
        Shared::s_nAlive = 0;
        m_nDepth = KEL::getCallStackDepth();
    }
    void TearDown() override
    {
        // Every recorded function left the call-stack table again.
        EXPECT_EQ(m_nDepth, KEL::getCallStackDepth());
    }
    int m_nDepth = 0;
};

template <class T>
std::vector<T> toVector(List<T> const& l)
{
    std::vector<T> v;
    for (int i = 0; i < l.getLength(); ++i)
        v.push_back(l.getAt(i));
    return v;
}

std::vector<std::string> toStrings(List<String> const& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.getLength(); ++i)
        v.push_back(std::string(static_cast<char const*>(l.getAt(i))));
    return v;
}

int countEntries(Hash<String, String> const& h)
{
    return h.getKeys().getLength();
}

std::string missingKeyMessage(std::function<void()> const& fn)
{
    try {
        fn();
    } catch (KEL::FatalErrorException const& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

// ---------------------------------------------------------------------------
// Structure, hashing and table size

TEST_F(HashTest, StringKeysLandInTheirBuckets)
{
    struct Case {
        char const* psKey;
        int nBucket;
    };
    Case const aCases[] = {
        {"", 0}, {"a", 0}, {"ab", 31}, {"bC", 31}, {"abc", 53}, {"c", 62}, {"\xC3\xA9", 21},
    };
    Hash<String, String> h(97);
    for (Case const& c : aCases)
        EXPECT_EQ(c.nBucket, h.findIndex(c.psKey)) << '"' << c.psKey << '"';
    // "ab" and "bC" share one code, so they share a bucket at any size.
    Hash<String, String> h5(5);
    EXPECT_EQ(h5.findIndex("ab"), h5.findIndex("bC"));
}

TEST_F(HashTest, NumberAndAddressKeysUseTheirValueAsCode)
{
    Hash<int, int> hInt(97);
    EXPECT_EQ(3, hInt.findIndex(3));
    EXPECT_EQ(3, hInt.findIndex(100));
    EXPECT_EQ(34, hInt.findIndex(-1)); // 4294967295 % 97

    Hash<unsigned long, unsigned long> hLong(97);
    EXPECT_EQ(34, hLong.findIndex(0xFFFFFFFFul));

    Hash<SharedPtr, int> hPtr(97);
    EXPECT_EQ(0, hPtr.findIndex(SharedPtr()));
    SharedPtr p(new Shared);
    uint32_t nAddress = (uint32_t)(uintptr_t)p.getObject();
    EXPECT_EQ((int)(nAddress % 97u), hPtr.findIndex(p));
    EXPECT_EQ(1, p.getRefCount());
}

TEST_F(HashTest, NewTableIsEmptyWithItsBuckets)
{
    Hash<String, String> h(97);
    EXPECT_TRUE(h.isEmpty());
    EXPECT_EQ(97, h.getTableSize());
    for (int i = 0; i < 97; ++i)
        EXPECT_EQ(0, h.getBucket(i).getLength());

    Hash<String, String> hNone(0);
    EXPECT_TRUE(hNone.isEmpty());
    EXPECT_FALSE(hNone.hasKey("a"));
    EXPECT_EQ(nullptr, hNone.findNode("a"));
    hNone.removeAll();
    hNone.deleteAll();
}

TEST_F(HashTest, IsEmptyLooksAtEveryBucket)
{
    Hash<int, int> h(97);
    h.setAt(96, 1); // the last bucket
    EXPECT_FALSE(h.isEmpty());
    h.removeKey(96);
    EXPECT_TRUE(h.isEmpty());
}

TEST_F(HashTest, SetTableSizeDropsEntriesWithoutDeletingPointers)
{
    Plain* pPlain = new Plain(1);
    Hash<String, Plain*> hPlain(97);
    hPlain.setAt("p", pPlain);
    hPlain.setTableSize(11);
    EXPECT_EQ(11, hPlain.getTableSize());
    EXPECT_TRUE(hPlain.isEmpty());
    EXPECT_EQ(1, Plain::s_nAlive);
    delete pPlain;

    Hash<String, SharedPtr> hShared(97);
    hShared.setAt("s", SharedPtr(new Shared));
    hShared.setTableSize(11);
    EXPECT_EQ(0, Shared::s_nAlive);

    EXPECT_THROW(hShared.setTableSize(-1), KEL::FatalErrorException);
    EXPECT_EQ(11, hShared.getTableSize());
}

TEST_F(HashTest, NormalizeKeyIsTheIdentity)
{
    Hash<String, int> h(97);
    String sKey("Door ");
    EXPECT_EQ(String("Door "), h.normalizeKey(sKey));
    h.normalizeKeyInPlace(sKey);
    EXPECT_EQ(String("Door "), sKey);
}

TEST_F(HashTest, NewNodeHoldsDefaults)
{
    KEL::HashNode<String, String> nString;
    EXPECT_EQ(String(""), nString.key);
    EXPECT_EQ(String(""), nString.value);
    KEL::HashNode<int, List<int> > nList;
    EXPECT_TRUE(nList.value.isEmpty());
    KEL::HashNode<int, SharedPtr> nPtr;
    EXPECT_TRUE(!nPtr.value);
    KEL::HashNode<int, Plain*> nPlain;
    EXPECT_EQ(nullptr, nPlain.value);
}

// ---------------------------------------------------------------------------
// Resizing and merging

TEST_F(HashTest, FindBestSizePicksTheFirstPrimeNotBelowTheCount)
{
    struct Case {
        int nCount;
        int nSize;
    };
    Case const aCases[] = {
        {-3, 5},   {0, 5},     {1, 5},     {5, 5},       {6, 11},      {11, 11},   {12, 23},
        {47, 47},  {48, 97},   {97, 97},   {98, 197},    {397, 397},   {398, 797}, {1597, 1597},
        {1598, 3203}, {3203, 3203}, {3204, 6421}, {6421, 6421}, {10000, 6421},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(c.nSize, (Hash<int, int>::findBestSize(c.nCount))) << c.nCount;
}

TEST_F(HashTest, RehashFitsTheBucketCountToTheEntries)
{
    struct Case {
        int nEntries;
        int nSize;
    };
    Case const aCases[] = {{0, 5}, {3, 5}, {12, 23}, {97, 97}, {98, 197}};
    testrows::eachRow(aCases, [&](Case const& c) {
        Hash<int, int> h(97);
        for (int i = 0; i < c.nEntries; ++i)
            h.setAt(i * 7, i);
        List<int> lBefore = h.getKeys();
        h.rehash();
        EXPECT_EQ(c.nSize, h.getTableSize()) << c.nEntries;
        for (int i = 0; i < c.nEntries; ++i) {
            ASSERT_TRUE(h.hasKey(i * 7));
            EXPECT_EQ(i, h.getAt(i * 7));
        }
        if (c.nSize == 97) { // unchanged: not even the order moves
            EXPECT_EQ(toVector(lBefore), toVector(h.getKeys()));
        }
        h.rehash(); // a second call changes nothing
        EXPECT_EQ(c.nSize, h.getTableSize());
    });
}

TEST_F(HashTest, RehashRefillsInTheOrderOfTheWalk)
{
    // "abc" (bucket 53 of 97) and "c" (62) both fall into bucket 4 of 5.
    // The refill follows the walk (last bucket first), so "c" now stands
    // before "abc", whatever order they were added in.
    Hash<String, String> h(97);
    h.setAt("abc", "1");
    h.setAt("c", "2");
    h.setAt("a", "3");
    h.rehash();
    ASSERT_EQ(5, h.getTableSize());
    ASSERT_EQ(4, h.findIndex("abc"));
    ASSERT_EQ(4, h.findIndex("c"));
    EXPECT_EQ((std::vector<std::string>{"c", "abc", "a"}), toStrings(h.getKeys()));
    EXPECT_EQ((std::vector<std::string>{"2", "1", "3"}), toStrings(h.getValues()));

    Hash<String, String> hDirect(5);
    hDirect.setAt("abc", "1");
    hDirect.setAt("c", "2");
    EXPECT_EQ((std::vector<std::string>{"abc", "c"}), toStrings(hDirect.getKeys()));
}

TEST_F(HashTest, RehashKeepsPointerAndSmartPointerValues)
{
    Plain plain(1);
    SharedPtr pShared(new Shared);
    Hash<String, Plain*> hPlain(97);
    hPlain.setAt("p", &plain);
    Hash<String, SharedPtr> hShared(97);
    hShared.setAt("s", pShared);
    hPlain.rehash();
    hShared.rehash();
    EXPECT_EQ(&plain, hPlain.getAt("p"));
    EXPECT_EQ(1, Plain::s_nAlive);
    EXPECT_TRUE(hShared.getAt("s") == pShared);
    EXPECT_EQ(2, pShared.getRefCount());
}

TEST_F(HashTest, UpdateWithMergesAndKeepsTheBucketCount)
{
    Hash<String, String> h(97);
    h.setAt("a", "1");
    h.setAt("b", "2");
    Hash<String, String> other(5);
    other.setAt("b", "20");
    other.setAt("c", "30");

    h.updateWith(other);
    EXPECT_EQ(97, h.getTableSize());
    EXPECT_EQ(3, countEntries(h));
    EXPECT_EQ(String("1"), h.getAt("a"));
    EXPECT_EQ(String("20"), h.getAt("b"));
    EXPECT_EQ(String("30"), h.getAt("c"));
    EXPECT_EQ(2, countEntries(other));
    EXPECT_EQ(String("20"), other.getAt("b"));

    List<String> lBefore = h.getKeys();
    h.updateWith(h);
    Hash<String, String> empty(97);
    h.updateWith(empty);
    EXPECT_EQ(toStrings(lBefore), toStrings(h.getKeys()));
    EXPECT_EQ(String("20"), h.getAt("b"));
}

// ---------------------------------------------------------------------------
// Search and membership

TEST_F(HashTest, KeysSharingABucketAreFoundEach)
{
    Hash<String, int> hText(97);
    EXPECT_EQ(nullptr, hText.findNode("ab"));
    hText.setAt("ab", 1);
    hText.setAt("bC", 2);
    ASSERT_NE(nullptr, hText.findNode("ab"));
    EXPECT_EQ(1, hText.findNode("ab")->value);
    EXPECT_EQ(2, hText.findNode("bC")->value);
    EXPECT_EQ(2, hText.getBucket(31).getLength());

    Hash<int, int> hInt(97);
    hInt.setAt(3, 30);
    hInt.setAt(100, 1000);
    EXPECT_EQ(30, hInt.getAt(3));
    EXPECT_EQ(1000, hInt.getAt(100));
    EXPECT_FALSE(hInt.hasKey(197));
}

TEST_F(HashTest, TextKeysMatchExactly)
{
    Hash<String, int> h(97);
    h.setAt("door", 1);
    EXPECT_TRUE(h.hasKey("door"));
    EXPECT_FALSE(h.hasKey("Door"));
    EXPECT_FALSE(h.hasKey("door "));
    h.setAt("Door", 2);
    EXPECT_EQ(1, h.getAt("door"));
    EXPECT_EQ(2, h.getAt("Door"));
    EXPECT_EQ(0, h.removeKey("DOOR"));
    EXPECT_TRUE(h.hasKey("door"));
}

TEST_F(HashTest, SmartPointerKeysCompareByObject)
{
    SharedPtr pA(new Shared(1));
    SharedPtr pB(new Shared(1)); // equal contents, another object
    SharedPtr pA2(pA);
    Hash<SharedPtr, int> h(97);
    h.setAt(pA, 5);
    EXPECT_EQ(3, pA.getRefCount()); // pA, pA2 and the table's key
    EXPECT_TRUE(h.hasKey(pA2));
    EXPECT_FALSE(h.hasKey(pB));
    EXPECT_EQ(5, h.getAt(pA2));
    EXPECT_EQ(3, pA.getRefCount()); // searches keep no reference
    h.removeKey(pA);
    EXPECT_EQ(2, pA.getRefCount());
}

TEST_F(HashTest, DuplicateNodesFromAddKeyAreFoundHeadFirst)
{
    Hash<String, String> h(97);
    h.addKey("k", "first");
    h.addKey("k", "second");
    EXPECT_EQ(2, h.getBucket(h.findIndex("k")).getLength());
    EXPECT_TRUE(h.hasKey("k"));
    EXPECT_EQ(String("first"), h.getAt("k"));
    h.setAt("k", "replaced");
    EXPECT_EQ((std::vector<std::string>{"k", "k"}), toStrings(h.getKeys()));
    EXPECT_EQ((std::vector<std::string>{"replaced", "second"}), toStrings(h.getValues()));
    EXPECT_EQ(String("replaced"), h.removeKey("k"));
    EXPECT_TRUE(h.hasKey("k"));
    EXPECT_EQ(String("second"), h.getAt("k"));
    EXPECT_EQ(String("second"), h.removeKey("k"));
    EXPECT_TRUE(h.isEmpty());
}

// ---------------------------------------------------------------------------
// Lookup and subscript

TEST_F(HashTest, MissingKeyMessagesShowTheKeyText)
{
    Hash<String, String> hText(97);
    Hash<int, int> hInt(97);
    Hash<unsigned long, unsigned long> hLong(97);
    Hash<Plain*, String> hAddress(97);
    Hash<SharedPtr, int> hShared(97);
    Plain* pAddress = reinterpret_cast<Plain*>(uintptr_t(0x1A2B));

    struct Case {
        std::function<void()> fn;
        char const* psMessage;
    };
    Case const aCases[] = {
        {[&] { hText.getAt("door"); }, "Hash key not found : \"door\""},
        {[&] { hText.getAt(""); }, "Hash key not found : \"\""},
        {[&] { hText.getAt("say \"hi\""); }, "Hash key not found : \"say \"hi\"\""},
        {[&] { hInt.getAt(-7); }, "Hash key not found : -7"},
        {[&] { hLong.getAt(0xFFFFFFFFul); }, "Hash key not found : -1"},
        {[&] { hAddress.getAt(pAddress); }, "Hash key not found : 0x00001A2B"},
        {[&] { hShared.getAt(SharedPtr()); }, "Hash key not found : 0x00000000"},
    };
    for (Case const& c : aCases)
        EXPECT_EQ(std::string(c.psMessage), missingKeyMessage(c.fn));
    EXPECT_TRUE(hText.isEmpty());
    EXPECT_TRUE(hInt.isEmpty());
}

TEST_F(HashTest, GetAtGivesAReferenceIntoTheTable)
{
    Hash<String, String> h(97);
    h.setAt("k", "v");
    EXPECT_EQ(String("v"), h.getAt("k"));
    h.getAt("k") = "w";
    EXPECT_EQ(String("w"), h.getAt("k"));
    EXPECT_EQ(1, countEntries(h));
}

TEST_F(HashTest, SubscriptAddsAnAbsentKeyOnce)
{
    Hash<String, String> hText(97);
    String& sValue = hText["k"];
    EXPECT_EQ(String(""), sValue);
    EXPECT_EQ(1, countEntries(hText));
    EXPECT_EQ(&sValue, &hText["k"]);
    EXPECT_EQ(1, countEntries(hText));
    hText.setAt("x", "kept");
    EXPECT_EQ(String("kept"), hText["x"]);
    EXPECT_EQ(2, countEntries(hText));

    Hash<String, SharedPtr> hShared(97);
    EXPECT_TRUE(!hShared["s"]);

    Hash<int, List<SharedPtr> > hList(97);
    EXPECT_TRUE(hList[4].isEmpty());
    hList[4].addTail(SharedPtr(new Shared(9)));
    ASSERT_EQ(1, hList.getAt(4).getLength());
    EXPECT_EQ(9, hList.getAt(4).getAt(0)->m_nId);
}

// ---------------------------------------------------------------------------
// Insertion

TEST_F(HashTest, SetAtReplacesInPlace)
{
    Hash<int, int> h(97);
    h.setAt(100, 1);
    h.setAt(3, 2);
    h.setAt(100, 3);
    EXPECT_EQ((std::vector<int>{100, 3}), toVector(h.getKeys()));
    EXPECT_EQ((std::vector<int>{3, 2}), toVector(h.getValues()));
    EXPECT_EQ(2, h.getBucket(3).getLength());
}

TEST_F(HashTest, SetAtReleasesReplacedValuesByTheirKind)
{
    // A plain pointer is overwritten, never deleted.
    Plain* pOld = new Plain(1);
    Hash<String, Plain*> hPlain(97);
    hPlain.setAt("k", pOld);
    Plain other(2);
    hPlain.setAt("k", &other);
    EXPECT_EQ(2, Plain::s_nAlive);
    delete pOld;

    // A smart pointer drops its old object; the same object keeps its count.
    Hash<String, SharedPtr> hShared(97);
    hShared.setAt("k", SharedPtr(new Shared(1)));
    EXPECT_EQ(1, Shared::s_nAlive);
    SharedPtr pNew(new Shared(2));
    hShared.setAt("k", pNew);
    EXPECT_EQ(1, Shared::s_nAlive);
    EXPECT_EQ(2, pNew.getRefCount());
    hShared.setAt("k", pNew);
    EXPECT_EQ(2, pNew.getRefCount());

    // A list takes the new elements only.
    Hash<String, List<String> > hList(97);
    hList.setAt("k", List<String>("a", "b"));
    hList.setAt("k", List<String>("c"));
    EXPECT_EQ((std::vector<std::string>{"c"}), toStrings(hList.getAt("k")));
}

TEST_F(HashTest, SetAtWithTheStoredValueKeepsIt)
{
    Hash<String, List<String> > hList(97);
    hList.setAt("k", List<String>("a", "b"));
    hList.setAt("k", hList.getAt("k"));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), toStrings(hList.getAt("k")));

    Hash<String, String> hText(97);
    hText.setAt("k", "text");
    hText.setAt("k", hText.getAt("k"));
    EXPECT_EQ(String("text"), hText.getAt("k"));
}

TEST_F(HashTest, AddKeyAloneStoresTheDefault)
{
    Hash<String, String> hText(97);
    hText.addKey("k");
    EXPECT_EQ(String(""), hText.getAt("k"));
    Hash<String, SharedPtr> hShared(97);
    hShared.addKey("k");
    EXPECT_TRUE(!hShared.getAt("k"));
    Hash<String, List<int> > hList(97);
    hList.addKey("k");
    EXPECT_TRUE(hList.getAt("k").isEmpty());
}

TEST_F(HashTest, InsertionNeverResizes)
{
    Hash<int, int> h(5);
    for (int i = 0; i < 1000; ++i)
        h.setAt(i, i);
    EXPECT_EQ(5, h.getTableSize());
    EXPECT_EQ(200, h.getBucket(0).getLength());
    EXPECT_EQ(999, h.getAt(999));
}

TEST_F(HashTest, CallersKeysAndValuesStayUnchanged)
{
    Hash<String, String> h(97);
    String sKey("key");
    String sValue("value");
    h.setAt(sKey, sValue);
    h.getAt("key") = "changed";
    h.addKey(sKey, sValue);
    EXPECT_EQ(String("key"), sKey);
    EXPECT_EQ(String("value"), sValue);
    h.setAt("", "empty key");
    EXPECT_EQ(String("empty key"), h.getAt(""));
}

// ---------------------------------------------------------------------------
// Removal and clearing

TEST_F(HashTest, RemoveKeyTakesOneEntryOut)
{
    Hash<int, int> h(97);
    h.setAt(100, 1);
    h.setAt(3, 2);
    EXPECT_EQ(1, h.removeKey(100));
    EXPECT_FALSE(h.hasKey(100));
    EXPECT_EQ(2, h.getAt(3));
    EXPECT_EQ(0, h.removeKey(555)); // absent: nothing changes
    EXPECT_EQ(1, h.getBucket(3).getLength());
    EXPECT_EQ(2, h.removeKey(3));
    EXPECT_EQ(0, h.getBucket(3).getLength());
}

TEST_F(HashTest, RemoveKeyHandsTheValueToTheCaller)
{
    Plain* pPlain = new Plain(1);
    Hash<String, Plain*> hPlain(97);
    hPlain.setAt("p", pPlain);
    EXPECT_EQ(pPlain, hPlain.removeKey("p"));
    EXPECT_EQ(1, Plain::s_nAlive);
    delete pPlain;

    Hash<String, SharedPtr> hShared(97);
    hShared.setAt("s", SharedPtr(new Shared));
    {
        SharedPtr pKept = hShared.removeKey("s");
        EXPECT_EQ(1, Shared::s_nAlive);
        EXPECT_EQ(1, pKept.getRefCount());
    }
    EXPECT_EQ(0, Shared::s_nAlive);
    hShared.setAt("s", SharedPtr(new Shared));
    hShared.removeKey("s"); // result dropped at once
    EXPECT_EQ(0, Shared::s_nAlive);

    Hash<String, List<String> > hList(97);
    hList.setAt("l", List<String>("a", "b"));
    List<String> lRemoved = hList.removeKey("l");
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), toStrings(lRemoved));
    EXPECT_TRUE(hList.isEmpty());
}

TEST_F(HashTest, RemoveAllEmptiesAndKeepsBuckets)
{
    Plain aPlain[3] = {Plain(1), Plain(2), Plain(3)};
    Hash<String, Plain*> hPlain(97);
    hPlain.setAt("a", &aPlain[0]);
    hPlain.setAt("b", &aPlain[1]);
    hPlain.removeAll();
    EXPECT_TRUE(hPlain.isEmpty());
    EXPECT_FALSE(hPlain.hasKey("a"));
    EXPECT_EQ(97, hPlain.getTableSize());
    EXPECT_EQ(3, Plain::s_nAlive);
    hPlain.removeAll();
    hPlain.setAt("c", &aPlain[2]);
    EXPECT_EQ(&aPlain[2], hPlain.getAt("c"));

    Hash<String, SharedPtr> hShared(97);
    SharedPtr pKept(new Shared);
    hShared.setAt("kept", pKept);
    hShared.setAt("dropped", SharedPtr(new Shared));
    hShared.removeAll();
    EXPECT_EQ(1, Shared::s_nAlive);
    EXPECT_EQ(1, pKept.getRefCount());
}

TEST_F(HashTest, DeleteAllDeletesEachValueOnceInWalkOrder)
{
    Hash<String, Plain*> h(97);
    h.setAt("a", new Plain(1));
    h.setAt("abc", new Plain(2));
    h.setAt("c", new Plain(3));
    h.setAt("null", nullptr);
    h.deleteAll();
    EXPECT_EQ(0, Plain::s_nAlive);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), Plain::s_destroyed); // buckets 62, 53, 0
    EXPECT_TRUE(h.isEmpty());
    EXPECT_EQ(97, h.getTableSize());
    h.deleteAll();
    EXPECT_EQ(3u, Plain::s_destroyed.size());
}

// ---------------------------------------------------------------------------
// Destruction, key list and value list

TEST_F(HashTest, KeysAndValuesComeInBucketOrder)
{
    Hash<String, String> h(97);
    EXPECT_TRUE(h.getKeys().isEmpty());
    EXPECT_TRUE(h.getValues().isEmpty());
    h.setAt("a", "1");
    h.setAt("abc", "2");
    h.setAt("c", "3");
    EXPECT_EQ((std::vector<std::string>{"c", "abc", "a"}), toStrings(h.getKeys()));
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), toStrings(h.getValues()));

    // One bucket (31) keeps insertion order; removing and adding again
    // moves a key behind the others.
    Hash<String, String> hBucket(97);
    for (char const* psKey : {"bC", "b", "ab"})
        hBucket.setAt(psKey, psKey);
    EXPECT_EQ((std::vector<std::string>{"bC", "b", "ab"}), toStrings(hBucket.getKeys()));
    hBucket.removeKey("bC");
    hBucket.setAt("bC", "again");
    EXPECT_EQ((std::vector<std::string>{"b", "ab", "bC"}), toStrings(hBucket.getKeys()));

    // Changing the returned list leaves the table alone.
    List<String> lKeys = hBucket.getKeys();
    lKeys.removeAll();
    EXPECT_EQ(3, countEntries(hBucket));
}

TEST_F(HashTest, ValueListsOutliveTheTable)
{
    List<SharedPtr> lShared;
    List<Plain*> lPlain;
    Plain plain(1);
    {
        Hash<String, SharedPtr> hShared(97);
        hShared.setAt("s", SharedPtr(new Shared));
        lShared = hShared.getValues();
        Hash<String, Plain*> hPlain(97);
        hPlain.setAt("p", &plain);
        lPlain = hPlain.getValues();
    }
    EXPECT_EQ(1, Shared::s_nAlive);
    EXPECT_EQ(1, lShared[0].getRefCount());
    EXPECT_EQ(&plain, lPlain.getAt(0));
    lPlain.removeAll();
    EXPECT_EQ(1, Plain::s_nAlive);
}

TEST_F(HashTest, DestructionReleasesWhatTheTableOwns)
{
    Plain plain(1);
    SharedPtr pKept(new Shared);
    {
        Hash<String, SharedPtr> hShared(97);
        hShared.setAt("last", SharedPtr(new Shared));
        hShared.setAt("kept", pKept);
        Hash<String, Plain*> hPlain(97);
        hPlain.setAt("p", &plain);
        Hash<int, List<SharedPtr> > hList(97);
        hList[1].addTail(SharedPtr(new Shared));
        Hash<SharedPtr, int> hKeyed(97);
        hKeyed.setAt(SharedPtr(new Shared), 1);
        EXPECT_EQ(4, Shared::s_nAlive);
    }
    EXPECT_EQ(1, Shared::s_nAlive);
    EXPECT_EQ(1, pKept.getRefCount());
    EXPECT_EQ(1, Plain::s_nAlive);

    // Deleted through a pointer, as owners that made it with new do.
    Hash<unsigned long, unsigned long>* pTable = new Hash<unsigned long, unsigned long>(97);
    pTable->setAt(1, 2);
    KEL::RefCountedObject* pBase = pTable;
    delete pBase;
}

Hash<String, String> buildTable()
{
    Hash<String, String> h(97);
    h.setAt("built", "yes");
    return h;
}

TEST_F(HashTest, ATableCanBeHandedOutByValue)
{
    Hash<String, String> h(buildTable());
    EXPECT_EQ(String("yes"), h.getAt("built"));
    Hash<String, String> moved(std::move(h));
    EXPECT_EQ(String("yes"), moved.getAt("built"));
    EXPECT_TRUE(h.isEmpty());
    EXPECT_EQ(0, h.getTableSize());
    EXPECT_FALSE(h.hasKey("built"));
    EXPECT_THROW(h.setAt("x", "y"), KEL::AssertFailException);
    h.setTableSize(5);
    h.setAt("x", "y");
    EXPECT_EQ(String("y"), h.getAt("x"));
}

// ---------------------------------------------------------------------------
// Kinds of key and value

struct Mode {};
Mode* makeMode(List<String> const&)
{
    return nullptr;
}

TEST_F(HashTest, EveryKindOfKeyFindsReplacesAndRemoves)
{
    Hash<String, bool> hText(97);
    Hash<int, void*> hNumber(97);
    Hash<Plain*, String> hAddress(97);
    Hash<SharedPtr, bool> hShared(97);
    Plain plain(1);
    SharedPtr pShared(new Shared);
    int nData = 0;

    hText.setAt("Door", true);
    hText.setAt("door", false);
    hText.setAt("Door", false);
    EXPECT_FALSE(hText.getAt("Door"));
    EXPECT_FALSE(hText.removeKey("Door"));
    EXPECT_TRUE(hText.hasKey("door"));
    EXPECT_FALSE(hText.hasKey("Door"));

    hNumber.setAt(-5, &nData);
    hNumber.setAt(-5, nullptr);
    EXPECT_EQ(nullptr, hNumber.getAt(-5));
    hNumber.removeKey(-5);
    EXPECT_TRUE(hNumber.isEmpty());

    hAddress.setAt(&plain, "one");
    hAddress.setAt(&plain, "two");
    EXPECT_EQ(String("two"), hAddress.removeKey(&plain));
    EXPECT_TRUE(hAddress.isEmpty());

    hShared.setAt(pShared, true);
    EXPECT_TRUE(hShared.getAt(pShared));
    hShared.removeKey(pShared);
    EXPECT_EQ(1, pShared.getRefCount());

    Hash<String, Mode* (*)(List<String> const&)> hFactories(97);
    hFactories.setAt("mode", &makeMode);
    EXPECT_EQ(&makeMode, hFactories.getAt("mode"));
}

TEST_F(HashTest, OnlyDeleteAllDeletesPointerValues)
{
    {
        Hash<int, Plain*> hOwned(97);
        Hash<int, Plain*> hBorrowed(97);
        for (int i = 0; i < 10; ++i) {
            hOwned.setAt(i, new Plain(i));
            hBorrowed.setAt(i, hOwned.getAt(i));
        }
        hBorrowed.removeAll();
        EXPECT_EQ(10, Plain::s_nAlive);
        hOwned.deleteAll();
    }
    EXPECT_EQ(0, Plain::s_nAlive);
    EXPECT_EQ(10u, Plain::s_destroyed.size());
}

} // namespace
