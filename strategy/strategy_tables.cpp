#include "strategy/strategy_tables.h"

namespace dalvo {

StrategyTables::StrategyTables() = default;

}  // namespace dalvo
