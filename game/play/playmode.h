// PlayMode: the game's hidden-object scene. One mode per visit of a scene,
// made with the name of the scene's script ("c%02d_s%02d.hos") and pushed on
// the mode stack; the script is read only when the mode is first pushed.
//
// On top of the scene engine it adds the left panel (menu button,
// typewriter, task line, item count, hint button, case clock), the game's
// scene-script commands and item kinds, the task line with its hidden
// vowels, wrong clicks and the click penalty, and the scene's music and
// sounds.
//
// The task line: one TAVUILabel per task-line group (the group's display
// name) plus the labels of the script's "Taskline" lines. m_lTaskLabels
// holds every label in display order; m_lShownLabels the labels that have
// fitted above the bottom limit at least once, always a prefix of it. Only
// the items of a group whose label has been shown are active (findable).
//
// Sources: playmode.cpp (the class, life cycle), playmode-script.cpp (the
// game's script commands and item kinds), playmode-taskline.cpp (labels,
// layout, groups), playmode-sound.cpp (music and sounds), playmode-input.cpp
// (clicks and the penalty), playmode-screen.cpp (the screen build).
#ifndef GAME_PLAYMODE_H
#define GAME_PLAYMODE_H

#include "engine/core/timer.h"
#include "engine/gfx/color.h"
#include "engine/gfx/point.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "game/app/structs.h"
#include "game/play/clockmanager.h"
#include "ho/scene/ho-core.h"
#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

class CustomButton;

// One entry of the task line.
class TAVUILabel : public KEL::RefCountedObject {
public:
    // Kinds: the order of the entries.
    enum { KIND_NORMAL = 0, KIND_TOP = 1, KIND_INVENTORY = 2 };

    TAVUILabel();
    virtual ~TAVUILabel();

    LabelPtr m_pLabel;
    SpritePtr m_pStrike1;
    SpritePtr m_pStrike2;
    SpritePtr m_pBullet;
    // The laid-out centre of the text.
    Point m_ptPos;
    // Characters no longer hidden; it only grows.
    KEL::String m_sShownLetters;
    // The text before hiding, upper case.
    KEL::String m_sText;
    Color m_cColor;
    // 0 still, 1 pulsing.
    int m_nGrow;
    int m_nKind;
    // The id of the group the label stands for, or the "Taskline" id.
    KEL::String m_sName;
    bool m_bCrossedOff;
    // Cleared by a text change until the layout has measured it.
    bool m_bLaidOut;

private:
    TAVUILabel(TAVUILabel const&) = delete;
    TAVUILabel& operator=(TAVUILabel const&) = delete;
};

typedef KEL::SmartPtr<TAVUILabel> TAVUILabelPtr;

// A found dialog or found popup declared by "OnFound".
class TAVHOSDialog {
public:
    enum { TYPE_DIALOG = 2, TYPE_POPUP = 3 };
    // Placements: which of the group's finds shows it; 4 + n the n-th.
    enum { PLACE_FIRST = 0, PLACE_LAST = 1, PLACE_MID = 2, PLACE_ANY = 3, PLACE_NTH = 4 };

    // Kind 0 a dialog, 1 a popup; the tokens are name, item id, then the
    // text (a popup's starts with its image name).
    TAVHOSDialog(int nPlacement, int nKind, KEL::List<KEL::String> const& lTokens);
    virtual ~TAVHOSDialog();

    int m_nType;
    int m_nPlacement;
    KEL::String m_sText;
    KEL::String m_sName;
    KEL::String m_sItemId;
};

// A sound played again and again at random intervals.
struct RandomSound {
    RandomSound();

    KEL::String sName;
    int nMinDelay;
    int nMaxDelay;
    KEL::SmartPtr<Timer> pTimer;
};

class PlayMode : public HiddenObjectCore {
public:
    // Colours of the task line.
    static Color const s_colorNormal;
    static Color const s_colorPuzzle;
    static Color const s_colorHighlight;

