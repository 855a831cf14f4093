// What the main menu and the player entry say.
#pragma once

#include "state/game.h"

namespace dalvo {

// The menu's choices, shortly, with the sort setting.
void SayMainMenu(Game& game);
void SayPlayerCountQuestion(Game& game);
// The key typed at the question was no count of players.
void SayNotAPlayerCount(Game& game);
void SayNameQuestion(Game& game);

}  // namespace dalvo
