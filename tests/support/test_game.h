// Shared fixtures: a game on the scripted device, and readers for the screen model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/scripted_device.h"
#include "state/game.h"

namespace dalvo::testing {

// Characters of `row` from `column` on, `length` cells (to the end of the row by default).
std::string RowText(const Screen& screen, int row, int column = 1, int length = -1);
// The whole screen as 25 lines of 80 characters, for failure messages.
std::string ScreenDump(const Screen& screen);

// A player's five dice set in one go.
inline void SetDice(GameState& state, int player, const Faces& faces) {
  for (int die = 1; die <= kDice; ++die) state.Dice[die][player] = faces[die];
}

// A player's cell of the card at `column`, `row` filled with `points`.
inline void SetCell(GameState& state, int player, int column, int row, int points) {
  const int cell = CellIndex(column, row);
  state.ScoreGrid[player][cell] = static_cast<Integer>(points);
  state.CellUsed[player][cell] = true;
}

// A column's combined total as a player adds it up from the cells: the thirteen cells, 35
// more when the six top rows reach 63, times the column's multiplier.
int CombinedTotalFromCells(const GameState& state, int player, int column);

// A fresh game on a scripted device, with a fixed seed and its high-score file in a new
// temporary directory of its own. XDG_STATE_HOME is set to another new directory, sticky and
// writable by all as /tmp is, so that each user the test plays as makes its own state
// directory there (state_directory()).
class TestGame {
 public:
  explicit TestGame(std::uint32_t seed = 1);
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  ScriptedDevice device;
  Console console{device};
  Game game{console};
  GameState& state = game.state;
  const Screen& screen() const { return console.screen(); }
  const std::string& directory() const { return directory_; }
  // The player's state directory, where a save keeps players it could not enter.
  std::string state_directory() const { return state_home_ + "/triple-dalvo"; }

 private:
  std::string directory_;
  std::string state_home_;
};

}  // namespace dalvo::testing
