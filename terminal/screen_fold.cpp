#include "terminal/screen_fold.h"

#include <array>
#include <optional>
#include <utility>

namespace dalvo {

namespace {

// Characters that show nothing: space, NUL and code page 437's no-break space.
bool IsBlank(std::uint8_t character) {
  return character == ' ' || character == 0 || character == 255;
}

// Characters that draw a horizontal rule: - = _ and the single and double line.
bool IsRule(std::uint8_t character) {
  return character == '-' || character == '=' || character == '_' || character == 196 ||
         character == 205;
}

struct RowContents {
  bool cursor = false;
  int highlighted = 0;  // cells on another background than most of the screen
  int characters = 0;   // cells that show something
  bool rules_only = true;
  bool Qualifies() const { return !cursor && highlighted == 0 && rules_only; }
  bool Blank() const { return Qualifies() && characters == 0; }
};

using Rows = std::array<RowContents, kScreenRows + 1>;  // 1-based

// The background most cells have: a cell on any other one is highlighted.
int GroundOf(const Screen& screen) {
  std::array<int, 8> counts{};
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ++counts[screen.At(column, row).background & 7];
    }
  }
  int ground = 0;
  for (int colour = 1; colour < 8; ++colour) {
    if (counts[colour] > counts[ground]) ground = colour;
  }
  return ground;
}

Rows ReadRows(const Screen& screen) {
  const int ground = GroundOf(screen);
  Rows rows{};
  for (int row = 1; row <= kScreenRows; ++row) {
    RowContents& contents = rows[row];
    contents.cursor = row == screen.TextCursorRow();
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      if ((cell.background & 7) != ground) ++contents.highlighted;
      if (IsBlank(cell.character)) continue;
      ++contents.characters;
      if (!IsRule(cell.character)) contents.rules_only = false;
    }
  }
  return rows;
}

// The row for which `wanted` holds nearest to `anchor`, the lower one on a tie.
template <typename Wanted>
std::optional<int> Nearest(int anchor, Wanted wanted) {
  for (int distance = 0; distance < kScreenRows; ++distance) {
    for (const int row : {anchor + distance, anchor - distance}) {
      if (row >= 1 && row <= kScreenRows && wanted(row)) return row;
    }
  }
  return std::nullopt;
}

}  // namespace

int FoldedRow(const Screen& screen, int previous) {
  const Rows rows = ReadRows(screen);
  const bool had_one = previous >= 1 && previous <= kScreenRows;
  if (had_one && rows[previous].Qualifies()) return previous;
  const int anchor = had_one ? previous : kScreenRows;
  if (auto row = Nearest(anchor, [&](int r) { return rows[r].Blank(); })) return *row;
  if (auto row = Nearest(anchor, [&](int r) { return rows[r].Qualifies(); })) return *row;
  // No row loses nothing: the least loss, the row before kept on a tie.
  const auto loss = [&](int row) { return std::pair{rows[row].highlighted, rows[row].characters}; };
  std::optional<int> best;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!rows[row].cursor && (!best || loss(row) < loss(*best))) best = row;
  }
  if (had_one && !rows[previous].cursor && loss(previous) == loss(*best)) return previous;
  return *best;
}

Screen WithRowFolded(const Screen& screen, int row) {
  Screen folded;
  for (int from = 1; from <= kScreenRows; ++from) {
    if (from == row) continue;
    folded.PlaceCursor(1, from < row ? from : from - 1);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.At(column, from);
      folded.SetForeground(cell.foreground);
      folded.SetBackground(cell.background);
      folded.WriteChar(cell.character);
    }
  }
  const int cursor_row = screen.TextCursorRow();
  folded.PlaceCursor(screen.TextCursorColumn(), cursor_row > row ? cursor_row - 1 : cursor_row);
  folded.ShowCursor(screen.CursorShown());
  return folded;
}

}  // namespace dalvo
