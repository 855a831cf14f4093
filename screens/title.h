// The title screen shown once at start.
#pragma once

#include "state/game.h"

namespace dalvo {

// Returns once a key is waiting, leaving it for the main menu.
void TitleScreen(Game& game);

}  // namespace dalvo
