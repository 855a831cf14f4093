// For screen readers: the dice in words beside their pictures, in rows the playing screen
// leaves free, so that a reader's review keys find the faces and the marks. The faces go in
// the row above the pictures: a reader reading the changed rows from the top (fenrir's
// auto-read, say) reads the throw before the pictures' box lines and pips.
#pragma once

#include "state/game.h"

namespace dalvo {

// "Roll 2: 3 3 5 6 1." above the dice, in screen order; the marks' line is cleared.
void WriteDiceAsText(Game& game);
// "Marked: 2 5." or "None marked." below the dice.
void WriteMarksAsText(Game& game, const OneBased<Integer, kDice>& marks);
// Where die `die`'s face stands in the faces' line.
int DieTextColumn(int die);
int DiceTextRow(const GameState& state);
int MarksTextRow(const GameState& state);

}  // namespace dalvo
