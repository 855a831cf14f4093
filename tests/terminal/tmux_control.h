// A tmux client in control mode, attached to a pane's server for as long as the pane lives.
// The terminal tests capture their panes thousands of times: through this client each capture
// is a line on a pipe and a moment of the server's time, where a tmux process started for it
// costs about 4.5 ms of processor time. And it hears the pane's output, so that a test waiting
// for a screen wakes when the pane has drawn something instead of polling on a timer.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace dalvo::testing {

class TmuxControl {
 public:
  using Clock = std::chrono::steady_clock;

  // Attaches to session 0 of the server on `socket` (tmux -L), with `environment` as the
  // client's whole environment. Throws when the client cannot start or attach.
  TmuxControl(const std::string& socket, const std::vector<std::string>& environment);

  // Whether `args` can be sent as one command line: printable ASCII words only, since the
  // line ends at a newline and tmux reads the words as its own syntax.
  static bool Sendable(const std::vector<std::string>& args);
  // Runs the tmux command `args` (Sendable) and returns what it printed, each line ended by a
  // newline; none when the server has gone or did not answer within 10 s.
  std::optional<std::string> Run(const std::vector<std::string>& args);
  // Waits until the pane writes something it had not written when the last Run began, or
  // until `deadline`; true when it did.
  bool AwaitOutput(Clock::time_point deadline);

 private:
  // The next line from the client, without its newline; none at its end or at `deadline`.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  // A notification outside a command's answer: notes the pane's output.
  void Notice(const std::string& line);

  // Killed at the end: the server only sees its client go.
  ChildProcess client_;
  bool client_ended_ = false;  // its output has ended: the server has gone
  std::string buffer_;
  bool output_ = false;  // the pane has written since the last Run began
};

}  // namespace dalvo::testing
