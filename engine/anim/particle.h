// Particles and their emitters.
//
// A ParticleEmitter spawns short-lived Particle objects by its definition
// (normally read from an ".emitter" file, see ParticleEmitter::load) and
// moves, fades, scales, turns and tints them over their lifetime. Every
// particle that shows something owns one sprite registered with a mode,
// so particles are drawn like any other sprite; a particle can instead
// carry a whole sub-emitter, which travels with it and emits particles of
// its own.
//
// Emitters are owned and updated by whoever made them. Before dropping an
// emitter its owner can hand the live particles to the mode
// (detachParticles, then GameMode::addParticles), which advances them with
// updateParticleList every frame until they die; one-shot bursts work the
// same way (load, position, emit, detach, drop).
//
// Times are seconds, positions screen pixels (y down), speeds pixels per
// second, accelerations pixels per second squared, angles of sprites
// degrees. Every random draw comes from one generator of the particle
// code (ParticleEmitter::getRandom).
#ifndef ENGINE_PARTICLE_H
#define ENGINE_PARTICLE_H

#include "engine/anim/animation.h"
#include "engine/gfx/animsprite.h"
#include "engine/gfx/image.h"
#include "engine/gfx/point.h"
#include "engine/gfx/sprite.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/random.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

class ISpriteMode;
class ParticleEmitter;

// One kind of particle an emitter makes; every emission makes one particle
// of each type. Owned by its emitter's list.
struct ParticleType {
    enum { KIND_IMAGE = 0, KIND_ANIMATION = 1, KIND_EMITTER = 2 };

    ParticleType() : m_nKind(KIND_IMAGE), m_nZOffset(0), m_bRandomFrame(false), m_nNestDepth(0) {}

    int32_t m_nKind;
    int32_t m_nZOffset;     // added to the emitter's z-order
    KEL::SmartPtr<Animation> m_pAnimation; // animation kind
    bool m_bRandomFrame;    // animation kind: one random frame, not played
    ImagePtr m_pImage;      // image kind
    KEL::String m_sEmitterFile; // emitter kind: the sub-emitter's definition
    int32_t m_nNestDepth;   // emitter kind: levels of emitters in that file
};

class Particle : public KEL::RefCountedObject {
public:
    // A static particle: a sprite of the image at (x, y) with that z,
    // added to the mode.
    Particle(ISpriteMode* pMode, int nX, int nY, ImagePtr pImage, int nZOrder);
    // An animated particle: an animated sprite of the animation at (x, y)
    // with that z, added to the mode, playing the sequence named "default"
    // at its own rate and loop flag. It dies when the sequence stops.
    Particle(ISpriteMode* pMode, int nX, int nY, KEL::SmartPtr<Animation> pAnimation, int nZOrder);
    // A particle that carries a sub-emitter (owned from here on), moved to
    // (x, y); it has no sprite.
    Particle(ISpriteMode* pMode, int nX, int nY, ParticleEmitter* pSubEmitter);
    // Wraps a sprite that is already in a mode; mode and position are the
    // sprite's.
    explicit Particle(SpritePtr pSprite);
    // Takes the sprite off its mode and deletes the sub-emitter. A sprite
    // without a mode is only dropped (with a runtime warning).
    virtual ~Particle();

    // One step of dt seconds: the delay, ageing (dead at the lifetime, the
    // last step cut to the life that was left), the sub-emitter, motion,
    // then the sprite's position, scale, alpha, tint and angle.
    virtual void update(float fSeconds);

    bool isDead() const { return m_bDead; }
    SpritePtr getSprite() const { return m_pSprite; }
    // The same object as the sprite for an animated particle, else null.
    AnimSpritePtr getAnimSprite() const { return m_pAnimSprite; }
    ParticleEmitter* getSubEmitter() const { return m_pSubEmitter; }
    ISpriteMode* getMode() const { return m_pMode; }
    // The stored position (relative to the emitter while relative).
    Point getPosition() const { return Point(m_fX, m_fY); }
    // Where the particle shows: its sprite's position, or without one its
    // sub-emitter's.
    void getPosition(float* pX, float* pY);
    float getAge() const { return m_fAge; }
    float getLifetime() const { return m_fLifetime; }
    float getDelay() const { return m_fDelay; }
    Point getVelocity() const { return Point(m_fVelX, m_fVelY); }

