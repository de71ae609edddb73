// ResourceLoaderImpl: the resource loader that each audio driver hands to
// the application's sample and music caches. Loading a name constructs an
// object of the implementation class from the name (its constructor finds
// and decodes the resource, or throws); asking whether a name exists looks
// it up with the loader's extensions.
#ifndef ENGINE_AUDIOLOADER_H
#define ENGINE_AUDIOLOADER_H

#include "engine/core/resourceloader.h"
#include "engine/gfx/resources.h"
#include "kel/callstack.h"

template <class Base, class Impl>
class ResourceLoaderImpl : public IResourceLoader<Base> {
public:
    // The extensions end with a null entry; a null list tries the name
    // unchanged. The list is not copied: it must outlive the loader.
    explicit ResourceLoaderImpl(char const* const* ppExtensions) : m_ppExtensions(ppExtensions) {}
    virtual ~ResourceLoaderImpl() {}

    virtual Base* load(char const* psName)
    {
        KEL_FUNC();
        return new Impl(psName);
    }

    virtual bool exists(char const* psName)
    {
        KEL_FUNC();
        IResources* pResources = resources();
        return pResources && pResources->findResource(psName, m_ppExtensions).getLength() > 0;
    }

    char const* const* getExtensions() const { return m_ppExtensions; }

private:
    char const* const* m_ppExtensions;
};

#endif // ENGINE_AUDIOLOADER_H
