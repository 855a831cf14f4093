#include "flow/menu_speech.h"

#include <string>

namespace dalvo {

void SayMainMenu(Game& game) {
  Console& console = game.console;
  if (!console.Speaking()) return;
  // Short, the number first: the screen's own lines took fifteen seconds to hear.
  console.Say(std::string("Main menu. 1 instructions. 2 play. 3 top twenty. 4 sorting the dice, "
                          "now ") +
              (game.state.SortDiceOption > 0 ? "on" : "off") + ". 0 end.");
}

void SayPlayerCountQuestion(Game& game) {
  game.console.Say("How many players? 1 to 4.");
}

void SayNotAPlayerCount(Game& game) {
  game.console.Say("Not 1 to 4.");
}

void SayNameQuestion(Game& game) {
  if (!game.console.Speaking()) return;
  game.console.Say("Enter the name of player " + std::to_string(game.state.CurrentPlayer) +
                   ", then ENTER.");
}

}  // namespace dalvo
