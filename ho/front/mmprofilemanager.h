// MainMenuProfileManager: how a main menu deals with players. It keeps the
// current player (the setting "CurrentPlayerName", a normalised name)
// valid whenever the menu becomes active, asks for a first player when
// there is none, and opens the select-profile dialog. The dialogs come
// from two factory operations a game may override.
#ifndef HO_FRONT_MMPROFILEMANAGER_H
#define HO_FRONT_MMPROFILEMANAGER_H

#include "kel/str.h"

class CreateProfileDialog;
class ProfileManager;
class SelectProfileDialog;

class MainMenuProfileManager {
public:
    // Results of updateCurrentPlayer.
    enum { RESULT_ASKED = 0, RESULT_CHANGED = 1, RESULT_SAME = 2 };

    explicit MainMenuProfileManager(ProfileManager* pManager);
    virtual ~MainMenuProfileManager();

    // A create dialog over the manager without an owner list, not pushed.
    virtual CreateProfileDialog* createCreateProfileDialog();
    // A select dialog over the manager, unsorted, not pushed.
    virtual SelectProfileDialog* createSelectProfileDialog();

    // Settles the current player: with no player at all, pushes a create
    // dialog without Cancel (the first of a run with a damaged
    // configuration file carries the corrupted-data mark) and returns
    // RESULT_ASKED; else makes the setting name a player (the oldest when
    // it names none), saves the profiles and the configuration, and tells
    // whether the player changed since the last call.
    int updateCurrentPlayer();
    void showSelectProfileDialog();

    KEL::String getCurrentPlayerName() const { return m_sCurrentPlayer; }
    ProfileManager* getProfileManager() const { return m_pManager; }

    // Forgets, for tests, that this run gave the corrupted-data mark.
    static void resetCorruptedMarkForTests();

private:
    MainMenuProfileManager(MainMenuProfileManager const&) = delete;
    MainMenuProfileManager& operator=(MainMenuProfileManager const&) = delete;

    ProfileManager* m_pManager; // not owned
    KEL::String m_sCurrentPlayer;
};

#endif // HO_FRONT_MMPROFILEMANAGER_H
