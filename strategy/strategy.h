// The computer players' and the coach's choices: which dice to throw again and which cell
// takes the roll, at three levels of play, and how much a choice is expected to cost.
//
// The strong levels weigh the future with tables of exact one-column values. A `Strategy`
// builds them once, in a thread of its own, only when it is first asked (`Prepare`, or the
// first choice that needs them); until then nothing is spent, so the title and a person's
// turn are never delayed. A choice that needs the tables before they are ready waits for
// them (about a second at most); a caller that must not wait asks `Ready()` first.
// Everything else here is a pure function of the game state: the same state gives the same
// choice, whichever thread asks.
#pragma once

#include <memory>

#include "state/game_state.h"
#include "state/play_level.h"

namespace dalvo {

class StrategyTables;

class Strategy {
 public:
  Strategy();
  ~Strategy();  // stops a build under way, which gives up at once
  Strategy(const Strategy&) = delete;
  Strategy& operator=(const Strategy&) = delete;

  // Starts building the tables in the background unless that has begun; returns at once.
  void Prepare();
  // Whether the tables are built: a choice of any level then never waits.
  bool Ready() const;
  // Starts the build if need be and waits until it is done.
  const StrategyTables& Tables();

 private:
  struct Build;
  std::unique_ptr<Build> build_;
};

// Which dice to throw again: die 1..5 as the game numbers them. None marked means the
// player stops and keeps the roll.
struct RerollChoice {
  OneBased<bool, kDice> reroll;
  bool Any() const;
  bool operator==(const RerollChoice&) const = default;
};

// The dice to throw again for `player`'s dice as they lie in `state` (any order), with
// `throws_left` re-rolls still to come, this one included: 2 after the first throw, 1 after
// the first re-roll.
RerollChoice ChooseRerolls(Strategy& strategy, const GameState& state, int player, int throws_left,
                           PlayLevel level);

// The cell 1..39 that takes `player`'s dice (ascending, as after the second re-roll): always
// one the scoring accepts. While `state.WildcardPending`, the cell for the wildcard: one
// that holds no points and takes it.
int ChoosePlacement(Strategy& strategy, const GameState& state, int player, PlayLevel level);

// The coach, who plays as the strongest level. Expected scores are the player's final grand
// total, expected under the best level's valuation, for the rest of the game played well.
struct RerollAdvice {
  RerollChoice best;
  double best_expected = 0;
  double chosen_expected = 0;  // of the choice given
};
RerollAdvice AdviseRerolls(Strategy& strategy, const GameState& state, int player, int throws_left,
                           const RerollChoice& chosen);

struct PlacementAdvice {
  int best_cell = 1;
  double best_expected = 0;
  // Whether the cell given takes the roll (or the wildcard); if not, chosen_expected is 0.
  bool chosen_accepted = false;
  double chosen_expected = 0;
};
PlacementAdvice AdvisePlacement(Strategy& strategy, const GameState& state, int player,
                                int chosen_cell);

}  // namespace dalvo
