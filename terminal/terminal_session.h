// The terminal itself, taken for the game and given back: its terminfo entry, its modes (keys
// one at a time, no echo), the alternate screen, keypad mode and the cursor's visibility, the
// window's size and which colours to use. The bytes are the device's to send: it writes them
// with the screen's, on the terminal's own descriptor.
#pragma once

#include <termios.h>

#include <string>

#include "terminal/terminal_colours.h"
#include "terminal/terminal_strings.h"

namespace dalvo {

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

class TerminalSession {
 public:
  // Loads the terminal's terminfo entry; prints one line to standard error and exits with a
  // non-zero status where there is none, or it cannot place the cursor.
  TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  ColourMode Colours() const { return colour_mode_; }
  TerminalStrings Strings() const;
  // What puts the terminal back after a crash, from a signal handler.
  std::string ResetString() const;

  // The window's size from the terminal (`previous` where it says none; terminfo's at first).
  WindowSize ReadWindowSize(WindowSize previous) const;

  // Sets the game's modes and returns what takes the terminal of `rows` rows: the alternate
  // screen, with its alternate scroll off (the wheel as arrow keys), the scrolling region all
  // of it, attributes and insert mode off, automatic margins on, the terminal's own colours,
  // keypad mode, the cursor visible.
  std::string Take(int rows);
  // Returns what gives the terminal of `rows` rows back (the cursor on the last row, emptied,
  // where the shell's prompt comes without an alternate screen; keypad mode off, the cursor
  // visible, alternate scroll on) and puts the modes back as they were.
  std::string GiveBack(int rows);
  bool Taken() const { return taken_; }
  // What shows or hides the cursor: nothing where it already is so.
  std::string ShowCursor(bool visible);

 private:
  // Whether the game turns the terminal's alternate scroll off, and on again at the end.
  bool TurnsAlternateScrollOff() const;

  ColourMode colour_mode_ = ColourMode::kNone;
  struct termios saved_modes_ {};  // as the shell left them
  bool have_saved_modes_ = false;
  bool taken_ = false;
  bool cursor_visible_ = true;
};

}  // namespace dalvo
