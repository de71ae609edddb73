/*
 * Runs the particle effects frame by frame: an emitter turns elapsed time into emissions, and each
 * emission builds one particle per particle type from a common set of random draws. The emitter
 * then steps its particles, and each step pushes motion, scale, fade, tint and angle into the
 * particle's sprite, or moves and steps the sub-emitter it carries. Particles detached from an
 * emitter are stepped by updateParticleList instead, which also adopts what a dead carrier's
 * sub-emitter leaves behind. Both emitters and particles draw on one lazily built generator held
 * in a file static. A relative particle keeps a plain pointer to its emitter, so it has to be
 * detached before that emitter goes away.
 */
#include "engine/anim/particle.h"

#include "engine/gfx/spritemode.h"
#include "engine/core/log.h"
#include "engine/gfx/geometry.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <math.h>

namespace {

// Velocities are kept within this in either axis.
const float MAX_VELOCITY = 100000.0f;

// Null until the first draw; getRandom builds it, and resetRandom replaces it.
KEL::Random* s_pRandom = nullptr;

// Its static instance frees the generator at program exit. The pointer is nulled as well, so a
// draw made later during shutdown would build a new generator instead of using the deleted one.
struct RandomClearer {
    ~RandomClearer()
    {
        delete s_pRandom;
        s_pRandom = nullptr;
    }
} s_randomClearer;

inline float clampVelocity(float fValue)
{
    // The lower bound is tested first with a comparison that is false for NaN, so a NaN velocity
    // turns into -MAX_VELOCITY here and does not spread into the position.
    float fLow = fValue > -MAX_VELOCITY ? fValue : -MAX_VELOCITY;
    return fLow < MAX_VELOCITY ? fLow : MAX_VELOCITY;
}

// U(a, b) of the particle generator.
inline float draw(float fMin, float fMax)
{
    return (float)ParticleEmitter::getRandom().getDouble((double)fMin, (double)fMax);
}

} // namespace

// ---------------------------------------------------------------------------
// Particle

void Particle::init()
{
    // Every constructor calls this before it sets its own values, so an assignment made ahead of
    // the call would be lost. The smart pointers are left out because they start out null by
    // themselves.
    m_bScaleSet = false;
    m_fScaleStart = 1.0f;
    m_fScaleEnd = 1.0f;
    m_fRotStart = 0.0f;
    m_fRotEnd = 0.0f;
    m_fLifetime = 86400.0f;
    m_fAge = 0.0f;
    m_fMaxAlpha = 1.0f;
    m_bFadeSet = false;
    m_fFadeInEnd = 0.0f;
    // Copied from the lifetime, so it has to follow that assignment. A later setLifetime does not
    // move it.
    m_fFadeOutStart = m_fLifetime;
    m_pRelativeTo = nullptr;
    // Any value not above 0 makes update skip the delay step.
    m_fDelay = -1.0f;
    m_pSubEmitter = nullptr;
    m_pMode = nullptr;
    m_fX = 0.0f;
    m_fY = 0.0f;
    m_fVelX = 0.0f;
    m_fVelY = 0.0f;
    m_fAccelX = 0.0f;
    m_fAccelY = 0.0f;
    m_bDead = false;
}

Particle::Particle(ISpriteMode* pMode, int nX, int nY, ImagePtr pImage, int nZOrder)
{
    KEL_FUNC();
    init();
    m_pMode = pMode;
    m_fX = (float)nX;
    m_fY = (float)nY;
    m_pSprite = new Sprite(pImage, nX, nY, nZOrder);
    if (pMode)
        pMode->addSprite(m_pSprite);
}

Particle::Particle(ISpriteMode* pMode, int nX, int nY, KEL::SmartPtr<Animation> pAnimation, int nZOrder)
{
    KEL_FUNC();
    init();
    m_pMode = pMode;
    m_fX = (float)nX;
    m_fY = (float)nY;
    m_pAnimSprite = new AnimSprite(pAnimation, nX, nY, nZOrder);
    // Both pointers share one sprite: update advances the frames through m_pAnimSprite and sets
    // position, alpha and the rest through m_pSprite.
    m_pSprite = m_pAnimSprite;
    if (pMode)
        pMode->addSprite(m_pSprite);
    m_pAnimSprite->setSequence("default", 0.0f, -1);
}

