// The puzzle solvers of the tests: each kind of the game's puzzles solved
// through a player's input (real X clicks, drags and keys on what the
// puzzle draws), from whatever state the puzzle is in.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_PUZZLE_SOLVERS_H
#define TESTS_GAME_PUZZLE_SOLVERS_H

#include "game/testutil/solve_cellar.h"
#include "game/testutil/solve_harbour.h"
#include "game/testutil/solve_market.h"
#include "game/testutil/solve_study.h"

namespace puzzlesolvers {

// One step toward solving the puzzle on top through its own input (a step
// may be the whole of it): the caller steps until the puzzle's result is
// no longer RESULT_RUNNING (RESULT_LATER on a puzzle put aside before and
// back on top is running too). False when no solver knows the puzzle.
// (The study's kinds are asked first: their classes derive from the rose
// memory, the group swap and the scene puzzles of the other families.)
inline bool step(puzzlehands::Hands& hands, PuzzleMode* pPuzzle)
{
    return solvestudy::step(hands, pPuzzle) || solveharbour::step(hands, pPuzzle) ||
           solvecellar::step(hands, pPuzzle) || solvemarket::step(hands, pPuzzle);
}

} // namespace puzzlesolvers

#endif // TESTS_GAME_PUZZLE_SOLVERS_H
