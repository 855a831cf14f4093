// Every wait of the terminal device blocks in the kernel, in one poll: the terminal (for
// keys), the signal pipe, and a timer set to the wait's absolute deadline, which ends it on
// time (a relative poll timeout ends up to 0.1 % late, 6 ms on the 6 s title).
#pragma once

#include <poll.h>

#include <optional>

#include "console/device.h"

namespace dalvo {

// What ended a wait.
enum class WaitEnd { kInput, kSignal, kTimeout, kHangUp };

class DeadlineWaits {
 public:
  DeadlineWaits();
  ~DeadlineWaits();
  DeadlineWaits(const DeadlineWaits&) = delete;
  DeadlineWaits& operator=(const DeadlineWaits&) = delete;

  // poll on the first `count` of `descriptors` until one is ready or `deadline` (none: no
  // end) has come, through the timer, in the slot after them; returns what poll does, 0 at
  // the deadline.
  int PollUntil(struct pollfd* descriptors, int count, std::optional<TimePoint> deadline);
  // Waits for a byte on the terminal's input or a signal, until `deadline`.
  WaitEnd WaitForInput(std::optional<TimePoint> deadline);
  // Waits for a signal until `deadline`: kTimeout when none came, kHangUp when the terminal
  // hung up meanwhile, else kSignal.
  WaitEnd WaitForSignal(TimePoint deadline);

 private:
  int timer_ = -1;  // a timerfd, set to each wait's absolute deadline; -1: none
};

// Whether the terminal's input has ended: hung up, refusing reads (EIO), or readable with
// not a byte to read (the end of the input).
bool InputEnded();

}  // namespace dalvo
