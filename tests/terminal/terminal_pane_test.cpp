// The tmux harness of the terminal tests (kept in a _test file so the test binary picks it
// up), and the check of its reading of captured cells.
#include "terminal/terminal_pane.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a program inside a tmux pane and reads back what it shows. Each TmuxPane operation becomes
// one tmux command line, which RunProgram starts as a short-lived process; the calls meet at the
// same server through the socket name made in the constructor. Captured text goes through
// ParseCapture into rows of cells, and the waits repeat a query every 5 ms until it succeeds or
// the time is up. Wrapped and NotRestored share files in the pane's directory, so NotRestored has
// meaning once the wrapped command has ended. The test at the end feeds the parser alone, without
// tmux.
extern char** environ;

namespace dalvo::testing {

namespace {

// One SGR sequence's parameters applied to `cell`.
void ApplySgr(const std::string& parameters, PaneCell& cell) {
  std::vector<int> values;
  // An empty parameter counts as 0, so "1;;31" gives 1, 0, 31. stoi throws on an item that does
  // not begin with a number.
  std::stringstream stream(parameters);
  std::string item;
  while (std::getline(stream, item, ';')) values.push_back(item.empty() ? 0 : std::stoi(item));
  // A bare ESC[m has no parameters and means reset.
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = values[i];
    if (value == 0) {
      // Clears the text too, which does no harm: ParseCapture sets it on its own copy for each
      // character.
      cell = PaneCell{};
    } else if (value == 1) {
      cell.bold = true;
    } else if (value == 22) {
      cell.bold = false;
    } else if (value == 7) {
      cell.reverse = true;
    } else if (value == 27) {
      cell.reverse = false;
    } else if (value >= 30 && value <= 37) {
      cell.foreground = value - 30;
    } else if (value >= 90 && value <= 97) {
      // The bright colours follow the eight plain ones: 93 becomes 11.
      cell.foreground = value - 90 + 8;
    } else if (value == 39) {
      cell.foreground = -1;
    } else if (value >= 40 && value <= 47) {
      cell.background = value - 40;
    } else if (value >= 100 && value <= 107) {
      cell.background = value - 100 + 8;
    } else if (value == 49) {
      cell.background = -1;
    } else if ((value == 38 || value == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (value == 38 ? cell.foreground : cell.background) = values[i + 2];
      // Steps over the 5 and the palette index, or 38;5;7 would also turn on reverse.
      i += 2;
    } else if ((value == 38 || value == 48) && i + 4 < values.size() && values[i + 1] == 2) {
      i += 4;  // direct colours are not used
    }
  }
}

// The number of bytes in a character, from the high bits of its first: 0xE2 >> 4 is 0xE, so three.
// A stray continuation byte counts as one, so the parser still moves on.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

std::string FreshDirectory() {
  // mkdtemp writes the chosen name over the X's, so it needs a buffer of its own that can be
  // changed.
  std::string pattern = (std::filesystem::temp_directory_path() / "dalvo-pane-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::vector<std::string> TmuxEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // rfind from position 0 tests for a prefix. "TMUX" also drops TMUX_PANE and the like, so tests
    // started inside tmux do not pass on that session's settings.
    if (variable.rfind("TMUX", 0) == 0 || variable.rfind("LC_", 0) == 0 ||
        variable.rfind("LANG=", 0) == 0) {
      continue;
    }
    variables.push_back(variable);
  }
  variables.push_back("LC_ALL=C.UTF-8");  // tmux itself reads and captures UTF-8
  return variables;
}

}  // namespace

// A quote inside the text closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Empty text still gives one (empty) word.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A single pass in which `current` holds the attributes in force and each character takes a copy.
// It is not reset at a line end, because the capture states only changes.
PaneGrid ParseCapture(const std::string& capture) {
  PaneGrid grid(1);
  PaneCell current;
  for (std::size_t i = 0; i < capture.size();) {
    const char c = capture[i];
    if (c == '\033' && i + 1 < capture.size() && capture[i + 1] == '[') {
      // Looks for the byte that ends the sequence; digits and semicolons lie below 0x40. When the
      // capture breaks off first, `i` passes its end and the loop stops.
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(capture.substr(i + 2, end - i - 2), current);
      }
      i = end + 1;
    } else if (c == '\033') {
      i += 2;  // other escapes carry no cell
    } else if (c == '\n') {
      grid.emplace_back();
      ++i;
    } else {
      const std::size_t length = Utf8Length(static_cast<unsigned char>(c));
      PaneCell cell = current;
      cell.text = capture.substr(i, length);
      grid.back().push_back(cell);
      i += length;
    }
  }
  // The newline after the last row has opened one more, empty row. Just that one goes: "a\n\n"
  // keeps two rows, and an empty capture gives none.
  if (grid.back().empty()) grid.pop_back();
  return grid;
}

