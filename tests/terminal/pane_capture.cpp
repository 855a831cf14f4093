/*
 * Turns the escape-coded text of a captured pane into rows of cells, and cells back into plain
 * text. ParseCapture walks the bytes once: colour sequences go to ApplySgr, which changes a
 * running cell, and each character gets a copy of that cell. The running cell outlives a newline,
 * so a colour set on one row still holds on the next. GridText reads cells by 1-based position,
 * and GridDump prints whole rows through it.
 */
#include "terminal/pane_capture.h"

#include <sstream>
#include <vector>

namespace dalvo::testing {

namespace {

// One SGR sequence's parameters applied to `cell`.
void ApplySgr(const std::string& parameters, PaneCell& cell) {
  std::vector<int> values;
  std::stringstream stream(parameters);
  std::string item;
  while (std::getline(stream, item, ';')) values.push_back(item.empty() ? 0 : std::stoi(item));
  // An empty parameter list, as in ESC [ m, means a reset, just like an explicit 0.
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = values[i];
    if (value == 0) {
      cell = PaneCell{};
    } else if (value == 1) {
      cell.bold = true;
    } else if (value == 22) {
      cell.bold = false;
    } else if (value == 7) {
      cell.reverse = true;
    } else if (value == 27) {
      cell.reverse = false;
    } else if (value >= 30 && value <= 37) {
      cell.foreground = value - 30;
    } else if (value >= 90 && value <= 97) {
      // The bright colours follow the eight normal ones, so 93 becomes 11.
      cell.foreground = value - 90 + 8;
    } else if (value == 39) {
      cell.foreground = -1;
    } else if (value >= 40 && value <= 47) {
      cell.background = value - 40;
    } else if (value >= 100 && value <= 107) {
      cell.background = value - 100 + 8;
    } else if (value == 49) {
      cell.background = -1;
    } else if ((value == 38 || value == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (value == 38 ? cell.foreground : cell.background) = values[i + 2];
      // Steps over the 5 and the colour index, which would otherwise be read as codes of their
      // own: in 38;5;1 the 1 would switch on bold.
      i += 2;
    } else if ((value == 38 || value == 48) && i + 4 < values.size() && values[i + 1] == 2) {
      i += 4;  // direct colours are not used
    }
  }
}

// Length of a character from its first byte: 0xE2 shifted right by 4 is 0xE, so three bytes. A
// stray continuation byte counts as one, so the caller's scan always moves on.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

PaneGrid ParseCapture(const std::string& capture) {
  // One row exists from the start, so grid.back() is valid before any newline.
  PaneGrid grid(1);
  PaneCell current;
  for (std::size_t i = 0; i < capture.size();) {
    const char c = capture[i];
    if (c == '\033' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      // Sequences with another final byte are skipped whole. One cut off by the end of the capture
      // is dropped, and i then passes the end and stops the loop.
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(capture.substr(i + 2, end - i - 2), current);
      }
      i = end + 1;
    } else if (c == '\033') {
      i += 2;  // other escapes carry no cell
    } else if (c == '\n') {
      grid.emplace_back();
      ++i;
    } else {
      const std::size_t length = Utf8Length(static_cast<unsigned char>(c));
      PaneCell cell = current;
      cell.text = capture.substr(i, length);
      grid.back().push_back(cell);
      i += length;
    }
  }
  // Each newline opens a row, so the one that ends the capture leaves an empty row behind; an
  // empty capture gives an empty grid. Only that last row goes, and empty rows before it stay.
  if (grid.back().empty()) grid.pop_back();
  return grid;
}

// The row is checked against the grid, but `column` must be at least 1, as it is turned into an
// index unchecked.
std::string GridText(const PaneGrid& grid, int row, int column, int length) {
  std::string text;
  if (row < 1 || row > static_cast<int>(grid.size())) return text;
  const auto& cells = grid[static_cast<std::size_t>(row - 1)];
  for (int c = column; c < column + length; ++c) {
    // tmux reports no erased cell past a row's last written one: those show blank.
    text += c <= static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(c - 1)].text : " ";
  }
  return text;
}

std::string GridDump(const PaneGrid& grid) {
  std::string dump;
  for (std::size_t row = 0; row < grid.size(); ++row) {
    const int width = static_cast<int>(grid[row].size());
    // The bar marks where the captured cells end, so trailing blanks can be seen.
    dump += GridText(grid, static_cast<int>(row + 1), 1, width) + "|\n";
  }
  return dump;
}

}  // namespace dalvo::testing
