// What a terminal shows after it has been sent some bytes, from libvterm, an independent
// terminal emulator: the glyph, colour numbers, bold and reverse video of every cell and the
// cursor. The writer tests check the picture their bytes leave, not only the bytes.
#pragma once

#include <vterm.h>

#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "terminal/cp437.h"
#include "terminal/terminal_colours.h"

namespace dalvo {

class TerminalPicture {
 public:
  // A terminal of `rows` x `columns`; `back_colour_erase`: erased cells take the current
  // background, as libvterm's do; without it they take the terminal's own colours, which the
  // picture gets by turning the attributes off before every erase it is sent.
  TerminalPicture(int rows, int columns, bool utf8, bool back_colour_erase)
      : terminal_(vterm_new(rows, columns), vterm_free),
        rows_(rows),
        columns_(columns),
        utf8_(utf8),
        back_colour_erase_(back_colour_erase) {
    vterm_set_utf8(terminal_.get(), utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(terminal_.get());
    vterm_screen_reset(screen_, 1);
  }

  void Feed(std::string_view bytes) {
    std::string sent;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
      // An erase is CSI, parameters, then J, K or X.
      if (!back_colour_erase_ && bytes[index] == '\x1b' && index + 1 < bytes.size() &&
          bytes[index + 1] == '[') {
        std::size_t end = index + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
        if (end < bytes.size() && std::string_view("JKX").find(bytes[end]) != std::string::npos) {
          sent += "\x1b[m";
        }
      }
      sent += bytes[index];
    }
    vterm_input_write(terminal_.get(), sent.data(), sent.size());
  }

  // Where the terminal differs from `screen` drawn at 0-based `top`, `left` in `mode`, with
  // (`surround`) blank white on black around it, and the cursor on the screen's; "" when it
  // shows that. A blank cell is compared by its background and reverse video alone, which is
  // all that shows of it.
  std::string Differences(const Screen& screen, int top, int left, ColourMode mode,
                          bool surround = true) const {
    std::ostringstream wrong;
    int count = 0;
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const int screen_row = row - top + 1;
        const int screen_column = column - left + 1;
        const bool inside = screen_row >= 1 && screen_row <= kScreenRows && screen_column >= 1 &&
                            screen_column <= kScreenColumns;
        if (!inside && !surround) continue;
        const ScreenCell cell =
            inside ? screen.At(screen_column, screen_row) : ScreenCell{' ', 7, 0};
        const Shown seen = Seen(row, column);
        const Shown wanted = Wanted(cell, mode);
        if (!Alike(seen, wanted) && count++ < 4) {
          wrong << "(" << column << "," << row << ") shows " << Describe(seen) << ", not "
                << Describe(wanted) << "; ";
        }
      }
    }
    if (count > 0) wrong << count << " cells wrong; ";
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &cursor);
    if (cursor.row != top + screen.TextCursorRow() - 1 ||
        cursor.col != left + screen.TextCursorColumn() - 1) {
      wrong << "cursor at (" << cursor.col << "," << cursor.row << ")";
    }
    return wrong.str();
  }

 private:
  struct Shown {
    char32_t glyph = ' ';
    int foreground = -1;  // -1: the terminal's own colour
    int background = -1;
    bool bold = false;
    bool reverse = false;
  };

  Shown Seen(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    Shown shown;
    shown.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    shown.foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? -1 : Colour(cell.fg);
    shown.background = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? -1 : Colour(cell.bg);
    shown.bold = cell.attrs.bold != 0;
    shown.reverse = cell.attrs.reverse != 0;
    return shown;
  }

  // LookOf, worked out once for each pair of colours: a picture checks every cell of every
  // screen, and finding the nearest colour of a palette is no quick sum.
  const CellLook& Look(ColourMode mode, int foreground, int background) const {
    if (looks_mode_ != mode) {
      for (int index = 0; index < 256; ++index)
        looks_[index] = LookOf(mode, index >> 4, index & 15);
      looks_mode_ = mode;
    }
    return looks_[(foreground & 15) << 4 | (background & 15)];
  }

  // As a CellLook numbers it: a palette index, or kDirectColour and red, green and blue.
  static int Colour(const VTermColor& colour) {
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return kDirectColour | colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
  }

  Shown Wanted(const ScreenCell& cell, ColourMode mode) const {
    const CellLook& look = Look(mode, cell.foreground, cell.background);
    return {utf8_ ? Cp437ToUnicode(cell.character)
                  : static_cast<char32_t>(Cp437ToAscii(cell.character)),
            look.foreground, look.background, look.bold, look.reverse};
  }

  // Whether the two look the same: of a blank, only its background and reverse video show.
  static bool Alike(const Shown& a, const Shown& b) {
    if (a.glyph != b.glyph || a.background != b.background || a.reverse != b.reverse) {
      return false;
    }
    return a.glyph == U' ' || (a.foreground == b.foreground && a.bold == b.bold);
  }

  static std::string Describe(const Shown& shown) {
    std::ostringstream text;
    text << "U+" << std::hex << static_cast<std::uint32_t>(shown.glyph) << std::dec;
    if (shown.glyph != U' ') text << " fg " << shown.foreground << (shown.bold ? " bold" : "");
    text << " bg " << shown.background << (shown.reverse ? " reverse" : "");
    return text.str();
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal_;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  bool utf8_;
  bool back_colour_erase_;
  mutable std::optional<ColourMode> looks_mode_;
  mutable std::array<CellLook, 256> looks_{};
};

}  // namespace dalvo