    // Layout of the task line and the panel: a row of TASK_STEP pixels per
    // label from TASK_TOP, each label one line of at most TASK_WIDTH
    // pixels centred at TASK_X; a label shows when its bottom is at most
    // TASK_BOTTOM, the panel's paper above the typewriter's carriage. The
    // item count stands on the paper above the first row.
    enum {
        TASK_X = 75,
        TASK_WIDTH = 112,
        TASK_TOP = 160,
        TASK_STEP = 18,
        TASK_BOTTOM = 430,
        ITEM_COUNT_Y = 140,
        BULLET_X = 12,
        PANEL_RIGHT = 135 // releases at x <= this never reach the scene
    };
    // Callback ids.
    enum {
        CB_MENU = 1,
        CB_HINT = 3,
        CB_GAMEOVER = 4,
        CB_PUZZLE_MENU = 505,
        CB_COMMAND_DONE = 3000,
        CB_REMOVE_ITEM = 3002,
        CB_LABEL_REMOVED = 3004,
        CB_LETTERS_LANDED = 3006,
        CB_FOUND_LANDED = 3007,
        CB_CUTSCENE_DONE = 3008,
        CB_HINT_RECHARGED = 3009,
        CB_COMPLETE_OK = 3010,
        CB_OPTIONS = 50000,
        CB_SAVE_AND_EXIT = 50003
    };
    // Where a found item flies to.
    static Point const s_ptFoundTarget;
    // The flags of the in-game menu the play mode opens.
    enum { MENU_FLAGS = 4098 };

    explicit PlayMode(char const* psSceneFile);
    // Deletes the random sounds and the found dialogs.
    virtual ~PlayMode();

    // ---- Life cycle
    // The screen build: the left panel, the scene script, a saved scene
    // restored or a fresh start, the clock, the first tip, the sounds.
    virtual void onInit();
    virtual void onEnd();
    virtual void onActivated();
    virtual void onCovered(GameMode* pMode);
    virtual void onCallback(int nId, void* pData);
    virtual void onUpdate(float fSeconds);

    // ---- Input
    // Ignored during the penalty, a pending found popup and the scene's
    // completion; releases at x <= 135 (the panel) never reach the scene.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // Never consumed.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool onMouseMove(int nX, int nY);
    // Escape opens the in-game menu.
    virtual bool onKeyUp(int nKey, int nModifiers);
    // The application lost the focus: the in-game menu, unless a menu, an
    // option or exit dialog or a movie is on top.
    virtual void onDeactivate();
    // A hidden object whose label has not been shown yet is a wrong click.
    virtual void onItemClicked(HOItemPtr pItem);
    // "wrong_click", then the scene engine's count.
    virtual bool onMisclick();
    // Two seconds of the penalty's cursor effect.
    virtual void onMisclickPenalty();
    // The custom cursor's image, alpha and angle for the play mode's state.
    virtual void updateSceneCursor(bool bForceDefault);
    // One frame of a running penalty.
    void updatePenalty(float fSeconds);
    bool isPenaltyRunning() const { return m_bPenalty; }
    // The in-game menu over the scene, with the play mode as its owner.
    virtual GameMode* createInGameMenu();
    // The one-button "GAMEOVER" popup reporting 4 to the play mode.
    virtual GameMode* createGameOverDialog();

    // ---- A saved scene: its labels, letters, flags and the scene state.
    virtual void restoreSceneData(KEL::SmartPtr<TAVSceneData> pData);
    // Finished: the record holds no scene to resume; else the scene
    // engine's state, the labels not crossed off, letters and flags.
    virtual void saveSceneData(KEL::SmartPtr<TAVSceneData> pData, bool bFinished);
    // The outcome into the profile and the case record, then the mode ends
    // (kept: at once; else through a fade-out).
    virtual void leaveScene(bool bKeepState);
    // The outcome into the profile and the case record (the first steps of
    // leaving, without the mode stack).
    void writeOutcome(bool bKeepState);
    // The application exits: the scene is kept as a quit keeps it.
    virtual void onExit();
    virtual void runLastItemActions();

    // ---- Found items, letters and ribbons
    virtual void onItemFound(HOItemPtr pItem);
    void revealLetters(float fSeconds);
    void restoreLetters();
    bool allUnlistedItemsFound();
    // The flight to the panel; with letters, callback 3006 at its end.
    virtual void animateFoundItem(HOItemPtr pItem, bool bWithLetters);
    // Whether the item opens its found dialog or popup when it lands.
    virtual bool showFoundPopup(HOItemPtr pItem);
    void applyFoundDialogs();

    // ---- Hints
    // A random hintable item of the list to find gets the brush stroke.
    virtual bool pickHintItem();
    virtual void showHint(HOItemPtr pItem);
    virtual void onHintReady();
    virtual void startHintRecharge();
    // The recharge time after the given number of hints.
    static float hintRechargeSeconds(int nHintsUsed);
    // Ready: the button shows its last frame.
    bool isHintReady();
    // A release on the hint button; true when it is consumed.
    bool onHintButton();
    // The recharge as saved: percent of the button's frames.
    int hintRechargePercent();

