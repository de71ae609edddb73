// IAnimations: the application's animation cache and frame rate as the
// sprites and particles use them. The application implements it and
// installs it (Service<IAnimations>, engine/core/service.h).
#ifndef ENGINE_ANIMATIONS_H
#define ENGINE_ANIMATIONS_H

#include "engine/core/service.h"
#include "kel/refcount.h"

class Animation;

class IAnimations {
public:
    virtual ~IAnimations() {}
    // The cached animation of the script, else the script loaded and cached.
    virtual KEL::SmartPtr<Animation> getAnimation(char const* psScript) = 0;
    // Frames per second of the run loop.
    virtual int getFrameRate() const = 0;
};

inline IAnimations* animations()
{
    return Service<IAnimations>::get();
}

#endif // ENGINE_ANIMATIONS_H
