// One re-roll: the player marks dice with 1-5 and throws them again with ENTER, or
// abandons the game with ESC.
#pragma once

#include "state/game.h"

namespace dalvo {

// Changes Dice, RollNumber and, on ESC, AbortToMenu.
void RerollDice(Game& game);

}  // namespace dalvo
