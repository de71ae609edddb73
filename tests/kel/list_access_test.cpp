// KEL::List: construction, access by index and the index cache, insertion,
// removal, clearing, the built-in iterator, the element loop, and what each
// kind of element makes the list do.
#include "kel/list_impl.h"

#include "list_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using KEL::List;
using KEL::SmartPtr;
using KEL::String;
using namespace listtest;

typedef std::vector<int> Ints;
typedef std::vector<std::string> Texts;

// ---------------------------------------------------------------------------
// Construction

TEST(ListConstruct, NewListIsEmpty)
{
    // Never started, the iterator has index -1; after seekFirst on an empty list it has 0 instead.
    Probe<int> l;
    EXPECT_EQ(0, l.getLength());
    EXPECT_EQ(0, l.size());
    EXPECT_TRUE(l.isEmpty());
    EXPECT_TRUE(l.atEnd());
    EXPECT_FALSE(l.isCacheValid());
    EXPECT_EQ(-1, l.iterIndex());
    EXPECT_EQ(nullptr, l.head());
    EXPECT_EQ(nullptr, l.tail());
    // A list counts the smart pointers that hold it, and none does here.
    EXPECT_EQ(0, l.getRefCount());
    EXPECT_EQ(indexMessage(0, 0), fatalMessage([&] { l.getAt(0); }));
}

TEST(ListConstruct, ValueConstructorsKeepArgumentOrder)
{
    // A single argument is an element, not a length: this list holds one 7.
    EXPECT_EQ(Ints({7}), elements(Probe<int>(7)));
    EXPECT_EQ(Ints({1, 2}), elements(Probe<int>(1, 2)));
    EXPECT_EQ(Ints({1, 2, 3}), elements(Probe<int>(1, 2, 3)));
    EXPECT_EQ(Texts({"a", "b", "c", "d"}), texts(Probe<String>("a", "b", "c", "d")));
    EXPECT_EQ(Texts({"a", "b", "c", "d", "e"}), texts(Probe<String>("a", "b", "c", "d", "e")));
    EXPECT_EQ(Texts({"a", "b", "c", "d", "e", "f"}), texts(Probe<String>("a", "b", "c", "d", "e", "f")));
    // Equal strings are kept, each as its own copy.
    Probe<String> nine("a", "b", "a", "c", "d", "e", "f", "g", "a");
    EXPECT_EQ(Texts({"a", "b", "a", "c", "d", "e", "f", "g", "a"}), texts(nine));
    EXPECT_TRUE(chainIsConsistent(nine));
    EXPECT_FALSE(nine.isCacheValid());
}

TEST(ListConstruct, CopyIsIndependentAndStartsFresh)
{
    Probe<String> src("x", "y", "z");
    // The source gets a running iterator and a valid cache first, so the checks below can tell
    // that the copy took over neither.
    src.seekFirst();
    src.getAt(1);
    Probe<String> copy(src);
    EXPECT_EQ(Texts({"x", "y", "z"}), texts(copy));
    EXPECT_TRUE(chainIsConsistent(copy));
    EXPECT_FALSE(copy.isCacheValid());
    EXPECT_TRUE(copy.atEnd());
    EXPECT_EQ(0, copy.getRefCount());
    // The copy's reads went through the source's cache.
    EXPECT_EQ(2, src.cacheIndex());

    // Changing both the chain and an element of the copy shows that nodes and values are separate
    // from the source's.
    copy.addTail("w");
    copy[0] = "changed";
    EXPECT_EQ(Texts({"x", "y", "z"}), texts(src));
    EXPECT_EQ(Texts({"changed", "y", "z", "w"}), texts(copy));
}

// ---------------------------------------------------------------------------
// The index error and the index cache

// Fixture: [10, 20, 30] with the cache on index 1 and the iterator on 20.
class ListIndexError : public ::testing::Test {
protected:
    void SetUp() override
    {
        l.addTail(10);
        l.addTail(20);
        l.addTail(30);
        l.seekFirst();
        l.seekNext();
        // Comes last, because adding elements invalidates the cache.
        l.getNode(1);
    }
    Probe<int> l;
};

