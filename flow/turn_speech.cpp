#include "flow/turn_speech.h"

#include "scorecard/placement_speech.h"
#include "scorecard/totals.h"

namespace dalvo {

namespace {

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
  for (int p = 1; p <= state.PlayerCount; ++p) {
    text += " " + NameOf(state, p) + ", " + std::to_string(GrandTotal(state, p)) + ".";
  }
  game.console.Say(text + " Press any key to continue.");
}

std::string TellTotals(const GameState& state) {
  const int p = state.CurrentPlayer;
  std::string text = NameOf(state, p) + ", score " + std::to_string(GrandTotal(state, p)) + ".";
  for (int column = 1; column <= kColumns; ++column) {
    text += " " + std::to_string(column) + "X counts " +
            std::to_string(state.CombinedTotal[column][p]) + ": top " +
            std::to_string(state.TopTotal[column][p]) + ", bonus " +
            std::to_string(state.TopBonus[column][p]) + ", bottom " +
            std::to_string(state.BottomTotal[column][p]);
    std::string free;
    for (int row = 1; row <= kRows; ++row) {
      const int cell = CellIndex(column, row);
      if (state.CellUsed[p][cell]) continue;
      free += (free.empty() ? "" : ", ") + RowName(row);
    }
    text += free.empty() ? "; none free." : "; free: " + free + ".";
  }
  return text;
}

}  // namespace dalvo
