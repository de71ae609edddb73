// KEL::List: assignment, append, prepend, invert, search, exchange and
// replacement by index, joining, and the merge sort.
#include "kel/list_impl.h"

#include "list_test_util.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using KEL::List;
using KEL::SmartPtr;
using KEL::String;
using namespace listtest;

typedef std::vector<int> Ints;
typedef std::vector<std::string> Texts;

// ---------------------------------------------------------------------------
// Assignment, append, prepend

TEST(ListAssign, ReplacesTheContents)
{
    // The target starts with one element and receives two, so the assignment has to change the
    // length as well as the values. Assigning an empty list then takes it back to no elements.
    Probe<String> target("x");
    target = Probe<String>("a", "b");
    EXPECT_EQ(Texts({"a", "b"}), texts(target));
    EXPECT_TRUE(chainIsConsistent(target));
    target = Probe<String>();
    EXPECT_TRUE(target.isEmpty());
    EXPECT_TRUE(chainIsConsistent(target));
}

TEST(ListAssign, ToItselfKeepsTheContents)
{
    Probe<String> l("a", "b", "c");
    List<String>& same = l;
    // Source and target are one object here. An assignment that emptied the target before copying
    // would find nothing left to copy and lose a, b and c.
    l = same;
    EXPECT_EQ(Texts({"a", "b", "c"}), texts(l));
    EXPECT_TRUE(chainIsConsistent(l));
}

TEST(ListAssign, ResetsIteratorAndCacheAndKeepsTheRefCount)
{
    // The list is held by a SmartPtr so that it has a reference count of its own, 1 here, which
    // can be checked after the assignment.
    SmartPtr<Probe<int> > pTarget(new Probe<int>(1, 2, 3));
    // These two calls put the iterator on an element and look up a node by index, so that the
    // checks below have an iterator position and a cached node to see dropped.
    pTarget->seekFirst();
    pTarget->getNode(1);
    *pTarget = List<int>(4, 5);
    EXPECT_TRUE(pTarget->atEnd());
    EXPECT_FALSE(pTarget->isCacheValid());
    // The count belongs to the object and not to its value. Were it copied from the temporary
    // list, pTarget would no longer match the number of pointers to its object.
    EXPECT_EQ(1, pTarget.getRefCount());
    EXPECT_EQ(Ints({4, 5}), elements(*pTarget));
}

TEST(ListAssign, SmartPointersDropOldReferencesFirstThenTakeNewOnes)
{
    // The log behind destroyed() is shared between tests, so entries left by an earlier test have
    // to go before this one compares it.
    destroyed().clear();
    SmartPtr<Tracked> a(new Tracked(1)), b(new Tracked(2)), c(new Tracked(3));
    Probe<SmartPtr<Tracked> > src(a, b, c);
    // Both Tracked objects are created as temporaries, so after this line the target holds the
    // last references to them.
    Probe<SmartPtr<Tracked> > target(SmartPtr<Tracked>(new Tracked(8)), SmartPtr<Tracked>(new Tracked(9)));
    target = src;
    // Dropping the old elements destroys 8 before 9, so the references are released from head to
    // tail.
    EXPECT_EQ(Ints({8, 9}), destroyed());
    // Three holders each: the local pointer, the element in src and the element in target. A
    // higher count would mean a reference that is never released.
    EXPECT_EQ(3, a.getRefCount());
    EXPECT_EQ(3, b.getRefCount());
    EXPECT_EQ(3, c.getRefCount());
    EXPECT_TRUE(target.getAt(2) == c);
    destroyed().clear();
}

TEST(ListAppend, AppendsCopiesInOrder)
{
    Probe<int> l(1, 2);
    Probe<int> other(3, 4);
    l.append(other);
    EXPECT_EQ(Ints({1, 2, 3, 4}), elements(l));
    EXPECT_EQ(Ints({3, 4}), elements(other));
    // Appending an empty list must leave the target as it was.
    l.append(List<int>());
    EXPECT_EQ(Ints({1, 2, 3, 4}), elements(l));

    Probe<String> self("x", "y");
    self.append(self); // the length is read first: the list doubles
    EXPECT_EQ(Texts({"x", "y", "x", "y"}), texts(self));
    EXPECT_TRUE(chainIsConsistent(self));
}

