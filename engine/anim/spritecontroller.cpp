/*
 * Supplies the default life of a controller, in which update moves the timer and then asks apply
 * whether the work is done.
 */
#include "engine/anim/spritecontroller.h"

#include "kel/callstack.h"

SpriteController::SpriteController() : m_pTimer(new Timer(0.0f, 0))
{
}

SpriteController::~SpriteController()
{
}

void SpriteController::start(SpritePtr)
{
}

bool SpriteController::update(float fSeconds, SpritePtr pSprite)
{
    // Every controller's step every frame: apply records itself.
    m_pTimer->update(fSeconds);
    return apply(pSprite);
}

bool SpriteController::apply(SpritePtr)
{
    return false;
}

bool SpriteController::finish(SpritePtr pSprite)
{
    KEL_FUNC();
    // With a duration of 2 and 0.5 elapsed this is an update of 1.5 seconds, through the virtual
    // update.
    return update(m_pTimer->getRemaining(), pSprite);
}

void SpriteController::setTween(float fDuration)
{
    KEL_FUNC();
    m_pTimer->setDuration(fDuration, true);
    m_pTimer->setFlags(Timer::TF_CLAMP);
}
