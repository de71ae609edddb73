// KEL::List and the heap: one node per element, nothing else allocated,
// a failed allocation leaves the list unchanged, and a removed node's links
// are overwritten before it is freed.
//
// This program replaces the global operator new and delete (on top of
// malloc and free, which the sanitizers still watch) to count and inspect
// allocations.
#include "kel/list_impl.h"

#include "list_test_util.h"
#include "kel/testutil/table_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// These globals are constant-initialized, so they are ready even for allocations made by static
// constructors before main.
long g_nNews = 0;
long g_nDeletes = 0;
// Makes the next allocation fail, whoever asks for it, so a test sets it immediately before the
// call under test.
bool g_bFailNext = false;
// A block whose first bytes are captured when it is freed.
void const* g_pWatched = nullptr;
// Room for the two links at the start of a node. A watched block must be at least this large, as
// release copies that many bytes from it.
unsigned char g_aCaptured[2 * sizeof(void*)];
bool g_bCaptured = false;

// Out of line: inlined into the tests, the free() below makes GCC's
// use-after-free analysis misread the reference counting around it.
__attribute__((noinline)) void* allocate(std::size_t nSize)
{
    if (g_bFailNext) {
        // Cleared before the throw, so that just one allocation fails and the code handling the
        // exception can allocate again.
        g_bFailNext = false;
        throw std::bad_alloc();
    }
    // malloc may return null for a size of zero, which would look like exhausted memory, while
    // operator new has to return a usable pointer.
    void* p = std::malloc(nSize ? nSize : 1);
    if (!p)
        throw std::bad_alloc();
    ++g_nNews;
    return p;
}

__attribute__((noinline)) void release(void* p)
{
    if (!p)
        return;
    if (p == g_pWatched) {
        // The bytes must be read before free, after which the block may no longer be touched. The
        // watch ends here because the same address may be handed out again.
        std::memcpy(g_aCaptured, p, sizeof g_aCaptured);
        g_bCaptured = true;
        g_pWatched = nullptr;
    }
    ++g_nDeletes;
    std::free(p);
}

} // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// This form must not throw, and an exception leaving a noexcept function would end the program, so
// failure becomes a null pointer.
void* operator new(std::size_t n, std::nothrow_t const&) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
// Every replaced form of delete ends in release, because every replaced form of new takes its
// memory from malloc. The sized forms ignore the size.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { release(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { release(p); }

using KEL::List;
using KEL::SmartPtr;
using namespace listtest;

namespace {

// Counts the allocations and frees made while it is alive.
struct HeapCount {
    // The totals are saved on construction, and news and deletes return the difference from them,
    // so blocks can be measured one after another.
    long nNews0 = g_nNews;
    long nDeletes0 = g_nDeletes;
    long news() const { return g_nNews - nNews0; }
    long deletes() const { return g_nDeletes - nDeletes0; }
};

bool intLess(int a, int b, void*) { return a < b; }

} // namespace

TEST(ListHeap, OneNodePerElementAndNothingElse)
{
    List<int> l;
    {
        HeapCount h;
        for (int i = 0; i < 100; ++i)
            l.addTail(100 - i);
        // The counts are read before the checks, so that allocations made by the test macros
        // cannot enter them.
        long nNews = h.news(), nDeletes = h.deletes();
        EXPECT_EQ(100, nNews);
        EXPECT_EQ(0, nDeletes);
    }
    {
        HeapCount h;
        // The sum gives the reads a visible result. The values 1 to 100 add up to 5050 and are
        // read four times, 20200 in all.
        int nSum = 0;
        for (int i = 0; i < l.getLength(); ++i)
            nSum += l.getAt(i) + l[i];
        int v = 0;
        KEL_FOREACH(v, l)
            nSum += v;
        l.seekFirst();
        while (!l.atEnd()) {
            nSum += l.getCurrent();
            l.seekNext();
        }
        l.invert();
        l.sort();
        l.customSort(&intLess, nullptr);
        l.swap(0, 99);
        l.setAt(5, 7);
        long nNews = h.news(), nDeletes = h.deletes();
        EXPECT_NE(0, nSum);
        EXPECT_EQ(0, nNews);
        EXPECT_EQ(0, nDeletes);
    }
    {
        HeapCount h;
        // One node is freed here, one by pop and the remaining 98 by removeAll.
        l.remove(3);
        l.pop();
        l.removeAll();
        long nNews = h.news(), nDeletes = h.deletes();
        EXPECT_EQ(0, nNews);
        EXPECT_EQ(100, nDeletes);
    }
}

