// The application's input dispatchers and its application-wide events:
// input goes to the application's input handlers first and then down the
// mode stack; quit requests, activation and deactivation go to every
// global event listener.
#include "engine/app/gameapp.h"

#include "engine/app/gamemode.h"
#include "engine/app/platform.h"
#include "engine/gfx/videodriver.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// SDL 1.2's Return key and its two Alt modifier bits.
int const KEY_RETURN = 13;
int const MOD_ALT = 0x0300;

// The walk that every input event takes: the application's handlers (a
// copy) in order, then a copy of the stack from the top. A mode that
// qualifies gets the event through offerMode; a mode without flag 16 ends
// the walk whether or not it qualified. With bSkipRemoved, a mode that a
// handler took off the live stack during the walk is passed over without a
// look at its flags. True when somebody consumed the event.
template <class OfferHandler, class Qualifies, class OfferMode>
bool walkInput(KEL::List<IInputHandler*> const& lHandlers, KEL::List<GameMode*> const& lLiveModes,
               bool bSkipRemoved, OfferHandler offerHandler, Qualifies qualifies, OfferMode offerMode)
{
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (offerHandler(lHandlers.getAt(i)))
            return true;
    }
    KEL::List<GameMode*> lModes(lLiveModes);
    for (int i = 0; i < lModes.getLength(); ++i) {
        GameMode* pMode = lModes.getAt(i);
        if (bSkipRemoved && !lLiveModes.containsValue(pMode))
            continue;
        if (qualifies(pMode) && offerMode(pMode))
            return true;
        if (!(pMode->getFlags() & GameMode::MF_INPUT_BELOW))
            break;
    }
    return false;
}

bool isActive(GameMode* pMode)
{
    return pMode->isActive();
}

} // namespace

// ---------------------------------------------------------------------------
// Input

bool GameApp::dispatchKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    if (handleFullscreenKey(nKey, nModifiers))
        return true;
    m_bStackChanged = false;
    bool bConsumed = walkInput(
        getInputHandlers(), m_lModes, false,
        [&](IInputHandler* pHandler) { return pHandler->onKeyDown(nKey, nModifiers); }, isActive,
        [&](GameMode* pMode) { return pMode->routeKeyDown(nKey, nModifiers); });
    if (bConsumed)
        return true;
    return onUnhandledKeyDown(nKey, nModifiers);
}

void GameApp::dispatchKeyUp(int nKey, int nModifiers)
{
    KEL_FUNC();
    // The release of a key pressed before the stack changed.
    if (m_bStackChanged)
        return;
    bool bConsumed = walkInput(
        getInputHandlers(), m_lModes, false,
        [&](IInputHandler* pHandler) { return pHandler->onKeyUp(nKey, nModifiers); }, isActive,
        [&](GameMode* pMode) { return pMode->routeKeyUp(nKey, nModifiers); });
    if (!bConsumed)
        onUnhandledKeyUp(nKey, nModifiers);
}

void GameApp::dispatchChar(int nChar)
{
    KEL_FUNC();
    walkInput(
        getInputHandlers(), m_lModes, false, [&](IInputHandler* pHandler) { return pHandler->onChar(nChar); },
        isActive, [&](GameMode* pMode) { return pMode->routeChar(nChar); });
}

void GameApp::dispatchMouseMove(int nX, int nY, bool bReal)
{
    KEL_FUNC();
    // The application's handlers see every move, real or re-sent; the
    // modes' own handlers and the modes see only real ones.
    walkInput(
        getInputHandlers(), m_lModes, false,
        [&](IInputHandler* pHandler) { return pHandler->onMouseMove(nX, nY); }, isActive,
        [&](GameMode* pMode) { return pMode->routeMouseMove(nX, nY, bReal); });
}

void GameApp::dispatchMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    m_bStackChanged = false;
    walkInput(
        getInputHandlers(), m_lModes, true,
        [&](IInputHandler* pHandler) { return pHandler->onMouseButtonDown(nButton, nX, nY); },
        [&](GameMode* pMode) { return pMode->isActive() && (pMode->getMouseButtonMask() & nButton) != 0; },
        [&](GameMode* pMode) { return pMode->routeMouseButtonDown(nButton, nX, nY); });
}

void GameApp::dispatchMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // A press that opened or closed a mode clicks nothing on the new screen.
    if (m_bStackChanged)
        return;
    walkInput(
        getInputHandlers(), m_lModes, true,
        [&](IInputHandler* pHandler) { return pHandler->onMouseButtonUp(nButton, nX, nY); },
        [&](GameMode* pMode) { return pMode->isActive() && (pMode->getMouseButtonMask() & nButton) != 0; },
        [&](GameMode* pMode) { return pMode->routeMouseButtonUp(nButton, nX, nY); });
}

bool GameApp::handleFullscreenKey(int nKey, int nModifiers)
{
    KEL_FUNC();
    if (nKey != KEY_RETURN || (nModifiers & MOD_ALT) == 0)
        return false;
    setFullscreen(!isFullscreen());
    return true;
}

bool GameApp::onUnhandledKeyDown(int, int)
{
    return false;
}

void GameApp::onUnhandledKeyUp(int, int)
{
}

// ---------------------------------------------------------------------------
// Quit requests

void GameApp::dispatchQuitRequest()
{
    KEL_FUNC();
    KEL::List<IGlobalEventListener*> lListeners = collectGlobalEventListeners();
    for (int i = 0; i < lListeners.getLength(); ++i) {
        if (lListeners.getAt(i)->onQuitRequest())
            return;
    }
    requestQuit();
}

void GameApp::requestQuit()
{
    KEL_FUNC();
    if (m_bQuitConfirmation) {
        // Asked once until the confirmation is over.
        if (m_bQuitPending)
            return;
        m_bQuitPending = true;
        onQuitConfirm();
        return;
    }
    quit(1);
}

void GameApp::onQuitConfirm()
{
}

void GameApp::setQuitConfirmation(bool bConfirm)
{
    m_bQuitConfirmation = bConfirm;
}

bool GameApp::isQuitConfirmationEnabled() const
{
    return m_bQuitConfirmation;
}

void GameApp::clearQuitPending()
{
    m_bQuitPending = false;
}

// ---------------------------------------------------------------------------
// Activation

void GameApp::onActivate()
{
    KEL_FUNC();
    IVideoDriver* pDriver = getVideoDriver();
    if (pDriver)
        pDriver->onActivate();
    if (m_bRestoreFullscreen) {
        m_bRestoreFullscreen = false;
        setFullscreen(true);
    }
    m_bStackChanged = false;
    setCustomCursor(isCustomCursorEnabled());
    KEL::List<IGlobalEventListener*> lListeners = collectGlobalEventListeners();
    for (int i = 0; i < lListeners.getLength(); ++i)
        lListeners.getAt(i)->onActivate();
}

void GameApp::onDeactivate()
{
    KEL_FUNC();
    // Full screen itself is left alone; it comes back on activation.
    if (isFullscreen())
        m_bRestoreFullscreen = true;
    IVideoDriver* pDriver = getVideoDriver();
    if (pDriver) {
        // The system cursor while the application is in the background.
        pDriver->setCustomCursor(false);
        pDriver->onDeactivate();
    }
    KEL::List<IGlobalEventListener*> lListeners = collectGlobalEventListeners();
    for (int i = 0; i < lListeners.getLength(); ++i)
        lListeners.getAt(i)->onDeactivate();
}