    // ---- Held items and item effects
    virtual void selectItem(HOItemPtr pItem);
    virtual bool onItemUsedWith(HOItemPtr pItem);
    virtual bool onHeldItemMiss();
    virtual void showItemEffect(HOItemPtr pItem, char const* psEffect);
    virtual void hideItemEffect(HOItemPtr pItem, char const* psEffect);

    // ---- The game's action commands
    virtual void runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    virtual void applyCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    virtual bool isCommandWord(KEL::String const& sWord);

    // ---- The scene script (the game's commands and item kinds)
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    virtual HOLoadCtx* createLoadContext();
    virtual void createItemSprite(HOItemPtr pItem);
    // Items of a play-mode scene start inactive.
    virtual HOItemPtr createItem();
    virtual HOGroupPtr createGroup();
    virtual HOItemPtr activateItem(HOItemPtr pItem);
    virtual bool isHintable(HOItemPtr pItem);
    virtual HOItemList getUnlistedItems();
    // The task-line groups in task-line order.
    HOGroupList collectOpenGroups();
    virtual void addTemplate(ScriptReaderTemplatePtr pTemplate);
    // The first scene item tagged "blocker", or null.
    HOItemPtr findBlocker();

    // ---- The task line
    KEL::String labelDisplayText(TAVUILabelPtr pLabel, bool bHideVowels);
    void refreshLabelText(TAVUILabelPtr pLabel);
    void refreshTaskLine();
    void layoutTaskLine(bool bImmediate);
    // Where a strike line of the label's line (0 the first) goes, from
    // the label's top-left corner.
    static Point strikeOffset(LabelPtr pControl, int nLine);
    void buildTaskLine();
    void shuffleTaskLine();
    void updateLabel(TAVUILabelPtr pLabel);
    void crossOffLabel(TAVUILabelPtr pLabel);
    void removeLabel(TAVUILabelPtr pLabel);
    void setLabelColor(TAVUILabelPtr pLabel, Color const& color, bool bImmediate);
    void setLabelGrow(TAVUILabelPtr pLabel, int nGrow);
    virtual void setTaskLineVisible(bool bVisible);
    TAVUILabelPtr findLabelByName(char const* psName);
    HOGroupPtr findTaskGroup(char const* psId);
    int lastTopLabelIndex();
    virtual bool groupHasItemsLeft(HOGroupPtr pGroup);
    bool groupHasPuzzleMarkedItem(HOGroupPtr pGroup);
    // Groups and their labels.
    void rebuildOpenGroups();
    static bool compareTaskGroups(HOGroupPtr a, HOGroupPtr b, void* pUser);
    void buildTaskLabels();
    void updateItemCountLabel();
    bool labelHasVowel(TAVUILabelPtr pLabel, KEL::String sLetter);
    // A saved scene resumes: fresh groups and task line first.
    virtual void processNextItem();

    // ---- Ambient sound: once per frame.
    virtual void updateAmbientSound(float fSeconds);