TEST(ListHeap, FailedAllocationLeavesTheListUnchanged)
{
    destroyed().clear();
    SmartPtr<Tracked> p(new Tracked(1));
    Probe<SmartPtr<Tracked> > l(p, p);
    l.getNode(1);
    struct Case {
        char const* szWhat;
        // A plain function pointer suffices because the lambdas in the table capture nothing; list
        // and value are passed in.
        void (*op)(Probe<SmartPtr<Tracked> >&, SmartPtr<Tracked> const&);
    };
    Case const aCases[] = {
        {"addTail", [](Probe<SmartPtr<Tracked> >& x, SmartPtr<Tracked> const& v) { x.addTail(v); }},
        {"addHead", [](Probe<SmartPtr<Tracked> >& x, SmartPtr<Tracked> const& v) { x.addHead(v); }},
        {"addAt", [](Probe<SmartPtr<Tracked> >& x, SmartPtr<Tracked> const& v) { x.addAt(1, v); }},
        {"addAfter", [](Probe<SmartPtr<Tracked> >& x, SmartPtr<Tracked> const& v) {
             x.addAfter(x.getIndexPosition(0), v);
         }},
    };
    for (Case const& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Looks the node up anew for each row, so that every operation starts from a list that has
        // just been read by index.
        l.getNode(1);
        g_bFailNext = true;
        EXPECT_THROW(c.op(l, p), std::bad_alloc);
        // Should the operation not have allocated at all, the pending failure would otherwise
        // strike an unrelated allocation later.
        g_bFailNext = false;
        EXPECT_EQ(2, l.getLength());
        EXPECT_TRUE(chainIsConsistent(l));
        // One reference is held by p and two by the elements. A copy made for the failed node
        // would show up as a fourth.
        EXPECT_EQ(3, p.getRefCount()); // no reference stays taken
    }
    EXPECT_TRUE(destroyed().empty());
}

TEST(ListHeap, RemovedNodesHavePoisonedLinksWhenFreed)
{
    struct Case {
        char const* szWhat;
        int nIndex;
        // Returns the removed value. The list is 1, 2, 3, so the element at nIndex is nIndex + 1.
        // The row for removeValue supplies its 3 itself.
        int (*op)(Probe<int>&, void*);
    };
    Case const aCases[] = {
        {"remove(void*) of the middle", 1, [](Probe<int>& x, void* h) { return x.remove(h); }},
        {"remove(int) of the head", 0, [](Probe<int>& x, void*) { return x.remove(0); }},
        {"pop", 0, [](Probe<int>& x, void*) { return x.pop(); }},
        {"removeValue of the tail", 2, [](Probe<int>& x, void*) { x.removeValue(3); return 3; }},
        {"removeCurrent", 1, [](Probe<int>& x, void*) {
             x.seekFirst();
             x.seekNext();
             return x.removeCurrent();
         }},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.szWhat);
        Probe<int> l(1, 2, 3);
        void* pNode = l.getIndexPosition(c.nIndex);
        g_bCaptured = false;
        g_pWatched = pNode;
        EXPECT_EQ(c.nIndex + 1, c.op(l, pNode));
        // Without a capture the buffer could still hold the bytes of an earlier row, so the test
        // stops here.
        ASSERT_TRUE(g_bCaptured);
        // ListNode: the next link first, then the previous link.
        uintptr_t aLinks[2];
        // Copying into integers allows the overwritten links to be compared without using them as
        // pointers.
        std::memcpy(aLinks, g_aCaptured, sizeof aLinks);
        EXPECT_EQ(uintptr_t(0xBEEFDEADu), aLinks[0]);
        EXPECT_EQ(uintptr_t(0xDEADBEEFu), aLinks[1]);
        EXPECT_TRUE(chainIsConsistent(l));
    });
}