TEST_F(ListIndexError, BadIndexesThrowBeforeAnythingChanges)
{
    struct Case {
        char const* szWhat;
        std::function<void(Probe<int>&)> op;
        int nIndex; // index in the message (the length is always 3)
        int nCache; // the cache afterwards: only a lookup that succeeded moves it
    };
    // addAt looks up the node before the new place, so its message gives the index minus one: 5
    // becomes 4 and -1 becomes -2. swap looks up its first index first: swap(0, 9) has already
    // moved the cache to 0 when 9 fails, while swap(-1, 0) fails at once and leaves it on 1.
    Case const aCases[] = {
        {"getAt(-1)", [](Probe<int>& x) { x.getAt(-1); }, -1, 1},
        {"getAt(3)", [](Probe<int>& x) { x.getAt(3); }, 3, 1},
        {"getNode(99)", [](Probe<int>& x) { x.getNode(99); }, 99, 1},
        {"operator[](3)", [](Probe<int>& x) { x[3] = 5; }, 3, 1},
        {"getAtRef(-7)", [](Probe<int>& x) { x.getAtRef(-7); }, -7, 1},
        {"getIndexPosition(3)", [](Probe<int>& x) { x.getIndexPosition(3); }, 3, 1},
        {"remove(3)", [](Probe<int>& x) { x.remove(3); }, 3, 1},
        {"addAt(5)", [](Probe<int>& x) { x.addAt(5, 1); }, 4, 1},
        {"addAt(-1)", [](Probe<int>& x) { x.addAt(-1, 1); }, -2, 1},
        {"setAt(3)", [](Probe<int>& x) { x.setAt(3, 1); }, 3, 1},
        {"swap(0, 9)", [](Probe<int>& x) { x.swap(0, 9); }, 9, 0},
        {"swap(-1, 0)", [](Probe<int>& x) { x.swap(-1, 0); }, -1, 1},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Puts the cache back on 1 for each case, as swap(0, 9) leaves it on 0.
        l.getNode(1);
        EXPECT_EQ(indexMessage(c.nIndex, 3), fatalMessage([&] { c.op(l); }));
        // Reading the elements this way must not move the cache, whose index is checked two lines
        // further down.
        EXPECT_EQ(Ints({10, 20, 30}), elements(l));
        EXPECT_TRUE(chainIsConsistent(l));
        EXPECT_EQ(c.nCache, l.cacheIndex());
        EXPECT_EQ(20, l.getCurrent());
    }
}

TEST_F(ListIndexError, IsAFatalErrorRaisedFromTheListHeader)
{
    try {
        l.getAt(3);
        // Reached only if getAt did not throw; FAIL ends the test here.
        FAIL() << "no exception";
    } catch (KEL::Exception const& e) {
        EXPECT_STREQ("FatalErrorException", e.getClassName());
        // Looks for part of the path only, so the folder of the sources does not matter.
        EXPECT_NE(nullptr, strstr(e.getFile(), "list_impl"));
    }
}

TEST(ListEmptyEnds, HeadTailPopAndIteratorFailWithTheIndexError)
{
    Probe<int> l;
    EXPECT_EQ(indexMessage(0, 0), fatalMessage([&] { l.getHead(); }));
    // The tail is asked for as length minus one, which is -1 on an empty list. Head and pop ask
    // for index 0.
    EXPECT_EQ(indexMessage(-1, 0), fatalMessage([&] { l.getTail(); }));
    EXPECT_EQ(indexMessage(0, 0), fatalMessage([&] { l.pop(); }));
    // The iterator at the end reports its own index.
    EXPECT_EQ(indexMessage(-1, 0), fatalMessage([&] { l.getCurrent(); }));
    // Stepping past the only element leaves the iterator at index 1, the length of the list, and
    // removeCurrent reports that index.
    l.addTail(1);
    l.seekFirst();
    l.seekNext();
    EXPECT_EQ(indexMessage(1, 1), fatalMessage([&] { l.removeCurrent(); }));
    EXPECT_EQ(Ints({1}), elements(l));
}

// The cache holds an index and its node. A lookup at that index or above walks on from the node,
// one below starts again at the head. Each lookup that succeeds becomes the new cache.
TEST(ListCache, LookupWalksForwardFromTheCacheOrFromTheHead)
{
    Probe<int> l;
    std::vector<Probe<int>::Node*> nodes;
    // addTail returns the new node as a void pointer; the cast gives back its type, so that
    // nodes[i] is the true node of index i.
    for (int i = 0; i < 10; ++i)
        nodes.push_back(static_cast<Probe<int>::Node*>(l.addTail(i)));

    // Plant the node of index 0 as if it were index 5: a lookup at or above
    // 5 then starts from the planted node, one below 5 from the head.
    l.plantCache(5, nodes[0]);
    EXPECT_EQ(nodes[0], l.getNode(5)); // no step
    EXPECT_EQ(nodes[2], l.getNode(7)); // two steps from the planted node
    EXPECT_EQ(7, l.cacheIndex());
    EXPECT_EQ(nodes[2], l.getNode(7)); // again: no step
    // Index 4 is below the cached 7, so the walk starts at the head and finds the true node. This
    // also replaces the planted pairing.
    EXPECT_EQ(nodes[4], l.getNode(4)); // below the cache: from the head
    EXPECT_EQ(4, l.cacheIndex());
    EXPECT_EQ(nodes[4], l.cacheNode());

    // An invalid cache is never read, whatever node it still names.
    l.plantCache(-1, nodes[8]);
    // If -1 were taken as a real index, the walk would make 9 - (-1) = 10 steps from nodes[8] and
    // run off the end.
    EXPECT_EQ(nodes[9], l.getNode(9));
    EXPECT_TRUE(l.isCacheValid());
    // Only the index marks the cache as invalid. The node pointer may be stale after that, so code
    // must check the index before using it.
    l.invalidateCache();
    EXPECT_FALSE(l.isCacheValid());
    EXPECT_EQ(nodes[9], l.cacheNode()); // left as it was

    // getTail and getHead read the ends without touching the cache.
    l.getNode(3);
    EXPECT_EQ(9, l.getTail());
    EXPECT_EQ(0, l.getHead());
    EXPECT_EQ(3, l.cacheIndex());
}

