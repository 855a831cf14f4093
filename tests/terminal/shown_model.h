// The screen model the game meant to show, beside what the terminal shows: the game records
// every screen it shows (DALVO_SHOW_TRACE), and a pane's cells are checked against the last
// one, text and colours, with one row of the model left out where the pane has 24 rows.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "terminal/game_pane.h"
#include "terminal/show_trace_record.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {

// One shown screen of the model: 1-based columns and rows, as the game draws.
struct ShownModel {
  std::array<ScreenCell, kScreenColumns * kScreenRows> cells{};
  int cursor_column = 1;
  int cursor_row = 1;

  const ScreenCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
  }
  // The code page 437 bytes of `length` cells from `column`, `row`.
  std::string Text(int column, int row, int length) const {
    std::string text;
    for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
      text += static_cast<char>(At(c, row).character);
    }
    return text;
  }
  bool Shows(int column, int row, const std::string& text) const {
    return Text(column, row, static_cast<int>(text.size())) == text;
  }
  bool operator==(const ShownModel&) const = default;
};

inline std::string ModelDump(const ShownModel& model) {
  std::string dump = "model, cursor at " + std::to_string(model.cursor_column) + "," +
                     std::to_string(model.cursor_row) + ":\n";
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = model.Text(1, row, kScreenColumns);
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '#';
    }
    dump += (row < 10 ? " " : "") + std::to_string(row) + "|" + text + "|\n";
  }
  return dump;
}

// The trace file the game writes (terminal/show_trace_record.h): each shown screen, each look
// for a key.
class ShowTrace {
 public:
  explicit ShowTrace(std::string path) : path_(std::move(path)) {}

  // Whether, when Latest last read, the game waited for a key with no deadline after its
  // last screen: that screen stays until a key comes.
  bool Waiting() const { return waiting_; }

  // Reads what the game has written since; the last screen shown, none before the first.
  const std::optional<ShownModel>& Latest() {
    std::ifstream file(path_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset_));
    const std::string data{std::istreambuf_iterator<char>(file), {}};
    std::size_t at = 0;
    while (at < data.size()) {
      if (data[at] == kKeyWait || data[at] == kKeyLook) {
        waiting_ = data[at] == kKeyWait;
        ++at;
      } else if (data[at] == kShown && data.size() - at >= kShownRecordBytes) {
        const auto* screen = reinterpret_cast<const std::uint8_t*>(data.data() + at + 1);
        ShownModel model;
        model.cursor_column = screen[0];
        model.cursor_row = screen[1];
        for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
          model.cells[cell] = ShownCell(screen, cell);
        }
        if (latest_ != model) before_ = latest_;
        latest_ = model;
        waiting_ = false;
        at += kShownRecordBytes;
      } else {
        break;  // a record still being written
      }
    }
    offset_ += at;
    return latest_;
  }
  // The screen shown before the last one, as of the last Latest(); none before the second.
  const std::optional<ShownModel>& Before() const { return before_; }

 private:
  std::string path_;
  std::size_t offset_ = 0;
  std::optional<ShownModel> latest_;
  std::optional<ShownModel> before_;
  bool waiting_ = false;
};

// The game in a pane, recording its screens into the pane's directory.
inline std::string TracedGameCommand(const Terminal& terminal, const std::string& environment = "",
                                     const std::string& args = "") {
  return "env DALVO_SHOW_TRACE=shows " + environment + " " + GameCommand(terminal, args);
}

// Where pane row `pane_row` does not show model row `model_row` as `look_term` shows colours;
// "" when it does. The foreground and bold of a blank show nothing and are not compared, and
// blanks that a terminal cleared past a row's last written cell are not captured.
inline std::string RowDifference(const PaneGrid& grid, int pane_row, const ShownModel& model,
                                 int model_row, const std::string& look_term, bool utf8) {
  static const std::vector<PaneCell> kNoCells;
  const auto& cells = pane_row <= static_cast<int>(grid.size())
                          ? grid[static_cast<std::size_t>(pane_row - 1)]
                          : kNoCells;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const ScreenCell& cell = model.At(column, model_row);
    const std::string glyph = Glyph(cell.character, utf8);
    const std::string where = "pane (" + std::to_string(column) + "," + std::to_string(pane_row) +
                              ") for model row " + std::to_string(model_row) + ": ";
    if (column > static_cast<int>(cells.size())) {
      if (glyph == " ") continue;
      return where + "missing, '" + glyph + "' expected";
    }
    const PaneCell& shown = cells[static_cast<std::size_t>(column - 1)];
    if (shown.text != glyph) return where + "'" + shown.text + "', '" + glyph + "' expected";
    const Look look = ExpectedLook(look_term, cell.foreground, cell.background);
    if (!SameLook(shown, look)) {
      return where + "fg " + std::to_string(shown.foreground) + " bg " +
             std::to_string(shown.background) + " bold " + std::to_string(shown.bold) +
             " reverse " + std::to_string(shown.reverse) + ", expected fg " +
             std::to_string(look.foreground) + " bg " + std::to_string(look.background) + " bold " +
             std::to_string(look.bold) + " reverse " + std::to_string(look.reverse);
    }
  }
  return "";
}

