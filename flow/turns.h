// One whole game of 39 turns, every player once a turn, and the name banners.
#pragma once

#include "state/game.h"

namespace dalvo {

// Returns after the last player's turn 39, or at once when a re-roll set AbortToMenu.
void PlayGame(Game& game);
// The current player's name at column 1, row 6, cyan on black.
void DrawPlayerName(Game& game);
// The same, black on cyan: the turn in progress.
void HighlightPlayerName(Game& game);

}  // namespace dalvo
