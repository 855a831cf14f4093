// The terminal itself, taken for the game and given back: the terminfo entry, the terminal's
// modes, the alternate screen and keypad mode, the cursor's visibility, the window's size and
// which colours to use. curses starts and ends the terminal and reads the keys; it never
// draws (the terminal writer does).
#pragma once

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
  // Starts full-screen mode on the controlling terminal; prints one line to standard error and
  // exits with a non-zero status where the terminal type is of no use.
  TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  ColourMode Colours() const { return colour_mode_; }
  TerminalStrings Strings() const;
  // What puts the terminal back after a crash, when curses can no longer be called.
  std::string ResetString() const;

  // Keypad mode, the cursor shown and the terminal cleared: from here on keys are read.
  void StartKeys();
  // The window's size from the terminal (`previous` where it says none), told to curses.
  WindowSize ReadWindowSize(WindowSize previous);
  // After a resume from a stop: the modes the terminal may have lost.
  void AfterResume();
  // After a resize or a resume: curses believes nothing of what the terminal shows.
  void ForgetScreen();
  void ShowCursor(bool visible);
  // The next key curses has decoded, or -1 when it has none without waiting.
  int ReadKey();

  // Whether the terminal is still taken.
  bool Taken() const;
  // Alternate screen off, cursor visible, keypad and terminal modes as they were.
  void GiveBack();

 private:
  void* pad_ = nullptr;  // curses' WINDOW: keys are read through it; never drawn in
  ColourMode colour_mode_ = ColourMode::kNone;
};

}  // namespace dalvo
