// Persistence of KEL::Hash<K,V> through a KEL::ObjectStreamer.
//
// Written form (the only one written):
//     13 <count: varint> then <count> times: <key> <value>
// the pairs in the order of getKeys(), keys and values in the stream form
// of their types (strings: 12 <length> <bytes>; pointers to persistent
// objects: object references). An embedded table (the stream operators) is
// preceded by one marker byte: 00 written, any byte accepted on reading.
//
// Two older forms are read as well, both starting with a version byte and
// the magic bytes 68 73 48:
//     02 68 73 48 <byte> <key list> <byte> <value list>
//     01 68 73 48 <bucket count: int32> then per bucket:
//                 <byte> <list of node references>
// A node reference is 00 <index: uint32> <key> <value>. Every form ends with
// the pairs stored through setAt() in a table of findBestSize() buckets.
//
// Bad data throws KEL::BadStreamFormatException: the header errors
// "Hash::persistFrom : bad stream format\n" and "Hash::persistFrom : unknown
// format version\n", a count beyond what the stream holds, data cut by the
// end of the stream, and, in the oldest form, bucket counts out of range and
// node references that are null or point back to an earlier object (nodes
// of a table belong to one bucket each and are never shared). A
// back-reference to an index that holds nothing gives the streamer's
// KEL::FatalErrorException "AlreadyLoaded failed".
//
// Include this header (not only "kel/hash_impl.h") where tables are
// written or read.
#ifndef KEL_HASH_PERSIST_H
#define KEL_HASH_PERSIST_H

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/list_persist.h"
#include "kel/objectstreamer.h"
#include "kel/str.h"

#include <stdio.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace KEL {

enum {
    // Type 3 in the low nibble, format version 1 in the high nibble.
    HASH_HEADER = 0x13,
    // The most buckets a table of the oldest form may declare. Tables only
    // ever had a prime of findBestSize (6421 at most) or the 97 they were
    // built with; anything far beyond is damaged data.
    HASH_MAX_OLD_BUCKETS = 0x10000
};

// Fewest bytes the stream form of a key or value takes: a string at least
// its header and length byte, anything else at least one byte.
template <class T>
struct HashPersistedSize {
    enum { MIN = 1 };
};
template <>
struct HashPersistedSize<String> {
    enum { MIN = 2 };
};

// One element of a bucket list of the oldest form, read by the operator
// below. Only new nodes are accepted: a node stands in exactly one bucket,
// so a null reference or a back-reference is damaged data. The nodes are not
// recorded in the streamer's object table, so nothing there can point to
// them once the table has been rebuilt.
template <class K, class V>
struct HashOldNodeRef {
    HashNode<K, V>* m_pNode;
};

template <class K, class V>
void operator>>(ObjectStreamer& rStreamer, HashOldNodeRef<K, V>& ref)
{
    KEL_FUNC();
    ref.m_pNode = nullptr;
    char cMarker;
    rStreamer >> cMarker;
    rStreamer.checkNotEnded("Hash::persistFrom");
    if (cMarker == 2)
        KEL_THROW(BadStreamFormatException, "Hash::persistFrom : bad stream format\n");
    unsigned int nIndex;
    rStreamer >> nIndex;
    rStreamer.checkNotEnded("Hash::persistFrom");
    if (cMarker != 0) {
        if (!rStreamer.isAlreadyLoaded(nIndex))
            KEL_THROW(FatalErrorException, "AlreadyLoaded failed");
        KEL_THROW(BadStreamFormatException, "Hash::persistFrom : bad stream format\n");
    }
    HashNode<K, V>* pNode = new HashNode<K, V>();
    try {
        pNode->persistFrom(rStreamer);
        rStreamer.checkNotEnded("Hash::persistFrom");
    } catch (...) {
        delete pNode;
        throw;
    }
    ref.m_pNode = pNode;
}

template <class K, class V>
void HashNode<K, V>::persistFrom(ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer >> key;
    rStreamer >> value;
}

