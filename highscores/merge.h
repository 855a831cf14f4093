// A finished game's grand totals entering the high-score table, best first.
#pragma once

#include "state/game_state.h"

namespace dalvo {

// Enters the grand totals of the players in `state` into its high-score table: the game's
// own state after a game, or a copy holding the table another copy of the game has saved.
void MergeHighScores(GameState& state);

}  // namespace dalvo
