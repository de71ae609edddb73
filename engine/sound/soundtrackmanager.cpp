/*
 * Keeps a table of contexts and drives the music and ambient sounds of the one m_pContext points
 * to. Script lines or direct calls fill the context created last, and setContext later makes one
 * current by name. Each update first moves the music on, through a pause timer that runs only
 * between tracks, then restarts loops that have ended and counts down the random sounds. With no
 * current context update plays nothing. Tracks go through ISounds, samples through
 * SoundSample::playByName, while stops and queries go mostly straight to the driver held in m_pAD.
 */
#include "engine/sound/soundtrackmanager.h"

#include "engine/gfx/resources.h"
#include "engine/sound/audiodriver.h"
#include "engine/sound/sounds.h"
#include "engine/sound/soundsample.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

// A pause limit in whole seconds: truncated toward zero, held inside the
// int range (a script may give any number) and 0 for a value that is not
// a number.
int wholeSeconds(float fSeconds)
{
    // A float cannot hold 2147483647 exactly, so the limits are compared as doubles. Values that
    // pass are truncated: 2.9 gives 2 and -2.9 gives -2, while 3000000000 is held at 2147483647.
    // Converting a value outside the int range would be undefined.
    double dSeconds = fSeconds;
    if (!(dSeconds == dSeconds))
        return 0;
    if (dSeconds >= 2147483647.0)
        return 2147483647;
    if (dSeconds <= -2147483648.0)
        return -2147483647 - 1;
    return (int)dSeconds;
}

// A new duration with restart. The timers here keep no remainder, so a
// restart always begins the new duration from zero; clearing the elapsed
// time first spares Timer::restart its subtraction loop, which would crawl
// (or never end) when a tiny duration meets a large elapsed time.
void restartTimer(Timer* pTimer, float fDuration)
{
    pTimer->setElapsed(0.0f);
    pTimer->setDuration(fDuration, true);
}

} // namespace

// ---------------------------------------------------------------------------
// Records

SMRandomSound::SMRandomSound(char const* psName, float fMin, float fMax)
    : sName(psName), fMinDelay(fMin), fMaxDelay(fMax), pTimer(new Timer(0.0f, 0)), nChannel(-1)
{
}

SMRandomSound::~SMRandomSound()
{
}

SMContext::SMContext()
    : nNextIndex(-1), fMusicMinDelay(0.0f), fMusicMaxDelay(0.0f), hEnvironmentSounds(97)
{
}

SMContext::~SMContext()
{
    KEL_FUNC();
    lRandomSounds.deleteAll();
}

// ---------------------------------------------------------------------------
// Construction

SoundtrackManager::SoundtrackManager()
    : m_hContexts(97),
      m_pContext(nullptr),
      m_pMusicTimer(new Timer(0.0f, Timer::TF_CLAMP)),
      m_pAD(nullptr)
{
    KEL_FUNC();
    ISounds* pSounds = sounds();
    // Taken once and kept, so the driver has to outlive the manager's use of it.
    m_pAD = pSounds ? pSounds->getAudioDriver() : nullptr;
    setErrorOnUnknownCommand(false);
    KEL_ASSERT(m_pAD);
}

SoundtrackManager::~SoundtrackManager()
{
    KEL_FUNC();
    m_pContext = nullptr;
    m_hContexts.deleteAll();
}

// ---------------------------------------------------------------------------
// Contexts

SMContext* SoundtrackManager::findContext(char const* psName) const
{
    KEL_FUNC();
    // Every access to the table lowers the name first, so contexts are found whatever the case of
    // the caller's spelling.
    KEL::Hash<KEL::String, SMContext*>::Node* pNode = m_hContexts.findNode(KEL::String(psName).toLower());
    return pNode ? pNode->value : nullptr;
}

bool SoundtrackManager::hasContext(char const* psName) const
{
    KEL_FUNC();
    return m_hContexts.hasKey(KEL::String(psName).toLower());
}

void SoundtrackManager::createContext(char const* psName)
{
    KEL_FUNC();
    KEL::String sKey = KEL::String(psName).toLower();
    if (m_hContexts.hasKey(sKey)) {
        SMContext* pOld = m_hContexts.removeKey(sKey);
        // Cleared before the delete, so that m_pContext does not point at a deleted context if
        // creating the new one raises.
        if (pOld == m_pContext)
            m_pContext = nullptr;
        delete pOld;
    }
    SMContext* pContext = new SMContext;
    m_hContexts.setAt(sKey, pContext);
    m_pContext = pContext;
}

