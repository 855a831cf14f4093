// The 80 x 25 screen model in a window of 24 rows: one row is folded away, one whose loss
// loses nothing. A blank row where the screen has one, else a row that holds only rule
// lines (the score card's "--" and "---" rows); never the cursor's row or a row with a
// highlighted cell. The choice stays while its row still qualifies, so the picture does not
// jump while a screen is in use.
#pragma once

#include "console/screen.h"

namespace dalvo {

// The row (1-25) of `screen` to leave out. `previous` is the row left out of the screen
// shown before (0: none), kept while it still qualifies; otherwise the qualifying row
// nearest to it (to row 25 when none), the lower one on a tie. Where no row is blank or
// rules only, the topmost of the rows with the fewest characters, among those without the
// cursor or a highlighted cell (or, should every row hold one, among those without the
// cursor, by the fewest highlighted cells, then characters).
int FoldedRow(const Screen& screen, int previous);

// `screen` with row `row` left out: rows below it move up one, row 25 becomes blank, and the
// cursor moves with its row.
Screen WithRowFolded(const Screen& screen, int row);

}  // namespace dalvo
