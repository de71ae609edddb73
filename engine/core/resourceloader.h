// IResourceLoader: the interface through which a resource cache fetches
// what it lacks (engine/app/rescache.h holds the caches).
#ifndef ENGINE_RESOURCELOADER_H
#define ENGINE_RESOURCELOADER_H

// Loads resources of type T by name. The image factory and the audio
// drivers' sample and music loaders implement it.
template <class T>
class IResourceLoader {
public:
    virtual ~IResourceLoader() {}
    // A new object (reference count 0: the caller takes the reference). A
    // failure raises a KEL::Exception.
    virtual T* load(char const* psName) = 0;
    // Whether load would find the name.
    virtual bool exists(char const* psName) = 0;
};

#endif // ENGINE_RESOURCELOADER_H
