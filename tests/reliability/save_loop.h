// What the save_loop helper does, shared by the helper and the tests that run it: the two
// tables it saves in turn, and the players of the games it finishes.
#pragma once

#include <string>

#include "state/game_state.h"

namespace dalvo::testing {

// Table 0 and table 1 differ in every entry and in length, so any mix of the two, or a file
// cut short, is neither.
inline void FillAlternateTable(GameState& state, int which) {
  for (int k = 1; k <= kTableEntries; ++k) {
    state.HighScoreNames[k] =
        which == 0 ? "Old " + std::to_string(k) : "A much newer name " + std::to_string(k);
    state.HighScores[k] = static_cast<Integer>(which == 0 ? 500 - k : 31000 - 100 * k);
  }
}

// The player of game `game` (1, 2, ...) of the copy that calls its players `prefix`.
inline std::string GamePlayerName(const std::string& prefix, int game) {
  return prefix + std::to_string(game);
}
inline int GamePlayerScore(int base, int game) {
  return base + 10 * game;
}

}  // namespace dalvo::testing