// A cached node may be gone or have another index once the chain changes, so the operations listed
// here drop the cache instead of correcting it. A new operation that links, unlinks or reorders
// nodes belongs in this table.
TEST(ListCache, EveryChangeOfTheChainInvalidatesIt)
{
    struct Case {
        char const* szWhat;
        std::function<void(Probe<int>&)> op;
    };
    // The values start out in order, so sort has nothing to move here and is still expected to
    // drop the cache. removeValue(2) takes a value, remove(2) an index.
    Case const aCases[] = {
        {"addTail", [](Probe<int>& x) { x.addTail(9); }},
        {"addHead", [](Probe<int>& x) { x.addHead(9); }},
        {"addAfter", [](Probe<int>& x) { x.addAfter(x.getNode(1), 9); }},
        {"addAt", [](Probe<int>& x) { x.addAt(2, 9); }},
        {"push", [](Probe<int>& x) { x.push(9); }},
        {"pop", [](Probe<int>& x) { x.pop(); }},
        {"remove(int)", [](Probe<int>& x) { x.remove(2); }},
        {"remove(void*)", [](Probe<int>& x) { x.remove(x.getIndexPosition(0)); }},
        {"removeValue", [](Probe<int>& x) { x.removeValue(2); }},
        {"removeCurrent", [](Probe<int>& x) { x.seekFirst(); x.removeCurrent(); }},
        {"removeAll", [](Probe<int>& x) { x.removeAll(); }},
        {"invert", [](Probe<int>& x) { x.invert(); }},
        {"sort", [](Probe<int>& x) { x.sort(); }},
        {"prepend", [](Probe<int>& x) { x.prepend(List<int>(7)); }},
        {"append", [](Probe<int>& x) { x.append(List<int>(7)); }},
        {"operator=", [](Probe<int>& x) { x = List<int>(7, 8); }},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Probe<int> m(1, 2, 3);
        // Makes the cache valid first; without this the check after the operation would prove
        // nothing.
        m.getNode(2);
        c.op(m);
        EXPECT_FALSE(m.isCacheValid());
        EXPECT_TRUE(chainIsConsistent(m));
    }
}

// Storing a new value leaves the nodes where they are, so a cached node keeps its index.
TEST(ListCache, ReplacingInPlaceKeepsIt)
{
    Probe<int> l(1, 2, 3);
    l[1] = 5;
    EXPECT_EQ(1, l.cacheIndex());
    l.setAt(2, 6);
    EXPECT_EQ(2, l.cacheIndex());
    // Swaps the values 1 and 5. The lookups go to index 0, then to index 1, and the second one is
    // what the cache keeps.
    l.swap(0, 1);
    EXPECT_EQ(1, l.cacheIndex()); // left at the second index
    EXPECT_EQ(Ints({5, 1, 6}), elements(l));
}

// ---------------------------------------------------------------------------
// Insertion

TEST(ListInsert, AddAfterPlacesTheNodeAndReturnsIt)
{
    struct Case {
        char const* szWhat;
        int nAfter; // index of the node to insert after, -1 for null
        Ints expected;
    };
    // A null handle means "before everything", so the value becomes the new head.
    Case const aCases[] = {
        {"null", -1, {9, 1, 2}},
        {"after the head", 0, {1, 9, 2}},
        {"after the tail", 1, {1, 2, 9}},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Probe<int> l(1, 2);
        void* pIter = l.seekFirst();
        // The lookup also makes the cache valid, so for the two cases with a node the later check
        // shows that addAfter dropped it.
        void* pAfter = c.nAfter < 0 ? nullptr : l.getIndexPosition(c.nAfter);
        void* pNew = l.addAfter(pAfter, 9);
        EXPECT_EQ(c.expected, elements(l));
        EXPECT_TRUE(chainIsConsistent(l));
        // Reading by handle goes straight to the node. It does not fill the cache, as the next
        // check confirms.
        EXPECT_EQ(9, l.getAt(pNew));
        EXPECT_FALSE(l.isCacheValid());
        EXPECT_EQ(pIter, l.iterNode()); // the iterator did not move
        EXPECT_EQ(1, l.getCurrent());
    }
}

