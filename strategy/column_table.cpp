#include "strategy/column_table.h"

#include <algorithm>
#include <cstring>

#include "scorecard/totals.h"

// The lanes are GCC's vector types; returning one by value would change the ABI on machines
// without AVX, but every function that does is inlined here.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace dalvo::strategy {

namespace {

constexpr int kTopMasks = 1 << kTopRows;
constexpr int kFullTop = kTopMasks - 1;
// Top totals above the bonus's threshold play alike: they are kept as this one.
constexpr int kTopCap = kTopBonusThreshold + 1;
constexpr int kLowerCodes = 2187;  // 3^7
constexpr int kMaxShift = 30;      // the most a top row takes

int LowerStatusCode(const LowerStatus& lower) {
  int code = 0;
  for (int i = kLowerRows - 1; i >= 0; --i) code = code * 3 + lower[static_cast<std::size_t>(i)];
  return code;
}

LowerStatus LowerOfCode(int code) {
  LowerStatus lower{};
  for (int i = 0; i < kLowerRows; ++i) {
    lower[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(code % 3);
    code /= 3;
  }
  return lower;
}

int OpenCellsOfColumn(int top_mask, const LowerStatus& lower) {
  int open = kTopRows - __builtin_popcount(static_cast<unsigned>(top_mask));
  for (const std::uint8_t status : lower) open += status == kOpen ? 1 : 0;
  return open;
}

// How many top totals a group holds: 0 up to the most its used rows can hold, capped; a
// full top keeps one value, to which the bonus is added where it is earned.
int TopRange(int top_mask) {
  if (top_mask == kFullTop) return 1;
  int most = 0;
  for (int row = 1; row <= kTopRows; ++row) {
    if ((top_mask >> (row - 1) & 1) != 0) most += kDice * row;
  }
  return std::min(kTopCap, most) + 1;
}

double BonusOfTop(int top_total) {
  return EarnsTopBonus(std::min(top_total, kTopCap)) ? kTopBonus : 0;
}

// The most turns a column in this state can be short: a wildcard that fills no open cell
// needs a five-of-a-kind cell holding points, and each replaces a 0, after which that cell
// holds points for good (a wildcard that no cell could take needs a full column).
int ShortTurnsPossible(const LowerStatus& lower) {
  if (lower[kFiveRow] != kScored) return 0;
  int replaced = 0;
  for (int row = FourOfAKind; row <= LargeStraight; ++row) {
    replaced += lower[static_cast<std::size_t>(row - kFirstLowerRow)] == kScored ? 1 : 0;
  }
  return replaced;
}

}  // namespace

// What solving one group needs: its successors' values by top total (up to the cap plus the
// largest shift and the widest vector), and each roll's options.
template <typename Real>
struct GroupWork {
  static constexpr int kBuffer = kTopCap + 1 + kMaxShift + 8;
  struct Option {
    Real add;
    std::int16_t buffer;
    std::int16_t shift;
  };
  struct Successor {
    int top_mask, lower_index, short_turns;
  };
  std::vector<Successor> successors;
  std::vector<std::array<Real, kBuffer>> buffers;
  std::vector<Option> options;
  std::array<int, kRolls + 1> first_option{};
  std::vector<ColumnMove> moves;
  std::array<int, 14 * 3 * 2> successor_of{};
};

namespace {

// The links of the turn's expectations, flattened once: for the average, each smaller set's
// six sets with one die more; for the best keep, each set with each set of one die less.
struct KeepLinks {
  KeepLinks() {
    const DiceSets& sets = AllDiceSets();
    for (int index = 1; index < kDiceSets; ++index) {
      for (const std::int16_t less : sets[index].without) {
        if (less >= 0) best_pairs.push_back({static_cast<std::int16_t>(index), less});
      }
    }
  }
  std::vector<std::array<std::int16_t, 2>> best_pairs;  // [set, set with one die less]
};

const KeepLinks& Links() {
  static const KeepLinks links;
  return links;
}

// The value of a group's states, a vector of top totals at a time: each roll's best option,
// then the keeps before the last throw, the best keep, the keeps before the second throw,
// the best keep again, and the mean over the first throw. `Bytes` is the vector's width.
template <typename Real, int Bytes>
struct Lanes {
  typedef Real V __attribute__((vector_size(Bytes)));
  static constexpr int kCount = static_cast<int>(Bytes / sizeof(Real));
};

template <typename Real, int Bytes>
[[gnu::always_inline]] inline void SolveLanes(const GroupWork<Real>& work, int range, Real* out) {
  using V = typename Lanes<Real, Bytes>::V;
  constexpr int kCount = Lanes<Real, Bytes>::kCount;
  const DiceSets& sets = AllDiceSets();
  const auto& pairs = Links().best_pairs;
  alignas(64) V values[kDiceSets];
  // No helper takes or returns a vector: the code stays inside the function that chose the
  // vector's width, so no call between two widths can disagree on how a vector is passed.
  const Real sixth = static_cast<Real>(1.0 / kFaces);
  for (int first_top = 0; first_top < range; first_top += kCount) {
    for (int roll = 0; roll < kRolls; ++roll) {
      V best = V{} - static_cast<Real>(1e30);
      for (int o = work.first_option[roll]; o < work.first_option[roll + 1]; ++o) {
        const auto& option = work.options[static_cast<std::size_t>(o)];
        V next;
        std::memcpy(
            &next,
            work.buffers[static_cast<std::size_t>(option.buffer)].data() + first_top + option.shift,
            sizeof next);
        next += option.add;
        best = next > best ? next : best;
      }
      values[DiceSets::FirstRoll() + roll] = best;
    }
    for (int pass = 0; pass < 2; ++pass) {
      // The keeps' expectations from the sets of five down, then each set's best keep.
      for (int index = DiceSets::FirstRoll() - 1; index >= 0; --index) {
        const auto& with = sets[index].with;
        values[index] = (values[with[0]] + values[with[1]] + values[with[2]] + values[with[3]] +
                         values[with[4]] + values[with[5]]) *
                        sixth;
      }
      for (const auto& pair : pairs) {
        values[pair[0]] = values[pair[1]] > values[pair[0]] ? values[pair[1]] : values[pair[0]];
      }
    }
    V value{};
    for (int roll = 0; roll < kRolls; ++roll) {
      value += values[DiceSets::FirstRoll() + roll] * static_cast<Real>(sets.RollChance(roll));
    }
    for (int lane = 0; lane < kCount && first_top + lane < range; ++lane) {
      out[first_top + lane] = value[lane];
    }
  }
}

template <typename Real>
[[gnu::target("avx2,fma")]] void SolveWide(const GroupWork<Real>& work, int range, Real* out) {
  SolveLanes<Real, 32>(work, range, out);
}

template <typename Real>
void SolveNarrow(const GroupWork<Real>& work, int range, Real* out) {
  SolveLanes<Real, 16>(work, range, out);
}

bool HasWideLanes() {
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return wide;
}

}  // namespace

int TurnsLeft(const ColumnState& state) {
  return OpenCellsOfColumn(state.top_mask, state.lower) - state.short_turns;
}

template <typename Real>
ColumnTable<Real>::ColumnTable(ColumnRules rules, int max_short_turns,
                               const std::atomic<bool>* stop)
    : scores_(rules), max_short_turns_(max_short_turns) {
  lower_index_.assign(kLowerCodes, -1);
  for (int code = 0; code < kLowerCodes; ++code) {
    LowerStatus lower = LowerOfCode(code);
    Canonicalize(rules, lower);
    if (LowerStatusCode(lower) != code) continue;
    lower_index_[static_cast<std::size_t>(code)] = static_cast<std::int16_t>(lowers_.size());
    lowers_.push_back(lower);
  }
  const auto lowers = static_cast<int>(lowers_.size());
  offsets_.assign(static_cast<std::size_t>((max_short_turns + 1) * lowers * kTopMasks), -1);
  // Room for every group, in the order they are solved: fewer open cells first, and among
  // equal open cells more short turns first, since a move that fills no cell leads there.
  struct Pending {
    int top_mask, lower_index, short_turns;
  };
  std::vector<Pending> order;
  std::int64_t size = 0;
  for (int open = 1; open <= kTopRows + kLowerRows; ++open) {
    for (int short_turns = std::min(max_short_turns, open - 1); short_turns >= 0; --short_turns) {
      for (int lower_index = 0; lower_index < lowers; ++lower_index) {
        const LowerStatus& lower = lowers_[static_cast<std::size_t>(lower_index)];
        if (short_turns > ShortTurnsPossible(lower)) continue;
        for (int top_mask = 0; top_mask < kTopMasks; ++top_mask) {
          if (OpenCellsOfColumn(top_mask, lower) != open) continue;
          offsets_[static_cast<std::size_t>((short_turns * lowers + lower_index) * kTopMasks +
                                            top_mask)] = size;
          size += TopRange(top_mask);
          order.push_back({top_mask, lower_index, short_turns});
        }
      }
    }
  }
  values_.assign(static_cast<std::size_t>(size), 0);
  for (const Pending& group : order) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      offsets_.assign(offsets_.size(), -1);
      values_.clear();
      return;
    }
    Solve(static_cast<int>(GroupOffset(group.top_mask, group.lower_index, group.short_turns)),
          group.top_mask, group.lower_index, group.short_turns);
  }
}