void SoundtrackManager::addTrack(char const* psName)
{
    KEL_FUNC();
    KEL_ASSERT(m_pContext);
    m_pContext->lTracks.addTail(KEL::String(psName));
    // With three tracks of which one is still unplayed the index is 0; adding a fourth sets it to
    // 3, and all four can be drawn again.
    m_pContext->nNextIndex = m_pContext->lTracks.getLength() - 1;
}

void SoundtrackManager::setMusicDelay(float fMin, float fMax)
{
    KEL_FUNC();
    KEL_ASSERT(m_pContext);
    m_pContext->fMusicMinDelay = fMin;
    m_pContext->fMusicMaxDelay = fMax;
    // updateMusic draws a pause between these limits, so they must be in order. Equal limits are
    // allowed and give a fixed pause.
    KEL_ASSERT(m_pContext->fMusicMinDelay <= m_pContext->fMusicMaxDelay);
}

void SoundtrackManager::setContext(char const* psName, int nMode)
{
    KEL_FUNC();
    KEL::String sKey = KEL::String(psName).toLower();
    SMContext* pContext = findContext(sKey);
    if (!pContext)
        KEL_THROW(FatalErrorException, KEL::String::format("Music context '%s' not defined", (char const*)sKey));

    // Not reached for an unknown name, which raises before anything has changed. If the current
    // context's music has ended, the call goes on and the mode is applied.
    if (pContext == m_pContext && m_pAD->isMusicPlaying())
        return;
    // Must come before m_pContext is replaced, because stopContextSounds works on the context that
    // is still current.
    if (pContext != m_pContext)
        stopContextSounds();

    if (nMode == 0) {
        ISounds* pSounds = sounds();
        KEL_ASSERT(pSounds);
        pSounds->getAudioDriver()->stopMusic(0.0f);
        m_sCurrentTrack = KEL::String();
        restartTimer(m_pMusicTimer, 0.0f);
    } else if (nMode == 1) {
        // While the old track plays, updateMusic returns before it touches the timer, so the zero
        // pause waits until that track has ended.
        restartTimer(m_pMusicTimer, 0.0f);
    }

    m_pContext = pContext;
    // Starts the new context in this same call instead of at the next frame; zero seconds leave
    // the timers where they were.
    update(0.0f);
}

bool SoundtrackManager::isStillSounding(int nChannel, KEL::String const& sName)
{
    KEL_FUNC();
    // Channels are shared, so the number alone is not enough: once another sample has taken the
    // channel the name differs, and stopContextSounds leaves that sound alone.
    return nChannel != -1 && m_pAD->isChannelPlaying(nChannel) && m_pAD->getChannelSampleName(nChannel) == sName;
}

void SoundtrackManager::stopContextSounds()
{
    KEL_FUNC();
    if (!m_pContext)
        return;
    // The loop walks a separate list of the names because it writes to the table as it goes.
    KEL::List<KEL::String> lNames = m_pContext->hEnvironmentSounds.getKeys();
    for (int i = 0; i < lNames.getLength(); ++i) {
        KEL::String const& sName = lNames.getAt(i);
        int nChannel = m_pContext->hEnvironmentSounds.getAt(sName);
        if (isStillSounding(nChannel, sName))
            m_pAD->stopChannel(nChannel, 0.0f);
        m_pContext->hEnvironmentSounds.setAt(sName, -1);
    }
    for (int i = 0; i < m_pContext->lRandomSounds.getLength(); ++i) {
        SMRandomSound* pSound = m_pContext->lRandomSounds.getAt(i);
        if (isStillSounding(pSound->nChannel, pSound->sName))
            m_pAD->stopChannel(pSound->nChannel, 0.0f);
        // The timer is left alone: it stands still while another context is current and goes on
        // from there when this one returns.
        pSound->nChannel = -1;
    }
}

