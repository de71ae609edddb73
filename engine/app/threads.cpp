/*
 * Forwards locking to an object the platform creates, reached through the application singleton on
 * construction or, failing that, at lock.
 */
#include "engine/app/threads.h"

#include "engine/app/gameapp.h"
#include "engine/app/platform.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// The implementation of the running application's platform, or null.
MutexImpl* createPlatformMutex()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    if (!pApp)
        return nullptr;
    IPlatform* pPlatform = pApp->getPlatform();
    if (!pPlatform)
        return nullptr;
    return pPlatform->createMutex();
}

} // namespace

Mutex::Mutex() : m_pImpl(nullptr)
{
    KEL_FUNC();
    m_pImpl = createPlatformMutex();
}

Mutex::~Mutex()
{
    KEL_FUNC();
    // Still null if no platform ever made one; delete then does nothing.
    delete m_pImpl;
    m_pImpl = nullptr;
}

void Mutex::lock()
{
    KEL_FUNC();
    if (!m_pImpl)
        m_pImpl = createPlatformMutex();
    KEL_ASSERT(m_pImpl);
    m_pImpl->lock();
}

void Mutex::unlock()
{
    KEL_FUNC();
    // Unlike lock, this creates nothing, so an earlier lock must have.
    KEL_ASSERT(m_pImpl);
    m_pImpl->unlock();
}
