#include "strategy/valuation.h"

#include <algorithm>

namespace dalvo::strategy {

namespace {

// The best level counts each column's expected future at a share of its one-column value.
// The one-column values assume each column gets its own dice; with three columns a roll can
// go where it is worth the most, so keeping a column's options open is worth less than one
// column alone makes it. Measured over seeded games: one share of 0.8 to 0.9 for all three
// columns plays some 30 points a game above the plain sum (the good level), 0.7 and 1.1
// worse; the single column, where the rolls nobody wants go, keeps nearly all of its
// future, and this split adds some 9 points more (30,000 games).
constexpr std::array<double, kColumns> kBestFutureShare = {0.98, 0.81, 0.85};

int OpenCellsOfCard(const Card& card) {
  int open = 0;
  for (const bool used : card.used) open += used ? 0 : 1;
  return open;
}

}  // namespace

Valuation::Valuation(const StrategyTables* tables, PlayLevel level, int turns_left)
    : tables_(tables),
      level_(tables == nullptr ? PlayLevel::kEasy : level),
      turns_left_(turns_left) {}

int Valuation::Surplus(const Card& card) const {
  return std::clamp(OpenCellsOfCard(card) - turns_left_, 0, kMostSurplus);
}

void Valuation::ColumnWorths(const Card& card, int column, int surplus, ShortWorths& worths) const {
  if (level_ == PlayLevel::kEasy) {
    worths.fill(column * ColumnTotalOf(card, column));
    return;
  }
  const ColumnState state = ColumnStateOf(card, column);
  const double cells = ColumnCellsOf(card, column);
  const double share =
      level_ == PlayLevel::kBest ? kBestFutureShare[static_cast<std::size_t>(column - 1)] : 1.0;
  const int open = TurnsLeft(state);  // with no turn short, as many turns as open cells
  for (int short_turns = 0; short_turns <= surplus; ++short_turns) {
    // A column cannot leave more cells open than it has: such a share of the surplus is
    // never chosen.
    worths[static_cast<std::size_t>(short_turns)] =
        short_turns > open ? -1e300
                           : column * (cells + share * tables_->ColumnValue(state, short_turns));
  }
}

double Valuation::Combine(const OneBased<const ShortWorths*, kColumns>& columns, int surplus) {
  if (surplus == 0) return (*columns[1])[0] + (*columns[2])[0] + (*columns[3])[0];
  double best = -1e300;
  for (int first = 0; first <= surplus; ++first) {
    for (int second = 0; first + second <= surplus; ++second) {
      const int third = surplus - first - second;
      best = std::max(best, (*columns[1])[static_cast<std::size_t>(first)] +
                                (*columns[2])[static_cast<std::size_t>(second)] +
                                (*columns[3])[static_cast<std::size_t>(third)]);
    }
  }
  return best;
}

}  // namespace dalvo::strategy
