#include "flow/menu_speech.h"

#include <string>

#include "console/spoken_text.h"

namespace dalvo {

void SayMainMenu(Game& game) {
  Console& console = game.console;
  if (!console.Speaking()) return;
  console.Say("Main menu. " + RowsAsSentences(console.screen(), 1, kScreenRows));
}

void SayPlayerCountQuestion(Game& game, const std::string& computers, int fewest, int most) {
  if (!game.console.Speaking()) return;
  const std::string range = std::to_string(fewest) + " to " + std::to_string(most) + ".";
  if (computers.empty()) {
    game.console.Say("How many players? " + range);
  } else {
    game.console.Say(computers + " How many people play? " + range);
  }
}

void SayNotAPlayerCount(Game& game, int fewest, int most) {
  if (!game.console.Speaking()) return;
  game.console.Say("Not " + std::to_string(fewest) + " to " + std::to_string(most) + ".");
}

void SayNameQuestion(Game& game) {
  if (!game.console.Speaking()) return;
  game.console.Say("Enter the name of player " + std::to_string(game.state.CurrentPlayer) +
                   ", then ENTER.");
}

}  // namespace dalvo