Particle::Particle(ISpriteMode* pMode, int nX, int nY, ParticleEmitter* pSubEmitter)
{
    KEL_FUNC();
    init();
    m_pMode = pMode;
    m_fX = (float)nX;
    m_fY = (float)nY;
    m_pSubEmitter = pSubEmitter;
    if (pSubEmitter)
        pSubEmitter->setPosition(nX, nY);
}

Particle::Particle(SpritePtr pSprite)
{
    KEL_FUNC();
    KEL_ASSERT(pSprite);
    init();
    m_pSprite = pSprite;
    m_pMode = pSprite->getMode();
    // The stored position starts at the sprite's own, so the first update continues from there.
    // That update also overwrites the sprite's angle with the particle's range, 0 by default,
    // while scale, alpha and tint stay as they were until their setters are used.
    pSprite->getPosition(&m_fX, &m_fY);
}

Particle::~Particle()
{
    // Nothing may leave a destructor: a failure here is logged.
    try {
        KEL_FUNC();
        if (m_pSprite) {
            if (m_pMode)
                m_pMode->removeSprite(m_pSprite);
            else
                engineLog("G: WARNING: Particle::~Particle : the particle's sprite has no mode\n");
            m_pSprite = SpritePtr();
            m_pAnimSprite = AnimSpritePtr();
        }
        // Deleted directly, so a counted reference held elsewhere would not keep the sub-emitter
        // alive. Its live particles go with it unless they were detached first, as
        // updateParticleList does.
        delete m_pSubEmitter;
        m_pSubEmitter = nullptr;
    } catch (KEL::Exception& e) {
        engineLog("G: WARNING: Particle::~Particle : %s\n", e.getMessage());
    } catch (...) {
        engineLog("G: WARNING: Particle::~Particle : unknown failure\n");
    }
}

void Particle::setFade(float fFadeInEnd, float fFadeOutStart)
{
    m_bFadeSet = true;
    m_fFadeInEnd = fFadeInEnd;
    m_fFadeOutStart = fFadeOutStart;
}

void Particle::setScaleRange(float fStart, float fEnd)
{
    m_bScaleSet = true;
    m_fScaleStart = fStart;
    m_fScaleEnd = fEnd;
}

void Particle::setAngleRange(float fStart, float fEnd)
{
    m_fRotStart = fStart;
    m_fRotEnd = fEnd;
}

void Particle::setVelocity(float fX, float fY)
{
    m_fVelX = fX;
    m_fVelY = fY;
}

void Particle::setAcceleration(float fX, float fY)
{
    m_fAccelX = fX;
    m_fAccelY = fY;
}

void Particle::setBlendMode(int nBlendMode)
{
    if (m_pSprite)
        m_pSprite->setBlendMode(nBlendMode);
    // The sub-emitter only stores the mode for particles it has yet to emit; its live ones keep
    // theirs.
    if (m_pSubEmitter)
        m_pSubEmitter->setBlendMode(nBlendMode);
}

void Particle::setRelativeTo(ParticleEmitter* pEmitter)
{
    if (pEmitter == m_pRelativeTo)
        return;
    // The old emitter's position is added back first, giving a screen position, and the new one's
    // is then subtracted. A particle at x 130 made relative to an emitter at x 100 stores 30; once
    // the emitter has moved to 150 it shows at 180, and detaching it then stores 180.
    if (m_pRelativeTo) {
        m_fX += (float)m_pRelativeTo->getPosition().x;
        m_fY += (float)m_pRelativeTo->getPosition().y;
    }
    if (pEmitter) {
        m_fX -= pEmitter->getPosition().x;
        m_fY -= pEmitter->getPosition().y;
    }
    m_pRelativeTo = pEmitter;
}

void Particle::getPosition(float* pX, float* pY)
{
    // The sprite holds the screen position of the last update, whereas m_fX and m_fY are offsets
    // while the particle is relative.
    if (m_pSprite) {
        m_pSprite->getPosition(pX, pY);
    } else if (m_pSubEmitter) {
        int nX, nY;
        m_pSubEmitter->getPosition(&nX, &nY);
        *pX = (float)nX;
        *pY = (float)nY;
    } else {
        *pX = m_fX;
        *pY = m_fY;
    }
}

