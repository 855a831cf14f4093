#include "terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console/write_all.h"
#include "terminal/terminal_signals.h"

namespace dalvo {

namespace {

// The terminal on standard output opened again, non-blocking. -1 where it cannot be.
int OpenOwnOutput() {
  const int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  struct stat standard {};
  if (fstat(fd, &opened) != 0 || fstat(STDOUT_FILENO, &standard) != 0 || !S_ISCHR(opened.st_mode) ||
      opened.st_rdev != standard.st_rdev) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TerminalOutput::~TerminalOutput() {
  if (own_ >= 0) close(own_);
}

void TerminalOutput::Open() {
  own_ = OpenOwnOutput();
}

void TerminalOutput::Send(std::string_view bytes) {
  // An exit signal stops the sending, to be served; the way out sends what it can.
  const auto goes_on = [&] { return give_up_ || PendingExitSignal() == 0; };
  if (!goes_on()) return;
  WriteAll(Descriptor(), bytes, [&] {
    struct pollfd descriptors[3] = {{Descriptor(), POLLOUT, 0},
                                    {SignalWakeDescriptor(), POLLIN, 0}};
    if (waits_.PollUntil(descriptors, 2, give_up_) == 0) return false;  // given up
    if (descriptors[1].revents != 0) DrainSignalWake(true);             // the flags keep what came
    return goes_on();
  });
}

bool TerminalOutput::Flows() {
  struct pollfd room[2] = {{Descriptor(), POLLOUT, 0}, {}};
  if (poll(room, 1, 0) != 0) return true;  // room, or gone: no write waits
  // Stopped by Ctrl-S, most likely: the program is ending, and the shell after it would
  // wait as well. The system restarts the output when the stop character loses its meaning
  // (and, for a stop by tcflow, on TCOON); the modes are put back at once, and the output
  // goes on. A terminal that reads slowly gets until the time given.
  struct termios modes {};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
    struct termios without_stop = modes;
    without_stop.c_iflag &= ~static_cast<tcflag_t>(IXON);
    if (tcsetattr(STDOUT_FILENO, TCSANOW, &without_stop) == 0) {
      tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    }
  }
  tcflow(STDOUT_FILENO, TCOON);
  return waits_.PollUntil(room, 1, give_up_) > 0;
}

}  // namespace dalvo
