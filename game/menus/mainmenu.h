// MainMenu: the game's first screen under the splash logos. For now a plain
// screen that greets the current player by name and offers a button that
// changes the player and a quit button, which asks for confirmation before
// the game ends.
//
// The menu owns the game's profile manager (g_pPM, made and loaded with the
// menu, saved and deleted with it) and sets the current profile
// (g_pProfile) each time it becomes active: its profile manager settles
// the current player first, asking for a new one when there is none.
#ifndef GAME_MAINMENU_H
#define GAME_MAINMENU_H

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ho/front/mmprofilemanager.h"

class MainMenu : public GameMode {
public:
    // Callback id of the quit button.
    enum { ID_QUIT = 1, ID_CHANGE_PLAYER = 2 };
    // The number of questions of the exit confirmation.
    enum { EXIT_QUESTIONS = 5 };

    MainMenu();
    virtual ~MainMenu();

    virtual void onInit();
    virtual void onActivated();
    virtual void onCallback(int nId, void* pData);

    // The current player's name as shown (the name as the player typed
    // it), else the text of "MM_NoPlayer".
    KEL::String getPlayerName();
    KEL::SmartPtr<Button> getQuitButton() const { return m_pQuit; }
    KEL::SmartPtr<Button> getChangePlayerButton() const { return m_pChangePlayer; }
    KEL::SmartPtr<Label> getGreeting() const { return m_pName; }
    MainMenuProfileManager* getProfileManager() const { return m_pProfiles; }

private:
    void showGreeting();

    KEL::SmartPtr<Label> m_pName;
    KEL::SmartPtr<Button> m_pQuit;
    KEL::SmartPtr<Button> m_pChangePlayer;
    MainMenuProfileManager* m_pProfiles;
};

#endif // GAME_MAINMENU_H
