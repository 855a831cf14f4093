// What the turns say: whose turn, the hand-over, the end of the game, and the totals and
// free cells that Ctrl-T asks for.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// The player, the turn and roll numbers, and the prompt to throw.
void SayTurnStart(Game& game);
void SayHandOver(Game& game);
// Every player's final score and the prompt after the last turn.
void SayGameOver(Game& game);
// The current player's score, each column's total and the cells still free.
std::string TellTotals(const GameState& state);

}  // namespace dalvo
