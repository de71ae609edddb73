// PuzzleItemToggle: a grid of items, each on or off; a click switches the
// item under the pointer and nothing else. The puzzle is solved when
// exactly the items of its solution are on. Every item shows a picture of
// its own for each state and two indicators beside it, a correct and an
// incorrect one, whose pictures follow the item's state. The items are
// dealt at random into the cells, all on; on the win the solution's items
// blink three times (0.3 s blank, 0.3 s picture) and 501 follows.
//
// Its definition file (keywords in any case; other lines go to the common
// puzzle keywords):
//   Correct <on> <off> <x> <y>      the correct indicator's pictures for the
//   Incorrect <off> <on> <x> <y>    Item lines after it, and its place
//                                   beside an item
//   Item <on> <off>                 an item (numbered from 0), z 10; its
//                                   pictures are centred on its place
//   Solution <i> ...                the items that must be on
//   GridRows <n>, GridColumns <n>, GridWidth <px>, GridHeight <px>,
//   GridOffset <x> <y>              the cells (the first at the Offset plus
//                                   GridOffset); all four sizes required
//   CellOffset <x> <y>              an item's click rectangle (a cell's
//                                   size) from its place
//   SfxToggle <sound>, SfxCorrect <sound>
// The solution's indexes and an item for every cell are checked once the
// file is read.
#ifndef GAME_PUZZLES_PZ_ITEMTOGGLE_H
#define GAME_PUZZLES_PZ_ITEMTOGGLE_H

#include "ho/modes/puzzlemode.h"

struct PuzzleToggable {
    // The pictures of the state on the three sprites.
    void setEnabled(bool bOn);

    bool m_bEnabled = true;
    SpritePtr m_pSprite;
    ImagePtr m_pImageOn;
    ImagePtr m_pImageOff;
    SpritePtr m_pCorrectSprite;
    ImagePtr m_pCorrectOn;
    ImagePtr m_pCorrectOff;
    SpritePtr m_pIncorrectSprite;
    ImagePtr m_pIncorrectOff;
    ImagePtr m_pIncorrectOn;
};

struct PuzzleToggleSolution {
    KEL::List<int> m_lIndexes; // items that must be on, in the order of the line
};

class PuzzleItemToggle : public PuzzleMode {
public:
    enum { ITEM_Z = 10, INDICATOR_Z = 11 };
    // Bounds of a definition.
    enum { MAX_GRID = 64, MAX_CELL = 2000, MAX_ITEMS = 4096 };
    // Seconds of each half of a blink, and the blinks.
    static float const BLINK_TIME;
    enum { BLINKS = 3 };

    PuzzleItemToggle(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleItemToggle();

    virtual void onInit();
    // Any button's release switches the item under the pointer.
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    // Ids 0 to 4 are the puzzle's own and go no further.
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    virtual bool isSolved();

    // ---- Read access for the frames and the tests
    int getItemCount() const { return m_lItems.getLength(); }
    PuzzleToggable* getItem(int nIndex) const { return m_lItems.getAt(nIndex); }
    KEL::List<int> const& getSolution() const { return m_solution.m_lIndexes; }
    int getState() const { return m_nState; }
    // The click rectangle of an item.
    Rect getClickRect(int nIndex) const;

protected:
    void checkDefinition();
    void startBlinking();

    int32_t m_nState;
    KEL::String m_sDefinitionFile;
    ImagePtr m_pIncorrectImage1;
    ImagePtr m_pCorrectImage1;
    ImagePtr m_pIncorrectImage2;
    ImagePtr m_pCorrectImage2;
    Point m_ptCorrectOffset;
    Point m_ptIncorrectOffset;
    KEL::List<PuzzleToggable*> m_lItems; // owned
    PuzzleToggleSolution m_solution;
    Point m_ptGridOffset;
    int32_t m_nGridRows;
    int32_t m_nGridColumns;
    int32_t m_nGridWidth;
    int32_t m_nGridHeight;
    Point m_ptCellOffset;
    KEL::SmartPtr<SoundSample> m_pSfxToggle;
    KEL::SmartPtr<SoundSample> m_pSfxCorrect;
};

#endif // GAME_PUZZLES_PZ_ITEMTOGGLE_H
