// The game's small popups on the picture "general_popup": a text and one to
// three image buttons. A button ends the popup first and then tells its
// creator the answer through the creator's callback with an id the creator
// chose, so the creator is the top mode again when it hears it. The screen
// below is drawn but neither updated nor given input; keys do nothing.
//
//   TAVContinueCase       continue the saved game of a case (yes), start it
//                         again (no) or cancel
//   TAVConfirmSkipPuzzle  really skip the puzzle? (yes or no)
//   TAVGenericDialog      a message with OK, over a dimmed screen
#ifndef GAME_STORY_TAVPOPUPS_H
#define GAME_STORY_TAVPOPUPS_H

#include "engine/app/gamemode.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "kel/str.h"

// The buttons of the popups report these ids to their popup.
enum { TAVPOPUP_YES = 0, TAVPOPUP_NO = 1, TAVPOPUP_CANCEL = 2, TAVPOPUP_OK = 1 };

class TAVContinueCase : public GameMode {
public:
    // The target is told continueId for yes, restartId for no.
    TAVContinueCase(ICallbackTarget* pTarget, int nContinueId, int nRestartId);
    virtual ~TAVContinueCase();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();

    KEL::SmartPtr<CustomButton> getButton(int nId) const;
    KEL::SmartPtr<Label> getText() const { return m_pText; }

private:
    ICallbackTarget* m_pTarget;
    int m_nContinueId;
    int m_nRestartId;
    KEL::SmartPtr<CustomButton> m_apButtons[3];
    KEL::SmartPtr<Label> m_pText;
};

class TAVConfirmSkipPuzzle : public GameMode {
public:
    // The target is told yesId for yes.
    TAVConfirmSkipPuzzle(ICallbackTarget* pTarget, int nYesId);
    virtual ~TAVConfirmSkipPuzzle();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // The grow-bounce of the background and the text about (470, 300).
    virtual void bounceIn();

    KEL::SmartPtr<CustomButton> getButton(int nId) const;
    KEL::SmartPtr<Label> getText() const { return m_pText; }

private:
    ICallbackTarget* m_pTarget;
    int m_nYesId;
    KEL::SmartPtr<CustomButton> m_apButtons[2];
    KEL::SmartPtr<Label> m_pText;
};

class TAVGenericDialog : public GameMode {
public:
    // The text is a string key or the message itself. The target (which
    // may be null) is told id with the data when OK is pressed. Shows the
    // mouse cursor; OK gives it back its visibility of before.
    TAVGenericDialog(char const* psTextKey, ICallbackTarget* pTarget, int nId, void* pData);
    virtual ~TAVGenericDialog();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // The grow-bounce of the background and the text about (400, 300).
    virtual void bounceIn();

    KEL::String getTextKey() const { return m_sTextKey; }
    KEL::SmartPtr<CustomButton> getOkButton() const { return m_pOk; }
    KEL::SmartPtr<Label> getText() const { return m_pText; }

private:
    void* m_pData;
    int m_nId;
    ICallbackTarget* m_pTarget;
    KEL::String m_sTextKey;
    bool m_bCursorWasVisible;
    KEL::SmartPtr<CustomButton> m_pOk;
    KEL::SmartPtr<Label> m_pText;
};

#endif // GAME_STORY_TAVPOPUPS_H
