// The five dice at the left of the playing screen, each a 5 x 5 double-line box with pips,
// white on blue, at columns 1, 7, 13, 19 and 25 of rows BaseRow to BaseRow + 4.
#pragma once

#include "state/game.h"

namespace dalvo {

// Draws the current player's die `die` (1..5; face 0 = empty box) at its column, from row
// BaseRow, and leaves DieColumn there; a face outside 0..6 writes nothing.
void DrawDie(Game& game, int die);
void DrawAllDice(Game& game);
// The current player's dice become 0 and show as five empty boxes.
void BlankDice(Game& game);
// Left screen column of die d (1..5): 1, 7, 13, 19 or 25.
int DieColumnOf(int die);
// Redraws the box of die d (1..5) black on blue when marked, white on blue when not,
// leaving its pips and the label in the middle of its bottom border alone.
void DrawDieFrame(Game& game, int die, bool marked);

}  // namespace dalvo