void Particle::update(float fSeconds)
{
    if (m_bDead)
        return;
    float dt = fSeconds;
    // While the delay runs the particle neither ages nor moves, so its lifetime counts from the
    // end of the delay.
    if (m_fDelay > 0.0f) {
        m_fDelay -= dt;
        if (m_fDelay > 0.0f)
            return;
        if (m_pSprite)
            m_pSprite->setVisible(true);
    }

    float fOldAge = m_fAge;
    m_fAge += dt;
    if (m_fAge >= m_fLifetime) {
        // With a lifetime of 2.0, an age of 1.9 and a step of 0.25, dt becomes 0.1 and the age
        // stops at 2.0. The rest of the update still runs for a particle marked dead here, so its
        // sprite reaches the end values.
        dt = m_fLifetime - fOldAge;
        m_fAge = m_fLifetime;
        m_bDead = true;
    }

    // An animation that stops (a sequence played to its end, or none to
    // play) ends the particle.
    if (m_pAnimSprite) {
        m_pAnimSprite->update(dt);
        if (!m_pAnimSprite->isPlaying())
            m_bDead = true;
    }
    // Stepped before the carrier moves, so this step's emissions start from the position set by
    // the previous one.
    if (m_pSubEmitter)
        m_pSubEmitter->update(dt);

    // Velocity changes before position, so the new velocity already counts in this step: from
    // rest, an acceleration of 100 over 0.1 s gives 10 pixels per second and a move of 1 pixel.
    m_fVelX = clampVelocity(m_fVelX + m_fAccelX * dt);
    m_fVelY = clampVelocity(m_fVelY + m_fAccelY * dt);
    m_fX += m_fVelX * dt;
    m_fY += m_fVelY * dt;

    float fScreenX = m_fX;
    float fScreenY = m_fY;
    // The emitter's position is read anew at each step, which is what makes the particle follow
    // it.
    if (m_pRelativeTo) {
        int nX, nY;
        m_pRelativeTo->getPosition(&nX, &nY);
        fScreenX += (float)nX;
        fScreenY += (float)nY;
    }
    if (m_pSubEmitter)
        m_pSubEmitter->setPosition(truncToInt(fScreenX), truncToInt(fScreenY));
    if (!m_pSprite)
        return;
    m_pSprite->setPosition(fScreenX, fScreenY);

    // A lifetime of 0 or less (set by code; definitions refuse it) counts
    // as a life at its end.
    float f = m_fLifetime > 0.0f ? m_fAge / m_fLifetime : 1.0f;
    if (m_bScaleSet)
        m_pSprite->setScale(m_fScaleStart * (1.0f - f) + f * m_fScaleEnd);
    if (m_bFadeSet) {
        float fAlpha = m_fMaxAlpha;
        // With a lifetime of 4, a fade-in to 1 and a fade-out from 3, ages 0.5 and 3.5 both give
        // half the maximum alpha. Neither division meets a zero: a fade-in end of 0 is never above
        // the age, and a fade-out start equal to the lifetime is never passed because the age
        // stops there.
        if (m_fAge < m_fFadeInEnd)
            fAlpha = m_fMaxAlpha * m_fAge / m_fFadeInEnd;
        else if (m_fAge > m_fFadeOutStart)
            fAlpha = m_fMaxAlpha * (1.0f - (m_fAge - m_fFadeOutStart) / (m_fLifetime - m_fFadeOutStart));
        m_pSprite->setAlpha(fAlpha);
    }
    if (m_palette) {
        int nWidth = m_palette->getWidth();
        int nColumn = truncToInt((float)nWidth * f);
        // At the end of life f is 1 and the product equals the width, one past the last column: a
        // palette 4 wide gives column 2 at half life and 4, cut to 3, at the end.
        if (nColumn > nWidth - 1)
            nColumn = nWidth - 1;
        if (nColumn < 0)
            nColumn = 0;
        m_pSprite->setTint(m_palette->getPixel(nColumn, 0));
    }
    m_pSprite->setAngle(m_fRotStart + (m_fRotEnd - m_fRotStart) * f);
}

void updateParticleList(KEL::List<KEL::SmartPtr<Particle> >& lParticles, float fSeconds)
{
    KEL_FUNC();
    KEL::List<ParticlePtr> lTakenOver;
    int i = 0;
    while (i < lParticles.getLength()) {
        // This reference keeps the particle, and with it the sub-emitter, alive until the
        // iteration is over.
        ParticlePtr pParticle = lParticles.getAt(i);
        pParticle->update(fSeconds);
        if (!pParticle->isDead()) {
            ++i;
            continue;
        }
        // The carrier's own particles outlive it; they were advanced
        // through the sub-emitter already, so they join after this pass.
        if (ParticleEmitter* pSub = pParticle->getSubEmitter())
            lTakenOver.append(pSub->detachParticles());
        // The index stays put, since the next particle moves into this slot.
        lParticles.remove(i);
    }
    lParticles.append(lTakenOver);
}

