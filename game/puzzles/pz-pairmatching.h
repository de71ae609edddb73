// PuzzlePairMatching: grid after grid of pictures in which exactly two
// cells carry the same picture; the player clicks them one after the
// other. A found pair fades, shows the level's progress picture in place
// of the last one, and the next grid is dealt; the pair of the last grid
// solves the puzzle. A wrong second cell shows the incorrect marks for a
// second and clears the selection.
//
// Its definition file:
//   Item <picture>                    the pool of pictures (centred)
//   Level <picture>                   one grid; its progress picture at
//                                     the Offset read so far
//   GridWidth | GridHeight <pixels>   distance between cell centres
//   GridColumns | GridRows <n>
//   GridOffset <x> <y>                centre of the first cell (plus Offset)
//   RandomRotation <degrees> ...      angles a cell may stand at
//   Highlight | Correct | Incorrect <picture> [<alpha 0-255>]
//   SfxSelect | SfxMatch | SfxError | SfxLevelComplete <sound>
// and the common puzzle keywords. A grid needs at least two cells and one
// picture fewer than it has cells; a puzzle at least one Level and one
// RandomRotation angle.
#ifndef GAME_PZ_PAIRMATCHING_H
#define GAME_PZ_PAIRMATCHING_H

#include "ho/modes/puzzlemode.h"

class PairMatchItem {
public:
    PairMatchItem();
    virtual ~PairMatchItem();

    SpritePtr m_pSprite;
};

class PairMatchLevel {
public:
    PairMatchLevel();
    virtual ~PairMatchLevel();

    SpritePtr m_pSprite;
};

class PuzzlePairMatching : public PuzzleMode {
public:
    enum { CELL_Z = 10, MARK_Z = 11, LEVEL_Z = 10 };
    // The found pair's fade has run.
    enum { CB_LEVEL_DONE = 0 };
    // Bounds of a definition.
    enum { MAX_SIDE = 64, MAX_CELLS = 1024, MAX_ROTATIONS = 360 };

    // The first file of the list is the definition file.
    PuzzlePairMatching(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    // Deletes the remaining cells and levels.
    virtual ~PuzzlePairMatching();

    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    // Every press is consumed.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // No level remains.
    virtual bool isSolved();
    // Deals a new grid.
    virtual void startLevel();

    KEL::List<PairMatchItem*> const& getItems() const { return m_lItems; }
    KEL::List<PairMatchLevel*> const& getLevels() const { return m_lLevels; }
    KEL::List<ImagePtr> const& getItemImages() const { return m_lItemImages; }
    PairMatchItem* getPairA() const { return m_pPairA; }
    PairMatchItem* getPairB() const { return m_pPairB; }
    PairMatchItem* getSelected() const { return m_pSelected; }
    SpritePtr getHighlight() const { return m_pHighlight; }
    SpritePtr getLevelSprite() const { return m_pLevelSprite; }
    bool isLevelFinished() const { return m_bLevelFinished; }

protected:
    KEL::String m_sDefinitionFile;
    ImagePtr m_pHighlightImage;
    ImagePtr m_pCorrectImage;
    ImagePtr m_pIncorrectImage;
    Point m_ptGridOffset;
    int32_t m_nRows;
    int32_t m_nColumns;
    int32_t m_nCellWidth;
    int32_t m_nCellHeight;
    KEL::List<int> m_lRotations;
    KEL::List<ImagePtr> m_lItemImages;
    KEL::List<PairMatchLevel*> m_lLevels; // owned
    KEL::List<PairMatchItem*> m_lItems;   // owned
    PairMatchItem* m_pPairA;
    PairMatchItem* m_pPairB;
    PairMatchItem* m_pSelected;
    SpritePtr m_pHighlight;
    SpritePtr m_pLevelSprite;
    bool m_bLevelFinished;
    KEL::SmartPtr<SoundSample> m_pSfxSelect;
    KEL::SmartPtr<SoundSample> m_pSfxMatch;
    KEL::SmartPtr<SoundSample> m_pSfxError;
    KEL::SmartPtr<SoundSample> m_pSfxLevelComplete;

private:
    // A mark of the picture over the cell, fading out over a second.
    void addMark(ImagePtr const& pImage, PairMatchItem* pItem);
    void clearSelection();
    // Highlight, Correct and Incorrect: the picture centred, with its
    // whole-image alpha when the line gives one.
    ImagePtr readMarkImage(KEL::List<KEL::String>& lTokens);
};

#endif // GAME_PZ_PAIRMATCHING_H
