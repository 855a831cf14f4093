// A finished game's grand totals entering the high-score table, best first.
#pragma once

#include "state/game.h"

namespace dalvo {

// Enters the grand totals of the game's players into the table in game.state.
void MergeHighScores(Game& game);
// The same merge on any state: its table and its players' names and combined totals.
void MergePlayers(GameState& state);

}  // namespace dalvo
