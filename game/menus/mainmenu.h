// MainMenu: the game's first screen under the splash logos. For now a plain
// screen that greets the player by name and offers a quit button, which
// asks for confirmation before the game ends.
#ifndef GAME_MAINMENU_H
#define GAME_MAINMENU_H

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

class MainMenu : public GameMode {
public:
    // Callback id of the quit button.
    enum { ID_QUIT = 1 };
    // The number of questions of the exit confirmation.
    enum { EXIT_QUESTIONS = 5 };

    MainMenu();
    virtual ~MainMenu();

    virtual void onInit();
    virtual void onActivated();
    virtual void onCallback(int nId, void* pData);

    // The player's name as shown: the configuration's "PlayerName", else
    // the text of "MM_NoPlayer".
    KEL::String getPlayerName();
    KEL::SmartPtr<Button> getQuitButton() const { return m_pQuit; }

private:
    KEL::SmartPtr<Label> m_pName;
    KEL::SmartPtr<Button> m_pQuit;
};

#endif // GAME_MAINMENU_H
