// Keys, waits and signals. Every wait blocks in the kernel: ppoll on the terminal and the
// signal pipe for keys, clock_nanosleep to an absolute deadline for delays.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "terminal/terminal_keys.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_signals.h"

namespace dalvo {

namespace {

constexpr int kBreakStatus = 255;
// The terminal went away: the status a hang-up signal would give.
constexpr int kHangUpStatus = 128 + SIGHUP;
// Ctrl-L: repaints the whole screen, as in other full-screen programs.
constexpr int kRepaintKey = 12;

struct timespec ToTimespec(Clock::duration duration) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
  struct timespec result {};
  result.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
  result.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  return result;
}

// Whether the terminal's input has ended: hung up, or readable with not a byte to read (the
// end of the input, or an error such as EIO that the read would report).
bool InputEnded() {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  int waiting = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0;
}

}  // namespace

void TerminalSession::ServiceSignals() {
  DrainSignalWake();  // before the flags: a signal after this wakes the next wait again
  if (const int signal_number = PendingExitSignal(); signal_number != 0) {
    Exit(signal_number == SIGINT ? kBreakStatus : 128 + signal_number, {});
  }
  const bool resumed = TakeResumed();
  const bool resized = TakeResized();
  if (resumed || resized) AfterResizeOrResume(resumed);
}

// The handlers only note the signal; work that waits for nothing asks here between steps.
void TerminalSession::ExitIfInterrupted() {
  if (PendingExitSignal() != 0) ServiceSignals();
}

void TerminalSession::AfterResizeOrResume(bool resumed) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);  // its KEY_RESIZE is dropped by the key decoding
  }
  // After a stop the terminal may have left keypad mode; curses still thinks it is on.
  if (resumed) keypad(pad_, TRUE);
  clearok(curscr, TRUE);
  repaint_ = true;
}

void TerminalSession::PauseWhileTooSmall() {
  while (TooSmall()) {
    ShowSizeMessage();
    const Wake wake = WaitForInput(std::nullopt);
    ServiceSignals();
    NoteWake(wake, ReadPending(held_));
  }
  if (message_shown_) {
    message_shown_ = false;
    repaint_ = true;
    curs_set(1);
  }
}

void TerminalSession::RestoreAfterEvents() {
  PauseWhileTooSmall();
  if (repaint_ && shown_valid_) Paint(shown_);
}

void TerminalSession::CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) {
  const std::size_t size_before = queue.size();
  std::optional<Wake> wake;
  for (;;) {
    ServiceSignals();
    RestoreAfterEvents();
    queue.insert(queue.end(), held_.begin(), held_.end());
    held_.clear();
    // curses may hold decoded bytes that poll cannot see, so read before any wait.
    const bool read_any = ReadPending(queue);
    if (repaint_ && shown_valid_) Paint(shown_);  // Ctrl-L
    if (wake) NoteWake(*wake, read_any);
    if (queue.size() > size_before) return;
    if (deadline && Now() >= *deadline) return;
    wake = WaitForInput(deadline);
  }
}

void TerminalSession::SleepUntil(TimePoint deadline) {
  const struct timespec until = ToTimespec(deadline.time_since_epoch());  // CLOCK_MONOTONIC
  for (;;) {
    ServiceSignals();
    RestoreAfterEvents();
    // The signal pipe first: a signal that came after the check above still ends the wait.
    // Then clock_nanosleep keeps the absolute deadline. Keys typed meanwhile stay with the
    // terminal for the next collect.
    if (WaitForSignal(deadline)) continue;
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR) return;
  }
}

bool TerminalSession::WaitForSignal(TimePoint deadline) {
  const Clock::duration left = deadline - Now();
  if (left <= Clock::duration::zero()) return false;
  struct pollfd wake = {SignalWakeDescriptor(), POLLIN, 0};
  const struct timespec timeout = ToTimespec(left);
  return ppoll(&wake, 1, &timeout, nullptr) != 0;
}

bool TerminalSession::ReadPending(KeyQueue& queue) {
  // Byte by byte: curses still matches the terminal's key sequences, and gives ESC followed
  // by anything else as ESC, then the bytes behind it, each a key of its own.
  bool read_any = false;
  for (int key = wgetch(pad_); key != ERR; key = wgetch(pad_)) {
    read_any = true;
    if (key == kRepaintKey) {
      repaint_ = true;  // the terminal's key for "draw it all again", never the game's
      continue;
    }
    decoder_.Feed(key, queue);
  }
  return read_any;
}

TerminalSession::Wake TerminalSession::WaitForInput(std::optional<TimePoint> deadline) {
  struct pollfd descriptors[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  struct timespec timeout {};
  if (deadline) {
    const Clock::duration left = *deadline - Now();
    if (left <= Clock::duration::zero()) return Wake::kTimeout;
    timeout = ToTimespec(left);
  }
  const int ready = ppoll(descriptors, 2, deadline ? &timeout : nullptr, nullptr);
  if (ready < 0) return errno == EINTR ? Wake::kSignal : Wake::kHangUp;
  if (ready == 0) return Wake::kTimeout;
  if ((descriptors[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Wake::kHangUp;
  if (descriptors[1].revents != 0) return Wake::kSignal;
  return Wake::kInput;
}

void TerminalSession::NoteWake(Wake wake, bool read_any) {
  // Bytes that make no key were still read: only input that has ended means the terminal
  // has gone away.
  if (read_any || wake == Wake::kSignal || wake == Wake::kTimeout) return;
  if (PendingExitSignal() != 0) return;  // the next ServiceSignals ends the program
  if (wake == Wake::kHangUp || InputEnded()) Exit(kHangUpStatus, {});
}

}  // namespace dalvo
