// What the main menu and the player entry say.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// The menu's choices, shortly, with the sort setting.
void SayMainMenu(Game& game);
// `computers`: the line that names the computer players, empty without them.
void SayPlayerCountQuestion(Game& game, const std::string& computers, int fewest, int most);
// The key typed at the question was no count of players.
void SayNotAPlayerCount(Game& game, int fewest, int most);
void SayNameQuestion(Game& game);

}  // namespace dalvo
