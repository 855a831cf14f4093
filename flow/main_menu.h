// The menu between games.
#pragma once

#include "state/game.h"

namespace dalvo {

// Returns after the play choice (2), or after the quit choice (0) with QuitRequested set;
// the instructions, the top-twenty table and the sort switch are handled inside.
void MainMenu(Game& game);

}  // namespace dalvo
