// PuzzleRoseMemory: the covered-pairs memory in which a wrong try moves the
// pieces. A matched pair fades away where it lies; an unmatched pair is not
// turned back in place: the two pieces fly along arcs to each other's
// places and land face down there. Once every pair is found the last piece
// is uncovered and the puzzle reports itself solved in the same frame.
//
// It reads the memory's definition keywords, and one of its own:
//   SfxSwap <sound>     played when a swap starts (silent without it)
#ifndef GAME_PZ_ROSEMEMORY_H
#define GAME_PZ_ROSEMEMORY_H

#include "ho/puzzles/pz-memory.h"

class PuzzleRoseMemory : public PuzzleMemory {
public:
    // Two pieces flying to each other's places; clicks are not taken.
    enum { STATE_SWAPPING = 4 };
    // Depths of the two flying faces and of a face that has landed.
    enum { FIRST_FLIGHT_Z = 10072, SECOND_FLIGHT_Z = 10073, LANDED_Z = 10070 };
    // The swap's callbacks: a piece landed (data: the piece), the swap over.
    enum { CB_PIECE_LANDED = 0, CB_SWAP_DONE = 1 };

    PuzzleRoseMemory(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleRoseMemory();

    virtual void onUpdate(float fSeconds);
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Sends the two turned pieces to each other's places.
    virtual void swapPieces();

    float getSwapTime() const { return m_fSwapTime; }
    SoundSample* getSwapSound() const { return m_pSfxSwap.getObject(); }

protected:
    // The turned pair matched: both marked, their faces fading out, the
    // count of pairs found one higher.
    void fadeMatchedPair();
    // The reveal timer of two turned pieces; true once it has run out.
    bool revealOver(float fSeconds);

    float m_fSwapTime;
    KEL::SmartPtr<SoundSample> m_pSfxSwap;
};

#endif // GAME_PZ_ROSEMEMORY_H
