// PuzzleRemovePairs: pictures of items lie on the screen and the player
// clicks them one after another; a selection of GroupSize items of one
// group is a match (the group's items take their matched look and, by
// default, leave the screen with an effect), a selection that mixes groups
// is rejected. The puzzle is played in steps, each with its own pictures,
// groups, sounds and settings; once every group of a step is done the next
// step replaces it, and after the last one the puzzle reports 501.
// Registered as "RemovePairs".
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords). The lines before the first Step line fill the first
// step; reading mode, RemoveOnEnd and the current group carry over steps.
//   Step                                  starts the next step
//   StepBackgrounds <picture> ...         the step's backgrounds, z 11 up
//   GroupSize <n>                         items of a match (default 2)
//   RemoveInOrder                         groups matched from the last back
//   Alternatives | Highlights             the reading mode of new groups
//   GlobalHighlights <sel> <matched> <wrong>   shared highlight pictures
//   GlobalHighlightsPosition <x> <y> [<z>]     where highlights sit
//   GlobalSelectedPosition <x> <y> ...    where selected items go
//   RemoveOnEnd <bool>                    for the Group lines that follow
//   Group                                 a new group for Item lines
//   Item <normal> <selected> <matched> <wrong>  (after GlobalHighlights in
//                                         highlights mode only <normal>)
//   Pair <picture> ...                    a whole group on one line
//   HighlightCorrect [<bool>]             no matched picture: the selected
//   Grid <cols> <rows> <cell w> <cell h> <x> <y> [<x2> <y2>]
//   RemoveItemEffect fadeout|flyout
//   SfxSelect, SfxMatch, SfxError <sound>
//   WaitMode                              clicks wait for a match's effects
#ifndef HO_PZ_REMOVEPAIRS_H
#define HO_PZ_REMOVEPAIRS_H

#include "engine/gfx/grid.h"
#include "ho/modes/puzzlemode.h"

class PuzzleRemovePairs;
class PRPGroup;
class PRPStep;

// One clickable picture; owned by its group.
class PRPItem {
public:
    enum { STATE_NORMAL = 0, STATE_SELECTED = 1, STATE_MATCHED = 2, STATE_WRONG = 3 };

    PRPItem();

    int32_t m_nState;
    int32_t m_nIndex;
    PRPGroup* m_pGroup;
    Point m_ptSavedPos;
    SpritePtr m_pSprite;    // shown, hit-tested, moved and removed
    SpritePtr m_pHighlight; // highlights groups only
    ImagePtr m_pImage;
    ImagePtr m_pSelectedImage;
    ImagePtr m_pWrongImage;
    ImagePtr m_pMatchedImage;
};

// Items that match one another.
class PRPGroup : public ICallbackTarget {
public:
    enum { KIND_PLAIN = 0, KIND_ALTERNATIVES = 1, KIND_HIGHLIGHTS = 2 };
    // Callbacks of the effects: a removal effect ended, a mismatch pause
    // ended.
    enum { CB_REMOVED = 0, CB_PAUSE_OVER = 1 };

    PRPGroup(PRPStep* pStep, int nKind);
    virtual ~PRPGroup();

    virtual void onCallback(int nId, void* pData);
    // A new item of copies of the pictures at the position (its sprite
    // anchored at the centre of its pixels).
    virtual void addItem(Point const& position, int nZOrder, ImagePtr pNormal, ImagePtr pSelected,
                         ImagePtr pMatched, ImagePtr pWrong);
    // The same from picture names; an empty name means the normal one.
    virtual void addItem(Point const& position, int nZOrder, char const* psNormal, char const* psSelected,
                         char const* psMatched, char const* psWrong);
    // The index of the item with the highest z hit at the point, or -1.
    virtual int itemAt(int nX, int nY);
    virtual void addSprites(GameMode* pMode);
    virtual void setItemState(int nState, int nIndex);
    virtual bool isDone();
    virtual void setRemoveOnEnd(bool bRemove);
    virtual void setSpriteImage(SpritePtr& pSprite, ImagePtr& pImage);
    virtual void resetItemScale(int nIndex);
    // Plays the removal effect and reports CB_REMOVED at its end; nothing
    // when the group keeps its items.
    virtual void playRemoveEffect(SpritePtr& pSprite, PRPItem* pItem, bool bUseStepEffect);

    int getKind() const { return m_nKind; }
    bool getRemoveOnEnd() const { return m_bRemoveOnEnd; }
    KEL::List<PRPItem*> const& getItems() const { return m_lItems; }
    PRPStep* getStep() const { return m_pStep; }

protected:
    // The item sprite to the next selected position (alternatives and
    // highlights groups of a step that uses them).
    void moveToSelectedPosition(PRPItem* pItem);

