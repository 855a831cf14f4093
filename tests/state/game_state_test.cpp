// The reset before every menu, the cell numbering and the random draws.
#include "state/game_state.h"

#include <gtest/gtest.h>

#include <array>

#include "state/random.h"

namespace dalvo {
namespace {

// Every field is first given a value the reset would have to change, so a table it skipped shows
// up as a leftover. The tables are indexed from 1, and most of the checks use a high index to
// catch a clearing loop that stops early.
TEST(GameState, ResetClearsTablesAndCardsButKeepsOptionNamesAndCount) {
  GameState state;
  state.SortDiceOption = 3;
  state.PlayerCount = 2;
  state.PlayerNames[2] = "Bo";
  state.AbortToMenu = state.QuitRequested = true;
  for (int player = 1; player <= kPlayers; ++player) {
    state.Dice[5][player] = 6;
    state.ScoreGrid[player][39] = 30;
    state.CellUsed[player][1] = true;
    state.TopBonus[3][player] = 35;
    state.CombinedTotal[2][player] = 100;
  }
  state.HighScoreNames[24] = "Old";
  state.HighScores[24] = 99;
  state.SortBuffer[5] = 6;

  ResetGameState(state);

  EXPECT_EQ(state.SortDiceOption, 3);
  EXPECT_EQ(state.PlayerCount, 2);
  EXPECT_EQ(state.PlayerNames[2].str(), "Bo");
  EXPECT_FALSE(state.AbortToMenu);
  EXPECT_FALSE(state.QuitRequested);
  for (int entry = 1; entry <= kMergeEntries; ++entry) {
    // A cleared name is twenty spaces, not an empty string.
    EXPECT_EQ(state.HighScoreNames[entry].str(), std::string(20, ' ')) << entry;
    EXPECT_EQ(state.HighScores[entry], 0) << entry;
  }
  for (int player = 1; player <= kPlayers; ++player) {
    EXPECT_EQ(state.Dice[5][player], 0);
    EXPECT_EQ(state.ScoreGrid[player][39], 0);
    EXPECT_FALSE(state.CellUsed[player][1]);
    EXPECT_EQ(state.TopBonus[3][player], 0);
    EXPECT_EQ(state.CombinedTotal[2][player], 0);
  }
  EXPECT_EQ(state.SortBuffer[5], 0);
}

// Each column has 13 rows, so a cell is (column - 1) * 13 + row: Ones in column 2 is 13 + 1 = 14,
// and FullHouse, row 9, in column 3 is 26 + 9 = 35.
TEST(GameState, CellsAreNumberedColumnByColumn) {
  EXPECT_EQ(CellIndex(1, Chance), 13);
  EXPECT_EQ(CellIndex(2, Ones), 14);
  EXPECT_EQ(CellIndex(3, Chance), 39);
  EXPECT_EQ(CellIndex(3, FullHouse), 35);
  for (int cell = 1; cell <= kCells; ++cell) {
    // The round trip covers each cell, including the column edges such as 13 and 14, where an
    // off-by-one would show.
    EXPECT_EQ(CellIndex(ColumnOfCell(cell), RowOfCell(cell)), cell);
  }
}

// Both ways of filling a Text cut it to its capacity: construction here, assignment below.
TEST(GameState, TextsKeepTheirFirstCharacters) {
  Text<kPlayerNameLength> name(std::string(40, 'n'));
  EXPECT_EQ(name.size(), 34u);
  Text<kHighScoreNameLength> entry;
  entry = "A name longer than twenty";
  EXPECT_EQ(entry.str(), "A name longer than t");
}

TEST(Random, DrawsAreUniformOverTheirRange) {
  // The fixed seed makes the counts repeat from run to run, so the tolerance below can't fail at
  // random.
  RandomGenerator random(7);
  std::array<int, 6> counts{};
  constexpr int kDraws = 60000;
  for (int i = 0; i < kDraws; ++i) {
    const int value = random.Draw(6);
    // These must be ASSERTs, as the value indexes counts next and one out of range would write
    // outside the array.
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 6);
    ++counts[static_cast<std::size_t>(value)];
  }
  for (int count : counts) EXPECT_NEAR(count, kDraws / 6, 400);  // about 4 standard deviations
}

TEST(Random, TheSameSeedReplaysTheSameDraws) {
  RandomGenerator first(12345), second(12345);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(first.Draw(10), second.Draw(10));
}

}  // namespace
}  // namespace dalvo
