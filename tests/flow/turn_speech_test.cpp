// What the totals key (Ctrl-T) tells: each total under its own word, every one a different
// number here, so that no total can stand in for another.
#include "flow/turn_speech.h"

#include <gtest/gtest.h>

#include <string>

#include "scorecard/totals.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::SetCell;
using testing::TestGame;

TEST(TellTotals, EachColumnTellsItsOwnTopBonusAndBottom) {
  TestGame t;
  t.state.PlayerCount = 2;
  t.state.CurrentPlayer = 2;
  t.state.PlayerNames[2] = "Bo";
  // Column 1: top 72 (the bonus, 35), bottom 42; column 2: top 4, bottom 25; column 3 empty.
  const int top_rows[] = {3, 6, 12, 12, 15, 24};
  for (int row = Ones; row <= Sixes; ++row) SetCell(t.state, 2, 1, row, top_rows[row - 1]);
  SetCell(t.state, 2, 1, ThreeOfAKind, 20);
  SetCell(t.state, 2, 1, Chance, 22);
  SetCell(t.state, 2, 2, Ones, 4);
  SetCell(t.state, 2, 2, FullHouse, 25);
  SetCell(t.state, 1, 3, Sixes, 30);  // another player's card is not told
  UpdateColumnTotals(t.game);

  const std::string told = TellTotals(t.state);
  EXPECT_EQ(told.rfind("Bo, score 207.", 0), 0u) << told;
  for (const char* column :
       {"1X counts 149: top 72, bonus 35, bottom 42;", "2X counts 58: top 4, bonus 0, bottom 25;",
        "3X counts 0: top 0, bonus 0, bottom 0;"}) {
    EXPECT_NE(told.find(column), std::string::npos) << column << "\n" << told;
  }
}

}  // namespace
}  // namespace dalvo