void SoundtrackManager::stop()
{
    KEL_FUNC();
    m_pAD->stopMusic(0.0f);
    m_sCurrentTrack = KEL::String();
    // Without a context update does nothing, so no track or sound starts until setContext or
    // createContext sets one.
    m_pContext = nullptr;
}

KEL::String SoundtrackManager::getCurrentTrack() const
{
    return m_sCurrentTrack;
}

// ---------------------------------------------------------------------------
// Playing

void SoundtrackManager::update(float fSeconds)
{
    KEL_FUNC();
    updateMusic(fSeconds);
    updateSounds(fSeconds);
}

void SoundtrackManager::updateMusic(float fSeconds)
{
    KEL_FUNC();
    ISounds* pSounds = sounds();
    KEL_ASSERT(pSounds);
    // The pause counts only while no music plays: it runs from the end of
    // a track.
    if (m_pAD->isMusicPlaying() || !m_pContext || m_pContext->lTracks.isEmpty())
        return;
    if (!m_pMusicTimer->update(fSeconds))
        return;

    // A random track among those not yet played in this pass goes to the
    // tail, among the played ones; when none is left unplayed a new pass
    // begins with all of them.
    KEL::List<KEL::String>& lTracks = m_pContext->lTracks;
    // With tracks A, B, C and index 2, drawing 1 plays B and leaves A, C, B with index 1. Drawing
    // 0 then plays A and leaves C, B, A with index 0. C follows, the index falls to -1 and is set
    // back to 2. The new pass includes C, so a track can end one pass and open the next.
    int nIndex = m_random.getInt(0, m_pContext->nNextIndex);
    KEL::String sTrack = lTracks.remove(nIndex);
    lTracks.addTail(sTrack);
    if (--m_pContext->nNextIndex < 0)
        m_pContext->nNextIndex = lTracks.getLength() - 1;

    KEL::SmartPtr<Music> pMusic = pSounds->getMusic(sTrack);
    m_sCurrentTrack = sTrack;
    pSounds->playMusic(pMusic, false);

    // Drawn when the track starts but counted only after it ends. Limits of 2.9 and 5.5 give whole
    // seconds from 2 to 5. After Loop with false both limits are 2123456768, about 67 years, so no
    // further track follows.
    int nPause = m_random.getInt(wholeSeconds(m_pContext->fMusicMinDelay), wholeSeconds(m_pContext->fMusicMaxDelay));
    restartTimer(m_pMusicTimer, (float)nPause);
}

void SoundtrackManager::updateSounds(float fSeconds)
{
    KEL_FUNC();
    if (!m_pContext)
        return;

    // Environment sounds loop; one stopped by anything else starts again.
    KEL::List<KEL::String> lNames = m_pContext->hEnvironmentSounds.getKeys();
    for (int i = 0; i < lNames.getLength(); ++i) {
        KEL::String const& sName = lNames.getAt(i);
        // A stored channel is asked for again, while -1 asks for any free one. A failed play
        // stores -1, so the next update tries once more.
        int nChannel = m_pContext->hEnvironmentSounds.getAt(sName);
        if (nChannel == -1 || !m_pAD->isChannelPlaying(nChannel))
            m_pContext->hEnvironmentSounds.setAt(sName, SoundSample::playByName(sName, true, nChannel));
    }

    // Random sounds: a new interval each time one runs out, and a play
    // unless the previous play still sounds.
    for (int i = 0; i < m_pContext->lRandomSounds.getLength(); ++i) {
        SMRandomSound* pSound = m_pContext->lRandomSounds.getAt(i);
        if (!pSound->pTimer->update(fSeconds))
            continue;
        // Restarted before the check below, so an interval also passes when its play is skipped. A
        // 10 second sample with a fixed 4 second interval plays at 4, is skipped at 8 and 12, and
        // plays again at 16.
        restartTimer(pSound->pTimer, (float)m_random.getDouble(pSound->fMinDelay, pSound->fMaxDelay));
        if (!isStillSounding(pSound->nChannel, pSound->sName))
            pSound->nChannel = SoundSample::playByName(pSound->sName, false, -1);
    }
}

