/*
 * Keeps an emitter at a sprite's place frame by frame, or hands a single prepared particle to a
 * mode. Both emitter constructors end in init, which sets the z order and, for a positive
 * duration, the timer. From then on update drives the emitter until that timer runs out.
 */
#include "engine/anim/scattach.h"

#include "engine/gfx/spritemode.h"
#include "kel/callstack.h"
#include "kel/error.h"

SCAttachEmitter::SCAttachEmitter(char const* psEmitter, float fDuration, ISpriteMode* pMode, int nZOrder, int nAnchor)
    : m_pMode(pMode), m_bTimed(false), m_nAnchor(nAnchor)
{
    KEL_FUNC();
    m_pEmitter = new ParticleEmitter(pMode);
    m_pEmitter->load(psEmitter);
    init(fDuration, nZOrder);
}

SCAttachEmitter::SCAttachEmitter(ParticleEmitterPtr pEmitter, float fDuration, ISpriteMode* pMode, int nZOrder,
                                 int nAnchor)
    : m_pEmitter(pEmitter), m_pMode(pMode), m_bTimed(false), m_nAnchor(nAnchor)
{
    KEL_FUNC();
    KEL_ASSERT(pEmitter);
    init(fDuration, nZOrder);
}

// Needs m_pEmitter to be set, so both constructors call it last. A duration of 0 or less leaves
// the attachment untimed.
void SCAttachEmitter::init(float fDuration, int nZOrder)
{
    // Just above a sprite of that z.
    m_pEmitter->setZOrder(nZOrder + 1);
    if (fDuration > 0.0f) {
        m_pTimer->setDuration(fDuration, true);
        m_pTimer->setFlags(Timer::TF_CLAMP);
        m_bTimed = true;
    }
}

SCAttachEmitter::~SCAttachEmitter()
{
}

bool SCAttachEmitter::update(float fSeconds, SpritePtr pSprite)
{
    KEL_FUNC();
    // After the hand-over there is no emitter left, and a timed controller goes on reporting that
    // it is done.
    if (!m_pEmitter)
        return m_bTimed;
    bool bRunning = true;
    if (m_bTimed)
        bRunning = !m_pTimer->update(fSeconds);
    if (bRunning) {
        Point anchor = m_nAnchor == ANCHOR_CONTENTS_CENTER ? pSprite->getContentsBoundingRect().getCenter()
                                                           : pSprite->getPosition();
        // The position is set before the emitter's update, so that this frame's step already works
        // from the sprite's current place.
        m_pEmitter->setPosition(anchor);
        m_pEmitter->update(fSeconds);
        return false;
    }
    // Time is up: the living particles go on in the mode.
    KEL::List<ParticlePtr> lParticles = m_pEmitter->detachParticles();
    // The mode may be null here; the detached particles are then not passed on.
    if (m_pMode)
        m_pMode->addParticles(lParticles);
    m_pEmitter = ParticleEmitterPtr();
    return true;
}

SCAttachParticle::SCAttachParticle(ParticlePtr pParticle, ISpriteMode* pMode) : m_pParticle(pParticle), m_pMode(pMode)
{
    KEL_FUNC();
    KEL_ASSERT(pParticle);
    KEL_ASSERT(pMode);
}

SCAttachParticle::~SCAttachParticle()
{
}

bool SCAttachParticle::apply(SpritePtr)
{
    KEL_FUNC();
    if (m_pParticle) {
        // A particle that carries a sub-emitter has no sprite to show.
        if (SpritePtr pSprite = m_pParticle->getSprite())
            pSprite->setVisible(true);
        m_pMode->addParticle(m_pParticle);
        // Letting go of the particle keeps a second call from adding it twice.
        m_pParticle = ParticlePtr();
    }
    return true;
}
