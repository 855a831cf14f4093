// The cells of a tmux pane as `capture-pane -p -e -N` prints them: text, colours, bold and
// reverse, read without a terminal, so that the reading is tested on its own.
#pragma once

#include <string>
#include <vector>

namespace dalvo::testing {

struct PaneCell {
  std::string text;     // the character, UTF-8
  int foreground = -1;  // -1: the terminal's default
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const PaneCell&) const = default;
};

// Rows of cells, from the output of `capture-pane -p -e -N` (colours carry over lines).
using PaneGrid = std::vector<std::vector<PaneCell>>;
PaneGrid ParseCapture(const std::string& capture);

// Text of `length` cells from 1-based `column` of 1-based `row` ("" past the grid); cells
// past the end of a captured row read as blanks, which they show.
std::string GridText(const PaneGrid& grid, int row, int column, int length);
std::string GridDump(const PaneGrid& grid);

}  // namespace dalvo::testing