void SoundtrackManager::startRandomSound(SMRandomSound* pSound)
{
    KEL_FUNC();
    float fDuration = (float)m_random.getDouble(pSound->fMinDelay, pSound->fMaxDelay);
    restartTimer(pSound->pTimer, fDuration);
    // Has to follow restartTimer, which sets the elapsed time to zero. A duration of 20 and a
    // random factor of 0.25 give 5 seconds elapsed, so the first play comes 15 seconds later.
    pSound->pTimer->setElapsed((float)((double)fDuration * m_random.getDouble()));
}

// ---------------------------------------------------------------------------
// Scripts

void SoundtrackManager::onScriptFinished()
{
    KEL_FUNC();
    // Each Context line made its context current, so without this the next update would start
    // playing the last one in the script.
    stop();
}

bool SoundtrackManager::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                       KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Token 0 is the keyword. The reads below that pass -1 take the arguments one after another
    // from this cursor.
    setTokenCursor(1);
    // While a template is current its lines go to the base reader, even when they begin with one
    // of the keywords below.
    if (pContext && pContext->m_pCurrentTemplate)
        return ScriptReader::processCommand(pContext, lTokens, pReader);

    ISounds* pSounds = sounds();
    KEL_ASSERT(pSounds);
    KEL::String sCommand = lTokens.getAt(0).toLower();

    if (sCommand == "context") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::String sName = getString(lTokens, -1, true);
        // A script may not define a name twice, although createContext itself would replace the
        // earlier context.
        if (hasContext(sName))
            KEL_THROW(FatalErrorException, KEL::String::format("Context %s already defined", (char const*)sName));
        createContext(sName);
        return true;
    }
    if (sCommand == "backgroundmusic") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::String sTrack = getString(lTokens, -1, true);
        if (!pSounds->hasMusic(sTrack)) {
            resources()->reportMissingResource(KEL::String("[soundtrack] ") + sTrack);
            return true;
        }
        addTrack(sTrack);
        return true;
    }
    if (sCommand == "loop") {
        KEL_ASSERT(lTokens.size() >= 2);
        if (getBool(lTokens, -1))
            setMusicDelay(0.0f, 0.0f);
        else
            setMusicDelay(SM_NO_NEXT_TRACK_DELAY, SM_NO_NEXT_TRACK_DELAY);
        return true;
    }
    if (sCommand == "backgroundmusicdelay") {
        KEL_ASSERT(lTokens.size() >= 3);
        // Read in two statements because each read moves the cursor; as arguments of one call
        // their order would not be fixed.
        float fMin = getFloat(lTokens, -1);
        float fMax = getFloat(lTokens, -1);
        setMusicDelay(fMin, fMax);
        return true;
    }
    if (sCommand == "environmentsound") {
        KEL_ASSERT(lTokens.size() >= 2);
        KEL::String sSample = getString(lTokens, -1, true);
        if (!pSounds->hasSample(sSample)) {
            resources()->reportMissingResource(KEL::String("[sample] ") + sSample);
            return true;
        }
        KEL_ASSERT(m_pContext);
        // Only noted here; -1 makes updateSounds start the loop once the context is current.
        m_pContext->hEnvironmentSounds.setAt(sSample, -1);
        return true;
    }
    if (sCommand == "randomsound") {
        KEL_ASSERT(lTokens.size() >= 4);
        KEL::String sSample = getString(lTokens, -1, true);
        float fMin = getFloat(lTokens, -1);
        float fMax = getFloat(lTokens, -1);
        if (!pSounds->hasSample(sSample)) {
            resources()->reportMissingResource(KEL::String("[sample] ") + sSample);
            return true;
        }
        KEL_ASSERT(m_pContext);
        // The sound is released unless it reaches the context.
        struct SoundGuard {
            SMRandomSound* m_pSound;
            ~SoundGuard() { delete m_pSound; }
        } guard = {new SMRandomSound(sSample, fMin, fMax)};
        SMRandomSound* pSound = guard.m_pSound;
        // Checked before startRandomSound draws an interval from the range; if it raises, the
        // guard deletes the sound.
        KEL_ASSERT(pSound->fMinDelay <= pSound->fMaxDelay);
        startRandomSound(pSound);
        m_pContext->lRandomSounds.addTail(pSound);
        // From here the context owns the sound and deletes it; a guard still holding the pointer
        // would delete it a second time.
        guard.m_pSound = nullptr;
        return true;
    }

    return ScriptReader::processCommand(pContext, lTokens, pReader);
}
