#include "strategy/valuation.h"

namespace dalvo::strategy {

Valuation::Valuation(const StrategyTables* tables, PlayLevel level, int turns_left)
    : tables_(tables), level_(level), turns_left_(turns_left) {}

double Valuation::ColumnWorth(const Card& card, int column) const {
  return column * ColumnTotalOf(card, column);
}

double Valuation::Worth(const Card& card) const {
  double worth = 0;
  for (int column = 1; column <= kColumns; ++column) worth += ColumnWorth(card, column);
  return worth;
}

}  // namespace dalvo::strategy
