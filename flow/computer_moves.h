// What a computer player decides, asked of the strategy engine: the dice to throw again,
// and the cell for the roll or for a pending wildcard. Nothing here weighs a choice.
#pragma once

#include "dice/reroll.h"
#include "state/game.h"

namespace dalvo {

// The dice the current player, a computer of `level`, throws again after roll RollNumber.
RerollMarks ComputerRerollChoice(Game& game, ComputerLevel level);
// The cell it places the current roll in (or the pending wildcard).
int ComputerCellChoice(Game& game, ComputerLevel level);

}  // namespace dalvo
