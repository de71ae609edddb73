// PuzzleMode: the base of every mini-puzzle. A puzzle is a suspendable mode
// pushed over the scene that started it (the scene stays drawn below), so
// it can be put aside unsolved and resumed as it was, and it is a line-
// script reader whose definition files give its look and rules.
//
// The base supplies what every puzzle shares:
// - the frame, a PuzzleModeCustomizer that shows the Solve-later, Skip and
//   Hint buttons and the in-game menu; the puzzle relays its
//   input, updates and callbacks to it, and it reports to the owner;
// - the common sprites of a definition file (backgrounds, foregrounds,
//   foregrounds that go at the end, end foregrounds) and the common
//   keywords (PuzzleMode::processCommand, puzzlemode_script.cpp);
// - the end sequence between "solved" and the mode leaving the stack: end
//   foregrounds, sounds, a wait a click may cut short, an optional wait for
//   a click;
// - a sprite dragger and a random scatter of sprites;
// - the result and the callback ids through which puzzle, frame and owner
//   talk (CB_* below).
//
// A concrete puzzle reads its definition file in its own onInit (after
// PuzzleMode::onInit), passes the lines it does not know on to
// PuzzleMode::processCommand and its unconsumed input, updates and
// callbacks to the PuzzleMode versions, and reports success by sending
// itself CB_SOLVED.
//
// ScriptReader is a virtual base, as in HiddenObjectCore, so a puzzle built
// on a scene has one GameMode and one ScriptReader. Data pointers that name
// the puzzle (to the owner) point at its GameMode part.
#ifndef HO_PUZZLEMODE_H
#define HO_PUZZLEMODE_H

#include "engine/gfx/scriptreader.h"
#include "engine/core/timer.h"
#include "engine/gfx/point.h"
#include "engine/gfx/rect.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/soundsample.h"
#include "engine/ui/label.h"
#include "ho/modes/suspendablemode.h"
#include "kel/list_impl.h"
#include "kel/random.h"
#include "kel/str.h"

class PuzzleModeCustomizer;
class SpriteDragger;

// The parse context of puzzle definition files; the puzzles' own contexts
// derive from it.
class PuzzleModeContext : public ScriptReaderContext {
public:
    PuzzleModeContext();
    virtual ~PuzzleModeContext();

    // Free for a puzzle's own keywords; no common keyword sets it.
    KEL::SmartPtr<KEL::RefCountedObject> m_pObject;
    // The label the last AddLabel or AddTextArea made.
    KEL::SmartPtr<Label> m_pLastLabel;
};

class PuzzleMode : public SuspendableMode, public virtual ScriptReader {
public:
    // Callback ids between puzzle, frame, in-game menu and owner.
    enum {
        CB_SOLVED = 501,        // the puzzle to itself; later to the owner
        CB_SOLVE_LATER = 502,   // the Solve-later button
        CB_SKIP = 503,          // the Skip button
        CB_HINT = 504,          // the Hint button
        CB_MENU = 505,          // free for a game's frame
        CB_FINISHED = 506,      // the puzzle to itself
        CB_START_ENDING = 507,  // the frame's finished hook to the puzzle
        CB_OPEN_MENU = 1001     // the frame to itself on Escape
    };
    // Results.
    enum { RESULT_RUNNING = 500, RESULT_SOLVED = 501, RESULT_LATER = 502, RESULT_SKIPPED = 503 };
    // Foregrounds of every kind take this plus their running number as z.
    enum { FOREGROUND_Z = 10010 };
    // Random places tried inside the area before a sprite that does not
    // fit is clamped into it.
    enum { MAX_PLACE_TRIES = 1000 };

    // The name as the creator passes it: the engine name, "%" and the
    // instance (or a registered type name). The suspendable name is empty.
    explicit PuzzleMode(char const* psName);
    // Deletes the dragger; the customizer is not deleted.
    virtual ~PuzzleMode();

