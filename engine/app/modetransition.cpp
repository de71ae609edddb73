#include "engine/app/modetransition.h"

#include "engine/gfx/image.h"
#include "kel/callstack.h"
#include "kel/error.h"

// ---------------------------------------------------------------------------
// ModeTransition

ModeTransition::ModeTransition()
    : m_pTarget(nullptr), m_bDeferActivation(true), m_bEndTarget(false), m_bOutgoing(true)
{
    addFlags(MF_DRAW_BELOW);
}

ModeTransition::~ModeTransition()
{
}

void ModeTransition::setup(bool bOutgoing, GameMode* pTarget, bool bEndTarget)
{
    m_bOutgoing = bOutgoing;
    m_pTarget = pTarget;
    m_bEndTarget = bEndTarget;
}

void ModeTransition::setDeferActivation(bool bDefer)
{
    m_bDeferActivation = bDefer;
}

void ModeTransition::onUpdate(float fSeconds)
{
    KEL_FUNC();
    // A long frame advances the effect by one thirtieth of a second only,
    // so a phase never collapses into a few frames.
    float const fMaxStep = 1.0f / 30.0f;
    if (fSeconds > fMaxStep)
        fSeconds = fMaxStep;
    if (!step(fSeconds))
        swap();
}

void ModeTransition::swap()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    if (!m_pTarget) {
        // The incoming phase is over: the transition leaves; with defer
        // activation the screen below is activated now.
        if (!m_bDeferActivation)
            pApp->setQuietStackChanges(true);
        endMode();
        if (!m_bDeferActivation)
            pApp->setQuietStackChanges(false);
        return;
    }

    // This object may be deleted at the end of the frame only, but read
    // everything the swap needs first.
    GameMode* pTarget = m_pTarget;
    bool bEndTarget = m_bEndTarget;
    bool bDefer = m_bDeferActivation;
    ModeTransition* pIncoming = clone();
    pIncoming->setup(false, nullptr, false);
    pIncoming->setDeferActivation(bDefer);

    if (bDefer) {
        pApp->setQuietStackChanges(true);
        endMode();
        if (bEndTarget)
            pTarget->endMode();
        else
            pApp->pushMode(pTarget);
        pApp->setQuietStackChanges(false);
        pApp->pushMode(pIncoming);
    } else {
        pApp->setQuietStackChanges(true);
        endMode();
        pApp->setQuietStackChanges(false);
        if (bEndTarget)
            pTarget->endMode();
        else
            pApp->pushMode(pTarget);
        pApp->setQuietStackChanges(true);
        pApp->pushMode(pIncoming);
        pApp->setQuietStackChanges(false);
    }
}

// ---------------------------------------------------------------------------
// TrnFadeToBlack

TrnFadeToBlack::TrnFadeToBlack() : m_fAlpha(0.0f), m_fSpeed(2.0f)
{
}

TrnFadeToBlack::~TrnFadeToBlack()
{
}

void TrnFadeToBlack::onInit()
{
    KEL_FUNC();
    GameApp* pApp = getApp();
    // A fresh image is black.
    ImagePtr pImage = createImage(pApp->getScreenWidth() / 10, pApp->getScreenHeight() / 10, false);
    m_pOverlay = new Sprite(pImage, 0, 0, 0);
    addSprite(m_pOverlay);
    m_pOverlay->setScale(10.0f);
    m_fAlpha = m_bOutgoing ? 0.0f : 1.0f;
    m_pOverlay->setAlpha(m_fAlpha);
}

ModeTransition* TrnFadeToBlack::clone()
{
    return new TrnFadeToBlack();
}

bool TrnFadeToBlack::step(float fSeconds)
{
    KEL_FUNC();
    if (m_bOutgoing) {
        m_fAlpha += m_fSpeed * fSeconds;
        if (!(m_fAlpha < 1.0f))
            m_fAlpha = 1.0f;
    } else {
        m_fAlpha -= m_fSpeed * fSeconds;
        if (!(m_fAlpha > 0.0f))
            m_fAlpha = 0.0f;
    }
    if (m_pOverlay)
        m_pOverlay->setAlpha(m_fAlpha);
    // Each phase ends only at its own end of the fade: a first step of no
    // time leaves the outgoing overlay at 0 and must not swap the screens
    // unfaded.
    return m_bOutgoing ? m_fAlpha != 1.0f : m_fAlpha != 0.0f;
}
