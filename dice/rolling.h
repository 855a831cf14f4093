// Throwing and sorting the current player's dice, and the click that goes with every throw.
#pragma once

#include "state/game.h"

namespace dalvo {

// Die d (1..5) of the current player gets a face 1..6; nothing is drawn or sounded.
void RollDie(Game& game, int die);
// One frame of the first throw: all five dice thrown, sorted when sorting is on, drawn
// (not with a screen reader or speech, where the caller draws the last frame only), and a
// click.
void RollAllDice(Game& game);
// Puts the current player's five dice in ascending order (a selection sort that marks a
// taken die with 9); SortBuffer ends holding the same five values.
void SortDice(Game& game);
// 400 Hz for 2 ms, then 50 ms of silence: the pace of both throw animations.
void DiceClick(Game& game);

}  // namespace dalvo
