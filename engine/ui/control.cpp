/*
 * Adds an enabled flag and keyboard focus to a sprite. The focus itself is stored in the mode, not
 * here, so setFocus, releaseFocus and hasFocus all go through getMode and do nothing, or report
 * false, without one.
 */
#include "engine/ui/control.h"

#include "engine/gfx/spritemode.h"
#include "kel/callstack.h"

Control::Control(int nX, int nY, int nZOrder, bool bEnabled) : Sprite(nX, nY, nZOrder), m_bEnabled(bEnabled)
{
    KEL_FUNC();
    m_bFocusable = true;
    setFocusable(false);
}

Control::~Control()
{
}

// Has a visible effect only in classes that override updateImage, which is empty here.
void Control::onThemeChanged()
{
    KEL_FUNC();
    updateImage();
}

void Control::setEnabled(bool bEnabled)
{
    KEL_FUNC();
    m_bEnabled = bEnabled;
    // hasFocus is false without a mode, so getMode needs no null test of its own.
    if (!bEnabled && hasFocus())
        getMode()->setFocusedSprite(SpritePtr());
}

bool Control::isEnabled()
{
    return m_bEnabled;
}

void Control::updateImage()
{
}

void Control::setFocusable(bool bFocusable)
{
    KEL_FUNC();
    m_bFocusable = bFocusable;
    if (!bFocusable)
        releaseFocus();
}

void Control::setFocus()
{
    KEL_FUNC();
    if (getMode() != nullptr)
        getMode()->setFocusedSprite(SpritePtr(this));
}

void Control::releaseFocus()
{
    KEL_FUNC();
    if (getMode() != nullptr)
        getMode()->setFocusedSprite(SpritePtr());
}

bool Control::hasFocus()
{
    if (getMode() == nullptr)
        return false;
    return getMode()->getFocusedSprite().getObject() == static_cast<Sprite*>(this);
}

bool Control::onMouseButtonDown(int nButton)
{
    KEL_FUNC();
    if (!isEnabled())
        return false;
    // The constructor turns focusing off, so presses are refused here until setFocusable(true) is
    // called.
    if (!m_bFocusable)
        return false;
    if (nButton == 1 || nButton == 4) {
        setFocus();
        return true;
    }
    return false;
}
