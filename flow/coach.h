// The coach: on its key, while a person chooses the dice to throw again or the cell, the
// best choice for this roll and the final score it can expect, against the one the
// person's own choice (the dice marked so far, the highlighted cell) can expect, in the free
// rows under the dice; spoken in the spoken mode. A player who asks is kept off the table.
#pragma once

#include "state/game.h"

namespace dalvo {

// The first row of the advice, under the dice (with a screen reader, whose lines of text
// stand there, under the card's bottom total), and how many rows and columns it takes.
inline constexpr int kCoachFirstRow = 13;
inline constexpr int kScreenReaderCoachFirstRow = 21;
inline constexpr int kCoachRows = 3;
inline constexpr int kCoachWidth = 34;  // the card starts at column 35
// Below the prompt: why this player's score will not enter the top twenty.
inline constexpr int kCoachNoticeRow = 17;

// Answers the coach key (Game::coach): draws the advice, or clears it once the choice made.
void AnswerCoach(Game& game, const CoachRequest& request);

}  // namespace dalvo