    PRPStep* m_pStep;
    bool m_bRemoveOnEnd;
    int32_t m_nKind;
    KEL::List<PRPItem*> m_lItems; // owned
};

// One step: its groups, pictures, sounds and layout.
class PRPStep {
public:
    explicit PRPStep(PuzzleRemovePairs* pPuzzle);
    virtual ~PRPStep();

    virtual void start();
    virtual void removeSprites();
    virtual bool onClick(int nButton, int nX, int nY);
    virtual void clickItem(PRPGroup* pGroup, int nIndex);
    virtual void clearSelection();
    virtual bool isSolved();

    int getSelectionCount() const { return m_lSelectedItems.getLength(); }

    PuzzleRemovePairs* m_pPuzzle;
    int32_t m_nGroupSize;
    KEL::List<SpritePtr> m_lBackgrounds;
    KEL::List<PRPGroup*> m_lGroups; // owned
    KEL::List<PRPGroup*> m_lRemainingGroups;
    KEL::List<PRPItem*> m_lItems;
    KEL::List<PRPGroup*> m_lSelectedGroups;
    KEL::List<int> m_lSelectedItems;
    bool m_bRemoveInOrder;
    bool m_bUseSelectedPositions;
    int32_t m_nRemoveEffect;
    Point m_ptHighlightOffset;
    int32_t m_nHighlightZ;
    KEL::List<Point> m_lSelectedPositions;
    ImagePtr m_pHighlightSelected;
    ImagePtr m_pHighlightMatched;
    ImagePtr m_pHighlightWrong;
    GridPtr m_pGrid;
    KEL::SmartPtr<SoundSample> m_pSfxError;
    KEL::SmartPtr<SoundSample> m_pSfxMatch;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;

private:
    PRPStep(PRPStep const&) = delete;
    PRPStep& operator=(PRPStep const&) = delete;
};

// The read state of a definition file.
class RemovePairsContext : public PuzzleModeContext {
public:
    RemovePairsContext();
    virtual ~RemovePairsContext();

    PRPStep* m_pStep;
    PRPGroup* m_pGroup;
    int32_t m_nMode;
    bool m_bRemoveOnEnd;
};

class PuzzleRemovePairs : public PuzzleMode {
public:
    enum { STATE_PLAYING = 0, STATE_WAITING = 1, STATE_SOLVED = 2 };
    enum { EFFECT_FADEOUT = 0, EFFECT_FLYOUT = 1 };
    // An item effect ended (from the groups).
    enum { CB_EFFECT_ENDED = 2 };
    enum { BACKGROUND_Z = 11, ITEM_Z = 22, FLYING_Z = 2000 };
    // Bounds of the definition's numbers.
    enum { MAX_GROUP_SIZE = 1000, MAX_GRID_CELLS = 10000 };

    PuzzleRemovePairs(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleRemovePairs();

    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // The frame's set-up, the definition file, the first step.
    virtual void onInit();
    virtual void onUpdate(float fSeconds);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // A new list (the caller's) of the current step's groups still in play.
    virtual KEL::List<PRPGroup*>* getRemainingGroups();
    virtual void setState(int nState);
    virtual int getState();
    // Counted from 1.
    virtual int getStepNumber();
    virtual PRPStep* getCurrentStep();
    // True when the last step is cleared; a cleared earlier step is left
    // for the next one.
    virtual bool isSolved();
    virtual void nextStep();

    // ---- The wait of WaitMode: the effects a judged selection started
    // Called by the groups when an effect starts for the step.
    void effectStarted(PRPStep* pStep);
    // A judgement of the step begins and ends (the wait ends at once when
    // it started no effect).
    void beginJudging();
    void endJudging();

    bool getHighlightCorrect() const { return m_bHighlightCorrect; }
    bool getWaitMode() const { return m_bWaitMode; }
    KEL::List<PRPStep*> const& getSteps() const { return m_lSteps; }
    int getPendingEffects() const { return m_nPendingEffects; }

protected:
    KEL::String m_sDefinitionFile;
    int32_t m_nState;
    int32_t m_nCurrentStep;
    KEL::List<PRPStep*> m_lSteps; // owned
    bool m_bHighlightCorrect;
    bool m_bWaitMode;
    // Effects of the judged selection not yet ended.
    int32_t m_nPendingEffects;
    bool m_bJudging;
};

#endif // HO_PZ_REMOVEPAIRS_H