// The positions 0 .. n-1 of the codes ordered by code modulo nBuckets
// (ascending, or descending with bDescending), equal buckets in the order
// given: a counting sort.
inline std::vector<size_t> hashStableOrder(std::vector<unsigned int> const& vCodes, unsigned int nBuckets,
                                           bool bDescending)
{
    std::vector<size_t> vStart((size_t)nBuckets + 1, 0);
    for (unsigned int nCode : vCodes) {
        unsigned int b = nCode % nBuckets;
        ++vStart[(bDescending ? nBuckets - 1 - b : b) + 1];
    }
    for (size_t b = 0; b < nBuckets; ++b)
        vStart[b + 1] += vStart[b];
    std::vector<size_t> vOrder(vCodes.size());
    for (size_t i = 0; i < vCodes.size(); ++i) {
        unsigned int b = vCodes[i] % nBuckets;
        vOrder[vStart[bDescending ? nBuckets - 1 - b : b]++] = i;
    }
    return vOrder;
}

// The pairs of the current form, stored in a table sized for them. The
// result is the one of storing each pair in the table as it stands and
// rehashing afterwards: the pairs are stored in the order that rehash would
// give them (the old buckets from the last to the first, each in the order
// read), straight into buckets of the size rehash picks.
template <class K, class V>
void Hash<K, V>::readPairsSized(ObjectStreamer& rStreamer, unsigned int nCount)
{
    KEL_FUNC();
    int nOldSize = m_nTableSize;
    std::vector<std::pair<K, V> > vPairs;
    size_t nRead = 0;
    try {
        // The count was checked against the bytes the stream holds, when
        // it knows them; a stream that does not gets room as pairs arrive.
        vPairs.reserve(nCount < 65536u ? nCount : 65536u);
        for (unsigned int i = 0; i < nCount; ++i) {
            vPairs.emplace_back();
            rStreamer >> vPairs.back().first;
            rStreamer >> vPairs.back().second;
            // A pair cut by the end of the stream is not stored.
            rStreamer.checkNotEnded("Hash::persistFrom");
            ++nRead;
        }
    } catch (...) {
        // What was read before the failure stays, as stored one by one.
        for (size_t i = 0; i < nRead; ++i)
            setAt(vPairs[i].first, vPairs[i].second);
        throw;
    }
    if (nOldSize <= 0) {
        // No buckets to store into: setAt gives the table's own error.
        for (size_t i = 0; i < vPairs.size(); ++i)
            setAt(vPairs[i].first, vPairs[i].second);
        rehash();
        return;
    }
    // The keys as setAt sees them (normalising a normalised key changes
    // nothing), and their hash codes.
    size_t nPairs = vPairs.size();
    std::vector<unsigned int> vCodes(nPairs);
    for (size_t i = 0; i < nPairs; ++i) {
        vPairs[i].first = normalizeKey(std::move(vPairs[i].first));
        vCodes[i] = (unsigned int)HashKeyTraits<K>::code(vPairs[i].first);
    }
    // The number of distinct keys (a repeated key only replaces the value
    // of its first): the pairs grouped by code modulo a prime near their
    // number, and compared within each group.
    unsigned int nGroups = (unsigned int)findBestSize((int)nPairs);
    std::vector<size_t> vGroups = hashStableOrder(vCodes, nGroups, false);
    size_t nDistinct = 0;
    for (size_t i = 0; i < nPairs; ++i) {
        size_t a = vGroups[i];
        bool bRepeated = false;
        for (size_t j = i; j > 0 && !bRepeated; --j) {
            size_t b = vGroups[j - 1];
            if (vCodes[b] % nGroups != vCodes[a] % nGroups)
                break;
            bRepeated = vCodes[b] == vCodes[a] && vPairs[b].first == vPairs[a].first;
        }
        if (!bRepeated)
            ++nDistinct;
    }
    int nSize = findBestSize((int)nDistinct);
    // The order of storing: as read while the size stays, else by old
    // bucket, last first (stable, so each bucket keeps the order read, and
    // a repeated key, in the same bucket, comes after its first).
    std::vector<size_t> vOrder;
    if (nSize != nOldSize) {
        vOrder = hashStableOrder(vCodes, (unsigned int)nOldSize, true);
    } else {
        vOrder.resize(nPairs);
        for (size_t i = 0; i < nPairs; ++i)
            vOrder[i] = i;
    }
    if (nSize != m_nTableSize)
        setTableSize(nSize);
    for (size_t i = 0; i < nPairs; ++i) {
        std::pair<K, V>& pair = vPairs[vOrder[i]];
        setAt(std::move(pair.first), std::move(pair.second));
    }
}

template <class K, class V>
void Hash<K, V>::persistTo(ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << (unsigned char)HASH_HEADER;
    List<K> lKeys = getKeys();
    List<V> lValues = getValues();
    int nCount = lKeys.getLength();
    rStreamer.writeVarInt((unsigned int)nCount);
    for (int i = 0; i < nCount; ++i) {
        rStreamer << lKeys.getAtRef(i);
        rStreamer << lValues.getAtRef(i);
    }
}

