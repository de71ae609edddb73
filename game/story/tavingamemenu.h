// The game's pause menu and quit question: the framework's in-game menu and
// exit confirmation with the game's artwork. Both keep their base's
// callbacks, keys and modal behaviour (the modes below are drawn, neither
// updated nor given input); only the build differs: a background picture
// and image buttons in place of the base's texts and layout table. Every
// word is part of the artwork.
//
// TAVInGameMenu: Continue (-1, ends the menu), Options (50000, relayed to
// the owner, the menu stays open) and Save and exit (50003, the menu ends,
// then the owner hears it) on "popup_menu" at (480, half the screen
// height). With the option bit 4096 the play area right of x = 140 dims to
// half dark over half a second.
//
// TAVExitConfirmMode: yes (quits with exit code 0; also Return, Space and
// keypad Enter) and no (back to the main menu) on "popup_quit" in the
// middle of the dimmed screen.
#ifndef GAME_STORY_TAVINGAMEMENU_H
#define GAME_STORY_TAVINGAMEMENU_H

#include "engine/ui/custombutton.h"
#include "ho/front/framedialogs.h"
#include "ho/front/ingamemenu.h"

class TAVInGameMenu : public InGameMenu {
public:
    // The option bit that dims the play area.
    enum { IGM_DIM_SCENE = 4096 };

    TAVInGameMenu(GameMode* pOwner, char const* psText, int nFlags);
    virtual ~TAVInGameMenu();

    virtual void onInit();

    void setSaveAndExitEnabled(bool bEnabled);

    // The button of the id (-1, 50000 or 50003), null before the build.
    KEL::SmartPtr<CustomButton> getButton(int nId) const;
    // The dimming strip, null without one.
    SpritePtr getDimStrip() const { return m_pDimStrip; }

private:
    KEL::SmartPtr<CustomButton> m_pSaveAndExitButton;
    bool m_bDimScene;
    KEL::SmartPtr<CustomButton> m_pOptionsButton;
    KEL::SmartPtr<CustomButton> m_pContinueButton;
    SpritePtr m_pDimStrip;
};

class TAVExitConfirmMode : public ExitConfirmMode {
public:
    TAVExitConfirmMode();
    virtual ~TAVExitConfirmMode();

    virtual void onInit();

    // The button of the id (0 yes, 1 no), null before the build.
    KEL::SmartPtr<CustomButton> getButton(int nId) const;

private:
    KEL::SmartPtr<CustomButton> m_apButtons[2];
};

#endif // GAME_STORY_TAVINGAMEMENU_H
