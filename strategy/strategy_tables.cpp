#include "strategy/strategy_tables.h"

namespace dalvo {

namespace {

// A wildcard can replace each of a column's four replaceable 0s once.
constexpr int kMostShortTurns = 4;

}  // namespace

StrategyTables::StrategyTables(const std::atomic<bool>* stop)
    : column_(strategy::ColumnRules::kThisGame, kMostShortTurns, stop) {}

double StrategyTables::ColumnValue(strategy::ColumnState state, int short_turns) const {
  state.short_turns = short_turns;
  if (column_.Holds(state)) return column_.Value(state);
  strategy::ColumnState full = state;
  full.short_turns = 0;
  const int open = strategy::TurnsLeft(full);
  const int turns = open - short_turns;
  state.short_turns = open;  // no turn left: the bonus alone, where it is earned
  const double ended = column_.Value(state);
  if (turns <= 0 || open <= 0) return ended;
  return ended + (column_.Value(full) - ended) * turns / open;
}

}  // namespace dalvo
