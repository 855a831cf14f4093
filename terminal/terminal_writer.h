// The bytes that bring a terminal from what it shows to a new screen model: only the cells
// that changed are sent, the cursor moved by the cheapest of an absolute placement, a column
// placement, a move forward or writing the cells in between again, and colours and attributes
// changed only where they differ from the terminal's own. Runs of blanks are erased where
// that is cheaper (clear to the end of the screen or of the line, erase characters), in the
// background they need where the terminal erases in the current background (bce), with all
// attributes off where it does not; for each change the cheapest way is taken. No terminal is
// needed: the terminfo strings come in, the bytes go out, so the output can be checked.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::string clear;  // the whole screen erased, the cursor to the top left
  std::string ed;     // erase from the cursor to the end of the screen
  std::string el;     // erase from the cursor to the end of the line
  std::string ech;    // erase n characters from the cursor, which stays
  // Erased cells take the current background colour (bce); without it they take the
  // terminal's own colours, so they are erased only where a cell shows no colour.
  bool back_colour_erase = false;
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
  // (nullptr: every cell, unless the writer has blanked the terminal since), and leaves the
  // cursor on the screen's cursor. Around the screen the terminal is left as it was; an erase
  // that reaches there is used only where it leaves it so (after a Blank of all of it).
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
  // What a cell shows: a glyph in a look; for a blank, where the terminal erases blanks, only
  // its background and reverse video, which is all that shows of it.
  struct Visible {
    std::uint8_t character = ' ';
    CellLook look;
    bool operator==(const Visible&) const = default;
  };
  // Where the output stands: what the terminal's cursor and attributes are, and its length.
  struct Mark {
    std::optional<Position> cursor;
    std::optional<CellLook> look;
    std::size_t size;
  };
  static constexpr int kCells = kScreenColumns * kScreenRows;

  // Drawing one screen: where it lies on the terminal, what its cells need to show and what
  // they show now (none: unknown; `uniform`: every cell shows that).
  struct Frame {
    int top = 0;
    int left = 0;
    int first_row = 0;  // the 0-based rows and columns of the screen on the terminal
    int end_row = 0;
    int first_column = 0;
    int end_column = 0;
    bool surround_known = false;  // the cells around it are known to show `surround_`
  };

  // Writes `glyph` at `at` in `look`; `between` are the bytes that would write the cells from
  // the cursor up to `at` again in the current look, when there are such bytes.
  void PutCell(Position at, const CellLook& look, std::string_view glyph,
               std::optional<std::string_view> between = std::nullopt);
  void MoveTo(Position at, std::optional<std::string_view> between);
  void SetLook(const CellLook& look);
  // All attributes off: the terminal's own colours.
  void SetPlain();
  std::string Placement(Position at) const;
  // `colour` (ANSI order) as setaf and setab number it.
  int Numbered(int colour) const;
  // Terminal colour `colour` (see CellLook) by terminfo string `format`, setaf or setab, whose
  // ECMA-48 parameters begin at `base`, 30 or 40.
  std::string Colour(const std::string& format, int colour, int base) const;
  // hpa, cuf or ech for `count` ("" where the terminal has none).
  enum Counting { kHpa, kCuf, kEch };
  const std::string& Counted(Counting which, int count);
  const CellLook& Look(const Cell& cell) const {
    return looks_[(cell.foreground & 15) * 8 + (cell.background & 7)];
  }

  Visible Shows(std::uint8_t character, const CellLook& look) const {
    if (!blank_glyph_[character] || !loose_blanks_) return {character, look};
    return {' ', {-1, look.background, false, look.reverse}};
  }
  // A blank of which only the background and reverse video count.
  bool Loose(const Visible& visible) const { return loose_blanks_ && visible.character == ' '; }
  // Whether an erase can leave a cell showing `visible`, and the attributes that make it so.
  bool Erasable(const Visible& visible) const;
  void PenFor(const Visible& visible, const CellLook& look);
  // The whole terminal erased to `blank`, which a cell in `look` shows.
  void EraseAll(const Visible& blank, const CellLook& look);
  // Whether the look the terminal has now would show the blank `visible`.
  bool LooksRight(const Visible& visible) const;

  // The cheapest of `options`, each tried from the same start; an option that returns false
  // does not apply. The output is left as the cheapest left it.
  void Cheapest(std::initializer_list<std::function<bool()>> options);
  Mark Save() const { return {cursor_, look_, out_.size()}; }
  void Restore(const Mark& mark);

  // The parts of an update: every row, the rows above an erase to the end of the screen, or
  // all after an erase of the whole terminal.
  bool Need(int row, int column) const;
  void DrawRows(const Frame& frame, int end_row);
  bool DrawWithErasedBottom(const Frame& frame);
  // (Not tried where it cannot cost less than `to_beat` bytes.)
  bool DrawOnWipedTerminal(const Frame& frame, std::size_t to_beat);
  void DrawRow(const Frame& frame, int row);
  void DrawRuns(const Frame& frame, int row, int from, int to);
  void DrawCell(const Frame& frame, int row, int column);
  void MoveNear(const Frame& frame, int row, int column);
  void FinishUpdate(const Frame& frame);
  // Whether an erase that also reaches cells around the screen leaves them as they are.
  bool SpillAllowed(const Frame& frame, const Visible& erased) const;

  TerminalStrings strings_;
  ColourMode mode_;
  std::array<std::string, 256> glyphs_;  // the bytes of each code page 437 character
  std::array<bool, 256> blank_glyph_{};  // the glyph shows nothing: a space
  bool loose_blanks_ = false;            // blanks are erased: their foreground never counts
  std::array<CellLook, 16 * 8> looks_;   // of each foreground and background
  std::array<std::vector<std::string>, 3> counted_;
  int rows_ = 0;
  int columns_ = 0;
  std::optional<Position> cursor_;  // none => where the cursor stands is unknown
  std::optional<CellLook> look_;    // none => the terminal's attributes are unknown
  std::string out_;

  // What the terminal shows, as far as it is known. `blanked_`: every cell shows it (a Blank
  // of all the terminal, nothing drawn since). `surround_`: the cells around the screen last
  // drawn at `surround_top_`, `surround_left_` show it.
  std::optional<Visible> blanked_;
  std::optional<Visible> surround_;
  int surround_top_ = 0;
  int surround_left_ = 0;

  // The screen being drawn, cell by cell, row by row.
  const Screen* after_ = nullptr;
  std::array<Visible, kCells> want_;
  std::array<std::optional<Visible>, kCells> have_;
  std::array<bool, kScreenRows> same_row_{};  // the row is unchanged: it needs nothing
  std::size_t glyph_cells_ = 0;               // cells of the screen that are no blank
  std::optional<Visible> uniform_;            // set => every cell shows it, whatever have_ says
};

// `text` without terminfo padding (`$<5>`, `$<2*/>`), which only slow terminals need.
std::string WithoutPadding(std::string_view text);
// terminfo string `format` with its parameters filled in, padding removed.
std::string Parameterised(const std::string& format, int first, int second = 0);

}  // namespace dalvo
