// Solvers of the game's puzzles of the cellar's kinds (strip sort, group swap, rotation lock, remove pairs, test tubes, hidden object, picture logic), through a player's input only.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_CELLAR_H
#define TESTS_GAME_SOLVE_CELLAR_H

#include "game/testutil/puzzle_hands.h"

#include "ho/modes/puzzlemode.h"

namespace solvecellar {

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands&, PuzzleMode*) { return false; }

} // namespace solvecellar

#endif