    // ---- Input, relayed to the customizer
    // Keys are consumed and dropped once the ending has started.
    virtual bool onKeyUp(int nKey, int nModifiers);
    virtual bool onKeyDown(int nKey, int nModifiers);
    // A press cuts the end wait short once TimeToEndSkipMin has passed.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    // A release ends the wait for a click of EndForegroundWaitClick.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);

    // ---- Mode hooks
    // Shows the Solve-later and Skip buttons and runs the customizer's
    // start hook; GameMode's version is not called.
    virtual void onInit();
    // The customizer's update, then the end-foreground and end timers.
    virtual void onUpdate(float fSeconds);
    virtual void onCallback(int nId, void* pData);
    // On the first push and on every resume.
    virtual void onActivated();

    // ---- The end
    // Ends the mode (it must be the top one) and reports the result.
    virtual void finish();
    virtual void showEndForegrounds();
    virtual PuzzleModeCustomizer* getCustomizer();
    // Not owned; must be set before the first push.
    virtual void setCustomizer(PuzzleModeCustomizer* pCustomizer);
    // The part of the puzzle name before the first "%".
    virtual KEL::String getEngineName();
    // Scatters the sprites inside the area, each after the earlier ones
    // where it overlaps none, trying at most nMostTries places for that.
    virtual void placeSpritesRandomly(KEL::List<SpritePtr> const& lSprites, Rect area, int nMostTries);

    // The check every definition keyword makes of its line:
    // AssertFailException "Assertion failed : lTokens.size() >= n" when it
    // has fewer than n tokens, the keyword counted.
    static void requireTokens(KEL::List<KEL::String> const& lTokens, int nMinimum);
    // The customizer when one is set (it sees every line first).
    virtual ScriptReader* getCommandTarget();
    // The common definition keywords.
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Hides the buttons, plays the win sound, runs the customizer's hook
    // and starts the TimeToEnd wait (or finishes at once).
    virtual void startEnding();
    virtual SpritePtr getBackground();
    // The customizer's finished hook (which sends CB_START_ENDING).
    virtual void onFinished();

    int getResult() const { return m_nResult; }
    // The Offset of the definition read so far.
    Point getOffset() const { return m_ptOffset; }
    bool isEnding() const { return m_bEnding; }
    SpriteDragger* getDragger() const { return m_pDragger; }

protected:
    // The sprite of a Background/Foreground/EndForeground line: the image
    // of token 1 at (token 2, token 3) plus the offset, or at the offset.
    SpritePtr makeDefinitionSprite(KEL::List<KEL::String>& lTokens, int nZOrder);
    // The three frame buttons hidden.
    void hideFrameButtons();
    // The puzzle as the data of its callbacks (its GameMode part).
    void* asData() { return static_cast<GameMode*>(this); }

    Point m_ptOffset;
    int32_t m_nNextBackgroundZ;
    int32_t m_nNextForegroundZ;
    SpritePtr m_pFirstBackground;
    KEL::List<SpritePtr> m_lBackgrounds;
    KEL::List<SpritePtr> m_lForegrounds;
    KEL::List<SpritePtr> m_lForegroundsUntilEnd;
    KEL::List<SpritePtr> m_lEndForegrounds;
    bool m_bEndForegroundFadeIn;
    Rect m_rcClip;
    KEL::String m_sEngineName;
    PuzzleModeCustomizer* m_pCustomizer; // not owned
    bool m_bEnding;
    KEL::SmartPtr<Timer> m_pEndTimer;
    float m_fTimeToEnd;
    float m_fTimeToEndSkipMin;
    int32_t m_nResult;
    KEL::SmartPtr<SoundSample> m_pWinSound;
    KEL::SmartPtr<SoundSample> m_pEndForegroundSound;
    KEL::SmartPtr<Timer> m_pEndForegroundTimer;
    float m_fEndForegroundsTime;
    bool m_bWaitForClick;
    SpriteDragger* m_pDragger; // owned
    KEL::Random m_Random;
};

#endif // HO_PUZZLEMODE_H