TEST(ListPrepend, PutsCopiesInFrontInTheirOrder)
{
    struct Case {
        Ints target;
        Ints other;
        Ints expected;
    };
    // The rows cover both lists filled, either one empty, and a source longer than the target. In
    // the first row 7 and 8 keep their order; adding each to the head in turn would give 8, 7, 1,
    // 2 instead.
    Case const aCases[] = {
        {{1, 2}, {7, 8}, {7, 8, 1, 2}},
        {{1, 2}, {}, {1, 2}},
        {{}, {7, 8}, {7, 8}},
        {{1}, {7, 8, 9}, {7, 8, 9, 1}},
    };
    for (Case const& c : aCases) {
        Probe<int> l, o;
        for (int v : c.target)
            l.addTail(v);
        for (int v : c.other)
            o.addTail(v);
        l.prepend(o);
        EXPECT_EQ(c.expected, elements(l));
        // The source is only copied from, so it must still hold its own elements.
        EXPECT_EQ(c.other, elements(o));
        EXPECT_TRUE(chainIsConsistent(l));
    }

    Probe<String> self("a", "b");
    // The list being read grows at its front during the call. The result must be exactly one extra
    // copy, neither an endless loop nor a copy of the new elements.
    self.prepend(self);
    EXPECT_EQ(Texts({"a", "b", "a", "b"}), texts(self));
    EXPECT_TRUE(chainIsConsistent(self));
}

// ---------------------------------------------------------------------------
// invert

TEST(ListInvert, ReversesInPlace)
{
    Probe<int> l(1, 2, 3);
    // The positions are noted before the inversion, so that the check further down can tell
    // relinked nodes from nodes whose values were exchanged.
    std::vector<void*> nodes = {l.getIndexPosition(0), l.getIndexPosition(1), l.getIndexPosition(2)};
    l.invert();
    EXPECT_EQ(Ints({3, 2, 1}), elements(l));
    EXPECT_TRUE(chainIsConsistent(l));
    // A cached pair of index and node is wrong once the order changes: the node that was at index
    // 2 is now at index 0.
    EXPECT_FALSE(l.isCacheValid());
    EXPECT_EQ(3, l.getHead());
    EXPECT_EQ(1, l.getTail());
    // Reads by position serve no stale node.
    EXPECT_EQ(3, l.getAt(0));
    EXPECT_EQ(2, l.getAt(1));
    EXPECT_EQ(1, l.getAt(2));
    EXPECT_EQ(nodes[2], l.getIndexPosition(0)); // the same nodes, relinked
    l.invert();
    EXPECT_EQ(Ints({1, 2, 3}), elements(l));

    // With no node or a single one there is no link to turn round, yet head, tail and links must
    // still agree afterwards.
    Probe<int> empty, one(5);
    empty.invert();
    one.invert();
    EXPECT_TRUE(chainIsConsistent(empty));
    EXPECT_EQ(Ints({5}), elements(one));
    EXPECT_TRUE(chainIsConsistent(one));
}

TEST(ListInvert, IteratorStaysOnItsElementAndFollowsTheNewOrder)
{
    Probe<int> l(1, 2, 3, 4);
    l.seekFirst();
    l.seekNext(); // on 2
    l.invert();   // 4 3 2 1
    // The iterator is tied to the node and not to the index. It stays on 2, whose successor was 3
    // before the inversion and is 1 after it, and one more step passes the tail.
    EXPECT_EQ(2, l.getCurrent());
    l.seekNext();
    EXPECT_EQ(1, l.getCurrent());
    l.seekNext();
    EXPECT_TRUE(l.atEnd());
}

// ---------------------------------------------------------------------------
// Search

TEST(ListSearch, FirstEqualElementWins)
{
    Probe<String> l("x", "y", "x");
    EXPECT_EQ(0, l.indexOf("x"));
    EXPECT_EQ(1, l.indexOf("y"));
    EXPECT_EQ(-1, l.indexOf("z"));
    // An absent value is reported as -1, on an empty list too, where 0 would be mistaken for the
    // first index.
    EXPECT_EQ(-1, Probe<int>().indexOf(0));

    // Only the first match goes: x, y, x becomes y, x. A value that is not there is no error and
    // changes nothing.
    l.removeValue("x");
    EXPECT_EQ(Texts({"y", "x"}), texts(l));
    l.removeValue("absent");
    EXPECT_EQ(Texts({"y", "x"}), texts(l));
}