template <typename Real>
int ColumnTable<Real>::LowerIndex(const LowerStatus& lower) const {
  return lower_index_[static_cast<std::size_t>(LowerStatusCode(lower))];
}

template <typename Real>
std::int64_t ColumnTable<Real>::GroupOffset(int top_mask, int lower_index, int short_turns) const {
  if (lower_index < 0 || short_turns < 0 || short_turns > max_short_turns_) return -1;
  return offsets_[static_cast<std::size_t>(
      (short_turns * static_cast<int>(lowers_.size()) + lower_index) * kTopMasks + top_mask)];
}

template <typename Real>
int ColumnTable<Real>::AddSuccessor(GroupWork<Real>& work, int top_mask, int turns, int next_top,
                                    int next_lower, int next_short) const {
  const bool terminal = turns - 1 <= 0;
  const std::int64_t offset = terminal ? -1 : GroupOffset(next_top, next_lower, next_short);
  // A column shorter than the table holds cannot be reached in one column's game.
  if (!terminal && offset < 0) return -1;
  work.successors.push_back({next_top, next_lower, next_short});
  auto& buffer = work.buffers.emplace_back();
  const int range = TopRange(next_top);
  for (int top = 0; top < GroupWork<Real>::kBuffer; ++top) {
    const int capped = std::min(top, kTopCap);
    Real value = 0;
    if (terminal) {
      value = top_mask == kFullTop ? 0 : static_cast<Real>(BonusOfTop(capped));
    } else if (next_top == kFullTop) {
      // A full top's bonus is counted where the top is completed, not after.
      value = values_[static_cast<std::size_t>(offset)] +
              (top_mask == kFullTop ? 0 : static_cast<Real>(BonusOfTop(capped)));
    } else if (capped < range) {
      value = values_[static_cast<std::size_t>(offset + capped)];
    }
    buffer[static_cast<std::size_t>(top)] = value;
  }
  return static_cast<int>(work.buffers.size() - 1);
}

