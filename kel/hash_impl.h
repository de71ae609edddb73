// KEL::Hash<K,V>: the map of the whole system. A chained hash table whose
// buckets are lists of pointers to key/value nodes (KEL::HashNode<K,V>).
//
// The bucket count is fixed when the table is built (97 for every table of
// the system) and changes only through rehash() or when a persisted table
// is read (always to one of the primes of findBestSize). Insertion appends
// at the tail of the key's bucket; every walk over the whole table
// (getKeys, getValues, rehash, updateWith, persistence) takes the buckets
// from the last to the first and each bucket from head to tail.
//
// Ownership: the table owns its nodes; a node owns copies of its key and
// value. A plain-pointer value is never followed, except by deleteAll(),
// which deletes the objects behind the values before emptying the table.
//
// Key types need a hash code and a key text: hashCode(key) (global
// namespace, or found through the key's namespace) and
// KEL::hashCodeStr(key). Overloads for texts, numbers and addresses come
// from "kel/hash.h"; smart-pointer keys are served below. A key type of a
// later subsystem either declares both overloads before this header is
// included, or specialises KEL::HashKeyTraits<K>.
//
// Persistence (persistTo, persistFrom, the stream operators) is declared
// here and defined in "kel/hash_persist.h", which code that reads or
// writes tables includes.
//
// Not thread safe: even reads move the index cache of a bucket list.
#ifndef KEL_HASH_IMPL_H
#define KEL_HASH_IMPL_H

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <utility>

// Hash code of a smart-pointer key: the held address (0 when empty).
template <class T>
unsigned int hashCode(KEL::SmartPtr<T> const& pKey)
{
    return hashCode(static_cast<void const*>(pKey.getObject()));
}

namespace KEL {

class ObjectStreamer;

// Key text of a smart-pointer key for messages: "0x%08X" of the held address.
template <class T>
String hashCodeStr(SmartPtr<T> const& pKey)
{
    return hashCodeStr(static_cast<void const*>(pKey.getObject()));
}

// How a key of type K is hashed and shown in messages.
template <class K>
struct HashKeyTraits {
    static unsigned int code(K const& key)
    {
        using ::hashCode;
        return hashCode(key);
    }
    static String text(K const& key)
    {
        return hashCodeStr(key);
    }
};

template <>
struct HashKeyTraits<String> {
    static unsigned int code(String const& sKey)
    {
        return ::hashCode(static_cast<char const*>(sKey));
    }
    static String text(String const& sKey)
    {
        return hashCodeStr(static_cast<char const*>(sKey));
    }
};

// Unsigned numbers hash and print through their 32-bit value as an int:
// a value of 2^31 or more prints as a negative number.
template <>
struct HashKeyTraits<unsigned long> {
    static unsigned int code(unsigned long nKey)
    {
        return ::hashCode(static_cast<int>(static_cast<uint32_t>(nKey)));
    }
    static String text(unsigned long nKey)
    {
        return hashCodeStr(static_cast<int>(static_cast<uint32_t>(nKey)));
    }
};

template <>
struct HashKeyTraits<unsigned int> {
    static unsigned int code(unsigned int nKey)
    {
        return ::hashCode(static_cast<int>(nKey));
    }
    static String text(unsigned int nKey)
    {
        return hashCodeStr(static_cast<int>(nKey));
    }
};

// One entry of a table: the key, then the value. Numbers, flags and
// pointers start at zero; class types at their defaults.
template <class K, class V>
class HashNode {
public:
    K key;
    V value;

    HashNode() : key(), value() {}
    HashNode(K const& k, V const& v) : key(k), value(v) {}
    HashNode(K&& k, V&& v) : key(std::move(k)), value(std::move(v)) {}

    // Reads the key, then the value (defined in "kel/hash_persist.h").
    void persistFrom(ObjectStreamer& streamer);
};

template <class K, class V>
class Hash : public RefCountedObject {
public:
    typedef HashNode<K, V> Node;
    typedef List<HashNode<K, V>*> Bucket;

