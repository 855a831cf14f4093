// Where the screen's bytes go: the terminal on standard output opened again, non-blocking, so
// that a write never waits in the kernel where a signal cannot end it. While the terminal
// takes no more (its output stopped by Ctrl-S, or read slowly) a write waits in poll for room
// or a signal: a pending exit signal ends the writing at once, and while the terminal is
// given back, so does the end of the time it is given.
#pragma once

#include <optional>
#include <string_view>

#include "console/device.h"
#include "terminal/terminal_waits.h"

namespace dalvo {

class TerminalOutput {
 public:
  explicit TerminalOutput(DeadlineWaits& waits) : waits_(waits) {}
  ~TerminalOutput();
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Opens the terminal's own description (a description of its own, so that the shell after
  // the game keeps its own as it was); until then, and where it cannot be, standard output.
  void Open();
  int Descriptor() const { return own_ >= 0 ? own_ : 1; }

  // Writes `bytes`. A failure means the terminal has gone away: the next read finds out.
  void Send(std::string_view bytes);

  // From now on every write gives up at `deadline`: the terminal is being given back.
  void GiveUpAt(TimePoint deadline) { give_up_ = deadline; }
  // Whether the terminal takes output, or does again after a Ctrl-S is undone, before the
  // time given.
  bool Flows();

 private:
  DeadlineWaits& waits_;
  int own_ = -1;  // -1: standard output, which blocks
  std::optional<TimePoint> give_up_;
};

}  // namespace dalvo
