// Where the score card's cells stand on the playing screen, for the card that draws them
// and the placement highlight that moves over them. The card's three columns of fields end
// at screen columns 54, 63 and 72; its top rows (1-6) stand one under another, its bottom
// rows (3K to CH) four screen rows further down, below the top total and the bonus.
#pragma once

#include "state/game_state.h"

namespace dalvo {

// Where the labels of the cell lines start ("1 -   ", "3K -  ").
inline constexpr int kCardLabelColumn = 47;
// Where a field of two of the first column starts: the cells' origin column.
inline constexpr int kCardFirstFieldColumn = 53;
inline constexpr int kCardColumnSpacing = 9;

// The screen row of the top row's cells (1), the cells' origin row, during a game whose
// playing screen is laid out from `base_row`.
constexpr int CardFirstCellRow(int base_row) {
  return base_row - 4;
}

// The screen row of card row `row` when its first row stands at `first_cell_row`.
constexpr int CardCellRow(int first_cell_row, int row) {
  return first_cell_row + (row <= Sixes ? row - 1 : row + 3);
}

// The last screen column of the fields of card column `column` (1-3) when a field of two of
// the first column starts at `first_field_column`: a field of three starts a column earlier.
constexpr int CardFieldEnd(int first_field_column, int column) {
  return first_field_column + 1 + kCardColumnSpacing * (column - 1);
}

// How wide the placement highlight is on card row `row`: three on the rows whose cells the
// card draws three wide (in the last column at least), two elsewhere.
constexpr int HighlightWidth(int row) {
  return row == LargeStraight || row == FiveOfAKind ? 3 : 2;
}

}  // namespace dalvo
