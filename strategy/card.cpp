/*
 * Copies one player's cells out of the GameState into a Card and works on that, leaving the game
 * itself untouched. PlacementsOf lists the moves a roll allows and Placed applies one to a copy;
 * both go by the scoring rules' offers, so they agree when given the same arguments.
 */
#include "strategy/card.h"

#include "scorecard/scoring.h"
#include "scorecard/totals.h"

namespace dalvo::strategy {

Card CardOf(const GameState& state, int player) {
  Card card;
  for (int cell = 1; cell <= kCells; ++cell) {
    card.held[cell] = state.ScoreGrid[player][cell];
    card.used[cell] = state.CellUsed[player][cell];
  }
  return card;
}

namespace {

// Pairs the extra five in `cell` with each cell that takes the wildcard. When none does, the five
// is still listed alone, or that move would be lost.
void AddWildcardCells(const Card& card, const Faces& faces, int cell,
                      std::vector<Placement>& placements) {
  bool any = false;
  for (int target = 1; target <= kCells; ++target) {
    if (TakesWildcard(RowOfCell(target), faces, card.used[target], card.held[target])) {
      placements.push_back({cell, target});
      any = true;
    }
  }
  if (!any) placements.push_back({cell, 0});
}

}  // namespace

void PlacementsOf(const Card& card, const Faces& faces, bool wildcard_pending,
                  std::vector<Placement>& placements) {
  placements.clear();
  for (int cell = 1; cell <= kCells; ++cell) {
    // Here the wildcard itself is being placed, so its target is the main cell and the second
    // stays 0.
    if (wildcard_pending) {
      if (TakesWildcard(RowOfCell(cell), faces, card.used[cell], card.held[cell])) {
        placements.push_back({cell, 0});
      }
      continue;
    }
    const CellOffer offer =
        OfferOfRow(RowOfCell(cell), faces, card.used[cell], card.held[cell], false);
    if (offer.kind == CellOffer::Kind::kEnters) {
      placements.push_back({cell, 0});
    } else if (offer.kind == CellOffer::Kind::kAddsExtraFive) {
      AddWildcardCells(card, faces, cell, placements);
    }
  }
}

// Does not check that the placement is allowed: it must come from PlacementsOf for the same card,
// faces and flag. The wildcard's offer is read from `after`, so it sees the first cell already
// entered.
Card Placed(const Card& card, const Faces& faces, bool wildcard_pending,
            const Placement& placement) {
  Card after = card;
  const int cell = placement.cell;
  const CellOffer offer =
      OfferOfRow(RowOfCell(cell), faces, card.used[cell], card.held[cell], wildcard_pending);
  after.held[cell] = offer.points;
  after.used[cell] = true;
  if (placement.wildcard_cell != 0) {
    const int target = placement.wildcard_cell;
    const CellOffer wildcard =
        OfferOfRow(RowOfCell(target), faces, after.used[target], after.held[target], true);
    after.held[target] = wildcard.points;
    after.used[target] = true;
  }
  return after;
}

int ColumnTotalOf(const Card& card, int column) {
  int top = 0;
  int all = 0;
  for (int row = Ones; row <= Chance; ++row) {
    const int points = card.held[CellIndex(column, row)];
    all += points;
    // The bonus depends on the upper six rows alone, so they are summed apart from the whole.
    if (row <= Sixes) top += points;
  }
  return all + (EarnsTopBonus(top) ? kTopBonus : 0);
}

int ColumnCellsOf(const Card& card, int column) {
  int all = 0;
  for (int row = Ones; row <= Chance; ++row) all += card.held[CellIndex(column, row)];
  return all;
}

ColumnState ColumnStateOf(const Card& card, int column) {
  ColumnState state;
  for (int row = Ones; row <= Sixes; ++row) {
    const int cell = CellIndex(column, row);
    if (!card.used[cell]) continue;
    // Row 1 is bit 0: with Ones and Threes used the mask is 1 + 4 = 5. A used cell worth 0 sets
    // its bit but adds no points.
    state.top_mask |= 1 << (row - 1);
    state.top_total += card.held[cell];
  }
  for (int row = ThreeOfAKind; row <= Chance; ++row) {
    const int cell = CellIndex(column, row);
    // Points alone cannot tell an open cell from one entered for 0, so the used flag is asked
    // first.
    state.lower[static_cast<std::size_t>(row - kFirstLowerRow)] = !card.used[cell]      ? kOpen
                                                                  : card.held[cell] > 0 ? kScored
                                                                                        : kZero;
  }
  Canonicalize(ColumnRules::kThisGame, state.lower);
  return state;
}

}  // namespace dalvo::strategy
