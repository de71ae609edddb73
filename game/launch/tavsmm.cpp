/*
 * Turns a puzzle's type name into a puzzle object linked to its frame, by way of two tables that
 * pair a name with a factory function. createMode cuts the name at its "%" signs and hands the
 * parts to makeFramedPuzzle, which looks up the puzzle first and then the frame, because a frame
 * is constructed around an existing puzzle. The static functions touch no launcher state, so
 * whoever calls makeFramedPuzzle directly must look after the frame it gets. Only createMode
 * stores the frame in m_frames, gives it the tip manager and names the puzzle.
 */
#include "game/launch/tavsmm.h"

#include "engine/app/gameapp.h"
#include "game/app/tavtipmanager.h"
#include "game/launch/tavpmcinstance.h"
#include "game/launch/tavpmctabbed.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/puzzles/pz-buoys.h"
#include "game/puzzles/pz-cigarsmemory.h"
#include "game/puzzles/pz-flowerbox.h"
#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-headline.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-magglass.h"
#include "game/puzzles/pz-pairmatching.h"
#include "game/puzzles/pz-patternmatch.h"
#include "game/puzzles/pz-radar.h"
#include "game/puzzles/pz-rect_differences.h"
#include "game/puzzles/pz-rosememory.h"
#include "game/puzzles/pz-rotationlock.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-stripsort.h"
#include "game/puzzles/pz-tav-ho.h"
#include "game/puzzles/pz-testtubes.h"
#include "ho/puzzles/pz-gridrotate.h"
#include "ho/puzzles/pz-jigsaw.h"
#include "ho/puzzles/pz-klotski.h"
#include "ho/puzzles/pz-lock.h"
#include "ho/puzzles/pz-matchstick.h"
#include "ho/puzzles/pz-memory.h"
#include "ho/puzzles/pz-oddoneout.h"
#include "ho/puzzles/pz-picturelogic.h"
#include "ho/puzzles/pz-removepairs.h"
#include "ho/puzzles/pz-tv.h"
#include "kel/callstack.h"
#include "kel/error.h"

namespace {

typedef PuzzleMode* (*PuzzleMaker)(char const* psTypeName, KEL::List<KEL::String> const& lFiles);

// Constructors have no address, so each puzzle class gets a small function of one common signature
// that the table can point to. Returning the new T as a PuzzleMode* also converts the pointer,
// which matters for a class where PuzzleMode is not the first base. A new engine needs a
// constructor taking the same two arguments.
template <class T>
PuzzleMode* make(char const* psTypeName, KEL::List<KEL::String> const& lFiles)
{
    return new T(psTypeName, lFiles);
}

struct Engine {
    char const* psName;
    PuzzleMaker maker;
};

// Tried in this order; the first name equal to the engine wins.
Engine const s_engines[] = {
    {"buoys", &make<PuzzleBuoys>},
    {"groupswap", &make<PuzzleGroupSwap>},
    {"flowerbox", &make<PuzzleFlowerbox>},
    {"cigarsmemory", &make<PuzzleCigarsMemory>},
    {"rosememory", &make<PuzzleRoseMemory>},
    {"patternmatch", &make<PuzzlePatternMatch>},
    {"stripsort", &make<PuzzleStripSort>},
    {"lock", &make<PzLock>},
    {"picturelogic", &make<PuzzlePictureLogic>},
    {"removepairs", &make<PuzzleRemovePairs>},
    {"rect_differences", &make<PuzzleRectDifferences>},
    {"matchstick", &make<PuzzleMatchstick>},
    // The scene puzzles: their PuzzleMode part is the mode.
    {"hiddenobject", &make<TAVPzHo>},
    {"magglass", &make<PuzzleMagGlass>},
    {"itemtoggle", &make<PuzzleItemToggle>},
    {"pairmatching", &make<PuzzlePairMatching>},
    {"jigsaw", &make<PuzzleJigsaw>},
    {"testtubes", &make<PuzzleTestTubes>},
    {"cabinet", &make<PuzzleOddOneOut>},
    {"radar", &make<PuzzleRadar>},
    {"headline", &make<PuzzleHeadline>},
    {"gridrotate", &make<PuzzleGridRotate>},
    {"klotski", &make<PuzzleKlotski>},
    {"memory", &make<PuzzleMemory>},
    {"tv", &make<PuzzleTV>},
    {"rotationlock", &make<PzRotationLock>},
    {"stickynote", &make<PuzzleStickyNote>},
};

template <class T>
PuzzleModeCustomizer* frame(ICallbackTarget* pHost, PuzzleMode* pPuzzle)
{
    return new T(pHost, pPuzzle);
}

struct Frame {
    char const* psKind;
    PuzzleModeCustomizer* (*maker)(ICallbackTarget* pHost, PuzzleMode* pPuzzle);
};

// Searched from the top with an exact comparison. createMode passes the kind in lower case, so an
// entry with a capital letter would not be found through it.
Frame const s_frames[] = {
    {"tabbed", &frame<TAVPMCTabbed>},           {"lobster", &frame<TAVPMCLobster>},
    {"siteplan", &frame<TAVPMCSiteplan>},       {"bricks", &frame<TAVPMCBricks>},
    {"candlestick", &frame<TAVPMCCandlestick>}, {"bizcards", &frame<TAVPMCBizcards>},
    {"chest", &frame<TAVPMCChest>},
};

} // namespace