// The model rows that may be the one left out: several when neighbours are alike.
struct Fold {
  int first = 0;  // 0: no row left out
  int last = 0;
  bool Meets(const Fold& other) const { return first <= other.last && other.first <= last; }
};

// Where the pane does not show `model`: with 25 rows every row, with 24 every row but one,
// in order. "" when it does, with the row left out in `fold`.
inline std::string ShownProblems(const PaneGrid& grid, const ShownModel& model,
                                 const std::string& look_term, bool utf8, Fold* fold = nullptr) {
  const int pane_rows = static_cast<int>(grid.size());
  if (pane_rows >= kScreenRows) {
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string wrong = RowDifference(grid, row, model, row, look_term, utf8);
      if (!wrong.empty()) return wrong;
    }
    if (fold != nullptr) *fold = {};
    return "";
  }
  if (pane_rows != kScreenRows - 1) return std::to_string(pane_rows) + " rows captured";
  // Row f may be left out when the pane's rows above it show the model's rows above it and
  // the pane's rows from f on show the model's rows below it.
  int same_above = 0;  // pane rows 1 .. same_above show model rows 1 .. same_above
  while (same_above < pane_rows &&
         RowDifference(grid, same_above + 1, model, same_above + 1, look_term, utf8).empty()) {
    ++same_above;
  }
  int moved_from = pane_rows + 1;  // pane rows moved_from .. 24 show model rows one lower
  while (moved_from > 1 &&
         RowDifference(grid, moved_from - 1, model, moved_from, look_term, utf8).empty()) {
    --moved_from;
  }
  const Fold found{moved_from, same_above + 1};
  if (found.first > found.last) {
    return "no model row left out explains the pane: " +
           RowDifference(grid, same_above + 1, model, same_above + 1, look_term, utf8) +
           "; moved up: " + RowDifference(grid, moved_from - 1, model, moved_from, look_term, utf8);
  }
  if (fold != nullptr) *fold = found;
  return "";
}

// Polls until the last screen the game showed satisfies `ready` and the pane shows it, every
// row in text and colours: a screen only half drawn cannot pass for the whole, so one such
// capture is enough. The screen before the last one counts too where it satisfies `ready`:
// a blinking prompt's two looks alternate every 10 ms with a quick clock, and on a loaded
// machine a capture takes longer than that. On a timeout returns false with the reason in
// `why`.
inline bool AwaitShown(GamePane& pane, ShowTrace& trace,
                       const std::function<bool(const ShownModel&)>& ready,
                       const std::string& look_term, Fold* fold, std::string* why,
                       Millis timeout = kStepWait) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::optional<ShownModel> model = trace.Latest();
    const PaneGrid grid = pane.Grid();
    std::string wrong = !model ? "nothing shown yet"
                        : !ready(*model)
                            ? "the screen waited for is not shown"
                            : ShownProblems(grid, *model, look_term, pane.utf8(), fold);
    if (wrong.empty()) return true;
    const std::optional<ShownModel>& before = trace.Before();
    if (before && ready(*before) &&
        ShownProblems(grid, *before, look_term, pane.utf8(), fold).empty()) {
      return true;
    }
    if (std::chrono::steady_clock::now() - start > timeout) {
      *why = wrong + "\n" + (model ? ModelDump(*model) : "") + "pane:" + pane.Dump();
      return false;
    }
    std::this_thread::sleep_for(Millis(10));
  }
}

}  // namespace dalvo::testing
