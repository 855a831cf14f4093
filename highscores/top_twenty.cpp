#include "highscores/top_twenty.h"

#include <string>

#include "highscores/top_twenty_speech.h"

namespace dalvo {

void ShowTopTwenty(Game& game) {
  Console& console = game.console;
  const GameState& state = game.state;
  console.ClearScreen();
  console.WriteAt(1, 1, "T H E  T O P  T W E N T Y  S C O R E R S");
  console.WriteAt(1, 2, "----------------------------------------");
  for (int entry = 1; entry <= kTableEntries; ++entry) {
    if (state.HighScores[entry] <= 0) continue;  // its row stays blank
    const bool left_half = entry <= kTableEntries / 2;
    const int place = left_half ? entry : entry - kTableEntries / 2;
    console.PlaceCursor(left_half ? 1 : 40, 2 + 2 * place);
    const std::string& name = state.HighScoreNames[entry].str();
    console.Write(name);
    PadName(game, static_cast<int>(name.size()));
    console.Write(" - ");
    console.WriteNumber(state.HighScores[entry]);
  }
  console.WriteAt(20, 24, "Press the ENTER key to proceed");
  SayTopTwenty(game);
  console.WaitForKey();  // the key stays for the menu
}

void PadName(Game& game, int length) {
  for (int pad = static_cast<int>(kHighScoreNameLength) - length; pad > 0; --pad) {
    game.console.WriteChar(' ');
  }
}

}  // namespace dalvo
