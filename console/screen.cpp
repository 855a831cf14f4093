/*
 * Keeps the cursor within the grid, so WriteChar can index a cell without a check; full rows and
 * line breaks both move down through NextRow, the one place that scrolls.
 */
#include "console/screen.h"

#include <algorithm>
#include <string>

namespace dalvo {

void Screen::PlaceCursor(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  column_ = column;
  row_ = row;
}

void Screen::Clear() {
  cells_.fill(ScreenCell{' ', foreground_, background_});
  column_ = 1;
  row_ = 1;
}

void Screen::WriteChar(std::uint8_t character) {
  cells_[Offset(column_, row_)] = ScreenCell{character, foreground_, background_};
  if (++column_ > kScreenColumns) {
    column_ = 1;
    NextRow();
  }
}

void Screen::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void Screen::WriteNumber(int value) {
  Write(std::to_string(value));
}

void Screen::LineBreak() {
  column_ = 1;
  NextRow();
}

void Screen::NextRow() {
  if (row_ < kScreenRows) {
    ++row_;
    return;
  }
  // Rows move up by one; copying forwards is sound because the destination starts before the
  // source. row_ stays at 25, now a blank row.
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), ScreenCell{' ', foreground_, background_});
}

}  // namespace dalvo
