// TAVPzHo: the game's hidden-object puzzle. A small scene played inside the
// puzzle frame whose things to find come in groups, of which at most three
// are open at a time. Each open group shows a black silhouette of its first
// item on the left panel; a found item flies in an arc to its silhouette and
// fades. When a group has no item left its silhouette lights up, dims and
// goes, and the next group of the scene opens in its place. Items of groups
// not open yet are wrong clicks. Solved once no group is open and no item is
// being processed.
//
// Scene-script keywords of its own (the scene engine's and the common
// puzzle keywords apply as well):
//   Background <image> [<x> <y> <z>]   the background (at the offset, z 1)
//   StartDescendingLayer <n>           the following items get layers n,
//                                      n - 1, ...
// and three item commands: "dialog <key...>", "dialogpopup <popup>
// <key...>", "dialogpopupoffset <popup> <x> <y> <key...>", each a talk
// dialog that the command waits for.
#ifndef GAME_PUZZLES_PZ_TAV_HO_H
#define GAME_PUZZLES_PZ_TAV_HO_H

#include "ho/puzzles/pz-hocore.h"

class TalkDialog;

class TAVPzHoItem : public HOItem {
public:
    TAVPzHoItem();
    virtual ~TAVPzHoItem();

    bool m_bActive; // its group has been opened
};

class TAVPzHoGroup : public HOGroup {
public:
    TAVPzHoGroup();
    virtual ~TAVPzHoGroup();

    Point m_ptIconHome;
    SpritePtr m_pIcon; // the silhouette, null until the group opens
};

class TAVPzHo : public PzHoCore {
public:
    // The group-done callback (data: the group).
    enum { CB_GROUP_DONE = 3004 };
    enum { OPEN_GROUPS = 3, ICON_Z = 10080, FLIGHT_Z = 10080, HINT_Z = 111, BACKGROUND_Z = 1 };
    // The silhouette cells of the panel's paper: n-th at (22, 212 + 80 n)
    // to (122, 282 + 80 n), the last ending 20 rows above the paper's
    // bottom edge; the frame's tip stands on the paper above the first
    // (four lines of it at the tip's size).
    enum { CELL_LEFT = 22, CELL_RIGHT = 122, CELL_TOP = 212, CELL_BOTTOM = 282, CELL_STEP = 80 };

    TAVPzHo(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~TAVPzHo();

    virtual void onInit();
    // The scene's update, then 501 while solved and not yet ending.
    virtual void onUpdate(float fSeconds);
    virtual bool onKeyDown(int nKey, int nModifiers);
    virtual void onCallback(int nId, void* pData);
    virtual void runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    virtual bool isCommandWord(KEL::String const& sWord);
    virtual void onItemClicked(HOItemPtr pItem);
    virtual void onItemFound(HOItemPtr pItem);
    virtual HOItemPtr createItem();
    virtual HOGroupPtr createGroup();
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    virtual bool isHintable(HOItemPtr pItem);
    // The brush stroke over the item.
    virtual void showHint(HOItemPtr pItem);
    // The scene engine's hint effect: here the brush stroke.
    virtual void playItemCopyEffect(HOItemPtr pItem);
    virtual bool isSolved();

    // Pushes the talk dialog of an item's dialog command; its end (3000)
    // ends the command.
    virtual void showTalkDialog(TalkDialog* pDialog, HOItemPtr pItem);

    virtual bool areAllItemsActive(KEL::SmartPtr<TAVPzHoGroup> pGroup);
    virtual bool isGroupFound(HOGroupPtr pGroup);

    void refillActiveGroups();
    void createGroupIcons();
    void startGroupDoneEffect(KEL::SmartPtr<TAVPzHoGroup> pGroup);
    void onGroupDone(KEL::SmartPtr<TAVPzHoGroup> pGroup);

    HOGroupList const& getActiveGroups() const { return m_lActiveGroups; }
    HOItemList const& getAllItems() const { return m_lAllItems; }
    HOItemPtr getProcessingItem() const { return m_pProcessingItem; }

protected:
    HOGroupList m_lActiveGroups;
    Point m_ptFreedIconPos;
    bool m_bIconFreed;
    bool m_bDescendingLayers;
    int32_t m_nNextLayer;
};

#endif // GAME_PUZZLES_PZ_TAV_HO_H
