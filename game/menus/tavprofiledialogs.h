// The game's player dialogs on fixed artwork, each keeping the callbacks,
// selection rules and keys of the framework dialog it derives from:
//
//   TAVSelectProfileDialog  the player list "popup_select_character": 7
//     rows, up and down arrows, a scroll bar whose handle can be dragged
//     (the mouse wheel does not scroll), Select and Play (both choose the
//     selected player and close), Delete, and New, which is disabled while
//     15 or more players exist. No Cancel, no keys.
//   TAVCreateProfileDialog  the name entry "popup_create_player_profile"
//     (or "..._corrupted" when the configuration file was found damaged):
//     the name rules come from the string tables ("CPD_MaxNameLength",
//     "SPD_AllowedChars", "SPD_ForbiddenChars"); a new player plays
//     relaxed, and every player is saved at once.
//   TAVDeleteProfileDialog  "popup_delete_character" with the player's name.
//
// TAVMainMenuProfileManager makes the first two for the main menu.
#ifndef GAME_MENUS_TAVPROFILEDIALOGS_H
#define GAME_MENUS_TAVPROFILEDIALOGS_H

#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "ho/front/mmprofilemanager.h"
#include "ho/front/selectprofile.h"

class TAVSelectProfileDialog : public SelectProfileDialog {
public:
    enum { VISIBLE_ROWS = 7, MAX_PROFILES = 15 };
    // The scroll handle's travel: y 186 at the top of the list, 140
    // pixels down at its end; a drag ends outside 179 to 333.
    enum { HANDLE_TOP = 186, HANDLE_TRAVEL = 140, DRAG_MIN_Y = 179, DRAG_MAX_Y = 333 };
    enum { ID_PLAY = ID_SELECT };

    TAVSelectProfileDialog(ProfileManager* pManager, int nFlags);
    virtual ~TAVSelectProfileDialog();

    virtual void onInit();
    virtual void onActivated();
    // Deleting the current player's record also clears g_pProfile, which
    // would otherwise point at it until the list closes.
    virtual void onCallback(int nId, void* pData);
    // A press on the handle starts a drag; every press is consumed.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    // Moves the handle to the first visible row.
    virtual void onListChanged();
    virtual void showCreateProfileDialog(ProfileManager* pManager, bool bCanCancel);
    virtual void showDeleteProfileDialog(char const* psName);

    SpritePtr getHandle() const { return m_pHandle; }
    KEL::SmartPtr<CustomButton> getNewButton() const { return m_pNewButton; }
    // The Select (0), Delete (1) or Play (2) button, else null.
    KEL::SmartPtr<CustomButton> getButton(int nIndex) const;
    bool isDragging() const { return m_bDragging; }
    int getLastFirstRow() const { return m_nLastFirstRow; }

private:
    void updateNewButton();

    SpritePtr m_pHandle;
    KEL::SmartPtr<CustomButton> m_pNewButton;
    bool m_bDragging;
    KEL::SmartPtr<CustomButton> m_apButtons[3];
};

class TAVCreateProfileDialog : public CreateProfileDialog {
public:
    TAVCreateProfileDialog(ProfileManager* pManager, SelectProfileDialog* pOwnerList);
    virtual ~TAVCreateProfileDialog();

    // OK also sets the new player's play mode and saves every player.
    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // Plays the theme music.
    virtual void onActivated();

    KEL::SmartPtr<CustomButton> getCancelButton() const { return m_pCancelButton; }
    SpritePtr getBackground() const { return m_pBackground; }

private:
    KEL::SmartPtr<CustomButton> m_pCancelButton;
    SpritePtr m_pBackground;
};

class TAVDeleteProfileDialog : public DeleteProfileDialog {
public:
    TAVDeleteProfileDialog(SelectProfileDialog* pOwner, char const* psName);
    virtual ~TAVDeleteProfileDialog();

    virtual void onInit();

    KEL::SmartPtr<Label> getNameLabel() const { return m_pNameLabel; }
    // The Delete (0) or Cancel (1) button.
    KEL::SmartPtr<CustomButton> getButton(int nId) const;

private:
    KEL::SmartPtr<Label> m_pNameLabel;
    KEL::SmartPtr<CustomButton> m_apButtons[2];
};

class TAVMainMenuProfileManager : public MainMenuProfileManager {
public:
    explicit TAVMainMenuProfileManager(ProfileManager* pManager);
    virtual ~TAVMainMenuProfileManager();

    virtual CreateProfileDialog* createCreateProfileDialog();
    virtual SelectProfileDialog* createSelectProfileDialog();
};

#endif // GAME_MENUS_TAVPROFILEDIALOGS_H
