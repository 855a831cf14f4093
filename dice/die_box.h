// The characters of a die's box, code page 437: double lines (its pips are kFilledFace).
#pragma once

#include <cstdint>

namespace dalvo {

inline constexpr std::uint8_t kBoxTopLeft = 201;
inline constexpr std::uint8_t kBoxHorizontal = 205;
inline constexpr std::uint8_t kBoxTopRight = 187;
inline constexpr std::uint8_t kBoxVertical = 186;
inline constexpr std::uint8_t kBoxBottomLeft = 200;
inline constexpr std::uint8_t kBoxBottomRight = 188;

}  // namespace dalvo
