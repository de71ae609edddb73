// KEL::List<T>: the system's sequence container.
//
// A reference-counted, doubly linked list of heap nodes; each node holds one
// element by value. Besides the chain a list carries
//  - a one-entry index cache (the node last found by index), so that a walk
//    by increasing index costs one step per element, and
//  - one built-in iterator (a current node and its index), shared by every
//    walk over the same list object.
//
// Element kinds: values and strings are copied into the nodes, a
// KEL::SmartPtr element holds one reference of its own, and a raw pointer is
// copied as an address: the list never deletes what a raw pointer points to,
// except through deleteAll().
//
// Node handles: operations that give out or take back a node use an opaque
// handle (void*) that names one node of one list until that node is removed.
//
// The only failure of the list is the index error, a
// KEL::FatalErrorException "List index out of range : <index> (have <length>)",
// raised before anything changes. Lists belong to the main thread: even
// const reads write the index cache.
//
// Persistence (persistTo / persistFrom) is defined in "kel/list_persist.h".
#ifndef KEL_LIST_IMPL_H
#define KEL_LIST_IMPL_H

#include <stdint.h>
#include <type_traits>

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/refcount.h"
#include "kel/str.h"

// Default comparator of List<T>::sort(): a < b with the element type's <.
template <class T>
bool __kel_compareElements(T a, T b, void* /*pData*/)
{
    return a < b;
}

// Lets KEL_FOREACH bind the loop variable inside the loop condition.
template <class T>
bool __kel_foreach_helper(T const& /*value*/)
{
    return true;
}

// Exchanges two variables through a temporary.
// The empty trailing pack makes std::swap the better match wherever both are
// candidates (std::sort over a class of the global namespace finds this one
// by argument-dependent lookup), so the two never clash; called as
// swap(a, b) or ::swap(a, b) with std::swap out of sight, this one is used.
template <class T, class... None>
void swap(T& a, T& b, None...)
{
    T tmp = a;
    a = b;
    b = tmp;
}

namespace KEL {

class ObjectStreamer;

// One element of a list, with its links. Plain record: no base, nothing virtual.
template <class T>
struct ListNode {
    ListNode* m_pNext; // null on the tail
    ListNode* m_pPrev; // null on the head
    T m_Value;

    explicit ListNode(T const& value) : m_pNext(nullptr), m_pPrev(nullptr), m_Value(value) {}
};

template <class T>
class List : public RefCountedObject {
public:
    typedef ListNode<T> Node;
    // Sort comparator: true when a belongs before b; pData is the caller's.
    typedef bool (*CompareFunc)(T a, T b, void* pData);

    // ---- Construction and destruction ----

    List() { listCommonConstruct(); }

    // Copies of the other's elements in the same order; the other's cache and
    // iterator are not copied.
    List(List const& other) : RefCountedObject()
    {
        listCommonConstruct();
        appendCopies(other);
    }

    // Lists of the given values, in argument order.
    explicit List(T a)
    {
        listCommonConstruct();
        addTail(a);
    }
    List(T a, T b)
    {
        listCommonConstruct();
        addTail(a);
        addTail(b);
    }
    List(T a, T b, T c)
    {
        listCommonConstruct();
        addTail(a);
        addTail(b);
        addTail(c);
    }
    List(T a, T b, T c, T d)
    {
        listCommonConstruct();
        addTail(a);
        addTail(b);
        addTail(c);
        addTail(d);
    }
    List(T a, T b, T c, T d, T e)
    {
        listCommonConstruct();
        addTail(a);
        addTail(b);
        addTail(c);
        addTail(d);
        addTail(e);
    }
    List(T a, T b, T c, T d, T e, T f)
    {
        listCommonConstruct();
        addTail(a);
        addTail(b);
        addTail(c);
        addTail(d);
        addTail(e);
        addTail(f);
    }
    List(T a, T b, T c, T d, T e, T f, T g, T h, T i)
    {
        listCommonConstruct();
        addTail(a);
        addTail(b);
        addTail(c);
        addTail(d);
        addTail(e);
        addTail(f);
        addTail(g);
        addTail(h);
        addTail(i);
    }