    // An empty table with nTableSize buckets (the system passes 97).
    explicit Hash(int nTableSize);
    // Takes over the other table's buckets and nodes; the other is left
    // without buckets (empty, only to be destroyed or resized). Lets a
    // function hand out a table it built.
    Hash(Hash&& other);
    virtual ~Hash();

    // The key as the table stores and searches it; unchanged here.
    virtual K normalizeKey(K key) const;
    // The stored value of the key; throws KEL::FatalErrorException
    // "Hash key not found : <key text>" when the key is absent.
    virtual V& getAt(K key) const;
    // Stores the value: replaces the value of a present key (its node keeps
    // its place), else appends a new node to the key's bucket.
    virtual void setAt(K key, V value);
    // Normalises its own copy of the key; no visible effect.
    virtual void normalizeKeyInPlace(K key);
    // The stored value, after adding the key with a default value when it
    // is absent.
    virtual V& operator[](K key);
    virtual bool hasKey(K key) const;
    // Takes the key's first node out and returns its value; an absent key
    // changes nothing and gives a default value.
    virtual V removeKey(K key);

    // Replaces the buckets by nTableSize empty ones; every entry is dropped.
    void setTableSize(int nTableSize);
    // Bucket index of a key as given (not normalised).
    int findIndex(K const& key) const;
    bool isEmpty() const;

    // The bucket count for nCount entries: the first of the primes 5 ...
    // 6421 that is not below nCount, 6421 beyond it.
    static int findBestSize(int nCount);
    // Gives the table findBestSize(number of entries) buckets, keeping every
    // entry; nothing happens when the count is already that size.
    void rehash();
    // Stores every entry of the other table in this one (setAt).
    void updateWith(Hash const& other);

    // The first node of the key's bucket with an equal key, or null. The key
    // is used as given.
    Node* findNode(K const& key) const;
    // The same in bucket nIndex (findIndex(key)); a negative index has no
    // node.
    Node* findNode(K const& key, int nIndex) const;

    // Append a node for the key without looking for it first.
    void addKey(K key);
    void addKey(K const& key, V const& value);

    // Destroys every node (pointer values are left alone); buckets stay.
    void removeAll();
    // Deletes the object of every non-null pointer value, then removeAll().
    void deleteAll();

    // Copies of all keys / values in the table's order (buckets from the
    // last to the first, each in insertion order); position i of both
    // lists is one entry.
    List<K> getKeys() const;
    List<V> getValues() const;

    // Number of buckets, and one bucket (for inspection).
    int getTableSize() const { return m_nTableSize; }
    Bucket const& getBucket(int nIndex) const;

    // Persisted form (defined in "kel/hash_persist.h").
    void persistTo(ObjectStreamer& streamer) const;
    void persistFrom(ObjectStreamer& streamer);

private:
    // The pairs of the current persisted form (hash_persist.h).
    void readPairsSized(ObjectStreamer& streamer, unsigned int nCount);

    Hash(Hash const&) = delete;
    Hash& operator=(Hash const&) = delete;
    void releaseTable();

