// How a level values a card once a roll is placed: the points on it and, for the strong
// levels, what its open cells are expected to bring in the turns left.
#pragma once

#include "strategy/card.h"
#include "strategy/strategy.h"
#include "strategy/strategy_tables.h"

namespace dalvo::strategy {

class Valuation {
 public:
  // `turns_left` after the turn being played; `tables` may be null for the easy level.
  Valuation(const StrategyTables* tables, PlayLevel level, int turns_left);
  // Column c's part of the card's worth, multiplier included.
  double ColumnWorth(const Card& card, int column) const;
  // The whole card's worth.
  double Worth(const Card& card) const;

 private:
  const StrategyTables* tables_;
  PlayLevel level_;
  int turns_left_;
};

}  // namespace dalvo::strategy
