// MapMode: the screen of one case between its scenes, and the driver of the
// case's story. It walks the case's steps (its CaseNode records) in order
// from the position stored in the player's case record: a location shows
// the map with one clickable place and waits for the click on it; a scene
// runs the hidden-object scene above the map; a video plays its movies; a
// chapter step unlocks the next journal chapter and a retire step drops the
// oldest, both at once. Past the last step the case counts as solved, the
// next case opens and the score popup comes; when it closes the map ends.
//
// The left panel shows the case's name, a hint, the case clock (which never
// runs here), the notes button (the journal) and the menu button (the
// in-game menu; also Escape, and a lost input focus). The progress goes
// into the case record and all profiles are written at every step.
//
// How a step above the map ended is told by the profile's flags when the
// map is the top mode again: the step done (advance), not done (the same
// step again, e.g. a restarted scene), or the way back to the main menu
// (the map saves and ends, and the modes below it end in turn).
#ifndef GAME_MENUS_MAPMODE_H
#define GAME_MENUS_MAPMODE_H

#include "engine/app/gamemode.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "game/menus/caselist.h"
#include "game/play/clockmanager.h"
#include "kel/random.h"

class MapMode : public GameMode {
public:
    // Callback ids.
    enum {
        ID_MENU = 1,
        ID_SAVE_AND_END = 2,
        ID_NOTES = 4
    };
    // The location button's states.
    enum { LOCATION_NORMAL = 0, LOCATION_HIGHLIGHT = 1, LOCATION_PRESSED = 2 };

    // The case is borrowed; the profile's current case must be set.
    explicit MapMode(Case* pCase);
    virtual ~MapMode();

    virtual void onInit();
    virtual void onActivated();
    virtual void onCallback(int nId, void* pData);
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onKeyUp(int nKey, int nModifiers);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onDeactivate();
    // The program ends: a scene still open above the map is kept in the
    // case record before the profiles are written.
    virtual void onExit();

    // Performs the current node.
    void processCurrentNode();
    // The map's position, the clock and the scene left into the case
    // record; all profiles written.
    void saveProgress();
    void setLocationButtonState(int nState);

    int getCurrentNode() const { return m_nCurrentNode; }
    bool isStepRunning() const { return m_bStepRunning; }
    bool isCaseFinished() const { return m_bCaseFinished; }
    Case* getCase() const { return m_pCase; }
    SpritePtr getMapSprite() const { return m_pMapSprite; }
    SpritePtr getLocationButton() const { return m_pLocationButton; }
    KEL::List<SpritePtr> const& getDecorations() const { return m_lDecorations; }
    KEL::SmartPtr<CustomButton> getNotesButton() const { return m_pNotesButton; }
    KEL::SmartPtr<CustomButton> getMenuButton() const { return m_pMenuButton; }
    LabelPtr getCaseNameLabel() const { return m_pCaseName; }
    LabelPtr getHintLabel() const { return m_pHint; }
    KEL::SmartPtr<ClockManager> getClock() const { return m_pClock; }

private:
    CaseNode* currentNode() const;
    void addDecorations(CaseNode* pNode);
    void showLocation(CaseNode* pNode);
    void finishCase();
    // The journal over the map (the notes button, with a chapter to show).
    void openJournal();
    // Ends every mode above the map through its own way of leaving: a
    // scene keeps its state, a movie marks the way back.
    void closeModesAboveThroughTheirExits();
    bool isLocationHit(int nX, int nY);

    KEL::SmartPtr<ClockManager> m_pClock;
    Case* m_pCase; // not owned
    int32_t m_nCurrentNode;
    SpritePtr m_pMapSprite;
    SpritePtr m_pLocationButton;
    KEL::Random m_random;
    bool m_bButtonHeld;
    bool m_bStepRunning;
    bool m_bCaseFinished;
    // The modes above are being ended by the map itself: their returns to
    // the map do nothing.
    bool m_bClosingAbove;
    KEL::List<SpritePtr> m_lDecorations;
    KEL::SmartPtr<CustomButton> m_pNotesButton;
    KEL::SmartPtr<CustomButton> m_pMenuButton;
    LabelPtr m_pCaseName;
    LabelPtr m_pHint;
};

#endif // GAME_MENUS_MAPMODE_H
