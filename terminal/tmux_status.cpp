/*
 * Runs the tmux client as a child process with its output on a pipe, collects the short reply
 * under a time limit, then kills and reaps the child. Failures leave the text empty or partial,
 * which counts as shown.
 */
#include "terminal/tmux_status.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace dalvo {

namespace {

constexpr int kAnswerMs = 300;

bool Given(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

bool TmuxStatusLineShown() {
  if (!Given(std::getenv("TMUX"))) return false;
  std::vector<std::string> words = {"tmux", "display-message", "-p"};
  if (const char* pane = std::getenv("TMUX_PANE"); Given(pane)) {
    words.insert(words.end(), {"-t", pane});
  }
  words.push_back("#{status}");
  std::vector<char*> argv;
  // These pointers reach into the strings of `words`, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int answer[2];
  // Both ends close in the child at exec; its copy on standard output stays open.
  if (pipe2(answer, O_CLOEXEC) != 0) return true;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, answer[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  // A signal mask survives exec, so the child gets an empty one whatever this thread blocks.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "tmux", &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // With this end still open here, read would never see the end of the output.
  close(answer[1]);
  std::string said;
  if (failed == 0) {
    struct pollfd readable = {answer[0], POLLIN, 0};
    char buffer[64];
    while (said.size() < 64 && poll(&readable, 1, kAnswerMs) > 0) {
      const ssize_t got = read(answer[0], buffer, sizeof(buffer));
      if (got <= 0) break;
      said.append(buffer, static_cast<std::size_t>(got));
    }
    kill(child, SIGKILL);  // gone already, unless it hung
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(answer[0]);
  // "on\n", "2\n" and an empty answer all give true.
  return said != "off\n";
}

}  // namespace dalvo
