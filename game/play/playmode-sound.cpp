// PlayMode: the scene's music, environmental sounds and random sounds, run
// once per frame.
#include "game/play/playmode.h"

#include "engine/app/gameapp.h"
#include "engine/sound/audiodriver.h"
#include "kel/callstack.h"

namespace {

// Channels the random sounds may take.
int const RANDOM_CHANNELS = 8;
// An environmental sound that got no channel is tried again after this.
float const ENV_RETRY_SECONDS = 1.0f;

} // namespace

void PlayMode::updateAmbientSound(float fSeconds)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    IAudioDriver* pDriver = pApp->getAudioDriver();
    if (!pDriver)
        return;

    // Music: the pause counts only while no music plays.
    if (!m_lMusic.isEmpty() && !pDriver->isMusicPlaying() && m_pMusicTimer && m_pMusicTimer->update(fSeconds)) {
        m_pMusicTimer->setDuration((float)m_Random.getInt(m_nMusicMinDelay, m_nMusicMaxDelay), true);
        int nLast = m_nMusicNext < m_lMusic.getLength() ? m_nMusicNext : m_lMusic.getLength() - 1;
        int k = m_Random.getInt(0, nLast < 0 ? 0 : nLast);
        KEL::String sTrack = m_lMusic.getAt(k);
        m_lMusic.remove(k);
        m_lMusic.addTail(sTrack);
        if (--m_nMusicNext < 0)
            m_nMusicNext = m_lMusic.getLength() - 1;
        // A track that played last is still the current one, and the
        // application would not start it again.
        if (pApp->getSoundtrack() == sTrack)
            pApp->stopSoundtrack();
        pApp->playSoundtrack(sTrack, false);
    }

    // Environmental sounds: each starts again on its channel when it ended.
    KEL::List<KEL::String> lNames = m_hEnvSounds.getKeys();
    for (int i = 0; i < lNames.getLength(); ++i) {
        KEL::String sName = lNames.getAt(i);
        int nChannel = m_hEnvSounds.getAt(sName);
        if (nChannel >= 0 && pDriver->isChannelPlaying(nChannel))
            continue;
        if (nChannel < 0) {
            // No channel yet: at most one try a second.
            float fWait = m_hEnvRetry.hasKey(sName) ? m_hEnvRetry.getAt(sName) - fSeconds : 0.0f;
            if (fWait > 0.0f) {
                m_hEnvRetry.setAt(sName, fWait);
                continue;
            }
            m_hEnvRetry.setAt(sName, ENV_RETRY_SECONDS);
        }
        KEL::SmartPtr<Sample> pSample = pApp->getSample(sName);
        if (isNULL(pSample))
            continue;
        int nGot = pApp->playSample(pSample, false, nChannel);
        if (nChannel < 0)
            m_hEnvSounds.setAt(sName, nGot);
    }

    // Random sounds: on the first free channel of the first eight.
    for (int i = 0; i < m_lRandomSounds.getLength(); ++i) {
        RandomSound* pSound = m_lRandomSounds.getAt(i);
        if (!pSound->pTimer->update(fSeconds))
            continue;
        pSound->pTimer->setDuration((float)m_Random.getDouble(pSound->nMinDelay, pSound->nMaxDelay), true);
        int nFree = -1;
        for (int c = 0; c < RANDOM_CHANNELS && nFree < 0; ++c)
            if (!pDriver->isChannelPlaying(c))
                nFree = c;
        if (nFree < 0)
            continue;
        KEL::SmartPtr<Sample> pSample = pApp->getSample(pSound->sName);
        if (notNULL(pSample))
            pApp->playSample(pSample, false, nFree);
    }
}
