// How a signal that ends the game ends it: as itself, as its default action would have,
// though the game had caught it to give the terminal back first. A parent sees the signal,
// not an exit status, and SIGQUIT leaves a core where the limit allows one.
#include "terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dalvo::testing {
namespace {

void Noted(int) {}

// The wait status of a child that catches `signal_number`, as the game does, then ends by
// it; with `core_directory`, the child works there with no limit on the core's size.
int StatusAfterEndBySignal(int signal_number, const char* core_directory = nullptr) {
  const pid_t child = fork();
  if (child == 0) {
    if (core_directory != nullptr) {
      struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
      if (chdir(core_directory) != 0 || setrlimit(RLIMIT_CORE, &unlimited) != 0) _exit(100);
    }
    signal(signal_number, Noted);
    EndBySignal(signal_number);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(EndBySignal, TheParentSeesTheSignalNotAnExit) {
  EXPECT_EQ(ExitStatusFor(SIGINT), 255);  // the break key's status, the game's own
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(signal_number));
    EXPECT_EQ(ExitStatusFor(signal_number), -1);
    struct rlimit none = {0, 0};  // no core from SIGQUIT here
    struct rlimit saved {};
    getrlimit(RLIMIT_CORE, &saved);
    setrlimit(RLIMIT_CORE, &none);
    const int status = StatusAfterEndBySignal(signal_number);
    setrlimit(RLIMIT_CORE, &saved);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
  }
}

TEST(EndBySignal, QuitLeavesACore) {
  struct rlimit limit {};
  getrlimit(RLIMIT_CORE, &limit);
  if (limit.rlim_max != RLIM_INFINITY) GTEST_SKIP() << "core files are limited here";
  const std::string directory = ::testing::TempDir() + "/end-by-quit-" + std::to_string(getpid());
  std::filesystem::create_directories(directory);
  const int status = StatusAfterEndBySignal(SIGQUIT, directory.c_str());
  std::filesystem::remove_all(directory);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  EXPECT_TRUE(WCOREDUMP(status));
}

}  // namespace
}  // namespace dalvo::testing
