// MainMenu: the game's root screen, pushed first and never ended; every
// other screen lies above it. An evening harbour with three layers of
// clouds drifting right, a flock of birds crossing now and then, the
// welcome and the current player's name (the welcome only once there is a
// player to greet), and the buttons play (1), options (2), change player
// (3), credits (4), quit (0, also Escape) and, when "bonus_games.txt" names
// one, the bonus-games link (5). It writes "Build 20090930" to the log when
// it is built.
//
// The menu owns the game's profile manager (g_pPM, made and loaded with the
// menu's build, saved and deleted with the menu) and sets the current
// profile (g_pProfile) each time it becomes the top mode: its profile
// manager settles the current player first, asking for a new one when
// there is none (g_pProfile is then null). Each such return also drops the
// cached resources nothing uses any more and resumes the theme music. With
// one of the developers' switches on the command line, the first return
// with a settled player opens that developers' scene menu over the menu.
#ifndef GAME_MAINMENU_H
#define GAME_MAINMENU_H

#include "engine/app/gamemode.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "ho/front/mmprofilemanager.h"
#include "kel/random.h"

class MainMenu : public GameMode {
public:
    // Callback ids of the buttons.
    enum { ID_QUIT = 0, ID_PLAY = 1, ID_OPTIONS = 2, ID_CHANGE_PLAYER = 3, ID_CREDITS = 4, ID_BONUS = 5 };

    // The command-line switches that open a developers' scene menu over
    // the menu, once the player is settled (CaseMenu, CutsceneMenu).
    static char const* const DEV_SCENES_SWITCH;
    static char const* const DEV_CUTSCENES_SWITCH;

    MainMenu();
    virtual ~MainMenu();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual void onActivated();
    // Escape quits. With the developers' switch "--dev-puzzles" on the
    // command line, F12 opens the puzzle menu (PuzzleMenu), or a message
    // while no player is chosen.
    virtual bool onKeyDown(int nKey, int nModifiers);
    enum { KEY_PUZZLE_MENU = 293 };
    static constexpr char const* DEV_PUZZLES_SWITCH = "--dev-puzzles";
    // The text key of the message shown when "More games" finds no browser.
    static constexpr char const* NO_BROWSER_KEY = "MM_NoBrowser";

    // Reads "bonus_games.txt" (when there is one) into the bonus button's
    // picture name and address. Lines: "ButtonPreffix <picture base name>",
    // "ButtonURL <address>" (keywords in any letter case, the last of each
    // counts); any other keyword is refused.
    void loadBonusGamesFile();

    // The current player's name as the player typed it; empty while there
    // is none.
    KEL::String getPlayerName() const;
    KEL::SmartPtr<Label> getNameLabel() const { return m_pNameLabel; }
    // The greeting over the name; shown only with a name to greet.
    KEL::SmartPtr<Label> getWelcomeLabel() const { return m_pWelcomeLabel; }
    // The button of the id, null when there is none.
    KEL::SmartPtr<CustomButton> getButton(int nId) const;
    MainMenuProfileManager* getProfileManager() const { return m_pProfileMenu; }
    KEL::String getBonusPrefix() const { return m_sBonusPrefix; }
    KEL::String getBonusUrl() const { return m_sBonusUrl; }

private:
    void openPuzzleMenu();
    void addCloudLayer(char const* psImage, float fCycle, int nZ);
    void openDeveloperMenu();
    // The greeting shows while the name label has a name: it leads on to
    // the name ("Welcome to Corvane," over "Ada") and reads cut off alone.
    void showGreetingWithName();

    KEL::SmartPtr<Label> m_pNameLabel;
    KEL::SmartPtr<Label> m_pWelcomeLabel;
    MainMenuProfileManager* m_pProfileMenu;
    KEL::Random m_random;
    KEL::String m_sBonusPrefix;
    KEL::String m_sBonusUrl;
    KEL::SmartPtr<CustomButton> m_apButtons[6];
    bool m_bDeveloperMenuShown;
};

#endif // GAME_MAINMENU_H
