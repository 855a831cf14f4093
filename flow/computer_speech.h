// What a computer player's turn says in the spoken mode: whose turn, what it keeps and
// throws again, where it places the roll. The throws and the points are said by the screens
// it plays on, as for a person.
#pragma once

#include "dice/reroll.h"
#include "state/game.h"

namespace dalvo {

void SayComputerTurnStart(Game& game);
void SayComputerKeeps(Game& game, const RerollMarks& marks);
void SayComputerPlaces(Game& game, int cell);
// At the end of its turn, with more than one player: who plays next.
void SayComputerHandOver(Game& game);

}  // namespace dalvo
