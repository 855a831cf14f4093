#include "flow/computer_seats.h"

namespace dalvo {

std::string ComputerName(int number, PlayLevel level) {
  return "Computer " + std::to_string(number) + " (" + std::string(PlayLevelName(level)) + ")";
}

void SeatPlayers(Game& game, int people) {
  GameState& state = game.state;
  const auto& levels = game.computers.levels;
  state.PlayerCount = static_cast<Integer>(people + static_cast<int>(levels.size()));
  for (int player = 1; player <= kPlayers; ++player) {
    const int computer = player - people;  // 1 for the first computer
    game.computer_seat[player].reset();
    if (computer >= 1 && computer <= static_cast<int>(levels.size())) {
      const PlayLevel level = levels[static_cast<std::size_t>(computer - 1)];
      game.computer_seat[player] = level;
      state.PlayerNames[player] = ComputerName(computer, level);
    }
    // Known dice can be played again until they win: such a game is no record.
    state.KeptOffTable[player] = game.computer_seat[player].has_value() || game.fixed_seed;
  }
}

bool IsComputerTurn(const Game& game) {
  return game.computer_seat[game.state.CurrentPlayer].has_value();
}

}  // namespace dalvo
