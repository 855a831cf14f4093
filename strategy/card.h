// A player's card as the strategy weighs it: the points and used flags of the 39 cells, and
// every way the scoring lets a roll go into it (a five of a kind added to its own cell
// followed by the wildcard it raises counts as one way).
#pragma once

#include <vector>

#include "state/game_state.h"
#include "strategy/column_table.h"

namespace dalvo::strategy {

struct Card {
  OneBased<Integer, kCells> held;
  OneBased<bool, kCells> used;
};

Card CardOf(const GameState& state, int player);

// One way to place a roll: `cell` takes it, and when that raises a wildcard, `wildcard_cell`
// takes the wildcard (0: none follows). While a wildcard is already pending, `cell` is the
// wildcard's cell.
struct Placement {
  int cell = 0;
  int wildcard_cell = 0;
};

// Every placement the scoring accepts for the ascending `faces`.
void PlacementsOf(const Card& card, const Faces& faces, bool wildcard_pending,
                  std::vector<Placement>& placements);

// The card after `placement`.
Card Placed(const Card& card, const Faces& faces, bool wildcard_pending,
            const Placement& placement);

// Column c's cells and bonus, before the multiplier.
int ColumnTotalOf(const Card& card, int column);
// The sum of column c's cells, the bonus apart.
int ColumnCellsOf(const Card& card, int column);

// Column c as the one-column tables know it (short of no turns).
ColumnState ColumnStateOf(const Card& card, int column);

}  // namespace dalvo::strategy
