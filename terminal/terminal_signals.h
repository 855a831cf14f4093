// Signals while the terminal is in full-screen mode. The handlers only note what happened and
// wake the device through a pipe (so a wait that has not begun yet still ends), or, for a
// crash, write the prepared reset strings and restore the saved terminal modes before the
// default action runs. Suspending with Ctrl-Z is left to curses, once the attributes that
// curses does not know of are off.
#pragma once

#include <string_view>

namespace dalvo {

// Saves the terminal modes to restore after a crash; call before curses changes them.
void SaveTerminalModes();

// Installs the handlers (after curses has installed its own); `reset` is what puts the
// terminal back (leave the alternate screen, cursor visible, ...), written after a crash;
// `before_stop` is written before curses' own handling of Ctrl-Z, where curses has one.
void InstallSignalHandlers(std::string_view reset, std::string_view before_stop);

// The descriptor that becomes readable when a signal has arrived.
int SignalWakeDescriptor();
// Empties the wake pipe; the flags below keep what happened.
void DrainSignalWake();

// The first of SIGINT, SIGTERM, SIGHUP, SIGQUIT that arrived, or 0.
int PendingExitSignal();
// Whether the window size changed, or the program was resumed after a stop, since the last
// call (each call clears its flag).
bool TakeResized();
bool TakeResumed();

}  // namespace dalvo
