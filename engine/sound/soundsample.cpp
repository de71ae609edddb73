/*
 * Turns calls on a named handle into calls on the application's ISounds and its audio driver, both
 * looked up afresh at each use. A play stores the channel it was given, and later controls act on
 * that channel only if the driver still reports the handle's name there. A group uses no channel
 * of its own: play only starts a timer, update picks a member when the timer runs out, and the
 * other controls are passed to that member.
 */
#include "engine/sound/soundsample.h"

#include "engine/sound/audiodriver.h"
#include "engine/sound/sounds.h"
#include "kel/callstack.h"

namespace {

// The driver in use; null while there is no application or no driver (a
// handle may outlive both).
IAudioDriver* currentDriver()
{
    ISounds* pSounds = sounds();
    return pSounds ? pSounds->getAudioDriver() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// SoundSample

KEL::SmartPtr<SoundSample> SoundSample::s_pEmpty(new SoundSample(""));

SoundSample::SoundSample(char const* psName) : m_sName(psName), m_nChannel(-1)
{
}

SoundSample::~SoundSample()
{
    KEL_FUNC();
    SoundSample::stop();
}

int SoundSample::getChannel()
{
    return m_nChannel;
}

KEL::String SoundSample::getName()
{
    return m_sName;
}

// The two early returns leave the channel of an earlier play in place; past them it is
// overwritten, with -1 if the sample or a channel is not to be had.
void SoundSample::playOnFreeChannel(bool bLoop)
{
    KEL_FUNC();
    if (m_sName.getLength() == 0)
        return;
    ISounds* pSounds = sounds();
    if (!pSounds)
        return;
    KEL::SmartPtr<Sample> pSample = pSounds->getSample(m_sName);
    // A lookup that reports its failure without raising gives no sample.
    m_nChannel = pSample ? pSounds->playSample(pSample, bLoop, -1) : -1;
}

void SoundSample::play()
{
    KEL_FUNC();
    playOnFreeChannel(false);
}

void SoundSample::playLooped()
{
    KEL_FUNC();
    playOnFreeChannel(true);
}

bool SoundSample::ownsChannel()
{
    KEL_FUNC();
    if (m_sName.getLength() == 0 || m_nChannel == -1)
        return false;
    IAudioDriver* pDriver = currentDriver();
    return pDriver && pDriver->getChannelSampleName(m_nChannel) == m_sName;
}

bool SoundSample::isPlaying()
{
    KEL_FUNC();
    if (m_sName.getLength() == 0 || m_nChannel == -1)
        return false;
    IAudioDriver* pDriver = currentDriver();
    return pDriver && pDriver->isChannelPlaying(m_nChannel) && pDriver->getChannelSampleName(m_nChannel) == m_sName;
}

void SoundSample::pause()
{
    KEL_FUNC();
    // A true isPlaying has just found a driver, so currentDriver is not null here.
    if (isPlaying())
        currentDriver()->pauseChannel(m_nChannel);
}

void SoundSample::resume()
{
    KEL_FUNC();
    // A paused channel may not count as playing, so only the owner is checked.
    if (ownsChannel())
        currentDriver()->resumeChannel(m_nChannel);
}

void SoundSample::stop()
{
    KEL_FUNC();
    // The class name bypasses the override in RandomSampleGroup, which answers for the timer and
    // the members and not for m_nChannel. The check also keeps -1 from reaching stopSound, where
    // it would stop every channel.
    if (!SoundSample::isPlaying())
        return;
    sounds()->stopSound(m_nChannel);
    m_nChannel = -1;
}

int SoundSample::playByName(char const* psName, bool bLoop, int nChannel)
{
    KEL_FUNC();
    ISounds* pSounds = sounds();
    KEL::SmartPtr<Sample> pSample = pSounds->getSample(psName);
    if (!pSample)
        return -1;
    return pSounds->playSample(pSample, bLoop, nChannel);
}

// ---------------------------------------------------------------------------
// RandomSampleGroup

RandomSampleGroup::RandomSampleGroup(char const* psName, float fMinDelay, float fMaxDelay)
    : SoundSample(psName), m_fMinDelay(fMinDelay), m_fMaxDelay(fMaxDelay), m_bLooping(false)
{
}

RandomSampleGroup::~RandomSampleGroup()
{
    KEL_FUNC();
    // Must run here, while the members still exist. The base destructor then finds m_nChannel at
    // -1, since the group's own play methods do not set it, and does nothing.
    RandomSampleGroup::stop();
}

int RandomSampleGroup::getChannel()
{
    KEL_FUNC();
    return m_pCurrent ? m_pCurrent->getChannel() : -1;
}

void RandomSampleGroup::scheduleNext()
{
    KEL_FUNC();
    float fDelay = (float)m_random.getDouble((double)m_fMinDelay, (double)m_fMaxDelay);
    // Replaces a delay that is still pending, so calling play twice leads to one member playing,
    // counted from the second call.
    m_pTimer = new Timer(fDelay, 0);
}

void RandomSampleGroup::play()
{
    KEL_FUNC();
    scheduleNext();
    m_bLooping = false;
}

void RandomSampleGroup::playLooped()
{
    KEL_FUNC();
    scheduleNext();
    m_bLooping = true;
}

void RandomSampleGroup::pause()
{
    KEL_FUNC();
    if (m_pCurrent)
        m_pCurrent->pause();
}

void RandomSampleGroup::resume()
{
    KEL_FUNC();
    if (m_pCurrent)
        m_pCurrent->resume();
}

void RandomSampleGroup::stop()
{
    KEL_FUNC();
    if (m_pCurrent)
        m_pCurrent->stop();
    m_pTimer = nullptr;
}

bool RandomSampleGroup::isPlaying()
{
    KEL_FUNC();
    return m_bLooping || m_pTimer || (m_pCurrent && m_pCurrent->isPlaying());
}

void RandomSampleGroup::update(float fSeconds)
{
    KEL_FUNC();
    if (!m_pTimer)
        return;
    if (!m_pTimer->update(fSeconds))
        return;
    // A group without members has nothing to pick and stays silent.
    if (m_lMembers.getLength() > 0) {
        // The list still holds the previous member, so replacing m_pCurrent does not destroy it
        // and its sound goes on.
        m_pCurrent = KEL::Random::pick(m_lMembers);
        m_pCurrent->play();
    }
    if (m_bLooping)
        scheduleNext();
    else
        m_pTimer = nullptr;
}

void RandomSampleGroup::add(KEL::SmartPtr<SoundSample> pMember)
{
    KEL_FUNC();
    m_lMembers.addTail(pMember);
}

float RandomSampleGroup::getPendingDelay() const
{
    return m_pTimer ? m_pTimer->getRemaining() : -1.0f;
}
