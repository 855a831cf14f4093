/*
 * Gathers in out_ the bytes that change the terminal, and follows what they do to the cursor and
 * the look so that later changes can be written relative to them. Put moves first, then sets the
 * look, then writes the glyph. An empty cursor_ or look_ makes the next step start from an
 * absolute placement or a full reset. KeepShortest runs rival ways from one saved state and keeps
 * the shortest result. Take hands the bytes over and leaves cursor_ and look_ standing, since they
 * describe the terminal once those bytes have arrived.
 */
#include "terminal/terminal_pen.h"

#include <utility>

namespace dalvo {

namespace {

// The SGR parameters of terminal colour `colour` (see CellLook) as a foreground (`base` 30)
// or a background (40).
std::string AnsiColourParameters(int colour, int base) {
  // The masks drop whatever stands above the 24 colour bits. Red 255, green 128, blue 0 with base
  // 30 gives "38;2;255;128;0".
  if (colour >= kDirectColour) {
    return std::to_string(base + 8) + ";2;" + std::to_string(colour >> 16 & 0xFF) + ";" +
           std::to_string(colour >> 8 & 0xFF) + ";" + std::to_string(colour & 0xFF);
  }
  if (colour < 8) return std::to_string(base + colour);
  // Colour 9 is 91 as a foreground and 101 as a background.
  if (colour < 16) return std::to_string(base + 60 + colour - 8);
  return std::to_string(base + 8) + ";5;" + std::to_string(colour);
}

// An empty candidate is a string the terminal lacks; without the check it would win as the
// shortest. On a tie the earlier one stays.
void KeepShorter(std::string& best, std::string candidate) {
  if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

// The cached counted strings stay, as they depend on the terminal's strings and not on its size.
void TerminalPen::Forget(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  cursor_.reset();
  look_.reset();
}

void TerminalPen::WriteAndHome(std::string_view bytes) {
  out_ += bytes;
  cursor_ = TerminalPosition{0, 0};
}

std::string TerminalPen::HandBackBytes() const {
  return strings_.sgr0 + Placement({0, 0});
}

void TerminalPen::HandBack() {
  out_ += HandBackBytes();
  look_ = CellLook{};
  cursor_ = TerminalPosition{0, 0};
}

std::string TerminalPen::Take() {
  return std::exchange(out_, {});
}

// The reference points into the cache: a later call with a larger count may move the strings, so
// use it before then. `count` must not be negative.
const std::string& TerminalPen::Counted(Counting which, int count) {
  // tiparm is slow beside the rest of a change, and the same few counts come again and again.
  std::vector<std::string>& cache = counted_[which];
  if (count >= static_cast<int>(cache.size())) cache.resize(static_cast<std::size_t>(count) + 1);
  std::string& text = cache[static_cast<std::size_t>(count)];
  if (text.empty()) {
    // In the order of the enum Counting, which indexes it.
    const std::string* formats[] = {&strings_.hpa, &strings_.cuf, &strings_.ech};
    text = Parameterised(*formats[which], count);
  }
  return text;
}

void TerminalPen::Put(TerminalPosition at, const CellLook& look, std::string_view glyph,
                      std::optional<std::string_view> rewrite) {
  if (strings_.scrolls_at_bottom_right && at == TerminalPosition{rows_ - 1, columns_ - 1}) return;
  MoveTo(at, rewrite);
  SetLook(look);
  out_ += glyph;
  // In the last column the cursor waits to wrap, differently on each terminal.
  if (at.column + 1 < columns_) {
    cursor_ = TerminalPosition{at.row, at.column + 1};
  } else {
    cursor_.reset();
  }
}

// Absolute placement is the starting candidate because it needs no known cursor; the others
// compete only within the cursor's row, and the relative ones only to the right.
void TerminalPen::MoveTo(TerminalPosition at, std::optional<std::string_view> rewrite) {
  if (cursor_ == at) return;
  std::string best = Placement(at);
  if (cursor_ && cursor_->row == at.row) {
    KeepShorter(best, Counted(kHpa, at.column));
    const int distance = at.column - cursor_->column;
    if (distance > 0) {
      if (distance == 1) KeepShorter(best, strings_.cuf1);
      KeepShorter(best, Counted(kCuf, distance));
      // Put calls this before SetLook, so the look is still the one `rewrite` was made for.
      if (rewrite && rewrite->size() < best.size()) best = *rewrite;
    }
  }
  out_ += best;
  cursor_ = at;
}

std::string TerminalPen::Colour(const std::string& format, int colour, int base) const {
  // terminfo has no string for a colour given as red, green and blue: a terminal that takes
  // them takes them as ECMA-48 (ISO 8613-6) says.
  if (colour >= kDirectColour) return "\x1b[" + AnsiColourParameters(colour, base) + "m";
  return Parameterised(format, Numbered(colour));
}

int TerminalPen::Numbered(int colour) const {
  if (!strings_.pc_colour_order) return colour;
  // Bits 0 and 2 change places, the others stay: 1 becomes 4, 3 becomes 6, 9 becomes 12.
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);  // red and blue swap
}

std::string TerminalPen::Placement(TerminalPosition at) const {
  // cup is given 0-based numbers, while the sequences spelled out below count from 1: row 4,
  // column 9 is ESC [ 5;10 H.
  if (!strings_.ansi_cup) return Parameterised(strings_.cup, at.row, at.column);
  if (at.column == 0) {
    return at.row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(at.row + 1) + "H";
  }
  return "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.column + 1) + "H";
}

void TerminalPen::SetLook(const CellLook& look) {
  if (look_ == look) return;
  // Bold and reverse video end only with everything else.
  const bool reset = !look_ || (look_->bold && !look.bold) || (look_->reverse && !look.reverse);
  // What the terminal has after the reset, so that attributes the reset cleared are set again
  // below.
  const CellLook from = reset ? CellLook{} : *look_;
  if (reset && !look_) out_ += strings_.sgr0;  // the terminal's own, whatever it had set
  if (strings_.ansi_attributes) {
    // The reset leads the same sequence as the new attributes: from bold to reverse is ESC [ 0;7
    // m.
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
    // Must come before the attributes, which it would otherwise clear.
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

void TerminalPen::SetPlain() {
  if (look_ && *look_ == CellLook{}) return;
  out_ += look_ && strings_.ansi_attributes ? "\x1b[m" : strings_.sgr0;
  look_ = CellLook{};
}

void TerminalPen::KeepShortest(std::initializer_list<std::function<bool()>> ways) {
  const Mark start = Save();
  std::optional<std::string> best;
  std::vector<WrittenArea> best_written;
  Mark best_end = start;
  for (const auto& way : ways) {
    // Also undoes a way that returned false after writing something.
    Restore(start);
    if (!way()) continue;
    if (!best || out_.size() - start.size < best->size()) {
      // Copied, because the next Restore cuts these bytes off.
      best = out_.substr(start.size);
      best_written.assign(written_.begin() + static_cast<std::ptrdiff_t>(start.written),
                          written_.end());
      best_end = Save();
    }
  }
  // The last way tried need not be the best; if none applied, the pen is left as it was.
  Restore(start);
  if (best) {
    out_ += *best;
    cursor_ = best_end.cursor;
    look_ = best_end.look;
    written_.insert(written_.end(), best_written.begin(), best_written.end());
  }
}

// Only shortens: a way must not call Take or TakeWritten, or the resizes would pad with zero bytes
// and empty areas.
void TerminalPen::Restore(const Mark& mark) {
  cursor_ = mark.cursor;
  look_ = mark.look;
  out_.resize(mark.size);
  written_.resize(mark.written);
}

}  // namespace dalvo
