// For screen readers: the highlighted cell in words, below the placement's prompt in rows
// the playing screen leaves free, where a free cell's field shows nothing to read.
#pragma once

#include "state/game.h"

namespace dalvo {

// "3X three of a kind" and, on the row under it, "free, scores 30" or "used, 9 points".
void WriteCellAsText(Game& game);
// The first of the two rows, where the cursor stands.
int CellTextRow(const GameState& state);
inline constexpr int kCellTextColumn = 1;

}  // namespace dalvo
