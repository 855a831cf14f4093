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

}  // namespace
}  // namespace dalvo::testing
