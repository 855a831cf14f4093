// How a level values a card once a roll is placed: the points on it and, for the strong
// levels, what its open cells are expected to bring in the turns left.
#pragma once

#include <array>

#include "strategy/card.h"
#include "strategy/strategy.h"
#include "strategy/strategy_tables.h"

namespace dalvo::strategy {

// A column's worth (multiplier included) for each number of turns it may be short, 0 up to
// the card's surplus of open cells over turns.
inline constexpr int kMostSurplus = 12;
using ShortWorths = std::array<double, kMostSurplus + 1>;

class Valuation {
 public:
  // `turns_left` after the turn being played; `tables` may be null for the easy level.
  Valuation(const StrategyTables* tables, PlayLevel level, int turns_left);
  // How many more open cells the card has than turns left: the cells that will stay open.
  int Surplus(const Card& card) const;
  // Column c's worth, short of 0 .. surplus turns.
  void ColumnWorths(const Card& card, int column, int surplus, ShortWorths& worths) const;
  // The card's worth from its columns' worths: the surplus shared out as well as it can be.
  static double Combine(const OneBased<const ShortWorths*, kColumns>& columns, int surplus);

 private:
  const StrategyTables* tables_;
  PlayLevel level_;
  int turns_left_;
};

}  // namespace dalvo::strategy
