#include <gtest/gtest.h>

#include "dice/rolling.h"
#include "scorecard/scoring.h"
#include "scorecard/totals.h"
#include "strategy/strategy.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// Plays one player's whole game with the level's choices, through the game's own dice and
// scoring; every cell chosen must be one the scoring takes. Returns the final score.
int PlaySolitaire(Strategy& strategy, PlayLevel level, std::uint32_t seed) {
  TestGame test(seed);
  GameState& state = test.state;
  state.PlayerCount = 1;
  state.CurrentPlayer = 1;
  for (state.TurnNumber = 1; state.TurnNumber <= kTurns; ++state.TurnNumber) {
    for (int die = 1; die <= kDice; ++die) RollDie(test.game, die);
    for (int throws_left = 2; throws_left >= 1; --throws_left) {
      const RerollChoice choice = ChooseRerolls(strategy, state, 1, throws_left, level);
      for (int die = 1; die <= kDice; ++die) {
        if (choice.reroll[die]) RollDie(test.game, die);
      }
    }
    SortDice(test.game);
    int placements = 0;
    do {
      const int cell = ChoosePlacement(strategy, state, 1, level);
      EXPECT_TRUE(cell >= 1 && cell <= kCells);
      if (state.WildcardPending) {
        EXPECT_LE(state.ScoreGrid[1][cell], 0) << "cell " << cell;
      }
      state.CursorCell = static_cast<Integer>(cell);
      state.PlacementRejected = false;
      ScoreChosenCell(test.game);
      EXPECT_FALSE(state.PlacementRejected) << "turn " << state.TurnNumber << " cell " << cell;
      if (state.PlacementRejected || ++placements > 2) return -1;
    } while (state.WildcardPending);
  }
  return GrandTotal(state, 1);
}

TEST(StrategyChoices, EveryLevelPlaysWholeGamesTheScoringAccepts) {
  Strategy strategy;
  for (const PlayLevel level : {PlayLevel::kEasy, PlayLevel::kGood, PlayLevel::kBest}) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      const int score = PlaySolitaire(strategy, level, seed);
      EXPECT_GT(score, 0) << PlayLevelName(level) << " seed " << seed;
      // The same seed and level give the same game.
      EXPECT_EQ(PlaySolitaire(strategy, level, seed), score) << PlayLevelName(level);
    }
  }
}

// A card with the given cells of player 1 filled, and player 1's dice.
struct EasyCase {
  const char* what;
  std::vector<std::pair<int, int>> filled;  // cell, points
  Faces dice;
  bool wildcard;
  int expected_cell;
};

TEST(StrategyChoices, EasyTakesTheMostPointsThisTurn) {
  const std::vector<EasyCase> cases = {
      {"a large straight in column 3", {}, {2, 3, 4, 5, 6}, false, CellIndex(3, LargeStraight)},
      {"five 6s, first five of a kind, column 3",
       {},
       {6, 6, 6, 6, 6},
       false,
       CellIndex(3, FiveOfAKind)},
      {"a full house where column 3's is gone",
       {{CellIndex(3, FullHouse), 25},
        {CellIndex(3, Chance), 20},
        {CellIndex(3, FourOfAKind), 0},
        {CellIndex(3, ThreeOfAKind), 9}},
       {2, 2, 5, 5, 5},
       false,
       CellIndex(2, FullHouse)},
      {"an extra five of a kind adds 300 in column 3",
       {{CellIndex(3, FiveOfAKind), 50}},
       {4, 4, 4, 4, 4},
       false,
       CellIndex(3, FiveOfAKind)},
      {"the wildcard goes to column 3's large straight",
       {{CellIndex(3, FiveOfAKind), 150}},
       {4, 4, 4, 4, 4},
       true,
       CellIndex(3, LargeStraight)},
      {"the wildcard refills a used large straight holding 0",
       {{CellIndex(1, FiveOfAKind), 150},
        {CellIndex(3, LargeStraight), 0},
        {CellIndex(2, LargeStraight), 40}},
       {1, 1, 1, 1, 1},
       true,
       CellIndex(3, LargeStraight)},
  };
  Strategy strategy;
  for (const EasyCase& c : cases) {
    GameState state;
    state.TurnNumber = 1;
    for (const auto& [cell, points] : c.filled) {
      SetCell(state, 1, ColumnOfCell(cell), RowOfCell(cell), points);
    }
    SetDice(state, 1, c.dice);
    state.WildcardPending = c.wildcard;
    EXPECT_EQ(ChoosePlacement(strategy, state, 1, PlayLevel::kEasy), c.expected_cell) << c.what;
  }
}

TEST(StrategyChoices, EasyKeepsWhatAlreadyScoresAndChasesTheRest) {
  Strategy strategy;
  GameState state;
  state.TurnNumber = 1;
  // A large straight in column 3 is worth 120 now: nothing is thrown again.
  SetDice(state, 1, {6, 2, 5, 3, 4});
  EXPECT_FALSE(ChooseRerolls(strategy, state, 1, 2, PlayLevel::kEasy).Any());
  // Four 6s: the odd die is thrown again, the 6s are kept.
  SetDice(state, 1, {6, 6, 1, 6, 6});
  RerollChoice odd_die;
  odd_die.reroll[3] = true;
  EXPECT_EQ(ChooseRerolls(strategy, state, 1, 1, PlayLevel::kEasy), odd_die);
}

