// Section, column, combined and grand totals, the bonus and the column multipliers.
#include "scorecard/totals.h"

#include <gtest/gtest.h>

#include <array>

#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::SetCell;
using testing::TestGame;

// Top rows adding up to `top` (Sixes takes what the others leave) and one Chance cell.
void SetColumn(GameState& state, int column, int top, int chance) {
  // For 63 this puts 3 in Ones and 60 in Sixes, for 62 it puts 2 and 60. The points need not be
  // possible with dice, as only their sum matters: 105 leaves 102 in Sixes.
  SetCell(state, 1, column, Ones, top % 6);
  SetCell(state, 1, column, Sixes, top - top % 6);
  SetCell(state, 1, column, Chance, chance);
}

TEST(Totals, BonusNeedsMoreThanSixtyTwoAndCountsTheMultiplier) {
  struct Case {
    int column;
    int top;
    int bonus;
    int combined;
  };
  // The multiplier is the column number and applies to the bonus too. In column 3, a top of 62
  // gives 3 times 82 = 246, while 63 gives 3 times 118 = 354.
  const Case cases[] = {
      {1, 62, 0, 62 + 20},
      {1, 63, 35, 63 + 35 + 20},
      {2, 62, 0, 2 * (62 + 20)},
      {2, 63, 35, 2 * (63 + 35 + 20)},
      {3, 62, 0, 3 * (62 + 20)},
      {3, 63, 35, 3 * (63 + 35 + 20)},
      {3, 105, 35, 3 * (105 + 35 + 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + ", top " + std::to_string(c.top));
    // A shared game would add the columns of earlier cases to GrandTotal.
    TestGame t;
    SetColumn(t.state, c.column, c.top, 20);
    UpdateColumnTotals(t.game);
    // The totals take the column first and the player second, the reverse of CellUsed and
    // ScoreGrid.
    EXPECT_EQ(t.state.TopTotal[c.column][1], c.top);
    EXPECT_EQ(t.state.BottomTotal[c.column][1], 20);
    EXPECT_EQ(t.state.TopBonus[c.column][1], c.bonus);
    EXPECT_EQ(t.state.ColumnTotal[c.column][1], c.top + c.bonus + 20);
    EXPECT_EQ(t.state.CombinedTotal[c.column][1], c.combined);
    EXPECT_EQ(GrandTotal(t.state, 1), c.combined);
  }
}

TEST(Totals, ColumnThreeBonusAddsOneHundredFive) {
  TestGame t;
  SetColumn(t.state, 3, 62, 0);
  UpdateColumnTotals(t.game);
  const int without = GrandTotal(t.state, 1);
  // The total goes from 3 times 62 = 186 to 3 times (63 + 35) = 294, so this single point is worth
  // 108.
  SetCell(t.state, 1, 3, Threes, 1);  // 63
  UpdateColumnTotals(t.game);
  EXPECT_EQ(GrandTotal(t.state, 1) - without, 1 * 3 + 105);
}

TEST(Totals, WorkedExampleOfColumnTwo) {
  TestGame t;
  // These add up to 69, enough for the bonus. The bottom gives 20 + 25 + 22 + 0 = 67, the column
  // 69 + 35 + 67 = 171, and doubling makes 342.
  const std::array<int, 6> top{3, 6, 9, 12, 15, 24};
  for (int row = Ones; row <= Sixes; ++row) SetCell(t.state, 1, 2, row, top[row - 1]);
  SetCell(t.state, 1, 2, ThreeOfAKind, 20);
  SetCell(t.state, 1, 2, FullHouse, 25);
  SetCell(t.state, 1, 2, Chance, 22);
  SetCell(t.state, 1, 2, LargeStraight, 0);
  UpdateColumnTotals(t.game);
  EXPECT_EQ(t.state.TopTotal[2][1], 69);
  EXPECT_EQ(t.state.TopBonus[2][1], 35);
  EXPECT_EQ(t.state.BottomTotal[2][1], 67);
  EXPECT_EQ(t.state.ColumnTotal[2][1], 171);
  EXPECT_EQ(t.state.CombinedTotal[2][1], 342);
}

TEST(Totals, FiveKindCellCountsWithItsMultiplier) {
  TestGame t;
  SetCell(t.state, 1, 3, FiveOfAKind, 50);
  SetCell(t.state, 1, 2, FiveOfAKind, 150);
  UpdateColumnTotals(t.game);
  // The cells hold plain points and the multiplier enters only here: 3 times 50, and 2 times 150
  // below.
  EXPECT_EQ(t.state.CombinedTotal[3][1], 150);
  EXPECT_EQ(t.state.CombinedTotal[2][1], 300);
  EXPECT_EQ(GrandTotal(t.state, 1), 450);
}

// The section totals follow every drawing of the card, the column and combined totals
// only a placement; neither touches another player.
TEST(Totals, SectionUpdateLeavesColumnTotalsAndOtherPlayersAlone) {
  TestGame t;
  t.state.CurrentPlayer = 2;
  SetCell(t.state, 2, 1, Sixes, 30);
  SetCell(t.state, 2, 1, Chance, 20);
  // Player 1's points are there to be left out. The final GrandTotal of 0 shows that it reads the
  // stored totals, not the cells.
  SetCell(t.state, 1, 1, Chance, 25);
  UpdateSectionTotals(t.game);
  EXPECT_EQ(t.state.TopTotal[1][2], 30);
  EXPECT_EQ(t.state.BottomTotal[1][2], 20);
  EXPECT_EQ(t.state.ColumnTotal[1][2], 0);
  EXPECT_EQ(t.state.CombinedTotal[1][2], 0);
  UpdateColumnTotals(t.game);
  EXPECT_EQ(t.state.CombinedTotal[1][2], 50);
  EXPECT_EQ(t.state.BottomTotal[1][1], 0);
  EXPECT_EQ(t.state.CombinedTotal[1][1], 0);
  EXPECT_EQ(GrandTotal(t.state, 1), 0);
}

TEST(Totals, BonusIsNeverTakenBack) {
  TestGame t;
  t.state.TopBonus[1][1] = kTopBonus;  // earned earlier; only the reset clears it
  // The column is empty, so a bonus worked out afresh would be 0. The update may therefore grant
  // the bonus but not clear it, and the combined total is the bonus alone.
  UpdateColumnTotals(t.game);
  EXPECT_EQ(t.state.TopBonus[1][1], kTopBonus);
  EXPECT_EQ(t.state.CombinedTotal[1][1], kTopBonus);
}

}  // namespace
}  // namespace dalvo
