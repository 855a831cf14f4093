// A program running in a real terminal: a tmux server of its own drives a pane, sends keys and
// reads back the pane's cells (text, colours, bold, reverse) and state, for the terminal tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/real_time.h"
#include "terminal/pane_capture.h"
#include "terminal/tmux_control.h"

namespace dalvo::testing {

using Millis = std::chrono::milliseconds;

// How long one step of a program may take to show: a throw's animation lasts up to 1.4 s.
inline constexpr Millis kStepWait(5000);

// The paths of the game and of the probe program, as built with the tests.
std::string GameBinary();
std::string ProbeBinary();

// `text` as one word for sh.
std::string ShellQuote(const std::string& text);

// `env TERM=... LC_ALL=... ESCDELAY=... program args`, quoted for the shell.
std::string ProgramCommand(const std::string& program, const std::string& args,
                           const std::string& term, const std::string& locale,
                           const std::string& escdelay = "25");

// `command` in a shell that stays when it ends, with the terminal modes saved before and
// after it (files `before` and `after`) and its exit status (file `status`, 128 + signal
// after a signal), so the terminal can be checked as the program left it. Ctrl-C ends only
// the program.
// Beside the program runs a witness in the same process group: the terminal's SIGINT
// (Ctrl-C) ends it the moment the signal reaches it, which TimeToEnd reads. An idle witness
// sleeps; a busy one, from 0.4 s on, copies zeros as fast as it can, as a program reading a
// large file does, and so waits for the processor as long as such a program would.
enum class Witness { kIdle, kBusy };
std::string Wrapped(const std::string& command, Witness witness = Witness::kIdle);

// The environment of the tests without the tmux and locale variables, and LC_ALL=C.UTF-8:
// what tmux (which reads and captures UTF-8) and the programs run beside it get.
std::vector<std::string> PaneEnvironment();

class TmuxPane {
 public:
  // Starts `command` (run by sh) in a new `width` x `height` pane that stays when it ends,
  // in a fresh temporary directory. With a `turn`, every tmux process the pane starts holds
  // it, so that panes driven from several threads at once take turns starting them.
  explicit TmuxPane(const std::string& command, int width = 80, int height = 25,
                    std::mutex* turn = nullptr);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void SendKeys(const std::vector<std::string>& keys);  // tmux key names or literal text
  void SendHex(const std::vector<std::string>& bytes);  // raw bytes, e.g. {"1b", "5b", "41"}
  void Resize(int width, int height);
  void KillServer();  // the terminal goes away

  std::string Capture();
  // A capture, kept as last().
  PaneGrid Grid();
  std::string Format(const std::string& format);  // display-message -p
  // Whether the program in the pane has rung the terminal's bell.
  bool BellRang();
  pid_t PanePid();
  pid_t ServerPid();  // the pane's tmux server
  // The program's pid: the pane's process, or its child when that is a wrapping shell (never
  // the witness).
  pid_t ChildPid();
  // Runs `send`, given the pids of the program (ChildPid) and of the witness (0 without
  // one), which ends the program, and waits for its end: how long the program took from the
  // moment the ending reached it, free of the machine's delay in passing it on and in
  // giving a busy program the processor. That moment is the witness's end when `send` ends
  // it too (a Ctrl-C does, a kill() may), else the start of `send`. None after `timeout`.
  std::optional<std::chrono::microseconds> TimeToEnd(
      const std::function<void(pid_t program, pid_t witness)>& send, Millis timeout = kStepWait);
  const std::string& directory() const { return directory_; }

  // Captures the pane until `ready` holds on two captures alike, one right after the other,
  // so that no check reads a screen that the terminal has only half drawn; false after
  // `timeout`. Between captures it waits for the pane's output, so a long wait (the
  // title's) costs nothing.
  bool Await(const std::function<bool(const PaneGrid&)>& ready, Millis timeout = kStepWait);
  bool AwaitText(int row, int column, const std::string& text, Millis timeout = kStepWait);
  // Captures the pane as soon as it has written something until `ready` holds on one
  // capture, for a test that times how soon something shows or only waits for it to arrive
  // before going on; false after `timeout`.
  bool AwaitFirst(const std::function<bool(const PaneGrid&)>& ready, Millis timeout = kStepWait);
  // The exit status of the pane's process once it has ended, none after `timeout`.
  std::optional<int> AwaitExit(Millis timeout = kStepWait);
  // For a Wrapped() command: the program's exit status, none after `timeout`.
  std::optional<int> AwaitWrappedExit(Millis timeout = kStepWait);
  // For a Wrapped() command that has ended: what differs from a terminal given back
  // (alternate screen off, cursor visible, keypad mode off, the terminal modes as before).
  std::string NotRestored();

  // The screen last captured, for a failure's message.
  const PaneGrid& last() const { return last_; }
  std::string Dump() const { return "\n" + GridDump(last_); }

 private:
  std::string Tmux(std::vector<std::string> args);
  // Until the pane writes something, at most until `deadline`.
  void AwaitOutput(std::chrono::steady_clock::time_point deadline);

  std::mutex* turn_;
  std::string socket_;
  std::string socket_path_;
  std::string directory_;
  // The pane's commands go through it while the server lives.
  std::unique_ptr<TmuxControl> control_;
  PaneGrid last_;
};

}  // namespace dalvo::testing
