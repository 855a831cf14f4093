#include "flow/main_menu.h"

#include "highscores/top_twenty.h"
#include "screens/instructions.h"

namespace dalvo {

namespace {

void DrawMenu(Game& game) {
  Console& console = game.console;
  console.SetColours(14, 0);
  console.ClearScreen();
  console.WriteAt(10, 4, "Enter the number of your choice:");
  console.WriteAt(10, 6, "1. Instructions.");
  console.WriteAt(10, 8, "2. Play Triple Dalvo");
  console.WriteAt(10, 10, "3. Display Top Twenty Scorers.");
  console.WriteAt(10, 12,
                  game.state.SortDiceOption > 0
                      ? "4. Turn the sort dice function OFF (Currently ON)."
                      : "4. Turn the sort dice function ON (Currently OFF).");
  console.WriteAt(10, 14, "0. Ends the Game.");
  console.PlaceCursor(42, 4);
}

// Keys other than the five choices are dropped without a trace.
std::uint8_t ReadChoice(Console& console) {
  for (;;) {
    const std::uint8_t key = console.ReadKey();
    if (key >= '0' && key <= '4') return key;
  }
}

}  // namespace

void MainMenu(Game& game) {
  GameState& state = game.state;
  for (;;) {
    DrawMenu(game);
    const std::uint8_t choice = ReadChoice(game.console);
    switch (choice) {
      case '4':
        state.SortDiceOption = state.SortDiceOption > 0 ? 0 : 1;
        break;
      case '3':
        ShowTopTwenty(game);
        break;
      case '1':
        InstructionsScreen(game);
        break;
      case '0':
        state.QuitRequested = true;
        break;
      default:
        break;
    }
    game.console.ClearScreen();
    if (choice == '0' || choice == '2') return;
  }
}

}  // namespace dalvo