    // Frees every node (destroying the elements); the reference count is not
    // looked at. Objects behind raw-pointer elements are left alive.
    virtual ~List()
    {
        KEL_FUNC();
        removeAll();
    }

    // ---- Element access (const, but they move the index cache) ----

    // The node at an index, found through the index cache.
    Node* getNode(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nLength)
            indexError(nIndex, m_nLength);
        Node* pNode;
        int nSteps;
        if (m_nCacheIndex != -1 && m_nCacheIndex <= nIndex) {
            pNode = m_pCacheNode;
            nSteps = nIndex - m_nCacheIndex;
        } else {
            pNode = m_pHead;
            nSteps = nIndex;
        }
        // Always forward: never from the tail, never backwards.
        for (; nSteps > 0; --nSteps)
            pNode = pNode->m_pNext;
        m_pCacheNode = pNode;
        m_nCacheIndex = nIndex;
        return pNode;
    }

    T getAt(int nIndex) const { return getNode(nIndex)->m_Value; }
    // The element of a node handle; the handle is not checked.
    T getAt(void* pNode) const { return static_cast<Node*>(pNode)->m_Value; }
    // A reference into the node: valid until that node is removed.
    T& operator[](int nIndex) const { return getNode(nIndex)->m_Value; }
    T& getAtRef(int nIndex) const { return getNode(nIndex)->m_Value; }
    void* getIndexPosition(int nIndex) const { return getNode(nIndex); }

    // The two ends; on an empty list they raise the index error.
    T getHead() const
    {
        if (!m_pHead)
            indexError(0, 0);
        return m_pHead->m_Value;
    }
    T getTail() const
    {
        if (!m_pTail)
            indexError(-1, 0);
        return m_pTail->m_Value;
    }

    int getLength() const { return m_nLength; }
    int size() const { return m_nLength; }
    bool isEmpty() const { return m_pHead == nullptr; }

    bool isCacheValid() const { return m_nCacheIndex != -1; }
    // Marks the cache invalid; the cached node is left as it is and not read.
    void invalidateCache() { m_nCacheIndex = -1; }

    // ---- Insertion ----

    // Inserts a copy of the value after the node (null: before the head).
    // Returns the new node's handle. The iterator is not moved.
    void* addAfter(void* pNode, T value) { return insertAfter(static_cast<Node*>(pNode), value); }
    void* addTail(T value) { return insertAfter(m_pTail, value); }
    void* addHead(T value) { return insertAfter(nullptr, value); }
    // Stack operations: the top of the stack is the head.
    void* push(T value) { return insertAfter(nullptr, value); }

    // Inserts the value so that it ends up at the index (0 to the length).
    // A bad index fails in the lookup of the index before it.
    void* addAt(int nIndex, T value)
    {
        if (nIndex == 0)
            return insertAfter(nullptr, value);
        return insertAfter(getNode(nIndex - 1), value);
    }

    // Copies of the other's elements in front of this list's, in the other's order.
    void prepend(List const& other)
    {
        KEL_FUNC();
        if (&other == this) {
            // Read from a copy: inserting at the head shifts the indexes
            // that the walk below reads.
            List copy(other);
            prepend(copy);
            return;
        }
        int nLength = other.m_nLength;
        for (int i = nLength - 1; i >= 0; --i)
            insertAfter(nullptr, other.getNode(i)->m_Value);
    }

    // Copies of the other's elements at the tail. The length is read first,
    // so appending a list to itself doubles it.
    void append(List const& other) { appendCopies(other); }

    // ---- Removal ----

