#include "terminal/terminal_waits.h"

#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "terminal/terminal_signals.h"

namespace dalvo {

namespace {

struct timespec ToTimespec(Clock::duration duration) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
  struct timespec result {};
  result.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
  result.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  return result;
}

}  // namespace

// Without the timer the waits fall back to poll's relative timeout, which may end a little late.
DeadlineWaits::DeadlineWaits()
    : timer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

DeadlineWaits::~DeadlineWaits() {
  if (timer_ >= 0) close(timer_);
}

int DeadlineWaits::PollUntil(struct pollfd* descriptors, int count,
                             std::optional<TimePoint> deadline) {
  int timeout_ms = -1;
  if (deadline) {
    const Clock::duration left = *deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    struct itimerspec setting {};
    setting.it_value = ToTimespec(deadline->time_since_epoch());  // CLOCK_MONOTONIC, as Clock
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

WaitEnd DeadlineWaits::WaitForInput(std::optional<TimePoint> deadline) {
  struct pollfd descriptors[3] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
  const int ready = PollUntil(descriptors, 2, deadline);
  if (ready < 0) return errno == EINTR ? WaitEnd::kSignal : WaitEnd::kHangUp;
  if (ready == 0) return WaitEnd::kTimeout;
  if ((descriptors[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return WaitEnd::kHangUp;
  if (descriptors[1].revents != 0) {
    DrainSignalWake(true);  // the flags keep what came, for the device's service of signals
    return WaitEnd::kSignal;
  }
  return WaitEnd::kInput;
}

WaitEnd DeadlineWaits::WaitForSignal(TimePoint deadline) {
  // The terminal too, for its hang-up alone (no events asked): a terminal that has gone ends
  // a delay as it ends a wait for a key.
  struct pollfd descriptors[3] = {{SignalWakeDescriptor(), POLLIN, 0}, {STDIN_FILENO, 0, 0}};
  const int ready = PollUntil(descriptors, 2, deadline);
  if (ready == 0) return WaitEnd::kTimeout;
  if (descriptors[0].revents != 0) DrainSignalWake(true);
  if (descriptors[1].revents != 0) return WaitEnd::kHangUp;
  return WaitEnd::kSignal;  // ready, or interrupted by the signal
}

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

}  // namespace dalvo
