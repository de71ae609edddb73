// SoundSample: the handle through which game code plays a named sound
// effect and later asks about it, pauses, resumes or stops it. It keeps only
// the name and the mixer channel of its last play; the sound itself comes
// from the application's sample cache at every play. Mixer channels are
// shared, so every query and control first checks that the channel still
// holds a sample of the handle's name.
//
// RandomSampleGroup: a handle over a list of member samples that, after a
// random delay, plays one member picked at random, once or over and over
// (ambient sounds). Its owner calls update every frame while it plays.
//
// A handle with an empty name is silent; SoundSample::s_pEmpty is one shared
// such handle for classes that have nothing to play.
#ifndef ENGINE_SOUNDSAMPLE_H
#define ENGINE_SOUNDSAMPLE_H

#include "engine/core/timer.h"
#include "kel/list_impl.h"
#include "kel/random.h"
#include "kel/refcount.h"
#include "kel/str.h"

class SoundSample : public KEL::RefCountedObject {
public:
    static KEL::SmartPtr<SoundSample> s_pEmpty;

    explicit SoundSample(char const* psName);
    // Stops the sound the handle still plays.
    virtual ~SoundSample();

    // The channel of the last play; -1 when none.
    virtual int getChannel();
    virtual KEL::String getName();
    // Once, on the first free channel. An earlier play of the handle goes
    // on; the handle only forgets its channel.
    virtual void play();
    virtual void pause();
    virtual void resume();
    // At once; the channel becomes -1. A handle that does not play keeps
    // its channel number.
    virtual void stop();
    // Repeats until stopped.
    virtual void playLooped();
    // The channel plays and still holds a sample of this name.
    virtual bool isPlaying();

    // Plays the named sample without keeping a handle; returns the channel
    // used or -1.
    static int playByName(char const* psName, bool bLoop, int nChannel);

protected:
    void playOnFreeChannel(bool bLoop);
    // The channel still holds a sample of this name.
    bool ownsChannel();

    KEL::String m_sName;
    int32_t m_nChannel;
};

class RandomSampleGroup : public SoundSample {
public:
    // Delays in seconds.
    RandomSampleGroup(char const* psName, float fMinDelay, float fMaxDelay);
    virtual ~RandomSampleGroup();

    // The current member's channel; -1 before the first member played.
    virtual int getChannel();
    // One member after a delay, no repeat.
    virtual void play();
    // The current member.
    virtual void pause();
    virtual void resume();
    // Stops the current member and drops the pending delay; the looping
    // flag stays.
    virtual void stop();
    // A member after every delay, each delay counted from the start of the
    // member before.
    virtual void playLooped();
    // Looping, or waiting, or a member still plays.
    virtual bool isPlaying();
    // Advances the pending delay; when it runs out one member plays (a
    // group without members plays nothing).
    virtual void update(float fSeconds);
    // Appends a member.
    virtual void add(KEL::SmartPtr<SoundSample> pMember);

    // For inspection.
    int getMemberCount() const { return m_lMembers.getLength(); }
    KEL::SmartPtr<SoundSample> getCurrentMember() const { return m_pCurrent; }
    bool isLooping() const { return m_bLooping; }
    // Seconds until the next member plays; negative when none is pending.
    float getPendingDelay() const;

protected:
    void scheduleNext();

    float m_fMinDelay;
    float m_fMaxDelay;
    KEL::Random m_random;
    KEL::SmartPtr<Timer> m_pTimer;
    KEL::SmartPtr<SoundSample> m_pCurrent;
    bool m_bLooping;
    KEL::List<KEL::SmartPtr<SoundSample> > m_lMembers;
};

#endif // ENGINE_SOUNDSAMPLE_H