// A single node is head and tail at once and has no neighbours. Later insertions and removals rely
// on both ends and both links being set this way.
TEST(ListInsert, AddTailOnEmptyMakesOneNode)
{
    Probe<int> l;
    void* p = l.addTail(4);
    EXPECT_EQ(p, l.head());
    EXPECT_EQ(p, l.tail());
    EXPECT_EQ(nullptr, l.head()->m_pNext);
    EXPECT_EQ(nullptr, l.head()->m_pPrev);
    EXPECT_EQ(1, l.getLength());
}

TEST(ListInsert, AddAtPutsTheValueAtTheIndex)
{
    Probe<int> e;
    // Index 0 of an empty list is valid: it needs no node before it.
    e.addAt(0, 5);
    EXPECT_EQ(Ints({5}), elements(e));

    struct Case {
        int nIndex;
        Ints expected;
    };
    // The index may equal the length, which appends: index 2 in a list of two elements.
    Case const aCases[] = {{0, {9, 1, 2}}, {1, {1, 9, 2}}, {2, {1, 2, 9}}};
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.nIndex);
        Probe<int> l(1, 2);
        void* p = l.addAt(c.nIndex, 9);
        EXPECT_EQ(c.expected, elements(l));
        EXPECT_EQ(c.nIndex, l.indexOf(9));
        EXPECT_EQ(9, l.getAt(p));
        EXPECT_TRUE(chainIsConsistent(l));
    }
}

// push adds at the head, and pop takes from the head. So push with pop returns the newest element
// first, and addTail with pop the oldest.
TEST(ListInsert, PushAndPopMakeAStackAddTailAndPopAQueue)
{
    Probe<String> stack;
    stack.push("a");
    stack.push("b");
    // pop returns a String by value. The temporary lives until the whole statement ends, so its
    // characters can still be compared.
    EXPECT_STREQ("b", stack.pop());
    EXPECT_STREQ("a", stack.pop());
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_TRUE(chainIsConsistent(stack));

    Probe<String> queue;
    queue.addTail("a");
    queue.addTail("b");
    EXPECT_STREQ("a", queue.getHead());
    EXPECT_STREQ("b", queue.getTail());
    EXPECT_STREQ("a", queue.pop());
    EXPECT_STREQ("b", queue.pop());
}

TEST(ListInsert, IteratorDoesNotSeeTailInsertionsUntilItMoves)
{
    Probe<int> l(1);
    l.seekFirst();
    l.addTail(2);
    EXPECT_EQ(1, l.getCurrent());
    // The step follows the links as they are now, so the element added after seekFirst is found.
    l.seekNext();
    EXPECT_EQ(2, l.getCurrent());
    l.seekNext();
    EXPECT_TRUE(l.atEnd());
    l.addTail(3); // an iterator at the end stays at the end
    EXPECT_TRUE(l.atEnd());
    // At the end there is no node to step from, so the new tail stays unseen. A walk that should
    // include it has to start again with seekFirst.
    EXPECT_EQ(nullptr, l.seekNext());
}

// ---------------------------------------------------------------------------
// Removal

TEST(ListRemove, RemovingAnyNodeKeepsTheChainConsistent)
{
    struct Case {
        char const* szWhat;
        Ints start;
        int nIndex;
        Ints expected;
    };
    // One case for each way of relinking: with only a next node, with two neighbours, with only a
    // previous node, and with none, where both ends become null.
    Case const aCases[] = {
        {"head", {1, 2, 3}, 0, {2, 3}},
        {"middle", {1, 2, 3}, 1, {1, 3}},
        {"tail", {1, 2, 3}, 2, {1, 2}},
        {"only", {1}, 0, {}},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // remove has two forms, one for an index and one for a node handle. Both have to unlink
        // and return the same value.
        for (bool bByHandle : {false, true}) {
            Probe<int> l;
            for (int v : c.start)
                l.addTail(v);
            int nRemoved = bByHandle ? l.remove(l.getIndexPosition(c.nIndex)) : l.remove(c.nIndex);
            EXPECT_EQ(c.start[c.nIndex], nRemoved);
            EXPECT_EQ(c.expected, elements(l));
            EXPECT_TRUE(chainIsConsistent(l));
            EXPECT_FALSE(l.isCacheValid());
        }
    }
}

