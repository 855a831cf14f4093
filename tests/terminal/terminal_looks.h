// What the game's screens look like in a real terminal of each type, for the tests that run
// the game in tmux: the colours, bold and reverse video a PC colour pair turns into, the
// glyph of a code page 437 byte, and the title and the menu that every game starts with.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {

// The terminal types and locales the game is checked in.
struct Terminal {
  std::string term;
  std::string locale;
  bool Utf8() const { return locale != "C"; }
  std::string Name() const { return term + " " + locale; }
};

inline std::vector<Terminal> EveryTerminal() {
  std::vector<Terminal> terminals;
  for (const char* term :
       {"tmux-256color", "xterm-256color", "xterm", "screen", "linux", "vt100"}) {
    for (const char* locale : {"C.UTF-8", "C"}) terminals.push_back({term, locale});
  }
  return terminals;
}

inline const std::string kTitle = "P C - T R I P L E - D A L V O    rev 1.05";
inline const std::string kTitlePrompt = "<Press any Key to Begin>";
// The title waits 6000 ms before its prompt.
inline constexpr Millis kTitleWait(9000);

struct Look {
  int foreground;
  int background;
  bool bold;
  bool reverse;
};

// How the terminal shows PC colours `foreground` on `background` for `term`: 256 colours
// show each as the nearest of the colour cube and grey ramp, 8 colours as ANSI colours with
// bright foregrounds bold, vt100 (no colours) shows bright foregrounds bold, and backgrounds
// other than black and blue, and black on blue, reversed.
inline Look ExpectedLook(const std::string& term, int foreground, int background) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  static const int kNearest[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                   240, 63, 83, 87, 203, 207, 227, 231};
  background &= 7;
  if (term == "vt100") {
    return {-1, -1, foreground >= 8, background > 1 || (background == 1 && foreground == 0)};
  }
  if (term.find("256color") != std::string::npos) {
    return {kNearest[foreground & 15], kNearest[background], false, false};
  }
  return {kAnsi[foreground & 7], kAnsi[background], foreground >= 8, false};
}

// Whether `cell` shows as `look`: a blank's foreground and bold do not show, and the writer
// leaves them as they fall (an erased blank has the terminal's default foreground).
inline bool SameLook(const PaneCell& cell, const Look& look) {
  const bool unseen = cell.text == " ";
  return (cell.foreground == look.foreground || unseen) && cell.background == look.background &&
         (cell.bold == look.bold || unseen) && cell.reverse == look.reverse;
}

// Where cells of `grid` from (column, row), `width` x `height` cells, differ from `look`. A
// cell past the end of a captured row is one the terminal erased (the writer erases runs of
// blanks where that is cheaper, and tmux reports no erased cell after a row's last written
// one): it shows a blank whose look the capture cannot tell, so it is passed over. The
// writer's tests check the erases' colours exactly, on a terminal emulation.
inline std::string LookMismatches(const PaneGrid& grid, int column, int row, int width, int height,
                                  const Look& look) {
  std::ostringstream wrong;
  int count = 0;
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c) {
      const bool captured =
          r <= static_cast<int>(grid.size()) && c <= static_cast<int>(grid[r - 1].size());
      if (!captured) continue;
      const PaneCell& cell = grid[r - 1][c - 1];
      if (!SameLook(cell, look)) {
        if (count++ < 3) {
          wrong << "(" << c << "," << r << ") '" << cell.text << "' fg " << cell.foreground
                << " bg " << cell.background << " bold " << cell.bold << " reverse " << cell.reverse
                << "; ";
        }
      }
    }
  }
  if (count > 0) wrong << count << " cells wrong";
  return wrong.str();
}

// The text the terminal shows for code page 437 `byte`.
inline std::string Glyph(std::uint8_t byte, bool utf8) {
  return Cp437Glyph(byte, utf8);
}

inline const std::pair<int, std::string> kMenuRows[] = {
    {4, "Enter the number of your choice:"},
    {6, "1. Instructions."},
    {8, "2. Play Triple Dalvo"},
    {10, "3. Display Top Twenty Scorers."},
    {12, "4. Turn the sort dice function ON (Currently OFF)."},
    {14, "0. Ends the Game."},
};

// The main menu, with the screen `left` columns and `top` rows in from the window's corner.
inline bool ShowsMenu(const PaneGrid& grid, int left = 0, int top = 0) {
  for (const auto& [row, text] : kMenuRows) {
    if (GridText(grid, row + top, 10 + left, static_cast<int>(text.size())) != text) return false;
  }
  return true;
}

// The game for `terminal`, silent, as a command for a pane.
inline std::string GameCommand(const Terminal& terminal, const std::string& args = "") {
  return "env DALVO_SOUND=off " +
         ProgramCommand(GameBinary(), args, terminal.term, terminal.locale);
}

// For a test that looks at the game's screens, not at how long they stay: the traced game's
// clock runs ten times as fast, so the title's 6 s and the dice's animations pass in a tenth.
inline const std::string kQuickClock = "DALVO_SHOW_TRACE_SPEED=10";

// The game's `command` (GameCommand, ProgramCommand) with a quick clock, the trace (which
// the quick clock needs) going nowhere.
inline std::string WithQuickClock(const std::string& command) {
  return "env DALVO_SHOW_TRACE=/dev/null " + kQuickClock + " " + command;
}
inline std::string QuickGameCommand(const Terminal& terminal, const std::string& args = "") {
  return WithQuickClock(GameCommand(terminal, args));
}

}  // namespace dalvo::testing
