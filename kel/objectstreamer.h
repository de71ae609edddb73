// KEL::ObjectStreamer: writes and reads graphs of objects over one stream
// that goes in one direction.
//
// An object stream is the signature byte 05 followed by the values in the
// order the caller writes them, with nothing between them: the primitive
// operators write the encodings of KEL::Stream (integers in the stream's
// byte order, floats and doubles least significant byte first, strings in
// the versioned string form), containers add their own headers, and
// persistent objects travel as references:
//
//     02                      a null pointer
//     01 <index>              an object already written (index: uint32)
//     00 <index> <body>       a new object, followed by its persistTo body
//
// Any class with a default constructor and the two members
//
//     void persistTo(KEL::ObjectStreamer&);     (may be const)
//     void persistFrom(KEL::ObjectStreamer&);
//
// can be written by reference (T*, KEL::SmartPtr<T>) and by value (a T
// reference: the byte 00, then the body). A new object is recorded in the
// object table before its body is written or read, so an object that
// refers back to itself, or to an object whose body is still being read,
// reads back intact. The table holds plain addresses and takes no
// references: objects being written must live as long as the streamer.
//
// Objects read by reference are created by the reader and belong to the
// caller (a KEL::SmartPtr takes a reference; a raw pointer owns nothing).
// When reading an object fails, that object is deleted again, unless a
// smart pointer took it in the meantime.
//
// Reading bad or truncated data throws KEL::BadStreamFormatException (bad
// headers, counts beyond what the stream holds, an object reference or a
// container cut by the end of the stream, a back-reference to an object of
// another type) or KEL::FatalErrorException "AlreadyLoaded failed" (a
// back-reference to an index that holds no object). The fixed-size readers
// do not throw at the end of the stream: they return zero-filled values and
// the streamer remembers the short read (hasReachedEnd), which the next
// string, object reference or container element then reports. Objects
// nested more than 1000 deep in the data are refused as well.
#ifndef KEL_OBJECTSTREAMER_H
#define KEL_OBJECTSTREAMER_H

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"
#include "kel/stream.h"

#include <stdint.h>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace KEL {

class ObjectStreamer {
public:
    // Writing (the stream supports writing): writes the signature byte 05.
    // Reading: reads the signature; 05 and any other single byte are
    // accepted, a first byte 01 must begin the old 26-byte signature block
    // ("Wrong ObjectStreamer signature" otherwise). A stream that supports
    // both directions is refused with "KEL::ObjectStreamer : Bidirectional
    // streams not supported" (an owned stream is then not deleted).
    ObjectStreamer(Stream* pStream, bool bOwnsStream);
    // Deletes the object table and, when owned, the stream (directly, not
    // through its reference count).
    virtual ~ObjectStreamer();

    Stream* getStream() const { return m_pStream; }
    bool isWriting() const { return m_bWriting; }

    // ---- Primitive values ----
    void operator<<(char cValue);
    void operator<<(unsigned char nValue);
    void operator<<(bool bValue);
    void operator<<(short nValue);
    void operator<<(unsigned short nValue);
    void operator<<(int nValue);
    void operator<<(unsigned int nValue);
    void operator<<(float fValue);
    void operator<<(double dValue);
    void operator<<(String const& sValue);
    void operator<<(char const* psValue);

    void operator>>(char& cValue);
    void operator>>(unsigned char& nValue);
    // True only for the byte 01.
    void operator>>(bool& bValue);
    void operator>>(short& nValue);
    void operator>>(unsigned short& nValue);
    void operator>>(int& nValue);
    void operator>>(unsigned int& nValue);
    void operator>>(float& fValue);
    void operator>>(double& dValue);
    // Either string form. A string cut by the end of the stream throws
    // BadStreamFormatException.
    void operator>>(String& sValue);

    void writeVarInt(unsigned int nValue);
    unsigned int readVarInt();

    // ---- Object table ----
    // Writing: gives the object (its address) the next index.
    uint32_t addSavedObject(void const* pObject);
    // The index of an object already written, or -1.
    int64_t getSavedIndex(void const* pObject) const;
    // Reading: records the object read for an index. pType, when given,
    // names the object's type (a std::type_info), which a back-reference
    // must then match.
    void addLoadedObject(uint32_t nIndex, void* pObject, std::type_info const* pType = nullptr);
    bool isAlreadyLoaded(uint32_t nIndex) const;
    // The object recorded for the index, or null.
    void* getLoadedObject(uint32_t nIndex) const;
    // The object recorded for the index as a pointer of the type named;
    // throws BadStreamFormatException when it was recorded as another type,
    // FatalErrorException "AlreadyLoaded failed" when nothing is recorded.
    void* getLoadedObject(uint32_t nIndex, std::type_info const& type) const;
    // Drops the record of an index (an object whose reading failed).
    void forgetLoadedObject(uint32_t nIndex);

    // ---- Checks for readers of persisted data ----
    // True once a read delivered fewer bytes than it asked for.
    bool hasReachedEnd() const { return m_bReachedEnd; }
    // Throws BadStreamFormatException "<szWhere> : unexpected end of
    // stream\n" once a read came short.
    void checkNotEnded(char const* szWhere) const;
    // Throws BadStreamFormatException when nCount elements of at least
    // nMinElementSize bytes cannot be in what the stream still holds (its
    // readable bytes where it knows them, STREAM_MAX_ELEMENT_COUNT
    // elements otherwise).
    void checkCount(unsigned int nCount, char const* szWhere, unsigned int nMinElementSize = 1) const;

