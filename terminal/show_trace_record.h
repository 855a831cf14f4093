// The records of the show trace (DALVO_SHOW_TRACE), one after another in its file or pipe,
// for the device that writes them and the tests and the benchmark that read them:
//   kShown, cursor column, cursor row, then 80 x 25 cells of (character, foreground,
//        background), row by row: a screen was shown (written after the wrapped device
//        showed it);
//   kKeyWait: the game waits for a key with no deadline (written before the wait);
//   kKeyLook: the game looks for a key until a deadline, or without waiting (a blinking
//        prompt).
// bench/show_trace.py reads the constants below from this file: keep each on a line of its
// own, `inline constexpr TYPE NAME = VALUE;`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/screen.h"

namespace dalvo {

inline constexpr char kShown = 'S';
inline constexpr char kKeyWait = 'K';
inline constexpr char kKeyLook = 'P';
// The bytes of a shown screen: the cursor, then the cells.
inline constexpr std::size_t kShownCursorBytes = 2;
inline constexpr std::size_t kShownCellBytes = 3;
inline constexpr std::size_t kShownScreenBytes =
    kShownCursorBytes + kShownCellBytes * kScreenColumns * kScreenRows;
// A whole record of a shown screen, its kind included.
inline constexpr std::size_t kShownRecordBytes = 1 + kShownScreenBytes;

// The cell at 0-based `index` (row by row) of the screen bytes that follow kShown.
inline ScreenCell ShownCell(const std::uint8_t* screen_bytes, std::size_t index) {
  const std::uint8_t* cell = screen_bytes + kShownCursorBytes + kShownCellBytes * index;
  return {cell[0], cell[1], cell[2]};
}

}  // namespace dalvo
