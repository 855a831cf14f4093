// What the main menu and the player entry say.
#pragma once

#include "state/game.h"

namespace dalvo {

// The menu's heading and choices as the screen shows them, the sort setting among them.
void SayMainMenu(Game& game);
void SayPlayerCountQuestion(Game& game);
// The key typed at the question was no count of players.
void SayNotAPlayerCount(Game& game);
void SayNameQuestion(Game& game);

}  // namespace dalvo
