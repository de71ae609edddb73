// Control: the base of every user-interface element that reacts to the
// player. A control is a sprite of its mode and at the same time a callback
// trigger through which it reports to its owner.
//
// A control adds an enabled flag, a focusable flag, keyboard focus (which
// doubles as mouse capture) through the mode that owns it, a hook for theme
// changes, and updateImage, where a subclass rebuilds its sprite image from
// its state. Focus is not stored here: each mode keeps one focused sprite.
// A control in no mode has no focus: the focus queries answer false and the
// focus changes do nothing.
#ifndef ENGINE_CONTROL_H
#define ENGINE_CONTROL_H

#include "engine/core/callbacktarget.h"
#include "engine/gfx/sprite.h"

class Control : public Sprite, public CallbackTrigger {
public:
    // At (x, y) with z-order z, no image, no callback target, not focusable.
    Control(int nX, int nY, int nZOrder, bool bEnabled);
    virtual ~Control();

    // After the application loaded a new theme: rebuilds the image.
    virtual void onThemeChanged();
    // Disabling a control that holds its mode's focus leaves the mode
    // without a focused sprite.
    virtual void setEnabled(bool bEnabled);
    virtual bool isEnabled();
    // Rebuilds the sprite image from the control's state; nothing here.
    virtual void updateImage();

    bool isFocusable() const { return m_bFocusable; }
    // Clearing the flag also releases the mode's focus.
    void setFocusable(bool bFocusable);
    // Makes this control its mode's focused sprite.
    void setFocus();
    // Leaves the mode without a focused sprite, whichever sprite held it.
    void releaseFocus();
    void dropFocus() { releaseFocus(); }
    bool hasFocus();

    // A left or right press gives an enabled, focusable control the focus
    // and is consumed; anything else is not.
    bool onMouseButtonDown(int nButton) override;

protected:
    bool m_bEnabled;
    bool m_bFocusable;
};

#endif // ENGINE_CONTROL_H
