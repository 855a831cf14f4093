#include "terminal/terminal_pane.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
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

// The witnesses that Wrapped() starts beside the program. Their pid is left in the pane's
// directory, as kWitnessFile: a name would not do, as the witness is still env for a
// moment after its start, which a loaded machine stretches.
constexpr const char* kIdleWitness = "sleep 1000";
// Busy only from 0.4 s on, just before the tests send their endings, so as not to load the
// machine for the other tests (the shell, with SIGINT at its default, witnesses until then).
constexpr const char* kBusyWitness = "sh -c 'sleep 0.4; exec dd if=/dev/zero of=/dev/null bs=64k'";
constexpr const char* kWitnessFile = "witness.pid";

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

std::string Wrapped(const std::string& command, Witness witness) {
  // Started in the background, the witness would ignore SIGINT (sh does so without job
  // control), so env gives it back its default.
  return "ulimit -c 0; trap : INT; stty -g > before; env --default-signal=INT " +
         std::string(witness == Witness::kBusy ? kBusyWitness : kIdleWitness) +
         " 2> /dev/null & echo $! > " + kWitnessFile + "; " + command +
         "; echo $? > status.new; stty -g > after; mv status.new status; exec cat";
}

TmuxPane::TmuxPane(const std::string& command, int width, int height, std::mutex* turn)
    : turn_(turn) {
  static std::atomic<int> counter{0};
  socket_ = "dalvo-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  directory_ = FreshDirectory();
  // The bell is heard through a hook: an attached client (the control client) watching the
  // window leaves tmux's bell flag unset.
  Tmux({"set-option", "-g", "remain-on-exit", "on", ";", "set-hook", "-g", "alert-bell",
        "set-option -g @bell_rang 1", ";", "new-session", "-d", "-x", std::to_string(width), "-y",
        std::to_string(height), "-c", directory_, command});
  control_ = std::make_unique<TmuxControl>(socket_, PaneEnvironment());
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
  if (control_ != nullptr && TmuxControl::Sendable(args)) {
    if (std::optional<std::string> answer = control_->Run(args)) return *answer;
  }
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
  // By a tmux process of its own: the control client goes with the server.
  std::unique_ptr<TmuxControl> control = std::move(control_);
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

pid_t TmuxPane::ServerPid() {
  return static_cast<pid_t>(std::atoi(Format("#{pid}").c_str()));
}

bool TmuxPane::BellRang() {
  return Format("#{@bell_rang}") == "1";
}

pid_t TmuxPane::PanePid() {
  return static_cast<pid_t>(std::atoi(Format("#{pane_pid}").c_str()));
}

namespace {

std::vector<pid_t> Children(pid_t parent) {
  std::ifstream file("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                     "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; file >> child;) children.push_back(child);
  return children;
}

// The witness of a Wrapped() command in `directory`; 0 without one.
pid_t WitnessIn(const std::string& directory) {
  pid_t witness = 0;
  std::ifstream(directory + "/" + kWitnessFile) >> witness;
  return witness;
}

// A descriptor that polls readable once `pid` has ended; -1 when it has already gone.
int OpenProcess(pid_t pid) {
  return pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
}

}  // namespace

pid_t TmuxPane::ChildPid() {
  const pid_t pane = PanePid();
  const pid_t witness = WitnessIn(directory_);
  for (pid_t child : Children(pane)) {
    if (child != witness) return child;
  }
  return pane;
}

std::optional<std::chrono::microseconds> TmuxPane::TimeToEnd(
    const std::function<void(pid_t, pid_t)>& send, Millis timeout) {
  using Clock = std::chrono::steady_clock;
  const pid_t program = ChildPid();
  // The witness counts while it is still the pane's, not a pid since given to another.
  const std::vector<pid_t> children = Children(PanePid());
  const pid_t named = WitnessIn(directory_);
  const pid_t witness =
      std::find(children.begin(), children.end(), named) != children.end() ? named : 0;
  pollfd ends[2] = {{OpenProcess(program), POLLIN, 0}, {OpenProcess(witness), POLLIN, 0}};
  const Clock::time_point sent = Clock::now();
  send(program, witness);
  // Until the witness ends, the ending is taken to have reached the program when it was sent.
  Clock::time_point reached = sent;
  std::optional<Clock::time_point> ended;
  const Clock::time_point deadline = sent + timeout;
  while (!ended && ends[0].fd >= 0 && Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    if (poll(ends, 2, static_cast<int>(left) + 1) < 0) break;
    const Clock::time_point now = Clock::now();
    if (ends[1].revents != 0) {
      reached = now;
      close(ends[1].fd);
      ends[1].fd = -1;
    }
    if (ends[0].revents != 0) ended = now;
  }
  for (const pollfd& end : ends) {
    if (end.fd >= 0) close(end.fd);
  }
  if (!ended) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::microseconds>(*ended - reached);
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
    if (!holds) AwaitOutput(start + timeout);
  }
}

void TmuxPane::AwaitOutput(std::chrono::steady_clock::time_point deadline) {
  // Every quarter of a second a capture all the same, in case a change came without output
  // (tmux's own redraw after a resize).
  deadline = std::min(deadline, std::chrono::steady_clock::now() + Millis(250));
  if (control_ != nullptr) {
    control_->AwaitOutput(deadline);
  } else {
    std::this_thread::sleep_until(
        std::min(deadline, std::chrono::steady_clock::now() + Millis(10)));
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
    AwaitOutput(end);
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