    // ---- Read access for the game's other screens and the tests.
    KEL::String getSceneFile() const { return m_sSceneFile; }
    KEL::List<ScriptReaderTemplatePtr> const& getTemplates() const { return m_lTemplates; }
    bool isCovered() const { return m_bCovered; }
    bool isTaskLineVisible() const { return m_bTaskLineVisible; }
    KEL::List<TAVUILabelPtr> const& getTaskLabels() const { return m_lTaskLabels; }
    KEL::List<TAVUILabelPtr> const& getShownLabels() const { return m_lShownLabels; }
    HOGroupList const& getTaskGroups() const { return m_lTaskGroups; }
    KEL::List<KEL::String> const& getPuzzleItems() const { return m_lPuzzleItems; }
    KEL::List<KEL::String> const& getMusic() const { return m_lMusic; }
    int getMusicNext() const { return m_nMusicNext; }
    int getMusicMinDelay() const { return m_nMusicMinDelay; }
    int getMusicMaxDelay() const { return m_nMusicMaxDelay; }
    KEL::SmartPtr<Timer> getMusicTimer() const { return m_pMusicTimer; }
    KEL::Hash<KEL::String, int> const& getEnvSounds() const { return m_hEnvSounds; }
    KEL::List<RandomSound*> const& getRandomSounds() const { return m_lRandomSounds; }
    TAVHOSDialog* getFoundDialog(char const* psName) const;
    LabelPtr getItemCountLabel() const { return m_pItemCountLabel; }
    KEL::SmartPtr<ClockManager> getClock() const { return m_pClock; }
    KEL::SmartPtr<AnimSprite> getHintSprite() const { return m_pHintSprite; }
    KEL::SmartPtr<AnimSprite> getTypewriter() const { return m_pTypewriter; }
    KEL::List<KEL::SmartPtr<TAVLetter> > const& getLetters() const { return m_lLetters; }
    bool isRibbonFound() const { return m_bRibbonFound; }
    int getHintsUsed() const { return m_nHintsUsed; }
    int getPendingFound() const { return m_nPendingFound; }
    bool isPopupPending() const { return m_bPopupPending; }
    int getCompleteState() const { return m_nCompleteState; }
    SpritePtr getCompletePopup() const { return m_pCompletePopup; }
    KEL::SmartPtr<CustomButton> getCompleteButton() const { return m_pCompleteButton; }
    bool isLeaving() const { return m_bLeaving; }
    bool isLastItemDone() const { return m_bLastItem; }
    HOItemPtr getItem(char const* psId) const;
    HOItemList const& getFindList() const { return m_lSceneItems; }

protected:
    bool m_bTaskLineVisible;
    bool m_bCovered;
    KEL::SmartPtr<ClockManager> m_pClock;
    KEL::String m_sSceneFile;
    KEL::List<ScriptReaderTemplatePtr> m_lTemplates;
    int m_nPendingFound;
    // A found popup is pending: hourglass cursor, clicks ignored.
    bool m_bPopupPending;
    KEL::SmartPtr<Timer> m_pPenaltyTimer;
    bool m_bPenalty;
    Point m_ptPenaltyOffset;
    Point m_ptPenaltyFrom;
    Point m_ptPenaltyTo;
    KEL::List<KEL::String> m_lMusic;
    int m_nMusicNext;
    int m_nMusicMinDelay;
    int m_nMusicMaxDelay;
    KEL::SmartPtr<Timer> m_pMusicTimer;
    KEL::Hash<KEL::String, int> m_hEnvSounds;
    KEL::List<RandomSound*> m_lRandomSounds; // owned
    KEL::Hash<KEL::String, TAVHOSDialog*> m_hFoundDialogs; // owned
    KEL::List<KEL::SmartPtr<TAVLetter> > m_lLetters;
    bool m_bRibbonFound;
    HOGroupList m_lTaskGroups;
    KEL::List<TAVUILabelPtr> m_lTaskLabels;
    KEL::List<TAVUILabelPtr> m_lShownLabels;
    KEL::List<KEL::String> m_lPuzzleItems;
    LabelPtr m_pItemCountLabel;
    KEL::SmartPtr<AnimSprite> m_pTypewriter;
    KEL::SmartPtr<AnimSprite> m_pHintSprite;
    int m_nHintsUsed;
    KEL::SmartPtr<Timer> m_pInactivityTimer;
    KEL::SmartPtr<Timer> m_pVowelTipTimer;
    bool m_bNearEmitter;
    bool m_bLastItem;
    int m_nCompleteState;
    int m_nCompleteChannel;
    bool m_bLeaving;
    SpritePtr m_pCompletePopup;
    KEL::SmartPtr<CustomButton> m_pCompleteButton;
    // An environmental sound whose play got no channel: the seconds until
    // it is tried again.
    KEL::Hash<KEL::String, float> m_hEnvRetry;

private:
    // The end of a found item's flight: its found dialog or popup.
    void onFoundLanded(HOItemPtr pItem);
    // The found letters start their reveal.
    void onLettersLanded();
    // The scene-complete popup and the end of the scene (one frame).
    // False when the frame's work stops here.
    bool updateSceneComplete();
    // The timed tips of a frame.
    void updateTips(float fSeconds);
    // Adds a plain sprite of the image at the place.
    SpritePtr addPanelSprite(char const* psImage, int nX, int nY, int nZ);
    // The straight-path controllers of the label's sprites go.
    void stopLabelMoves(TAVUILabelPtr pLabel);
    static void moveSprite(SpritePtr pSprite, Point const& to, bool bImmediate);

    PlayMode(PlayMode const&) = delete;
    PlayMode& operator=(PlayMode const&) = delete;
};

#endif // GAME_PLAYMODE_H
