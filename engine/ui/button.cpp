/*
 * Turns mouse and mode events into button states, and states into pictures. Most handlers call
 * setState, which stores the state and, while the button is visible, runs updateImage; that asks
 * the theme for a face through buildImage and installs it as the sprite image. Clicks leave
 * through fireCallback, whose target is filled in when the button joins a mode and cleared again
 * when it leaves. ToggleButton reuses this path but derives its resting state from the checked
 * flag.
 */
#include "engine/ui/button.h"

#include "engine/gfx/spritemode.h"
#include "engine/ui/uiservices.h"
#include "kel/callstack.h"

namespace {

// The SDL number of the left mouse button.
int const LEFT_BUTTON = 1;
// The left button as an input flag.
int const LEFT_FLAG = 1;

// Null when there are no UI services, so callers test the result before use.
Theme* currentTheme()
{
    IUiServices* pUi = uiServices();
    return pUi ? pUi->getTheme().getObject() : nullptr;
}

} // namespace

Button::Button(char const* psText, int nCallbackId)
    : Control(0, 0, 0, true), m_sText(psText), m_nState(BS_NORMAL), m_nWidth(-1), m_nFlags(0)
{
    KEL_FUNC();
    setCallback(nullptr, nCallbackId, nullptr);
}

Button::Button(char const* psText, int nCallbackId, int nX, int nY, int nZOrder, int nWidth)
    : Control(nX, nY, nZOrder, true), m_sText(psText), m_nState(BS_NORMAL), m_nWidth(nWidth), m_nFlags(0)
{
    KEL_FUNC();
    setCallback(nullptr, nCallbackId, nullptr);
}

Button::~Button()
{
}

ImagePtr Button::buildImage()
{
    KEL_FUNC();
    Theme* pTheme = currentTheme();
    if (pTheme == nullptr)
        return ImagePtr();
    // A state that is none of the four shows the normal face.
    int nState = m_nState >= BS_NORMAL && m_nState <= BS_DISABLED ? m_nState : BS_NORMAL;
    return pTheme->buildButtonImage(m_sText, nState, m_nWidth, m_sStyle);
}

void Button::updateImage()
{
    KEL_FUNC();
    setImage(buildImage());
}

// Rebuilds even while hidden, unlike setStyle and setState.
void Button::setText(char const* psText)
{
    KEL_FUNC();
    m_sText = psText;
    updateImage();
}

void Button::setStyle(char const* psStyle)
{
    KEL_FUNC();
    m_sStyle = KEL::String(psStyle).toLower();
    if (isVisible())
        updateImage();
}

void Button::setState(int nState)
{
    KEL_FUNC();
    m_nState = nState;
    if (isVisible())
        updateImage();
}

void Button::setSize(int nWidth, int nHeight)
{
    KEL_FUNC();
    Sprite::setSize(nWidth, nHeight);
    m_nWidth = nWidth;
    updateImage();
}

void Button::setVisible(bool bVisible)
{
    KEL_FUNC();
    bool bWasVisible = isVisible();
    Sprite::setVisible(bVisible);
    // Style and state changes made while hidden did not rebuild the image, so becoming visible in
    // a mode does it here.
    if (bVisible && !bWasVisible && getMode() != nullptr) {
        uiServices()->resendMousePosition();
        updateImage();
    } else if (!bVisible) {
        // Hiding counts as the pointer leaving, so an enabled button does not come back
        // highlighted or pushed. The call is virtual: a checked ToggleButton stays pushed.
        onMouseLeave();
    }
}

void Button::playHoverSound()
{
    KEL_FUNC();
    if (m_nFlags & BF_NO_HOVER_SOUND)
        return;
    if (Theme* pTheme = currentTheme())
        pTheme->playButtonHoverSound(m_sStyle);
}

void Button::playClickSound()
{
    KEL_FUNC();
    if (Theme* pTheme = currentTheme())
        pTheme->playButtonClickSound(m_sStyle);
}