    void setLifetime(float fLifetime) { m_fLifetime = fLifetime; }
    void setMaxAlpha(float fAlpha) { m_fMaxAlpha = fAlpha; }
    // Ages at which the fade-in ends and the fade-out starts.
    void setFade(float fFadeInEnd, float fFadeOutStart);
    void setScaleRange(float fStart, float fEnd);
    // Rotation in degrees at birth and at death.
    void setAngleRange(float fStart, float fEnd);
    void setVelocity(float fX, float fY);
    void setAcceleration(float fX, float fY);
    void setDelay(float fSeconds) { m_fDelay = fSeconds; }
    // Row 0 of the image colours the particle over its lifetime.
    void setPalette(ImagePtr pPalette) { m_palette = pPalette; }
    // On the sprite and on the sub-emitter.
    void setBlendMode(int nBlendMode);
    // Null detaches. The stored position is converted so that the particle
    // stays where it is; while relative it follows the emitter.
    void setRelativeTo(ParticleEmitter* pEmitter);
    ParticleEmitter* getRelativeTo() const { return m_pRelativeTo; }

private:
    void init();

    bool m_bScaleSet;
    float m_fScaleStart;
    float m_fScaleEnd;
    float m_fRotStart;
    float m_fRotEnd;
    float m_fLifetime;
    float m_fAge;
    float m_fMaxAlpha;
    bool m_bFadeSet;
    float m_fFadeInEnd;
    float m_fFadeOutStart;
    ImagePtr m_palette;
    ParticleEmitter* m_pRelativeTo;  // not owned
    float m_fDelay;                  // -1: none
    SpritePtr m_pSprite;
    AnimSpritePtr m_pAnimSprite;
    ParticleEmitter* m_pSubEmitter;  // owned
    ISpriteMode* m_pMode;               // not owned
    float m_fX;
    float m_fY;
    float m_fVelX;
    float m_fVelY;
    float m_fAccelX;
    float m_fAccelY;
    bool m_bDead;

    Particle(Particle const&) = delete;
    Particle& operator=(Particle const&) = delete;
};

typedef KEL::SmartPtr<Particle> ParticlePtr;

// Advances a list of particles that no emitter owns (a mode's): dead ones
// leave it, and the live particles of a dead carrier's sub-emitter are
// taken over, appended after the pass so they advance once per frame.
void updateParticleList(KEL::List<KEL::SmartPtr<Particle> >& lParticles, float fSeconds);

class ParticleEmitter : public KEL::RefCountedObject {
public:
    enum { TYPE_RADIAL = 0, TYPE_RECT = 1 };
    enum { SPEED_NONE = 0, SPEED_RADIAL = 1, SPEED_ABSOLUTE = 2 };
    enum { ACCEL_NONE = 0, ACCEL_SET = 2 };
    enum { PALETTE_RANDOM_TINT = 0, PALETTE_LIFETIME = 1 };
    // The most particles a definition may ask for (minimum or maximum).
    enum { MAX_PARTICLE_COUNT = 100000 };
    // The most levels of emitters inside emitters a definition may nest
    // (an emitter whose particles carry emitters has two).
    enum { MAX_NEST_DEPTH = 8 };

    // For that mode (null: a definition only, that never emits).
    explicit ParticleEmitter(ISpriteMode* pMode);
    // Drops the live particles (one held elsewhere survives, detached)
    // and deletes the particle types.
    virtual ~ParticleEmitter();

    virtual bool isVisible();
    // Also shows or hides the sprites of the live particles; new ones take
    // it at birth.
    virtual void setVisible(bool bVisible);
    // Credit from the rate, the refill up to the minimum, the paid
    // emissions up to the maximum, then one step of every live particle
    // (the dead leave the list in the same pass).
    virtual void update(float fSeconds);

