// Controllers that tie particle effects to sprites.
//
// SCAttachEmitter makes an emitter follow a sprite (its position, or the
// centre of its stored pixels on the screen), for a time or for as long as
// it stays on the sprite. When the time is up the particles still alive
// are handed to the mode, where they fade out by themselves, and the
// emitter is released. An untimed attachment never ends by itself;
// deleting it releases the emitter without handing anything over.
//
// SCAttachParticle hands one prepared particle to a mode in its first
// update and makes the particle's sprite visible; the sprite the
// controller runs on only gives the moment.
#ifndef ENGINE_SCATTACH_H
#define ENGINE_SCATTACH_H

#include "engine/anim/particle.h"
#include "engine/anim/spritecontroller.h"

class ISpriteMode;

class SCAttachEmitter : public SpriteController {
public:
    // Where the emitter sits on the sprite.
    enum { ANCHOR_POSITION = 0, ANCHOR_CONTENTS_CENTER = 100 };

    // A new emitter for the mode, loaded from the named definition.
    SCAttachEmitter(char const* psEmitter, float fDuration, ISpriteMode* pMode, int nZOrder, int nAnchor);
    SCAttachEmitter(ParticleEmitterPtr pEmitter, float fDuration, ISpriteMode* pMode, int nZOrder, int nAnchor);
    virtual ~SCAttachEmitter();

    virtual bool update(float fSeconds, SpritePtr pSprite);

    ParticleEmitterPtr getEmitter() const { return m_pEmitter; }
    bool isTimed() const { return m_bTimed; }

private:
    void init(float fDuration, int nZOrder);

    ParticleEmitterPtr m_pEmitter;
    ISpriteMode* m_pMode; // not owned
    bool m_bTimed;
    int32_t m_nAnchor;
};

class SCAttachParticle : public SpriteController {
public:
    SCAttachParticle(ParticlePtr pParticle, ISpriteMode* pMode);
    virtual ~SCAttachParticle();

    virtual bool apply(SpritePtr pSprite);

private:
    ParticlePtr m_pParticle;
    ISpriteMode* m_pMode; // not owned
};

#endif // ENGINE_SCATTACH_H
