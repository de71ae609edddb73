// PuzzleFlowerbox: the group swap with items in highlighting groups. An
// item shows its correct look only while every item of its highlighting
// group sits in an accepted place; then the whole highlighting group
// lights together, the match sound plays, and its items can no longer be
// picked. Solved when every highlighting group of every group is lit.
//
// Definition keywords beyond the group swap's (any case):
//   HighlightingGroup              a new highlighting group of the group;
//                                  the Item lines below join it
//   Item <image> [<wrong image>]   the group swap's item, in the
//                                  highlighting group opened last
//   SfxMatch <sound>               played when highlighting groups light
#ifndef GAME_PUZZLES_PZ_FLOWERBOX_H
#define GAME_PUZZLES_PZ_FLOWERBOX_H

#include "game/puzzles/pz-groupswap.h"

class FlowerboxHighGroup : public KEL::RefCountedObject {
public:
    FlowerboxHighGroup();
    virtual ~FlowerboxHighGroup();

    KEL::List<SwapItemPtr> m_lMembers; // in file order
    bool m_bComplete;                  // every member right at the last check
};

typedef KEL::SmartPtr<FlowerboxHighGroup> FlowerboxHighGroupPtr;

class FlowerboxGroup : public SwapGroup {
public:
    FlowerboxGroup();
    virtual ~FlowerboxGroup();

    KEL::List<FlowerboxHighGroupPtr> lHighlightingGroups;
};

class PuzzleFlowerbox : public PuzzleGroupSwap {
public:
    PuzzleFlowerbox(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleFlowerbox();

    // Picks, drops or swaps the unlit item hit; the frame never sees it.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    virtual SwapGroupPtr createGroup();
    // Lights the complete highlighting groups, shows the others wrong;
    // true when all are complete.
    virtual bool checkGroupSolved(SwapGroupPtr pGroup);
    virtual bool isGroupCorrect(SwapGroupPtr pGroup);
    // Only the flag: the looks are the highlighting group's business.
    virtual void markItemCorrect(SwapItemPtr pItem);
    virtual void markItemWrong(SwapItemPtr pItem);

protected:
    KEL::SmartPtr<SoundSample> m_pSfxMatch;
};

#endif // GAME_PUZZLES_PZ_FLOWERBOX_H
