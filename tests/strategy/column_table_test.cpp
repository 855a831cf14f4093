/*
 * Holds the solved column table to two yardsticks: published expected scores for two standard rule
 * sets, and a brute-force expectation for this game's own rules. The brute force recurses turn by
 * turn over a card whose first column has a few open cells. Within a turn it works backwards, from
 * the best placement after the last throw, through two re-throws, to the mean over the first
 * throw. The table is then asked about the same column and must agree to within 1e-4.
 */
#include "strategy/column_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "strategy/card.h"

namespace dalvo::testing {
namespace {

using strategy::Card;
using strategy::ColumnRules;
using strategy::ColumnTable;

// The figures published for the standard one-column game, to four decimals.
TEST(ColumnTable, StandardRulesGiveThePublishedOptimum) {
  // The two optima lie 0.0019 apart, 19 times the tolerance, so mixing up the two rule sets would
  // still fail.
  EXPECT_NEAR(ColumnTable<double>(ColumnRules::kStandardFirstSolution, 0).StartValue(), 254.5896,
              1e-4);
  EXPECT_NEAR(ColumnTable<double>(ColumnRules::kStandardForcedJoker, 0).StartValue(), 254.5877,
              1e-4);
}

// A brute force of this game's rules straight from the scoring, on a whole card whose
// columns 2 and 3 take nothing: every ordered throw of the dice, every keep of every die.
class ColumnBruteForce {
 public:
  // The expected points column 1 still gains (bonus included) over `turns` turns.
  double Future(const Card& card, int turns) {
    // Cell points were counted as they were placed, so with no turns left only the bonus, the
    // total less the cells, is still to come.
    if (turns == 0) return strategy::ColumnTotalOf(card, 1) - strategy::ColumnCellsOf(card, 1);
    // Columns 2 and 3 are not in the key, so one object can serve several cards only while those
    // columns are filled alike, as in the test below.
    const auto key = std::make_pair(Key(card), turns);
    if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
    std::vector<double> last(kSorted, -1);
    for (int code = 0; code < kSorted; ++code) {
      if (!Ascending(code)) continue;
      const Faces faces = FacesOf(code);
      double best = -1;
      std::vector<strategy::Placement> placements;
      strategy::PlacementsOf(card, faces, false, placements);
      for (const auto& placement : placements) {
        if (placement.cell > kRows || placement.wildcard_cell > kRows) continue;
        const Card after = strategy::Placed(card, faces, false, placement);
        best = std::max(best, strategy::ColumnCellsOf(after, 1) - strategy::ColumnCellsOf(card, 1) +
                                  Future(after, turns - 1));
      }
      last[static_cast<std::size_t>(code)] = best;
    }
    // The tables run backwards: last is the worth of a roll with no throw left, second with one
    // left, first with two left.
    const std::vector<double> second = Rethrow(last);
    const std::vector<double> first = Rethrow(second);
    double sum = 0;
    // Ordered throws give each sorted roll its proper weight: 1 2 3 4 5 comes up 120 times in the
    // 7776, 1 1 1 1 1 once.
    for (int ordered = 0; ordered < 7776; ++ordered) sum += first[SortedCode(Ordered(ordered))];
    return memo_[key] = sum / 7776;
  }

 private:
  // Five base-7 digits, where 0 stands for a blank, so a set of fewer than five kept dice has a
  // code in the same range.
  static constexpr int kSorted = 7 * 7 * 7 * 7 * 7;

