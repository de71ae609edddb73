// PuzzleBuoys: the group swap with buoys. A picked buoy cross-fades to its
// selected look; a second buoy of the same group shows its selected look
// at once, and the two float to each other's place above the other buoys
// at SPEED pixels per second, then both cross-fade back. A tilted label
// counts the buoys in an accepted place ("PZBuoysCounter": the count, then
// the number of buoys of all groups). Buoys never show during play
// whether they are right: once every buoy of every group is, the correct
// looks fade in together and the ending starts at once.
//
// Definition keywords beyond the group swap's (any case):
//   Item <image> [<normal look> [<selected look>]]
//     with one image the normal look is that image at half opacity; a buoy
//     without a selected look shows its normal look when picked
// Buoys use no highlight pictures.
#ifndef GAME_PUZZLES_PZ_BUOYS_H
#define GAME_PUZZLES_PZ_BUOYS_H

#include "engine/ui/label.h"
#include "game/puzzles/pz-groupswap.h"

// A group of buoys: its swap waits for the second buoy.
class BuoySwapGroup : public TargetSwapGroup {
public:
    BuoySwapGroup();
    virtual ~BuoySwapGroup();
};

class BuoySwapItem : public SwapItem {
public:
    BuoySwapItem();
    virtual ~BuoySwapItem();

    SpritePtr m_pSelectSprite; // z 102, transparent except while picked or swapping
};

class PuzzleBuoys : public PuzzleGroupSwap {
public:
    // The puzzle's own callback ids.
    enum {
        CB_SWAP_ENDED = CB_TARGET_SWAP_ENDED, // data: the group; the target's selected look has faded out
        CB_ARRIVED = CB_TARGET_ARRIVED        // data: the group; both buoys cross-fade back
    };
    enum { SELECT_Z = 102, FLOATING_Z = 10070, COUNTER_Z = 10070 };
    enum { COUNTER_X = 283, COUNTER_Y = 546 };
    static constexpr float SPEED = 400.0f;      // pixels per second of a swap
    static constexpr float FADE_TIME = 0.5f;    // a cross-fade of pick and drop
    static constexpr float TARGET_FADE = 0.15f; // the target's normal look fading out
    static constexpr float COUNTER_ANGLE = -7.0f;

    PuzzleBuoys(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleBuoys();

    // The counter label, then the group swap's start.
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual SwapGroupPtr createGroup();
    virtual SwapItemPtr createItem();
    // For a right group: its correct looks fade in; true.
    virtual bool checkGroupSolved(SwapGroupPtr pGroup);
    // Only the flag: a buoy keeps its normal look during play.
    virtual void markItemCorrect(SwapItemPtr pItem);
    virtual void markItemWrong(SwapItemPtr pItem);
    // Marks every buoy and sets the counter; once every group is right the
    // correct looks fade in and the ending starts.
    virtual void checkSolved();
    virtual void selectItem(SwapItemPtr pItem);
    virtual void deselectItem(SwapItemPtr pItem);
    virtual void swapItems(SwapItemPtr pClicked);
    virtual void animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB);

    KEL::SmartPtr<Label> getCounterLabel() const { return m_pCounterLabel; }
    static SpritePtr selectLookOf(SwapItemPtr const& pItem);

protected:
    virtual bool itemsNeedHighlights() const { return false; }
    // A buoy is taken by its normal look, whether it is right or not.
    virtual SpritePtr clickableSprite(SwapItemPtr pItem) { return pItem->m_pWrongSprite; }
    // Fades the sprite from one alpha to another when the mode holds it.
    void fadeIfShown(SpritePtr const& pSprite, float fFrom, float fTo, float fSeconds);

    KEL::SmartPtr<Label> m_pCounterLabel;
};

#endif // GAME_PUZZLES_PZ_BUOYS_H
