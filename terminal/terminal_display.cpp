// Showing the screen model: the writer sends the cells that changed since the last show
// (every cell after a resize or a resume, when curses or the terminal may have drawn), in
// one write. A window of 24 rows shows the model with one row folded away.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/screen_fold.h"
#include "terminal/terminal_device_class.h"
#include "terminal/terminal_signals.h"

namespace dalvo {

namespace {

// 80 x 24 is enough: the row of the model that loses nothing is folded away.
constexpr int kRowsNeeded = kScreenRows - 1;

}  // namespace

bool TerminalDevice::TooSmall() const {
  return rows_ < kRowsNeeded || columns_ < kScreenColumns;
}

bool TerminalDevice::OneRowShort() const {
  return rows_ == kRowsNeeded;
}

void TerminalDevice::Show(const Screen& screen) {
  ServiceSignals();
  PauseWhileTooSmall();
  if (focus_column_ > 0) {
    // The spoken mode: the terminal's cursor on the item in focus, for screen readers.
    Screen focused = screen;
    focused.PlaceCursor(focus_column_, focus_row_);
    if (shown_valid_ && !repaint_ && focused == shown_) return;
    Paint(focused);
    return;
  }
  if (shown_valid_ && !repaint_ && screen == shown_) return;
  Paint(screen);
}

void TerminalDevice::ShowCursor(bool shown) {
  const int visibility = shown ? 1 : 0;
  if (visibility == cursor_visibility_) return;
  // After the screen's own bytes, which place the cursor first.
  if (curs_set(visibility) != ERR) cursor_visibility_ = visibility;
}

void TerminalDevice::Paint(const Screen& screen) {
  const int fold = OneRowShort() ? FoldedRow(screen, folded_row_) : 0;
  const Screen picture = fold != 0 ? WithRowFolded(screen, fold) : screen;
  const int rows = fold != 0 ? kRowsNeeded : kScreenRows;
  const int top = (rows_ - rows) / 2;
  const int left = (columns_ - kScreenColumns) / 2;
  // Another folded row moves every row between it and the last one.
  const bool full = repaint_ || !shown_valid_ || fold != folded_row_;
  if (full) {
    writer_->Reset(rows_, columns_);
    // Around a centred screen the terminal is black: all of it is blanked first, in one
    // erase where the terminal can, and the screen drawn on that.
    writer_->Blank(0, 0, rows_, columns_);
  }
  writer_->Update(full ? nullptr : &drawn_, picture, top, left);
  Send();
  ShowCursor(screen.CursorShown());
  shown_ = screen;
  drawn_ = picture;
  folded_row_ = fold;
  shown_valid_ = true;
  repaint_ = false;
}

void TerminalDevice::ShowSizeMessage() {
  if (message_shown_ && !repaint_) return;  // the same message for the same size
  std::vector<std::string> lines = {
      "Please make the window at least " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kRowsNeeded),
      "(it is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ")",
  };
  // tmux's status line takes a row of the window it runs in.
  if (const char* tmux = std::getenv("TMUX"); tmux != nullptr && *tmux != '\0') {
    lines.insert(
        lines.end(),
        {"", "In tmux the status line takes a row:", "set -g status off, or a larger window."});
  }
  ShowCursor(false);
  writer_->Reset(rows_, columns_);
  writer_->Blank(0, 0, rows_, columns_);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (rows_ - count) / 2);
  for (int index = 0; index < count; ++index) {
    const int length = static_cast<int>(lines[index].size());
    writer_->Text(top + index, std::max(0, (columns_ - length) / 2), lines[index]);
  }
  Send();
  if (voice_) {
    std::string spoken;
    for (const std::string& line : lines) spoken += line.empty() ? "" : line + ". ";
    voice_->Speak(spoken);
  }
  message_shown_ = true;
  repaint_ = false;
}

void TerminalDevice::Send() {
  const std::string taken = writer_->Take();
  std::string_view bytes = taken;
  while (!bytes.empty()) {
    if (!give_up_ && PendingExitSignal() != 0) return;  // the way out sends what it can
    const ssize_t written = write(Output(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
    struct pollfd descriptors[3] = {{Output(), POLLOUT, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
    if (PollUntil(descriptors, 2, give_up_) == 0) return;    // given up
    if (descriptors[1].revents != 0) DrainSignalWake(true);  // the flags keep what came
  }
}

void TerminalDevice::HandBackToCurses() {
  writer_->HandBack();
  Send();
}

}  // namespace dalvo
