// What the dice say: the faces after a throw in screen order, and the marks of a re-roll.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// "3 3 5 6 1": the current player's five faces as they stand on the screen.
std::string FacesAsNumbers(const GameState& state);
// After a throw: the roll's number and its faces.
void SayThrow(Game& game);
// The re-roll's prompt.
void SayRerollPrompt(Game& game);
// After a mark key: what happened to `die`, and every die now marked.
void SayMarks(Game& game, const OneBased<Integer, kDice>& marks, int die);

}  // namespace dalvo
