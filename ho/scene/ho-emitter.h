// HOParticleEmitter: a named particle effect of a scene. The record keeps
// what it takes to build the effect again (definition file, position,
// layer, start delay), so that it can be saved with the scene and rebuilt
// when the scene is loaded; it owns the live emitter and the delay timer.
// The scene owns the records (HiddenObjectCore::m_hEmitters).
#ifndef HO_HO_EMITTER_H
#define HO_HO_EMITTER_H

#include "engine/anim/particle.h"
#include "engine/core/timer.h"
#include "kel/objectstreamer.h"
#include "kel/str.h"

class GameMode;

class HOParticleEmitter {
public:
    HOParticleEmitter();
    HOParticleEmitter(char const* psFile, int nX, int nY, int nLayer, int nDelay);
    virtual ~HOParticleEmitter();

    // Builds the delay timer and the live emitter (loaded, placed, not yet
    // emitting) from the fields.
    virtual void create(GameMode* pMode);
    // File, x, y, layer and the whole seconds still to wait.
    virtual void persistTo(KEL::ObjectStreamer& rStreamer);
    // The five fields; builds nothing. A file name that is not an emitter
    // resource name (".emitter", no absolute path, no "..", known to the
    // resource lookups) is refused.
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // Empties the record and drops the emitter and the timer.
    virtual void release();

    // One frame: the timer runs; once it is done the emitter runs too.
    void update(float fSeconds);
    // The seconds a save records as still to wait (see persistTo).
    int getRemainingDelay() const;

    KEL::String m_sFile;
    int m_nX;
    int m_nY;
    int m_nLayer;
    int m_nDelay;
    KEL::SmartPtr<ParticleEmitter> m_pEmitter;
    KEL::SmartPtr<Timer> m_pTimer;

    // The most seconds a saved record may wait (about a day).
    enum { MAX_DELAY = 86400 };

private:
    HOParticleEmitter(HOParticleEmitter const&) = delete;
    HOParticleEmitter& operator=(HOParticleEmitter const&) = delete;
};

#endif // HO_HO_EMITTER_H
