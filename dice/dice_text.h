// For screen readers: the dice in words beside their pictures, in rows the playing screen
// leaves free below them, so that a reader's review keys find the faces and the marks.
#pragma once

#include "state/game.h"

namespace dalvo {

// "Roll 2: 3 3 5 6 1" below the dice, in screen order; the marks' line is cleared.
void WriteDiceAsText(Game& game);
// "Marked: 2 5" or "None marked" on the line below the faces.
void WriteMarksAsText(Game& game, const OneBased<Integer, kDice>& marks);
// Where die `die`'s face stands in the faces' line.
int DieTextColumn(int die);
int DiceTextRow(const GameState& state);

}  // namespace dalvo
