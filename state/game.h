// The context every game operation is handed: the one game state, the console, the random
// generator and where the high-score table lives.
#pragma once

#include <string>

#include "console/console.h"
#include "state/game_state.h"
#include "state/random.h"

namespace dalvo {

inline constexpr const char* kHighScoreFileName = "3dviscor.dat";

struct Game {
  explicit Game(Console& console_in) : console(console_in) {}

  GameState state;
  Console& console;
  RandomGenerator random;
  std::string high_score_path = kHighScoreFileName;
};

// One draw of the game's random generator: 0..n-1, all equally likely.
inline int Random(Game& game, int n) { return game.random.Draw(n); }

}  // namespace dalvo
