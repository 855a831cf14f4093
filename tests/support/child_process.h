// A program that a test starts in a process of its own: its standard output is a pipe to the
// test, and so are its standard error and input when asked (else the test's standard error
// and /dev/null); its end is waited for with the time and the processor time it took.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dalvo::testing {

struct ChildOptions {
  // The whole environment, "NAME=value" each; none: the test's own.
  std::optional<std::vector<std::string>> environment;
  // Standard input from a pipe that the test closes with CloseInput, rather than /dev/null.
  bool pipe_input = false;
  // Standard error caught for ChildResult::errors, rather than left to the test's own.
  bool catch_errors = true;
};

// The options with `environment` as the whole environment.
inline ChildOptions InEnvironment(std::vector<std::string> environment) {
  ChildOptions options;
  options.environment = std::move(environment);
  return options;
}

struct ChildResult {
  int status = -1;  // as from waitpid
  std::string output;
  std::string errors;
  std::chrono::milliseconds took{};  // from the start to the end
  std::chrono::milliseconds cpu{};   // processor time, user and system
};

class ChildProcess {
 public:
  // Starts `argv`, its first word looked up in PATH; throws when it cannot start.
  explicit ChildProcess(const std::vector<std::string>& argv, ChildOptions options = {});
  // Kills the program if it is still running.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next byte of its standard output, waiting for it; none once the output has ended.
  std::optional<char> ReadByte();
  // The pipes to its standard input (with pipe_input) and from its standard output, for a
  // test that talks with it as it runs; -1 once closed.
  int InputDescriptor() const { return input_; }
  int OutputDescriptor() const { return output_; }
  void CloseInput();
  void Kill();
  // Reads its outputs to their end, then waits for its end.
  ChildResult Finish();
  // Waits for its end, leaving what it still writes unread; returns the wait status.
  int Wait();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::chrono::steady_clock::time_point start_;
  ChildResult result_;
};

// Runs `argv` to its end, with standard input from /dev/null.
ChildResult RunToEnd(const std::vector<std::string>& argv, ChildOptions options = {});

}  // namespace dalvo::testing
