#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "console/write_all.h"

namespace dalvo {

namespace {

// What the handlers need, and only that.
volatile std::sig_atomic_t g_exit_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_resumed = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_woken = 0;  // a byte may be in the wake pipe
volatile std::sig_atomic_t g_terminal_gone = 0;
int g_wake_pipe[2] = {-1, -1};
char g_reset[512];
std::size_t g_reset_length = 0;
int g_output = STDOUT_FILENO;
struct termios g_saved_modes;
bool g_have_saved_modes = false;
bool g_stops = false;  // SIGTSTP was not ignored at the start: there is job control

// Served by the game's thread: the terminal is given back, then the program ends.
constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Their default action ends the program, and nothing in the game raises them: from outside,
// at any moment. Served by the game's thread, then the program ends by the signal.
constexpr int kOutsideSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                   SIGXCPU, SIGPIPE, SIGIO,   SIGPWR,    SIGSTKFLT};
// Raised by the instruction that failed, in whichever thread: handled where they arrive.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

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

// How long a terminal that takes no output may hold up the reset strings.
constexpr long kResetWaitNanoseconds = 40'000'000;

long NowNanoseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

// Only what a signal handler may call. A terminal whose output is stopped, or that reads
// nothing, gets the reset strings for a bounded time and no longer: the writes never block.
void RestoreNow() {
  const int saved_errno = errno;
  const int flags = fcntl(g_output, F_GETFL);
  const bool made_non_blocking =
      flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(g_output, F_SETFL, flags | O_NONBLOCK) == 0;
  const long give_up = NowNanoseconds() + kResetWaitNanoseconds;
  WriteAll(g_output, std::string_view(g_reset, g_reset_length), [give_up] {
    if (errno == EINTR) return true;
    const long left = give_up - NowNanoseconds();
    if (left <= 0) return false;
    struct pollfd room = {g_output, POLLOUT, 0};
    poll(&room, 1, static_cast<int>(left / 1'000'000) + 1);
    return true;
  });
  if (made_non_blocking) fcntl(g_output, F_SETFL, flags);
  if (g_have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
  errno = saved_errno;
}

// SA_RESETHAND has put back the default action, which runs once the handler returns: the
// fault repeats, or the raised signal is delivered, and the crash is reported as before.
void OnCrash(int signal_number) {
  RestoreNow();
  raise(signal_number);
}

void OnStop(int) {
  g_stop_requested = 1;
  Wake();
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocking call returns at once with EINTR
  sigaction(signal_number, &action, nullptr);
}

bool IgnoredAtStart(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

// The signals from outside: the list above and the real-time ones, which end the program
// too by default.
std::vector<int> OutsideSignals() {
  std::vector<int> outside(std::begin(kOutsideSignals), std::end(kOutsideSignals));
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    outside.push_back(signal_number);
  }
  return outside;
}

}  // namespace

void SaveTerminalModes() {
  g_have_saved_modes = tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
}

void InstallSignalHandlers(std::string_view reset, int output) {
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  g_output = output;
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  for (int signal_number : kExitSignals) Install(signal_number, OnExitSignal, 0);
  for (int signal_number : OutsideSignals()) {
    // One ignored by whoever started the game (nohup, a shell's trap) stays ignored.
    if (!IgnoredAtStart(signal_number)) Install(signal_number, OnExitSignal, 0);
  }
  Install(SIGWINCH, OnResize, 0);
  Install(SIGCONT, OnResume, 0);
  for (int signal_number : kCrashSignals) Install(signal_number, OnCrash, SA_RESETHAND);
  // A write beyond the file size limit fails with EFBIG, to be reported, instead of ending
  // the program half-way through a file.
  signal(SIGXFSZ, SIG_IGN);
  // Ignored where no shell can continue a stopped program: Ctrl-Z then does nothing.
  g_stops = !IgnoredAtStart(SIGTSTP);
  if (g_stops) Install(SIGTSTP, OnStop, 0);
}

int SignalWakeDescriptor() {
  return g_wake_pipe[0];
}

void WakeTheWaits() {
  if (g_wake_pipe[1] >= 0) Wake();
}

void DrainSignalWake(bool readable) {
  // Cleared before the pipe is read: a signal after this sets it again, and its byte, if
  // this read takes it, was written after its flags, which the caller reads next.
  if (g_woken == 0 && !readable) return;  // nothing came: no read (the waits ask this often)
  g_woken = 0;
  char buffer[64];
  while (g_wake_pipe[0] >= 0 && read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

int PendingExitSignal() {
  return g_exit_signal;
}

int ExitStatusFor(int signal_number) {
  // Ctrl-C is the PC's break key, whose status is the game's own; every other signal ends the
  // game as itself, so that whoever started it sees which (the shell still shows 128 + the
  // signal), and SIGQUIT leaves a core where the limit allows one.
  constexpr int kBreakStatus = 255;
  return signal_number == SIGINT ? kBreakStatus : -1;
}

namespace {

// The handler gives way to the default action, or the signal raised would only be noted.
void RaiseWithDefaultAction(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

}  // namespace

void EndBySignal(int signal_number) {
  RaiseWithDefaultAction(signal_number);
  _exit(128 + signal_number);  // not reached: each of these signals ends the program
}

void GiveBackTerminalAtOnce() {
  RestoreNow();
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

bool TakeStopRequested() {
  if (g_stop_requested == 0) return false;
  g_stop_requested = 0;
  return true;
}

void StopNow() {
  if (!g_stops) return;
  RaiseWithDefaultAction(SIGTSTP);  // stopped here until continued
  Install(SIGTSTP, OnStop, 0);
}

void NoteTerminalGone() {
  g_terminal_gone = 1;
}

SignalsBlocked::SignalsBlocked() {
  sigset_t served;
  sigemptyset(&served);
  for (int signal_number : kExitSignals) sigaddset(&served, signal_number);
  for (int signal_number : OutsideSignals()) sigaddset(&served, signal_number);
  sigaddset(&served, SIGWINCH);
  sigaddset(&served, SIGCONT);
  sigaddset(&served, SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &served, &saved_);
}

SignalsBlocked::~SignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace dalvo

// Read by the leak checker of a sanitizer build before its check at exit, which stops every
// thread with ptrace. A terminal that goes away sends the game's process group SIGHUP and
// SIGCONT, the kernel again when the shell's death leaves a group with a stopped member
// (the stop is the checker's own); SIGCONT discards the stop, and the checker then waited
// for it for ever while the game spun at 100 % of a core. A game ended by a signal, or
// whose terminal has gone, leaves the check out. Unused in other builds.
extern "C" int __lsan_is_turned_off() {
  return dalvo::g_exit_signal != 0 || dalvo::g_terminal_gone != 0 ? 1 : 0;
}