    Bucket* m_pTable;
    int m_nTableSize;
};

// ---------------------------------------------------------------------------

template <class K, class V>
Hash<K, V>::Hash(int nTableSize) : m_pTable(nullptr), m_nTableSize(0)
{
    KEL_FUNC();
    setTableSize(nTableSize);
}

template <class K, class V>
Hash<K, V>::Hash(Hash&& other) : RefCountedObject(), m_pTable(other.m_pTable), m_nTableSize(other.m_nTableSize)
{
    other.m_pTable = nullptr;
    other.m_nTableSize = 0;
}

template <class K, class V>
Hash<K, V>::~Hash()
{
    KEL_FUNC();
    removeAll();
    releaseTable();
}

template <class K, class V>
void Hash<K, V>::releaseTable()
{
    // Array delete destroys the lists from the last to the first.
    delete[] m_pTable;
    m_pTable = nullptr;
}

template <class K, class V>
K Hash<K, V>::normalizeKey(K key) const
{
    return key;
}

template <class K, class V>
void Hash<K, V>::normalizeKeyInPlace(K key)
{
    KEL_FUNC();
    key = normalizeKey(key);
}

template <class K, class V>
void Hash<K, V>::setTableSize(int nTableSize)
{
    KEL_FUNC();
    if (nTableSize < 0)
        KEL_THROW(FatalErrorException, String::format("Hash::setTableSize : bad table size %d", nTableSize));
    if (m_pTable) {
        removeAll();
        releaseTable();
    }
    m_nTableSize = 0;
    if (nTableSize > 0)
        m_pTable = new Bucket[nTableSize];
    m_nTableSize = nTableSize;
}

template <class K, class V>
int Hash<K, V>::findIndex(K const& key) const
{
    KEL_FUNC();
    if (m_nTableSize <= 0)
        return -1;
    return (int)(HashKeyTraits<K>::code(key) % (unsigned int)m_nTableSize);
}

template <class K, class V>
bool Hash<K, V>::isEmpty() const
{
    KEL_FUNC();
    if (!m_pTable)
        return true;
    for (int i = 0; i < m_nTableSize; ++i) {
        if (m_pTable[i].getLength() != 0)
            return false;
    }
    return true;
}

template <class K, class V>
int Hash<K, V>::findBestSize(int nCount)
{
    KEL_FUNC();
    static int const lSelPrimes[] = {5, 11, 23, 47, 97, 197, 397, 797, 1597, 3203, 6421};
    int const nPrimes = (int)(sizeof(lSelPrimes) / sizeof(lSelPrimes[0]));
    for (int i = 0; i < nPrimes; ++i) {
        if (lSelPrimes[i] >= nCount)
            return lSelPrimes[i];
    }
    return lSelPrimes[nPrimes - 1];
}

template <class K, class V>
void Hash<K, V>::rehash()
{
    KEL_FUNC();
    List<K> lKeys = getKeys();
    int nCount = lKeys.getLength();
    int nSize = findBestSize(nCount);
    if (nSize == m_nTableSize)
        return;
    List<V> lValues = getValues();
    removeAll();
    setTableSize(nSize);
    for (int i = 0; i < nCount; ++i)
        setAt(lKeys.getAt(i), lValues.getAt(i));
}

template <class K, class V>
void Hash<K, V>::updateWith(Hash const& other)
{
    KEL_FUNC();
    List<K> lKeys = other.getKeys();
    int nCount = lKeys.getLength();
    for (int i = 0; i < nCount; ++i) {
        K key = lKeys.getAt(i);
        setAt(key, other.getAt(key));
    }
}

template <class K, class V>
HashNode<K, V>* Hash<K, V>::findNode(K const& key) const
{
    KEL_FUNC();
    return findNode(key, findIndex(key));
}

// Inline: setAt's search is the configuration read's inner loop.
template <class K, class V>
inline HashNode<K, V>* Hash<K, V>::findNode(K const& key, int nIndex) const
{
    if (nIndex < 0)
        return nullptr;
    Bucket const& bucket = m_pTable[nIndex];
    int nLength = bucket.getLength();
    for (int i = 0; i < nLength; ++i) {
        Node* pNode = bucket.getAt(i);
        if (pNode->key == key)
            return pNode;
    }
    return nullptr;
}

template <class K, class V>
bool Hash<K, V>::hasKey(K key) const
{
    KEL_FUNC();
    key = normalizeKey(key);
    return findNode(key) != nullptr;
}

template <class K, class V>
V& Hash<K, V>::getAt(K key) const
{
    KEL_FUNC();
    Node* pNode = findNode(normalizeKey(key));
    if (!pNode)
        KEL_THROW(FatalErrorException, "Hash key not found : " + HashKeyTraits<K>::text(key));
    return pNode->value;
}

template <class K, class V>
V& Hash<K, V>::operator[](K key)
{
    KEL_FUNC();
    if (!hasKey(key))
        addKey(key);
    return getAt(key);
}

template <class K, class V>
void Hash<K, V>::setAt(K key, V value)
{
    KEL_FUNC();
    key = normalizeKey(std::move(key));
    // The key is normalised and hashed once; the node found is the one
    // hasKey and getAt would find.
    int nIndex = findIndex(key);
    if (Node* pNode = findNode(key, nIndex)) {
        pNode->value = std::move(value);
        return;
    }
    KEL_ASSERT(m_nTableSize > 0);
    // The copies made for this call become the node's.
    Node* pNew = new Node(std::move(key), std::move(value));
    try {
        m_pTable[nIndex].addTail(pNew);
    } catch (...) {
        delete pNew;
        throw;
    }
}

template <class K, class V>
void Hash<K, V>::addKey(K key)
{
    KEL_FUNC();
    KEL_ASSERT(m_nTableSize > 0);
    Node* pNode = new Node;
    try {
        pNode->key = key;
        m_pTable[findIndex(key)].addTail(pNode);
    } catch (...) {
        delete pNode;
        throw;
    }
}

template <class K, class V>
void Hash<K, V>::addKey(K const& key, V const& value)
{
    KEL_FUNC();
    KEL_ASSERT(m_nTableSize > 0);
    Node* pNode = new Node(key, value);
    try {
        m_pTable[findIndex(key)].addTail(pNode);
    } catch (...) {
        delete pNode;
        throw;
    }
}

template <class K, class V>
V Hash<K, V>::removeKey(K key)
{
    KEL_FUNC();
    key = normalizeKey(key);
    int nIndex = findIndex(key);
    if (nIndex >= 0) {
        Bucket& bucket = m_pTable[nIndex];
        bucket.seekFirst();
        while (!bucket.atEnd()) {
            Node* pNode = bucket.getCurrent();
            if (pNode->key == key) {
                V value(pNode->value);
                bucket.removeCurrent();
                delete pNode;
                return value;
            }
            bucket.seekNext();
        }
    }
    return V();
}

template <class K, class V>
void Hash<K, V>::removeAll()
{
    KEL_FUNC();
    if (!m_pTable)
        return;
    for (int i = m_nTableSize - 1; i >= 0; --i)
        m_pTable[i].deleteAll();
}

template <class K, class V>
void Hash<K, V>::deleteAll()
{
    KEL_FUNC();
    if (!m_pTable)
        return;
    for (int i = m_nTableSize - 1; i >= 0; --i) {
        Bucket& bucket = m_pTable[i];
        int nLength = bucket.getLength();
        for (int j = 0; j < nLength; ++j) {
            Node* pNode = bucket.getAt(j);
            if (pNode->value) {
                delete pNode->value;
                pNode->value = nullptr;
            }
        }
    }
    removeAll();
}

template <class K, class V>
List<K> Hash<K, V>::getKeys() const
{
    KEL_FUNC();
    List<K> lKeys;
    for (int i = m_nTableSize - 1; i >= 0; --i) {
        Bucket const& bucket = m_pTable[i];
        int nLength = bucket.getLength();
        for (int j = 0; j < nLength; ++j)
            lKeys.addTail(bucket.getAt(j)->key);
    }
    return lKeys;
}

template <class K, class V>
List<V> Hash<K, V>::getValues() const
{
    KEL_FUNC();
    List<V> lValues;
    for (int i = m_nTableSize - 1; i >= 0; --i) {
        Bucket const& bucket = m_pTable[i];
        int nLength = bucket.getLength();
        for (int j = 0; j < nLength; ++j)
            lValues.addTail(bucket.getAt(j)->value);
    }
    return lValues;
}

template <class K, class V>
typename Hash<K, V>::Bucket const& Hash<K, V>::getBucket(int nIndex) const
{
    KEL_FUNC();
    if (nIndex < 0 || nIndex >= m_nTableSize)
        KEL_THROW(FatalErrorException, String::format("Hash bucket out of range : %d (have %d)", nIndex, m_nTableSize));
    return m_pTable[nIndex];
}

} // namespace KEL

#endif // KEL_HASH_IMPL_H
