#include "terminal/tmux_control.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "console/write_all.h"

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

// The client's standard error stays the test's own.
ChildOptions ClientOptions(const std::vector<std::string>& environment) {
  ChildOptions options = InEnvironment(environment);
  options.pipe_input = true;
  options.catch_errors = false;
  return options;
}

}  // namespace

TmuxControl::TmuxControl(const std::string& socket, const std::vector<std::string>& environment)
    : client_({"tmux", "-L", socket, "-f", "/dev/null", "-C", "attach", "-t", "0"},
              ClientOptions(environment)) {
  // The attach answers first, as a command of its own.
  const Clock::time_point deadline = Clock::now() + kAnswerWait;
  for (std::optional<std::string> line; (line = ReadLine(deadline));) {
    if (StartsWith(*line, "%end")) return;
    if (StartsWith(*line, "%error")) break;
  }
  throw std::runtime_error("tmux -C could not attach to the pane's session");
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
  if (!WriteAll(client_.InputDescriptor(), line)) return std::nullopt;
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
    if (client_ended_) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd ready = {client_.OutputDescriptor(), POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char chunk[16384];
    const ssize_t got = read(client_.OutputDescriptor(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      client_ended_ = true;
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace dalvo::testing
