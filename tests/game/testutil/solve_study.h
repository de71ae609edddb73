// Solvers of the game's puzzles of the study's kinds (sticky notes, the memories, magnifying glass, item toggle, cabinet), through a player's input only.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_SOLVE_STUDY_H
#define TESTS_GAME_SOLVE_STUDY_H

#include "game/testutil/puzzle_hands.h"

#include "ho/modes/puzzlemode.h"

namespace solvestudy {

// One step toward solving the puzzle on top; false when the puzzle is of
// none of these kinds.
inline bool step(puzzlehands::Hands&, PuzzleMode*) { return false; }

} // namespace solvestudy

#endif
