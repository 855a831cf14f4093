#include "terminal/terminal_pane.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"

extern char** environ;

namespace dalvo::testing {

namespace {

std::string FreshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dalvo-pane-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::vector<std::string> PaneEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // The terminal, the locale and the colours are the test's: none of the caller's.
    if (variable.rfind("TMUX", 0) == 0 || variable.rfind("LC_", 0) == 0 ||
        variable.rfind("LANG=", 0) == 0 || variable.rfind("COLORTERM=", 0) == 0 ||
        variable.rfind("DALVO_PALETTE=", 0) == 0 || variable.rfind("NO_COLOR=", 0) == 0) {
      continue;
    }
    variables.push_back(variable);
  }
  variables.push_back("LC_ALL=C.UTF-8");
  return variables;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string GameBinary() {
  return DALVO_GAME;
}

std::string ProbeBinary() {
  return DALVO_PROBE;
}

std::string ProgramCommand(const std::string& program, const std::string& args,
                           const std::string& term, const std::string& locale,
                           const std::string& escdelay) {
  return "env TERM=" + term + " LC_ALL=" + locale + " LANG=" + locale + " ESCDELAY=" + escdelay +
         " " + ShellQuote(program) + (args.empty() ? "" : " " + args);
}

std::string Wrapped(const std::string& command) {
  return "ulimit -c 0; trap : INT; stty -g > before; " + command +
         "; echo $? > status.new; stty -g > after; mv status.new status; exec cat";
}

TmuxPane::TmuxPane(const std::string& command, int width, int height, std::mutex* turn)
    : turn_(turn) {
  static std::atomic<int> counter{0};
  socket_ = "dalvo-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  directory_ = FreshDirectory();
  Tmux({"set-option", "-g", "remain-on-exit", "on", ";", "new-session", "-d", "-x",
        std::to_string(width), "-y", std::to_string(height), "-c", directory_, command});
  socket_path_ = Format("#{socket_path}");
}

TmuxPane::~TmuxPane() {
  KillServer();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
  // tmux does not always remove its socket when the server is killed.
  if (!socket_path_.empty()) std::filesystem::remove(socket_path_, ignored);
}

std::string TmuxPane::Tmux(std::vector<std::string> args) {
  args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  std::unique_lock<std::mutex> lock;
  if (turn_ != nullptr) lock = std::unique_lock(*turn_);
  return RunToEnd(args, InEnvironment(PaneEnvironment())).output;
}

void TmuxPane::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxPane::SendHex(const std::vector<std::string>& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "0", "-H"};
  args.insert(args.end(), bytes.begin(), bytes.end());
  Tmux(args);
}

void TmuxPane::Resize(int width, int height) {
  Tmux({"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
}

void TmuxPane::KillServer() {
  Tmux({"kill-server"});
}

std::string TmuxPane::Capture() {
  return Tmux({"capture-pane", "-t", "0", "-p", "-e", "-N"});
}

PaneGrid TmuxPane::Grid() {
  last_ = ParseCapture(Capture());
  return last_;
}

std::string TmuxPane::Format(const std::string& format) {
  std::string value = Tmux({"display-message", "-t", "0", "-p", format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

pid_t TmuxPane::PanePid() {
  return static_cast<pid_t>(std::atoi(Format("#{pane_pid}").c_str()));
}

pid_t TmuxPane::ChildPid() {
  const pid_t pane = PanePid();
  std::ifstream children("/proc/" + std::to_string(pane) + "/task/" + std::to_string(pane) +
                         "/children");
  pid_t child = 0;
  return children >> child ? child : pane;
}

bool TmuxPane::Await(const std::function<bool(const PaneGrid&)>& ready, Millis timeout) {
  const auto start = std::chrono::steady_clock::now();
  PaneGrid previous;
  for (;;) {
    const bool holds = ready(Grid());
    if (holds && last_ == previous) return true;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited > timeout) return false;
    previous = last_;
    // A screen that holds is captured again at once to confirm it.
    if (!holds) std::this_thread::sleep_for(waited < Millis(1500) ? Millis(10) : Millis(100));
  }
}

bool TmuxPane::AwaitText(int row, int column, const std::string& text, Millis timeout) {
  return Await(
      [&](const PaneGrid& grid) {
        return GridText(grid, row, column, static_cast<int>(text.size())) == text;
      },
      timeout);
}

bool TmuxPane::AwaitFirst(const std::function<bool(const PaneGrid&)>& ready, Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!ready(Grid())) {
    if (std::chrono::steady_clock::now() > end) return false;
  }
  return true;
}

// The status files are polled every 5 ms: the tests that time an exit read them.
std::optional<int> TmuxPane::AwaitExit(Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The pane may show dead before its status is known.
    const std::string status = Format("#{?pane_dead,#{pane_dead_status},}");
    if (!status.empty()) return std::atoi(status.c_str());
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(Millis(5));
  }
}

std::optional<int> TmuxPane::AwaitWrappedExit(Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream file(directory_ + "/status");
    int status = 0;
    if (file >> status) return status;
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(Millis(5));
  }
}

std::string TmuxPane::NotRestored() {
  std::string wrong;
  const std::string flags = Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}");
  if (flags != "0 1 0") wrong += "alternate, cursor, keypad flags are " + flags + "; ";
  auto read = [this](const char* name) {
    std::ifstream file(directory_ + "/" + name);
    std::string text;
    std::getline(file, text);
    return text;
  };
  if (read("before").empty() || read("before") != read("after")) {
    wrong += "terminal modes " + read("before") + " became " + read("after");
  }
  return wrong;
}

}  // namespace dalvo::testing
