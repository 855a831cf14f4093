// The terminal writer's pen: the bytes made for the terminal so far, and where its cursor
// stands and which colours and attributes it writes in, as far as that is known. It moves the
// cursor the shortest way the terminal has, changes only the attributes that differ, and tries
// several ways of writing the same change to keep the shortest.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/terminal_colours.h"
#include "terminal/terminal_strings.h"

namespace dalvo {

// A 0-based place on the terminal.
struct TerminalPosition {
  int row;
  int column;
  bool operator==(const TerminalPosition&) const = default;
};

// Cells the bytes wrote over or erased, rows and columns as the writer counts them (ends
// excluded), and the look they were left in; none: not known.
struct WrittenArea {
  int first_row = 0;
  int end_row = 0;
  int first_column = 0;
  int end_column = 0;
  std::optional<CellLook> look;
};

class TerminalPen {
 public:
  explicit TerminalPen(TerminalStrings strings) : strings_(std::move(strings)) {}

  const TerminalStrings& Strings() const { return strings_; }
  // The terminal is `rows` x `columns`; where its cursor stands and its attributes are unknown.
  void Forget(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  const std::optional<TerminalPosition>& Cursor() const { return cursor_; }  // none: unknown
  const std::optional<CellLook>& Look() const { return look_; }              // none: unknown

  // Writes `glyph` at `at` in `look` (not in the bottom-right cell where that scrolls);
  // `rewrite` are the bytes that would write the cells from the cursor up to `at` again in the
  // current look, where there are such bytes.
  void Put(TerminalPosition at, const CellLook& look, std::string_view glyph,
           std::optional<std::string_view> rewrite = std::nullopt);
  void MoveTo(TerminalPosition at, std::optional<std::string_view> rewrite = std::nullopt);
  void SetLook(const CellLook& look);
  // All attributes off: the terminal's own colours.
  void SetPlain();
  // An erase of `count` characters from the cursor ("" where the terminal has none).
  const std::string& EraseCharacters(int count) { return Counted(kEch, count); }
  // `bytes` that move nothing and change no attribute (an erase).
  void Write(std::string_view bytes) { out_ += bytes; }
  // `bytes` that leave the cursor at the top left and change no attribute (a clear).
  void WriteAndHome(std::string_view bytes);
  // Attributes off and the cursor at the top left, where the strings that give the terminal
  // back start from.
  std::string HandBackBytes() const;
  void HandBack();

  // The shortest of `ways`, each tried from the same start; a way that returns false does
  // not apply. The pen is left as the shortest left it.
  void KeepShortest(std::initializer_list<std::function<bool()>> ways);
  // Notes cells the bytes just made wrote over or erased, for the writer: like the cursor and
  // the attributes, what is noted is what the way kept by KeepShortest noted.
  void NoteWritten(const WrittenArea& area) { written_.push_back(area); }
  // What was noted since the last call, in order.
  std::vector<WrittenArea> TakeWritten() { return std::exchange(written_, {}); }
  // How many bytes have been made since the last Take.
  std::size_t Size() const { return out_.size(); }
  // The bytes so far, emptied.
  std::string Take();

 private:
  // Where the output stands: the cursor, the attributes and the length of the bytes.
  struct Mark {
    std::optional<TerminalPosition> cursor;
    std::optional<CellLook> look;
    std::size_t size;
    std::size_t written;
  };
  Mark Save() const { return {cursor_, look_, out_.size(), written_.size()}; }
  void Restore(const Mark& mark);

  std::string Placement(TerminalPosition at) const;
  // `colour` (ANSI order) as setaf and setab number it.
  int Numbered(int colour) const;
  // Terminal colour `colour` (see CellLook) by terminfo string `format`, setaf or setab, whose
  // ECMA-48 parameters begin at `base`, 30 or 40.
  std::string Colour(const std::string& format, int colour, int base) const;
  // hpa, cuf or ech for `count` ("" where the terminal has none).
  enum Counting { kHpa, kCuf, kEch };
  const std::string& Counted(Counting which, int count);

  TerminalStrings strings_;
  std::array<std::vector<std::string>, 3> counted_;
  int rows_ = 0;
  int columns_ = 0;
  std::optional<TerminalPosition> cursor_;  // none => where the cursor stands is unknown
  std::optional<CellLook> look_;            // none => the terminal's attributes are unknown
  std::vector<WrittenArea> written_;
  std::string out_;
};

}  // namespace dalvo