TEST(ListSearch, StringsMatchExactly)
{
    Probe<String> l("Door");
    EXPECT_TRUE(l.containsValue("Door"));
    EXPECT_FALSE(l.containsValue("door"));
    EXPECT_FALSE(l.containsValue("Door "));
}

TEST(ListSearch, SmartPointersMatchByObjectNotContents)
{
    destroyed().clear();
    // twin carries the same number as a but is another object, so a search that compared contents
    // would wrongly find it.
    SmartPtr<Tracked> a(new Tracked(1)), twin(new Tracked(1));
    Probe<SmartPtr<Tracked> > l(a);
    EXPECT_EQ(0, l.indexOf(a));
    EXPECT_EQ(-1, l.indexOf(twin));
    l.removeValue(a);
    EXPECT_TRUE(l.isEmpty());
    // The element's reference is given back on removal, which leaves the one held by a itself.
    EXPECT_EQ(1, a.getRefCount());
}

TEST(ListSearch, FloatsUseTheirOwnEquality)
{
    Probe<float> l(0.0f, NAN, 2.0f);
    // Negative and positive zero compare equal, so index 0 matches. NaN is unequal even to itself,
    // so the value read from index 1 is not found there, and the search for 2.0 has to walk past
    // it.
    EXPECT_EQ(0, l.indexOf(-0.0f));
    EXPECT_EQ(-1, l.indexOf(l.getAt(1))); // not a number is never found
    EXPECT_EQ(2, l.indexOf(2.0f));
}

TEST(ListSearch, RemovingAPointerLeavesTheObject)
{
    destroyed().clear();
    // Both objects live on the stack, so a list that deleted what its pointers refer to would free
    // memory that never came from the heap. Of the two pointers to a, only the first is removed.
    Plain a(1), b(2);
    Probe<Plain*> l(&a, &b, &a);
    l.removeValue(&a);
    EXPECT_EQ(std::vector<Plain*>({&b, &a}), elements(l));
    EXPECT_TRUE(destroyed().empty());
}

// ---------------------------------------------------------------------------
// swap, setAt and the free swap

TEST(ListSwap, ExchangesValuesNotNodes)
{
    Probe<String> l("a", "b", "c");
    // The position of index 0 is kept to show that it is the same node after the exchange, now
    // holding c. Code that holds a position therefore sees its value change.
    void* pFirst = l.getIndexPosition(0);
    l.swap(0, 2);
    EXPECT_EQ(Texts({"c", "b", "a"}), texts(l));
    EXPECT_EQ(pFirst, l.getIndexPosition(0));
    EXPECT_TRUE(chainIsConsistent(l));

    Probe<String> empty;
    EXPECT_NO_THROW(empty.swap(5, 5)); // equal indexes are never looked up
    // Index 0 is valid and 9 is not. The check after this one shows that the failed call has not
    // written to the valid element.
    EXPECT_EQ(indexMessage(9, 3), fatalMessage([&] { l.swap(0, 9); }));
    EXPECT_EQ(Texts({"c", "b", "a"}), texts(l));
}

TEST(ListSwap, SetAtAndTheFreeSwap)
{
    Probe<bool> flags(false, false, false);
    flags.setAt(1, true);
    EXPECT_EQ(std::vector<bool>({false, true, false}), elements(flags));
    // The index equal to the length is refused as well: setAt replaces an element and does not
    // append one.
    EXPECT_EQ(indexMessage(3, 3), fatalMessage([&] { flags.setAt(3, true); }));

    int x = 1, y = 2;
    int* px = &x;
    int* py = &y;
    ::swap(px, py);
    EXPECT_EQ(&y, px);
    EXPECT_EQ(&x, py);
    // An int pointer has no associated namespace, so argument-dependent lookup adds nothing and
    // ordinary lookup must find the function. This call undoes the exchange made above.
    swap(px, py);
    EXPECT_EQ(&x, px);
}

