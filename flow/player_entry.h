// How many players, and their names.
#pragma once

#include "state/game.h"

namespace dalvo {

// Leaves PlayerCount 1..4, the names set, CurrentPlayer = PlayerCount and
// BaseRow = 12 + 2 * PlayerCount.
void EnterPlayers(Game& game);

}  // namespace dalvo