// Rows and columns count from 1, and `column` must be at least 1. A row outside the grid gives an
// empty string, while cells past a row's end are padded: "ab" from column 2, length 3, gives "b"
// and two blanks.
std::string GridText(const PaneGrid& grid, int row, int column, int length) {
  std::string text;
  if (row < 1 || row > static_cast<int>(grid.size())) return text;
  const auto& cells = grid[static_cast<std::size_t>(row - 1)];
  for (int c = column; c < column + length; ++c) {
    // tmux reports no erased cell past a row's last written one: those show blank.
    text += c <= static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(c - 1)].text : " ";
  }
  return text;
}

std::string GridDump(const PaneGrid& grid) {
  std::string dump;
  for (std::size_t row = 0; row < grid.size(); ++row) {
    // Each row is printed at its own width, so the bar shows where its cells end.
    const int width = static_cast<int>(grid[row].size());
    dump += GridText(grid, static_cast<int>(row + 1), 1, width) + "|\n";
  }
  return dump;
}

std::string GameBinary() {
  const char* path = std::getenv("DALVO_BINARY");
  return path != nullptr ? path : "";
}

std::string ProbeBinary() {
#ifdef DALVO_PROBE
  return DALVO_PROBE;
#else
  return "";
#endif
}

// env sets the variables for this program alone, over the pane's LC_ALL. `program` is quoted as
// one word, but `args` goes in as it is, for the shell to split.
std::string ProgramCommand(const std::string& program, const std::string& args,
                           const std::string& term, const std::string& locale,
                           const std::string& escdelay) {
  return "env TERM=" + term + " LC_ALL=" + locale + " LANG=" + locale + " ESCDELAY=" + escdelay +
         " " + ShellQuote(program) + (args.empty() ? "" : " " + args);
}

// Runs `argv`, which must not be empty, and collects both outputs until it ends. The status is
// waitpid's raw one, not the exit code, and stays -1 if the program could not be started.
RunResult RunProgram(const std::vector<std::string>& argv) {
  int output[2];
  int errors[2];
  // Close-on-exec, or the tmux server keeps the write ends open and the reads never end.
  if (pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> arguments;
  for (const std::string& arg : argv) arguments.push_back(const_cast<char*>(arg.c_str()));
  arguments.push_back(nullptr);
  // Held in a variable because `environment` only points into these strings, which must last until
  // the spawn.
  std::vector<std::string> variables = TmuxEnvironment();
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write ends must go, or the reads below would wait for an end of file that
  // cannot come.
  close(output[1]);
  close(errors[1]);
  RunResult result;
  // The outputs here are a few lines, far below what a pipe holds, so one after the other.
  for (auto [descriptor, text] :
       {std::pair{output[0], &result.output}, {errors[0], &result.errors}}) {
    char buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;)
      text->append(buffer, got);
    close(descriptor);
  }
  result.status = -1;
  if (spawned == 0) waitpid(pid, &result.status, 0);
  return result;
}

std::string Wrapped(const std::string& command) {
  // A trapped signal, unlike an ignored one, returns to its default in a child, so Ctrl-C ends the
  // program and not the shell. `status` appears by a rename after `after` is written: whoever sees
  // it finds both complete. cat then keeps the pane alive.
  return "ulimit -c 0; trap : INT; stty -g > before; " + command +
         "; echo $? > status.new; stty -g > after; mv status.new status; exec cat";
}

TmuxPane::TmuxPane(const std::string& command, int width, int height) {
  static std::atomic<int> counter{0};
  // The pid separates test processes, the counter the panes within one.
  socket_ = "dalvo-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  directory_ = FreshDirectory();
  // remain-on-exit is set before the session starts, so even a program that ends at once leaves
  // its pane to be read.
  Tmux({"set-option", "-g", "remain-on-exit", "on", ";", "new-session", "-d", "-x",
        std::to_string(width), "-y", std::to_string(height), "-c", directory_, command});
  // Asked now, since a killed server can no longer answer.
  socket_path_ = Format("#{socket_path}");
}