// ---------------------------------------------------------------------------
// ParticleEmitter: construction and the running emitter

ParticleEmitter::ParticleEmitter(ISpriteMode* pMode)
    : m_pMode(pMode),
      m_fEmissionRate(1.0f),
      m_fEmissionCredit(0.0f),
      m_nMinParticles(0),
      m_nMaxParticles(100),
      m_nType(TYPE_RADIAL),
      m_fMinRadius(0.0f),
      m_fMaxRadius(0.0f),
      m_bScaleSet(false),
      m_fScaleStartMin(1.0f),
      m_fScaleStartMax(1.0f),
      m_fScaleEndMin(1.0f),
      m_fScaleEndMax(1.0f),
      m_fAngleMin(0.0f),
      m_fAngleMax((float)(2.0 * 3.141592653589793)),
      m_nSpeedType(SPEED_NONE),
      m_fSpeedXMin(0.0f),
      m_fSpeedXMax(0.0f),
      m_fSpeedYMin(0.0f),
      m_fSpeedYMax(0.0f),
      m_nAccelType(ACCEL_NONE),
      m_fAccelXMin(0.0f),
      m_fAccelXMax(0.0f),
      m_fAccelYMin(0.0f),
      m_fAccelYMax(0.0f),
      m_fRotStartMin(0.0f),
      m_fRotStartMax(0.0f),
      m_fRotEndMin(0.0f),
      m_fRotEndMax(0.0f),
      m_fMinDelay(0.0f),
      m_fMaxDelay(0.0f),
      m_nX(0),
      m_nY(0),
      m_nZOrder(0),
      m_fLifetimeMin(10000.0f),
      m_fLifetimeMax(10000.0f),
      m_fMaxAlpha(1.0f),
      m_bFadeSet(false),
      m_fFadeInFrac(0.0f),
      m_fFadeOutFrac(1.0f),
      m_bRelative(false),
      m_fEffectScale(1.0f),
      m_nPaletteMode(PALETTE_LIFETIME),
      m_nBlendMode(Sprite::BLEND_NORMAL),
      m_bVisible(true)
{
}

ParticleEmitter::~ParticleEmitter()
{
    KEL_FUNC();
    // Detaching first turns relative positions into screen positions while this emitter still
    // exists, and clears the pointers to it in particles that someone else holds. The returned
    // list is dropped at once, which releases the others.
    detachParticles();
    clearParticleTypes();
}

void ParticleEmitter::clearParticleTypes()
{
    m_particleTypes.deleteAll();
}

KEL::Random& ParticleEmitter::getRandom()
{
    if (!s_pRandom)
        s_pRandom = new KEL::Random;
    return *s_pRandom;
}

void ParticleEmitter::resetRandom()
{
    // References obtained from getRandom before this call are no longer valid.
    delete s_pRandom;
    s_pRandom = new KEL::Random;
}

bool ParticleEmitter::isVisible()
{
    return m_bVisible;
}

void ParticleEmitter::setVisible(bool bVisible)
{
    KEL_FUNC();
    m_bVisible = bVisible;
    for (int i = 0; i < m_particles.getLength(); ++i) {
        SpritePtr pSprite = m_particles.getAt(i)->getSprite();
        if (pSprite)
            pSprite->setVisible(bVisible);
    }
}

void ParticleEmitter::setPosition(int nX, int nY)
{
    m_nX = nX;
    m_nY = nY;
}

void ParticleEmitter::setPosition(Point const& position)
{
    m_nX = truncToInt(position.x);
    m_nY = truncToInt(position.y);
}

void ParticleEmitter::getPosition(int* pX, int* pY) const
{
    *pX = m_nX;
    *pY = m_nY;
}

KEL::List<ParticlePtr> ParticleEmitter::detachParticles()
{
    KEL_FUNC();
    // The copy keeps the particles alive while the emitter's own list is emptied.
    KEL::List<ParticlePtr> lParticles(m_particles);
    m_particles.removeAll();
    for (int i = 0; i < lParticles.getLength(); ++i)
        lParticles.getAt(i)->setRelativeTo(nullptr);
    return lParticles;
}