    // The definition from an emitter file, through the process-wide cache
    // of parsed files (keyed by the exact name).
    void load(char const* psName);
    // n emissions at once (each makes one particle per type); -1 means the
    // maximum particle count.
    void emit(int nCount);
    // The live particles, detached, and the emitter's list emptied.
    KEL::List<ParticlePtr> detachParticles();
    KEL::List<ParticlePtr> const& getParticles() const { return m_particles; }
    int getParticleCount() const { return m_particles.getLength(); }
    ISpriteMode* getMode() const { return m_pMode; }

    void setPosition(int nX, int nY);
    // Truncated toward zero.
    void setPosition(Point const& position);
    void getPosition(int* pX, int* pY) const;
    Point getPosition() const { return Point((float)m_nX, (float)m_nY); }
    void setZOrder(int nZOrder) { m_nZOrder = nZOrder; }
    int getZOrder() const { return m_nZOrder; }
    void setBlendMode(int nBlendMode) { m_nBlendMode = nBlendMode; }
    int getBlendMode() const { return m_nBlendMode; }

    // ---- Definition setters (the emitter file's keywords map onto them)
    void setEmissionRate(float fPerSecond);
    void setMinParticles(int nCount);
    void setMaxParticles(int nCount);
    void setType(int nType);
    // Radii, or for a rectangle emitter its width and height; the minimum
    // is checked against the maximum only while the type is radial.
    void setRadiusRange(float fMin, float fMax);
    // Both above 0.
    void setLifetimeRange(float fMin, float fMax);
    void setMaxAlpha(float fAlpha);
    // Fractions of the lifetime in [0, 1] (checked before storing).
    void setFadeFractions(float fFadeIn, float fFadeOut);
    void setStartScaleRange(float fMin, float fMax);
    void setEndScaleRange(float fMin, float fMax);
    // Degrees in, radians stored.
    void setEmitAngleRange(int nMin, int nMax);
    void setStartAngleRange(float fMin, float fMax);
    void setEndAngleRange(float fMin, float fMax);
    void setRelativePosition(bool bRelative);
    void setDelayRange(float fMin, float fMax);
    void setSpeedType(int nType);
    // Absolute speeds unless a speed type was set.
    void setSpeedRange(float fXMin, float fXMax, float fYMin, float fYMax);
    void setAccelerationRange(float fXMin, float fXMax, float fYMin, float fYMax);
    void setEffectScale(float fScale);
    // Row 0 colours each particle over its lifetime.
    void setPalette(ImagePtr pPalette);
    // Each particle tinted once with a random pixel of the image.
    void setRandomTint(ImagePtr pImage);

    void addImageType(ImagePtr pImage, int nZOffset);
    // Animated particles, or with bRandomFrame static ones each showing a
    // random frame image of the animation.
    void addAnimationType(KEL::SmartPtr<Animation> pAnimation, bool bRandomFrame, int nZOffset);
    // Particles of this type carry a sub-emitter loaded from that file at
    // spawn; the file is read (and checked) here, through the cache.
    void addEmitterType(char const* psEmitterFile, int nZOffset);
    void removeParticleType(int nIndex);
    // A copy of the list; the records are the emitter's.
    KEL::List<ParticleType*> getParticleTypes() const { return m_particleTypes; }
    // Replaces the definition (every definition field and a new copy of
    // each particle type) with the source's.
    void copyDefinition(ParticleEmitter const* pSrc);
    // Levels of emitters this definition makes: 1, plus the deepest of its
    // sub-emitter types.
    int getNestDepth() const;

