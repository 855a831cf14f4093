// The shared fixtures of the tests.
#include "support/test_game.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "strategy/strategy.h"

namespace dalvo::testing {

// Columns count from 1, and a range past the right edge is cut short: on 80 columns, column 78
// with length 5 gives the three characters at 78 to 80. Length 0 gives an empty string.
std::string RowText(const Screen& screen, int row, int column, int length) {
  std::string text;
  const int last = length < 0 ? kScreenColumns : column + length - 1;
  for (int c = column; c <= last && c <= kScreenColumns; ++c) {
    text.push_back(static_cast<char>(screen.At(c, row).character));
  }
  return text;
}

std::string ScreenDump(const Screen& screen) {
  std::string dump;
  for (int row = 1; row <= kScreenRows; ++row) dump += RowText(screen, row) + "\n";
  return dump;
}

// Worked out from the cells alone, ignoring any totals kept in the state. With 200 points in
// column 2, of which 63 are in the top rows, the result is 2 * (200 + 35) = 470; with 62 there it
// is 400.
int CombinedTotalFromCells(const GameState& state, int player, int column) {
  int top = 0, all = 0;
  for (int row = 1; row <= kRows; ++row) {
    const int points = state.ScoreGrid[player][CellIndex(column, row)];
    all += points;
    if (row <= Sixes) top += points;
  }
  return column * (all + (top >= 63 ? 35 : 0));
}

TestGame::TestGame(std::uint32_t seed) {
  game.random.Seed(seed);
  // The strategy engine's tables take a second to build: the games of one test process,
  // whose computers and coach may all ask for them, share one engine.
  static const std::shared_ptr<Strategy> shared_engine = std::make_shared<Strategy>();
  game.strategy = shared_engine;
  std::string pattern = (std::filesystem::temp_directory_path() / "dalvo-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so the pattern must be a modifiable
  // string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
  game.high_score_path = directory_ + "/3dviscor.dat";
  std::string state = (std::filesystem::temp_directory_path() / "dalvo-state-XXXXXX").string();
  // mkdtemp makes a directory for its owner alone, hence the chmod that opens it to other users.
  if (mkdtemp(state.data()) == nullptr || chmod(state.c_str(), 01777) != 0) {
    throw std::runtime_error("mkdtemp failed");
  }
  state_home_ = state;
  setenv("XDG_STATE_HOME", state_home_.c_str(), 1);
}

TestGame::~TestGame() {
  std::error_code ignored;
  // The overload taking an error code reports a failed removal there instead of throwing, which
  // from a destructor would end the test process.
  std::filesystem::remove_all(directory_, ignored);
  std::filesystem::remove_all(state_home_, ignored);
}

}  // namespace dalvo::testing
