// What a Strategy builds in the background: the one-column tables the strong levels value
// the future with.
#pragma once

namespace dalvo {

class StrategyTables {
 public:
  StrategyTables();
};

}  // namespace dalvo
