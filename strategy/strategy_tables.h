// What a Strategy builds in the background: the exact one-column values of this game that
// the strong levels value the future with.
#pragma once

#include "strategy/column_table.h"

namespace dalvo {

class StrategyTables {
 public:
  // Gives up early, holding nothing, once `stop` is set.
  explicit StrategyTables(const std::atomic<bool>* stop = nullptr);
  // The column's value in `state`, `short_turns` turns short of its open cells; where the
  // table holds no such state (a column short of more turns than its own wildcards could
  // make it), its value with no turn short, scaled down to the turns it has.
  double ColumnValue(strategy::ColumnState state, int short_turns) const;

 private:
  strategy::ColumnTable<float> column_;
};

}  // namespace dalvo
