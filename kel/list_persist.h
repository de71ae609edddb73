// Persistence of KEL::List<T> through a KEL::ObjectStreamer.
//
// The persisted list is the header byte 14 (type 4, version 1), the element
// count as a varint and the elements in list order, each in the stream form
// of its type: strings in the string form, smart pointers and pointers to
// persistent classes as object references, nested lists by value (00, then
// the nested list's own form), pointers to hash nodes (read only) as node
// references. Reading also accepts the old long header: 01 74 73 4C and a
// 32-bit count in the stream's byte order.
//
// The list stream operators write a list embedded in another object's data
// (the byte 00, then the list) and read it back (one byte skipped).
#ifndef KEL_LIST_PERSIST_H
#define KEL_LIST_PERSIST_H

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/objectstreamer.h"
#include "kel/str.h"

#include <typeinfo>

namespace KEL {

enum {
    LIST_HEADER = 0x14
};

template <class T>
void operator<<(ObjectStreamer& rStreamer, List<T> const& lList);
template <class T>
void operator>>(ObjectStreamer& rStreamer, List<T>& lList);

// Reads one hash-node reference: 02 gives null; 01 (any byte but 00 and 02)
// and an index give the node read before under that index ("AlreadyLoaded
// failed" when there is none); 00, an index, the key and the value give a
// new node, which the caller then owns. Nothing writes node references.
template <class V>
void operator>>(ObjectStreamer& rStreamer, HashNode<String, V>*& pNode)
{
    KEL_FUNC();
    typedef HashNode<String, V> Node;
    char cMarker;
    rStreamer >> cMarker;
    rStreamer.checkNotEnded("List::persistFrom");
    if (cMarker == 2) {
        pNode = nullptr;
        return;
    }
    unsigned int nIndex;
    rStreamer >> nIndex;
    rStreamer.checkNotEnded("List::persistFrom");
    if (cMarker != 0) {
        pNode = static_cast<Node*>(rStreamer.getLoadedObject(nIndex, typeid(Node)));
        return;
    }
    Node* pNew = new Node();
    try {
        rStreamer.addLoadedObject(nIndex, pNew, &typeid(Node));
        rStreamer >> pNew->key;
        rStreamer >> pNew->value;
        rStreamer.checkNotEnded("List::persistFrom");
    } catch (...) {
        if (rStreamer.getLoadedObject(nIndex) == static_cast<void*>(pNew))
            rStreamer.forgetLoadedObject(nIndex);
        delete pNew;
        throw;
    }
    pNode = pNew;
}

template <class T>
void List<T>::persistTo(ObjectStreamer& rStreamer) const
{
    KEL_FUNC();
    rStreamer << (unsigned char)LIST_HEADER;
    int nLength = getLength();
    rStreamer.writeVarInt((unsigned int)nLength);
    for (int i = 0; i < nLength; ++i)
        rStreamer << getAtRef(i);
}

template <class T>
void List<T>::persistFrom(ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    removeAll();
    unsigned char nHeader;
    rStreamer >> nHeader;
    unsigned int nCount;
    if (nHeader == 0x01) {
        unsigned char aTag[3];
        for (int i = 0; i < 3; ++i)
            rStreamer >> aTag[i];
        if (aTag[0] != 0x74 || aTag[1] != 0x73 || aTag[2] != 0x4C)
            KEL_THROW(BadStreamFormatException, "List::persistFrom : bad stream format\n");
        int nLongCount;
        rStreamer >> nLongCount;
        nCount = (unsigned int)nLongCount;
    } else if ((nHeader & 0x0F) != 0x04) {
        KEL_THROW(BadStreamFormatException, "List::persistFrom : bad stream format\n");
    } else if ((nHeader >> 4) != 0x01) {
        KEL_THROW(BadStreamFormatException, "List::persistFrom : unknown format version\n");
    } else {
        nCount = rStreamer.readVarInt();
    }
    rStreamer.checkNotEnded("List::persistFrom");
    // Every element takes at least one byte.
    rStreamer.checkCount(nCount, "List::persistFrom");
    for (unsigned int i = 0; i < nCount; ++i) {
        T value{};
        rStreamer >> value;
        // An element cut by the end of the stream is not kept.
        rStreamer.checkNotEnded("List::persistFrom");
        addTail(value);
    }
}

// The list embedded in another object's data: the byte 00, then the list.
template <class T>
void operator<<(ObjectStreamer& rStreamer, List<T> const& lList)
{
    KEL_FUNC();
    rStreamer << (char)0;
    lList.persistTo(rStreamer);
}

// Skips one byte, whatever its value, then reads the list.
template <class T>
void operator>>(ObjectStreamer& rStreamer, List<T>& lList)
{
    KEL_FUNC();
    char cMarker;
    rStreamer >> cMarker;
    lList.persistFrom(rStreamer);
}

} // namespace KEL

#endif // KEL_LIST_PERSIST_H
