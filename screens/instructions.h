// The three pages of instructions, each closed by a key it takes.
#pragma once

#include "state/game.h"

namespace dalvo {

void InstructionsScreen(Game& game);

}  // namespace dalvo
