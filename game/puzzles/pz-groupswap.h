// PuzzleGroupSwap: places and pieces. A puzzle holds groups; a group is a
// row of containers (named places with a picture each) and as many items,
// one in each container. An item is right while it sits in a container
// whose name it accepts. At the start every group is shuffled so that as
// few items as possible are right. A click selects an item (its highlight
// shows under it), a click on another item of the same group swaps the two
// with a slide, a click on the selected item drops the selection. Right
// items show their correct picture, wrong ones their wrong picture; a
// container may change its picture while its item is right. A right group
// pops and fades; when every group is right the puzzle is solved.
//
// Definition keywords (any case; other lines go to the common keywords):
//   Group                          a new group (the lines below belong to it)
//   RandomizeContainers            its containers stand at shuffled places
//   Container <image> <name> [<image when right>]
//   ContLocation <x> <y>, ItemLocation <x> <y>
//   Item <image> [<wrong image>]   (the wrong picture defaults to the
//                                   correct one at half opacity)
//   ItemContainer <name>           a container name the last item accepts
//   ItemHighlight <image>          after an Item: that item's; else the group's
//   SfxPickUp <sound>, SfxSwap <sound>
// A group needs as many containers, container places and item places as
// it has items, and a highlight for every item; a file that breaks this is
// refused when it is read.
//
// The test tubes, sticky notes, flower box and buoys build on this class
// through its virtual operations.
#ifndef GAME_PUZZLES_PZ_GROUPSWAP_H
#define GAME_PUZZLES_PZ_GROUPSWAP_H

#include "ho/modes/puzzlemode.h"

class SwapGroup;

class SwapContainer : public KEL::RefCountedObject {
public:
    SwapContainer();
    virtual ~SwapContainer();

    KEL::String m_sName;
    SpritePtr m_pSprite;
    SpritePtr m_pCorrectSprite; // null when the line gives none
};

class SwapItem : public KEL::RefCountedObject {
public:
    SwapItem();
    virtual ~SwapItem();

    // Whether the item is right in a container of that name (exact match).
    bool accepts(KEL::String const& sContainer) const;

    SpritePtr m_pCorrectSprite;
    SpritePtr m_pWrongSprite;
    SpritePtr m_pHighlight; // null: the group's
    KEL::List<KEL::String> m_lContainers;
    bool m_bCorrect;
    Point m_ptPosition;
    KEL::SmartPtr<SwapGroup> pGroup;
};

class SwapGroup : public KEL::RefCountedObject {
public:
    SwapGroup();
    virtual ~SwapGroup();

    KEL::List<KEL::SmartPtr<SwapContainer> > m_lContainers;
    KEL::List<KEL::SmartPtr<SwapItem> > m_lItems; // item i sits in container i
    KEL::List<Point> m_lContainerLocations;
    KEL::List<Point> m_lItemLocations;
    SpritePtr m_pHighlight;
    KEL::SmartPtr<SwapItem> m_pSelected;
    bool m_bBusy;
    bool m_bRandomizeContainers;
};

// A group whose swap waits for its second item: the shared base of the
// test tubes', sticky notes' and buoys' groups (TTSwapGroup, SNSwapGroup,
// BuoySwapGroup), which are what those puzzles make.
class TargetSwapGroup : public SwapGroup {
public:
    TargetSwapGroup();
    virtual ~TargetSwapGroup();

    KEL::SmartPtr<SwapItem> m_pTarget; // the second item of the running swap
};

// An item with a glow: a copy of its group's highlight picture, z 102,
// transparent until used. The shared base of the test tubes' and sticky
// notes' items (TTSwapItem, SNSwapItem).
class GlowSwapItem : public SwapItem {
public:
    GlowSwapItem();
    virtual ~GlowSwapItem();

    KEL::SmartPtr<Sprite> m_pGlow;
};

typedef KEL::SmartPtr<SwapGroup> SwapGroupPtr;
typedef KEL::SmartPtr<SwapItem> SwapItemPtr;
typedef KEL::SmartPtr<SwapContainer> SwapContainerPtr;

class GroupSwapCtx : public PuzzleModeContext {
public:
    GroupSwapCtx();
    virtual ~GroupSwapCtx();

    SwapGroupPtr pGroup;
    SwapItemPtr pItem;
};

class PuzzleGroupSwap : public PuzzleMode {
public:
    // The id of an ended swap (data: the group), to the puzzle itself.
    enum { CB_SWAP_DONE = 0 };
    enum { HIGHLIGHT_Z = 102, ITEM_Z = 103, CONTAINER_Z = 153, MOVING_CLICKED_Z = 154, MOVING_SELECTED_Z = 155 };
    // Shuffles tried before the least-right arrangement is kept.
    enum { SHUFFLE_TRIES = 100 };
    // Most items of a group (a row of places on one screen).
    enum { MAX_ITEMS = 256 };
    // The steps of a swap that waits for its second item (data: the
    // group): it ended, the target is ready to move, both have arrived.
    // The steps of the lit ending (a glow, data: the item; the report).
    enum { CB_TARGET_SWAP_ENDED = 0, CB_GLOW_LIT = 1, CB_GLOWS_REPORT = 2, CB_TARGET_READY = 3, CB_TARGET_ARRIVED = 4 };
    enum { GLOW_Z = 102 };

