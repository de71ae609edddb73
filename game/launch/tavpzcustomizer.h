// TAVPuzzleModeCustomizer: the game's frame around every mini-puzzle, the
// left panel that is the same for all of them: its background, a tip text
// typed out in the panel, the case clock (drawn, not counting down inside
// a puzzle), and the menu (505), hint (504), skip (503) and solve-later
// (502) buttons.
//
// - The skip button waits 60 s after every start before it can be used;
//   a copy of its pressed picture fills over it meanwhile. A skip asks for
//   confirmation (TAVConfirmSkipPuzzle, yes = id 0); yes books one skip
//   and 1800 s in the current case record and lets the puzzle end; the
//   skip then lowers the profile's skips left by one (also below 0).
// - Every hint counts in the case record. The scene puzzles ("hiddenobject",
//   "magglass") and "rect_differences" answer with a hint of their own and
//   their button recharges for 60 s; every other puzzle opens the hint
//   popup at (470, 300) for its name.
// - The menu button and Escape open the game's in-game menu; every key is
//   consumed.
// - In timed play a case clock that has run below 0 sends solve later
//   once.
//
// The frame belongs to its puzzle's creator (see PuzzleModeCustomizer); it
// reads and writes the current profile (g_pProfile), which must exist.
#ifndef GAME_LAUNCH_TAVPZCUSTOMIZER_H
#define GAME_LAUNCH_TAVPZCUSTOMIZER_H

#include "engine/core/timer.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/play/clockmanager.h"
#include "ho/modes/puzzlecustomizer.h"
#include "kel/list_impl.h"

class TAVCaseSaveData;

// What the frame asks of some puzzles for their hints. The differences
// puzzle ("rect_differences") gives the point of its brush-stroke hint
// (false: none to give); the radar ("radar") the name of the instance on
// screen, which its hint popup's key ends with; the headline puzzle
// ("headline") the headline shown, from 0.
class IHintPointSource {
public:
    virtual ~IHintPointSource();
    virtual bool getHintPoint(Point& at) = 0;
};

class IRadarHintSource {
public:
    virtual ~IRadarHintSource();
    virtual KEL::String getInstanceName() = 0;
};

class IHeadlineHintSource {
public:
    virtual ~IHeadlineHintSource();
    virtual int getHeadlineIndex() = 0;
};

class TAVPuzzleModeCustomizer : public PuzzleModeCustomizer {
public:
    // The id the skip confirmation sends for yes.
    enum { CB_SKIP_CONFIRMED = 0 };
    // z of the panel: background, tip and menu, the other buttons.
    enum { PANEL_Z = 10070, TIP_Z = 10071, MENU_Z = 10071, PANEL_BUTTON_Z = 10072 };
    // The paper of the panel's picture (gui_left_bg): its outline's top and
    // bottom rows. The tip stands on it, TIP_WIDTH wide from TIP_LEFT.
    enum { PAPER_TOP = 130, PAPER_BOTTOM = 462, TIP_LEFT = 9, TIP_WIDTH = 120 };
    // Seconds before the skip button works, and of a hint's recharge.
    static float const SKIP_COOLDOWN;
    static float const HINT_RECHARGE;
    // Seconds a skip adds to the case's time.
    static float const SKIP_PENALTY;

