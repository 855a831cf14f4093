// A program running in a real terminal: a tmux server of its own drives a pane, sends keys and
// reads back the pane's cells (text, colours, bold, reverse) and state, for the terminal tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dalvo::testing {

struct PaneCell {
  std::string text;     // the character, UTF-8
  int foreground = -1;  // -1: the terminal's default
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const PaneCell&) const = default;
};

// Rows of cells, from the output of `capture-pane -p -e -N` (colours carry over lines).
using PaneGrid = std::vector<std::vector<PaneCell>>;
PaneGrid ParseCapture(const std::string& capture);

// Text of `length` cells from 1-based `column` of 1-based `row` ("" past the grid); cells
// past the end of a captured row read as blanks, which they show.
std::string GridText(const PaneGrid& grid, int row, int column, int length);
std::string GridDump(const PaneGrid& grid);

using Millis = std::chrono::milliseconds;

// The path of the game (DALVO_BINARY) or of the probe program; empty when unknown.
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
std::string Wrapped(const std::string& command);

class TmuxPane {
 public:
  // Starts `command` (run by sh) in a new `width` x `height` pane that stays when it ends,
  // in a fresh temporary directory.
  explicit TmuxPane(const std::string& command, int width = 80, int height = 25);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void SendKeys(const std::vector<std::string>& keys);  // tmux key names or literal text
  void SendHex(const std::vector<std::string>& bytes);  // raw bytes, e.g. {"1b", "5b", "41"}
  void Resize(int width, int height);
  void KillServer();  // the terminal goes away

  std::string Capture();
  PaneGrid Grid() { return ParseCapture(Capture()); }
  std::string Format(const std::string& format);  // display-message -p
  pid_t PanePid();
  // The program's pid: the pane's process, or its only child when that is a wrapping shell.
  pid_t ChildPid();
  const std::string& directory() const { return directory_; }

  // Polls the pane until `ready` holds; false after `timeout`.
  bool WaitFor(const std::function<bool(const PaneGrid&)>& ready, Millis timeout = Millis(3000));
  bool WaitForText(int row, int column, const std::string& text, Millis timeout = Millis(3000));
  // The exit status of the pane's process once it has ended, none after `timeout`.
  std::optional<int> WaitForExit(Millis timeout = Millis(3000));
  // For a Wrapped() command: the program's exit status, none after `timeout`.
  std::optional<int> WaitForWrappedExit(Millis timeout = Millis(3000));
  // For a Wrapped() command that has ended: what differs from a terminal given back
  // (alternate screen off, cursor visible, keypad mode off, the terminal modes as before).
  std::string NotRestored();

 private:
  std::string Tmux(std::vector<std::string> args, int* status = nullptr);

  std::string socket_;
  std::string socket_path_;
  std::string directory_;
};

struct RunResult {
  int status = -1;  // as from waitpid
  std::string output;
  std::string errors;
};

// Runs `argv` (PATH searched) with standard input from /dev/null and the outputs caught, in
// the environment of the tests without the locale and tmux variables, and LC_ALL=C.UTF-8.
RunResult RunProgram(const std::vector<std::string>& argv);

}  // namespace dalvo::testing
