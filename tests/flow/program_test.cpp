// Whole games from the title to the top-twenty table, played through the keyboard alone.
#include "flow/program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "highscores/file_support.h"
#include "scorecard/totals.h"
#include "support/autoplayer.h"

namespace dalvo {
namespace {

using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

// The card's totals as a player would add them up from the cells.
int ExpectedGrandTotal(const GameState& state, int player) {
  int grand = 0;
  for (int column = 1; column <= kColumns; ++column) {
    grand += testing::CombinedTotalFromCells(state, player, column);
  }
  return grand;
}

void ExpectFinishedCards(const GameState& state, int players) {
  for (int player = 1; player <= players; ++player) {
    for (int cell = 1; cell <= kCells; ++cell) {
      EXPECT_TRUE(state.CellUsed[player][cell]) << "player " << player << " cell " << cell;
    }
    EXPECT_EQ(GrandTotal(state, player), ExpectedGrandTotal(state, player)) << player;
    EXPECT_GT(GrandTotal(state, player), 0) << player;
  }
  EXPECT_FALSE(state.WildcardPending);
  EXPECT_EQ(state.TurnNumber, kTurns);
}

// The players' grand totals, best first, as the saved table must list them.
std::vector<int> SortedTotals(const GameState& state, int players) {
  std::vector<int> totals;
  for (int player = 1; player <= players; ++player) totals.push_back(GrandTotal(state, player));
  std::stable_sort(totals.begin(), totals.end(), std::greater<>());
  return totals;
}

std::vector<int> SavedScores(const std::string& path) {
  std::vector<int> scores;
  std::istringstream lines(ReadBytes(path));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (number % 2 == 0) scores.push_back(std::stoi(line));
  }
  return scores;
}

TEST(WholeGame, OnePlayerPlaysAllTurnsAndTheTotalIsSaved) {
  TestGame t(11);
  Autoplayer player(t, AutoplayerOptions{.players = 1, .seed = 5});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram(t.game, 0), 0) << player.Confusion();
  // The delays advance the virtual clock at once: the game takes far less real time than it
  // plays, however loaded the machine.
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, t.device.Elapsed() / 4)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms for "
      << t.device.Elapsed().count() << " ms played";
  ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
  const GameState& final_state = player.FinalStates().front();
  ExpectFinishedCards(final_state, 1);
  EXPECT_GE(player.Placements(), kTurns);

  // Row 6: the name, then the end message continuing it in cyan on black.
  const Screen& screen = player.FinalScreens().front();
  EXPECT_EQ(RowText(screen, 6, 1, 33), "Ann    Press any key to continue.") << ScreenDump(screen);
  for (int column = 1; column <= 33; ++column) {
    EXPECT_EQ(screen.At(column, 6).foreground, 3) << column;
    EXPECT_EQ(screen.At(column, 6).background, 0) << column;
  }
  const std::vector<int> saved = SavedScores(t.game.high_score_path);
  ASSERT_EQ(saved.size(), 20u);
  EXPECT_EQ(saved[0], GrandTotal(final_state, 1));
  EXPECT_EQ(saved[1], 0);
}

TEST(WholeGame, FourPlayersAndTwoGamesFillTheTableInOrder) {
  TestGame t(3);
  Autoplayer player(
      t, AutoplayerOptions{.players = 4, .games = 2, .seed = 9, .random_cell_percent = 20});
  EXPECT_EQ(RunProgram(t.game, 1), 0) << player.Confusion();
  ASSERT_EQ(player.GamesFinished(), 2) << player.Confusion();
  std::vector<int> expected;
  for (const GameState& state : player.FinalStates()) {
    ExpectFinishedCards(state, 4);
    for (int total : SortedTotals(state, 4)) expected.push_back(total);
  }
  std::stable_sort(expected.begin(), expected.end(), std::greater<>());
  expected.resize(20, 0);
  EXPECT_EQ(SavedScores(t.game.high_score_path), expected);
}

}  // namespace
}  // namespace dalvo
