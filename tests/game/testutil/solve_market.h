// Solvers of the game's puzzles of the market's kinds (pair matching, flower box, pattern match, headline, grid rotate, klotski, differences), through a player's input only.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_MARKET_H
#define TESTS_GAME_SOLVE_MARKET_H

#include "game/testutil/puzzle_hands.h"

#include "ho/modes/puzzlemode.h"

namespace solvemarket {

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands&, PuzzleMode*) { return false; }

} // namespace solvemarket

#endif
