// A fingerprint of the screens a game shows, every cell's character and colours and the
// cursor, so that two builds of the game can be shown to draw the same recorded game alike.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace dalvo {

class ScreenDigest {
 public:
  void Add(const Screen& screen);
  int Screens() const { return screens_; }
  // Sixteen hexadecimal digits.
  std::string Text() const;

 private:
  void Mix(std::uint8_t byte) {
    hash_ = (hash_ ^ byte) * 0x100000001B3ULL;  // FNV-1a, 64 bits
  }

  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
  int screens_ = 0;
};

}  // namespace dalvo
