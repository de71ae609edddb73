// Particle: one short-lived particle of an effect. A mode keeps the
// particles that no emitter owns any more in a list of its own.
//
// Only what the mode needs to hold particles is declared so far; their
// movement, their sprites and the emitters come with the particles
// themselves.
#ifndef ENGINE_PARTICLE_H
#define ENGINE_PARTICLE_H

#include "kel/refcount.h"

class Particle : public KEL::RefCountedObject {
public:
    virtual ~Particle() {}
};

#endif // ENGINE_PARTICLE_H
