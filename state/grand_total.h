// A player's score: the sum of the three combined totals. It is never stored; the score
// card shows it and the top twenty enters it.
#pragma once

#include "state/game_state.h"

namespace dalvo {

inline int GrandTotal(const GameState& state, int player) {
  int total = 0;
  for (int column = 1; column <= kColumns; ++column) total += state.CombinedTotal[column][player];
  return total;
}

}  // namespace dalvo
