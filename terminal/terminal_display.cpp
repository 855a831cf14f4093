#include "terminal/terminal_display.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "terminal/screen_fold.h"
#include "terminal/tmux_status.h"

namespace dalvo {

namespace {

// 80 x 24 is enough: the row of the model that loses nothing is folded away.
constexpr int kRowsNeeded = kScreenRows - 1;

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalOutput& output, TerminalStrings strings, ColourMode mode,
                                 bool utf8)
    : output_(output), writer_(std::move(strings), mode, utf8) {}

void TerminalDisplay::SetWindowSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
}

bool TerminalDisplay::TooSmall() const {
  return rows_ < kRowsNeeded || columns_ < kScreenColumns;
}

bool TerminalDisplay::OneRowShort() const {
  return rows_ == kRowsNeeded;
}

void TerminalDisplay::Show(const Screen& screen) {
  if (shown_valid_ && !repaint_ && screen == shown_) return;
  Paint(screen);
}

void TerminalDisplay::Paint(const Screen& screen) {
  const int fold = OneRowShort() ? FoldedRow(screen, folded_row_) : 0;
  const Screen picture = fold != 0 ? WithRowFolded(screen, fold) : screen;
  const int rows = fold != 0 ? kRowsNeeded : kScreenRows;
  const int top = (rows_ - rows) / 2;
  const int left = (columns_ - kScreenColumns) / 2;
  // Another folded row moves every row between it and the last one.
  const bool full = repaint_ || !shown_valid_ || fold != folded_row_;
  if (full) {
    writer_.Reset(rows_, columns_);
    // Around a centred screen the terminal is black: all of it is blanked first, in one
    // erase where the terminal can, and the screen drawn on that.
    writer_.Blank(0, 0, rows_, columns_);
  }
  writer_.Update(full ? nullptr : &drawn_, picture, top, left);
  writer_.SettleCursorCell(picture);  // in the same write: one write a show
  Send();
  shown_ = screen;
  drawn_ = picture;
  folded_row_ = fold;
  shown_valid_ = true;
  repaint_ = false;
}

std::string TerminalDisplay::ShowSizeMessage() {
  std::vector<std::string> lines = {
      "Please make the window at least " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kRowsNeeded),
      "(it is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ")",
  };
  // tmux's status line, where it is shown, takes a row of the window it runs in.
  if (TmuxStatusLineShown()) {
    lines.insert(
        lines.end(),
        {"", "In tmux the status line takes a row:", "set -g status off, or a larger window."});
  }
  writer_.Reset(rows_, columns_);
  writer_.Blank(0, 0, rows_, columns_);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (rows_ - count) / 2);
  for (int index = 0; index < count; ++index) {
    const int length = static_cast<int>(lines[index].size());
    writer_.Text(top + index, std::max(0, (columns_ - length) / 2), lines[index]);
  }
  Send();
  message_shown_ = true;
  repaint_ = false;
  std::string spoken;
  for (const std::string& line : lines) spoken += line.empty() ? "" : line + ". ";
  return spoken;
}

bool TerminalDisplay::EndSizeMessage() {
  if (!message_shown_) return false;
  message_shown_ = false;
  repaint_ = true;
  return true;
}

void TerminalDisplay::HandBack() {
  writer_.HandBack();
  Send();
}

}  // namespace dalvo
