#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/visible_text.h"
#include "sound/open_speaker.h"
#include "speech/open_voice.h"
#include "terminal/cp437.h"
#include "terminal/terminal_device_class.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_strings.h"

// clang-format off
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

// How long the way out may wait for a terminal that takes no output.
constexpr auto kGiveBackTime = std::chrono::milliseconds(50);

// The terminal on standard output opened again, non-blocking: a description of its own, so
// that curses, and the shell after the game, keep theirs as it was. -1 where it cannot be.
int OpenOwnOutput() {
  const int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {};
  struct stat standard {};
  if (fstat(fd, &opened) != 0 || fstat(STDOUT_FILENO, &standard) != 0 || !S_ISCHR(opened.st_mode) ||
      opened.st_rdev != standard.st_rdev) {
    close(fd);
    return -1;
  }
  return fd;
}

struct winsize WindowSize() {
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
  const struct winsize size = WindowSize();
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

// What puts the terminal back after a crash, when curses can no longer be called.
std::string ResetString() {
  std::string reset;
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    const char* text = tigetstr(name);
    if (text != nullptr && text != reinterpret_cast<const char*>(-1)) reset += text;
  }
  return reset;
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
  return facts;
}

}  // namespace

std::unique_ptr<Device> OpenTerminalDevice(bool spoken) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("triple-dalvo: needs a terminal for its standard input and output\n", stderr);
    std::exit(1);
  }
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return std::make_unique<TerminalDevice>(utf8, spoken);
}

TerminalDevice::TerminalDevice(bool utf8, bool spoken) : utf8_(utf8) {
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
  ReadWindowSize();
  writer_.emplace(ReadTerminalStrings(colour_mode_), colour_mode_, utf8_);
  // A pad clips safely in a window smaller than the screen, where a window would not exist.
  pad_ = newpad(kScreenRows, kScreenColumns);
  keypad(pad_, TRUE);
  nodelay(pad_, TRUE);  // reads never wait: waits happen in poll
  DefineBothCursorKeyEncodings();
  curs_set(1);
  // Sends what curses has kept back (the alternate screen, keypad mode) and clears the
  // terminal; after this curses draws nothing until the end.
  wnoutrefresh(stdscr);
  doupdate();
  output_ = OpenOwnOutput();
  InstallSignalHandlers(ResetString(), writer_->HandBackBytes(), Output());
  // Without it the waits fall back to poll's relative timeout, which may end a little late.
  timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  const SignalsBlocked for_the_speaker;  // its thread leaves every signal to this one
  speaker_ = OpenSpeaker();              // its thread starts once the environment is read
  if (spoken) voice_ = OpenVoice();
}

void TerminalDevice::Say(std::string_view utterance, UtteranceManner manner) {
  if (!voice_) return;
  // The game's text is code page 437; the server reads UTF-8.
  std::string utf8;
  for (const char character : utterance) {
    const auto byte = static_cast<std::uint8_t>(character);
    if (byte >= 32 && byte < 127) {
      utf8.push_back(character);
    } else {
      utf8 += Cp437Glyph(byte, true);
    }
  }
  voice_->Speak(std::move(utf8), {manner.cut_short, manner.letter});
}

void TerminalDevice::Focus(int column, int row) {
  focus_column_ = column;
  focus_row_ = row;
}

void TerminalDevice::ReadWindowSize() {
  const struct winsize size = WindowSize();
  if (size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (rows_ == 0) {
    rows_ = LINES;  // terminfo's size, as curses has it
    columns_ = COLS;
  }
  resizeterm(rows_, kCursesColumns);  // its KEY_RESIZE is dropped by the key decoding
}

TerminalDevice::~TerminalDevice() {
  if (voice_) voice_->Close();
  if (isendwin() == FALSE) GiveBack();
  if (timer_ >= 0) close(timer_);
  if (output_ >= 0) close(output_);
}

TimeOfDay TerminalDevice::LocalTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

bool TerminalDevice::GiveBack() {
  speaker_->ToneOff();
  if (voice_) voice_->Close();  // what was said last has a moment to reach the server
  give_up_ = Now() + kGiveBackTime;
  if (!OutputFlows()) {
    // curses would wait for the output to drain: the reset strings as far as they go.
    GiveBackTerminalAtOnce();
    return false;
  }
  HandBackToCurses();
  endwin();  // alternate screen off, cursor visible, keypad and terminal modes as they were
  return true;
}

bool TerminalDevice::OutputFlows() {
  struct pollfd room[2] = {{Output(), POLLOUT, 0}, {}};
  if (poll(room, 1, 0) != 0) return true;  // room, or gone: no write waits
  // Stopped by Ctrl-S, most likely: the program is ending, and the shell after it would
  // wait as well. The system restarts the output when the stop character loses its meaning
  // (and, for a stop by tcflow, on TCOON); the modes are put back at once, and the output
  // goes on. A terminal that reads slowly gets until give_up_.
  struct termios modes {};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
    struct termios without_stop = modes;
    without_stop.c_iflag &= ~static_cast<tcflag_t>(IXON);
    if (tcsetattr(STDOUT_FILENO, TCSANOW, &without_stop) == 0) {
      tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    }
  }
  tcflow(STDOUT_FILENO, TCOON);
  return PollUntil(room, 1, give_up_) > 0;
}

void TerminalDevice::Exit(int status, std::string_view message) {
  // A message to a terminal that takes no output would hold the end up for ever.
  const bool flows = GiveBack();
  const bool may_write = flows || isatty(STDERR_FILENO) == 0;
  if (!message.empty() && may_write) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
  // Said once, where the player can read it: the game could not speak. The speech library's
  // reason may hold the server's address, as the environment gave it.
  if (const std::string why = voice_ ? voice_->Notice() : ""; !why.empty() && may_write) {
    std::fprintf(stderr, "triple-dalvo: speech is not available: %s\n", VisibleText(why).c_str());
  }
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace dalvo
