/*
 * Words the prompts of the menu and the player entry for the spoken mode, and returns without
 * effect in any other; the callers draw their screens themselves.
 */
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

void SayPlayerCountQuestion(Game& game, const std::string& computers, int fewest, int most) {
  if (!game.console.Speaking()) return;
  const std::string range = std::to_string(fewest) + " to " + std::to_string(most) + ".";
  if (computers.empty()) {
    game.console.Say("How many players? " + range);
  } else {
    // `computers` brings its own full stop, so a space is enough: "Playing too: Computer 1 (best).
    // How many people play? 0 to 3."
    game.console.Say(computers + " How many people play? " + range);
  }
}

void SayNotAPlayerCount(Game& game, int fewest, int most) {
  if (!game.console.Speaking()) return;
  game.console.Say("Not " + std::to_string(fewest) + " to " + std::to_string(most) + ".");
}

void SayNameQuestion(Game& game) {
  if (!game.console.Speaking()) return;
  // EnterNames uses CurrentPlayer as its loop counter, so here it is the seat being named, not a
  // player on turn.
  game.console.Say("Enter the name of player " + std::to_string(game.state.CurrentPlayer) +
                   ", then ENTER.");
}

}  // namespace dalvo
