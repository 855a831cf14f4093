// The patterns a roll can show, tested on faces in ascending order (d[1] <= ... <= d[5]):
// the scoring compares neighbouring dice only, which is why the dice are sorted first.
// A pattern is named for the dice, a row of the card for what it scores: ThreeKind,
// FourKind, FullPattern, SmallRun, LongRun and FiveKind are what the rows ThreeOfAKind,
// FourOfAKind, FullHouse, SmallStraight, LargeStraight and FiveOfAKind ask of a roll.
#pragma once

#include "state/game_state.h"

namespace dalvo {

// The current player's five dice.
Faces CurrentFaces(const GameState& state);

int Sum(const Faces& d);
int Count(const Faces& d, int face);
bool ThreeKind(const Faces& d);
bool FourKind(const Faces& d);
// A pair and a triple; five equal faces match too.
bool FullPattern(const Faces& d);
// Four consecutive values among the five faces.
bool SmallRun(const Faces& d);
bool LongRun(const Faces& d);
bool FiveKind(const Faces& d);

}  // namespace dalvo
