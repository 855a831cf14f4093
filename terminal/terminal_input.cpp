#include "terminal/terminal_input.h"

namespace dalvo {

namespace {

// Ctrl-L: repaints the whole screen, as in other full-screen programs.
constexpr int kRepaintKey = 12;

}  // namespace

TerminalInput::Read TerminalInput::ReadPending(KeyQueue& queue) {
  // Byte by byte: curses still matches the terminal's key sequences, and gives ESC followed
  // by anything else as ESC, then the bytes behind it, each a key of its own.
  Read read;
  for (int key = session_.ReadKey(); key >= 0; key = session_.ReadKey()) {
    read.any = true;
    if (key == kRepaintKey) {
      read.repaint = true;  // the terminal's key for "draw it all again", never the game's
      continue;
    }
    decoder_.Feed(key, queue);
  }
  return read;
}

}  // namespace dalvo
