// The context every game operation is handed: the one game state, the console, the random
// generator and where the high-score table lives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "state/coach_request.h"
#include "state/game_state.h"
#include "state/play_level.h"
#include "state/play_watcher.h"
#include "state/random.h"

namespace dalvo {

class Strategy;  // the engine of the computer players and the coach, strategy/strategy.h

inline constexpr const char* kHighScoreFileName = "3dviscor.dat";

// The computer players the command line asked for, at most three, and the pause of each of
// their steps (none: the default, longer in the spoken mode).
struct ComputerPlayers {
  std::vector<PlayLevel> levels;
  std::optional<int> pace_milliseconds;
};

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
  ComputerPlayers computers;
  // This game's seats: the level of each player the computer plays, none for a person.
  OneBased<std::optional<PlayLevel>, kPlayers> computer_seat;
  // The seed given on the command line, which fixes the dice; without one the time of day
  // seeds them.
  std::optional<std::uint32_t> fixed_seed;
  // The seed the dice of this run were drawn from, given or taken from the clock.
  std::uint32_t seed = 0;
  // The engine the computers and the coach ask, made by the flow when first needed and shared
  // by the games that follow (its tables are built once).
  std::shared_ptr<Strategy> strategy;
  // Answers the coach key on the screens that pass it on; none: the key does nothing.
  std::function<void(Game&, const CoachRequest&)> coach;
  bool coach_shown = false;  // the advice stands under the dice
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
