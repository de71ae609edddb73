// The developers' scene menus: screens that start any hidden-object scene
// of the five cases without the main menu, the case selection and the map.
// No screen of the game opens them; the command-line switches
// "--dev-scenes" (CaseMenu) and "--dev-cutscenes" (CutsceneMenu) put one
// over the main menu once the current player is settled.
//
// Both show one button per scene of the table below, five to a row (160 x
// 35 pixels each) on black. The case menu shows a name whose script this
// build lacks disabled, and a pick of one (its callback called directly)
// says so in a message instead of starting it. A pick clears the player's saved scene unless
// the same entry was picked last (the scene then resumes), puts 1200
// seconds on the clock and pushes a play mode:
//   CaseMenu      the scene's own script "cNN_sNN.hos", with the current
//                 case set to the scene's case;
//   CutsceneMenu  the test script "cs_test.hos" with the templates "init"
//                 (the scene's background), "csstart" and "csend" (its
//                 opening and closing cutscenes, where they exist), and
//                 the current case set to the first.
// Escape ends a menu; every time it becomes the top mode, all sound stops
// and the cursor shows.
#ifndef GAME_MENUS_CASEMENU_H
#define GAME_MENUS_CASEMENU_H

#include "engine/app/gamemode.h"
#include "engine/ui/button.h"
#include "kel/list_impl.h"
#include "kel/str.h"

// One entry of the scene table: the caption ("c1_s01"), the id (case x 100
// + scene).
struct SelectScene {
    SelectScene() : m_nId(0) {}
    SelectScene(char const* psName, int nId) : m_sName(psName), m_nId(nId) {}
    KEL::String m_sName;
    int m_nId;
};

// The 85 scenes in case order: case 1 scenes 1 to 17, case 2 scenes 1 to
// 15, case 3 scenes 1 to 17, case 4 scenes 1 to 19, case 5 scenes 1 to 17
// (seventeen rows of five).
KEL::List<SelectScene> const& getSceneTable();

// The scene script of an entry's id: "c%02d_s%02d.hos" (101 gives
// "c01_s01.hos").
KEL::String sceneFileOf(int nId);

// What the two menus share: the build, the activation, Escape and the
// common start of a pick.
class SceneMenuBase : public GameMode {
public:
    enum { COLUMNS = 5, CELL_WIDTH = 160, CELL_HEIGHT = 35 };

    SceneMenuBase();
    virtual ~SceneMenuBase();

    virtual void onInit();
    virtual void onActivated();
    // Escape ends the menu; never consumed.
    virtual bool onKeyUp(int nKey, int nModifiers);

    KEL::List<KEL::SmartPtr<Button> > const& getButtons() const { return m_lButtons; }
    int getLastPicked() const { return m_nLastPicked; }

protected:
    // Whether the entry's button is enabled; every one by default.
    virtual bool isAvailable(SelectScene const& entry);
    // The saved scene cleared unless the id was picked last; the clock set.
    void startPick(int nId);

    int m_nLastPicked;
    KEL::List<KEL::SmartPtr<Button> > m_lButtons;
};

class CaseMenu : public SceneMenuBase {
public:
    CaseMenu();
    virtual ~CaseMenu();

    // A scene whose script is missing is not started: a message says so
    // and the menu stays.
    virtual void onCallback(int nId, void* pData);
    // Also drops the cached resources nothing uses.
    virtual void onActivated();

    // The key of the message: its text is followed by the script's name.
    static char const* const NO_SCENE_KEY;

protected:
    // Only a scene whose script this build has.
    virtual bool isAvailable(SelectScene const& entry);
};

class CutsceneMenu : public SceneMenuBase {
public:
    CutsceneMenu();
    virtual ~CutsceneMenu();

    virtual void onCallback(int nId, void* pData);
};

#endif // GAME_MENUS_CASEMENU_H