void Button::onMouseEnter()
{
    KEL_FUNC();
    if (!m_bEnabled)
        return;
    // Entering with the left button already held shows the pushed face at once and plays no hover
    // sound.
    if (uiServices()->isMouseButtonDown(LEFT_BUTTON)) {
        setState(BS_PUSHED);
        return;
    }
    playHoverSound();
    setState(BS_HIGHLIGHT);
}

void Button::onMouseLeave()
{
    KEL_FUNC();
    if (m_bEnabled)
        setState(BS_NORMAL);
}

bool Button::onMouseButtonDown(int nButton)
{
    KEL_FUNC();
    if (nButton != LEFT_FLAG || !isEnabled())
        return false;
    setState(BS_PUSHED);
    return true;
}

bool Button::onMouseButtonUp(int nButton)
{
    KEL_FUNC();
    if (nButton != LEFT_FLAG || !m_bEnabled)
        return false;
    setState(BS_HIGHLIGHT);
    playClickSound();
    // Fired last, so the receiver finds the button already highlighted.
    fireCallback();
    return true;
}

void Button::onAddedToMode()
{
    KEL_FUNC();
    setState(BS_NORMAL);
    // A target set by the creator is kept; otherwise the mode takes that role with the existing id
    // and data.
    if (getCallbackTarget() == nullptr)
        setCallback(getMode(), getCallbackId(), getCallbackData());
}

void Button::onRemovedFromMode()
{
    KEL_FUNC();
    // Only a target that is this mode is cleared. If it stayed, the next onAddedToMode would find
    // a target and not adopt the new mode. The cast makes both sides the same pointer type for the
    // comparison.
    if (getMode() != nullptr && getCallbackTarget() == static_cast<ICallbackTarget*>(getMode()))
        setCallbackTarget(nullptr);
    Sprite::onRemovedFromMode();
}

void Button::setEnabled(bool bEnabled)
{
    KEL_FUNC();
    if (bEnabled != isEnabled()) {
        ISpriteMode* pMode = getMode();
        if (pMode != nullptr) {
            // The mode holds the button; this reference keeps it while the
            // mode's lists let go of it.
            SpritePtr pSelf(this);
            if (bEnabled)
                pMode->addInputSprite(pSelf);
            else
                pMode->removeInputSprite(pSelf);
        }
        // The flag changes before setState, and both follow the update of the mode's input list.
        Control::setEnabled(bEnabled);
        setState(bEnabled ? BS_NORMAL : BS_DISABLED);
    }
    // Runs even if nothing changed, and also covers a hidden button, for which setState stores
    // BS_DISABLED without building its face.
    updateImage();
}

// ---------------------------------------------------------------------------
// ToggleButton

ToggleButton::ToggleButton(char const* psText, int nCallbackId) : Button(psText, nCallbackId), m_bChecked(false)
{
}

ToggleButton::ToggleButton(char const* psText, int nCallbackId, int nX, int nY, int nZOrder, int nWidth)
    : Button(psText, nCallbackId, nX, nY, nZOrder, nWidth), m_bChecked(false)
{
}

ToggleButton::~ToggleButton()
{
}

void ToggleButton::setChecked(bool bChecked)
{
    KEL_FUNC();
    m_bChecked = bChecked;
    if (isEnabled())
        setState(bChecked ? BS_PUSHED : BS_NORMAL);
    else
        setState(BS_DISABLED);
}

// A checked button keeps its pushed face and stays silent under the pointer.
void ToggleButton::onMouseEnter()
{
    KEL_FUNC();
    if (m_bChecked)
        return;
    playHoverSound();
    setState(BS_HIGHLIGHT);
}

void ToggleButton::onMouseLeave()
{
    KEL_FUNC();
    if (!m_bChecked)
        setState(BS_NORMAL);
}

bool ToggleButton::onMouseButtonDown(int nButton)
{
    KEL_FUNC();
    if (nButton != LEFT_FLAG)
        return false;
    // Flipped before the callback, so a receiver that calls isChecked gets the new value.
    setChecked(!isChecked());
    playClickSound();
    if (getMode() != nullptr)
        fireCallback();
    return true;
}

// The press has already done the work. Button's version would highlight the button and fire the
// callback a second time.
bool ToggleButton::onMouseButtonUp(int)
{
    return true;
}
