// Keys, waits and signals. Every wait blocks in the kernel, in one poll: the terminal (for
// keys), the signal pipe, and a timer set to the wait's absolute deadline, which ends it on
// time (a relative poll timeout ends up to 0.1 % late, 6 ms on the 6 s title).
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>

#include "terminal/terminal_device_class.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"

namespace dalvo {

namespace {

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

// Whether the terminal's input has ended: hung up, refusing reads (EIO), or readable with
// not a byte to read (the end of the input).
bool InputEnded() {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  // A terminal that refuses every read while its bytes wait (EIO: the game is left in a
  // process group whose shell has gone) would wake each wait at once: a read of nothing
  // asks, and takes no byte.
  char none = 0;
  if (read(STDIN_FILENO, &none, 0) < 0 && errno == EIO) return true;
  int waiting = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0;
}

}  // namespace

void TerminalDevice::ServiceSignals() {
  DrainSignalWake();  // before the flags: a signal after this wakes the next wait again
  if (const int signal_number = PendingExitSignal(); signal_number != 0) {
    const int status = ExitStatusFor(signal_number);
    if (status >= 0) Exit(status, {});
    GiveBack();
    EndBySignal(signal_number);
  }
  const bool resumed = TakeResumed();
  const bool resized = TakeResized();
  if (resumed || resized) AfterResizeOrResume(resumed);
}

// The handlers only note the signal; work that waits for nothing asks here between steps.
void TerminalDevice::ExitIfInterrupted() {
  if (PendingExitSignal() != 0) ServiceSignals();
}

void TerminalDevice::AfterResizeOrResume(bool resumed) {
  ReadWindowSize();
  // After a stop the terminal may have left keypad mode; curses still thinks it is on.
  if (resumed) keypad(pad_, TRUE);
  clearok(curscr, TRUE);
  repaint_ = true;
}

void TerminalDevice::PauseWhileTooSmall() {
  while (TooSmall()) {
    ShowSizeMessage();
    const Wake wake = WaitForInput(std::nullopt);
    ServiceSignals();
    NoteWake(wake, ReadPending(held_));
  }
  if (message_shown_) {
    message_shown_ = false;
    repaint_ = true;  // the paint shows the cursor again where the screen has it
  }
}

void TerminalDevice::RestoreAfterEvents() {
  PauseWhileTooSmall();
  if (repaint_ && shown_valid_) Paint(shown_);
}

void TerminalDevice::CollectKeys(KeyQueue& queue, std::optional<TimePoint> deadline) {
  if (!deadline) speaker_->Rest();  // no sound comes before the player's key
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
    if (deadline && Now() >= *deadline) {
      // A key-available test waits for nothing: it still finds a terminal that has gone.
      if (!wake && !read_any) NoteWake(Wake::kInput, false);
      return;
    }
    if (!deadline && shown_valid_) {
      // The screen stays until a key: the cursor's cell as a full repaint leaves it.
      writer_->SettleCursorCell(drawn_);
      Send();
    }
    wake = WaitForInput(deadline);
  }
}

void TerminalDevice::SleepUntil(TimePoint deadline) {
  speaker_->QuietUntil(deadline);  // the game makes no sound while it sleeps
  for (;;) {
    ServiceSignals();
    RestoreAfterEvents();
    // Keys typed meanwhile stay with the terminal for the next collect; a signal ends the
    // wait early, to be served above, and the wait goes on to the same deadline.
    if (!WaitForSignal(deadline)) return;
  }
}

bool TerminalDevice::WaitForSignal(TimePoint deadline) {
  // The terminal too, for its hang-up alone (no events asked): a terminal that has gone ends
  // a delay as it ends a wait for a key.
  struct pollfd descriptors[3] = {{SignalWakeDescriptor(), POLLIN, 0}, {STDIN_FILENO, 0, 0}};
  const int ready = PollUntil(descriptors, 2, deadline);
  if (ready == 0) return false;
  if (descriptors[0].revents != 0) DrainSignalWake(true);
  if (descriptors[1].revents != 0) NoteWake(Wake::kHangUp, false);
  return true;  // ready, or interrupted by the signal
}

int TerminalDevice::PollUntil(struct pollfd* descriptors, int count,
                              std::optional<TimePoint> deadline) {
  int timeout_ms = -1;
  if (deadline) {
    const Clock::duration left = *deadline - Now();
    if (left <= Clock::duration::zero()) return 0;
    struct itimerspec setting {};
    setting.it_value = ToTimespec(deadline->time_since_epoch());  // CLOCK_MONOTONIC, as Now()
    if (timer_ >= 0 && timerfd_settime(timer_, TFD_TIMER_ABSTIME, &setting, nullptr) == 0) {
      descriptors[count] = {timer_, POLLIN, 0};
    } else {
      // No timer: the relative timeout, rounded up so that the wait never ends early.
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      descriptors[count] = {-1, 0, 0};
    }
  }
  const int ready = poll(descriptors, deadline ? count + 1 : count, timeout_ms);
  if (ready <= 0) return ready;
  // The timer alone: the deadline has come.
  for (int index = 0; index < count; ++index) {
    if (descriptors[index].revents != 0) return ready;
  }
  return 0;
}

bool TerminalDevice::ReadPending(KeyQueue& queue) {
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

TerminalDevice::Wake TerminalDevice::WaitForInput(std::optional<TimePoint> deadline) {
  struct pollfd descriptors[3] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  const int ready = PollUntil(descriptors, 2, deadline);
  if (ready < 0) return errno == EINTR ? Wake::kSignal : Wake::kHangUp;
  if (ready == 0) return Wake::kTimeout;
  if ((descriptors[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Wake::kHangUp;
  if (descriptors[1].revents != 0) {
    DrainSignalWake(true);  // the flags keep what came, for ServiceSignals
    return Wake::kSignal;
  }
  return Wake::kInput;
}

void TerminalDevice::NoteWake(Wake wake, bool read_any) {
  // Bytes that make no key were still read: only input that has ended means the terminal
  // has gone away.
  if (read_any || wake == Wake::kSignal || wake == Wake::kTimeout) return;
  if (PendingExitSignal() != 0) return;  // the next ServiceSignals ends the program
  if (wake == Wake::kHangUp || InputEnded()) {
    NoteTerminalGone();
    Exit(kHangUpStatus, {});
  }
}

}  // namespace dalvo
