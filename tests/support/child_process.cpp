/*
 * Starts a program with its standard streams redirected, collects what it writes and reaps it. The
 * constructor makes the pipes, spawns the program and keeps just the test's ends; ReadByte and
 * Finish then read from those. A positive `pid_` means a program not yet reaped: Wait stores the
 * status and times in `result_` and sets it to -1, after which Kill and Wait leave the process
 * alone. Finish is the usual last step, and the destructor cleans up when a test stops earlier.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace dalvo::testing {

namespace {

// The pointers lead into `words`, which must outlive them unchanged. The null at the end is how
// the spawn call finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The -1 makes a second call harmless; otherwise it could close a descriptor that has since been
// given the same number.
void CloseOnce(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

// Fractions of a millisecond are dropped: 1 s and 250900 us give 1250 ms.
std::chrono::milliseconds Millis(const timeval& time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, ChildOptions options) {
  // Close-on-exec, so that no other child (a tmux server among them) keeps a write end open
  // and a read here waits for ever.
  int input[2] = {-1, -1};
  int output[2];
  // A pipe that is not asked for stays at -1, which the members take over as "closed".
  int errors[2] = {-1, -1};
  if ((options.pipe_input && pipe2(input, O_CLOEXEC) != 0) || pipe2(output, O_CLOEXEC) != 0 ||
      (options.catch_errors && pipe2(errors, O_CLOEXEC) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.pipe_input) {
    // The copies made by dup2 do not carry the close-on-exec flag, so the program keeps its
    // standard streams and loses the pipes' original descriptors.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  if (options.catch_errors) posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  std::vector<std::string> words = argv;
  std::vector<char*> arguments = Pointers(words);
  std::vector<std::string> variables = options.environment.value_or(std::vector<std::string>{});
  std::vector<char*> environment = Pointers(variables);
  // Taken before the spawn, so that `took` includes starting the program.
  start_ = std::chrono::steady_clock::now();
  const int failed = posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(),
                                  options.environment ? environment.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (options.pipe_input) close(input[0]);
  // The test must give up its own write ends, or reading would not reach an end after the program
  // exits.
  close(output[1]);
  if (options.catch_errors) close(errors[1]);
  input_ = input[1];
  output_ = output[0];
  errors_ = errors[0];
  // A constructor that throws gets no destructor call, so the pipes are closed here.
  if (failed != 0) {
    pid_ = -1;
    CloseOnce(input_);
    CloseOnce(output_);
    CloseOnce(errors_);
    throw std::runtime_error("cannot start " + argv.at(0));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    Kill();
    // Reaps the killed program, which would otherwise remain as a zombie.
    Wait();
  }
  CloseOnce(input_);
  CloseOnce(output_);
  CloseOnce(errors_);
}

std::optional<char> ChildProcess::ReadByte() {
  char byte = 0;
  for (;;) {
    // Reads a single byte with no buffer, so whatever follows is left in the pipe for Finish or
    // for a test using the descriptor.
    const ssize_t got = read(output_, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

void ChildProcess::CloseInput() {
  CloseOnce(input_);
}

void ChildProcess::Kill() {
  // The check matters: kill with -1 would signal every process the test is allowed to signal.
  if (pid_ > 0) kill(pid_, SIGKILL);
}

ChildResult ChildProcess::Finish() {
  // Comes first, so that a program reading its input to the end can finish. Output already taken
  // by ReadByte is not in the result.
  CloseInput();
  // Both outputs at once, so that a program filling one pipe never waits on the other.
  struct pollfd open[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  std::string* texts[2] = {&result_.output, &result_.errors};
  while (open[0].fd >= 0 || open[1].fd >= 0) {
    if (poll(open, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int stream = 0; stream < 2; ++stream) {
      // Any event leads to a read, since a closed pipe may report a hang-up without POLLIN; the
      // read then returns 0 and ends the stream.
      if (open[stream].fd < 0 || open[stream].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(open[stream].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[stream]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        open[stream].fd = -1;  // a negative descriptor is left out of the poll
      }
    }
  }
  Wait();
  return result_;
}

int ChildProcess::Wait() {
  // A repeated call returns the stored status, as the process can be reaped just once.
  if (pid_ <= 0) return result_.status;
  rusage usage{};
  while (wait4(pid_, &result_.status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  result_.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  result_.cpu = Millis(usage.ru_utime) + Millis(usage.ru_stime);
  pid_ = -1;
  return result_.status;
}

ChildResult RunToEnd(const std::vector<std::string>& argv, ChildOptions options) {
  options.pipe_input = false;
  return ChildProcess(argv, std::move(options)).Finish();
}

}  // namespace dalvo::testing
