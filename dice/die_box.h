// The characters of a die's picture, code page 437: the double-line box and the filled
// face that serves as a pip.
#pragma once

#include <cstdint>

namespace dalvo {

inline constexpr std::uint8_t kBoxTopLeft = 201;
inline constexpr std::uint8_t kBoxHorizontal = 205;
inline constexpr std::uint8_t kBoxTopRight = 187;
inline constexpr std::uint8_t kBoxVertical = 186;
inline constexpr std::uint8_t kBoxBottomLeft = 200;
inline constexpr std::uint8_t kBoxBottomRight = 188;
inline constexpr std::uint8_t kPip = 2;

}  // namespace dalvo