void ParticleEmitter::update(float fSeconds)
{
    KEL_FUNC();
    // Fractions of an emission carry over between frames: a rate of 10 over 0.25 s adds 2.5, which
    // pays for two emissions and leaves 0.5.
    m_fEmissionCredit += m_fEmissionRate * fSeconds;
    // The refill ignores the maximum; an emission that adds nothing (no
    // particle types) ends it.
    while (m_particles.getLength() < m_nMinParticles) {
        int nBefore = m_particles.getLength();
        emit(1);
        if (m_particles.getLength() <= nBefore)
            break;
    }
    // The same for the paid emissions: without particle types nothing
    // ever fills the emitter, and a credit above 2^24 would not even go
    // down by the 1.0 taken off.
    while (m_fEmissionCredit >= 1.0f && m_particles.getLength() < m_nMaxParticles) {
        int nBefore = m_particles.getLength();
        m_fEmissionCredit -= 1.0f;
        emit(1);
        if (m_particles.getLength() <= nBefore)
            break;
    }
    int i = 0;
    while (i < m_particles.getLength()) {
        ParticlePtr pParticle = m_particles.getAt(i);
        // Particles emitted earlier in this call take the full step too.
        pParticle->update(fSeconds);
        if (pParticle->isDead())
            m_particles.remove(i);
        else
            ++i;
    }
}

void ParticleEmitter::emit(int nCount)
{
    KEL_FUNC();
    // This counts emissions, not particles, and live particles are not considered: a maximum of
    // 100 with three types adds 300.
    if (nCount == -1)
        nCount = m_nMaxParticles;
    for (int i = 0; i < nCount; ++i)
        emitOnce();
}

