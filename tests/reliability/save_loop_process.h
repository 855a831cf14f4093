// The save_loop helper as a child process of a test, its standard input and output piped to
// the test: the test releases it by closing its input and hears of each save on its output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace dalvo::testing {

class SaveLoopProcess {
 public:
  // Starts save_loop with `arguments` (the mode and its words).
  explicit SaveLoopProcess(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> words = {DALVO_SAVE_LOOP};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
    if (failed != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + words[0]);
    }
  }
  ~SaveLoopProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    CloseInput();
    close(output_);
  }
  SaveLoopProcess(const SaveLoopProcess&) = delete;
  SaveLoopProcess& operator=(const SaveLoopProcess&) = delete;

  // Blocks until the helper reports a save; false once it has ended.
  bool AwaitSave() {
    char byte = 0;
    return read(output_, &byte, 1) == 1;
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  void Kill() { kill(pid_, SIGKILL); }
  // Blocks until the helper has ended and returns its wait status.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

}  // namespace dalvo::testing
