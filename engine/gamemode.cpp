/*
 * Runs the lifecycle of a mode: ending and suspending go from a top-of-stack check through a hook
 * and a state change to the application, which takes the mode off its stack. The notify and update
 * methods pass calls on to virtual hooks. Setting flags or state stores the value and notifies
 * nobody.
 */
#include "engine/gamemode.h"

#include "kel/callstack.h"
#include "kel/error.h"

#include <stdint.h>

namespace {

// The low 32 bits of a mode's address, its identity in messages.
unsigned int modeId(GameMode const* pMode)
{
    return (unsigned int)(uintptr_t)pMode;
}

} // namespace

GameMode::GameMode() : m_nFlags(MF_DEFAULT), m_nState(MS_NEW)
{
}

GameMode::~GameMode()
{
}

void GameMode::closeModesAbove()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    for (;;) {
        // The top is read afresh each round, since endMode changes the stack. With C and B above
        // this mode, C ends, then B, then the loop returns.
        GameMode* pTop = pApp->getTopMode();
        if (pTop == this)
            return;
        // Reached when this mode is not on the stack and every mode above
        // it has gone: there is no mode left to end.
        if (!pTop)
            KEL_THROW(AssertFailException, "Assertion failed : this");
        pTop->endMode();
    }
}

void GameMode::onInit()
{
}

void GameMode::onEnd()
{
}

void GameMode::onEnded()
{
}

void GameMode::onSuspend()
{
}

void GameMode::onActivated()
{
}

void GameMode::onCovered(GameMode*)
{
}

void GameMode::setFlags(int nFlags)
{
    m_nFlags = nFlags;
}

int GameMode::getFlags() const
{
    return m_nFlags;
}

void GameMode::addFlags(int nFlags)
{
    m_nFlags |= nFlags;
}

void GameMode::removeFlags(int nFlags)
{
    m_nFlags &= ~nFlags;
}

bool GameMode::isActive() const
{
    return (m_nFlags & MF_ACTIVE) != 0;
}

bool GameMode::isVisible() const
{
    return (m_nFlags & MF_VISIBLE) != 0;
}

void GameMode::setState(int nState)
{
    m_nState = nState;
}

int GameMode::getState() const
{
    return m_nState;
}

void GameMode::checkTopMode(char const* psOperation) const
{
    KEL_FUNC();
    GameMode* pTop = GameApp::getInstance()->getTopMode();
    // Throwing here, before any hook or state change, leaves a refused mode as it was.
    if (pTop != this)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Only the topmost mode can call %s() [this = 0x%08X, topmost = 0x%08X]",
                                      psOperation, modeId(this), modeId(pTop)));
}

void GameMode::endMode()
{
    KEL_FUNC();
    checkTopMode("endMode");
    onEnd();
    // The state must be set before the application's endMode, which relies on it. onEnd therefore
    // still runs with the old state and the mode on the stack.
    setState(MS_ENDED);
    GameApp::getInstance()->endMode(this);
    onEnded();
}

void GameMode::suspendMode()
{
    KEL_FUNC();
    checkTopMode("suspendMode");
    onSuspend();
    setState(MS_SUSPENDED);
    GameApp::getInstance()->endMode(this);
}

void GameMode::notifyActivated()
{
    KEL_FUNC();
    onActivated();
}

void GameMode::notifyCovered(GameMode* pMode)
{
    KEL_FUNC();
    onCovered(pMode);
}

void GameMode::update(float fSeconds)
{
    KEL_FUNC();
    onUpdate(fSeconds);
}
