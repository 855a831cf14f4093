// What a computer player decides, asked of the strategy engine: the dice to throw again,
// and the cell for the roll or for a pending wildcard. Nothing here weighs a choice.
#pragma once

#include "dice/reroll.h"
#include "state/game.h"
#include "strategy/strategy.h"

namespace dalvo {

// The game's engine, made on first use.
Strategy& EngineOf(Game& game);
// Starts the engine's tables in the background when a computer of this game will need them.
void PrepareForComputers(Game& game);

// The dice the current player, a computer of `level`, throws again after roll RollNumber.
RerollMarks ComputerRerollChoice(Game& game, PlayLevel level);
// The cell it places the current roll in (or the pending wildcard).
int ComputerCellChoice(Game& game, PlayLevel level);

}  // namespace dalvo