    // ---- Definition getters
    float getEmissionRate() const { return m_fEmissionRate; }
    float getEmissionCredit() const { return m_fEmissionCredit; }
    int getMinParticles() const { return m_nMinParticles; }
    int getMaxParticles() const { return m_nMaxParticles; }
    int getType() const { return m_nType; }
    float getMinRadius() const { return m_fMinRadius; }
    float getMaxRadius() const { return m_fMaxRadius; }
    bool isScaleSet() const { return m_bScaleSet; }
    float getAngleMin() const { return m_fAngleMin; }
    float getAngleMax() const { return m_fAngleMax; }
    int getSpeedType() const { return m_nSpeedType; }
    int getAccelType() const { return m_nAccelType; }
    float getLifetimeMin() const { return m_fLifetimeMin; }
    float getLifetimeMax() const { return m_fLifetimeMax; }
    float getMaxAlpha() const { return m_fMaxAlpha; }
    bool isFadeSet() const { return m_bFadeSet; }
    float getFadeInFraction() const { return m_fFadeInFrac; }
    float getFadeOutFraction() const { return m_fFadeOutFrac; }
    bool isRelative() const { return m_bRelative; }
    float getEffectScale() const { return m_fEffectScale; }
    int getPaletteMode() const { return m_nPaletteMode; }
    ImagePtr getPalette() const { return m_palette; }
    float getMinDelay() const { return m_fMinDelay; }
    float getMaxDelay() const { return m_fMaxDelay; }
    void getSpeedRange(float* pXMin, float* pXMax, float* pYMin, float* pYMax) const;
    void getAccelerationRange(float* pXMin, float* pXMax, float* pYMin, float* pYMax) const;
    void getRotationRanges(float* pStartMin, float* pStartMax, float* pEndMin, float* pEndMax) const;
    void getScaleRanges(float* pStartMin, float* pStartMax, float* pEndMin, float* pEndMax) const;

    // The generator of every particle draw. Built on first use, seeded as
    // KEL::Random seeds new generators (from the clock, or from the fixed
    // seed of KEL::Random::setFixedSeed).
    static KEL::Random& getRandom();
    // Test seam: builds the generator anew, so that a fixed seed set with
    // KEL::Random::setFixedSeed takes effect.
    static void resetRandom();
    // Test seam: forgets every cached definition.
    static void clearDefinitionCache();
    // Whether a definition of exactly that name is cached.
    static bool isDefinitionCached(char const* psName);

private:
    // One line of an emitter file.
    void applyLine(KEL::List<KEL::String> const& lTokens);
    // One emission: the shared draws, then one particle per type.
    void emitOnce();
    void clearParticleTypes();

    ISpriteMode* m_pMode;                   // not owned
    KEL::List<ParticlePtr> m_particles;
    float m_fEmissionRate;
    float m_fEmissionCredit;
    int32_t m_nMinParticles;
    int32_t m_nMaxParticles;
    int32_t m_nType;
    float m_fMinRadius;
    float m_fMaxRadius;
    bool m_bScaleSet;
    float m_fScaleStartMin;
    float m_fScaleStartMax;
    float m_fScaleEndMin;
    float m_fScaleEndMax;
    float m_fAngleMin;
    float m_fAngleMax;
    int32_t m_nSpeedType;
    float m_fSpeedXMin;
    float m_fSpeedXMax;
    float m_fSpeedYMin;
    float m_fSpeedYMax;
    int32_t m_nAccelType;
    float m_fAccelXMin;
    float m_fAccelXMax;
    float m_fAccelYMin;
    float m_fAccelYMax;
    float m_fRotStartMin;
    float m_fRotStartMax;
    float m_fRotEndMin;
    float m_fRotEndMax;
    float m_fMinDelay;
    float m_fMaxDelay;
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nZOrder;
    float m_fLifetimeMin;
    float m_fLifetimeMax;
    float m_fMaxAlpha;
    bool m_bFadeSet;
    float m_fFadeInFrac;
    float m_fFadeOutFrac;
    bool m_bRelative;
    float m_fEffectScale;
    int32_t m_nPaletteMode;
    ImagePtr m_palette;
    int32_t m_nBlendMode;
    bool m_bVisible;
    KEL::List<ParticleType*> m_particleTypes; // owned

    ParticleEmitter(ParticleEmitter const&) = delete;
    ParticleEmitter& operator=(ParticleEmitter const&) = delete;
};

typedef KEL::SmartPtr<ParticleEmitter> ParticleEmitterPtr;

#endif // ENGINE_PARTICLE_H