// A class of the global namespace, as the game's classes are.
struct GlobalStrip {
    int nPos;
    bool operator<(GlobalStrip const& other) const { return nPos < other.nPos; }
};

TEST(ListSwap, FreeSwapDoesNotClashWithStdSwap)
{
    // std::sort finds the free swap by argument-dependent lookup; this
    // must still compile and pick std::swap.
    std::vector<GlobalStrip> v = {{3}, {1}, {2}};
    std::sort(v.begin(), v.end());
    EXPECT_EQ(1, v[0].nPos);
    GlobalStrip a = {1}, b = {2};
    // Without a using-declaration for std::swap in scope yet, this takes the free swap of the
    // global namespace.
    swap(a, b);
    EXPECT_EQ(2, a.nPos);
    using std::swap;
    // Now std::swap is visible through the using-declaration, and the global one still joins in by
    // argument-dependent lookup, as GlobalStrip is a global type. The call compiles only if
    // overload resolution can prefer one of them.
    swap(a, b);
    EXPECT_EQ(1, a.nPos);
}

// ---------------------------------------------------------------------------
// join and joinRange

TEST(ListJoin, JoinsWithTheSeparator)
{
    struct Case {
        Probe<String> list;
        char const* szSeparator;
        char const* szExpected;
    };
    // The last row shows that separators follow the number of elements and not their text: three
    // empty strings still give two dashes.
    Case const aCases[] = {
        {Probe<String>(), ", ", ""},
        {Probe<String>("a"), ", ", "a"},
        {Probe<String>("a", "b", "c"), ", ", "a, b, c"},
        {Probe<String>("a", "b", "c"), "", "abc"},
        {Probe<String>("", "", ""), "-", "--"},
    };
    for (Case const& c : aCases)
        EXPECT_STREQ(c.szExpected, c.list.join(c.szSeparator)) << c.szExpected;
}

TEST(ListJoin, JoinRangeIncludesBothEnds)
{
    Probe<String> l("a", "b", "c", "d");
    struct Case {
        int nFrom, nTo;
        char const* szExpected;
    };
    // An end of -1 means the last element and an end past the list stops there. An end before the
    // start still yields the start element, as 2 to 0 gives c. Other negative ends are not counted
    // from the back: 1 to -2 gives b, not b-c.
    Case const aCases[] = {
        {1, 2, "b-c"}, {1, -1, "b-c-d"}, {0, 99, "a-b-c-d"}, {2, 0, "c"}, {1, -2, "b"}, {3, 3, "d"},
    };
    for (Case const& c : aCases)
        EXPECT_STREQ(c.szExpected, l.joinRange("-", c.nFrom, c.nTo)) << c.nFrom << ".." << c.nTo;

    // The start, unlike the end, must be a valid index. 4 is already one too many for four
    // elements.
    EXPECT_EQ(indexMessage(4, 4), fatalMessage([&] { l.joinRange("-", 4, -1); }));
    EXPECT_EQ(indexMessage(-1, 4), fatalMessage([&] { l.joinRange("-", -1, 2); }));
    EXPECT_STREQ("", Probe<String>().joinRange("-", 7, -5)); // nothing tested on an empty list
}

// ---------------------------------------------------------------------------
// Sorting

TEST(ListSort, DefaultOrder)
{
    Probe<int> ints(3, -1, 2);
    ints.addTail(-7);
    ints.sort();
    EXPECT_EQ(Ints({-7, -1, 2, 3}), elements(ints));
    EXPECT_TRUE(chainIsConsistent(ints));

    Probe<String> strings("b", "B", "a");
    strings.sort();
    // Upper case sorts before lower case, as the character code of B is 66 and that of a is 97.
    EXPECT_EQ(Texts({"B", "a", "b"}), texts(strings));

    // The default comparator is strict, so equal elements give false. Its third argument is not
    // needed, hence the null pointer.
    EXPECT_TRUE(__kel_compareElements(-1, 1, nullptr));
    EXPECT_FALSE(__kel_compareElements(1, 1, nullptr));
    EXPECT_TRUE(__kel_compareElements(String("B"), String("a"), nullptr));
}