template <class K, class V>
void Hash<K, V>::persistFrom(ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    List<K> lKeys;
    List<V> lValues;
    removeAll();

    unsigned char nHeader;
    rStreamer >> nHeader;
    rStreamer.checkNotEnded("Hash::persistFrom");

    if (nHeader != 1 && nHeader != 2) {
        // The current form.
        if ((nHeader & 0x0F) != (HASH_HEADER & 0x0F))
            KEL_THROW(BadStreamFormatException, "Hash::persistFrom : bad stream format\n");
        if ((nHeader >> 4) != (HASH_HEADER >> 4))
            KEL_THROW(BadStreamFormatException, "Hash::persistFrom : unknown format version\n");
        unsigned int nCount = rStreamer.readVarInt();
        rStreamer.checkNotEnded("Hash::persistFrom");
        rStreamer.checkCount(nCount, "Hash::persistFrom",
                             HashPersistedSize<K>::MIN + HashPersistedSize<V>::MIN);
        readPairsSized(rStreamer, nCount);
        return;
    }

    unsigned char aMagic[3];
    for (int i = 0; i < 3; ++i)
        rStreamer >> aMagic[i];
    rStreamer.checkNotEnded("Hash::persistFrom");
    if (aMagic[0] != 0x68 || aMagic[1] != 0x73 || aMagic[2] != 0x48)
        KEL_THROW(BadStreamFormatException, "Hash::persistFrom : bad stream format\n");

    char cMarker;
    if (nHeader == 2) {
        // A key list and a value list.
        rStreamer >> cMarker;
        rStreamer.checkNotEnded("Hash::persistFrom");
        lKeys.persistFrom(rStreamer);
        rStreamer >> cMarker;
        rStreamer.checkNotEnded("Hash::persistFrom");
        lValues.persistFrom(rStreamer);
    } else {
        // The bucket lists themselves.
        fprintf(stderr, "WARNING : %s\n", "Hash::persistFrom : reading old format version 1");
        int nBuckets;
        rStreamer >> nBuckets;
        rStreamer.checkNotEnded("Hash::persistFrom");
        if (nBuckets < 0 || nBuckets > HASH_MAX_OLD_BUCKETS)
            KEL_THROW(BadStreamFormatException, "Hash::persistFrom : bad stream format\n");
        // Each bucket takes its marker byte, a list header and a count.
        rStreamer.checkCount((unsigned int)nBuckets, "Hash::persistFrom", 3);
        setTableSize(nBuckets);
        for (int b = 0; b < nBuckets; ++b) {
            rStreamer >> cMarker;
            rStreamer.checkNotEnded("Hash::persistFrom");
            List<HashOldNodeRef<K, V> > lRefs;
            try {
                lRefs.persistFrom(rStreamer);
            } catch (...) {
                // The nodes of a bucket cut short belong to nobody yet.
                for (int i = 0; i < lRefs.getLength(); ++i)
                    delete lRefs.getAtRef(i).m_pNode;
                throw;
            }
            Bucket& bucket = m_pTable[b];
            for (int i = 0; i < lRefs.getLength(); ++i)
                bucket.addTail(lRefs.getAtRef(i).m_pNode);
        }
        lKeys = getKeys();
        lValues = getValues();
    }

    // Both older forms: store the pairs again in a table of fitting size.
    int nCount = lKeys.getLength();
    setTableSize(findBestSize(nCount));
    for (int i = 0; i < nCount; ++i) {
        V value = lValues.getAt(i);
        K key = lKeys.getAt(i);
        setAt(key, value);
    }
}

// The table embedded in another object's data: the byte 00, then the table.
template <class K, class V>
void operator<<(ObjectStreamer& rStreamer, Hash<K, V> const& table)
{
    KEL_FUNC();
    rStreamer << (char)0;
    table.persistTo(rStreamer);
}

// Skips one byte, whatever its value, then reads the table.
template <class K, class V>
void operator>>(ObjectStreamer& rStreamer, Hash<K, V>& table)
{
    KEL_FUNC();
    char cMarker;
    rStreamer >> cMarker;
    table.persistFrom(rStreamer);
}

} // namespace KEL

#endif // KEL_HASH_PERSIST_H