TAVSMM::TAVSMM(GameMode* pOwner) : m_pTipManager(new TAVTipManager), m_pOwner(pOwner)
{
}

// The header only forward-declares the tip manager and the frame class. The destructor has to stay
// in this file, where both types are complete, for the delete and for the unique_ptr elements of
// m_frames.
TAVSMM::~TAVSMM()
{
    delete m_pTipManager;
    m_pTipManager = nullptr;
}

KEL::String TAVSMM::puzzleName(char const* psTypeName, char const* psInstance)
{
    // The first operand is made a KEL::String so that + joins text instead of adding pointers.
    // "Lock%Tabbed" and "a" give "Lock%Tabbed::a", and a null argument counts as empty text.
    return KEL::String(psTypeName ? psTypeName : "") + "::" + (psInstance ? psInstance : "");
}

KEL::List<KEL::String> TAVSMM::getEngineNames()
{
    KEL::List<KEL::String> lNames;
    for (Engine const& engine : s_engines)
        lNames.addTail(engine.psName);
    return lNames;
}

PuzzleMode* TAVSMM::makePuzzle(KEL::String const& sEngine, char const* psTypeName,
                               KEL::List<KEL::String> const& lDefinitionFiles)
{
    // The comparison is exact, so the engine must already be in lower case, as engineOf returns
    // it. The maker receives the type name untouched, frame part included.
    KEL_FUNC();
    for (Engine const& engine : s_engines)
        if (sEngine == engine.psName)
            return engine.maker(psTypeName, lDefinitionFiles);
    return nullptr;
}

PuzzleModeCustomizer* TAVSMM::makeFrame(KEL::String const& sKind, ICallbackTarget* pHost, PuzzleMode* pPuzzle)
{
    KEL_FUNC();
    for (Frame const& f : s_frames)
        if (sKind == f.psKind)
            return f.maker(pHost, pPuzzle);
    // A kind missing from the table is no error, unlike a missing engine, so the result is never
    // null.
    return new TAVPuzzleModeCustomizer(pHost, pPuzzle);
}

KEL::String TAVSMM::engineOf(char const* psTypeName)
{
    KEL::String sLower = KEL::String(psTypeName ? psTypeName : "").toLower();
    int nPercent = sLower.find("%");
    // find gives a negative index when there is no "%", and then the whole name is the engine. For
    // "Lock%Tabbed" the index is 4 and the result "lock".
    return nPercent < 0 ? sLower : sLower.left(nPercent);
}

PuzzleMode* TAVSMM::makeFramedPuzzle(char const* psTypeName, KEL::String const& sKind,
                                     KEL::List<KEL::String> const& lDefinitionFiles, ICallbackTarget* pHost,
                                     PuzzleModeCustomizer*& pFrame)
{
    KEL_FUNC();
    // Cleared before the lookup, so the caller never reads a stale frame pointer when null is
    // returned.
    pFrame = nullptr;
    PuzzleMode* pPuzzle = makePuzzle(engineOf(psTypeName), psTypeName, lDefinitionFiles);
    if (!pPuzzle)
        return nullptr;
    pFrame = makeFrame(sKind, pHost, pPuzzle);
    // The frame got the puzzle in its constructor; this call makes the link in the other
    // direction.
    pPuzzle->setCustomizer(pFrame);
    return pPuzzle;
}

SuspendableMode* TAVSMM::createMode(char const* psTypeName, char const* psInstance,
                                    KEL::List<KEL::String> const& lDefinitionFiles)
{
    KEL_FUNC();
    KEL::String sTypeName = psTypeName ? psTypeName : "";
    KEL::String sInstance = psInstance ? psInstance : "";
    KEL::String sLower = sTypeName.toLower();
    int nPercent = sLower.find("%");
    KEL::String sKind;
    // The kind lies between the first and second "%", and anything after that is dropped.
    // "Lock%Tabbed%2" gives "tabbed%2" after the first cut and "tabbed" after the second. Without
    // a "%" the kind stays unset and makeFrame falls back to the plain frame.
    if (nPercent >= 0) {
        sKind = sLower.substring(nPercent + 1);
        int nNext = sKind.find("%");
        if (nNext >= 0)
            sKind = sKind.left(nNext);
    }

    PuzzleModeCustomizer* pFrame = nullptr;
    PuzzleMode* pPuzzle = makeFramedPuzzle(sTypeName, sKind, lDefinitionFiles, m_pOwner, pFrame);
    // Thrown before anything is stored, so a failed launch leaves m_frames as it was.
    if (!pPuzzle)
        KEL_THROW(FatalErrorException, KEL::String("Puzzle not found: engine \"") + engineOf(sTypeName) +
                                           "\", instance \"" + sInstance + "\".\n");
    // Ownership passes to the list here, while pFrame stays usable below. Nothing removes entries,
    // so each launch adds one frame that is kept until the launcher is destroyed.
    m_frames.emplace_back(pFrame);
    pFrame->setTipManager(m_pTipManager);

    KEL::String sName = puzzleName(sTypeName, sInstance);
    GameApp::log("Created Puzzle instance: %s\n", (char const*)sName);
    pPuzzle->setName(sName);
    return pPuzzle;
}
