// TAVPuzzleHint: the hint of a mini-puzzle, shown when the player asks for
// one: a hint background, the hint picture when the data has one, the
// hint text and an OK button that fades in after the entrance bounce. The
// puzzle below stays on screen, frozen.
//
// A hint name "<engine>%<instance>" gives the text key
// "tip_<engine>%<instance>" and the picture "<engine>_<instance>_hint"
// (every "%" and every "::" of the name becomes "_").
#ifndef GAME_PUZZLEHINT_H
#define GAME_PUZZLEHINT_H

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"

class TAVPuzzleHint : public GameMode {
public:
    // The popup's centre is (x, y); the customizer puts it at (470, 300).
    TAVPuzzleHint(char const* psName, int nX, int nY);
    virtual ~TAVPuzzleHint();

    // Id 0 (the OK button) plays "pop_up_close" and ends the popup.
    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    // Hides the cursor again when it was hidden before the popup.
    virtual void onEnd();

    KEL::String getImageName() const { return m_sImageName; }
    KEL::String getText() const { return m_sText; }
    KEL::SmartPtr<Button> getButton() const { return m_pButton; }

private:
    KEL::String m_sImageName;
    KEL::String m_sText;
    int32_t m_nX;
    int32_t m_nY;
    bool m_bCursorWasVisible;
    KEL::SmartPtr<Button> m_pButton;
};

#endif // GAME_PUZZLEHINT_H
