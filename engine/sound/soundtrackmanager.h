// SoundtrackManager: the background music and ambient sounds of the screen
// the player is on. Music and ambience are grouped into named contexts; a
// context has a playlist of tracks played in shuffled order with a pause of
// whole seconds between them, environment sounds that loop for as long as
// the context is current, and random sounds repeated at random intervals.
//
// Contexts come from soundtrack scripts (line scripts, see ScriptReader) or
// from createContext/addTrack/setMusicDelay, and are selected by name with
// setContext. The application owns one manager and updates it once per
// frame while audio is enabled, just before the audio driver.
//
// Script keywords (case-insensitive; every name is lower-cased):
//   Context <name>                          starts a new context; the lines
//                                           that follow fill it
//   BackgroundMusic <track>                 appends a track to the playlist
//   Loop <bool>                             true: no pause between tracks;
//                                           false: one track only
//   BackgroundMusicDelay <min> <max>        pause between tracks in seconds
//                                           (each end truncated to whole
//                                           seconds)
//   EnvironmentSound <sample>               loops while the context is current
//   RandomSound <sample> <min> <max>        plays once every min to max seconds
// Other commands are left to the script reader's built-ins; a command that
// neither knows is ignored. A track or sample that the application cannot
// find is reported as a missing resource and its line is skipped.
#ifndef ENGINE_SOUNDTRACKMANAGER_H
#define ENGINE_SOUNDTRACKMANAGER_H

#include "engine/gfx/scriptreader.h"
#include "engine/core/timer.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/random.h"
#include "kel/refcount.h"
#include "kel/str.h"

class IAudioDriver;

// Pause limits that stand for "no further track" (a Loop line with false,
// and a one-time track played through GameApp::playSoundtrack).
float const SM_NO_NEXT_TRACK_DELAY = 2123456768.0f;

// One random sound of a context. A plain record owned by its context (its
// fields carry no m_ prefix: they appear as written in assertion texts).
class SMRandomSound {
public:
    SMRandomSound(char const* psName, float fMin, float fMax);
    ~SMRandomSound();

    // The sample name, lower-cased.
    KEL::String sName;
    // The interval range in seconds.
    float fMinDelay;
    float fMaxDelay;
    // Counts the current interval (no flags).
    KEL::SmartPtr<Timer> pTimer;
    // The channel of the last play; -1 when none.
    int nChannel;

private:
    SMRandomSound(SMRandomSound const&) = delete;
    SMRandomSound& operator=(SMRandomSound const&) = delete;
};

// One context: its playlist, pause range, environment and random sounds. A
// plain record owned by the manager's table.
class SMContext {
public:
    SMContext();
    // Deletes the random sounds.
    ~SMContext();

    // The playlist in two parts: the tracks not yet played in the current
    // pass first (indices 0 to nNextIndex), the tracks already played after
    // them.
    KEL::List<KEL::String> lTracks;
    // Index of the last not-yet-played track; -1 while there are no tracks.
    int nNextIndex;
    // The pause between tracks in seconds; both 0 at creation.
    float fMusicMinDelay;
    float fMusicMaxDelay;
    // Sample name to the channel it loops on, -1 when not playing.
    KEL::Hash<KEL::String, int> hEnvironmentSounds;
    // Owned.
    KEL::List<SMRandomSound*> lRandomSounds;

private:
    SMContext(SMContext const&) = delete;
    SMContext& operator=(SMContext const&) = delete;
};

class SoundtrackManager : public ScriptReader {
public:
    // Takes the application's audio driver; without one it raises
    // "Assertion failed : m_pAD". Unknown script commands are not errors.
    SoundtrackManager();
    // Deletes every context; the audio driver is not called.
    virtual ~SoundtrackManager();

    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // After a script has been read no context is current and no music plays.
    virtual void onScriptFinished();

    virtual bool hasContext(char const* psName) const;
    // Selects a context. Mode 0 stops the music and starts the new context's
    // first track at once; mode 1 lets the music play to its end and follows
    // it with the new context's first track without a pause; any other mode
    // leaves the music and the pause as they are. Selecting the current
    // context while its music plays changes nothing. An unknown name raises
    // "Music context '<name>' not defined".
    virtual void setContext(char const* psName, int nMode);
    // Stops the environment and random sounds of the current context that
    // still sound; their channels become -1.
    virtual void stopContextSounds();
    // Stops the music at once and leaves no context current; the sounds of
    // the context that was current go on.
    virtual void stop();
    // The track started last; empty at first and after stop.
    virtual KEL::String getCurrentTrack() const;
    // Music first, then the ambient sounds.
    virtual void update(float fSeconds);
    // A new empty context under the lower-cased name (replacing and deleting
    // one of that name) that becomes the current one.
    virtual void createContext(char const* psName);
    // Appends the name unchanged to the current context's playlist; every
    // track counts as unplayed again.
    virtual void addTrack(char const* psName);
    // The pause range of the current context in seconds.
    virtual void setMusicDelay(float fMin, float fMax);

    // For inspection: the current context (null when none) and a context by
    // name (null when undefined).
    SMContext* getCurrentContext() const { return m_pContext; }
    SMContext* findContext(char const* psName) const;
    // Seconds of the pause before the next track, and how much of it has
    // run (the pause only runs while no music plays).
    float getMusicDelay() const { return m_pMusicTimer->getDuration(); }
    float getMusicDelayElapsed() const { return m_pMusicTimer->getElapsed(); }

protected:
    void updateMusic(float fSeconds);
    void updateSounds(float fSeconds);
    // The first interval of a random sound: a random part of it has already
    // run, so the sounds of one context do not start together.
    void startRandomSound(SMRandomSound* pSound);
    // The channel still plays the named sample.
    bool isStillSounding(int nChannel, KEL::String const& sName);

    KEL::Random m_random;
    // Owned contexts by lower-cased name.
    KEL::Hash<KEL::String, SMContext*> m_hContexts;
    // One of the contexts, or null.
    SMContext* m_pContext;
    // The pause before the next track (elapsed time clamped to it).
    KEL::SmartPtr<Timer> m_pMusicTimer;
    KEL::String m_sCurrentTrack;
    // The application's audio driver; not owned.
    IAudioDriver* m_pAD;

private:
    SoundtrackManager(SoundtrackManager const&) = delete;
    SoundtrackManager& operator=(SoundtrackManager const&) = delete;
};

#endif // ENGINE_SOUNDTRACKMANAGER_H
