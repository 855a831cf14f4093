// The choices of every level and the coach's advice, on one search: the worth of each
// final roll placed at its best, then the keeps that lead to it.
#include <algorithm>
#include <vector>

#include "strategy/card.h"
#include "strategy/strategy.h"
#include "strategy/turn_search.h"
#include "strategy/valuation.h"

namespace dalvo {

namespace {

using strategy::AllDiceSets;
using strategy::Card;
using strategy::DiceSets;
using strategy::kRolls;
using strategy::Placement;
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

// Weighs the placements of one card.
class PlacementSearch {
 public:
  PlacementSearch(const Card& card, bool wildcard_pending, const Valuation& valuation)
      : card_(card), wildcard_pending_(wildcard_pending), valuation_(valuation) {
    for (int column = 1; column <= kColumns; ++column) {
      column_worth_[column] = valuation.ColumnWorth(card, column);
      base_worth_ += column_worth_[column];
    }
  }

  double WorthOf(const Faces& faces, const Placement& placement) const {
    const Card after = strategy::Placed(card_, faces, wildcard_pending_, placement);
    double worth = base_worth_;
    const int first = ColumnOfCell(placement.cell);
    worth += valuation_.ColumnWorth(after, first) - column_worth_[first];
    if (placement.wildcard_cell != 0 && ColumnOfCell(placement.wildcard_cell) != first) {
      const int second = ColumnOfCell(placement.wildcard_cell);
      worth += valuation_.ColumnWorth(after, second) - column_worth_[second];
    }
    return worth;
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
    return {best, found ? best_worth : base_worth_};
  }

 private:
  const Card& card_;
  bool wildcard_pending_;
  const Valuation& valuation_;
  OneBased<double, kColumns> column_worth_;
  double base_worth_ = 0;
  std::vector<Placement> placements_;
};

TurnValues SearchCurrentTurn(const Card& card, const Valuation& valuation) {
  PlacementSearch search(card, false, valuation);
  std::array<double, kRolls> roll_worth{};
  const DiceSets& sets = AllDiceSets();
  for (int roll = 0; roll < kRolls; ++roll)
    roll_worth[roll] = search.Best(sets.RollFaces(roll)).second;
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
  advice.best_expected = strategy::RerollWorth(faces, advice.best, keeps);
  advice.chosen_expected = strategy::RerollWorth(faces, chosen, keeps);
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
  advice.best_expected = best_worth;
  // The chosen cell is followed, where it raises a wildcard, by the wildcard's best cell.
  std::vector<Placement> placements;
  strategy::PlacementsOf(card, faces, state.WildcardPending, placements);
  for (const Placement& placement : placements) {
    if (placement.cell != chosen_cell) continue;
    const double worth = search.WorthOf(faces, placement);
    if (!advice.chosen_accepted || worth > advice.chosen_expected) advice.chosen_expected = worth;
    advice.chosen_accepted = true;
  }
  return advice;
}

}  // namespace dalvo
