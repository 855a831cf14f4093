#include "terminal/terminal_session.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/visible_text.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"

// clang-format off
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {

namespace {

// Terminals wait this long after ESC to tell the ESC key from the start of a key's sequence.
constexpr int kEscapeDelayMs = 25;
// The width curses is told the terminal has. Curses keeps three screens of the size it knows,
// though it never draws: at the window's true width they would grow with it (12 MiB at 500 x
// 200). The rows are the true ones, so that curses sets the scrolling region and leaves the
// cursor on the last row as before; a few columns are enough for it to clear that row at the
// end with a clear-to-end-of-line.
constexpr int kCursesColumns = 16;

struct winsize KernelWindowSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return size;
}

void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// newterm, told the window's rows and kCursesColumns through LINES and COLUMNS, which curses
// takes before the window's size; they are put back after. Called before the sound thread
// starts: nothing else reads the environment meanwhile.
SCREEN* StartCurses() {
  const struct winsize size = KernelWindowSize();
  if (size.ws_row == 0) return newterm(nullptr, stdout, stdin);
  const char* old_rows = std::getenv("LINES");
  const char* old_columns = std::getenv("COLUMNS");
  const std::string saved_rows = old_rows != nullptr ? old_rows : "";
  const std::string saved_columns = old_columns != nullptr ? old_columns : "";
  setenv("LINES", std::to_string(size.ws_row).c_str(), 1);
  setenv("COLUMNS", std::to_string(kCursesColumns).c_str(), 1);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  SetOrUnset("LINES", old_rows != nullptr ? saved_rows.c_str() : nullptr);
  SetOrUnset("COLUMNS", old_columns != nullptr ? saved_columns.c_str() : nullptr);
  return screen;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool Is(const char* name, const char* wanted) {
  const char* value = std::getenv(name);
  return value != nullptr && std::strcmp(value, wanted) == 0;
}

// Needs the terminal set up.
ColourFacts ReadColourFacts() {
  ColourFacts facts;
  // NO_COLOR set and not empty: the look of a terminal without colours.
  facts.has_colours = has_colors() && !Set("NO_COLOR");
  facts.colours = tigetnum("colors");
  facts.direct = Is("COLORTERM", "truecolor") || Is("COLORTERM", "24bit") || tigetflag("RGB") > 0 ||
                 tigetflag("Tc") > 0;
  facts.own_palette = Is("DALVO_PALETTE", "terminal");
  facts.emulator_colours = EmulatorColours(
      {std::getenv("TERM"),
       Set("XTERM_VERSION") || Set("VTE_VERSION") || Set("KONSOLE_VERSION") || Set("MLTERM"),
       Set("TMUX") || Set("STY")});
  return facts;
}

WINDOW* Pad(void* pad) {
  return static_cast<WINDOW*>(pad);
}

}  // namespace

TerminalSession::TerminalSession() {
  SaveTerminalModes();
  // Asked first on its own: a failing newterm leaves memory behind that nothing can free.
  int error = 0;
  bool known = setupterm(nullptr, STDOUT_FILENO, &error) == OK;
  if (known) {
    // The screen is drawn by placing the cursor: a terminal that cannot is of no use.
    const char* placement = tigetstr("cup");
    known = placement != nullptr && placement != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
  }
  if (!known || StartCurses() == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "triple-dalvo: cannot use the terminal type \"%s\"\n",
                 VisibleText(term != nullptr ? term : "").c_str());
    std::exit(1);
  }
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  cbreak();  // Ctrl-C still raises SIGINT, the break key
  noecho();
  nonl();  // ENTER reads as 13
  intrflush(stdscr, FALSE);
  const ColourFacts colour_facts = ReadColourFacts();
  if (colour_facts.has_colours) start_color();
  colour_mode_ = ChooseColourMode(colour_facts);
}

TerminalStrings TerminalSession::Strings() const {
  return ReadTerminalStrings(colour_mode_);
}

std::string TerminalSession::ResetString() const {
  std::string reset;
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    const char* text = tigetstr(name);
    if (text != nullptr && text != reinterpret_cast<const char*>(-1)) reset += text;
  }
  return reset;
}

void TerminalSession::StartKeys() {
  // A pad clips safely in a window smaller than the screen, where a window would not exist.
  pad_ = newpad(kScreenRows, kScreenColumns);
  keypad(Pad(pad_), TRUE);
  nodelay(Pad(pad_), TRUE);  // reads never wait: waits happen in poll
  DefineBothCursorKeyEncodings();
  curs_set(1);
  // Sends what curses has kept back (the alternate screen, keypad mode) and clears the
  // terminal; after this curses draws nothing until the end.
  wnoutrefresh(stdscr);
  doupdate();
}

WindowSize TerminalSession::ReadWindowSize(WindowSize previous) {
  const struct winsize size = KernelWindowSize();
  WindowSize result = previous;
  if (size.ws_row > 0 && size.ws_col > 0) {
    result = {size.ws_row, size.ws_col};
  } else if (previous.rows == 0) {
    result = {LINES, COLS};  // terminfo's size, as curses has it
  }
  resizeterm(result.rows, kCursesColumns);  // its KEY_RESIZE is dropped by the key decoding
  return result;
}

void TerminalSession::AfterResume() {
  // After a stop the terminal may have left keypad mode; curses still thinks it is on.
  keypad(Pad(pad_), TRUE);
}

void TerminalSession::ForgetScreen() {
  clearok(curscr, TRUE);
}

void TerminalSession::ShowCursor(bool visible) {
  curs_set(visible ? 1 : 0);
}

int TerminalSession::ReadKey() {
  const int key = wgetch(Pad(pad_));
  return key == ERR ? -1 : key;
}

bool TerminalSession::Taken() const {
  return isendwin() == FALSE;
}

void TerminalSession::GiveBack() {
  endwin();
}

}  // namespace dalvo
