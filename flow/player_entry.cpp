#include "flow/player_entry.h"

#include "console/symbols.h"
#include "flow/computer_seats.h"
#include "flow/menu_speech.h"

namespace dalvo {

namespace {

constexpr int kQuestionColumn = 10;
constexpr int kQuestionRow = 10;
constexpr int kComputersRow = 6;

// Blinks the marker behind the question until a key waits; the test comes only after the
// blank phase, so the marker is always gone when the key is read.
void BlinkUntilKey(Console& console, int column) {
  do {
    console.PlaceCursor(column, kQuestionRow);
    console.WriteChar(kFilledFace);
    console.Delay(100);
    console.PlaceCursor(column, kQuestionRow);
    console.WriteChar(' ');
    console.Delay(100);
  } while (!console.KeyAvailable());
}

// The names of the first `people` players.
void EnterNames(Game& game, int people) {
  GameState& state = game.state;
  Console& console = game.console;
  state.BaseRow = 12;
  for (state.CurrentPlayer = 1; state.CurrentPlayer <= people; ++state.CurrentPlayer) {
    console.PlaceCursor(10, state.BaseRow);
    console.Write("Enter the name of player #");
    console.WriteNumber(state.CurrentPlayer);
    console.Write(" ");
    SayNameQuestion(game);
    state.PlayerNames[state.CurrentPlayer] = console.ReadLine();  // kept to 34 characters
    state.BaseRow = static_cast<Integer>(state.BaseRow + 2);
  }
}

// Asks until a key from `fewest` to `most` is typed; every key is echoed as its code less
// 48: a digit shows itself, ENTER -35, ESC -21.
int AskCount(Game& game, std::string_view question, int fewest, int most,
             const std::string& computers) {
  Console& console = game.console;
  for (;;) {
    console.ClearScreen();
    if (!computers.empty()) console.WriteAt(kQuestionColumn, kComputersRow, computers);
    console.WriteAt(kQuestionColumn, kQuestionRow, question);
    SayPlayerCountQuestion(game, computers, fewest, most);
    if (console.StillScreens()) {
      // Nothing blinks for a screen reader, which would read every blink.
      console.Focus(kQuestionColumn, kQuestionRow);  // on the question
      console.WaitForKey();
    } else {
      BlinkUntilKey(console, kQuestionColumn + static_cast<int>(question.size()));
    }
    const int count = static_cast<int>(console.ReadKey()) - '0';
    console.WriteNumber(count);
    if (count >= fewest && count <= most) return count;
    SayNotAPlayerCount(game, fewest, most);
  }
}

}  // namespace

void EnterPlayers(Game& game) {
  GameState& state = game.state;
  const auto& levels = game.computers.levels;
  int people = 0;
  if (levels.empty()) {
    state.PlayerCount = 5;  // the question is asked until a count is accepted
    people = AskCount(game, "How many Players ", 1, kPlayers, "");
  } else {
    std::string computers = "Playing too:";
    for (std::size_t k = 0; k < levels.size(); ++k) {
      computers += (k == 0 ? " " : ", ") + ComputerName(static_cast<int>(k) + 1, levels[k]);
    }
    const int most = kPlayers - static_cast<int>(levels.size());
    people = AskCount(game, "How many people play (0 to " + std::to_string(most) + ")? ", 0, most,
                      computers + ".");
  }
  SeatPlayers(game, people);
  EnterNames(game, people);
  state.CurrentPlayer = state.PlayerCount;
}

}  // namespace dalvo
