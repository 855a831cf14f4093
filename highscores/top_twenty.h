// The screen that lists the high-score table in two columns of ten.
#pragma once

#include "state/game.h"

namespace dalvo {

// Draws the table in the current colours and returns once a key is waiting, leaving it.
void ShowTopTwenty(Game& game);
// Pads a name of `length` characters to 20 with spaces.
void PadName(Game& game, int length);

}  // namespace dalvo