    // ---- Objects by reference ----
    template <class T>
    typename std::enable_if<std::is_class<T>::value>::type operator<<(T* pObject);
    template <class T>
    typename std::enable_if<std::is_class<T>::value>::type operator>>(T*& pObject);

    template <class T>
    void operator<<(SmartPtr<T> pObject)
    {
        *this << pObject.getObject();
    }
    // An object met again through a back-reference is shared, not copied.
    template <class T>
    void operator>>(SmartPtr<T>& pObject)
    {
        T* pRaw = nullptr;
        *this >> pRaw;
        pObject = SmartPtr<T>(pRaw);
    }

    // Pointers to anything but classes have no stream form (without this,
    // they would be written as a bool).
    template <class T>
    typename std::enable_if<!std::is_class<T>::value &&
                            !std::is_same<typename std::remove_cv<T>::type, char>::value>::type
    operator<<(T* pValue) = delete;
    void operator<<(decltype(nullptr)) = delete;

    // ---- Objects by value: the byte 00, then the body ----
    template <class T>
    auto operator<<(T const& object) -> decltype(object.persistTo(std::declval<ObjectStreamer&>()), void())
    {
        KEL_FUNC();
        *this << (char)0;
        object.persistTo(*this);
    }
    // Reads one byte without looking at it, then the body into the object.
    template <class T>
    auto operator>>(T& object) -> decltype(object.persistFrom(std::declval<ObjectStreamer&>()), void())
    {
        KEL_FUNC();
        char cMarker;
        *this >> cMarker;
        object.persistFrom(*this);
    }

private:
    ObjectStreamer(ObjectStreamer const&) = delete;
    ObjectStreamer& operator=(ObjectStreamer const&) = delete;

    // New objects read inside the body of another, at most.
    enum { MAX_OBJECT_DEPTH = 1000 };
    [[noreturn]] void throwTooDeep() const;

    // Reads nSize bytes, zero-filling what the stream does not hold.
    void readRaw(int nSize, void* pBuffer);
    void writeRaw32(uint32_t nValue);
    uint32_t readRaw32();
    // Grows the object table with the number of objects it holds.
    void growTable(uint32_t nCount);

    // Identity of an object for the table: the address of the whole object
    // where the type is polymorphic.
    template <class T>
    static void const* objectAddress(T* pObject)
    {
        if constexpr (std::is_polymorphic<T>::value)
            return dynamic_cast<void const*>(pObject);
        else
            return static_cast<void const*>(pObject);
    }

    // Deletes an object whose reading failed, unless a smart pointer holds
    // it by now.
    template <class T>
    static void discardObject(T* pObject)
    {
        if constexpr (std::is_base_of<RefCountedObject, T>::value) {
            SmartPtr<T> pHolder(pObject); // deletes it when nobody else holds it
        } else {
            delete pObject;
        }
    }

    // Writing: address -> index. Reading: index -> address.
    Hash<uintptr_t, uintptr_t>* m_pObjects;
    // Reading: index -> std::type_info of the object, where known.
    Hash<uintptr_t, uintptr_t>* m_pTypes;
    uint32_t m_nNextIndex;   // writing: the index of the next new object
    uint32_t m_nObjectCount; // entries of m_pObjects
    bool m_bWriting;
    Stream* m_pStream;
    bool m_bOwnsStream;
    bool m_bReachedEnd;
    int m_nReadDepth; // objects whose body is being read
};

// ---------------------------------------------------------------------------

template <class T>
typename std::enable_if<std::is_class<T>::value>::type ObjectStreamer::operator<<(T* pObject)
{
    KEL_FUNC();
    if (pObject == nullptr) {
        *this << (unsigned char)2;
        return;
    }
    void const* pAddress = objectAddress(pObject);
    int64_t nKnown = getSavedIndex(pAddress);
    if (nKnown >= 0) {
        *this << (unsigned char)1;
        *this << (unsigned int)nKnown;
        return;
    }
    // Recorded before the body, so that a reference back to the object from
    // inside its own body becomes a back-reference.
    uint32_t nIndex = addSavedObject(pAddress);
    *this << (unsigned char)0;
    *this << (unsigned int)nIndex;
    pObject->persistTo(*this);
}

template <class T>
typename std::enable_if<std::is_class<T>::value>::type ObjectStreamer::operator>>(T*& pObject)
{
    KEL_FUNC();
    unsigned char nMarker;
    *this >> nMarker;
    checkNotEnded("ObjectStreamer::readObject");
    if (nMarker == 2) {
        pObject = nullptr;
        return;
    }
    unsigned int nIndex;
    *this >> nIndex;
    checkNotEnded("ObjectStreamer::readObject");
    if (nMarker != 0) {
        pObject = static_cast<T*>(getLoadedObject(nIndex, typeid(T)));
        return;
    }
    if (m_nReadDepth >= MAX_OBJECT_DEPTH)
        throwTooDeep();
    // Recorded before its body is read: the body may refer back to it.
    T* pNew = new T();
    ++m_nReadDepth;
    try {
        addLoadedObject(nIndex, pNew, &typeid(T));
        pNew->persistFrom(*this);
        checkNotEnded("ObjectStreamer::readObject");
    } catch (...) {
        --m_nReadDepth;
        if (getLoadedObject(nIndex) == static_cast<void*>(pNew))
            forgetLoadedObject(nIndex);
        discardObject(pNew);
        throw;
    }
    --m_nReadDepth;
    pObject = pNew;
}

} // namespace KEL

#endif // KEL_OBJECTSTREAMER_H
