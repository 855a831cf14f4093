// The steps of a turn that a person's and a computer's turn share: the fresh playing
// screen, the first throw, the entry of the chosen cell and the end of the turn.
#pragma once

#include "state/game.h"

namespace dalvo {

// Clears the screen and draws the name, the blank dice, the card, the counters and the
// throw prompt; RollNumber becomes 1.
void DrawTurnScreen(Game& game);
// The first throw's 6 to 11 frames, then the card again and the faces said.
void ThrowFirstRoll(Game& game);
// Clears the strip beside the roll number, scores CursorCell and says what it did.
void EnterChosenCell(Game& game);
// The name back in its colours, and after the last turn the pause on the final card.
void EndTurn(Game& game);
// The hand-over prompt, with more than one player.
void ShowHandOver(Game& game);

}  // namespace dalvo
