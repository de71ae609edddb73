// Name-keyed caches of shared, reference-counted resources (images, sound
// samples, music); a cache fetches what it lacks through its loader
// (engine/core/resourceloader.h).
//
// A cache holds one reference to every entry. remove() drops an entry only
// when nothing but the cache holds it, so purging a cache never takes an
// object away from its users; entries added as pinned carry a second
// reference of the cache's own and survive every purge. The cache folds no
// case: names are compared exactly as stored (the application lower-cases
// image names before they reach its image cache).
#ifndef ENGINE_RESCACHE_H
#define ENGINE_RESCACHE_H

#include "engine/core/resourceloader.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stddef.h>

template <class T>
class ResCache {
public:
    ResCache() : m_hEntries(97), m_pLoader(nullptr), m_bReadonly(false) {}
    virtual ~ResCache() { removeAll(); }

    // The loader is not owned; it must be set before the first get of a
    // name the cache does not hold.
    void setLoader(IResourceLoader<T>* pLoader) { m_pLoader = pLoader; }
    IResourceLoader<T>* getLoader() const { return m_pLoader; }

    // While read-only, get still returns held entries and loads missing
    // ones, but keeps none of the loaded objects.
    bool getReadonly() const { return m_bReadonly; }
    void setReadonly(bool bReadonly) { m_bReadonly = bReadonly; }

    // Enters the object under the name, replacing an entry of that name; a
    // pinned object also gets a reference from the pinned list.
    void add(char const* psName, KEL::SmartPtr<T> pObject, bool bPinned)
    {
        KEL_FUNC();
        m_hEntries.setAt(KEL::String(psName), pObject);
        if (bPinned)
            m_lPinned.addTail(pObject);
    }

    // The held object of the name, or else the loader's object, which is
    // kept (not pinned) unless the cache is read-only. Loader failures pass
    // to the caller.
    KEL::SmartPtr<T> get(char const* psName)
    {
        KEL_FUNC();
        KEL::String sName(psName);
        if (typename KEL::Hash<KEL::String, KEL::SmartPtr<T> >::Node* pNode = m_hEntries.findNode(sName))
            return pNode->value;
        KEL_ASSERT(m_pLoader != NULL);
        KEL::SmartPtr<T> pObject(m_pLoader->load(psName));
        // A loader is meant to throw; one that answers with nothing is
        // treated as not having the name.
        if (!pObject)
            KEL_THROW(ResourceException, KEL::String::format("ResCache::get() : '%s' not found", psName));
        if (!m_bReadonly)
            add(psName, pObject, false);
        return pObject;
    }

    bool has(char const* psName) const
    {
        KEL_FUNC();
        return m_hEntries.findNode(KEL::String(psName)) != nullptr;
    }

    // Drops the entry when nothing but the cache holds its object; true
    // when it was dropped. An absent name gives false.
    bool remove(char const* psName)
    {
        KEL_FUNC();
        KEL::String sName(psName);
        typename KEL::Hash<KEL::String, KEL::SmartPtr<T> >::Node* pNode = m_hEntries.findNode(sName);
        if (!pNode)
            return false;
        KEL::SmartPtr<T> pObject(pNode->value);
        // The cache's reference and this one.
        int nRef = pObject.getRefCount();
        KEL_ASSERT(nRef >= 2);
        if (nRef != 2)
            return false;
        m_hEntries.removeKey(sName);
        return true;
    }

    // remove for every name; entries in use and pinned entries stay.
    void cleanup()
    {
        KEL_FUNC();
        KEL::List<KEL::String> lKeys = getKeys();
        for (int i = 0; i < lKeys.getLength(); ++i)
            remove(lKeys.getAt(i));
    }

    // Drops every entry, pinned or held or not; objects held elsewhere live on.
    void removeAll()
    {
        KEL_FUNC();
        m_hEntries.removeAll();
        m_lPinned.removeAll();
    }

    // The names in the table's order (buckets from the last to the first,
    // each bucket in insertion order).
    KEL::List<KEL::String> getKeys() const
    {
        KEL_FUNC();
        return m_hEntries.getKeys();
    }

private:
    ResCache(ResCache const&) = delete;
    ResCache& operator=(ResCache const&) = delete;

    KEL::Hash<KEL::String, KEL::SmartPtr<T> > m_hEntries;
    KEL::List<KEL::SmartPtr<T> > m_lPinned;
    IResourceLoader<T>* m_pLoader; // not owned
    bool m_bReadonly;
};

// Scope guard: switches image caching off while it lives and restores the
// previous state when it goes. Images loaded meanwhile are returned but not
// kept.
class DisableImageCache {
public:
    DisableImageCache();
    virtual ~DisableImageCache();

private:
    DisableImageCache(DisableImageCache const&) = delete;
    DisableImageCache& operator=(DisableImageCache const&) = delete;

    bool m_bPreviousState;
};

#endif // ENGINE_RESCACHE_H