    // Unlinks and frees the node; returns a copy of its element. An iterator
    // standing on the node moves on to the following node.
    T remove(void* pHandle)
    {
        Node* pNode = static_cast<Node*>(pHandle);
        KEL_ASSERT(pNode != nullptr);
        T value(pNode->m_Value);
        Node* pNext = pNode->m_pNext;
        Node* pPrev = pNode->m_pPrev;
        if (pPrev)
            pPrev->m_pNext = pNext;
        else
            m_pHead = pNext;
        if (pNext)
            pNext->m_pPrev = pPrev;
        else
            m_pTail = pPrev;
        if (m_pIterNode == pNode)
            m_pIterNode = pNext;
        // Poison the links, so that a stale handle is easy to recognise.
        *static_cast<Node* volatile*>(&pNode->m_pPrev) = reinterpret_cast<Node*>(uintptr_t(0xDEADBEEFu));
        *static_cast<Node* volatile*>(&pNode->m_pNext) = reinterpret_cast<Node*>(uintptr_t(0xBEEFDEADu));
        delete pNode;
        --m_nLength;
        invalidateCache();
        return value;
    }

    T remove(int nIndex) { return remove(static_cast<void*>(getNode(nIndex))); }

    // Removes the head; on an empty list it raises the index error.
    T pop()
    {
        if (!m_pHead)
            indexError(0, 0);
        return remove(static_cast<void*>(m_pHead));
    }

    // Frees every node, head first, destroying the elements. The list is
    // detached first, so it reads as empty while the elements are destroyed.
    void removeAll()
    {
        Node* pNode = m_pHead;
        resetEmpty();
        while (pNode) {
            Node* pNext = pNode->m_pNext;
            delete pNode;
            pNode = pNext;
        }
    }

    // Lists of raw pointers only: deletes each non-null element's object
    // (through its destructor, virtual or not), head first, then frees the
    // nodes. Each object must stand in the list only once.
    void deleteAll()
    {
        static_assert(std::is_pointer<T>::value, "deleteAll() is for lists of pointers");
        static_assert(!std::is_void<typename std::remove_pointer<T>::type>::value,
                      "deleteAll() cannot delete through void*");
        Node* pNode = m_pHead;
        resetEmpty();
        while (pNode) {
            Node* pNext = pNode->m_pNext;
            if (pNode->m_Value)
                delete pNode->m_Value;
            pNode->m_Value = nullptr;
            delete pNode;
            pNode = pNext;
        }
    }

    // ---- Whole-list operations ----

    // Replaces the contents by copies of the other's elements. Assigning a
    // list to itself keeps its contents.
    List& operator=(List const& other)
    {
        if (&other != this) {
            removeAll();
            appendCopies(other);
        }
        return *this;
    }

    // Reverses the order in place; no element is copied. The iterator stays
    // on its node.
    void invert()
    {
        Node* pNode = m_pHead;
        while (pNode) {
            Node* pNext = pNode->m_pNext;
            pNode->m_pNext = pNode->m_pPrev;
            pNode->m_pPrev = pNext;
            pNode = pNext;
        }
        Node* pOldHead = m_pHead;
        m_pHead = m_pTail;
        m_pTail = pOldHead;
        invalidateCache();
    }

    // ---- Search (the element's ==, list element on the left) ----

    int indexOf(T const& value) const
    {
        int nLength = m_nLength;
        for (int i = 0; i < nLength; ++i) {
            if (getNode(i)->m_Value == value)
                return i;
        }
        return -1;
    }

    bool containsValue(T const& value) const { return indexOf(value) != -1; }

    // Removes the first equal element; nothing happens when there is none.
    void removeValue(T const& value)
    {
        int nIndex = indexOf(value);
        if (nIndex != -1)
            remove(nIndex);
    }

    // ---- Positions ----

