#include "scorecard/roll_patterns.h"

namespace dalvo {

namespace {

// Step i: die i + 1 is one higher than die i.
bool Step(const Faces& d, int i) {
  return d[i] + 1 == d[i + 1];
}
bool Same(const Faces& d, int i) {
  return d[i] == d[i + 1];
}

}  // namespace

Faces CurrentFaces(const GameState& state) {
  Faces faces;
  for (int die = 1; die <= kDice; ++die) faces[die] = state.Die(die);
  return faces;
}

int Sum(const Faces& d) {
  return d[1] + d[2] + d[3] + d[4] + d[5];
}

int Count(const Faces& d, int face) {
  int count = 0;
  for (int die = 1; die <= kDice; ++die) count += d[die] == face ? 1 : 0;
  return count;
}

bool ThreeKind(const Faces& d) {
  return (Same(d, 1) && Same(d, 2)) || (Same(d, 2) && Same(d, 3)) || (Same(d, 3) && Same(d, 4));
}

bool FourKind(const Faces& d) {
  return (Same(d, 1) && Same(d, 2) && Same(d, 3)) || (Same(d, 2) && Same(d, 3) && Same(d, 4));
}

bool FullPattern(const Faces& d) {
  return (Same(d, 1) && Same(d, 3) && Same(d, 4)) || (Same(d, 1) && Same(d, 2) && Same(d, 4));
}

bool SmallRun(const Faces& d) {
  // A repeated face among the run sits next to its twin, so it can only break the step
  // there: a run on dice 2-5 or 1-4, or one with a twin inside. A twin at either end
  // leaves a run on the other four dice, which the first two already find.
  return (Step(d, 2) && Step(d, 3) && Step(d, 4)) ||                // run on dice 2-5
         (Step(d, 1) && Step(d, 2) && Step(d, 3)) ||                // run on dice 1-4
         (Same(d, 2) && Step(d, 1) && Step(d, 3) && Step(d, 4)) ||  // twin on dice 2-3
         (Same(d, 3) && Step(d, 1) && Step(d, 2) && Step(d, 4));    // twin on dice 3-4
}

bool LongRun(const Faces& d) {
  return Step(d, 1) && Step(d, 2) && Step(d, 3) && Step(d, 4);
}

bool FiveKind(const Faces& d) {
  return Same(d, 1) && Same(d, 2) && Same(d, 3) && Same(d, 4);
}

}  // namespace dalvo
