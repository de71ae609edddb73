// PzHoCore: a hidden-object scene run as a mini-puzzle inside the puzzle
// frame, so that a scene script can be started, skipped, put aside for
// later and ended like any other puzzle. It is the base of the game's
// hidden-object puzzles, which say when their scene is solved (isSolved and
// their update); on its own it is never solved.
//
// Both bases reach GameMode and ScriptReader as virtual bases, so the
// object holds one mode and one reader, and both override the same hooks of
// them. This class is the joint: for every hook, input event, callback and
// script line it decides which base sees it and in which order.
//
// - Hooks: init runs the frame's init, the scene's, then reads the scene
//   script and builds the find list; activation and update run the frame,
//   then the scene; covering is the scene's; the end removes the sprites and
//   gives the cursor back.
// - Input: key down, mouse move and button up go to the frame and then the
//   scene (both always run); key up and button down to the frame only.
// - Callbacks go to the frame first; the scene sees every id but the
//   puzzle ids 500 to 508.
// - Script lines go to the scene's keywords first and then to the frame's;
//   a line neither knows is skipped without an error, and a keyword both
//   know (Background) is the scene's.
#ifndef HO_PZ_HOCORE_H
#define HO_PZ_HOCORE_H

#include "ho/modes/puzzlemode.h"
#include "ho/scene/ho-core.h"

class PzHoCore : public HiddenObjectCore, public PuzzleMode {
public:
    // Callback ids the scene never sees (the frame's own).
    enum { FIRST_FRAME_ID = 500, LAST_FRAME_ID = 508 };

    // The first definition file is the scene script; the others are not
    // used. An empty list fails with the list's range error.
    PzHoCore(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PzHoCore();

    // ---- Mode hooks
    virtual void onInit();
    virtual void onEnd();
    virtual void onActivated();
    virtual void onCovered(GameMode* pMode);
    virtual void onUpdate(float fSeconds);

    // ---- Input
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual bool onKeyUp(int nKey, int nModifiers);
    virtual bool onChar(int nChar);
    virtual bool onMouseMove(int nX, int nY);
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);

    virtual void onCallback(int nId, void* pData);

    // ---- Script lines
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // The customizer when one is set, else the object's own reader.
    virtual ScriptReader* getCommandTarget();

    // A subclass's rule for a solved scene; this class never asks it.
    virtual bool isSolved();

    KEL::String getSceneFile() const { return m_sSceneFile; }

protected:
    KEL::String m_sSceneFile;
};

#endif // HO_PZ_HOCORE_H
