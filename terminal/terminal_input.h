// Reading the keys: every byte the terminal has sent, taken without waiting, decoded into the
// game's key codes; Ctrl-L, the terminal's own "draw it all again", is taken here.
#pragma once

#include "console/device.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_session.h"

namespace dalvo {

class TerminalInput {
 public:
  explicit TerminalInput(TerminalSession& session) : session_(session) {}

  struct Read {
    bool any = false;      // a byte came, even one that made no key
    bool repaint = false;  // Ctrl-L came
  };
  // Appends to `queue` every key there is without waiting.
  Read ReadPending(KeyQueue& queue);

 private:
  TerminalSession& session_;
  KeyDecoder decoder_;  // holds a character's first bytes until the rest come
};

}  // namespace dalvo