TEST(StrategyChoices, TheTablesAreBuiltOnlyWhenAStrongLevelAsks) {
  Strategy strategy;
  GameState state;
  state.TurnNumber = 1;
  SetDice(state, 1, {1, 2, 3, 4, 6});
  ChooseRerolls(strategy, state, 1, 2, PlayLevel::kEasy);
  ChoosePlacement(strategy, state, 1, PlayLevel::kEasy);
  EXPECT_FALSE(strategy.Ready());
  ChooseRerolls(strategy, state, 1, 2, PlayLevel::kGood);  // waits for the tables
  EXPECT_TRUE(strategy.Ready());
}

TEST(StrategyChoices, StrongerLevelsScoreMoreOverTheSameSeeds) {
  Strategy strategy;
  int easy = 0;
  int good = 0;
  int best = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    easy += PlaySolitaire(strategy, PlayLevel::kEasy, seed);
    good += PlaySolitaire(strategy, PlayLevel::kGood, seed);
    best += PlaySolitaire(strategy, PlayLevel::kBest, seed);
  }
  // Over many games good leads easy by some 240 points a game, best good by some 35.
  EXPECT_GT(good, easy);
  EXPECT_GT(best, easy);
}

// On the last turn nothing is left to come, however many cells stay open (wildcards that
// replaced 0s leave more open cells than turns): every level places for the points alone.
TEST(StrategyChoices, OnTheLastTurnEveryLevelTakesThePointsWhateverStaysOpen) {
  struct LastTurn {
    const char* what;
    std::vector<int> open;  // cells left open; all others hold 1 point (5K cells 0)
    Faces dice;
  };
  const std::vector<LastTurn> cases = {
      {"three cells open, the chance in column 3 pays most",
       {CellIndex(1, Sixes), CellIndex(2, FullHouse), CellIndex(3, Chance)},
       {6, 6, 6, 5, 5}},
      {"the full house counted twice beats a chance counted once",
       {CellIndex(1, Chance), CellIndex(2, FullHouse), CellIndex(3, Ones)},
       {2, 2, 5, 5, 5}},
      {"the top rows' bonus reached in column 1",
       {CellIndex(1, Sixes), CellIndex(2, Ones)},
       {6, 6, 6, 6, 1}},
  };
  Strategy strategy;
  for (const LastTurn& c : cases) {
    GameState state;
    state.TurnNumber = kTurns;
    for (int cell = 1; cell <= kCells; ++cell) {
      SetCell(state, 1, ColumnOfCell(cell), RowOfCell(cell),
              RowOfCell(cell) == FiveOfAKind ? 0 : 1);
    }
    // Column 1's top rows hold 40 before its sixes: four 6s reach 64 and the bonus.
    for (int row = Ones; row <= Fives; ++row) state.ScoreGrid[1][CellIndex(1, row)] = 8;
    for (const int cell : c.open) {
      state.CellUsed[1][cell] = false;
      state.ScoreGrid[1][cell] = 0;
    }
    SetDice(state, 1, c.dice);
    const int easy = ChoosePlacement(strategy, state, 1, PlayLevel::kEasy);
    EXPECT_EQ(ChoosePlacement(strategy, state, 1, PlayLevel::kGood), easy) << c.what;
    EXPECT_EQ(ChoosePlacement(strategy, state, 1, PlayLevel::kBest), easy) << c.what;
  }
}

// The coach agrees with the best level and never rates a choice above its own.
TEST(StrategyChoices, TheCoachRatesEveryChoiceAtMostAsHighAsItsOwn) {
  Strategy strategy;
  GameState state;
  state.TurnNumber = 5;
  SetCell(state, 1, 1, Sixes, 24);
  SetCell(state, 1, 3, FiveOfAKind, 50);
  SetCell(state, 1, 2, LargeStraight, 0);
  SetDice(state, 1, {6, 3, 6, 2, 6});
  for (int throws_left = 1; throws_left <= 2; ++throws_left) {
    const RerollChoice best = ChooseRerolls(strategy, state, 1, throws_left, PlayLevel::kBest);
    for (unsigned mask = 0; mask < 32; ++mask) {
      RerollChoice chosen;
      for (int die = 1; die <= kDice; ++die) chosen.reroll[die] = (mask >> (die - 1) & 1U) != 0;
      const RerollAdvice advice = AdviseRerolls(strategy, state, 1, throws_left, chosen);
      EXPECT_EQ(advice.best, best);
      EXPECT_LE(advice.chosen_expected, advice.best_expected + 1e-9) << mask;
      if (chosen == best) {
        EXPECT_DOUBLE_EQ(advice.chosen_expected, advice.best_expected);
      }
    }
  }
  // Five 4s, after the column-3 five of a kind already holds 50: the extra five's wildcard.
  SetDice(state, 1, {4, 4, 4, 4, 4});
  const int best_cell = ChoosePlacement(strategy, state, 1, PlayLevel::kBest);
  EXPECT_EQ(best_cell, CellIndex(3, FiveOfAKind));
  for (int cell = 1; cell <= kCells; ++cell) {
    const PlacementAdvice advice = AdvisePlacement(strategy, state, 1, cell);
    EXPECT_EQ(advice.best_cell, best_cell);
    EXPECT_EQ(advice.chosen_accepted, !state.CellUsed[1][cell] || cell == best_cell) << cell;
    if (advice.chosen_accepted) {
      EXPECT_LE(advice.chosen_expected, advice.best_expected + 1e-9) << cell;
    }
  }
  // The wildcard it raises goes where it is worth most: the used large straight's 0 is
  // replaced by 40, twice over, and no open cell is spent.
  state.ScoreGrid[1][CellIndex(3, FiveOfAKind)] = 150;
  state.WildcardPending = true;
  EXPECT_EQ(ChoosePlacement(strategy, state, 1, PlayLevel::kBest), CellIndex(2, LargeStraight));
}

}  // namespace
}  // namespace dalvo::testing
