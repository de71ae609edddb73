// The game's save records: a player's progress in one case
// (TAVCaseSaveData), the scene the player left in the middle
// (TAVSceneData) and, inside it, the task-line labels (TAVUILabelData) and
// the vowels found (TAVLetter). They persist through a KEL::ObjectStreamer
// without a version of their own, as part of the player's profile; the
// whole graph is written whenever the profiles are saved.
//
// TAVItem and TAVGroup are the game's scene item and item group; they
// persist exactly as the scene engine's.
//
// Cut or damaged data fails in the streamer or the list reader with their
// bad-format exceptions (counts and lengths are checked against the bytes
// left), an unknown back-reference with "AlreadyLoaded failed". The
// times of a case record are range-checked where read (see
// TAVCaseSaveData); its map node and journal chapters are checked against
// the case's steps by the map, which alone knows them.
#ifndef GAME_APP_STRUCTS_H
#define GAME_APP_STRUCTS_H

#include "engine/core/timer.h"
#include "engine/gfx/color.h"
#include "ho/scene/ho-structs.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

namespace KEL {
class ObjectStreamer;
}

// A vowel found in the scene in progress.
class TAVLetter : public KEL::RefCountedObject {
public:
    // An empty letter (the form the reader fills).
    TAVLetter();
    // The letter's text, not placed, without a timer.
    explicit TAVLetter(char const* psLetter);
    virtual ~TAVLetter();

    // The seconds left on the timer (0.0 without one), the letter, the
    // placed flag.
    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    // A positive time left gives a new timer of that duration, no flags.
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);

    KEL::String m_sLetter;            // upper case
    bool m_bPlaced;                   // reached the vowel display
    KEL::SmartPtr<Timer> m_pTimer;    // the reveal timer, or null
};

// The saved form of one task-line label.
class TAVUILabelData : public KEL::RefCountedObject {
public:
    enum { KIND_NORMAL = 0, KIND_TOP = 1, KIND_INVENTORY = 2 };

    TAVUILabelData();
    virtual ~TAVUILabelData();

    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // Nothing to do.
    virtual void reset();

    KEL::String m_sShownLetters; // the characters no longer hidden
    KEL::String m_sText;         // the display text
    Color m_cColor;              // the tint
    int m_nKind;
    int m_nGrow;                 // 0 still, 1 pulsing
    KEL::String m_sName;         // the task-line group or task
};

// A scene left in the middle: the scene engine's saved state and the
// game's part of it.
class TAVSceneData : public HOSaveData {
public:
    TAVSceneData();
    virtual ~TAVSceneData();

    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // Invalid (the data text stays), not finished, the counters 0, no
    // letters, labels or ribbon; the last-item flag stays.
    virtual void clear();

    bool m_bFinished;     // left completed or lost; then not valid
    int m_nReserved;
    KEL::List<KEL::SmartPtr<TAVUILabelData> > m_lLabels; // not yet crossed off
    KEL::List<KEL::SmartPtr<TAVLetter> > m_lLetters;     // in finding order
    bool m_bRibbonFound;
    int m_nHintRecharge;  // percent of the recharge animation, 0 to 100
    int m_nHintsUsed;
    bool m_bLastItemDone; // the LastItem actions have run
};

// The progress of one case.
class TAVCaseSaveData : public KEL::RefCountedObject {
public:
    // The case clock of a case started afresh: 20 minutes.
    static float const CLOCK_START;
    // The best time of a case never finished.
    static int const NO_BEST_TIME = 2147483647;
    // The most the case clock shows: 99:59.
    static float const CLOCK_MAX;

    // Refuses, with BadStreamFormatException naming the reader, a stored
    // clock that is not a number within CLOCK_MAX either side of 0 (a
    // clock that ran out is kept a little below 0).
    static void checkStoredClock(float fClock, char const* psReader);

    TAVCaseSaveData();
    virtual ~TAVCaseSaveData();

    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    // A record is damaged (BadStreamFormatException) when its clock fails
    // checkStoredClock, its time spent is not a number from 0 to as many
    // whole minutes as an int holds, its node or its newest journal
    // chapter lies below -1, or its oldest readable chapter below 0.
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // The case started over: no scene, the clock reset, the node -1, not
    // completed, no time spent, journal and counters back at the start.
    // Open, solved and the best time stay.
    virtual void reset();
    // The clock back to CLOCK_START.
    virtual void resetClock();

    // The best-time rule at the end of a case: the whole minutes of the
    // time spent as hours and minutes replace a longer best time.
    void updateBestTime();

    KEL::SmartPtr<TAVSceneData> m_pSceneData;
    float m_fClock;       // seconds left on the case clock
    int m_nMapNode;       // -1: the case was not started
    bool m_bCompleted;
    bool m_bOpen;
    bool m_bSolved;
    float m_fTimeSpent;   // seconds in the case's scenes, penalties included
    int m_nBestHours;
    int m_nBestMinutes;
    int m_nJournalChapter;
    int m_nJournalMark;
    int m_nKeysFound;
    int m_nRibbonsFound;
    int m_nHintCount;
    int m_nSkipCount;
};

// The game's scene item: the scene engine's, persisted the same way.
class TAVItem : public HOItem {
public:
    TAVItem();
    virtual ~TAVItem();
    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
};

// The game's item group: writes and reads nothing, as the engine's; a
// group's progress lives in its task-line label records.
class TAVGroup : public HOGroup {
public:
    TAVGroup();
    virtual ~TAVGroup();
    virtual void persistTo(KEL::ObjectStreamer& rStreamer) const;
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
};

#endif // GAME_APP_STRUCTS_H
