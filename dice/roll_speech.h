// What the dice say: the faces after a throw in screen order, and the marks of a re-roll.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// "3 3 5 6 1": the current player's five faces as they stand on the screen.
std::string FacesAsNumbers(const GameState& state);
// After a throw: the roll's number and its faces.
void SayThrow(Game& game);
// The re-roll's keys, the first time in a game.
void SayRerollPrompt(Game& game);
// "Marked: 2 5." or "None marked."
std::string MarkedDice(const OneBased<Integer, kDice>& marks);
// For Ctrl-D: the roll and its faces in screen order, and the marks where a re-roll is
// choosing (`marks` not null); before the first throw of a turn, that none is thrown.
std::string TellDice(const GameState& state, const OneBased<Integer, kDice>* marks);
// After a mark key: what happened to `die`, and every die now marked.
void SayMarks(Game& game, const OneBased<Integer, kDice>& marks, int die);

}  // namespace dalvo
