// The frames of single puzzle instances of the story: the game frame with
// an opening or an ending of their own, chosen by the frame kind of the
// puzzle's type name ("<engine>%<kind>").
//
//   lobster      the jigsaw's tray opens once its pieces are laid out; the
//                box opens (with "slide") when it is solved
//   siteplan     a talk dialog before the puzzle and one after it
//   bricks       the same, and at the end the fireplace box opens; its end
//                string is "<popup image> <dialogue>"
//   chest        the latch clicks, the unlocked picture shows, and the
//                ending starts 1 s of frame time later
//   candlestick  the memory's Last piece lights up and the player clicks
//                it (the click is consumed); the memory takes no press
//                while the frame waits for that click
//   bizcards     the last card of the remove-pairs puzzle lights up and the
//                player clicks it (not consumed); a confirmed skip ends at
//                once
//
// All of them disable the skip button when their end effect starts, so
// that no skip cuts it short; the effect, not the finished hook, starts
// the puzzle's ending (CB_START_ENDING).
#ifndef GAME_LAUNCH_TAVPMCINSTANCE_H
#define GAME_LAUNCH_TAVPMCINSTANCE_H

#include "engine/anim/particle.h"
#include "engine/core/timer.h"
#include "game/launch/tavpzcustomizer.h"

class TAVPMCLobster : public TAVPuzzleModeCustomizer {
public:
    enum { ANIM_Z = 10066 };
    TAVPMCLobster(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCLobster();
    virtual void onPuzzleLoaded();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onPuzzleFinished();
};

// The dialogue frames: a talk dialog of the string "<kind>::start_dialog"
// over the puzzle when it starts, one of "<kind>::end_dialog" at its end;
// closing the end dialog starts the ending.
class TAVPMCSiteplan : public TAVPuzzleModeCustomizer {
public:
    TAVPMCSiteplan(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCSiteplan();
    virtual void onPuzzleInit();
    virtual void onPuzzleFinished();
};

class TAVPMCBricks : public TAVPuzzleModeCustomizer {
public:
    enum { OPEN_BOX_Z = 10070 };
    TAVPMCBricks(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCBricks();
    virtual void onPuzzleInit();
    virtual void onPuzzleFinished();
    // "<image> <dialogue>" split at its first blank; a text without a
    // blank is all dialogue (no picture).
    static void splitPopup(KEL::String const& sText, KEL::String& sImage, KEL::String& sDialogue);
};

class TAVPMCChest : public TAVPuzzleModeCustomizer {
public:
    enum { UNLOCKED_Z = 10071 };
    static float const END_DELAY;
    TAVPMCChest(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCChest();
    virtual void onUpdate(float fSeconds);
    virtual void onPuzzleFinished();
    KEL::SmartPtr<Timer> getEndDelay() const { return m_pEndDelay; }

protected:
    KEL::SmartPtr<Timer> m_pEndDelay;
};

// The frames that end with a click on a lit piece.
class TAVPMCClickToEnd : public TAVPuzzleModeCustomizer {
public:
    enum { LIGHT_Z = 10571 };
    TAVPMCClickToEnd(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCClickToEnd();
    virtual void onUpdate(float fSeconds);

    SpritePtr getTarget() const { return m_pTarget; }
    bool isReady() const { return m_bReady; }
    bool isClicked() const { return m_bClicked; }
    KEL::SmartPtr<ParticleEmitter> getLight() const { return m_pLight; }

protected:
    // The light over the target's centre plus (0, 10).
    void lightTarget();
    // When ready, not yet clicked and the point is on the target's
    // picture: drops the light and starts the ending; true then.
    bool clickTarget(int nX, int nY);

    SpritePtr m_pTarget;
    bool m_bReady;
    bool m_bClicked;
    KEL::SmartPtr<ParticleEmitter> m_pLight;
};

class TAVPMCCandlestick : public TAVPMCClickToEnd {
public:
    TAVPMCCandlestick(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCCandlestick();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onPuzzleFinished();

private:
    // Takes every press before the memory does while the lit piece waits
    // for its click: a press would turn the memory's pieces (the release
    // still reaches the frame).
    class PressGate : public IInputHandler {
    public:
        virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    };
    void closeGate();

    KEL::SmartPtr<PressGate> m_pGate;
};

class TAVPMCBizcards : public TAVPMCClickToEnd {
public:
    TAVPMCBizcards(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPMCBizcards();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual void onPuzzleFinished();
};

#endif // GAME_LAUNCH_TAVPMCINSTANCE_H
