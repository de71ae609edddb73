// PuzzleOddOneOut: each step shows a grid of framed pictures of one item,
// the cells; every cell but one shows the same picture and the player
// picks the one that differs. A run goes through the steps the definition
// lists, each with its own number of cells and an item not shown before in
// the run: a right answer moves on, a wrong one shows the right cell and
// starts the run again, and a right answer in the last step solves the
// puzzle (after the wipe of the second background, with WipeEffect).
// Registered as "OddOneOut".
//
// Its definition file (keywords in any case, names lower-cased; other lines
// go to the common puzzle keywords):
//   Item <picture>                   an item; its variants follow
//   Variant <picture>                a variant of the latest item
//   Steps <cells> ...                the steps of a run (more lines add)
//   ContainerNormal, ContainerCorrect, ContainerIncorrect <picture>
//   GridColumns, GridRows <n>        cells per row, rows
//   GridWidth, GridHeight <pixels>   from one cell's centre to the next
//   GridOffset <x> <y>               the first cell's centre (plus Offset)
//   HighlightSelected <picture> | HighlightSelectedSuffix <text>
//   HighlightSelectedTime <seconds>  whole seconds the selection shows
//   HighlightCorrect, HighlightIncorrect <picture>
//   ClickOnContainer, NormalItemIsOdd, GlobalCorrectHighlight,
//   WipeEffect <bool>
//   SfxSelect, SfxCorrect, SfxWrong, SfxWipe <sound>
// Required: the four grid lines, the three container lines, Steps, as many
// items as steps, a variant for every item, and two Background lines with
// WipeEffect.
#ifndef HO_PZ_ODDONEOUT_H
#define HO_PZ_ODDONEOUT_H

#include "ho/modes/puzzlemode.h"

// One item; owned by the puzzle.
class OddOneOutItem {
public:
    KEL::String m_sName;
    KEL::List<KEL::String> m_lVariants;
};

// The read state of a definition file.
class PuzzleOddOneOutContext : public PuzzleModeContext {
public:
    PuzzleOddOneOutContext();
    virtual ~PuzzleOddOneOutContext();

    OddOneOutItem* m_pCurrentItem; // not owned
};

class PuzzleOddOneOut : public PuzzleMode {
public:
    // Callbacks the puzzle sends itself.
    enum { CB_NEXT_STEP = 0, CB_WIPED = 1, CB_READY = 2, CB_JUDGE = 3 };
    enum { CONTAINER_Z = 10, ITEM_Z = 11, HIGHLIGHT_Z = 12 };
    // Bounds of the definition's numbers.
    enum { MAX_CELLS = 1000 };

    PuzzleOddOneOut(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleOddOneOut();

    static SuspendableMode* create(KEL::List<KEL::String> const& lDefinitionFiles);

    // Every button selects; true while presses are swallowed.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    // The frame's set-up, the definition file, the first step.
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual bool isSolved();
    virtual void nextStep();
    virtual void buildStep(OddOneOutItem* pItem);
    virtual void restart();
    virtual void revealOddCell();
    // Counted from 1.
    virtual int getStepNumber();

    // A highlight picture over the target (null: none; with notify the
    // answer is then judged at once).
    void showHighlight(SpritePtr pTarget, ImagePtr pImage, bool bAtOffset, bool bNotify);

    // ---- State, for the frame and tests
    bool isInputLocked() const { return m_bInputLocked != 0; }
    int getOddCell() const { return m_nOddCell; }
    int getStepCount() const { return m_lSteps.getLength(); }
    int getHighlightSelectedTime() const { return m_nHighlightSelectedTime; }
    KEL::List<SpritePtr> const& getItemSprites() const { return m_lItemSprites; }
    KEL::List<SpritePtr> const& getContainerSprites() const { return m_lContainerSprites; }
    KEL::List<OddOneOutItem*> const& getItems() const { return m_lItems; }
    KEL::List<OddOneOutItem*> const& getPool() const { return m_lPool; }
    OddOneOutItem* getCurrentItem() const { return m_pCurrentItemOfStep; }

protected:
    // Reads the definition and checks what the play needs.
    void readDefinition();
    // A number of the line in [nLow, nHigh], else an error naming the line.
    int readNumber(KEL::List<KEL::String>& lTokens, int nIndex, int nLow, int nHigh, KEL::TokenFileReader* pReader);
    // A sprite of the named picture (a copy centred on its canvas) at the
    // point, added to the mode, fading in.
    SpritePtr addCellSprite(char const* psPicture, Point const& centre, int nZOrder);

    KEL::Random m_Random;
    KEL::String m_sDefinitionFile;
    bool m_bNormalItemIsOdd;
    int32_t m_bInputLocked;
    SpritePtr m_pSelectedContainer;
    KEL::List<OddOneOutItem*> m_lItems; // owned
    KEL::List<OddOneOutItem*> m_lPool;
    KEL::List<SpritePtr> m_lItemSprites;
    KEL::List<SpritePtr> m_lContainerSprites;
    int32_t m_nCurrentItem;
    int32_t m_nOddCell;
    KEL::String m_sContainerNormal;
    KEL::String m_sContainerCorrect;
    KEL::String m_sContainerIncorrect;
    ImagePtr m_pHighlightSelected;
    KEL::String m_sHighlightSelectedSuffix;
    int32_t m_nHighlightSelectedTime;
    ImagePtr m_pHighlightCorrect;
    ImagePtr m_pHighlightIncorrect;
    KEL::List<int> m_lSteps;
    int32_t m_nStep;
    Point m_ptGridOffset;
    int32_t m_nGridRows;
    int32_t m_nGridColumns;
    int32_t m_nGridWidth;
    int32_t m_nGridHeight;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxCorrect;
    KEL::SmartPtr<SoundSample> m_pSfxWrong;
    KEL::SmartPtr<SoundSample> m_pSfxWipe;
    bool m_bWipeEffect;
    bool m_bClickOnContainer;
    bool m_bGlobalCorrectHighlight;

    // The selected cell's item sprite until the answer is judged.
    SpritePtr m_pSelectedItem;
    OddOneOutItem* m_pCurrentItemOfStep;
    // Which required lines the definition gave (bits of the keywords).
    int m_nGiven;
};

#endif // HO_PZ_ODDONEOUT_H
