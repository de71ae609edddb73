// PuzzlePatternMatch: a search in stages. Each stage (a match group) shows
// one pattern picture in which hidden spots are to be found; a press of any
// button on a spot of the stage shows its item with a short pop, lights the
// overlay of the same index and counts up the found-of-total counter. When
// every spot of the stage is found its items fade away and the next
// stage's picture fades in; after the last stage the puzzle reports itself
// solved. Every picture stands at the puzzle's Offset: pattern, item and
// overlay pictures carry their layout in their canvas.
//
// Its definition file:
//   MatchGroup <pattern> <x> <y> <item> ...   a stage; its counter centred
//                                             at (x, y) plus Offset
//   FoundGroupOverlays <picture> ...          overlays shared by all stages
//   SfxMatch <sound>
//   SfxMatchGroup <sound>
// and the common puzzle keywords. The counter's text is the string
// "patternmatch::fmt" with its two number placeholders filled with the
// items found and the items of the stage.
#ifndef GAME_PZ_PATTERNMATCH_H
#define GAME_PZ_PATTERNMATCH_H

#include "ho/modes/puzzlemode.h"

class MatchGroup {
public:
    MatchGroup();
    virtual ~MatchGroup();

    SpritePtr m_pPattern;
    // In definition order; the index selects the overlay.
    KEL::List<SpritePtr> m_lItems;
    KEL::List<SpritePtr> m_lItemsLeft;
    // In the order found.
    KEL::List<SpritePtr> m_lItemsFound;
    Point m_ptCounter;
};

class PuzzlePatternMatch : public PuzzleMode {
public:
    enum { PATTERN_Z = 10, OVERLAY_Z = 11, ITEM_Z = 12, COUNTER_Z = 13 };
    // Bounds of a definition.
    enum { MAX_GROUPS = 256, MAX_ITEMS = 256, MAX_OVERLAYS = 256 };

    // The first file of the list is the definition file.
    PuzzlePatternMatch(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles);
    virtual ~PuzzlePatternMatch();

    // Presses are never consumed, except once the ending runs.
    virtual bool onMouseButtonDown(int nButton, int nX, int nY);
    virtual void onInit();
    virtual void onCallback(int nId, void* pData);
    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);
    // Shows the current stage, or reports solved after the last one.
    virtual void startGroup();
    // The counter's text of the current stage, centred on its point.
    virtual void updateCounter();

    int getCurrentGroup() const { return m_nCurrentGroup; }
    KEL::List<MatchGroup*> const& getGroups() const { return m_lGroups; }
    KEL::List<SpritePtr> const& getOverlays() const { return m_lOverlays; }
    KEL::SmartPtr<Label> getCounter() const { return m_pCounter; }

protected:
    int32_t m_nCurrentGroup;
    KEL::List<MatchGroup*> m_lGroups; // owned
    KEL::String m_sDefinitionFile;
    KEL::List<SpritePtr> m_lOverlays;
    KEL::SmartPtr<Label> m_pCounter;
    KEL::SmartPtr<SoundSample> m_pSfxMatch;
    KEL::SmartPtr<SoundSample> m_pSfxMatchGroup;
};

#endif // GAME_PZ_PATTERNMATCH_H
