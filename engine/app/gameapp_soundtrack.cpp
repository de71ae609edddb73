// The application's soundtrack services over its soundtrack manager, and the
// audio driver's older soundtrack calls that forward to them.
#include "engine/sound/audiodriver.h"
#include "engine/app/gameapp.h"
#include "engine/sound/soundtrackmanager.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// The context that GameApp::playSoundtrack builds for its one track.
char const* const TEMP_CONTEXT = "TEMP-CONTEXT";

} // namespace

SoundtrackManager* GameApp::getSoundtrackManager() const
{
    return m_pSoundtrackManager;
}

void GameApp::stopSoundtrack()
{
    KEL_FUNC();
    if (m_pSoundtrackManager)
        m_pSoundtrackManager->stop();
}

void GameApp::stopAllAudio()
{
    KEL_FUNC();
    stopAllSounds();
    stopSoundtrack();
}

KEL::String GameApp::getSoundtrack() const
{
    KEL_FUNC();
    if (!m_pSoundtrackManager)
        return KEL::String();
    return m_pSoundtrackManager->getCurrentTrack();
}

void GameApp::setSoundtrackContext(char const* psName, int nMode)
{
    KEL_FUNC();
    KEL_ASSERT(m_pSoundtrackManager);
    m_pSoundtrackManager->setContext(psName, nMode);
}

void GameApp::playSoundtrack(char const* psName, bool bLoop)
{
    KEL_FUNC();
    KEL_ASSERT(m_pSoundtrackManager);
    // The track already plays (or played once and is still the current
    // track): it is not restarted.
    if (getSoundtrack() == psName)
        return;
    m_pSoundtrackManager->stop();
    m_pSoundtrackManager->createContext(TEMP_CONTEXT);
    m_pSoundtrackManager->addTrack(psName);
    if (bLoop)
        m_pSoundtrackManager->setMusicDelay(0.0f, 0.0f);
    else
        m_pSoundtrackManager->setMusicDelay(SM_NO_NEXT_TRACK_DELAY, SM_NO_NEXT_TRACK_DELAY);
    m_pSoundtrackManager->setContext(TEMP_CONTEXT, 0);
}

// ---------------------------------------------------------------------------
// The audio driver's deprecated soundtrack calls

void IAudioDriver::playSoundtrack(char const* psName, bool bLoop)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    pApp->addRuntimeWarning(0, "%s", "IAudioDriver::playSoundtrack() is deprecated. Please use the Soundtrack Manager.");
    pApp->playSoundtrack(psName, bLoop);
}

KEL::String IAudioDriver::getSoundtrack()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    pApp->addRuntimeWarning(0, "%s", "IAudioDriver::getSoundtrack() is deprecated. Please use the Soundtrack Manager.");
    return pApp->getSoundtrack();
}
