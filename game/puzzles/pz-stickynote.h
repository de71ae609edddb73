// PuzzleStickyNote: the group swap with notes. A picked note's glow fades
// in; a second note of the same group glows too, then both glide to each
// other's place at SPEED pixels per second and their glows fade out. A
// counter picture shows how many notes of the group sit in an accepted
// place. Once every group is right, all glows light one second later and
// the puzzle is solved one second after that.
//
// Definition keywords beyond the group swap's (any case):
//   Item <image> [<wrong image>]   the group swap's item, with its glow: a
//                                  copy of the group's highlight picture,
//                                  which must come before the group's items
//   ItemHighlight <image> <x> <y>  the group swap's highlight; the glows
//                                  stand at the notes' places plus (x, y)
//   CorrectCounterPrefix <prefix>  after a group's items: the counter
//                                  pictures <prefix>00 to <prefix>NN for
//                                  the group's N notes (two digits at least)
#ifndef GAME_PUZZLES_PZ_STICKYNOTE_H
#define GAME_PUZZLES_PZ_STICKYNOTE_H

#include "game/puzzles/pz-groupswap.h"

// A group of notes: its swap waits for the second note.
class SNSwapGroup : public TargetSwapGroup {
public:
    SNSwapGroup();
    virtual ~SNSwapGroup();
};

// A note with its glow.
class SNSwapItem : public GlowSwapItem {
public:
    SNSwapItem();
    virtual ~SNSwapItem();
};

class PuzzleStickyNote : public PuzzleGroupSwap {
public:
    // The puzzle's own callback ids.
    enum {
        CB_SWAP_ENDED = CB_TARGET_SWAP_ENDED, // data: the group; the target's glow has faded out
        CB_GLOW = CB_GLOW_LIT,                // data: a note; it lights its glow
        CB_REPORT = CB_GLOWS_REPORT,          // solved
        CB_TARGET_LIT = CB_TARGET_READY,      // data: the group; the glide starts
        CB_ARRIVED = CB_TARGET_ARRIVED        // data: the group; the glows fade out
    };
    enum { COUNTER_Z = 156 };
    static constexpr float SPEED = 500.0f;     // pixels per second of a glide
    static constexpr float FADE_TIME = 0.15f;  // a glow fading in or out
    static constexpr float GLOW_DELAY = 1.0f;  // all right to the glows lit
    static constexpr float REPORT_DELAY = 2.0f; // all right to solved

    PuzzleStickyNote(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleStickyNote();

    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual SwapGroupPtr createGroup();
    virtual SwapItemPtr createItem();
    // Whether the group is right (the counter shows its count); nothing
    // is started here.
    virtual bool checkGroupSolved(SwapGroupPtr pGroup);
    // Shows the counter picture of the group's right count.
    virtual bool isGroupCorrect(SwapGroupPtr pGroup);
    // Marks every item; once every group is right the glows and the report
    // are set off.
    virtual void checkSolved();
    virtual void selectItem(SwapItemPtr pItem);
    virtual void deselectItem(SwapItemPtr pItem);
    virtual void swapItems(SwapItemPtr pClicked);
    virtual void animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB);

    Point getHighlightOffset() const { return m_ptHighlightOffset; }
    KEL::List<SpritePtr> const& getCounterSprites() const { return m_lCounterSprites; }
    static SpritePtr glowOf(SwapItemPtr const& pItem) { return glowSprite(pItem); }

protected:
    // The glows of the two notes sink back under the notes.
    virtual void onTargetArrived(TargetSwapGroup* pGroup);

    Point m_ptHighlightOffset;
    KEL::List<SpritePtr> m_lCounterSprites; // entry k shows the count k
};

#endif // GAME_PUZZLES_PZ_STICKYNOTE_H
