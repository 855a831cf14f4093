#include "terminal/terminal_device.h"

#include <langinfo.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sound/open_speaker.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_strings.h"

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {

namespace {

// Terminals wait this long after ESC to tell the ESC key from the start of a key's sequence.
constexpr int kEscapeDelayMs = 25;

// What puts the terminal back after a crash, when curses can no longer be called.
std::string ResetString() {
  std::string reset;
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    const char* text = tigetstr(name);
    if (text != nullptr && text != reinterpret_cast<const char*>(-1)) reset += text;
  }
  return reset;
}

}  // namespace

std::unique_ptr<Device> OpenTerminalDevice() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("triple-dalvo: needs a terminal for its standard input and output\n", stderr);
    std::exit(1);
  }
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  return std::make_unique<TerminalSession>(utf8, OpenSpeaker());
}

TerminalSession::TerminalSession(bool utf8, std::unique_ptr<Speaker> speaker)
    : utf8_(utf8), speaker_(std::move(speaker)) {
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
  if (!known || newterm(nullptr, stdout, stdin) == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "triple-dalvo: cannot use the terminal type \"%s\"\n",
                 term != nullptr ? term : "");
    std::exit(1);
  }
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  cbreak();  // Ctrl-C still raises SIGINT, the break key
  noecho();
  nonl();  // ENTER reads as 13
  intrflush(stdscr, FALSE);
  if (has_colors()) start_color();
  colour_mode_ = ChooseColourMode(has_colors(), COLORS, COLOR_PAIRS);
  writer_.emplace(ReadTerminalStrings(colour_mode_), colour_mode_, utf8_);
  // A pad clips safely in a window smaller than the screen, where a window would not exist.
  pad_ = newpad(kScreenRows, kScreenColumns);
  keypad(pad_, TRUE);
  nodelay(pad_, TRUE);  // reads never wait: waits happen in poll and clock_nanosleep
  DefineBothCursorKeyEncodings();
  curs_set(1);
  // Sends what curses has kept back (the alternate screen, keypad mode) and clears the
  // terminal; after this curses draws nothing until the end.
  wnoutrefresh(stdscr);
  doupdate();
  InstallSignalHandlers(ResetString(), writer_->HandBackBytes());
  // Without it the waits fall back to poll's relative timeout, which may end a little late.
  timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
}

TerminalSession::~TerminalSession() {
  if (timer_ >= 0) close(timer_);
  if (isendwin() == FALSE) {
    HandBackToCurses();
    endwin();
  }
}

TimeOfDay TerminalSession::LocalTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

void TerminalSession::Exit(int status, std::string_view message) {
  speaker_->NoSound();
  HandBackToCurses();
  endwin();  // alternate screen off, cursor visible, keypad and terminal modes as they were
  if (!message.empty()) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace dalvo
