#include "terminal/terminal_writer.h"

#include <algorithm>
#include <utility>

#include "console/colours.h"
#include "terminal/cp437.h"

// clang-format off
#include <curses.h>
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {

namespace {

// The SGR parameters of terminal colour `colour` (see CellLook) as a foreground (`base` 30)
// or a background (40).
std::string AnsiColourParameters(int colour, int base) {
  if (colour >= kDirectColour) {
    return std::to_string(base + 8) + ";2;" + std::to_string(colour >> 16 & 0xFF) + ";" +
           std::to_string(colour >> 8 & 0xFF) + ";" + std::to_string(colour & 0xFF);
  }
  if (colour < 8) return std::to_string(base + colour);
  if (colour < 16) return std::to_string(base + 60 + colour - 8);
  return std::to_string(base + 8) + ";5;" + std::to_string(colour);
}

void Keep(std::string& best, std::string candidate) {
  if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

std::string WithoutPadding(std::string_view text) {
  std::string result;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '$' && index + 1 < text.size() && text[index + 1] == '<') {
      const std::size_t end = text.find('>', index);
      if (end != std::string_view::npos) {
        index = end;
        continue;
      }
    }
    result += text[index];
  }
  return result;
}

std::string Parameterised(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text != nullptr ? WithoutPadding(text) : std::string();
}

TerminalWriter::TerminalWriter(TerminalStrings strings, ColourMode mode, bool utf8)
    : strings_(std::move(strings)), mode_(mode) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto character = static_cast<std::uint8_t>(byte);
    glyphs_[byte] = Cp437Glyph(character, utf8);
    blank_glyph_[byte] = glyphs_[byte] == " ";
  }
  // Where blanks are erased, an erased one keeps no foreground or bold, so none of them need
  // one; elsewhere every blank is written, in its own colours.
  loose_blanks_ = strings_.back_colour_erase || mode_ == ColourMode::kNone;
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      looks_[foreground * 8 + background] = LookOf(mode_, foreground, background);
    }
  }
}

const std::string& TerminalWriter::Counted(Counting which, int count) {
  // tiparm is slow beside the rest of a change, and the same few counts come again and again.
  std::vector<std::string>& cache = counted_[which];
  if (count >= static_cast<int>(cache.size())) cache.resize(static_cast<std::size_t>(count) + 1);
  std::string& text = cache[static_cast<std::size_t>(count)];
  if (text.empty()) {
    const std::string* formats[] = {&strings_.hpa, &strings_.cuf, &strings_.ech};
    text = Parameterised(*formats[which], count);
  }
  return text;
}

void TerminalWriter::Reset(int row_count, int column_count) {
  rows_ = row_count;
  columns_ = column_count;
  cursor_.reset();
  look_.reset();
  blanked_.reset();
  surround_.reset();
}

void TerminalWriter::Blank(int top, int left, int height, int width) {
  const int first_row = std::max(top, 0);
  const int end_row = std::min(top + height, rows_);
  const int first_column = std::max(left, 0);
  const int end_column = std::min(left + width, columns_);
  if (first_row >= end_row || first_column >= end_column) return;
  const CellLook black = LookOf(mode_, kLightGrey, kBlack);
  const Visible blank = Shows(' ', black);
  const bool whole =
      first_row == 0 && first_column == 0 && end_row == rows_ && end_column == columns_;
  const bool erasable = Erasable(blank);
  if (whole && erasable && (!strings_.clear.empty() || !strings_.ed.empty())) {
    EraseAll(blank, black);
  } else {
    for (int row = first_row; row < end_row; ++row) {
      Cheapest({
          [&] {
            for (int column = first_column; column < end_column; ++column) {
              PutCell({row, column}, black, " ");
            }
            return true;
          },
          [&] {
            if (!erasable || end_column != columns_ || strings_.el.empty()) return false;
            MoveTo({row, first_column}, std::nullopt);
            PenFor(blank, black);
            out_ += strings_.el;
            return true;
          },
          [&] {
            if (!erasable || strings_.ech.empty()) return false;
            MoveTo({row, first_column}, std::nullopt);
            PenFor(blank, black);
            out_ += Counted(kEch, end_column - first_column);
            return true;
          },
      });
    }
  }
  if (whole) {
    blanked_ = blank;
  } else if (blanked_ != blank) {
    blanked_.reset();
  }
  if (surround_ != blank) surround_.reset();
}

void TerminalWriter::EraseAll(const Visible& blank, const CellLook& look) {
  Cheapest({
      [&] {
        if (strings_.clear.empty()) return false;
        PenFor(blank, look);
        out_ += strings_.clear;
        cursor_ = Position{0, 0};
        return true;
      },
      [&] {
        if (strings_.ed.empty()) return false;
        MoveTo({0, 0}, std::nullopt);
        PenFor(blank, look);
        out_ += strings_.ed;
        return true;
      },
  });
}

void TerminalWriter::Text(int row, int column, std::string_view text) {
  if (row < 0 || row >= rows_) return;
  blanked_.reset();
  surround_.reset();
  const CellLook black = LookOf(mode_, kLightGrey, kBlack);
  for (const char character : text) {
    if (column >= columns_) break;
    const bool printable = character >= 0x20 && character < 0x7F;
    if (column >= 0) PutCell({row, column}, black, printable ? std::string(1, character) : "?");
    ++column;
  }
}

std::string TerminalWriter::HandBackBytes() const {
  return strings_.sgr0 + Placement({0, 0});
}

