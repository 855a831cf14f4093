/*
 * Numbers the dice sets and links them so that a turn search can walk them by index alone. The
 * constructor works in three passes: it numbers the sets by size, then joins each to its
 * neighbours through the key index, then derives chances and sorted faces for the sets of five.
 * Later passes rely on the numbering being complete.
 */
#include "strategy/dice_sets.h"

namespace dalvo::strategy {

namespace {

// Reads the counts as a base-6 number with face 1 as the lowest digit: counts {1, 0, 2, 0, 0, 0}
// give 1 + 2 * 36 = 73. A count above 5 would carry into the next digit.
int CountsKey(const FaceCounts& counts) {
  int key = 0;
  for (int face = kFaces - 1; face >= 0; --face) key = key * 6 + counts[face];
  return key;
}

}  // namespace

DiceSets::DiceSets() {
  index_.fill(-1);
  int next = 0;
  for (int size = 0; size <= kDice; ++size) {
    FaceCounts counts{};
    // Every way of sharing `size` dice among the six faces, in a fixed order.
    for (int a = 0; a <= size; ++a) {
      for (int b = 0; a + b <= size; ++b) {
        for (int c = 0; a + b + c <= size; ++c) {
          for (int d = 0; a + b + c + d <= size; ++d) {
            for (int e = 0; a + b + c + d + e <= size; ++e) {
              const int f = size - a - b - c - d - e;
              counts = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                        static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d),
                        static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(f)};
              sets_[static_cast<std::size_t>(next)].counts = counts;
              sets_[static_cast<std::size_t>(next)].size = size;
              index_[static_cast<std::size_t>(CountsKey(counts))] = static_cast<std::int16_t>(next);
              ++next;
            }
          }
        }
      }
    }
  }
  // Needs its own pass, since a set's larger neighbours get their numbers after it.
  for (DiceSet& set : sets_) {
    for (int face = 0; face < kFaces; ++face) {
      FaceCounts more = set.counts;
      ++more[face];
      set.with[face] = set.size < kDice ? index_[static_cast<std::size_t>(CountsKey(more))] : -1;
      FaceCounts less = set.counts;
      set.without[face] = -1;
      if (less[face] > 0) {
        --less[face];
        set.without[face] = index_[static_cast<std::size_t>(CountsKey(less))];
      }
    }
  }
  // Five dice fall as a roll in 5! / (n1! ... n6!) of the 6^5 orders.
  constexpr int kFactorial[] = {1, 1, 2, 6, 24, 120};
  for (int roll = 0; roll < kRolls; ++roll) {
    const DiceSet& set = sets_[static_cast<std::size_t>(FirstRoll() + roll)];
    int orders = kFactorial[kDice];
    int die = 1;
    Faces faces;
    for (int face = 0; face < kFaces; ++face) {
      // Each division is exact. Counts 2, 2, 1 give 120 / 2 / 2 / 1 = 30 orders, a chance of 30 /
      // 7776.
      orders /= kFactorial[set.counts[face]];
      for (int n = 0; n < set.counts[face]; ++n) faces[die++] = static_cast<Integer>(face + 1);
    }
    roll_chance_[static_cast<std::size_t>(roll)] = orders / 7776.0;
    roll_faces_[static_cast<std::size_t>(roll)] = faces;
  }
}

int DiceSets::IndexOf(const FaceCounts& counts) const {
  return index_[static_cast<std::size_t>(CountsKey(counts))];
}

const DiceSets& AllDiceSets() {
  static const DiceSets sets;
  return sets;
}

}  // namespace dalvo::strategy
