/*
 * Builds spoken sentences from the game state without changing it. The turn and game-over texts go
 * to the console and are not built while it is silent; the totals text is returned for the caller
 * to use. Player, column and row numbers start at 1.
 */
#include "flow/turn_speech.h"

#include "scorecard/placement_speech.h"
#include "scorecard/totals.h"

namespace dalvo {

namespace {

// A name left empty is replaced by the player's number: player 2 is then spoken as "Player 2".
std::string NameOf(const GameState& state, int player) {
  const std::string& name = state.PlayerNames[player].str();
  return name.empty() ? "Player " + std::to_string(player) : name;
}

}  // namespace

void SayTurnStart(Game& game) {
  const GameState& state = game.state;
  if (!game.console.Speaking()) return;
  game.console.Say(NameOf(state, state.CurrentPlayer) + ", turn " +
                   std::to_string(state.TurnNumber) + " of " + std::to_string(kTurns) + ", roll " +
                   std::to_string(state.RollNumber) + ". Roll the dice: press any key.");
}

void SayHandOver(Game& game) {
  game.console.Say("Press ENTER for the next player.");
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

std::string TellTotals(const GameState& state) {
  // This indexes every table below, so it must be a real player's number, not the one-past-the-end
  // value a player loop stops at.
  const int p = state.CurrentPlayer;
  std::string text = NameOf(state, p) + ", score " + std::to_string(GrandTotal(state, p)) + ".";
  for (int column = 1; column <= kColumns; ++column) {
    text.append(" ").append(std::to_string(column)).append("X counts ");
    text.append(std::to_string(state.CombinedTotal[column][p])).append(": top ");
    text.append(std::to_string(state.TopTotal[column][p])).append(", bonus ");
    text.append(std::to_string(state.TopBonus[column][p])).append(", bottom ");
    text.append(std::to_string(state.BottomTotal[column][p]));
    // Starts empty for each column, so if it is still empty after the row loop, that column is
    // full.
    std::string free;
    for (int row = 1; row <= kRows; ++row) {
      const int cell = CellIndex(column, row);
      // CellUsed takes the player first, while the column totals above take the player last.
      if (state.CellUsed[p][cell]) continue;
      if (!free.empty()) free.append(", ");
      free.append(RowName(row));
    }
    if (free.empty()) {
      text.append("; none free.");
    } else {
      text.append("; free: ").append(free).append(".");
    }
  }
  return text;
}

}  // namespace dalvo
