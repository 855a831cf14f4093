/*
 * Puts together what is said at the start of a turn, at the hand-over and at the end of the game,
 * and the totals of all players. The Say functions read the game state and pass their text to the
 * console, while TellTotals only returns its text and leaves the saying to its caller. Players,
 * columns and rows all count from 1 here.
 */
#include "flow/turn_speech.h"

#include <vector>

#include "scorecard/placement_speech.h"
#include "scorecard/totals.h"

namespace dalvo {

namespace {

// A player who gave no name is called by number, such as "Player 2". `player` must be a valid
// index from 1.
std::string NameOf(const GameState& state, int player) {
  const std::string& name = state.PlayerNames[player].str();
  return name.empty() ? "Player " + std::to_string(player) : name;
}

}  // namespace

void SayTurnStart(Game& game) {
  const GameState& state = game.state;
  // Without speech neither the sentence nor the hint is built.
  if (!game.console.Speaking()) return;
  game.console.Say(NameOf(state, state.CurrentPlayer) + ", turn " +
                   std::to_string(state.TurnNumber) + " of " + std::to_string(kTurns) + ".");
  game.console.Hint(
      "Any key rolls the dice. Ctrl-D says the dice, Ctrl-T the scores, Ctrl-R "
      "repeats, Ctrl-K says the keys.");
}

void SayHandOver(Game& game) {
  const GameState& state = game.state;
  // The remainder wraps the last player round to the first: of three players, 1 gives 2, 2 gives
  // 3, and 3 gives 3 % 3 + 1 = 1. A result of 1 therefore marks the end of a round.
  const int next = state.CurrentPlayer % state.PlayerCount + 1;
  // After the last player's last turn the game ends rather than hands over.
  const bool last = state.TurnNumber == kTurns && next == 1;
  game.console.Say(last ? "Press ENTER to end the game."
                        : NameOf(state, next) + " is next: press ENTER.");
}

void SayGameOver(Game& game) {
  const GameState& state = game.state;
  if (!game.console.Speaking()) return;
  std::string text = "Game over.";
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
  for (int p = 1; p <= state.PlayerCount; ++p) {
    text.append(" ").append(NameOf(state, p)).append(", ");
    text.append(std::to_string(GrandTotal(state, p))).append(".");
  }
  game.console.Say(text + " Press any key to continue.");
}

namespace {

// "1X 3 free, counts 96": a column's free cells, named when few, and its total as it counts.
std::string ColumnSummary(const GameState& state, int player, int column) {
  std::vector<int> free;
  for (int row = 1; row <= kRows; ++row) {
    if (!state.CellUsed[player][CellIndex(column, row)]) free.push_back(row);
  }
  std::string text = std::to_string(column) + "X ";
  // An untouched column ends here, without the "counts" part that a full or partly filled one
  // gets.
  if (free.size() == static_cast<std::size_t>(kRows)) return text + "all free";
  if (free.empty()) {
    text += "full";
  } else if (free.size() <= 2) {
    for (std::size_t index = 0; index < free.size(); ++index) {
      // At most two names come here, so " and " before the second is the only separator needed.
      text.append(index == 0 ? "" : " and ").append(RowName(free[index]));
    }
    text += " free";
  } else {
    text.append(std::to_string(free.size())).append(" free");
  }
  // CombinedTotal is indexed by column and then player, the reverse of CellUsed above; both are
  // plain integers, so a swap would still compile.
  return text + ", counts " + std::to_string(state.CombinedTotal[column][player]);
}

}  // namespace

std::string TellTotals(const GameState& state) {
  const int p = state.CurrentPlayer;
  std::string text = NameOf(state, p) + " " + std::to_string(GrandTotal(state, p)) + ".";
  for (int column = 1; column <= kColumns; ++column) {
    text.append(" ").append(ColumnSummary(state, p, column)).append(".");
  }
  for (int other = 1; other <= state.PlayerCount; ++other) {
    if (other == p) continue;
    text.append(" ").append(NameOf(state, other)).append(" ");
    text.append(std::to_string(GrandTotal(state, other))).append(".");
  }
  return text;
}

}  // namespace dalvo
