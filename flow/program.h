// The program: start-up, the title, and the main loop of menu, game and high scores.
#pragma once

#include "state/game.h"

namespace dalvo {

// Runs until the menu's quit choice and returns the exit status (0). `word_count` is the
// number of command-line words: any word at all turns dice sorting on.
int RunProgram(Game& game, int word_count);

}  // namespace dalvo
