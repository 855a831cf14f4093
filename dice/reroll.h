// One re-roll: the player marks dice with 1-5 and throws them again with ENTER, or
// abandons the game with ESC.
#pragma once

#include "state/game.h"

namespace dalvo {

// Changes Dice, RollNumber and, on ESC, AbortToMenu.
void RerollDice(Game& game);
// Redraws the box of die d (1..5) black on blue when marked, white on blue when not,
// leaving its pips and the label in the middle of its bottom border alone.
void DrawDieFrame(Game& game, int die, bool marked);

}  // namespace dalvo
