#include "strategy/turn_search.h"

#include <algorithm>
#include <bit>

namespace dalvo::strategy {

namespace {

// Expectation over the dice still to throw: a set of five is worth its roll; a smaller set
// is worth the mean over the face its next die shows.
void AverageDown(const std::array<double, kDiceSets>& top, std::array<double, kDiceSets>& out) {
  const DiceSets& sets = AllDiceSets();
  for (int index = DiceSets::FirstRoll(); index < kDiceSets; ++index) out[index] = top[index];
  for (int index = DiceSets::FirstRoll() - 1; index >= 0; --index) {
    double sum = 0;
    for (int face = 0; face < kFaces; ++face) sum += out[sets[index].with[face]];
    out[index] = sum / kFaces;
  }
}

}  // namespace

void SearchTurn(const std::array<double, kRolls>& roll_worth, TurnValues& values) {
  const DiceSets& sets = AllDiceSets();
  std::array<double, kDiceSets> top{};
  for (int roll = 0; roll < kRolls; ++roll) top[DiceSets::FirstRoll() + roll] = roll_worth[roll];
  AverageDown(top, values.keep_one_throw);
  // With one throw to come, a roll is worth its best keep: the best over the set itself and
  // every set with one die less, smallest sets first.
  std::array<double, kDiceSets> best = values.keep_one_throw;
  for (int index = 1; index < kDiceSets; ++index) {
    for (int face = 0; face < kFaces; ++face) {
      const int less = sets[index].without[face];
      if (less >= 0) best[index] = std::max(best[index], best[less]);
    }
  }
  AverageDown(best, values.keep_two_throws);
}

const std::array<double, kDiceSets>& KeepValues(const TurnValues& values, int throws_left) {
  return throws_left >= 2 ? values.keep_two_throws : values.keep_one_throw;
}

double RerollWorth(const Faces& faces, const RerollChoice& choice,
                   const std::array<double, kDiceSets>& keep_values) {
  FaceCounts kept{};
  for (int die = 1; die <= kDice; ++die) {
    if (!choice.reroll[die] && faces[die] >= 1 && faces[die] <= kFaces) ++kept[faces[die] - 1];
  }
  return keep_values[AllDiceSets().IndexOf(kept)];
}

RerollChoice BestRerolls(const Faces& faces, const std::array<double, kDiceSets>& keep_values) {
  RerollChoice best;
  double best_worth = RerollWorth(faces, best, keep_values);
  // Fewer dice thrown first, so that a tie keeps the more dice.
  for (int thrown = 1; thrown <= kDice; ++thrown) {
    for (unsigned mask = 1; mask < (1U << kDice); ++mask) {
      if (std::popcount(mask) != thrown) continue;
      RerollChoice choice;
      for (int die = 1; die <= kDice; ++die) choice.reroll[die] = (mask >> (die - 1) & 1U) != 0;
      const double worth = RerollWorth(faces, choice, keep_values);
      // A margin well above rounding, so that equal keeps never flip on the last bit.
      if (worth > best_worth + 1e-9) {
        best_worth = worth;
        best = choice;
      }
    }
  }
  return best;
}

}  // namespace dalvo::strategy