    PuzzleGroupSwap(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    // Breaks the item-group links, so that nothing is kept alive.
    virtual ~PuzzleGroupSwap();

    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    // The definition, the containers placed, the items shuffled, a check.
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual SwapGroupPtr createGroup();
    virtual SwapItemPtr createItem();
    virtual void placeContainers();
    virtual void shuffleGroups();
    virtual void placeItem(SwapItemPtr pItem, Point const& point);
    // True for a right group, after starting its pop-and-fade.
    virtual bool checkGroupSolved(SwapGroupPtr pGroup);
    virtual bool isGroupCorrect(SwapGroupPtr pGroup);
    virtual void markItemCorrect(SwapItemPtr pItem);
    virtual void markItemWrong(SwapItemPtr pItem);
    // Marks every item anew, shows the highlights; solved when all are right.
    virtual void checkSolved();
    virtual void selectItem(SwapItemPtr pItem);
    virtual void deselectItem(SwapItemPtr pItem);
    virtual void swapItems(SwapItemPtr pClicked);
    virtual void animateSwap(SwapItemPtr pItemA, SwapItemPtr pItemB);

    // The items in the containers' order with as few right as found: up to
    // SHUFFLE_TRIES shuffles of the list (each of the last result), stopping
    // at one with none right; the first of equal ones is kept. The right
    // counts of the tries go to plTries when it is given.
    static KEL::List<SwapItemPtr> leastRightOrder(KEL::List<SwapItemPtr> const& lItems,
                                                  KEL::List<SwapContainerPtr> const& lContainers,
                                                  KEL::List<int>* plTries = nullptr);
    // How many items stand in a container they accept.
    static int countRight(KEL::List<SwapItemPtr> const& lItems, KEL::List<SwapContainerPtr> const& lContainers);

    KEL::List<SwapGroupPtr> const& getGroups() const { return m_lGroups; }
    bool isSolvedReported() const { return m_nSolved == 1; }
    // False while a variant's swap or ending holds the input.
    bool isReady() const { return m_bReady; }
    // The picture the item shows now.
    static SpritePtr shownSprite(SwapItemPtr pItem);

protected:
    // Whether every item needs a highlight picture (its own or its
    // group's); a variant that shows none says no.
    virtual bool itemsNeedHighlights() const { return true; }
    // The group's highlight for the item (its own, else the group's).
    static SpritePtr highlightOf(SwapItemPtr pItem);
    // The sprite of an image token over a private copy of the image.
    SpritePtr makeSprite(KEL::String const& sImage, int nZOrder);
    // The sprite a click must hit to take the item (the one it shows).
    virtual SpritePtr clickableSprite(SwapItemPtr pItem) { return shownSprite(pItem); }
    // The picture of the item on screen now: its correct one while that is
    // visible, else its wrong one.
    static SpritePtr visiblePicture(SwapItemPtr const& pItem);
    // The two items of a group trade places and list entries; the group is
    // busy and the swap sound plays (the variant animates the pictures).
    void exchange(SwapItemPtr pItemA, SwapItemPtr pItemB);
    // Marks the group's items by the containers they stand in; how many
    // are right.
    int markItems(SwapGroupPtr pGroup);
    // The group or item a callback's data names (null when none does).
    KEL::SmartPtr<TargetSwapGroup> targetGroupOf(void* pData) const;
    SwapItemPtr itemOf(void* pData) const;
    // Clears the targets of running swaps (for a variant's destructor).
    void dropTargets();
    // A step of a swap that waits for its target: READY starts the
    // exchange, ARRIVED drops both items and waits for the target's look
    // (lookOf) to settle, ENDED frees the input and checks the puzzle.
    // Steps without both items of their group do nothing.
    void stepTargetSwap(int nId, void* pData, SpritePtr (*lookOf)(SwapItemPtr const&));
    // Before both items of an arrived swap are dropped.
    virtual void onTargetArrived(TargetSwapGroup*) {}
    // After the group swap's Item line: the new item's glow, a transparent
    // copy of its group's highlight at the item's place plus the offset;
    // without a group highlight the line fails with the message.
    void addGlow(KEL::String const& sMissing, ScriptReaderContext* pContext, Point const& offset,
                 KEL::TokenFileReader* pReader);
    static SpritePtr glowSprite(SwapItemPtr const& pItem);
    // Marks every item; once every group is right (the first time), input
    // stops for good and the glows light: the first after fFirst seconds,
    // each next one fStep later; the report follows fReportGap after the
    // last glow's time.
    void lightGlowsWhenSolved(float fFirst, float fStep, float fReportGap);
    // The lit ending's steps (a glow shown at its item's place plus the
    // offset, the report), then the target swap's.
    void stepGlowSwap(int nId, void* pData, Point const& glowOffset);

    int32_t m_nSolved;
    bool m_bReady;
    bool m_bLighting; // the glows of the ending have been set off
    KEL::List<SwapGroupPtr> m_lGroups;
    KEL::String m_sDefinitionFile;
    KEL::SmartPtr<SoundSample> m_pSfxPickUp;
    KEL::SmartPtr<SoundSample> m_pSfxSwap;
    // Where each group's Group line stands, for the errors of the group.
    KEL::List<KEL::String> m_lGroupLines;
};

#endif // GAME_PUZZLES_PZ_GROUPSWAP_H