    // Exchanges the values at two indexes (the nodes keep their places).
    // Both indexes are looked up before anything changes.
    void swap(int i, int j)
    {
        if (i == j)
            return;
        Node* pA = getNode(i);
        Node* pB = getNode(j);
        T tmp(pA->m_Value);
        pA->m_Value = pB->m_Value;
        pB->m_Value = tmp;
    }

    void setAt(int nIndex, T value) { getNode(nIndex)->m_Value = value; }

    // ---- Joining (lists of KEL::String) ----

    // The elements with the separator between them.
    T join(T sSeparator) const
    {
        T sResult;
        if (isEmpty())
            return sResult;
        sResult = getNode(0)->m_Value;
        for (int i = 1; i < m_nLength; ++i)
            sResult += sSeparator + getNode(i)->m_Value;
        return sResult;
    }

    // The elements from nFrom to nTo, both included; nTo = -1 means to the
    // end, a nTo past the end stops at the last element, and a nTo below
    // nFrom gives element nFrom alone. Only nFrom is checked, and only on a
    // list that is not empty.
    T joinRange(T sSeparator, int nFrom, int nTo) const
    {
        T sResult;
        if (isEmpty())
            return sResult;
        if (nTo == -1)
            nTo = m_nLength;
        sResult = getNode(nFrom)->m_Value;
        for (int i = nFrom + 1; i < m_nLength && i <= nTo; ++i)
            sResult += sSeparator + getNode(i)->m_Value;
        return sResult;
    }

    // ---- Sorting ----

    // Bottom-up merge sort of the node chain: nodes are relinked, never
    // copied. On a tie (cmp false both ways) the element of the second run
    // comes first, so a strict comparator reverses equal elements and a
    // comparator that is true for equal elements keeps their order. The
    // iterator keeps its node.
    void customSort(CompareFunc cmp, void* pData = nullptr)
    {
        if (!m_pHead)
            return;
        int nRun = 1;
        for (;;) {
            Node* p = m_pHead;
            m_pHead = nullptr;
            m_pTail = nullptr;
            int nMerges = 0;
            while (p) {
                ++nMerges;
                Node* q = p;
                int nPSize = 0;
                for (int i = 0; i < nRun && q; ++i) {
                    ++nPSize;
                    q = q->m_pNext;
                }
                int nQSize = nRun;
                while (nPSize > 0 || (nQSize > 0 && q)) {
                    Node* e;
                    if (nPSize == 0) {
                        e = q;
                        q = q->m_pNext;
                        --nQSize;
                    } else if (nQSize == 0 || !q) {
                        e = p;
                        p = p->m_pNext;
                        --nPSize;
                    } else if (cmp(p->m_Value, q->m_Value, pData)) {
                        e = p;
                        p = p->m_pNext;
                        --nPSize;
                    } else {
                        e = q;
                        q = q->m_pNext;
                        --nQSize;
                    }
                    if (m_pTail)
                        m_pTail->m_pNext = e;
                    else
                        m_pHead = e;
                    e->m_pPrev = m_pTail;
                    m_pTail = e;
                }
                p = q;
            }
            m_pTail->m_pNext = nullptr;
            if (nMerges <= 1) {
                invalidateCache();
                return;
            }
            nRun *= 2;
        }
    }

    // Ascending order by the element type's <.
    void sort() { customSort(&__kel_compareElements<T>, nullptr); }

    // ---- The built-in iterator (one per list; does not use the cache) ----

    void* seekFirst()
    {
        m_pIterNode = m_pHead;
        m_nIterIndex = 0;
        return m_pIterNode;
    }
    void* seekNext()
    {
        if (m_pIterNode) {
            m_pIterNode = m_pIterNode->m_pNext;
            ++m_nIterIndex;
        }
        return m_pIterNode;
    }
    bool atEnd() const { return m_pIterNode == nullptr; }

    // The element under the iterator; at the end the index error is raised
    // with the iterator's index.
    T getCurrent() const
    {
        if (!m_pIterNode)
            indexError(m_nIterIndex, m_nLength);
        return m_pIterNode->m_Value;
    }

