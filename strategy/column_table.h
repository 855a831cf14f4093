// The exact value of one column: for every state a column can be in at the start of a turn,
// the points its open cells and its bonus are expected to bring with optimal play, over the
// turns it has left. Built backwards from the full column, one group of states at a time:
// the states that differ only in the top total are solved together, as lanes of a vector.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "strategy/column_rules.h"

namespace dalvo::strategy {

// Where a column stands at the start of a turn.
struct ColumnState {
  int top_mask = 0;   // the top rows used, bit r - 1 for row r
  int top_total = 0;  // their points
  LowerStatus lower{};
  // How many of its open cells will stay open: a turn whose wildcard replaces a 0 (or that
  // no cell could take) fills no open cell, so the column has fewer turns than open cells.
  int short_turns = 0;
};

template <typename Real>
struct GroupWork;

template <typename Real>
class ColumnTable {
 public:
  // `max_short_turns`: the most turns fewer than open cells that the table holds; states
  // with more are left out (in one column of this game, at most four 0s can be replaced).
  // A build that sees `stop` set gives up at once and holds nothing (Holds is false).
  ColumnTable(ColumnRules rules, int max_short_turns, const std::atomic<bool>* stop = nullptr);

  // The expected points still to come (the bonus included, where it is yet to be earned or
  // already is) for a state the table holds.
  Real Value(const ColumnState& state) const;
  bool Holds(const ColumnState& state) const;
  // An empty column with thirteen turns.
  Real StartValue() const;
  std::size_t Bytes() const;
  std::size_t States() const { return values_.size(); }

 private:
  void Solve(int group_offset, int top_mask, int lower_index, int short_turns);
  int AddSuccessor(GroupWork<Real>& work, int top_mask, int turns, int next_top, int next_lower,
                   int next_short) const;
  int LowerIndex(const LowerStatus& lower) const;
  // The group's first value, or -1 where the table holds none.
  std::int64_t GroupOffset(int top_mask, int lower_index, int short_turns) const;

  ColumnScores scores_;
  int max_short_turns_;
  std::vector<LowerStatus> lowers_;        // the canonical lower rows, numbered
  std::vector<std::int16_t> lower_index_;  // by base-3 code, -1 where not canonical
  std::vector<std::int64_t> offsets_;      // [(short * lowers + lower) * 64 + top_mask]
  std::vector<Real> values_;
};

extern template class ColumnTable<float>;
extern template class ColumnTable<double>;

// Turns a column in `state` has left: its open cells less its short turns.
int TurnsLeft(const ColumnState& state);

}  // namespace dalvo::strategy