TEST(ListRemove, NullHandleIsAnAssertion)
{
    Probe<int> l(1, 2);
    // The cast picks the form that takes a handle. The assertion fires before anything is
    // unlinked, so both elements remain.
    EXPECT_THROW(l.remove(static_cast<void*>(nullptr)), KEL::AssertFailException);
    EXPECT_EQ(Ints({1, 2}), elements(l));
}

// The iterator must not be left on a deleted node. When its node goes, it moves to the one behind
// it, or to the end if there is none.
TEST(ListRemove, RemovingTheIteratorsNodeByHandleMovesTheIteratorOn)
{
    Probe<int> l(1, 2, 3);
    l.seekFirst();
    l.seekNext();
    l.remove(1);
    EXPECT_EQ(3, l.getCurrent());
    // The list is now [1, 3] with the iterator on 3, its tail, so this removal leaves no node to
    // move to.
    l.remove(l.getIndexPosition(1));
    EXPECT_TRUE(l.atEnd());
}

TEST(ListRemove, RemoveAllOnEmptyAndOnFullList)
{
    Probe<int> l;
    l.removeAll();
    EXPECT_TRUE(l.isEmpty());
    EXPECT_TRUE(l.atEnd());
    EXPECT_FALSE(l.isCacheValid());

    Probe<int> m(1, 2, 3);
    // The iterator and the cache both point at nodes first, so the checks show that clearing
    // resets them rather than leaving them on deleted nodes.
    m.seekFirst();
    m.getNode(2);
    m.removeAll();
    EXPECT_TRUE(chainIsConsistent(m));
    EXPECT_TRUE(m.atEnd());
    EXPECT_FALSE(m.isCacheValid());
    m.addTail(4); // still usable
    EXPECT_EQ(Ints({4}), elements(m));
}

// ---------------------------------------------------------------------------
// The built-in iterator

TEST(ListIterator, EmptyList)
{
    Probe<int> l;
    EXPECT_EQ(nullptr, l.seekFirst());
    EXPECT_TRUE(l.atEnd());
    // The end has the length as its index, which is 0 here.
    EXPECT_EQ(0, l.iterIndex());
    EXPECT_EQ(nullptr, l.seekNext());
    EXPECT_EQ(0, l.iterIndex()); // at the end nothing moves
}

TEST(ListIterator, WalkThatRemovesSomeNodes)
{
    Probe<String> l("a", "b", "c");
    std::vector<std::string> visited;
    std::vector<int> indexes;
    // The loop header makes no step. The body must either step or remove, and doing both would
    // skip the element after the removed one.
    for (l.seekFirst(); !l.atEnd();) {
        // Takes a copy, because the node and its text are gone after removeCurrent.
        String s = l.getCurrent();
        visited.push_back((char const*)s);
        indexes.push_back(l.iterIndex());
        if (s == "b") {
            // Removing moves the iterator to the next node and leaves its index alone, so "c" is
            // current at once.
            EXPECT_STREQ("b", l.removeCurrent());
            EXPECT_STREQ("c", l.getCurrent());
        } else {
            l.seekNext();
        }
    }
    EXPECT_EQ(Texts({"a", "b", "c"}), visited);
    EXPECT_EQ(Ints({0, 1, 1}), indexes); // c took b's index
    EXPECT_EQ(Texts({"a", "c"}), texts(l));
    EXPECT_TRUE(chainIsConsistent(l));

    // removeCurrent on the tail ends the walk; on every node empties the list.
    l.seekFirst();
    l.seekNext();
    l.removeCurrent();
    EXPECT_TRUE(l.atEnd());
    Probe<int> m(1, 2, 3);
    // No step is needed: each removal brings the next node under the iterator until none is left.
    for (m.seekFirst(); !m.atEnd();)
        m.removeCurrent();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_TRUE(chainIsConsistent(m));
}

// The pointers returned by the iterator and by getIndexPosition are the same node handles, so
// either can be passed to getAt, remove or addAfter.
TEST(ListIterator, ReturnsNodeHandles)
{
    Probe<int> l(1, 2);
    void* p0 = l.seekFirst();
    void* p1 = l.seekNext();
    EXPECT_EQ(l.getIndexPosition(0), p0);
    EXPECT_EQ(l.getIndexPosition(1), p1);
    EXPECT_EQ(2, l.getAt(p1));
    EXPECT_EQ(nullptr, l.seekNext());
    // One past the last index, the same as the length.
    EXPECT_EQ(2, l.iterIndex());
}

