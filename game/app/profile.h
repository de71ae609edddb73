// TAVProfile: the game's player profile, kept by the profile manager with
// every other player's. Besides the name it holds the player's progress in
// the five cases, the tips the player has seen, the puzzle skips left,
// whether the case being played is timed and its clock; and, only while
// the game runs, the case being played, the scene just left and two flags
// through which the play mode, the map and the case selection tell each
// other how a scene ended.
//
// Persisted form (after the name of ProfileData): the version int 1 (read,
// not tested), the skips left, the timed flag, the tip manager as an object
// reference, the clock, the list of the five case records, the reserved
// flag. A stored profile must hold five case records; a null tip manager
// keeps the one a new profile has.
#ifndef GAME_APP_PROFILE_H
#define GAME_APP_PROFILE_H

#include "game/app/structs.h"
#include "game/app/tavtipmanager.h"
#include "ho/front/profilemanager.h"

class TAVProfile : public ProfileData {
public:
    enum { CASE_COUNT = 5, PERSIST_VERSION = 1 };

    TAVProfile();
    virtual ~TAVProfile();

    virtual void persistTo(KEL::ObjectStreamer& rStreamer);
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);

    // The record of the case being played.
    KEL::SmartPtr<TAVCaseSaveData> getCurrentCase() const { return m_lCases.getAt(m_nCurrentCase); }
    TAVTipManager* getTipManager() const { return m_pTipManager; }

    // Run-time state, never saved.
    bool m_bQuitToMenu;   // on the way back to the main menu
    bool m_bSceneEnded;   // the step started from the map has ended
    // Saved.
    bool m_bReserved;
    // Run-time: the scene being started or just left.
    KEL::SmartPtr<TAVSceneData> m_pSceneData;
    int m_nCurrentCase;   // 0 to 4
    // Saved.
    KEL::List<KEL::SmartPtr<TAVCaseSaveData> > m_lCases; // case 1 first, always five
    TAVTipManager* m_pTipManager;                        // owned, never null
    int m_nSkipsLeft;
    bool m_bTimed;        // the case being played runs against the clock
    float m_fClock;       // seconds left on that clock

private:
    // A new tip manager, one skip, no clock, relaxed, five new cases with
    // the first open. The name, the run-time state and the reserved flag
    // stay.
    void reset();
};

typedef ProfileManagerImpl<TAVProfile> TAVProfileManager;

// The game's profile manager, made and owned by the main menu, and the
// current player's profile; null while there is none.
extern TAVProfileManager* g_pPM;
extern TAVProfile* g_pProfile;

#endif // GAME_APP_PROFILE_H
