// The choices of every level and the coach's advice, on one search: the worth of each
// final roll placed at its best, then the keeps that lead to it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "scorecard/roll_patterns.h"
#include "scorecard/scoring.h"
#include "strategy/card.h"
#include "strategy/column_rules.h"
#include "strategy/strategy.h"
#include "strategy/turn_search.h"
#include "strategy/valuation.h"

namespace dalvo {

namespace {

using strategy::AllDiceSets;
using strategy::Card;
using strategy::ColumnRules;
using strategy::ColumnScores;
using strategy::DiceSets;
using strategy::kMostSurplus;
using strategy::kRolls;
using strategy::Placement;
using strategy::ShortWorths;
using strategy::TurnValues;
using strategy::Valuation;

Faces FacesOf(const GameState& state, int player) {
  Faces faces;
  for (int die = 1; die <= kDice; ++die) faces[die] = state.Dice[die][player];
  return faces;
}

Faces Ascending(Faces faces) {
  std::sort(faces.begin(), faces.end());
  return faces;
}

// Turns still to play after the current one.
int TurnsLeftAfter(const GameState& state) {
  return std::max(0, kTurns - state.TurnNumber);
}

const StrategyTables* TablesFor(Strategy& strategy, PlayLevel level) {
  return level == PlayLevel::kEasy ? nullptr : &strategy.Tables();
}

// An open cell's points for every roll, as the scoring gives them (no wildcard pending).
const ColumnScores& OpenPoints() {
  static const ColumnScores scores(ColumnRules::kThisGame);
  return scores;
}

// Weighs the placements of one card: the card's columns are valued once, and a placement
// changes one column (two where a wildcard goes elsewhere).
class PlacementSearch {
 public:
  PlacementSearch(const Card& card, bool wildcard_pending, const Valuation& valuation)
      : card_(card), wildcard_pending_(wildcard_pending), valuation_(valuation) {
    // After a placement that fills a cell; one that fills none leaves one cell more open.
    Card filled = card;
    for (int cell = 1; cell <= kCells; ++cell) {
      if (!filled.used[cell]) {
        filled.used[cell] = true;
        break;
      }
    }
    surplus_ = wildcard_pending ? valuation.Surplus(card) : valuation.Surplus(filled);
    for (int column = 1; column <= kColumns; ++column) {
      valuation.ColumnWorths(card, column, Widest(), base_[column]);
    }
    for (int column = 1; column <= kColumns && !wildcard_pending; ++column) {
      if (card.held[CellIndex(column, FiveOfAKind)] > 0) extra_fives_ = true;
    }
  }

  double WorthOf(const Faces& faces, const Placement& placement) const {
    const Card after = strategy::Placed(card_, faces, wildcard_pending_, placement);
    const bool fills_a_cell = !card_.used[placement.cell] || (placement.wildcard_cell != 0 &&
                                                              !card_.used[placement.wildcard_cell]);
    const int surplus = std::min(surplus_ + (fills_a_cell ? 0 : 1), Widest());
    OneBased<ShortWorths, kColumns> changed;
    OneBased<const ShortWorths*, kColumns> columns;
    for (int column = 1; column <= kColumns; ++column) columns[column] = &base_[column];
    for (const int cell : {placement.cell, placement.wildcard_cell}) {
      if (cell == 0) continue;
      const int column = ColumnOfCell(cell);
      valuation_.ColumnWorths(after, column, surplus, changed[column]);
      columns[column] = &changed[column];
    }
    return Valuation::Combine(columns, surplus);
  }

  // The best placement of `faces` and its worth; the first of equals in cell order.
  std::pair<Placement, double> Best(const Faces& faces) {
    strategy::PlacementsOf(card_, faces, wildcard_pending_, placements_);
    Placement best{};
    double best_worth = 0;
    bool found = false;
    for (const Placement& placement : placements_) {
      const double worth = WorthOf(faces, placement);
      if (!found || worth > best_worth + 1e-9) {
        best = placement;
        best_worth = worth;
        found = true;
      }
    }
    return {best, found ? best_worth : Valuation::Combine(BaseColumns(), surplus_)};
  }

  // What roll r (a DiceSets roll) is worth placed at its best, before any wildcard.
  double BestWorthOfRoll(int roll) {
    const DiceSets& sets = AllDiceSets();
    if (extra_fives_ && OpenPoints().IsFiveOfAKind(roll)) return Best(sets.RollFaces(roll)).second;
    double best = -1e300;
    OneBased<const ShortWorths*, kColumns> columns = BaseColumns();
    for (int cell = 1; cell <= kCells; ++cell) {
      if (card_.used[cell]) continue;
      const int points = OpenPoints().OpenPoints(RowOfCell(cell), roll);
      if (points < 0) continue;
      const int column = ColumnOfCell(cell);
      columns[column] = &AfterOpenCell(cell, points);
      best = std::max(best, Valuation::Combine(columns, surplus_));
      columns[column] = &base_[column];
    }
    return best > -1e300 ? best : Valuation::Combine(columns, surplus_);
  }

 private:
  static constexpr int kMostPoints = 50;  // an open cell takes at most a first five of a kind

