// TAVSMM: the game's puzzle launcher, the mini-game host of the play mode.
// Asked for a puzzle by type name ("<engine>" or "<engine>%<frame>",
// any case) and instance name, it builds the puzzle of that engine
// directly (not through the framework's registry), puts it in the frame
// its frame kind names (the plain game frame for any other kind), gives
// the frame the launcher's tip manager, names the mode
// "<type name>::<instance>" as given, and logs
// "Created Puzzle instance: <name>".
//
// Suspended puzzles are filed under that full name, where the manager's
// start looks for them, so a puzzle put off with solve later resumes as it
// was left when the scene starts the same instance again.
//
// Ownership: the launcher owns its tip manager and the frames it makes
// (they live as long as the launcher, which the play mode owns); the
// puzzles belong to the mode stack, or to the launcher while suspended.
#ifndef GAME_LAUNCH_TAVSMM_H
#define GAME_LAUNCH_TAVSMM_H

#include "ho/modes/suspendablemodemanager.h"

#include <memory>
#include <vector>

class GameMode;
class ICallbackTarget;
class PuzzleMode;
class PuzzleModeCustomizer;
class TAVTipManager;

class TAVSMM : public SuspendableModeManager {
public:
    explicit TAVSMM(GameMode* pOwner);
    virtual ~TAVSMM();

    // Never null: an engine not known throws FatalErrorException
    // "Puzzle not found: engine "<engine>", instance "<instance>".\n".
    virtual SuspendableMode* createMode(char const* psTypeName, char const* psInstance,
                                        KEL::List<KEL::String> const& lDefinitionFiles);

    // "<type name>::<instance>".
    static KEL::String puzzleName(char const* psTypeName, char const* psInstance);
    // The puzzle of the (lower-cased) engine name, or null when the engine
    // is not known.
    static PuzzleMode* makePuzzle(KEL::String const& sEngine, char const* psTypeName,
                                  KEL::List<KEL::String> const& lDefinitionFiles);
    // The frame of the (lower-cased) frame kind around the puzzle.
    static PuzzleModeCustomizer* makeFrame(KEL::String const& sKind, ICallbackTarget* pHost, PuzzleMode* pPuzzle);
    // The engine of a type name: lower-cased, before the first "%".
    static KEL::String engineOf(char const* psTypeName);
    // The puzzle of the type name's engine with the frame of the kind set
    // as its customizer (pFrame); null, and no frame, when the engine is
    // not known.
    static PuzzleMode* makeFramedPuzzle(char const* psTypeName, KEL::String const& sKind,
                                        KEL::List<KEL::String> const& lDefinitionFiles, ICallbackTarget* pHost,
                                        PuzzleModeCustomizer*& pFrame);
    // The engine names the launcher knows, in the order they are tried.
    static KEL::List<KEL::String> getEngineNames();

    TAVTipManager* getTipManager() const { return m_pTipManager; }
    GameMode* getOwner() const { return m_pOwner; }

private:
    TAVTipManager* m_pTipManager; // owned
    GameMode* m_pOwner;           // not owned
    std::vector<std::unique_ptr<PuzzleModeCustomizer> > m_frames;
};

#endif // GAME_LAUNCH_TAVSMM_H
