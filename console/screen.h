// The exact model of the 80 x 25 text screen: a code page 437 character and a colour pair
// per cell, the cursor and the current colours, with the placement rules of the PC console.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/colours.h"

namespace dalvo {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = kLightGrey;
  std::uint8_t background = kBlack;
  bool operator==(const ScreenCell&) const = default;
};

class Screen {
 public:
  // Columns and rows are 1-based, column first.
  const ScreenCell& At(int column, int row) const { return cells_[Offset(column, row)]; }
  // The PC's text cursor: where the next character goes and where the terminal shows its
  // cursor (not the placement highlight's origin in GameState).
  int TextCursorColumn() const { return column_; }
  int TextCursorRow() const { return row_; }
  // Whether the cursor is to be seen at all; the console decides before every show.
  bool CursorShown() const { return cursor_shown_; }
  void ShowCursor(bool shown) { cursor_shown_ = shown; }
  std::uint8_t Foreground() const { return foreground_; }
  std::uint8_t Background() const { return background_; }

  void SetForeground(int colour) { foreground_ = static_cast<std::uint8_t>(colour & 15); }
  // A background keeps only its low three bits, so white (15) shows as light grey (7).
  void SetBackground(int colour) { background_ = static_cast<std::uint8_t>(colour & 7); }
  // A placement outside the screen is ignored: the cursor stays where it was.
  void PlaceCursor(int column, int row);
  // Fills the screen with spaces in the current colours; the cursor goes to 1, 1.
  void Clear();
  // Writes at the cursor and leaves the cursor behind the text; a write past column 80
  // continues on the next row, and past the last row the screen scrolls up.
  void WriteChar(std::uint8_t character);
  void Write(std::string_view text);
  void WriteNumber(int value);
  void LineBreak();

  bool operator==(const Screen&) const = default;

 private:
  static std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  void NextRow();

  std::array<ScreenCell, kScreenColumns * kScreenRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  bool cursor_shown_ = true;
  std::uint8_t foreground_ = kLightGrey;
  std::uint8_t background_ = kBlack;
};

}  // namespace dalvo
