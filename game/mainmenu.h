// MainMenu: the game's first screen under the splash logos. For now a plain
// screen that greets the player by name and offers a quit button.
#ifndef GAME_MAINMENU_H
#define GAME_MAINMENU_H

#include "engine/app/gamemode.h"
#include "engine/gfx/rect.h"

class MainMenu : public GameMode {
public:
    MainMenu();
    virtual ~MainMenu();

    virtual void onInit();
    virtual void onActivated();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);

    // The player's name as shown: the configuration's "PlayerName", else
    // the text of "MM_NoPlayer".
    KEL::String getPlayerName();
    // Where the quit button lies on the screen.
    Rect getQuitButtonRect() const { return m_rcQuit; }

private:
    Rect m_rcQuit;
};

#endif // GAME_MAINMENU_H
