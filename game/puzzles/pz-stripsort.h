// PuzzleStripSort: a picture cut into strips that stand side by side in a
// shuffled order. A left click picks a strip up (a marker shows over it),
// a click on another strip makes the two glide into each other's places in
// 0.6 s, and a click on the picked strip puts it down again. When the
// strips stand left to right in the order of their Strip lines, every
// strip shows its solved picture and the puzzle reports itself solved.
// The order is only checked when a swap has ended, so a shuffle that comes
// out in order waits for a swap.
//
// Its definition file:
//   Strip <picture> [<solved picture>]   a strip, left to right
//   StripOffset <x> <y>                  where the row starts (plus Offset)
//   StripSeparation <pixels>             the gap between strips
//   StripHighlight <picture>             the marker over the picked strip
//   SfxPickUp <sound>
//   SfxSwap <sound>
// and the common puzzle keywords. A puzzle needs at least two strips.
#ifndef GAME_PZ_STRIPSORT_H
#define GAME_PZ_STRIPSORT_H

#include "ho/modes/puzzlemode.h"

class PuzzleStrip {
public:
    PuzzleStrip();
    virtual ~PuzzleStrip();

    SpritePtr m_pSprite;
    KEL::String m_sSolvedImage;
    KEL::String m_sImage;
};

class PuzzleStripSort : public PuzzleMode {
public:
    enum { STATE_IDLE = 0, STATE_SWAPPING = 1, STATE_SOLVED = 2 };
    enum { STRIP_Z = 10, MOVING_Z = 11, HIGHLIGHT_Z = 12 };
    // A moving strip arrived (the strip is the data).
    enum { CB_ARRIVED = 0 };
    // The most strips a definition may give.
    enum { MAX_STRIPS = 256 };

    // The first file of the list is the definition file; an empty list
    // raises the list's index error.
    PuzzleStripSort(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleStripSort();

    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Every entry of the arrangement equals its index.
    virtual bool isSolved();

    KEL::List<PuzzleStrip*> const& getStrips() const { return m_lStrips; }
    KEL::List<int> const& getArrangement() const { return m_lArrangement; }
    PuzzleStrip* getPickedStrip() const { return m_pPickedStrip; }
    SpritePtr getHighlight() const { return m_pHighlight; }
    int getState() const { return m_nState; }

protected:
    KEL::String m_sDefinitionFile;
    KEL::List<PuzzleStrip*> m_lStrips; // owned
    PuzzleStrip* m_pPickedStrip;
    // Kept in step with the strips list through the swaps: the puzzle is
    // solved exactly when entry i is i for every i.
    KEL::List<int> m_lArrangement;
    KEL::String m_sHighlightImage;
    SpritePtr m_pHighlight;
    Point m_ptStripOffset;
    int32_t m_nSeparation;
    int32_t m_nState;
    int32_t m_nMoving;
    KEL::SmartPtr<SoundSample> m_pSfxPickUp;
    KEL::SmartPtr<SoundSample> m_pSfxSwap;

private:
    void shuffleAndLayOut();
    void swapWith(PuzzleStrip* pClicked);
    // A sprite of the marker picture (none without a StripHighlight line).
    SpritePtr makeMarker(Point const& at, int nZOrder);
    void removeHighlight();
};

#endif // GAME_PZ_STRIPSORT_H
