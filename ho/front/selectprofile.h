// The profile dialogs: SelectProfileDialog (a scrolling list of the
// players, a create-new row, Select, Delete and Cancel), CreateProfileDialog
// (a name typed into an edit box) and DeleteProfileDialog (the question
// before a player is deleted); and CleanupTempImages, the guard with which
// their screen builds keep the images made for one screen out of the
// application's image cache.
//
// Names in the lists and in the setting "CurrentPlayerName" are normalised
// (ProfileManager::normalizeName); the rows show each record's own name.
// A game puts its own screens in place of these by overriding the screen
// builds and the two factory operations, keeping the callback ids below.
#ifndef HO_FRONT_SELECTPROFILE_H
#define HO_FRONT_SELECTPROFILE_H

#include "engine/app/dialogmode.h"
#include "engine/ui/button.h"
#include "engine/ui/editbox.h"
#include "kel/list_impl.h"
#include "kel/str.h"

class ProfileManager;
class Sample;

// Takes a snapshot of the image cache's names when made; when it goes,
// every image that entered the cache since leaves it again (sprites keep
// theirs alive).
class CleanupTempImages {
public:
    CleanupTempImages();
    virtual ~CleanupTempImages();

private:
    KEL::List<KEL::String> m_lBefore;
};

class SelectProfileDialog : public DialogMode {
public:
    // Callback ids; a row i sends ID_ROW + i.
    enum {
        ID_SELECT = 1,
        ID_DELETE = 2,
        ID_CANCEL = 3,
        ID_DELETE_CONFIRMED = 4,
        ID_UP = 5,
        ID_DOWN = 6,
        ID_CREATE_NEW = 7,
        ID_ROW = 8
    };
    // Flag: the rows in ascending byte order of the names.
    enum { FLAG_SORTED = 1 };
    // Two clicks on one row closer than this select it.
    enum { DOUBLE_CLICK_MS = 300 };

    // The selection starts as "CurrentPlayerName", which must be empty or
    // name a player.
    SelectProfileDialog(ProfileManager* pManager, int nFlags);
    virtual ~SelectProfileDialog();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // Checks that the selection names a player.
    virtual void onEnd();
    // Shown, centred, the list refreshed.
    virtual void onActivated();
    // The wheel scrolls a row.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    // After each refresh that may have moved the rows; empty here.
    virtual void onListChanged();
    virtual void showCreateProfileDialog(ProfileManager* pManager, bool bCanCancel);
    virtual void showDeleteProfileDialog(char const* psName);

    // Before the dialog is first shown: the rows of names (5).
    void setVisibleRows(int nRows) { m_nVisibleRows = nRows; }
    int getVisibleRows() const { return m_nVisibleRows; }
    void scrollTo(int nFirstRow);
    // Selects the name and scrolls it into view at the next refresh.
    void setSelectedProfile(KEL::String sName);
    KEL::String getSelectedProfile() const { return m_sSelProfile; }
    // Not empty once normalised, no player's yet, an ASCII letter or digit
    // in it.
    bool isNewNameValid(KEL::String sName);
    // Fills the rows from the players, starting at the first row; without a
    // selection, asks for a new player (no Cancel).
    void refreshList();
    // The names in list order (sorted with FLAG_SORTED).
    KEL::List<KEL::String> getNames();

    int getFirstRow() const { return m_nFirstRow; }
    KEL::List<KEL::SmartPtr<ToggleButton> > const& getRows() const { return m_lRows; }
    KEL::SmartPtr<Button> getUpButton() const { return m_pUp; }
    KEL::SmartPtr<Button> getDownButton() const { return m_pDown; }

protected:
    ProfileManager* m_pManager;
    int m_nVisibleRows;
    KEL::List<KEL::SmartPtr<ToggleButton> > m_lRows;
    KEL::SmartPtr<Button> m_pUp;
    KEL::SmartPtr<Button> m_pDown;
    int m_nLastFirstRow;
    int m_nFirstRow;
    KEL::String m_sSelProfile;
    int m_nSelIndex;
    bool m_bScrollToSelection;
    int m_nFlags;
    uint32_t m_nLastRowClick;

    void scrollBy(int nRows);
};

class CreateProfileDialog : public DialogMode {
public:
    enum { ID_OK = 0, ID_CANCEL = 1, ID_TEXT_CHANGED = 2 };
    enum { MAX_NAME_LENGTH = 20 };

    // The owner list (may be null) selects the new player.
    CreateProfileDialog(ProfileManager* pManager, SelectProfileDialog* pOwnerList);
    virtual ~CreateProfileDialog();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual void onActivated();
    // Return and keypad Enter press OK when it is enabled; Escape cancels.
    virtual bool onKeyDown(int nKey, int nModifiers);
    // The edit box is the dialog's only field: a press beside it, which
    // takes the focus away, gives it back (the caret where it was).
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);

    // Both before the dialog is pushed.
    void disableCancel() { m_bCanCancel = false; }
    void setCorruptedDataMark() { m_bCorruptedData = true; }
    bool canCancel() const { return m_bCanCancel; }
    bool hasCorruptedDataMark() const { return m_bCorruptedData; }

    KEL::SmartPtr<EditBox> getEditBox() const { return m_pEdit; }
    KEL::SmartPtr<Button> getOkButton() const { return m_pOk; }
    int getKeySoundCount() const { return m_lKeySounds.getLength(); }

protected:
    bool m_bCanCancel;
    bool m_bCorruptedData;
    KEL::SmartPtr<EditBox> m_pEdit;
    KEL::SmartPtr<Button> m_pOk;
    SelectProfileDialog* m_pOwnerList; // not owned, may be null
    ProfileManager* m_pManager;        // not owned
    KEL::List<KEL::SmartPtr<Sample> > m_lKeySounds;
};

class DeleteProfileDialog : public DialogMode {
public:
    enum { ID_CONFIRM = 0, ID_CANCEL = 1 };

    // The owner hears ID_DELETE_CONFIRMED before this dialog ends.
    DeleteProfileDialog(SelectProfileDialog* pOwner, char const* psName);
    virtual ~DeleteProfileDialog();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // Escape cancels; nothing else is consumed.
    virtual bool onKeyDown(int nKey, int nModifiers);

    KEL::String getName() const { return m_sName; }

protected:
    KEL::String m_sName;
    SelectProfileDialog* m_pOwner; // not owned
};

#endif // HO_FRONT_SELECTPROFILE_H
