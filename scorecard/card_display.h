// The current player's score card at columns 35-79 of rows BaseRow - 7 to BaseRow + 17.
#pragma once

#include "state/game.h"

namespace dalvo {

// Recomputes the section totals, then draws the whole card; leaves yellow on black set.
void DrawScoreCard(Game& game);

}  // namespace dalvo
