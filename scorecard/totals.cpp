/*
 * Adds up the current player's cells into section, column and combined totals, leaving the other
 * players' totals alone. Sums are taken afresh from ScoreGrid on each call, while the bonus stays
 * once it is set.
 */
#include "scorecard/totals.h"

namespace dalvo {

namespace {

Integer SumOfRows(const GameState& state, int column, int first_row, int last_row) {
  int sum = 0;
  for (int row = first_row; row <= last_row; ++row) {
    sum += state.ScoreGrid[state.CurrentPlayer][CellIndex(column, row)];
  }
  return static_cast<Integer>(sum);
}

}  // namespace

void UpdateSectionTotals(Game& game) {
  GameState& state = game.state;
  const int p = state.CurrentPlayer;
  for (int column = 1; column <= kColumns; ++column) {
    state.TopTotal[column][p] = SumOfRows(state, column, Ones, Sixes);
    state.BottomTotal[column][p] = SumOfRows(state, column, ThreeOfAKind, Chance);
    // Only ever set: the top rows never lose points, and the reset clears it for a new game.
    if (EarnsTopBonus(state.TopTotal[column][p])) state.TopBonus[column][p] = kTopBonus;
  }
}

void UpdateColumnTotals(Game& game) {
  // Has to run first, because the column total below includes the bonus set here.
  UpdateSectionTotals(game);
  GameState& state = game.state;
  const int p = state.CurrentPlayer;
  for (int column = 1; column <= kColumns; ++column) {
    state.ColumnTotal[column][p] =
        static_cast<Integer>(SumOfRows(state, column, Ones, Chance) + state.TopBonus[column][p]);
    // Top rows 63, bottom rows 100 and bonus 35 make 198, which column 3 turns into 594.
    state.CombinedTotal[column][p] = static_cast<Integer>(state.ColumnTotal[column][p] * column);
  }
}

}  // namespace dalvo
