// Signals while the terminal is in full-screen mode. The handlers only note what happened and
// wake the device through a pipe (so a wait that has not begun yet still ends), or, for a
// crash, write the prepared reset strings and restore the saved terminal modes before the
// default action runs. Ctrl-Z (SIGTSTP) is noted too: the device gives the terminal back,
// stops, and takes it again when continued.
//
// Every signal whose default action ends the program is caught, so that the terminal is
// given back first: the break key (SIGINT) ends the program with its exit status, 255;
// SIGTERM, SIGHUP, SIGQUIT and the others that may come from outside at any moment (SIGUSR1,
// SIGALRM, SIGXCPU, SIGPIPE, the real-time signals, ...) end it by the signal itself once
// the terminal is back, unless they were ignored when the program started; the crashes
// (SIGSEGV, SIGBUS, SIGTRAP, SIGSYS, ...) are handled at once. SIGXFSZ is ignored: a write
// beyond the file size limit then fails with EFBIG, which the writer reports.
#pragma once

#include <csignal>
#include <string_view>

namespace dalvo {

// Saves the terminal modes to restore after a crash; call before the game changes them.
void SaveTerminalModes();

// Installs the handlers; `reset` is what puts the terminal back (leave the alternate screen,
// cursor visible, ...), written after a crash. `output` is the terminal's descriptor where
// `reset` is written.
void InstallSignalHandlers(std::string_view reset, int output);

// The descriptor that becomes readable when a signal has arrived.
int SignalWakeDescriptor();
// Wakes the device's wait as a signal would, from any thread: it then looks at what changed.
void WakeTheWaits();
// Empties the wake pipe; the flags below keep what happened. Where a wait has just found the
// pipe readable (`readable`), it is read in any case: a byte written after the last empty
// read must not keep every later wait from blocking.
void DrainSignalWake(bool readable = false);

// The first signal that ends the program that arrived, or 0.
int PendingExitSignal();
// The exit status for `signal_number` (Ctrl-C's 255), or -1 for one that ends the program
// as itself (EndBySignal).
int ExitStatusFor(int signal_number);
// Ends the program by `signal_number`'s default action, as if the signal had not been caught.
[[noreturn]] void EndBySignal(int signal_number);
// Writes the reset strings, waiting 40 ms at most for a terminal that takes no output, and
// restores the saved terminal modes without waiting for the output to drain: for a
// terminal whose output does not flow.
void GiveBackTerminalAtOnce();

// The terminal has gone away: the program ends without the leak checker's check of a
// sanitizer build (see __lsan_is_turned_off in terminal_signals.cpp).
void NoteTerminalGone();

// Whether the window size changed, or the program was resumed after a stop, since the last
// call (each call clears its flag).
bool TakeResized();
bool TakeResumed();
// Whether Ctrl-Z (SIGTSTP) asked the program to stop since the last call.
bool TakeStopRequested();
// Stops the program as SIGTSTP's default action does, and returns once it is continued (at
// once where the system stops no one: a process group without a shell to continue it).
void StopNow();

// While it lives, this thread takes none of the signals that the handlers serve, nor any
// thread started meanwhile keeps them: each signal then goes to the game's own thread, and
// interrupts the blocking call it may be in.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_;  // the thread's signal mask before
};

}  // namespace dalvo