void TerminalWriter::HandBack() {
  out_ += HandBackBytes();
  look_ = CellLook{};
  cursor_ = Position{0, 0};
}

void TerminalWriter::PlaceCursor(int row, int column) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  MoveTo({row, column}, std::nullopt);
}

std::string TerminalWriter::Take() {
  return std::exchange(out_, {});
}

void TerminalWriter::PutCell(Position at, const CellLook& look, std::string_view glyph,
                             std::optional<std::string_view> between) {
  if (strings_.scrolls_at_bottom_right && at == Position{rows_ - 1, columns_ - 1}) return;
  MoveTo(at, between);
  SetLook(look);
  out_ += glyph;
  // In the last column the cursor waits to wrap, differently on each terminal.
  if (at.column + 1 < columns_) {
    cursor_ = Position{at.row, at.column + 1};
  } else {
    cursor_.reset();
  }
}

void TerminalWriter::MoveTo(Position at, std::optional<std::string_view> between) {
  if (cursor_ == at) return;
  std::string best = Placement(at);
  if (cursor_ && cursor_->row == at.row) {
    Keep(best, Counted(kHpa, at.column));
    const int distance = at.column - cursor_->column;
    if (distance > 0) {
      if (distance == 1) Keep(best, strings_.cuf1);
      Keep(best, Counted(kCuf, distance));
      if (between && between->size() < best.size()) best = *between;
    }
  }
  out_ += best;
  cursor_ = at;
}

std::string TerminalWriter::Colour(const std::string& format, int colour, int base) const {
  // terminfo has no string for a colour given as red, green and blue: a terminal that takes
  // them takes them as ECMA-48 (ISO 8613-6) says.
  if (colour >= kDirectColour) return "\x1b[" + AnsiColourParameters(colour, base) + "m";
  return Parameterised(format, Numbered(colour));
}

int TerminalWriter::Numbered(int colour) const {
  if (!strings_.pc_colour_order) return colour;
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);  // red and blue swap
}

std::string TerminalWriter::Placement(Position at) const {
  if (!strings_.ansi_cup) return Parameterised(strings_.cup, at.row, at.column);
  if (at.column == 0) {
    return at.row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(at.row + 1) + "H";
  }
  return "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.column + 1) + "H";
}

void TerminalWriter::SetLook(const CellLook& look) {
  if (look_ == look) return;
  // Bold and reverse video end only with everything else.
  const bool reset = !look_ || (look_->bold && !look.bold) || (look_->reverse && !look.reverse);
  const CellLook from = reset ? CellLook{} : *look_;
  if (reset && !look_) out_ += strings_.sgr0;  // the terminal's own, whatever it had set
  if (strings_.ansi_attributes) {
    std::string parameters = reset && look_ ? "0" : "";
    const auto add = [&parameters](const std::string& parameter) {
      if (!parameters.empty()) parameters += ';';
      parameters += parameter;
    };
    if (look.bold && !from.bold) add("1");
    if (look.reverse && !from.reverse) add("7");
    if (look.foreground >= 0 && look.foreground != from.foreground) {
      add(AnsiColourParameters(look.foreground, 30));
    }
    if (look.background >= 0 && look.background != from.background) {
      add(AnsiColourParameters(look.background, 40));
    }
    if (parameters == "0") parameters.clear();  // ESC [ m is ESC [ 0 m
    if (!parameters.empty() || (reset && look_)) out_ += "\x1b[" + parameters + "m";
  } else {
    if (reset && look_) out_ += strings_.sgr0;
    if (look.bold && !from.bold) out_ += strings_.bold;
    if (look.reverse && !from.reverse) out_ += strings_.rev;
    if (look.foreground >= 0 && look.foreground != from.foreground) {
      out_ += Colour(strings_.setaf, look.foreground, 30);
    }
    if (look.background >= 0 && look.background != from.background) {
      out_ += Colour(strings_.setab, look.background, 40);
    }
  }
  look_ = look;
}

void TerminalWriter::SetPlain() {
  if (look_ && *look_ == CellLook{}) return;
  out_ += look_ && strings_.ansi_attributes ? "\x1b[m" : strings_.sgr0;
  look_ = CellLook{};
}

bool TerminalWriter::Erasable(const Visible& visible) const {
  if (!Loose(visible)) return false;
  return strings_.back_colour_erase ? !visible.look.reverse : visible.look == CellLook{};
}

void TerminalWriter::PenFor(const Visible& visible, const CellLook& look) {
  if (!strings_.back_colour_erase) {
    SetPlain();
  } else if (look_ && !look_->reverse) {
    SetLook({look_->foreground, visible.look.background, look_->bold, false});
  } else {
    SetLook(look);
  }
}

bool TerminalWriter::LooksRight(const Visible& visible) const {
  return look_ && look_->background == visible.look.background &&
         look_->reverse == visible.look.reverse;
}

void TerminalWriter::Cheapest(std::initializer_list<std::function<bool()>> options) {
  const Mark start = Save();
  std::optional<std::string> best;
  Mark best_end = start;
  for (const auto& option : options) {
    Restore(start);
    if (!option()) continue;
    if (!best || out_.size() - start.size < best->size()) {
      best = out_.substr(start.size);
      best_end = Save();
    }
  }
  Restore(start);
  if (best) {
    out_ += *best;
    cursor_ = best_end.cursor;
    look_ = best_end.look;
  }
}

void TerminalWriter::Restore(const Mark& mark) {
  cursor_ = mark.cursor;
  look_ = mark.look;
  out_.resize(mark.size);
}

}  // namespace dalvo
