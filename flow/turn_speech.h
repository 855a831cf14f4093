// What the turns say: whose turn, the hand-over, the end of the game, and the totals and
// free cells that Ctrl-T asks for.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// The player and the turn; the keys the first time in a game.
void SayTurnStart(Game& game);
// Who plays next.
void SayHandOver(Game& game);
// Every player's final score and the prompt after the last turn.
void SayGameOver(Game& game);
// Short, for Ctrl-T: the current player's score, each column's free cells (named when one
// or two) and its total as it counts, then every other player's score.
std::string TellTotals(const GameState& state);

}  // namespace dalvo