TEST(ListIterator, ClearingSendsItToTheEnd)
{
    Probe<int*> l;
    int a = 0;
    // The list gets the address of a local variable. That is fine with removeAll, which drops the
    // pointers and does not delete what they point to.
    l.addTail(&a);
    l.seekFirst();
    l.removeAll();
    EXPECT_TRUE(l.atEnd());

    Probe<Plain*> d;
    d.addTail(new Plain(1));
    d.seekFirst();
    d.deleteAll();
    EXPECT_TRUE(d.atEnd());
    // The log of destroyed objects is shared between tests, so this one empties it for the next.
    destroyed().clear();
}

// ---------------------------------------------------------------------------
// Element kinds

TEST(ListValues, CopiesAreMadeAndDestroyedWithTheNodes)
{
    // The counters are static and keep their values from earlier tests, so they are set before
    // use.
    Counted::s_nLive = 0;
    {
        Probe<Counted> l;
        l.addTail(Counted(1));
        l.addTail(Counted(2));
        l.addTail(Counted(3));
        // The temporaries passed to addTail are gone by now; what lives are the copies in the
        // nodes.
        EXPECT_EQ(3, Counted::s_nLive);

        Counted::s_nCopies = 0;
        Counted c = l.getAt(1);
        EXPECT_EQ(1, Counted::s_nCopies); // one copy per getAt
        // getAt returned a copy, so this change must not reach the list. The change through
        // operator[] below must, as that gives a reference to the element itself.
        c.m_nValue = 99;
        EXPECT_EQ(2, l.getAt(1).m_nValue);
        l[1].m_nValue = 42; // in place
        EXPECT_EQ(42, l.getAt(1).m_nValue);
        EXPECT_EQ(&l[1], &l.getAtRef(1));

        l.remove(0);
        EXPECT_EQ(3, Counted::s_nLive); // two in the list, plus c
    }
    // Leaving the block destroyed c and the list with its two remaining elements.
    EXPECT_EQ(0, Counted::s_nLive);
}

TEST(ListStrings, EachReadIsASeparateString)
{
    Probe<String> l("door", "key");
    String a = l.getAt(0);
    String b = l.getAt(0);
    // Compares addresses, not texts: each read has its own buffer, so changing one string cannot
    // change another or the list's element.
    EXPECT_NE((char const*)a, (char const*)b);
    EXPECT_NE((char const*)a, (char const*)l[0]);
    a += "way";
    EXPECT_STREQ("door", l.getAt(0));
    EXPECT_STREQ("door", l.remove(0)); // the removed text outlives its node
}

// Objects write their number to a shared log when they are destroyed. It is emptied before and
// after each test, so the order checked belongs to that test alone.
class ListSmartPtr : public ::testing::Test {
protected:
    void SetUp() override { destroyed().clear(); }
    void TearDown() override { destroyed().clear(); }
};

TEST_F(ListSmartPtr, ReadsAndRemovalsTakeTheirOwnReferences)
{
    SmartPtr<Tracked> p(new Tracked(1));
    Probe<SmartPtr<Tracked> > l;
    l.addTail(p);
    // One reference is held by p and one by the copy in the list.
    EXPECT_EQ(2, p.getRefCount());
    {
        SmartPtr<Tracked> q = l.getAt(0);
        EXPECT_EQ(3, p.getRefCount());
    }
    EXPECT_EQ(2, p.getRefCount());
    EXPECT_EQ(1, l[0]->m_nId);
    EXPECT_EQ(2, p.getRefCount()); // operator[] copies nothing

    // An object whose only reference is the list's lives on in the
    // removed copy, until that copy goes.
    l.addTail(SmartPtr<Tracked>(new Tracked(2)));
    {
        // The list gives up its reference and r holds the only one left, so the object is
        // destroyed at the end of this block and not inside remove.
        SmartPtr<Tracked> r = l.remove(1);
        EXPECT_TRUE(destroyed().empty());
        EXPECT_EQ(1, r.getRefCount());
    }
    EXPECT_EQ(Ints({2}), destroyed());
}

TEST_F(ListSmartPtr, ClearingAndDestroyingDropOneReferenceEachInListOrder)
{
    // This reference from outside keeps the object alive, so the number 0 must never appear in the
    // log and the count must come back to 1.
    SmartPtr<Tracked> kept(new Tracked(0));
    {
        Probe<SmartPtr<Tracked> > l;
        l.addTail(SmartPtr<Tracked>(new Tracked(1)));
        l.addTail(kept);
        l.addTail(SmartPtr<Tracked>(new Tracked(2)));
        l.addTail(SmartPtr<Tracked>(new Tracked(3)));
        l.addTail(SmartPtr<Tracked>()); // null elements are fine
        l.removeAll();
        // The log shows the order as well: the head goes first. The kept object and the null
        // element leave no entry.
        EXPECT_EQ(Ints({1, 2, 3}), destroyed());
        EXPECT_EQ(1, kept.getRefCount());

        // Filled a second time and not cleared, so that the destructor of the list has to release
        // the elements.
        l.addTail(SmartPtr<Tracked>(new Tracked(4)));
        l.addTail(kept);
    }
    EXPECT_EQ(Ints({1, 2, 3, 4}), destroyed());
    EXPECT_EQ(1, kept.getRefCount());
}

