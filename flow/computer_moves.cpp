/*
 * Passes the current player's state and level to the strategy engine and brings its answer back in
 * the form the turn code uses. One engine serves the whole game, so tables started before the
 * first turn belong to the same engine that later choices ask.
 */
#include "flow/computer_moves.h"

namespace dalvo {

Strategy& EngineOf(Game& game) {
  if (!game.strategy) game.strategy = std::make_shared<Strategy>();
  return *game.strategy;
}

void PrepareForComputers(Game& game) {
  // Reads the seats and PlayerCount, so SeatPlayers must have run first.
  for (int player = 1; player <= game.state.PlayerCount; ++player) {
    const auto& level = game.computer_seat[player];
    if (level && *level != PlayLevel::kEasy) {
      EngineOf(game).Prepare();  // the easy level needs no tables
      return;
    }
  }
}

RerollMarks ComputerRerollChoice(Game& game, PlayLevel level) {
  const GameState& state = game.state;
  // Roll 1 has two re-rolls to come, this one included; roll 2 one.
  const int throws_left = 3 - state.RollNumber;
  const RerollChoice choice =
      ChooseRerolls(EngineOf(game), state, state.CurrentPlayer, throws_left, level);
  RerollMarks marks;
  for (int die = 1; die <= kDice; ++die) marks[die] = choice.reroll[die] ? 1 : 0;
  return marks;
}

int ComputerCellChoice(Game& game, PlayLevel level) {
  return ChoosePlacement(EngineOf(game), game.state, game.state.CurrentPlayer, level);
}

}  // namespace dalvo
