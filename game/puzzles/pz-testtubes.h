// PuzzleTestTubes: the group swap with tubes standing in a rack. A picked
// tube rises by the lift offset while its glow fades in; a second tube of
// the same group rises too, then both glide to each other's place at
// SPEED pixels per second, sink back and lose their glow. Once every group
// is right, the glows of the tubes light one after another, GLOW_STEP
// seconds apart, and the puzzle is solved GLOW_STEP seconds after the last.
//
// Definition keywords beyond the group swap's (any case):
//   Item <image> [<wrong image>]   the group swap's item, with its glow: a
//                                  copy of the group's ItemHighlight picture,
//                                  which must come before the group's items
//   TubesMovement <dy> <dx>        the lift (default 0 -20: 20 pixels up)
// An item's own ItemHighlight has no effect here.
#ifndef GAME_PUZZLES_PZ_TESTTUBES_H
#define GAME_PUZZLES_PZ_TESTTUBES_H

#include "game/puzzles/pz-groupswap.h"

// A row of tubes: its swap waits for the second tube.
class TTSwapGroup : public TargetSwapGroup {
public:
    TTSwapGroup();
    virtual ~TTSwapGroup();
};

// A tube with its glow.
class TTSwapItem : public GlowSwapItem {
public:
    TTSwapItem();
    virtual ~TTSwapItem();
};

class PuzzleTestTubes : public PuzzleGroupSwap {
public:
    // The puzzle's own callback ids.
    enum {
        CB_SWAP_ENDED = CB_TARGET_SWAP_ENDED, // data: the group; the target's glow has settled
        CB_GLOW = CB_GLOW_LIT,                // data: the tube; it lights its glow
        CB_REPORT = CB_GLOWS_REPORT,          // GLOW_STEP after the last glow: solved
        CB_TARGET_RAISED = CB_TARGET_READY,   // data: the group; the exchange starts
        CB_EXCHANGED = CB_TARGET_ARRIVED      // data: the group; both tubes sink
    };
    enum { MOVING_Z = 102 };
    static constexpr float SPEED = 300.0f;    // pixels per second of the exchange
    static constexpr float LIFT_TIME = 0.15f; // a rise, a sink, a glow's fade
    static constexpr float GLOW_STEP = 0.33f;

    PuzzleTestTubes(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleTestTubes();

    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual SwapGroupPtr createGroup();
    virtual SwapItemPtr createItem();
    // Whether the group is right; nothing is started here.
    virtual bool checkGroupSolved(SwapGroupPtr pGroup);
    // Marks every item; once every group is right the glows are lit in turn.
    virtual void checkSolved();
    virtual void selectItem(SwapItemPtr pItem);
    virtual void deselectItem(SwapItemPtr pItem);
    virtual void swapItems(SwapItemPtr pClicked);
    virtual void animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB);

    Point getLift() const { return m_ptLift; }
    static SpritePtr glowOf(SwapItemPtr const& pItem) { return glowSprite(pItem); }

protected:
    // Both pictures of the tube (those in the mode) and its glow moved
    // from its place by the offset over LIFT_TIME; the glow fades too.
    void raise(SwapItemPtr pTube, Point const& offset, float fFromAlpha, float fToAlpha);

    Point m_ptLift;
};

#endif // GAME_PUZZLES_PZ_TESTTUBES_H