TEST_F(ListSmartPtr, ListHeldBySmartPointerDiesWithItsLastReference)
{
    typedef List<SmartPtr<Tracked> > Row;
    SmartPtr<Tracked> kept(new Tracked(0));
    SmartPtr<Row> pRow(new Row(SmartPtr<Tracked>(new Tracked(1)), kept));
    SmartPtr<Row> pOther = pRow;
    EXPECT_EQ(2, pRow.getRefCount());
    // Drops one of two references. The list and its elements must stay as long as pOther holds it.
    pRow = SmartPtr<Row>();
    EXPECT_TRUE(destroyed().empty());
    // The last reference deletes the list, which then releases its elements: object 1 had no other
    // holder and goes, kept stays.
    pOther = SmartPtr<Row>();
    EXPECT_EQ(Ints({1}), destroyed());
    EXPECT_EQ(1, kept.getRefCount());
}

class ListRawPointers : public ::testing::Test {
protected:
    void SetUp() override { destroyed().clear(); }
    void TearDown() override { destroyed().clear(); }
};

// With raw pointers the list does not own the objects. Removing, clearing and destroying it drop
// the pointers only, and deleteAll is the one call here that deletes.
TEST_F(ListRawPointers, RemovalClearingAndDestructionNeverDelete)
{
    Plain a(1), b(2);
    {
        Probe<Plain*> l;
        l.addTail(&a);
        l.addTail(&b);
        // The same pointer may be in the list twice.
        l.addTail(&a);
        EXPECT_EQ(&a, l.remove(2));
        l.removeValue(&b);
        l.removeAll();
        // Leaves one element for the destructor of the list to deal with.
        l.addTail(&b);
    }
    // Both objects are still alive at this point, so any entry in the log would come from a
    // deletion by the list.
    EXPECT_TRUE(destroyed().empty());
}

TEST_F(ListRawPointers, DeleteAllThroughVirtualDestructorsHeadFirstSkippingNull)
{
    Probe<VBase*> l;
    l.addTail(new VDerived(1));
    l.addTail(nullptr);
    l.addTail(new VBase(2));
    l.addTail(new VDerived(3));
    l.deleteAll();
    // VDerived(1) logs 1001 and then 1, because the destructor of the derived class runs before
    // that of its base. A missing 1001 or 1003 would mean that only the base part was destroyed.
    EXPECT_EQ(Ints({1001, 1, 2, 1003, 3}), destroyed());
    EXPECT_TRUE(chainIsConsistent(l));
    EXPECT_FALSE(l.isCacheValid());
    l.deleteAll(); // empty: nothing
    // The log still has the five entries of the first call, so nothing was deleted twice.
    EXPECT_EQ(5u, destroyed().size());
}

TEST_F(ListRawPointers, DeleteAllWithPlainDestructors)
{
    Probe<Plain*> l;
    for (int i = 1; i <= 3; ++i)
        l.addTail(new Plain(i));
    // The list is now 1, null, 2, 3; the null is passed over and the order of the others is kept.
    l.addAt(1, nullptr);
    l.deleteAll();
    EXPECT_EQ(Ints({1, 2, 3}), destroyed());
    EXPECT_TRUE(l.isEmpty());
}

// Each pointer owns a whole list of smart pointers. Deleting it has to run the full destructor of
// the nested list, so that every element loses its reference.
TEST_F(ListRawPointers, DeleteAllOfNestedListPointersDestroysEachListWhole)
{
    typedef List<SmartPtr<Tracked> > Layer;
    SmartPtr<Tracked> kept(new Tracked(0));
    Probe<Layer*> layers;
    layers.addTail(new Layer(SmartPtr<Tracked>(new Tracked(1)), kept));
    layers.addTail(new Layer(SmartPtr<Tracked>(new Tracked(2))));
    {
        // This copy is destroyed without deleteAll. Calling it on both lists would delete the
        // nested lists twice.
        Probe<Layer*> shared(layers); // copying shares the nested lists
        EXPECT_EQ(layers.getAt(0), shared.getAt(0));
    }
    EXPECT_TRUE(destroyed().empty());
    layers.deleteAll();
    EXPECT_EQ(Ints({1, 2}), destroyed());
    EXPECT_EQ(1, kept.getRefCount());
}

