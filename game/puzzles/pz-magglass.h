// PuzzleMagGlass: a hidden-object scene searched under the scene engine's
// magnifying glass (the scene script's MagGlass line) for a counted number
// of things. The game frame's left panel shows how many are still to find
// (the text "magglass::diamonds_ui_text" with its number); every find pops
// the item up to 1.8 times its size and back in the middle of the picture,
// fades it out and lowers the count; the puzzle is solved at 0. Every item
// can be found from the start.
//
// Its scene script is a scene script with one keyword more:
//   FindTotal <n>      the things to find (0 to 10000); without it (or with
//                      0) every hidden object of the find list
// and three item commands: "dialog <key...>", "dialogpopup <picture>
// <key...>" and "dialogpopupoffset <picture> <x> <y> <key...>", a talk
// dialog that the command waits for. Its hint is the brush stroke over a
// hintable item still in the scene.
#ifndef GAME_PUZZLES_PZ_MAGGLASS_H
#define GAME_PUZZLES_PZ_MAGGLASS_H

#include "ho/puzzles/pz-hocore.h"

class PuzzleMagGlass : public PzHoCore {
public:
    enum { MAX_FIND_TOTAL = 10000 };
    // z of the hint's stroke.
    enum { STROKE_Z = 111 };

    PuzzleMagGlass(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzleMagGlass();

    virtual void onInit();
    virtual void onEnd();
    virtual void onSuspend();
    // The glass goes on (the scene's own activation does not run).
    virtual void onActivated();
    // 501 every frame once solved, until the ending starts.
    virtual void onUpdate(float fSeconds);
    // Keys are swallowed once the ending runs.
    virtual bool onKeyDown(int nKey, int nModifiers);
    // Ids 0 to 4 are the puzzle's own and go no further.
    virtual void onCallback(int nId, void* pData);
    virtual void runCommand(HOItemPtr pItem, KEL::List<KEL::String>& lTokens);
    virtual void onItemClicked(HOItemPtr pItem);
    virtual void onItemFound(HOItemPtr pItem);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // The brush stroke over the item.
    virtual void playItemCopyEffect(HOItemPtr pItem);
    virtual bool isSolved();
    // The count in the game frame's panel (nothing in any other frame).
    virtual void updateCounterText();

    int getRemaining() const { return m_nRemaining; }

protected:
    virtual bool isCommandWord(KEL::String const& sWord);
    // The glass on or off, shown or hidden at once.
    void switchGlass(bool bOn);

    int32_t m_nRemaining;
};

#endif // GAME_PUZZLES_PZ_MAGGLASS_H
