// The coach key and what the screen it was pressed on asks the coach: the dice to throw
// again while they are being chosen, or the cell while the roll is being placed. The game's
// flow answers (flow/coach.cpp); the screens only pass the question on.
#pragma once

#include <cstdint>

#include "state/game_state.h"

namespace dalvo {

// A key that the re-roll selection and the placement cursor otherwise ignore.
inline constexpr std::uint8_t kKeyCoach = '?';

struct CoachRequest {
  enum class Moment {
    kReroll,     // the player is choosing dice: `marks` are those marked so far
    kPlacement,  // the player is placing the roll: `cell` is under the highlight
    kClosed,     // the choice was made: the advice, if shown, is out of date
  };
  Moment moment = Moment::kClosed;
  OneBased<Integer, kDice> marks{};
  int cell = 0;
};

}  // namespace dalvo