namespace {

// An element sorted by key; seq records the original position.
struct Item {
    int key;
    int seq;
};

// Handed to the comparators as their user data. pExpectedData holds the address that the sort must
// pass on, and bDataOk starts as true.
struct SortStats {
    int nCalls;
    void const* pExpectedData;
    bool bDataOk;
};

bool itemLess(Item a, Item b, void* pData)
{
    SortStats* pStats = static_cast<SortStats*>(pData);
    ++pStats->nCalls;
    // Once false, the flag stays false, so a single call with the wrong pointer is enough to fail
    // the test.
    pStats->bDataOk = pStats->bDataOk && pStats == pStats->pExpectedData;
    return a.key < b.key;
}

bool itemLessEqual(Item a, Item b, void* pData)
{
    ++static_cast<SortStats*>(pData)->nCalls;
    return a.key <= b.key;
}

// Gives the smallest number of passes, at least 1, for which runs doubling from one element reach
// n. For n = 5 the powers 2 and 4 are too small and 8 is enough, so the result is 3.
int passesFor(int n)
{
    int nPasses = 1;
    while ((1 << nPasses) < n)
        ++nPasses;
    return nPasses;
}

} // namespace

TEST(ListSort, MergeSortAgainstAStableSort)
{
    // The fixed start value makes every run use the same keys. The variable lives outside the row
    // loops, so each row goes on with the sequence instead of repeating it.
    unsigned int nSeed = 12345;
    testrows::eachRow({1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 100, 1000}, [&](int n) {
        testrows::eachRow({true, false}, [&](bool bStrict) {
            SCOPED_TRACE(::testing::Message() << "n=" << n << (bStrict ? " strict" : " non-strict"));
            Probe<Item> l;
            std::vector<Item> v;
            for (int i = 0; i < n; ++i) {
                nSeed = nSeed * 1103515245u + 12345u;
                // The low bits of such a generator repeat after few steps, so they are shifted
                // out. Keys run from 0 to 6, which guarantees equal keys from eight elements on.
                Item it = {int((nSeed >> 16) % 7), i};
                l.addTail(it);
                v.push_back(it);
            }
            std::vector<void*> nodesBefore;
            for (Probe<Item>::Node* p = l.head(); p; p = p->m_pNext)
                nodesBefore.push_back(p);

            SortStats stats = {0, nullptr, true};
            stats.pExpectedData = &stats;
            l.customSort(bStrict ? &itemLess : &itemLessEqual, &stats);

            // Equal keys: a comparator that is true for equal elements keeps
            // their order, a strict one reverses it.
            std::stable_sort(v.begin(), v.end(), [bStrict](Item const& a, Item const& b) {
                // For the keys 2, 1, 2 at positions 0, 1, 2 the strict case expects positions 1,
                // 2, 0 and the other case 1, 0, 2. This predicate is itself a strict order in both
                // cases, which std::stable_sort requires.
                return a.key < b.key || (bStrict && a.key == b.key && a.seq > b.seq);
            });
            std::vector<Item> got = elements(l);
            // The loop below indexes got by the size of v, so a difference in length has to end
            // the test here.
            ASSERT_EQ(v.size(), got.size());
            for (size_t i = 0; i < v.size(); ++i) {
                EXPECT_EQ(v[i].key, got[i].key) << i;
                EXPECT_EQ(v[i].seq, got[i].seq) << i;
            }
            EXPECT_TRUE(chainIsConsistent(l));
            EXPECT_FALSE(l.isCacheValid());
            // Only itemLess looks at the pointer, so the flag tells something in the strict rows
            // alone.
            EXPECT_TRUE(stats.bDataOk || !bStrict);
            // A pass compares at most n - 1 times. For n = 1000 that allows 10 * 999 = 9990 calls,
            // and for n = 1 none at all.
            EXPECT_LE(stats.nCalls, passesFor(n) * (n - 1));

            // Relinked, not copied: the same nodes.
            std::vector<void*> nodesAfter;
            for (Probe<Item>::Node* p = l.head(); p; p = p->m_pNext)
                nodesAfter.push_back(p);
            // Sorting moved the nodes about in the list, so both sets are put in address order
            // before they are compared.
            std::sort(nodesBefore.begin(), nodesBefore.end());
            std::sort(nodesAfter.begin(), nodesAfter.end());
            EXPECT_EQ(nodesBefore, nodesAfter);
        });
    });
}

