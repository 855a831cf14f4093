// The bytes that bring a terminal from what it shows to a new screen model: only the cells
// that changed are sent, the cursor moved by the cheapest of an absolute placement, a column
// placement, a move forward or writing the cells in between again, and colours and attributes
// changed only where they differ from the terminal's own. No terminal is needed: the terminfo
// strings come in, the bytes go out, so the output can be checked byte for byte.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/terminal_colours.h"

namespace dalvo {

// A terminal's strings from terminfo, padding removed; empty where it has none.
struct TerminalStrings {
  std::string cup;   // cursor to row, column (0-based parameters)
  std::string hpa;   // cursor to column on the same row
  std::string cuf;   // cursor forward by n
  std::string cuf1;  // cursor forward by one
  std::string sgr0;  // all attributes and colours off
  std::string bold;
  std::string rev;
  std::string setaf;  // foreground colour
  std::string setab;  // background colour
  // Set when setaf and setab number the colours as the PC does (blue 1, red 4), as the old
  // setf and setb do, rather than in the ANSI order (red 1, blue 4).
  bool pc_colour_order = false;
  // Set when the colour and attribute strings are the ECMA-48 ones (ESC [ 3x m, ESC [ 1 m,
  // ...): several then go into one ESC [ a ; b m.
  bool ansi_attributes = false;
  // Set when cup is ESC [ row ; column H: its shorter forms ESC [ row H and ESC [ H then do.
  bool ansi_cup = false;
  // Writing the bottom-right cell scrolls the screen (automatic margins without the
  // glitch that keeps the cursor in the last column): that cell is left alone.
  bool scrolls_at_bottom_right = false;
};

class TerminalWriter {
 public:
  TerminalWriter(TerminalStrings strings, ColourMode mode, bool utf8);

  // The terminal is `rows` x `columns` and its contents, cursor and attributes are unknown
  // (at the start, and after anything else wrote to it).
  void Reset(int rows, int columns);

  // Draws `after` with its top-left cell at 0-based terminal `top`, `left`, over `before`
  // (nullptr: every cell), and leaves the cursor on the screen's cursor.
  void Update(const Screen* before, const Screen& after, int top, int left);
  // Blanks (white on black spaces) `height` x `width` cells from 0-based `top`, `left`.
  void Blank(int top, int left, int height, int width);
  // Printable ASCII `text` in white on black from 0-based `row`, `column`, cut at the edge.
  void Text(int row, int column, std::string_view text);
  // Attributes off and the cursor at the top left, as curses believes the terminal to be
  // (it drew last at the start): before curses writes again, at the end or on Ctrl-Z.
  std::string HandBackBytes() const;
  void HandBack();
  void PlaceCursor(int row, int column);

  // The bytes so far, emptied.
  std::string Take();

 private:
  struct Position {
    int row;
    int column;
    bool operator==(const Position&) const = default;
  };

  // Writes `glyph` at `at` in `look`; `between` are the bytes that would write the cells from
  // the cursor up to `at` again in the current look, when there are such bytes.
  void PutCell(Position at, const CellLook& look, std::string_view glyph,
               std::optional<std::string_view> between = std::nullopt);
  void MoveTo(Position at, std::optional<std::string_view> between);
  void SetLook(const CellLook& look);
  std::string Placement(Position at) const;
  // `colour` (ANSI order) as setaf and setab number it.
  int Numbered(int colour) const;

  TerminalStrings strings_;
  ColourMode mode_;
  std::array<std::string, 256> glyphs_;  // the bytes of each code page 437 character
  int rows_ = 0;
  int columns_ = 0;
  std::optional<Position> cursor_;  // none => where the cursor stands is unknown
  std::optional<CellLook> look_;    // none => the terminal's attributes are unknown
  std::string out_;
};

// `text` without terminfo padding (`$<5>`, `$<2*/>`), which only slow terminals need.
std::string WithoutPadding(std::string_view text);
// terminfo string `format` with its parameters filled in, padding removed.
std::string Parameterised(const std::string& format, int first, int second = 0);

}  // namespace dalvo
