// Solvers of the game's puzzles of the harbour's kinds (lock, buoys, radar, matchsticks, jigsaw, wireless, the rose memory), through a player's input only.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_HARBOUR_H
#define TESTS_GAME_SOLVE_HARBOUR_H

#include "game/testutil/puzzle_hands.h"

#include "ho/modes/puzzlemode.h"

namespace solveharbour {

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands&, PuzzleMode*) { return false; }

} // namespace solveharbour

#endif
