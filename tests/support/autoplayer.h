// An automatic player for whole-game tests: when the game waits for a key and the script is
// empty, it reads the shown screen as a person would, looks at the state for its choices,
// and types the keys of its next move.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/random.h"
#include "support/test_game.h"

namespace dalvo::testing {

struct AutoplayerOptions {
  int players = 1;
  int games = 1;  // finished games before it quits from the menu
  std::uint32_t seed = 1;
  // How often it marks dice for a re-roll, and how often it first tries a cell at random
  // (which may be refused), in percent.
  int reroll_percent = 60;
  int random_cell_percent = 0;
  // Re-rolls every die that does not show the commonest face, as a player after five of a
  // kind does, instead of marking dice at random: five of a kind, and wildcards, come often.
  bool chase_five_of_a_kind = false;
  // How often it types a random key (any byte, an extended key, a long line) instead of
  // its move: 100 makes it a monkey that only rarely finishes a game.
  int noise_percent = 0;
  std::vector<std::string> names = {"Ann", "Bo", "Cy", "Di"};
};

class Autoplayer {
 public:
  Autoplayer(TestGame& test, AutoplayerOptions options);

  // Keys typed so far, moves and noise alike.
  long KeysTyped() const { return keys_typed_; }
  // `observer` sees every screen the player reads, before it answers.
  void Observe(std::function<void(const Screen&)> observer) { observer_ = std::move(observer); }

  int GamesFinished() const { return games_finished_; }
  int Placements() const { return placements_; }
  // The shown screen it could not make sense of, if any.
  const std::string& Confusion() const { return confusion_; }
  // The state and the screen at every end-of-game message, before the table is touched.
  const std::vector<GameState>& FinalStates() const { return final_states_; }
  const std::vector<Screen>& FinalScreens() const { return final_screens_; }

 private:
  void Move();
  void TypeNoise();
  void MakeMove(const Screen& screen);
  void PlaceRoll(bool wildcard);
  int ChooseTarget(bool wildcard);

  TestGame& test_;
  AutoplayerOptions options_;
  RandomGenerator random_;
  int games_finished_ = 0;
  int placements_ = 0;
  long keys_typed_ = 0;
  std::string confusion_;
  std::vector<GameState> final_states_;
  std::vector<Screen> final_screens_;
  std::function<void(const Screen&)> observer_;
};

}  // namespace dalvo::testing