template <typename Real>
void ColumnTable<Real>::Solve(int group_offset, int top_mask, int lower_index, int short_turns) {
  using Work = GroupWork<Real>;
  thread_local Work work;
  const LowerStatus& lower = lowers_[static_cast<std::size_t>(lower_index)];
  const int turns = OpenCellsOfColumn(top_mask, lower) - short_turns;
  work.successors.clear();
  work.buffers.clear();
  work.options.clear();
  // A move's successor depends only on its row, the row's new status and whether it fills
  // an open cell: each is found once per group.
  work.successor_of.fill(-2);
  const auto buffer_of = [&](const ColumnMove& move) -> int {
    const std::size_t key =
        static_cast<std::size_t>((move.row * 3 + move.status) * 2 + (move.fills_no_cell ? 1 : 0));
    if (work.successor_of[key] != -2) return work.successor_of[key];
    int next_top = top_mask;
    LowerStatus next_lower = lower;
    ApplyMove(scores_.rules(), move, next_top, next_lower);
    const int next_index = LowerIndex(next_lower);
    const int next_short = short_turns + (move.fills_no_cell ? 1 : 0);
    int found = -1;
    for (std::size_t i = 0; i < work.successors.size(); ++i) {
      const auto& s = work.successors[i];
      if (s.top_mask == next_top && s.lower_index == next_index && s.short_turns == next_short) {
        found = static_cast<int>(i);
      }
    }
    if (found < 0) found = AddSuccessor(work, top_mask, turns, next_top, next_index, next_short);
    work.successor_of[key] = found;
    return found;
  };
  for (int roll = 0; roll < kRolls; ++roll) {
    work.first_option[static_cast<std::size_t>(roll)] = static_cast<int>(work.options.size());
    scores_.Moves(top_mask, lower, roll, work.moves);
    for (const ColumnMove& move : work.moves) {
      const int buffer = buffer_of(move);
      if (buffer < 0) continue;
      const int shift = move.top_points;
      work.options.push_back({static_cast<Real>(move.points), static_cast<std::int16_t>(buffer),
                              static_cast<std::int16_t>(shift)});
    }
  }
  work.first_option[kRolls] = static_cast<int>(work.options.size());
  Real* out = values_.data() + group_offset;
  if (HasWideLanes()) {
    SolveWide(work, TopRange(top_mask), out);
  } else {
    SolveNarrow(work, TopRange(top_mask), out);
  }
}

template <typename Real>
bool ColumnTable<Real>::Holds(const ColumnState& state) const {
  if (TurnsLeft(state) <= 0) return true;
  return GroupOffset(state.top_mask, LowerIndex(state.lower), state.short_turns) >= 0;
}

template <typename Real>
Real ColumnTable<Real>::Value(const ColumnState& state) const {
  if (TurnsLeft(state) <= 0) return static_cast<Real>(BonusOfTop(state.top_total));
  const std::int64_t offset =
      GroupOffset(state.top_mask, LowerIndex(state.lower), state.short_turns);
  if (state.top_mask == kFullTop) {
    return values_[static_cast<std::size_t>(offset)] +
           static_cast<Real>(BonusOfTop(state.top_total));
  }
  return values_[static_cast<std::size_t>(offset + std::min(state.top_total, kTopCap))];
}

template <typename Real>
Real ColumnTable<Real>::StartValue() const {
  return Value(ColumnState{});
}

template <typename Real>
std::size_t ColumnTable<Real>::Bytes() const {
  return values_.size() * sizeof(Real) + offsets_.size() * sizeof(std::int64_t) +
         lower_index_.size() * sizeof(std::int16_t) + lowers_.size() * sizeof(LowerStatus);
}

template class ColumnTable<float>;
template class ColumnTable<double>;

}  // namespace dalvo::strategy
