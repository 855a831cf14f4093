// One turn's expectations: from the worth of every final roll, what keeping a set of dice is
// worth before the last throw and before the one before, so that a keep can be chosen with
// one or two throws to come.
#pragma once

#include <array>

#include "strategy/dice_sets.h"
#include "strategy/strategy.h"

namespace dalvo::strategy {

struct TurnValues {
  // Keeping set k (a DiceSets index) and throwing the rest once more, then placing.
  std::array<double, kDiceSets> keep_one_throw{};
  // Keeping set k with two throws to come, the next keep chosen well.
  std::array<double, kDiceSets> keep_two_throws{};
};

// `roll_worth[r]`: what roll r is worth placed as well as it can be.
void SearchTurn(const std::array<double, kRolls>& roll_worth, TurnValues& values);

// The keep values for `throws_left` throws to come (1 or 2).
const std::array<double, kDiceSets>& KeepValues(const TurnValues& values, int throws_left);

// The best dice to throw again among `faces` (any order), by `keep_values`; on a tie the
// choice that throws fewer dice, so a roll as good as any is kept.
RerollChoice BestRerolls(const Faces& faces, const std::array<double, kDiceSets>& keep_values);
// What throwing `choice` again is worth.
double RerollWorth(const Faces& faces, const RerollChoice& choice,
                   const std::array<double, kDiceSets>& keep_values);

}  // namespace dalvo::strategy
