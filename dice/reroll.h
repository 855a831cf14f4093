// One re-roll: the player marks dice with 1-5 and throws them again with ENTER, or
// abandons the game with ESC.
#pragma once

#include "state/game.h"

namespace dalvo {

// Which dice a re-roll throws again, die 1 to 5: 1 = throw again, 0 = keep.
using RerollMarks = OneBased<Integer, kDice>;

// Changes Dice, RollNumber and, on ESC, AbortToMenu.
void RerollDice(Game& game);

// The parts of a re-roll, for a player that marks the dice without keys (the computer):
// the labels and the prompt; then the marked dice blanked and thrown one after another,
// the roll counted and the dice sorted as RerollDice does.
void ShowRerollSelection(Game& game);
void ThrowMarkedDice(Game& game, const RerollMarks& marks);
// Die `die`'s frame as `marks` have it, and the focus on it (its text with a screen reader).
void ShowMark(Game& game, const RerollMarks& marks, int die);

}  // namespace dalvo
