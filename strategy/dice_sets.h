// Every multiset of up to five dice, numbered once: the rolls of five dice (252) and the
// dice a player may keep (462 in all, the empty set and the five dice included), with the
// links a turn's expectations walk: one die more, one die less, and the chance of a roll.
#pragma once

#include <array>
#include <cstdint>

#include "state/game_state.h"

namespace dalvo::strategy {

inline constexpr int kFaces = 6;
inline constexpr int kDiceSets = 462;  // multisets of 0..5 dice
inline constexpr int kRolls = 252;     // multisets of exactly five dice

// How many dice show each face, face 1 first.
using FaceCounts = std::array<std::uint8_t, kFaces>;

struct DiceSet {
  FaceCounts counts{};
  int size = 0;
  // The set with one die of face f + 1 more (-1 for a set of five) and less (-1 where no
  // die shows it).
  std::array<std::int16_t, kFaces> with{};
  std::array<std::int16_t, kFaces> without{};
};

class DiceSets {
 public:
  DiceSets();
  // Sets are numbered by size, so every set of five comes last: roll r is set
  // FirstRoll() + r.
  static constexpr int FirstRoll() { return kDiceSets - kRolls; }
  const DiceSet& operator[](int index) const { return sets_[static_cast<std::size_t>(index)]; }
  int IndexOf(const FaceCounts& counts) const;
  // The chance of throwing roll r with five dice.
  double RollChance(int roll) const { return roll_chance_[static_cast<std::size_t>(roll)]; }
  // Roll r's faces in ascending order, as the scoring takes them.
  const Faces& RollFaces(int roll) const { return roll_faces_[static_cast<std::size_t>(roll)]; }

 private:
  std::array<DiceSet, kDiceSets> sets_{};
  std::array<std::int16_t, 6 * 6 * 6 * 6 * 6 * 6> index_{};
  std::array<double, kRolls> roll_chance_{};
  std::array<Faces, kRolls> roll_faces_{};
};

// Built once, on first use, by whichever thread asks first.
const DiceSets& AllDiceSets();

}  // namespace dalvo::strategy
