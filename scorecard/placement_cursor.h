// The highlight with which a player picks the cell that takes the roll.
#pragma once

#include "state/game.h"

namespace dalvo {

// Writes the placement prompt, moves the highlight with the arrows from cell 1 and returns
// on ENTER with the chosen cell in CursorCell.
void ChooseCell(Game& game);
// The parts of ChooseCell, for a player that moves without keys (the computer): the prompt
// and the first highlight on cell 1; then one move of the highlight by an arrow's scan code.
void StartCellChoice(Game& game);
void MoveHighlight(Game& game, std::uint8_t scan);
// The cell an arrow's scan code moves the highlight to from `cell`, wrapping at the card's
// ends. Up and Down follow the cell numbers, so they run on from one column into the next.
int CellAfterArrow(int cell, std::uint8_t scan);
// Draws one cell of the current player at its place in the current colours; a cell outside
// 1..39 draws nothing.
void DrawCell(Game& game, int cell);

}  // namespace dalvo
