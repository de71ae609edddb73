// PuzzleMenu: the developers' screen of 42 buttons, one per puzzle
// instance of the story, that starts the instance directly with its
// definition file and its game frame, without the scenes that lead to it.
// No screen of the game opens it on its own; the main menu does when the
// game runs with the switch "--dev-puzzles" (see MainMenu).
//
// Each press books into the current player's first case and builds a new
// puzzle above the menu; the puzzle's reports come back to the menu and
// are ignored, so the menu shows again when the puzzle ends. Escape (on
// release) ends the menu. A current profile (g_pProfile) must exist; a
// press without one starts nothing.
#ifndef GAME_LAUNCH_PUZZLEMENU_H
#define GAME_LAUNCH_PUZZLEMENU_H

#include "engine/app/gamemode.h"
#include "kel/list_impl.h"
#include "kel/str.h"

#include <memory>
#include <vector>

class PuzzleMode;
class PuzzleModeCustomizer;

// One entry of the menu: its button's caption, the id the button reports
// and whether it can be pressed, the name its puzzle is given and the
// definition file it reads.
class SelectPuzzle {
public:
    KEL::String m_sLabel;
    int32_t m_nPuzzleId;
    bool m_bEnabled;
    KEL::String m_sPuzzleName;
    KEL::String m_sDefinitionFile;
};

class PuzzleMenu : public GameMode {
public:
    // Three columns of fourteen rows inside the 800 x 600 screen, every
    // button as wide as a column leaves room for (the longest caption
    // fits it at its natural width in the menu's style), 8 pixels apart
    // and from the edges.
    enum {
        ENTRY_COUNT = 42,
        COLUMNS = 3,
        MARGIN = 8,
        COLUMN_STEP = 264,
        ROW_STEP = 42,
        BUTTON_WIDTH = COLUMN_STEP - MARGIN
    };

    // The theme's button style of the captions.
    static char const* const BUTTON_STYLE;

    PuzzleMenu();
    virtual ~PuzzleMenu();

    // Stops all audio, a black backdrop, the 42 buttons row by row from
    // the top left.
    virtual void onInit();
    virtual void onActivated();
    // Starts the puzzle of the id; any other id starts nothing. Every call
    // sets the current case to the first.
    virtual void onCallback(int nId, void* pData);
    // Escape ends the menu; never consumed.
    virtual bool onKeyUp(int nKey, int nModifiers);

    // The table, in button order.
    static KEL::List<SelectPuzzle> const& getEntries();
    // The puzzle of the id in its frame (frame host: pHost), named as the
    // table says; null for an id outside the table or an entry whose
    // puzzle this build does not have. The frame is handed to pFrame.
    static PuzzleMode* makeEntry(int nId, ICallbackTarget* pHost, PuzzleModeCustomizer*& pFrame);

private:
    // The frames of the puzzles started from here.
    std::vector<std::unique_ptr<PuzzleModeCustomizer> > m_frames;
};

#endif // GAME_LAUNCH_PUZZLEMENU_H
