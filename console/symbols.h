// Code page 437 symbols that more than one screen draws.
#pragma once

#include <cstdint>

namespace dalvo {

// The filled face: a die's pip, and the marker that blinks beside the player count question.
inline constexpr std::uint8_t kFilledFace = 2;

}  // namespace dalvo
