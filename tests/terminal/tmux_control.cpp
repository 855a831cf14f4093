#include "terminal/tmux_control.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace dalvo::testing {

namespace {

constexpr std::chrono::seconds kAnswerWait(10);

bool StartsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

// `word` in tmux's single quotes, which take every character as it is; a quote itself is
// given in double quotes.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return quoted + "'";
}

void CloseOnce(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

TmuxControl::TmuxControl(const std::string& socket, const std::vector<std::string>& environment) {
  int to_client[2];
  int from_client[2];
  if (pipe2(to_client, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(from_client, O_CLOEXEC) != 0) {
    close(to_client[0]);
    close(to_client[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_client[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_client[1], STDOUT_FILENO);
  std::vector<std::string> argv = {"tmux", "-L",     socket, "-f", "/dev/null",
                                   "-C",   "attach", "-t",   "0"};
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> env;
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  const int failed = posix_spawnp(&pid_, "tmux", &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(to_client[0]);
  close(from_client[1]);
  commands_ = to_client[1];
  replies_ = from_client[0];
  if (failed != 0) {
    pid_ = -1;
    CloseOnce(commands_);
    CloseOnce(replies_);
    throw std::runtime_error("tmux -C could not start");
  }
  // The attach answers first, as a command of its own.
  const Clock::time_point deadline = Clock::now() + kAnswerWait;
  for (std::optional<std::string> line; (line = ReadLine(deadline));) {
    if (StartsWith(*line, "%end")) return;
    if (StartsWith(*line, "%error")) break;
  }
  throw std::runtime_error("tmux -C could not attach to the pane's session");
}

TmuxControl::~TmuxControl() {
  CloseOnce(commands_);
  CloseOnce(replies_);
  // The server only sees its client go; it may take a while to notice its input closed.
  // (Never kill(-1): that is every process there is.)
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool TmuxControl::Sendable(const std::vector<std::string>& args) {
  return std::all_of(args.begin(), args.end(), [](const std::string& arg) {
    return std::all_of(arg.begin(), arg.end(), [](char c) { return c >= ' ' && c <= '~'; });
  });
}

std::optional<std::string> TmuxControl::Run(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + Quoted(arg);
  line += '\n';
  for (std::size_t written = 0; written < line.size();) {
    const ssize_t wrote = write(commands_, line.data() + written, line.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return std::nullopt;
    written += static_cast<std::size_t>(wrote);
  }
  // What the pane wrote before the command was taken is in its answer; what comes after the
  // answer is news.
  output_ = false;
  const Clock::time_point deadline = Clock::now() + kAnswerWait;
  std::optional<std::string> stamp;  // the time, number and flags of the answer's beginning
  std::string answer;
  for (std::optional<std::string> reply; (reply = ReadLine(deadline));) {
    if (!stamp) {
      if (StartsWith(*reply, "%begin ")) stamp = reply->substr(7);
      continue;
    }
    // The answer's end repeats its beginning's stamp, which no line of the answer does.
    if (*reply == "%end " + *stamp) return answer;
    if (*reply == "%error " + *stamp) return std::nullopt;
    answer += *reply + "\n";
  }
  return std::nullopt;
}

bool TmuxControl::AwaitOutput(Clock::time_point deadline) {
  while (!output_) {
    const std::optional<std::string> line = ReadLine(deadline);
    if (!line) return false;
    Notice(*line);
  }
  return true;
}

void TmuxControl::Notice(const std::string& line) {
  if (StartsWith(line, "%output ") || StartsWith(line, "%extended-output ")) output_ = true;
}

std::optional<std::string> TmuxControl::ReadLine(Clock::time_point deadline) {
  for (;;) {
    if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    if (replies_ < 0) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd ready = {replies_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char chunk[16384];
    const ssize_t got = read(replies_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      CloseOnce(replies_);  // the server has gone
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace dalvo::testing
