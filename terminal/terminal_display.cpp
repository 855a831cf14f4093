// Showing the screen model: the writer sends the cells that changed since the last show
// (every cell after a resize or a resume, when curses or the terminal may have drawn), in
// one write.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "terminal/terminal_session.h"
#include "terminal/terminal_signals.h"

namespace dalvo {

bool TerminalSession::TooSmall() const {
  return rows_ < kScreenRows || columns_ < kScreenColumns;
}

void TerminalSession::Show(const Screen& screen) {
  ServiceSignals();
  PauseWhileTooSmall();
  if (shown_valid_ && !repaint_ && screen == shown_) return;
  Paint(screen);
}

void TerminalSession::Paint(const Screen& screen) {
  const int top = (rows_ - kScreenRows) / 2;
  const int left = (columns_ - kScreenColumns) / 2;
  const bool full = repaint_ || !shown_valid_;
  if (full) {
    writer_->Reset(rows_, columns_);
    // Around a centred screen the terminal is black: all of it is blanked first, in one
    // erase where the terminal can, and the screen drawn on that.
    writer_->Blank(0, 0, rows_, columns_);
  }
  writer_->Update(full ? nullptr : &shown_, screen, top, left);
  Send();
  shown_ = screen;
  shown_valid_ = true;
  repaint_ = false;
}

void TerminalSession::ShowSizeMessage() {
  if (message_shown_ && !repaint_) return;  // the same message for the same size
  const std::string lines[] = {
      "Please make the window at least " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kScreenRows),
      "(it is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ")",
  };
  curs_set(0);
  writer_->Reset(rows_, columns_);
  writer_->Blank(0, 0, rows_, columns_);
  const int top = std::max(0, rows_ / 2 - 1);
  for (int index = 0; index < 2; ++index) {
    const int length = static_cast<int>(lines[index].size());
    writer_->Text(top + index, std::max(0, (columns_ - length) / 2), lines[index]);
  }
  Send();
  message_shown_ = true;
  repaint_ = false;
}

void TerminalSession::Send() {
  const std::string bytes = writer_->Take();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      struct pollfd ready = {STDOUT_FILENO, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (written < 0 && errno != EINTR) {
      return;  // the terminal has gone away: the next read finds out
    }
  }
}

void TerminalSession::HandBackToCurses() {
  writer_->HandBack();
  Send();
}

}  // namespace dalvo
