// The case list "cases.txt" and the records read from it: for each of the
// game's cases the totals its score popup shows (keys, ribbons, puzzles),
// the steps its map walks through in order, and its journal chapters.
//
// A case's place in the file (0 to 4) is its identity everywhere: its book
// on the shelf, its progress record in the player's profile and, plus one,
// the case number in resource and text names. The records belong to the
// reader (the case selection screen) and live as long as it does; the map,
// the journal and the score popup only borrow a Case*.
#ifndef GAME_MENUS_CASELIST_H
#define GAME_MENUS_CASELIST_H

#include "engine/gfx/scriptreader.h"
#include "kel/str.h"

#include <stdint.h>

// One step of a case.
struct CaseNode {
    // What the map does at the step.
    enum Kind {
        // Plays the movies of the arguments in one video cutscene.
        KIND_VIDEO = 0,
        // Argument 0 the map picture, 1 the base name of the location's
        // button, 2 and further pictures and animations over the map.
        KIND_LOCATION = 1,
        // Argument 0 the scene the play mode loads.
        KIND_SCENE = 2,
        // Arguments 0 and 1 name the chapter text; one more chapter
        // becomes readable in the journal.
        KIND_CHAPTER = 3,
        // The oldest readable chapter leaves the journal.
        KIND_RETIRE_CHAPTER = 4
    };

    CaseNode() : m_nKind(0) {}

    // The tokens after the kind, in order.
    KEL::List<KEL::String> m_lArgs;
    int32_t m_nKind;
};

// A journal chapter: the three '|'-separated fields of its text.
struct JournalChapter {
    KEL::String m_sLeftTitle;
    KEL::String m_sRightTitle;
    KEL::String m_sText;
};

// One case; owns its nodes and chapters.
struct Case {
    Case() : m_nKeys(0), m_nRibbons(0), m_nPuzzles(0) {}
    ~Case();
    Case(Case const&) = delete;
    Case& operator=(Case const&) = delete;

    KEL::List<CaseNode*> m_lNodes;
    KEL::List<JournalChapter*> m_lChapters;
    int32_t m_nKeys;
    int32_t m_nRibbons;
    int32_t m_nPuzzles;
};

// The state of one reading of the case list.
class CaseSelectionCtx : public ScriptReaderContext {
public:
    CaseSelectionCtx() : m_pCase(nullptr) {}
    // The case the following lines fill; null before the first "Case".
    Case* m_pCase;
};

// The reader of the case list, the script-reading half of the case
// selection screen. Commands (compared without regard to case; numbers
// read as atoi reads them; further tokens ignored):
//   Case                       a new case with totals 0
//   Puzzles N / Ribbons N / Keys N   a total of the current case
//   CaseNode kind args...      a step; kind 3 with a text under
//                              "jn_c<arg0>_<arg1>" also makes a chapter
// Templates and includes work as in every line script; anything else is
// "Unknown command". A total, step or chapter line before the first
// "Case" is refused.
class CaseList : public ScriptReader {
public:
    CaseList();
    virtual ~CaseList();

    // Reads the case list resource into the cases (after those already
    // read) with a fresh context.
    void readCases(char const* psName = "cases.txt");

    virtual bool processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader);

    // The cases in file order.
    KEL::List<Case*> const& getCases() const { return m_lCaseDefs; }
    // The case of the index, else null.
    Case* getCase(int nIndex) const;

protected:
    KEL::List<Case*> m_lCaseDefs;

private:
    CaseList(CaseList const&) = delete;
    CaseList& operator=(CaseList const&) = delete;
};

#endif // GAME_MENUS_CASELIST_H
