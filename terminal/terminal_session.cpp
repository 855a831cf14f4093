#include "terminal/terminal_session.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/visible_text.h"
#include "terminal/terminal_signals.h"

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {

namespace {

// The wheel in the alternate screen, which many terminals turn into arrow keys (alternate
// scroll, DEC private mode 1007, on by default in VTE, konsole, kitty and alacritty): off
// while the game runs, so that the wheel plays nothing and selecting text works as ever.
constexpr const char* kAlternateScrollOff = "\x1b[?1007l";
constexpr const char* kAlternateScrollOn = "\x1b[?1007h";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool Is(const char* name, const char* wanted) {
  const char* value = std::getenv(name);
  return value != nullptr && std::strcmp(value, wanted) == 0;
}

// Whether the terminal takes colours: it has a number of them and of pairs, and a way to set
// the foreground and the background, or a pair.
bool HasColours() {
  const bool numbers = tigetnum("colors") >= 0 && tigetnum("pairs") >= 0;
  const bool ansi = !TerminfoString("setaf").empty() && !TerminfoString("setab").empty();
  const bool old = !TerminfoString("setf").empty() && !TerminfoString("setb").empty();
  return numbers && (ansi || old || !TerminfoString("scp").empty());
}

// Needs the terminal set up.
ColourFacts ReadColourFacts() {
  ColourFacts facts;
  // NO_COLOR set and not empty: the look of a terminal without colours.
  facts.has_colours = HasColours() && !Set("NO_COLOR");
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

}  // namespace

TerminalSession::TerminalSession() {
  int error = 0;
  bool known = setupterm(nullptr, STDOUT_FILENO, &error) == 0;
  // The screen is drawn by placing the cursor: a terminal that cannot is of no use.
  if (!known || TerminfoString("cup").empty()) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "triple-dalvo: cannot use the terminal type \"%s\"\n",
                 VisibleText(term != nullptr ? term : "").c_str());
    std::exit(1);
  }
  have_saved_modes_ = tcgetattr(STDIN_FILENO, &saved_modes_) == 0;
  SaveTerminalModes();  // for the crash handlers
  colour_mode_ = ChooseColourMode(ReadColourFacts());
}

bool TerminalSession::TurnsAlternateScrollOff() const {
  // Only with an alternate screen, where the mode has a meaning. xterm has it off unless its
  // user asked for it, and says who it is: left as it is.
  return !TerminfoString("smcup").empty() && !Set("XTERM_VERSION");
}

TerminalStrings TerminalSession::Strings() const {
  return ReadTerminalStrings(colour_mode_);
}

std::string TerminalSession::ResetString() const {
  std::string reset;
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) reset += TerminfoString(name);
  if (TurnsAlternateScrollOff()) reset += kAlternateScrollOn;
  return reset;
}

WindowSize TerminalSession::ReadWindowSize(WindowSize previous) const {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  if (previous.rows > 0) return previous;
  return {tigetnum("lines"), tigetnum("cols")};
}

std::string TerminalSession::Take(int rows) {
  if (have_saved_modes_) {
    struct termios modes = saved_modes_;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // keys one by one, unseen
    modes.c_lflag |= NOFLSH;                                 // Ctrl-C keeps the keys typed ahead
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);          // ENTER reads as 13
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  taken_ = true;
  cursor_visible_ = true;
  std::string bytes = TerminfoString("enacs") + TerminfoString("smcup");
  if (TurnsAlternateScrollOff()) bytes += kAlternateScrollOff;
  bytes += Parameterised(TerminfoString("csr"), 0, rows - 1);
  for (const char* name : {"sgr0", "rmir", "smam", "op", "smkx", "cnorm"}) {
    bytes += TerminfoString(name);
  }
  return bytes;
}

std::string TerminalSession::GiveBack(int rows) {
  std::string bytes = TerminfoString("op") + Parameterised(TerminfoString("cup"), rows - 1, 0) +
                      TerminfoString("el") + TerminfoString("rmcup") + "\r" +
                      TerminfoString("rmkx") + ShowCursor(true);
  if (TurnsAlternateScrollOff()) bytes += kAlternateScrollOn;  // the terminals' default
  if (have_saved_modes_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes_);
  taken_ = false;
  return bytes;
}

std::string TerminalSession::ShowCursor(bool visible) {
  if (visible == cursor_visible_) return {};
  cursor_visible_ = visible;
  return TerminfoString(visible ? "cnorm" : "civis");
}

}  // namespace dalvo
