#include "flow/main_menu.h"

#include <string_view>

#include "console/colours.h"
#include "flow/menu_speech.h"
#include "highscores/top_twenty.h"
#include "screens/instructions.h"

namespace dalvo {

namespace {

constexpr int kMenuColumn = 10;
constexpr int kHeadingRow = 4;
constexpr std::string_view kHeading = "Enter the number of your choice:";

// The choices stand every other row below the heading, 0 last.
int ChoiceRow(int line) {
  // Choice 1 stands on row 6 and the fifth line, choice 0, on row 14.
  return kHeadingRow + 2 * line;
}

void DrawMenu(Game& game) {
  Console& console = game.console;
  console.SetColours(kYellow, kBlack);
  console.ClearScreen();
  console.WriteAt(kMenuColumn, kHeadingRow, kHeading);
  console.WriteAt(kMenuColumn, ChoiceRow(1), "1. Instructions.");
  console.WriteAt(kMenuColumn, ChoiceRow(2), "2. Play Triple Dalvo");
  console.WriteAt(kMenuColumn, ChoiceRow(3), "3. Display Top Twenty Scorers.");
  console.WriteAt(kMenuColumn, ChoiceRow(4),
                  game.state.SortDiceOption > 0
                      ? "4. Turn the sort dice function OFF (Currently ON)."
                      : "4. Turn the sort dice function ON (Currently OFF).");
  console.WriteAt(kMenuColumn, ChoiceRow(5), "0. Ends the Game.");
  // The cursor waits behind the heading.
  console.PlaceCursor(kMenuColumn + static_cast<int>(kHeading.size()), kHeadingRow);
  // With speech: on the heading itself. With a screen reader: on the last choice, since
  // Orca reads a screen's new text only down to the cursor's line.
  console.Focus(kMenuColumn, console.ForScreenReaders() ? ChoiceRow(5) : kHeadingRow);
  SayMainMenu(game);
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
        // Any value above 0 counts as on; switching leaves exactly 0 or 1. The next DrawMenu shows
        // the new wording.
        state.SortDiceOption = state.SortDiceOption > 0 ? 0 : 1;
        break;
      case '3':
        ShowTopTwenty(game);
        break;
      case '1':
        InstructionsScreen(game);
        break;
      case '0':
        // Set only here and not cleared when play is chosen.
        state.QuitRequested = true;
        break;
      // Choice 2 needs no action of its own: it only ends the loop below.
      default:
        break;
    }
    // Comes before the return, so the caller also starts with a cleared screen.
    game.console.ClearScreen();
    if (choice == '0' || choice == '2') return;
  }
}

}  // namespace dalvo
