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

// Rewriting more cells than this never beats a move forward.
constexpr int kLongestRewrite = 6;

std::string AnsiForeground(int colour) {
  if (colour < 8) return std::to_string(30 + colour);
  if (colour < 16) return std::to_string(90 + colour - 8);
  return "38;5;" + std::to_string(colour);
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
  }
}

void TerminalWriter::Reset(int row_count, int column_count) {
  rows_ = row_count;
  columns_ = column_count;
  cursor_.reset();
  look_.reset();
}

void TerminalWriter::Update(const Screen* before, const Screen& after, int top, int left) {
  for (int row = 1; row <= kScreenRows; ++row) {
    const int terminal_row = top + row - 1;
    if (terminal_row < 0 || terminal_row >= rows_) continue;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = after.At(column, row);
      if (before != nullptr && cell == before->At(column, row)) continue;
      const Position at{terminal_row, left + column - 1};
      if (at.column < 0) continue;
      if (at.column >= columns_) break;
      // The cells between the cursor and this one, written again, if they are in the look
      // the terminal has now.
      std::optional<std::string> between;
      if (cursor_ && look_ && cursor_->row == at.row && cursor_->column < at.column &&
          at.column - cursor_->column <= kLongestRewrite && cursor_->column >= left) {
        between.emplace();
        for (int gap = cursor_->column - left + 1; gap < column; ++gap) {
          const Cell& skipped = after.At(gap, row);
          if (!(LookOf(mode_, skipped.foreground, skipped.background) == *look_)) {
            between.reset();
            break;
          }
          *between += glyphs_[skipped.character];
        }
      }
      PutCell(at, LookOf(mode_, cell.foreground, cell.background), glyphs_[cell.character],
              between);
    }
  }
  PlaceCursor(top + after.CursorRow() - 1, left + after.CursorColumn() - 1);
}

void TerminalWriter::Blank(int top, int left, int height, int width) {
  const CellLook black = LookOf(mode_, kLightGrey, kBlack);
  for (int row = std::max(top, 0); row < top + height && row < rows_; ++row) {
    for (int column = std::max(left, 0); column < left + width && column < columns_; ++column) {
      PutCell({row, column}, black, " ");
    }
  }
}

void TerminalWriter::Text(int row, int column, std::string_view text) {
  if (row < 0 || row >= rows_) return;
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
    Keep(best, Parameterised(strings_.hpa, at.column));
    const int distance = at.column - cursor_->column;
    if (distance > 0) {
      if (distance == 1) Keep(best, strings_.cuf1);
      Keep(best, Parameterised(strings_.cuf, distance));
      if (between && between->size() < best.size()) best = *between;
    }
  }
  out_ += best;
  cursor_ = at;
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
      add(AnsiForeground(look.foreground));
    }
    if (look.background >= 0 && look.background != from.background) {
      add(std::to_string(40 + look.background));
    }
    if (parameters == "0") parameters.clear();  // ESC [ m is ESC [ 0 m
    if (!parameters.empty() || (reset && look_)) out_ += "\x1b[" + parameters + "m";
  } else {
    if (reset && look_) out_ += strings_.sgr0;
    if (look.bold && !from.bold) out_ += strings_.bold;
    if (look.reverse && !from.reverse) out_ += strings_.rev;
    if (look.foreground >= 0 && look.foreground != from.foreground) {
      out_ += Parameterised(strings_.setaf, Numbered(look.foreground));
    }
    if (look.background >= 0 && look.background != from.background) {
      out_ += Parameterised(strings_.setab, Numbered(look.background));
    }
  }
  look_ = look;
}

}  // namespace dalvo