  int Widest() const { return std::min(surplus_ + 1, kMostSurplus); }
  OneBased<const ShortWorths*, kColumns> BaseColumns() const {
    return {&base_[1], &base_[2], &base_[3]};
  }
  // The worths of an open cell's column once it holds `points`, worked out once.
  const ShortWorths& AfterOpenCell(int cell, int points) {
    const auto key = static_cast<std::size_t>(cell * (kMostPoints + 1) + points);
    if (after_index_[key] < 0) {
      Card after = card_;
      after.used[cell] = true;
      after.held[cell] = static_cast<Integer>(points);
      after_index_[key] = static_cast<std::int16_t>(after_.size());
      valuation_.ColumnWorths(after, ColumnOfCell(cell), Widest(), after_.emplace_back());
    }
    return after_[static_cast<std::size_t>(after_index_[key])];
  }

  const Card& card_;
  bool wildcard_pending_;
  const Valuation& valuation_;
  int surplus_ = 0;
  bool extra_fives_ = false;
  OneBased<ShortWorths, kColumns> base_;
  std::vector<Placement> placements_;
  std::vector<ShortWorths> after_;
  std::array<std::int16_t, (kCells + 1) * (kMostPoints + 1)> after_index_ = MinusOnes();

  static std::array<std::int16_t, (kCells + 1) * (kMostPoints + 1)> MinusOnes() {
    std::array<std::int16_t, (kCells + 1) * (kMostPoints + 1)> all{};
    all.fill(-1);
    return all;
  }
};

// What the best level's own games scored above its valuation of the card after each turn,
// on average, by the turns left after it (8,000 seeded games of the best level): the
// one-column values leave out the choice among three columns, and the best level counts
// only a share of them. The coach adds it, the same for every choice of a decision, so
// that its figures are final scores a player can expect if the rest is played well.
constexpr std::array<int, kTurns> kCoachShortfall = {
    27,  32,  38,  46,  56,  65,  78,  90,  104, 117, 129, 143, 157,
    172, 187, 203, 218, 233, 249, 264, 281, 297, 313, 329, 344, 359,
    375, 390, 405, 421, 436, 452, 467, 482, 498, 512, 526, 540, 555};

double CoachExpected(double worth, int turns_left) {
  return worth + kCoachShortfall[static_cast<std::size_t>(std::clamp(turns_left, 0, kTurns - 1))];
}

TurnValues SearchCurrentTurn(const Card& card, const Valuation& valuation) {
  PlacementSearch search(card, false, valuation);
  std::array<double, kRolls> roll_worth{};
  for (int roll = 0; roll < kRolls; ++roll) roll_worth[roll] = search.BestWorthOfRoll(roll);
  TurnValues values;
  strategy::SearchTurn(roll_worth, values);
  return values;
}

}  // namespace

RerollChoice ChooseRerolls(Strategy& strategy, const GameState& state, int player, int throws_left,
                           PlayLevel level) {
  const Valuation valuation(TablesFor(strategy, level), level, TurnsLeftAfter(state));
  const TurnValues values = SearchCurrentTurn(strategy::CardOf(state, player), valuation);
  return strategy::BestRerolls(FacesOf(state, player), strategy::KeepValues(values, throws_left));
}

int ChoosePlacement(Strategy& strategy, const GameState& state, int player, PlayLevel level) {
  const Valuation valuation(TablesFor(strategy, level), level, TurnsLeftAfter(state));
  const Card card = strategy::CardOf(state, player);
  PlacementSearch search(card, state.WildcardPending, valuation);
  const Placement best = search.Best(Ascending(FacesOf(state, player))).first;
  // With no placement at all (which the scoring never leaves), cell 1 keeps the game going.
  return best.cell != 0 ? best.cell : 1;
}

RerollAdvice AdviseRerolls(Strategy& strategy, const GameState& state, int player, int throws_left,
                           const RerollChoice& chosen) {
  const Valuation valuation(TablesFor(strategy, PlayLevel::kBest), PlayLevel::kBest,
                            TurnsLeftAfter(state));
  const TurnValues values = SearchCurrentTurn(strategy::CardOf(state, player), valuation);
  const auto& keeps = strategy::KeepValues(values, throws_left);
  const Faces faces = FacesOf(state, player);
  RerollAdvice advice;
  advice.best = strategy::BestRerolls(faces, keeps);
  const int turns_left = TurnsLeftAfter(state);
  advice.best_expected =
      CoachExpected(strategy::RerollWorth(faces, advice.best, keeps), turns_left);
  advice.chosen_expected = CoachExpected(strategy::RerollWorth(faces, chosen, keeps), turns_left);
  return advice;
}

PlacementAdvice AdvisePlacement(Strategy& strategy, const GameState& state, int player,
                                int chosen_cell) {
  const Valuation valuation(TablesFor(strategy, PlayLevel::kBest), PlayLevel::kBest,
                            TurnsLeftAfter(state));
  const Card card = strategy::CardOf(state, player);
  const Faces faces = Ascending(FacesOf(state, player));
  PlacementSearch search(card, state.WildcardPending, valuation);
  const auto [best, best_worth] = search.Best(faces);
  PlacementAdvice advice;
  advice.best_cell = best.cell != 0 ? best.cell : 1;
  advice.best_expected = CoachExpected(best_worth, TurnsLeftAfter(state));
  // The chosen cell is followed, where it raises a wildcard, by the wildcard's best cell.
  std::vector<Placement> placements;
  strategy::PlacementsOf(card, faces, state.WildcardPending, placements);
  for (const Placement& placement : placements) {
    if (placement.cell != chosen_cell) continue;
    const double worth = CoachExpected(search.WorthOf(faces, placement), TurnsLeftAfter(state));
    if (!advice.chosen_accepted || worth > advice.chosen_expected) advice.chosen_expected = worth;
    advice.chosen_accepted = true;
  }
  return advice;
}

}  // namespace dalvo