void ParticleEmitter::emitOnce()
{
    KEL_FUNC();
    // The draws shared by the particles of this emission, in this order.
    float fDirection = 0.0f;
    int nX, nY;
    if (m_nType == TYPE_RECT) {
        // For a rectangle the two radii hold its width and height, centred on the emitter: a width
        // of 40 gives offsets from -20 to 20 before the effect scale. No direction is drawn, so
        // fDirection stays 0 and a radial speed then acts along x only.
        float fHalfW = m_fMinRadius / 2.0f;
        float fHalfH = m_fMaxRadius / 2.0f;
        float fDX = m_fEffectScale * draw(-fHalfW, fHalfW);
        float fDY = m_fEffectScale * draw(-fHalfH, fHalfH);
        nX = truncToInt((float)m_nX + fDX);
        nY = truncToInt((float)m_nY + fDY);
    } else {
        fDirection = draw(m_fAngleMin, m_fAngleMax);
        float fRadius = m_fEffectScale * draw(m_fMinRadius, m_fMaxRadius);
        // Screen y points down, so an angle of a quarter turn places the particle below the
        // emitter.
        nX = truncToInt((float)m_nX + cosf(fDirection) * fRadius);
        nY = truncToInt((float)m_nY + sinf(fDirection) * fRadius);
    }
    // Drawn once for all types, so the particles of one emission share place, lifetime and motion.
    // The optional draws below are made only when their feature is set, so turning one on shifts
    // every later value of a fixed-seed sequence.
    float fLifetime = draw(m_fLifetimeMin, m_fLifetimeMax);
    float fFadeInEnd = 0.0f, fFadeOutStart = 0.0f;
    if (m_bFadeSet) {
        // Fractions become ages here: 0.25 of a 4 second lifetime ends the fade-in at 1 second.
        fFadeInEnd = m_fFadeInFrac * fLifetime;
        fFadeOutStart = m_fFadeOutFrac * fLifetime;
    }
    float fScaleStart = 1.0f, fScaleEnd = 1.0f;
    if (m_bScaleSet) {
        fScaleStart = m_fEffectScale * draw(m_fScaleStartMin, m_fScaleStartMax);
        fScaleEnd = m_fEffectScale * draw(m_fScaleEndMin, m_fScaleEndMax);
    }
    float fVX = 0.0f, fVY = 0.0f;
    if (m_nSpeedType == SPEED_RADIAL) {
        // The two axes draw their speeds separately, so the heading matches fDirection only when
        // both draws are equal.
        fVX = m_fEffectScale * cosf(fDirection) * draw(m_fSpeedXMin, m_fSpeedXMax);
        fVY = m_fEffectScale * sinf(fDirection) * draw(m_fSpeedYMin, m_fSpeedYMax);
    } else if (m_nSpeedType == SPEED_ABSOLUTE) {
        fVX = m_fEffectScale * draw(m_fSpeedXMin, m_fSpeedXMax);
        fVY = m_fEffectScale * draw(m_fSpeedYMin, m_fSpeedYMax);
    }
    float fAX = 0.0f, fAY = 0.0f;
    if (m_nAccelType == ACCEL_SET) {
        fAX = m_fEffectScale * draw(m_fAccelXMin, m_fAccelXMax);
        fAY = m_fEffectScale * draw(m_fAccelYMin, m_fAccelYMax);
    }
    float fDelay = draw(m_fMinDelay, m_fMaxDelay);
    float fRotStart = draw(m_fRotStartMin, m_fRotStartMax);
    float fRotEnd = draw(m_fRotEndMin, m_fRotEndMax);

    for (int t = 0; t < m_particleTypes.getLength(); ++t) {
        ParticleType* pType = m_particleTypes.getAt(t);
        int nZ = m_nZOrder + pType->m_nZOffset;
        ParticlePtr pParticle;
        if (pType->m_nKind == ParticleType::KIND_EMITTER) {
            ParticleEmitter* pSub = new ParticleEmitter(m_pMode);
            // Until the Particle below takes it over, nothing else owns the sub-emitter, so a
            // failed load has to free it before the exception goes on. Particles already made for
            // earlier types stay in the list.
            try {
                pSub->load(pType->m_sEmitterFile);
            } catch (...) {
                delete pSub;
                throw;
            }
            pSub->setZOrder(nZ);
            pParticle = new Particle(m_pMode, nX, nY, pSub);
        } else {
            ImagePtr pImage = pType->m_pImage;
            if (pType->m_nKind == ParticleType::KIND_ANIMATION && pType->m_bRandomFrame && pType->m_pAnimation) {
                KEL::List<ImagePtr> lImages = pType->m_pAnimation->getAllImages();
                // An animation without frames plays (and dies) instead.
                if (!lImages.isEmpty())
                    pImage = KEL::Random::pick(lImages);
            }
            // A picked frame makes a plain static particle, which lives for its lifetime and not
            // until a sequence stops. The image kind comes this way even when its image is null.
            if (pImage || pType->m_nKind == ParticleType::KIND_IMAGE)
                pParticle = new Particle(m_pMode, nX, nY, pImage, nZ);
            else
                pParticle = new Particle(m_pMode, nX, nY, pType->m_pAnimation, nZ);
            // Only particles with a sprite get this emitter's blend mode; a sub-emitter keeps its
            // own.
            pParticle->setBlendMode(m_nBlendMode);
        }
        // The spawn point above is a screen position, and this converts it to an offset from the
        // emitter.
        if (m_bRelative)
            pParticle->setRelativeTo(this);
        pParticle->setLifetime(fLifetime);
        pParticle->setMaxAlpha(m_fMaxAlpha);
        if (m_bFadeSet)
            pParticle->setFade(fFadeInEnd, fFadeOutStart);
        if (m_bScaleSet)
            pParticle->setScaleRange(fScaleStart, fScaleEnd);
        if (m_nSpeedType != SPEED_NONE)
            pParticle->setVelocity(fVX, fVY);
        if (m_nAccelType != ACCEL_NONE)
            pParticle->setAcceleration(fAX, fAY);
        SpritePtr pSprite = pParticle->getSprite();
        if (m_palette) {
            if (m_nPaletteMode == PALETTE_LIFETIME) {
                pParticle->setPalette(m_palette);
            } else if (pSprite) {
                // The tint is set once and the particle gets no palette, so its updates leave the
                // colour alone. The pixel may come from any row, unlike the lifetime mode, which
                // reads row 0.
                int nRow = getRandom().getInt(0, m_palette->getHeight() - 1);
                int nColumn = getRandom().getInt(0, m_palette->getWidth() - 1);
                pSprite->setTint(m_palette->getPixel(nColumn, nRow));
            }
        }
        pParticle->setAngleRange(fRotStart, fRotEnd);
        pParticle->setDelay(fDelay);
        // A step of no time applies the starting scale, alpha, tint and angle, so the sprite is
        // not shown with its defaults first. It has to follow the setters above. With a delay it
        // returns early, and those values are applied once the delay has run out.
        pParticle->update(0.0f);
        m_particles.addTail(pParticle);
        // A delayed particle stays hidden until its delay runs out.
        if (pSprite)
            pSprite->setVisible(m_bVisible && !(fDelay > 0.0f));
    }
}
