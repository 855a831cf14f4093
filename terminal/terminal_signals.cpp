#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace dalvo {

namespace {

// What the handlers need, and only that.
volatile std::sig_atomic_t g_exit_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_resumed = 0;
volatile std::sig_atomic_t g_woken = 0;  // a byte may be in the wake pipe
int g_wake_pipe[2] = {-1, -1};
char g_reset[512];
std::size_t g_reset_length = 0;
struct termios g_saved_modes;
bool g_have_saved_modes = false;
char g_before_stop[64];
std::size_t g_before_stop_length = 0;
struct sigaction g_curses_stop;  // curses' handler of Ctrl-Z

void Wake() {
  g_woken = 1;
  const int saved_errno = errno;
  const char byte = 0;
  // A full pipe already wakes the device.
  [[maybe_unused]] const ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnExitSignal(int signal_number) {
  if (g_exit_signal == 0) g_exit_signal = signal_number;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnResume(int) {
  g_resumed = 1;
  Wake();
}

// SA_RESETHAND has put back the default action, which runs once the handler returns: the
// fault repeats, or the raised signal is delivered, and the crash is reported as before.
void OnCrash(int signal_number) {
  [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, g_reset, g_reset_length);
  if (g_have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  raise(signal_number);
}

// The terminal's attributes as curses believes them (all off), then curses' own handling:
// it leaves full-screen mode, stops, and repaints on resume.
void OnStop(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t ignored =
      write(STDOUT_FILENO, g_before_stop, g_before_stop_length);
  errno = saved_errno;
  if ((g_curses_stop.sa_flags & SA_SIGINFO) != 0) {
    g_curses_stop.sa_sigaction(signal_number, info, context);
  } else {
    g_curses_stop.sa_handler(signal_number);
  }
}

void WrapCursesStop(std::string_view before_stop) {
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) != 0) return;
  const bool has_handler = (current.sa_flags & SA_SIGINFO) != 0
                               ? current.sa_sigaction != nullptr
                               : current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
  if (!has_handler) return;  // no job control: nothing stops the program
  g_before_stop_length = std::min(before_stop.size(), sizeof g_before_stop);
  std::memcpy(g_before_stop, before_stop.data(), g_before_stop_length);
  g_curses_stop = current;
  struct sigaction wrapped = current;
  wrapped.sa_flags |= SA_SIGINFO;
  wrapped.sa_sigaction = OnStop;
  sigaction(SIGTSTP, &wrapped, nullptr);
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocking call returns at once with EINTR
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void SaveTerminalModes() {
  g_have_saved_modes = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
}

void InstallSignalHandlers(std::string_view reset, std::string_view before_stop) {
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    Install(signal_number, OnExitSignal, 0);
  }
  Install(SIGWINCH, OnResize, 0);
  Install(SIGCONT, OnResume, 0);
  for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    Install(signal_number, OnCrash, SA_RESETHAND);
  }
  WrapCursesStop(before_stop);
}

int SignalWakeDescriptor() {
  return g_wake_pipe[0];
}

void DrainSignalWake() {
  // Cleared before the pipe is read: a signal after this sets it again, and its byte, if
  // this read takes it, was written after its flags, which the caller reads next.
  if (g_woken == 0) return;  // nothing came: no read (the waits ask this often)
  g_woken = 0;
  char buffer[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

int PendingExitSignal() {
  return g_exit_signal;
}

bool TakeResized() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

bool TakeResumed() {
  if (g_resumed == 0) return false;
  g_resumed = 0;
  return true;
}

}  // namespace dalvo
