// Button: the push button of the user interface. Its sprite image is the
// theme's face for its caption, state, width and button style, rebuilt on
// every change of them. It highlights while the pointer is over it, shows
// itself pushed while the left button is held on it, plays its style's
// hover and click sounds, and reports a click (on the release) to its
// callback target with the id it was made with; the mode it is added to
// becomes the target unless the creator set one.
//
// ToggleButton: a button with a checked flag that flips on each left press
// (and reports then), and that stays pushed while checked.
#ifndef ENGINE_BUTTON_H
#define ENGINE_BUTTON_H

#include "engine/ui/control.h"
#include "engine/ui/theme.h"
#include "kel/str.h"

class Button : public Control {
public:
    // Option bits of setFlags.
    enum { BF_NO_HOVER_SOUND = 0x100 };

    // At (0, 0), z 0, natural width.
    Button(char const* psText, int nCallbackId);
    // nWidth -1: the natural width of the style.
    Button(char const* psText, int nCallbackId, int nX, int nY, int nZOrder, int nWidth);
    virtual ~Button();

    // The face for the current state (the normal one for a state that is
    // none of the four); null without a theme.
    virtual ImagePtr buildImage();

    // Always rebuilds the image.
    void setText(char const* psText);
    KEL::String getText() const { return m_sText; }
    // Stored lower-cased; the image is rebuilt while the button is visible.
    void setStyle(char const* psStyle);
    KEL::String getStyle() const { return m_sStyle; }
    // A ButtonState; the image is rebuilt while the button is visible.
    void setState(int nState);
    int getState() const { return m_nState; }
    void setFlags(int nFlags) { m_nFlags = nFlags; }
    int getFlags() const { return m_nFlags; }
    int getRequestedWidth() const { return m_nWidth; }

    // ---- Sprite and Control
    // The width asked of the theme; the height is ignored.
    void setSize(int nWidth, int nHeight) override;
    using Sprite::setSize;
    void setVisible(bool bVisible) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    bool onMouseButtonDown(int nButton) override;
    bool onMouseButtonUp(int nButton) override;
    void onAddedToMode() override;
    void onRemovedFromMode() override;
    // A changed flag takes the button off its mode's mouse-sensitive list
    // (or puts it back) and shows it disabled (or normal); a button in no
    // mode changes only the flag, the state and the image.
    void setEnabled(bool bEnabled) override;
    void updateImage() override;

protected:
    void playHoverSound();
    void playClickSound();

    KEL::String m_sText;
    int m_nState;
    int m_nWidth;
    KEL::String m_sStyle;
    int m_nFlags;
};

class ToggleButton : public Button {
public:
    ToggleButton(char const* psText, int nCallbackId);
    ToggleButton(char const* psText, int nCallbackId, int nX, int nY, int nZOrder, int nWidth);
    virtual ~ToggleButton();

    // Stores the flag and shows pushed (checked) or normal, or disabled
    // while the button is not enabled; fires nothing, plays nothing.
    virtual void setChecked(bool bChecked);
    bool isChecked() const { return m_bChecked; }

    void onMouseEnter() override;
    void onMouseLeave() override;
    bool onMouseButtonDown(int nButton) override;
    bool onMouseButtonUp(int nButton) override;

protected:
    bool m_bChecked;
};

#endif // ENGINE_BUTTON_H
