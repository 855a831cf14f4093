// The context every game operation is handed: the one game state, the console, the random
// generator and where the high-score table lives.
#pragma once

#include <string>

#include "console/console.h"
#include "state/game_state.h"
#include "state/play_watcher.h"
#include "state/random.h"

namespace dalvo {

inline constexpr const char* kHighScoreFileName = "3dviscor.dat";

struct Game {
  explicit Game(Console& console_in) : console(console_in) {}

  GameState state;
  Console& console;
  RandomGenerator random;
  std::string high_score_path = kHighScoreFileName;
  // The high-score table as this copy last read or wrote its file, in the file's form, so a
  // save can tell whether another copy of the game has saved in between.
  std::string high_scores_on_file;
  // The table as this copy last made it safe: read, written, or its players kept aside.
  std::string high_scores_saved;
  // What the last save has to tell the player of the file, below the top-twenty screen.
  std::string high_score_notice;
  // Whether a finished game is saved into the table's file; a replay keeps it untouched.
  bool scores_on_disk = true;
  // Told of every game's start, turns and end, where a game is recorded or replayed.
  PlayWatcher* watcher = nullptr;
};

// One draw of the game's random generator: 0..n-1, all equally likely.
inline int Random(Game& game, int n) {
  return game.random.Draw(n);
}

}  // namespace dalvo