// Lists stored as values behave like any other value: copying the outer list copies the inner ones
// with their elements.
TEST(ListNested, ListsHeldByValueAreCopiedWhole)
{
    Probe<List<String> > outer;
    outer.addTail(List<String>("a", "b"));
    outer.addTail(List<String>("c"));
    Probe<List<String> > copy(outer);
    copy[0].addTail("x");
    EXPECT_EQ(2, outer[0].getLength());
    EXPECT_EQ(3, copy[0].getLength());
    EXPECT_STREQ("b", outer.getAt(0).getAt(1));
    // getAt returns a new list that no smart pointer holds, so its count is 0.
    EXPECT_EQ(0, outer.getAt(1).getRefCount());
}

// ---------------------------------------------------------------------------
// The element loop

namespace {
// Counts the calls, to show how often the loop evaluates its list argument.
int g_nListCalls = 0;
List<int> makeList()
{
    ++g_nListCalls;
    return List<int>(4, 5, 6);
}
} // namespace

TEST(ListForeach, VisitsEachElementOnceInOrder)
{
    Probe<String> l("a", "b", "c");
    String s;
    std::vector<std::string> seen;
    KEL_FOREACH(s, l)
    {
        seen.push_back((char const*)s);
        s = "changed"; // a copy: the list keeps its element
    }
    EXPECT_EQ(Texts({"a", "b", "c"}), seen);
    EXPECT_STREQ("changed", s);
    EXPECT_EQ(Texts({"a", "b", "c"}), texts(l));
    // The last lookup of the loop was for index 2. Going through the cache makes each one a single
    // step on, not a new walk from the head.
    EXPECT_EQ(2, l.cacheIndex()); // each element came through the cache

    // The variable keeps the last element given to it.
    KEL_FOREACH(s, l) {}
    EXPECT_STREQ("c", s);
}

// The number of rounds is fixed before the first one. A body that appends therefore cannot make
// the loop run forever, and does not see what it added.
TEST(ListForeach, LengthAndListAreTakenOnce)
{
    Probe<int> l(1, 2);
    int v = 0;
    Ints seen;
    KEL_FOREACH(v, l)
    {
        seen.push_back(v);
        // Appends 10 in the first round and 20 in the second.
        l.addTail(v * 10); // not visited
    }
    EXPECT_EQ(Ints({1, 2}), seen);
    EXPECT_EQ(Ints({1, 2, 10, 20}), elements(l));

    g_nListCalls = 0;
    seen.clear();
    // The list is a temporary here. It has to be kept for the whole loop, and building it again in
    // each round would give a count of three.
    KEL_FOREACH(v, makeList())
        seen.push_back(v);
    EXPECT_EQ(Ints({4, 5, 6}), seen);
    EXPECT_EQ(1, g_nListCalls);
}

TEST(ListForeach, BreakNestingAndEmptyLists)
{
    List<int> outer(1, 2, 3);
    List<int> inner(10, 20);
    List<int> empty;
    int a = -1, b = -1;
    Ints seen;
    // With a = 1 and a = 2 the inner loop stores a * 10 and leaves at b = 20; that break ends the
    // inner loop only. At a = 3 the outer loop stops, so a keeps the value 3.
    KEL_FOREACH(a, outer)
    {
        if (a == 3)
            break;
        KEL_FOREACH(b, inner)
        {
            if (b == 20)
                break;
            seen.push_back(a * b);
        }
    }
    EXPECT_EQ(Ints({10, 20}), seen);
    EXPECT_EQ(3, a);

    int c = 7;
    KEL_FOREACH(c, empty)
        ADD_FAILURE() << "visited an empty list";
    // With no element to assign, the variable keeps the value it had.
    EXPECT_EQ(7, c);

    // A body that shortens the list and then leaves at once is fine.
    List<int> l(1, 2, 3);
    KEL_FOREACH(c, l)
    {
        if (c == 2) {
            l.removeValue(c);
            // The break is required. The loop still counts on three elements, but only two are
            // left, so the next round would look up index 2 and raise the index error.
            break;
        }
    }
    EXPECT_EQ(2, l.getLength());
}

// The values chosen include 0 and null, which a plain condition would treat as false. The helper
// must return true for them as well.
TEST(ListForeach, HelperIsAlwaysTrue)
{
    EXPECT_TRUE(__kel_foreach_helper(0));
    EXPECT_TRUE(__kel_foreach_helper(static_cast<void*>(nullptr)));
    EXPECT_TRUE(__kel_foreach_helper(String()));
    EXPECT_TRUE(__kel_foreach_helper(SmartPtr<Tracked>()));
}
