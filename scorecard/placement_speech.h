// What the placement says: the cell the highlight reaches and what the roll would score
// there, and after ENTER what went in or why nothing did.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// "three of a kind": the row (1..13) as a word.
std::string RowName(int row);
// "2X three of a kind": the column, then the row as a word.
std::string CellName(int cell);

// The cell in CursorCell of the current player: used with its points, or free with what
// this roll would score there; a further five of a kind and a pending wildcard as such.
std::string DescribeCursorCell(const GameState& state);

// Where the highlight starts, and the keys the first time in a game.
void SayPlacementStart(Game& game);
// The next free cell after CursorCell in cell order, round to the first; CursorCell itself
// when no other is free.
int NextFreeCell(const GameState& state);

// What a cell held when ENTER chose it, to tell afterwards what the scoring did.
struct PlacementBefore {
  int cell = 0;
  Integer points = 0;
  bool used = false;
  bool wildcard = false;
  Integer bonus = 0;  // of the cell's column
};
PlacementBefore NotePlacement(const GameState& state);
// After ScoreChosenCell: what was placed, raised or refused, and the player's new score.
void SayPlacementResult(Game& game, const PlacementBefore& before);
// A wildcard chosen for a cell that holds points is asked again.
void SayWildcardNeedsEmptyCell(Game& game);

}  // namespace dalvo
