/*
 * Builds lookup tables for glyphs and colour looks, then blanks areas and writes plain text by
 * sending each change through the pen, which holds the cursor, the current look and the terminal
 * size. Reset passes that size to the pen, and Blank and Text clip against it, so it has to come
 * first. Beside the bytes, the code keeps a record of what the terminal shows (blanked_, surround_
 * and the looks of the cells), and whatever draws must update or drop that record.
 */
#include "terminal/terminal_writer.h"

#include <algorithm>
#include <utility>

#include "console/colours.h"
#include "terminal/cp437.h"

namespace dalvo {

TerminalWriter::TerminalWriter(TerminalStrings strings, ColourMode mode, bool utf8)
    : pen_(std::move(strings)), mode_(mode) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto character = static_cast<std::uint8_t>(byte);
    glyphs_[byte] = Cp437Glyph(character, utf8);
    // Judged by the glyph, not the code, so any character drawn as a single space counts as blank.
    blank_glyph_[byte] = glyphs_[byte] == " ";
  }
  // Where blanks are erased, an erased one keeps no foreground or bold, so none of them need
  // one; elsewhere every blank is written, in its own colours.
  blanks_erased_ = pen_.Strings().back_colour_erase || mode_ == ColourMode::kNone;
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      // LookOfColours uses the same index: foreground 7 on background 0 is entry 56.
      looks_[foreground * 8 + background] = LookOf(mode_, foreground, background);
      uses_bold_ = uses_bold_ || looks_[foreground * 8 + background].bold;
    }
  }
}

void TerminalWriter::Reset(int row_count, int column_count) {
  pen_.Forget(row_count, column_count);
  ForgetLooks();
  blanked_.reset();
  surround_.reset();
}

void TerminalWriter::Blank(int top, int left, int height, int width) {
  ForgetLooks();
  const TerminalStrings& strings = pen_.Strings();
  // Clipped to the terminal: top -2 with height 5 leaves rows 0 to 2.
  const int first_row = std::max(top, 0);
  const int end_row = std::min(top + height, pen_.Rows());
  const int first_column = std::max(left, 0);
  const int end_column = std::min(left + width, pen_.Columns());
  if (first_row >= end_row || first_column >= end_column) return;
  const CellLook black = LookOfColours(kLightGrey, kBlack);
  const Visible blank = VisibleOf(' ', black);
  const bool whole =
      first_row == 0 && first_column == 0 && end_row == pen_.Rows() && end_column == pen_.Columns();
  const bool erasable = Erasable(blank);
  if (whole && erasable && (!strings.clear.empty() || !strings.ed.empty())) {
    EraseAll(blank, black);
  } else {
    for (int row = first_row; row < end_row; ++row) {
      // Each way returns false where it cannot be used; writing spaces always can, so there is a
      // result for every row.
      pen_.KeepShortest({
          [&] {
            for (int column = first_column; column < end_column; ++column) {
              pen_.Put({row, column}, black, " ");
            }
            return true;
          },
          [&] {
            // This erase runs to the terminal's right edge, so it would destroy cells beyond a
            // rectangle that ends earlier.
            if (!erasable || end_column != pen_.Columns() || strings.el.empty()) return false;
            pen_.MoveTo({row, first_column});
            SetEraseLook(blank, black);
            pen_.Write(strings.el);
            return true;
          },
          [&] {
            if (!erasable || strings.ech.empty()) return false;
            pen_.MoveTo({row, first_column});
            SetEraseLook(blank, black);
            pen_.Write(pen_.EraseCharacters(end_column - first_column));
            return true;
          },
      });
    }
  }
  // Blanking a part keeps an earlier record only if that already names the same blank; otherwise
  // the terminal now shows a mixture.
  if (whole) {
    blanked_ = blank;
  } else if (blanked_ != blank) {
    blanked_.reset();
  }
  if (surround_ != blank) surround_.reset();
}

void TerminalWriter::EraseAll(const Visible& blank, const CellLook& look) {
  const TerminalStrings& strings = pen_.Strings();
  pen_.KeepShortest({
      [&] {
        if (strings.clear.empty()) return false;
        SetEraseLook(blank, look);
        pen_.WriteAndHome(strings.clear);
        return true;
      },
      [&] {
        if (strings.ed.empty()) return false;
        pen_.MoveTo({0, 0});
        SetEraseLook(blank, look);
        pen_.Write(strings.ed);
        return true;
      },
  });
}

void TerminalWriter::Text(int row, int column, std::string_view text) {
  if (row < 0 || row >= pen_.Rows()) return;
  ForgetLooks();
  blanked_.reset();
  surround_.reset();
  const CellLook black = LookOfColours(kLightGrey, kBlack);
  for (const char character : text) {
    if (column >= pen_.Columns()) break;
    const bool printable = character >= 0x20 && character < 0x7F;
    // Columns left of the edge are counted but not drawn: "abc" from column -2 puts "c" in column
    // 0. Each byte outside printable ASCII becomes one "?".
    if (column >= 0) pen_.Put({row, column}, black, printable ? std::string(1, character) : "?");
    ++column;
  }
}

bool TerminalWriter::Erasable(const Visible& visible) const {
  if (!OnlyBackgroundShows(visible)) return false;
  // Without bce an erase leaves the terminal's own colours, so only the default look can be
  // reached.
  return pen_.Strings().back_colour_erase ? !visible.look.reverse : visible.look == CellLook{};
}

void TerminalWriter::SetEraseLook(const Visible& visible, const CellLook& look) {
  const std::optional<CellLook>& now = pen_.Look();
  if (!pen_.Strings().back_colour_erase) {
    pen_.SetPlain();
  } else if (now && !now->reverse) {
    // An erased cell shows no foreground or bold, so the pen keeps its own and at most the
    // background changes.
    pen_.SetLook({now->foreground, visible.look.background, now->bold, false});
  } else {
    pen_.SetLook(look);
  }
}

bool TerminalWriter::PenShowsBlank(const Visible& visible) const {
  // Foreground and bold are not compared, and an unknown pen look counts as no match.
  const std::optional<CellLook>& now = pen_.Look();
  return now && now->background == visible.look.background && now->reverse == visible.look.reverse;
}

}  // namespace dalvo