    TAVPuzzleModeCustomizer(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    virtual ~TAVPuzzleModeCustomizer();

    virtual void onPuzzleInit();
    virtual void onCallback(int nId, void* pData);
    virtual void onUpdate(float fSeconds);
    // Escape opens the menu; every key is consumed.
    virtual bool onKeyDown(int nKey, int nModifiers);
    // Asks for the skip's confirmation, else starts the puzzle's ending.
    virtual void onPuzzleFinished();
    virtual void showSolveLaterButton(bool bShow);
    virtual void showSkipButton(bool bShow);
    virtual void showHintButton(bool bShow);
    // Disabling also stops the cooldown and fades the skip overlay out.
    virtual void setSkipEnabled(bool bEnabled);
    // The profile's skips left; using and adding one saves the profiles.
    virtual int getSkipsLeft();
    virtual void useSkip();
    virtual void addSkip();

    // The box on the panel's paper that the tip of a puzzle of the engine
    // stands in, its picture's margins included: below the paper's top
    // edge, and for the hidden-object puzzles, whose silhouettes fill the
    // paper from TAVPzHo::CELL_TOP down, above their first cell.
    static Rect tipBox(KEL::String const& sEngine);
    // The tip's font for the text in a puzzle of the engine: the largest
    // size of the theme's (at most its own) at which the lines and the
    // label's margins fit into the tip's box.
    static KEL::SmartPtr<Font> tipFont(KEL::String const& sEngine, char const* psText);
    // A new tip typed into the left panel, in the tip's box in tipFont.
    virtual void showLeftTip(char const* psText);
    // The text the tip types from now on (or shows at once when no typing
    // runs).
    virtual void setLeftTipText(char const* psText);
    // Fades an enabled button to half alpha over 1 s and disables it.
    virtual void disableButton(KEL::SmartPtr<Button> pButton);
    // Fades a disabled button back to full alpha over 1 s and enables it.
    virtual void enableButton(KEL::SmartPtr<Button> pButton);
    // The button's pressed picture (null without a button).
    static ImagePtr pressedImage(KEL::SmartPtr<Button> pButton);
    // The overlay shows the left fFraction of the pressed picture (over the
    // button it was placed on).
    virtual void showButtonProgress(SpritePtr pOverlay, ImagePtr pPressed, float fFraction);

    // The key of the hint popup: the puzzle name, for the radar with "_"
    // and its instance, for the headline puzzle with "_" and the number of
    // the headline shown (from 1).
    virtual KEL::String getHintKey();
    // The same key for a puzzle of the name and engine: sInstance is the
    // radar's instance on screen, nHeadline the headline puzzle's headline
    // shown (from 0); the other engines use neither.
    static KEL::String hintKeyOf(KEL::String const& sName, KEL::String const& sEngine, KEL::String const& sInstance,
                                 int nHeadline);
    // The engines whose hint is their own and whose button recharges.
    static bool isHintRechargeEngine(KEL::String const& sEngine);

    // ---- Read access for the game's other frames and the tests
    bool isSkipConfirmed() const { return m_bSkipConfirmed; }
    bool isRechargingHint() const { return m_bRechargingHint; }
    KEL::SmartPtr<ClockManager> getClock() const { return m_pClock; }
    KEL::SmartPtr<Label> getLeftTipLabel() const { return m_pLeftTipLabel; }
    KEL::SmartPtr<Button> getMenuButton() const { return m_pMenuButton; }
    KEL::SmartPtr<Timer> getSkipCooldown() const { return m_pSkipCooldown; }
    SpritePtr getSkipOverlay() const { return m_pSkipOverlay; }
    SpritePtr getHintOverlay() const { return m_pHintOverlay; }
    SpritePtr getPanelBackground() const { return m_pPanelBackground; }
    // The name the puzzle's mode is known by.
    KEL::String getPuzzleName() const;

protected:
    // The start of a frame's own end: a skip not yet confirmed asks first
    // (false: nothing more to do now); otherwise the skip button goes, so
    // that no skip cuts the end effect short.
    bool beginEnd();
    // The puzzle's ending, started now.
    void startEnding();
    // The current case record, null without a profile.
    TAVCaseSaveData* currentCase() const;
    // One of the panel buttons of the four pictures at its place.
    KEL::SmartPtr<Button> makePanelButton(int nId, char const* psBase, char const* psDisabled, int nX, int nY,
                                          int nZ);
    // A fresh, visible overlay without picture over the button.
    SpritePtr makeOverlay(SpritePtr pOld, KEL::SmartPtr<Button> pButton);
    void removeOverlay(SpritePtr& pOverlay);
    // Runs a cooldown; true on the step that completes it, after which the
    // button works again and the overlay fades out.
    bool runCooldown(KEL::SmartPtr<Timer>& pTimer, KEL::SmartPtr<Button> pButton, SpritePtr pOverlay,
                     ImagePtr pPressed, float fSeconds);
    void fadeOutOverlay(SpritePtr pOverlay);
    void openMenu();
    void giveHint();

    bool m_bSkipConfirmed;
    bool m_bRechargingHint;
    KEL::SmartPtr<ClockManager> m_pClock;
    KEL::SmartPtr<Label> m_pLeftTipLabel;
    KEL::SmartPtr<Timer> m_pSkipCooldown;
    KEL::SmartPtr<Timer> m_pHintRecharge;
    SpritePtr m_pSkipOverlay;
    SpritePtr m_pHintOverlay;
    // The pressed pictures the overlays show, fetched when a cooldown starts.
    ImagePtr m_pSkipPressed;
    ImagePtr m_pHintPressed;
    SpritePtr m_pPanelBackground;
    KEL::SmartPtr<Button> m_pMenuButton;
    // Solve later has been sent for a clock run out.
    bool m_bOutOfTimeSent;
};

#endif // GAME_LAUNCH_TAVPZCUSTOMIZER_H
