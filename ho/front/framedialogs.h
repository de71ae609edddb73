// Three small modal dialogs of the framework, laid out in the dialog's
// table like the in-game menu, over the frozen screen below:
//
// ExitConfirmMode: asks whether to quit; "yes" (or Return, Space, keypad
//   Enter) ends the application, "no" closes the dialog and lets the next
//   quit request ask again.
// StartAgainDlg: continue, start again or cancel; reports the choice to a
//   callback target by ids of the caller's choosing, after it has ended.
// GamePausedDlg: a notice without buttons that closes on a key or a click
//   when the caller allows it.
#ifndef HO_FRAMEDIALOGS_H
#define HO_FRAMEDIALOGS_H

#include "engine/app/dialogmode.h"
#include "kel/str.h"

class ExitConfirmMode : public DialogMode {
public:
    // Button ids inside the dialog.
    enum { ECD_YES = 0, ECD_NO = 1 };

    // The number of alternative question texts "ECD_QueryExit0" ...; at
    // least 1 (a smaller count is taken as 1).
    explicit ExitConfirmMode(int nQuestionCount);
    virtual ~ExitConfirmMode();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual bool onKeyDown(int nKey, int nModifiers);
    // Quits the application with exit code 0.
    virtual void onYes();
    // The next quit request asks again; the dialog ends.
    virtual void onNo();

    int getQuestionCount() const { return m_nQuestionCount; }
    // The key of the question shown (empty before the first push).
    KEL::String getQuestionKey() const { return m_sQuestionKey; }

protected:
    int32_t m_nQuestionCount;
    KEL::String m_sQuestionKey;
};

class StartAgainDlg : public DialogMode {
public:
    // Button ids inside the dialog.
    enum { SAD_CANCEL = 0, SAD_START_NEW = 1, SAD_CONTINUE = 2 };

    // The target (not owned, may be null), the ids it gets for Cancel,
    // Start new and Continue, and a note (may be null; the caller keeps it
    // alive until the first push).
    StartAgainDlg(ICallbackTarget* pTarget, int nCancelId, int nStartNewId, int nContinueId, char const* psNote);
    virtual ~StartAgainDlg();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // Escape cancels; never consumed.
    virtual bool onKeyDown(int nKey, int nModifiers);
    // Rows of the caller's own between the text and the buttons; none here.
    virtual void addExtraContent(KEL::SmartPtr<Table> pTable);

protected:
    int32_t m_nCancelId;
    int32_t m_nStartNewId;
    int32_t m_nContinueId;
    ICallbackTarget* m_pTarget; // not owned
    char const* m_psNote;       // the caller's text, not copied
};

class GamePausedDlg : public DialogMode {
public:
    // The text may be null.
    GamePausedDlg(char const* psText, bool bCloseOnKey, bool bCloseOnClick);
    virtual ~GamePausedDlg();

    virtual void onInit();
    // Leaves the table as it is (the dialog stays drawn until deleted).
    virtual void onEnd();
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);

protected:
    bool m_bCloseOnKey;
    bool m_bCloseOnClick;
    KEL::String m_sText;
};

#endif // HO_FRAMEDIALOGS_H
