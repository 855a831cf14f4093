// Reading the keys: every byte the terminal has sent, taken without waiting, decoded into the
// game's key codes (terminal_keys.h) with the terminal's own key strings; Ctrl-L, the
// terminal's own "draw it all again", is noted here.
#pragma once

#include <optional>

#include "console/device.h"
#include "terminal/terminal_keys.h"

namespace dalvo {

// The wait after ESC: ESCDELAY's milliseconds where it is set to a number, else kEscapeDelay.
Clock::duration EscapeDelay();

class TerminalInput {
 public:
  // Needs the terminal set up (setupterm): the table holds its key strings.
  TerminalInput();

  struct Read {
    bool any = false;      // a byte came, even one that made no key
    bool repaint = false;  // Ctrl-L came
  };
  // Appends to `queue` every key there is at `now` without waiting, the ESC held back too
  // once its deadline has come.
  Read ReadPending(KeyQueue& queue, TimePoint now);
  // When an ESC held back is decided (the next read at or after it decides it); none if none.
  std::optional<TimePoint> Deadline() const { return decoder_.Deadline(); }

 private:
  KeyDecoder decoder_;
};

}  // namespace dalvo
