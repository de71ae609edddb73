// IResources: the application's resource lookups (its providers and
// resource aliases) as the engine's lower folders use them. The
// application implements it and installs it (Service<IResources>,
// engine/core/service.h).
#ifndef ENGINE_RESOURCES_H
#define ENGINE_RESOURCES_H

#include "engine/core/service.h"
#include "kel/refcount.h"
#include "kel/str.h"

namespace KEL {
class Resource;
}

class IResources {
public:
    virtual ~IResources() {}
    virtual bool hasResource(char const* psName) = 0;
    // Raises ResourceException when no provider has the name.
    virtual KEL::SmartPtr<KEL::Resource> getResource(char const* psName) = 0;
    // The name with the first extension that a provider accepts; empty
    // when none has it. The list ends with a null entry; null means the
    // name alone.
    virtual KEL::String findResource(char const* psName, char const* const* ppExtensions) = 0;
    // Lookups report missing resources here.
    virtual void reportMissingResource(char const* psMessage) = 0;
};

inline IResources* resources()
{
    return Service<IResources>::get();
}

#endif // ENGINE_RESOURCES_H
