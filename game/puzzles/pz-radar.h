// PuzzleRadar: ships to drag onto their places on a radar screen before a
// timer runs out. The ships lie in a tray; decoys belong nowhere and always
// fly back. The definition holds several layouts (instances), each with its
// buoys picture, radar animation and ships; one is drawn at the start. When
// the time runs out the ships go back, another instance is drawn, a talk
// dialog shows and the timer starts again when it closes. A label counts
// the ships placed against the ships to place; the timer lasts the relaxed
// or the timed seconds as the player plays the case. Solved when every ship
// of the instance is placed.
//
// Definition keywords (any case; other lines go to the common keywords, of
// which Background gives the drag area):
//   Timer <image> <x> <y> <relaxed seconds> <timed seconds>
//   Instance <name>                     a new layout; the lines below are its
//   Buoys <image>, Radar <animation>
//   Ship <tray image> <held image> [<placed image>]   (without the placed
//                                       picture a decoy)
//   Dialog <key...>                     the talk dialog of a time-out
//   UseInventory true|false             a held ship shows its held picture
//   SfxPickUp, SfxSnap, SfxOutOfTime, SfxRelease <sound>
// A definition needs a Background, a Timer, a Dialog and at least two
// instances (a time-out draws an instance other than the one on screen and
// shows the dialog).
#ifndef GAME_PUZZLES_PZ_RADAR_H
#define GAME_PUZZLES_PZ_RADAR_H

#include "game/launch/tavpzcustomizer.h"
#include "engine/gfx/animsprite.h"
#include "ho/modes/puzzlemode.h"
#include "ho/modes/spritedragger.h"

struct Ship {
    enum { STATE_TO_PLACE = 0, STATE_DECOY = 1, STATE_PLACED = 2 };
    SpritePtr traySprite;
    ImagePtr trayImage;
    ImagePtr heldImage;
    SpritePtr placedSprite; // null for a decoy
    Point homePosition;
    int32_t state;
};

struct PuzzleRadarInstance {
    PuzzleRadarInstance();
    ~PuzzleRadarInstance();

    KEL::String name;
    SpritePtr buoys;
    KEL::SmartPtr<AnimSprite> radar;
    KEL::List<Ship*> ships; // owned
};

class PuzzleRadar : public PuzzleMode, public IRadarHintSource {
public:
    // Ids to itself: the time is out, start the timer.
    enum { CB_OUT_OF_TIME = 0, CB_START_TIMER = 1 };
    enum { PICTURE_Z = 10, COUNT_Z = 12, SHIP_Z = 13, DRAG_Z = 10071 };
    // The farthest a ship may be dropped from its place and still snap.
    enum { SNAP_DISTANCE = 40 };
    // The timer's picture is cropped from its bottom edge upwards.
    enum { WIPE_BOTTOM_UP = 0 };
    enum { MAX_INSTANCES = 100, MAX_SHIPS = 100 };

    PuzzleRadar(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleRadar();

    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // The timer stops, then the common ending.
    virtual void startEnding();

    virtual KEL::String getInstanceName();
    // No ship of the current instance is still to place.
    virtual bool isSolved();
    // Clears the instance on screen, draws another and puts its ships in
    // the tray.
    virtual void startInstance();
    virtual void updateShipCount();

    KEL::List<PuzzleRadarInstance*> const& getInstances() const { return m_lInstances; }
    PuzzleRadarInstance* getCurrentInstance() const { return m_pCurrentInstance; }
    SpriteDragger* getRadarDragger() const { return m_pRadarDragger; }
    SpritePtr getTimerSprite() const { return m_pTimerSprite; }
    KEL::SmartPtr<Label> getCountLabel() const { return m_pCountLabel; }
    KEL::String getDialogKey() const { return m_sDialogKey; }
    int getRelaxedSeconds() const { return m_nRelaxedSeconds; }
    int getTimedSeconds() const { return m_nTimedSeconds; }
    bool usesInventory() const { return m_bUseInventory; }

protected:
    // The instance the Buoys, Radar and Ship lines belong to.
    PuzzleRadarInstance* lastInstance(KEL::TokenFileReader* pReader, char const* psKeyword);
    Ship* shipOf(SpritePtr pSprite);

    KEL::String m_sDefinitionFile;
    SpriteDragger* m_pRadarDragger; // owned
    KEL::String m_sDialogKey;
    PuzzleRadarInstance* m_pCurrentInstance;
    KEL::List<PuzzleRadarInstance*> m_lInstances; // owned
    Ship* m_pCurrentShip;
    ImagePtr m_pTimerImage;
    SpritePtr m_pTimerSprite;
    int32_t m_nRelaxedSeconds;
    int32_t m_nTimedSeconds;
    Point m_ptTimerPosition;
    bool m_bUseInventory;
    bool m_bHasTimer;
    KEL::SmartPtr<Label> m_pCountLabel;
    KEL::SmartPtr<SoundSample> m_pSfxPickUp;
    KEL::SmartPtr<SoundSample> m_pSfxSnap;
    KEL::SmartPtr<SoundSample> m_pSfxOutOfTime;
    KEL::SmartPtr<SoundSample> m_pSfxRelease;
};

#endif // GAME_PUZZLES_PZ_RADAR_H
