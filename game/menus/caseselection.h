// CaseSelectionMode: the bookshelf between the main menu and the map of a
// case. One book per case: grey and unclickable until the case is open, a
// mark on a solved one. A book taken off the shelf opens its popup: relaxed
// or timed play (one choice of the player for every case), the best time of
// a solved case, and play, or continue for a case in progress (after the
// question whether to continue or restart). Playing starts the case's map
// above this screen. The screen reads the case list at its build and owns
// its records while it lives; Escape and the in-game menu's save and exit
// go back to the main menu, and so does a return with the player's
// quit-to-menu flag set.
#ifndef GAME_MENUS_CASESELECTION_H
#define GAME_MENUS_CASESELECTION_H

#include "engine/app/gamemode.h"
#include "engine/sound/soundsample.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "engine/ui/radiobutton.h"
#include "game/menus/caselist.h"

class CaseSelectionMode : public GameMode, public CaseList {
public:
    // Callback ids.
    enum {
        ID_BACK = 0,
        ID_MENU = 1,
        ID_RELAXED = 2,
        ID_TIMED = 3,
        ID_RESTART = 4,
        ID_CONTINUE = 5,
        ID_CLOSE = 6,
        ID_PLAY = 7,
        ID_FIRST_BOOK = 8 // to 12
    };

    CaseSelectionMode();
    virtual ~CaseSelectionMode();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual void onActivated();
    virtual bool onKeyDown(int nKey, int nModifiers);
    // The books enabled for the open cases, the marks of the solved ones.
    virtual void updateShelf();
    // Takes the case's book off the shelf and shows its popup.
    virtual void showBookPopup(int nCase);

    bool isPopupOpen() const { return m_bPopupOpen; }
    int getSelectedCase() const { return m_nSelectedCase; }
    KEL::SmartPtr<Button> getBook(int nCase) const;
    SpritePtr getSolvedMark(int nCase) const;
    KEL::SmartPtr<Button> getPlayButton() const { return m_pPlayButton; }
    KEL::SmartPtr<Button> getContinueButton() const { return m_pContinueButton; }
    KEL::SmartPtr<Button> getCloseButton() const { return m_pCloseButton; }
    KEL::SmartPtr<Label> getBestTimeLabel() const { return m_pBestTimeLabel; }
    KEL::SmartPtr<Button> getMenuButton() const { return m_pMenuButton; }
    RadioGroup& getPlayModes() { return m_rgPlayMode; }

private:
    void closeBookPopup();
    void startSelectedCase();
    void startMap(bool bReset);

    KEL::List<KEL::SmartPtr<Button> > m_lShelfButtons;
    KEL::List<SpritePtr> m_lSolvedMarks;
    bool m_bPopupOpen;
    SpritePtr m_pBookPopup;
    SpritePtr m_pRelaxedText;
    SpritePtr m_pTimedText;
    KEL::SmartPtr<Button> m_pContinueButton;
    KEL::SmartPtr<Button> m_pPlayButton;
    KEL::SmartPtr<Button> m_pCloseButton;
    KEL::SmartPtr<Label> m_pBestTimeLabel;
    RadioGroup m_rgPlayMode;
    KEL::SmartPtr<SoundSample> m_pClickSound;
    int m_nSelectedCase;
    KEL::SmartPtr<Button> m_pMenuButton;
};

#endif // GAME_MENUS_CASESELECTION_H