namespace {
// Declares every pair tied, as a strict comparator does for equal elements. The counterpart below
// answers true for every pair.
bool sameKey(String, String, void*) { return false; }
bool sameKeyOrEqual(String, String, void*) { return true; }
} // namespace

TEST(ListSort, TiesAllAround)
{
    Probe<String> four("a", "b", "c", "d");
    four.customSort(&sameKey, nullptr);
    EXPECT_EQ(Texts({"d", "c", "b", "a"}), texts(four));
    Probe<String> three("a", "b", "c");
    // Three elements do not pair up evenly, and the one left over must still take part in the
    // reversal.
    three.customSort(&sameKey, nullptr);
    EXPECT_EQ(Texts({"c", "b", "a"}), texts(three));
    Probe<String> kept("a", "b", "c", "d");
    kept.customSort(&sameKeyOrEqual, nullptr);
    EXPECT_EQ(Texts({"a", "b", "c", "d"}), texts(kept));
}

TEST(ListSort, EmptyAndSingleLists)
{
    Probe<int> empty;
    // Plants a cache entry that no lookup would produce, to show that sorting an empty list
    // returns without touching the cache. A list of one element does drop it, as the next block
    // shows.
    empty.plantCache(0, nullptr);
    empty.sort();
    EXPECT_EQ(0, empty.cacheIndex()); // untouched

    Probe<int> one(4);
    one.getNode(0);
    one.sort();
    EXPECT_FALSE(one.isCacheValid());
    EXPECT_EQ(Ints({4}), elements(one));
    EXPECT_TRUE(chainIsConsistent(one));
}

namespace {
// The pointers arrive by value, so each call takes two references and gives them back on return.
bool byId(SmartPtr<Tracked> a, SmartPtr<Tracked> b, void*) { return a->m_nId < b->m_nId; }
} // namespace

TEST(ListSort, SmartPointersKeepTheirCountsAndTheIteratorKeepsItsNode)
{
    destroyed().clear();
    SmartPtr<Tracked> a(new Tracked(3)), b(new Tracked(1)), c(new Tracked(2));
    Probe<SmartPtr<Tracked> > l(a, b, c);
    l.seekFirst(); // on a
    l.customSort(&byId, nullptr);
    // The ids 3, 1, 2 sort to b, c, a. The iterator keeps to the node of a, which was the head and
    // is now the last.
    EXPECT_TRUE(l.getAt(0) == b);
    EXPECT_TRUE(l.getAt(1) == c);
    EXPECT_TRUE(l.getAt(2) == a);
    EXPECT_TRUE(l.getCurrent() == a);
    l.seekNext();
    EXPECT_TRUE(l.atEnd()); // a is now the tail
    EXPECT_EQ(2, a.getRefCount());
    EXPECT_EQ(2, b.getRefCount());
    EXPECT_EQ(2, c.getRefCount());
    EXPECT_TRUE(destroyed().empty());
}

TEST(ListSort, MovesNoElement)
{
    // The counters are static, so they are reset here. The inner block destroys the list before
    // the final check that no element is left alive.
    Counted::s_nLive = 0;
    {
        Probe<Counted> l;
        for (int v : {5, 3, 9, 1, 7})
            l.addTail(Counted(v));
        // Filling the list copies elements too, so counting starts only after that.
        Counted::s_nCopies = 0;
        l.sort();
        // Only the comparator's by-value arguments are copied.
        EXPECT_EQ(5, Counted::s_nLive);
        // Five elements need at most 3 passes of 4 comparisons, and each comparison copies two
        // arguments: 24 copies at most.
        EXPECT_LE(Counted::s_nCopies, 2 * passesFor(5) * 4);
        std::vector<int> got;
        // The values are collected only after the copy count has been checked, since the vector
        // holds copies of the elements.
        for (Counted const& c : elements(l))
            got.push_back(c.m_nValue);
        EXPECT_EQ(Ints({1, 3, 5, 7, 9}), got);
    }
    EXPECT_EQ(0, Counted::s_nLive);
}
