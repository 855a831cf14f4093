// A player's totals: top and bottom sections, the bonus, column and combined totals, and
// the grand total (state/grand_total.h).
#pragma once

#include "state/game.h"
#include "state/grand_total.h"

namespace dalvo {

inline constexpr Integer kTopBonus = 35;
inline constexpr Integer kTopBonusThreshold = 62;  // the bonus needs more than this

// Whether a column's top rows adding up to `top_total` earn the bonus.
constexpr bool EarnsTopBonus(int top_total) {
  return top_total > kTopBonusThreshold;
}

// Top and bottom totals and the bonus of the current player's three columns.
void UpdateSectionTotals(Game& game);
// The section totals, then the column and combined totals of the current player.
void UpdateColumnTotals(Game& game);

}  // namespace dalvo