    // Removes the node under the iterator and moves the iterator to the
    // node that followed it; the iterator's index stays (the following node
    // now has it).
    T removeCurrent()
    {
        if (!m_pIterNode)
            indexError(m_nIterIndex, m_nLength);
        Node* pNext = m_pIterNode->m_pNext;
        T value = remove(static_cast<void*>(m_pIterNode));
        m_pIterNode = pNext;
        return value;
    }

    // ---- Persistence (defined in kel/list_persist.h) ----

    void persistTo(ObjectStreamer& streamer) const;
    void persistFrom(ObjectStreamer& streamer);

protected:
    // The initial state that every constructor sets before adding elements.
    void listCommonConstruct()
    {
        m_pHead = nullptr;
        m_pTail = nullptr;
        m_nLength = 0;
        m_pIterNode = nullptr;
        m_nIterIndex = -1;
        m_pCacheNode = nullptr;
        m_nCacheIndex = -1;
    }

    Node* m_pHead;
    Node* m_pTail;
    int32_t m_nLength;
    Node* m_pIterNode;            // null: the iterator is at the end
    int32_t m_nIterIndex;
    mutable Node* m_pCacheNode;   // read only while m_nCacheIndex != -1
    mutable int32_t m_nCacheIndex;

private:
    Node* insertAfter(Node* pAfter, T const& value)
    {
        // The node is built before anything is linked: a failing allocation
        // or copy leaves the list unchanged.
        Node* pNode = new Node(value);
        if (pAfter) {
            pNode->m_pNext = pAfter->m_pNext;
            pAfter->m_pNext = pNode;
        } else {
            pNode->m_pNext = m_pHead;
            m_pHead = pNode;
        }
        pNode->m_pPrev = pAfter;
        if (pNode->m_pNext)
            pNode->m_pNext->m_pPrev = pNode;
        else
            m_pTail = pNode;
        ++m_nLength;
        invalidateCache();
        return pNode;
    }

    // Adds copies of the other's elements at the tail, reading them by index
    // (through the other's cache) up to its length taken now.
    void appendCopies(List const& other)
    {
        int nLength = other.m_nLength;
        for (int i = 0; i < nLength; ++i)
            insertAfter(m_pTail, other.getNode(i)->m_Value);
    }

    void resetEmpty()
    {
        m_pIterNode = nullptr;
        m_pHead = nullptr;
        m_pTail = nullptr;
        m_nLength = 0;
        invalidateCache();
    }

    [[noreturn]] __attribute__((noinline, cold)) static void indexError(int nIndex, int nLength)
    {
        KEL_THROW(FatalErrorException,
                  String::format("List index out of range : %d (have %d)", nIndex, nLength));
    }
};

} // namespace KEL

// The element loop: visits the elements of a list in order, binding each to
// a variable declared before the loop:
//
//     KEL::String sName;
//     KEL_FOREACH(sName, lNames) { ... }
//
// The list expression is evaluated once and its length read once; element i
// is fetched with getAt(i) (one step through the index cache) and assigned
// to the variable inside the loop condition. The variable holds a copy;
// after the loop it keeps the last element. Elements added inside the loop
// are not visited; a body that shortens the list must leave the loop at
// once (break and return work as in any loop).
#define KEL_FOREACH(variable, list)                                                      \
    for (bool kel_feOnce_ = true; kel_feOnce_;)                                          \
        for (auto const& kel_feList_ = (list); kel_feOnce_; kel_feOnce_ = false)         \
            for (int kel_feLength_ = kel_feList_.getLength(), kel_feIndex_ = 0;          \
                 kel_feIndex_ < kel_feLength_ &&                                         \
                 __kel_foreach_helper((variable) = kel_feList_.getAt(kel_feIndex_));     \
                 ++kel_feIndex_)

#endif // KEL_LIST_IMPL_H
