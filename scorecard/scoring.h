// What a roll earns in a cell: the row rules, refusals, the five-of-a-kind additions and
// the wildcard.
#pragma once

#include <array>

#include "state/game.h"

namespace dalvo {

// Enters the current player's dice (ascending) into CursorCell, or refuses it through
// PlacementRejected; may raise or clear WildcardPending; then recomputes the totals and
// redraws the card, except after refusing a used five-of-a-kind cell that holds 0.
void ScoreChosenCell(Game& game);

// What ScoreChosenCell would do with the current roll in `cell`, changing nothing.
struct CellOffer {
  enum class Kind {
    kEnters,         // `points` go in
    kRefused,        // the cell takes nothing
    kAddsExtraFive,  // a further five of a kind: the cell grows to `points`, a wildcard
    kKeeps,          // a pending wildcard cannot go here and stays pending
  };
  Kind kind = Kind::kRefused;
  Integer points = 0;
};
CellOffer OfferOfCell(const GameState& state, int cell);

// The same rule for any card and any dice: what a cell of `row` that is `used` and holds
// `held` makes of the ascending faces `d`, with or without a wildcard pending. The computer
// players and the coach weigh rolls that were never thrown with it.
CellOffer OfferOfRow(int row, const Faces& d, bool used, Integer held, bool wildcard);
// Whether a cell could take a wildcard of the five equal faces `d`: only a cell that holds
// no points is ever offered one, and it must enter them.
bool TakesWildcard(int row, const Faces& d, bool used, Integer held);

}  // namespace dalvo
