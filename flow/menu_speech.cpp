/*
 * Speaks the menu and player-entry prompts; the two texts that must be assembled are built only
 * while the console is speaking.
 */
#include "flow/menu_speech.h"

#include <string>

#include "console/spoken_text.h"

namespace dalvo {

void SayMainMenu(Game& game) {
  Console& console = game.console;
  if (!console.Speaking()) return;
  // Reads the rows back from the screen, so the menu must already be drawn.
  console.Say("Main menu. " + RowsAsSentences(console.screen(), 1, kScreenRows));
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
