/*
 * Folds screens into one running hash, each row by row and then its text cursor, so the order of
 * the screens counts as well.
 */
#include "record/screen_digest.h"

#include <cstdio>

namespace dalvo {

void ScreenDigest::Add(const Screen& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      Mix(cell.character);
      Mix(cell.foreground);
      Mix(cell.background);
    }
  }
  Mix(static_cast<std::uint8_t>(screen.TextCursorColumn()));
  Mix(static_cast<std::uint8_t>(screen.TextCursorRow()));
  ++screens_;
}

std::string ScreenDigest::Text() const {
  // Sixteen digits and the closing null; leading zeros are kept.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
  return text;
}

}  // namespace dalvo