  static std::vector<int> Ordered(int n) {
    std::vector<int> dice;
    for (int die = 0; die < kDice; ++die, n /= 6) dice.push_back(n % 6 + 1);
    return dice;
  }
  // Sorting first gives dice in any order one code: 3 1 2 1 1 becomes 1 1 1 2 3, which is 2401 +
  // 343 + 49 + 14 + 3 = 2810.
  static std::size_t SortedCode(std::vector<int> dice) {
    std::sort(dice.begin(), dice.end());
    int code = 0;
    for (const int face : dice) code = code * 7 + face;
    return static_cast<std::size_t>(code);
  }
  static Faces FacesOf(int code) {
    Faces faces;
    for (int die = kDice; die >= 1; --die, code /= 7) faces[die] = static_cast<Integer>(code % 7);
    return faces;
  }
  static bool Ascending(int code) {
    const Faces faces = FacesOf(code);
    for (int die = 1; die <= kDice; ++die) {
      if (faces[die] == 0 || (die > 1 && faces[die - 1] > faces[die])) return false;
    }
    return true;
  }
  // With one throw more to come: each roll's best keep, the kept dice's worth the mean over
  // every ordered throw of the others.
  static std::vector<double> Rethrow(const std::vector<double>& after) {
    std::vector<double> kept_worth(kSorted, -1);  // by the kept dice's code, blanks first
    std::vector<double> before(kSorted, -1);
    for (int code = 0; code < kSorted; ++code) {
      if (!Ascending(code)) continue;
      const Faces faces = FacesOf(code);
      double best = -1;
      for (int mask = 0; mask < 32; ++mask) {
        std::vector<int> kept;
        for (int die = 1; die <= kDice; ++die) {
          // A set bit throws the die again, so mask 0 keeps all five.
          if ((mask >> (die - 1) & 1) == 0) kept.push_back(faces[die]);
        }
        std::vector<int> padded(kDice - kept.size(), 0);
        padded.insert(padded.end(), kept.begin(), kept.end());
        // Two kept 5s pad to 0 0 0 5 5, code 40, whichever roll they came from, so their 216
        // outcomes are summed once; a negative entry is one not worked out yet.
        double& worth = kept_worth[SortedCode(padded)];
        if (worth < 0) {
          const int thrown = kDice - static_cast<int>(kept.size());
          int outcomes = 1;
          for (int i = 0; i < thrown; ++i) outcomes *= 6;
          double sum = 0;
          for (int outcome = 0; outcome < outcomes; ++outcome) {
            std::vector<int> dice = kept;
            for (int next = outcome, i = 0; i < thrown; ++i, next /= 6)
              dice.push_back(next % 6 + 1);
            sum += after[SortedCode(dice)];
          }
          worth = sum / outcomes;
        }
        best = std::max(best, worth);
      }
      before[static_cast<std::size_t>(code)] = best;
    }
    return before;
  }
  static std::vector<int> Key(const Card& card) {
    std::vector<int> key;
    for (int cell = 1; cell <= kRows; ++cell) key.push_back(card.used[cell] ? card.held[cell] : -1);
    return key;
  }

  std::map<std::pair<std::vector<int>, int>, double> memo_;
};

struct SmallColumn {
  const char* what;
  std::vector<int> open;                  // rows of column 1 still open
  std::vector<std::pair<int, int>> held;  // rows used, with their points (others hold 0)
  int turns;
};

TEST(ColumnTable, ThisGameAgreesWithAColumnBruteForceOfTheScoring) {
  // Two cases sit just short of the bonus: 3 + 6 + 9 + 16 + 17 = 51 needs two 6s to make 63, and 3
  // + 6 + 9 + 12 + 18 = 48 needs three 5s.
  const std::vector<SmallColumn> cases = {
      {"chance alone", {Chance}, {{Ones, 2}, {Twos, 4}}, 1},
      {"sixes alone, two 6s reach the bonus",
       {Sixes},
       {{Ones, 3}, {Twos, 6}, {Threes, 9}, {Fours, 16}, {Fives, 17}},
       1},
      {"large straight alone, a further five of a kind's wildcard can fill it",
       {LargeStraight},
       {{FiveOfAKind, 50}, {Sixes, 30}},
       1},
      {"full house alone beside a five-of-a-kind cell holding 0", {FullHouse}, {}, 1},
      {"fives and five of a kind, three 5s reach the bonus",
       {Fives, FiveOfAKind},
       {{Ones, 3}, {Twos, 6}, {Threes, 9}, {Fours, 12}, {Sixes, 18}},
       2},
      {"two straights open, a four of a kind holding 0 a wildcard may replace",
       {SmallStraight, LargeStraight},
       {{FiveOfAKind, 150}},
       2},
  };
  const ColumnTable<float> table(ColumnRules::kThisGame, 4);
  ColumnBruteForce brute;
  for (const SmallColumn& c : cases) {
    Card card;
    for (int cell = 1; cell <= kCells; ++cell) {
      // Columns 2 and 3 are full and hold points nothing can add to: they take nothing.
      card.used[cell] = true;
      card.held[cell] = static_cast<Integer>(RowOfCell(cell) == FiveOfAKind ? 0 : 1);
    }
    for (int row = Ones; row <= Chance; ++row) card.held[row] = 0;
    for (const int row : c.open) card.used[row] = false;
    for (const auto& [row, points] : c.held) card.held[row] = static_cast<Integer>(points);
    const double expected = brute.Future(card, c.turns);
    EXPECT_NEAR(table.Value(strategy::ColumnStateOf(card, 1)), expected, 1e-4) << c.what;
    // A position with nothing to gain could agree at 0 and show little, so each case must be worth
    // something.
    EXPECT_GT(expected, 0) << c.what;
  }
}

}  // namespace
}  // namespace dalvo::testing