TmuxPane::~TmuxPane() {
  // The server goes first, so its programs are not left working in a directory being removed. A
  // server already killed only makes this command fail, which is ignored.
  KillServer();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
  // tmux does not always remove its socket when the server is killed.
  if (!socket_path_.empty()) std::filesystem::remove(socket_path_, ignored);
}

std::string TmuxPane::Tmux(std::vector<std::string> args, int* status) {
  // -L picks this pane's server by name; the empty configuration keeps the user's tmux settings
  // out.
  args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  const RunResult result = RunProgram(args);
  if (status != nullptr) *status = result.status;
  return result.output;
}

void TmuxPane::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxPane::SendHex(const std::vector<std::string>& bytes) {
  // With -H each argument is a byte in hex, not a key name.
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
  // -e keeps the colour sequences that ParseCapture reads, -N the trailing spaces.
  return Tmux({"capture-pane", "-t", "0", "-p", "-e", "-N"});
}

std::string TmuxPane::Format(const std::string& format) {
  std::string value = Tmux({"display-message", "-t", "0", "-p", format});
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

pid_t TmuxPane::PanePid() {
  return static_cast<pid_t>(std::atoi(Format("#{pane_pid}").c_str()));
}

// The first child listed by the kernel, which under Wrapped is the program. Without a child, as
// when the command has ended and cat has replaced the shell, it is the pane's own process.
pid_t TmuxPane::ChildPid() {
  const pid_t pane = PanePid();
  std::ifstream children("/proc/" + std::to_string(pane) + "/task/" + std::to_string(pane) +
                         "/children");
  pid_t child = 0;
  return children >> child ? child : pane;
}

bool TmuxPane::WaitFor(const std::function<bool(const PaneGrid&)>& ready, Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so even a zero timeout gets one capture. A single match is enough,
    // and the screen may still be half drawn then.
    if (ready(Grid())) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(Millis(5));
  }
}

bool TmuxPane::WaitForText(int row, int column, const std::string& text, Millis timeout) {
  return WaitFor(
      [&](const PaneGrid& grid) {
        return GridText(grid, row, column, static_cast<int>(text.size())) == text;
      },
      timeout);
}

std::optional<int> TmuxPane::WaitForExit(Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The pane may show dead before its status is known.
    const std::string status = Format("#{?pane_dead,#{pane_dead_status},}");
    if (!status.empty()) return std::atoi(status.c_str());
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(Millis(5));
  }
}

// Needed beside WaitForExit because a wrapped pane ends in cat and so does not die with its
// program. A signal shows as 128 plus its number: 143 for SIGTERM.
std::optional<int> TmuxPane::WaitForWrappedExit(Millis timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Opened anew each round, as the file does not exist until the program has ended.
    std::ifstream file(directory_ + "/status");
    int status = 0;
    if (file >> status) return status;
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(Millis(5));
  }
}

// Empty when all was restored, else a description of each difference for the failure message.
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
  // An empty `before` counts as a failure, or two missing files would compare equal.
  if (read("before").empty() || read("before") != read("after")) {
    wrong += "terminal modes " + read("before") + " became " + read("after");
  }
  return wrong;
}

TEST(TerminalPaneTest, CaptureKeepsColoursAcrossLinesAndReadsUtf8) {
  // The second row starts bold with the colours of the first, its three-byte character filling one
  // cell. The reset leaves the blank at the defaults, then 93;44 gives 11 on 4.
  const PaneGrid grid =
      ParseCapture("\033[30m\033[47mab\n\033[1m\xE2\x95\x94\033[0m \033[93;44mc\n");
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(GridText(grid, 1, 1, 2), "ab");
  EXPECT_EQ(grid[1][0].text, "\xE2\x95\x94");
  EXPECT_EQ(grid[1][0].foreground, 0);  // carried over the line end
  EXPECT_EQ(grid[1][0].background, 7);
  EXPECT_TRUE(grid[1][0].bold);
  EXPECT_EQ(grid[1][1].foreground, -1);
  EXPECT_EQ(grid[1][2].foreground, 11);
  EXPECT_EQ(grid[1][2].background, 4);
}

}  // namespace dalvo::testing
