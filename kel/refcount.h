// Intrusive reference counting: a shared class derives from
// KEL::RefCountedObject (as any base: first, later or virtual) and is held
// by KEL::SmartPtr<T>, which deletes the object when its last reference goes.
// The members here are all inline and do not record themselves on the call
// stack. Counts are plain integers: main thread only.
#ifndef KEL_REFCOUNT_H
#define KEL_REFCOUNT_H

#include <stdint.h>
#include <type_traits>

namespace KEL {

template <class T> class SmartPtr;

class RefCountedObject {
public:
    RefCountedObject() : m_nRefCount(0) {}
    // A copy is a new object: it starts without references.
    RefCountedObject(RefCountedObject const&) : m_nRefCount(0) {}
    RefCountedObject& operator=(RefCountedObject const&) { return *this; }
    virtual ~RefCountedObject() {}

    int getRefCount() const { return m_nRefCount; }

private:
    template <class T> friend class SmartPtr;
    int32_t m_nRefCount;
};

template <class T>
class SmartPtr {
public:
    SmartPtr() : m_pObject(nullptr) {}
    SmartPtr(T* pObject) : m_pObject(pObject) { take(); }
    SmartPtr(SmartPtr const& other) : m_pObject(other.m_pObject) { take(); }
    ~SmartPtr() { drop(); }

    SmartPtr& operator=(SmartPtr const& other)
    {
        if (m_pObject != other.m_pObject) {
            // Take the new reference first: 'other' may live inside the old
            // object and die with it.
            T* pOld = m_pObject;
            m_pObject = other.m_pObject;
            take();
            release(pOld);
        }
        return *this;
    }

    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    operator T*() const { return m_pObject; }
    T* getObject() const { return m_pObject; }

    explicit operator bool() const { return m_pObject != nullptr; }
    bool operator!() const { return m_pObject == nullptr; }

    int getRefCount() const { return m_pObject ? counted(m_pObject)->m_nRefCount : 0; }

    template <class U>
    bool operator==(SmartPtr<U> const& other) const { return m_pObject == other.getObject(); }
    template <class U>
    bool operator!=(SmartPtr<U> const& other) const { return m_pObject != other.getObject(); }

    // Conversion to a smart pointer to a base class, with a reference of its own.
    template <class U, class = typename std::enable_if<
                           !std::is_same<U, T>::value && std::is_convertible<T*, U*>::value>::type>
    operator SmartPtr<U>() const { return SmartPtr<U>(m_pObject); }

    // The object as a T (by dynamic type) with a reference of its own, or
    // an empty pointer when pObject is null or not a T.
    template <class U>
    static SmartPtr doDynamicCast(U* pObject)
    {
        return SmartPtr(pObject ? dynamic_cast<T*>(pObject) : nullptr);
    }

private:
    static RefCountedObject* counted(T* pObject) { return pObject; }

    void take()
    {
        if (m_pObject)
            ++counted(m_pObject)->m_nRefCount;
    }
    void drop()
    {
        T* pOld = m_pObject;
        m_pObject = nullptr;
        release(pOld);
    }
    static void release(T* pObject)
    {
        if (pObject && --counted(pObject)->m_nRefCount == 0)
            destroy(pObject);
    }
    // Out of line: where several references to one object die in one
    // inlined function, the compiler cannot tell that only the last one
    // deletes, and would warn of a use after the delete.
    [[gnu::noinline]] static void destroy(T* pObject) { delete pObject; }

    T* m_pObject;
};

// Casts a smart pointer down (or across) a class tree:
// KEL::dynamicCast<KEL::SmartPtr<Derived> >(pBase).
template <class R, class U>
R dynamicCast(SmartPtr<U> const& pObject)
{
    return R::doDynamicCast(pObject.getObject());
}

} // namespace KEL

template <class T>
bool notNULL(KEL::SmartPtr<T> const& pObject)
{
    return pObject.getObject() != nullptr;
}

template <class T>
bool isNULL(KEL::SmartPtr<T> const& pObject)
{
    return pObject.getObject() == nullptr;
}

#endif // KEL_REFCOUNT_H
