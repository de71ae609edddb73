// Helpers shared by the list tests: a probe that reads the list's fields,
// a chain checker, and small element classes that record their lives.
#ifndef TESTS_KEL_LIST_TEST_UTIL_H
#define TESTS_KEL_LIST_TEST_UTIL_H

#include "kel/list_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listtest {

// Gives the tests the list's fields.
template <class T>
class Probe : public KEL::List<T> {
public:
    typedef typename KEL::List<T>::Node Node;
    using KEL::List<T>::List;
    using KEL::List<T>::operator=;

    Node* head() const { return this->m_pHead; }
    Node* tail() const { return this->m_pTail; }
    Node* iterNode() const { return this->m_pIterNode; }
    int iterIndex() const { return this->m_nIterIndex; }
    Node* cacheNode() const { return this->m_pCacheNode; }
    int cacheIndex() const { return this->m_nCacheIndex; }
    // Plants a cache entry, to see where a lookup starts its walk.
    void plantCache(int nIndex, Node* pNode) const
    {
        this->m_nCacheIndex = nIndex;
        this->m_pCacheNode = pNode;
    }
};

// Checks the chain invariants: head and tail agree with the length, the
// forward and backward walks visit the same nodes, the end links are null.
template <class T>
::testing::AssertionResult chainIsConsistent(Probe<T> const& l)
{
    typedef typename Probe<T>::Node Node;
    std::vector<Node*> forward;
    Node* pPrev = nullptr;
    for (Node* p = l.head(); p; p = p->m_pNext) {
        if (p->m_pPrev != pPrev)
            return ::testing::AssertionFailure() << "bad prev link at position " << forward.size();
        forward.push_back(p);
        pPrev = p;
        if ((int)forward.size() > l.getLength())
            return ::testing::AssertionFailure() << "forward walk longer than the length";
    }
    if ((int)forward.size() != l.getLength())
        return ::testing::AssertionFailure() << "forward walk " << forward.size() << " nodes, length "
                                             << l.getLength();
    if (l.tail() != pPrev)
        return ::testing::AssertionFailure() << "tail is not the last node";
    if ((l.head() == nullptr) != (l.getLength() == 0) || l.isEmpty() != (l.getLength() == 0))
        return ::testing::AssertionFailure() << "emptiness disagrees";
    return ::testing::AssertionSuccess();
}

// The elements in list order, read through the node links (not the cache).
template <class T>
std::vector<T> elements(Probe<T> const& l)
{
    std::vector<T> v;
    for (typename Probe<T>::Node* p = l.head(); p; p = p->m_pNext)
        v.push_back(p->m_Value);
    return v;
}

inline std::vector<std::string> texts(Probe<KEL::String> const& l)
{
    std::vector<std::string> v;
    for (Probe<KEL::String>::Node* p = l.head(); p; p = p->m_pNext)
        v.push_back(std::string((char const*)p->m_Value));
    return v;
}

// The message of the index error for an index and a length.
inline std::string indexMessage(int nIndex, int nLength)
{
    return "List index out of range : " + std::to_string(nIndex) + " (have " + std::to_string(nLength) + ")";
}

// Runs f and returns the message of the KEL::FatalErrorException it throws
// ("<no exception>" when it throws none).
template <class F>
std::string fatalMessage(F f)
{
    try {
        f();
    } catch (KEL::FatalErrorException const& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

// Log of destructions, by id, in order.
inline std::vector<int>& destroyed()
{
    static std::vector<int> s_log;
    return s_log;
}

// A counted object that logs its destruction.
class Tracked : public KEL::RefCountedObject {
public:
    explicit Tracked(int nId) : m_nId(nId) {}
    ~Tracked() override { destroyed().push_back(m_nId); }
    int m_nId;
};

// A polymorphic base with a virtual destructor and a derived class that
// holds memory only its own destructor frees.
class VBase {
public:
    explicit VBase(int nId) : m_nId(nId) {}
    virtual ~VBase() { destroyed().push_back(m_nId); }
    int m_nId;
};
class VDerived : public VBase {
public:
    explicit VDerived(int nId) : VBase(nId), m_sPayload(100, 'x') {}
    ~VDerived() override { destroyed().push_back(1000 + m_nId); }
    std::string m_sPayload;
};

// A class without a virtual destructor.
class Plain {
public:
    explicit Plain(int nId) : m_nId(nId), m_sPayload(100, 'y') {}
    ~Plain() { destroyed().push_back(m_nId); }
    int m_nId;
    std::string m_sPayload;
};

// A value that counts its live instances and its copies.
class Counted {
public:
    static int s_nLive;
    static int s_nCopies;

    Counted() : m_nValue(0) { ++s_nLive; }
    explicit Counted(int nValue) : m_nValue(nValue) { ++s_nLive; }
    Counted(Counted const& other) : m_nValue(other.m_nValue)
    {
        ++s_nLive;
        ++s_nCopies;
    }
    Counted& operator=(Counted const& other)
    {
        m_nValue = other.m_nValue;
        ++s_nCopies;
        return *this;
    }
    ~Counted() { --s_nLive; }
    bool operator==(Counted const& other) const { return m_nValue == other.m_nValue; }
    bool operator<(Counted const& other) const { return m_nValue < other.m_nValue; }

    int m_nValue;
};
inline int Counted::s_nLive = 0;
inline int Counted::s_nCopies = 0;

} // namespace listtest

#endif // TESTS_KEL_LIST_TEST_UTIL_H
