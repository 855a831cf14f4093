// Every way out of the program in a real terminal (tmux) gives the terminal back: alternate
// screen off, cursor visible, keypad mode off, the terminal modes as before. Ctrl-C (the
// break key) ends with 255 at once from any wait; other signals with 128 + the signal; a
// crash is still reported as its signal; a terminal that goes away ends the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/files.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

std::unique_ptr<TmuxPane> StartWrapped(const std::string& program, const std::string& args,
                                       const std::string& term = "xterm-256color") {
  return std::make_unique<TmuxPane>(Wrapped(ProgramCommand(program, args, term, "C.UTF-8")));
}

// Sends Ctrl-C; the program must have ended with 255, within `limit` of the signal's
// delivery.
void ExpectBreakEndsAtOnce(TmuxPane& pane, Millis limit = kAtOnce) {
  const auto took = pane.TimeToEnd([&](pid_t, pid_t) { pane.SendKeys({"C-c"}); });
  ASSERT_TRUE(took.has_value()) << "still running" << pane.Dump();
  EXPECT_EQ(pane.AwaitWrappedExit(), 255);
  EXPECT_LT(*took, limit) << took->count() << " us";
  EXPECT_EQ(pane.NotRestored(), "");
}

TEST(TerminalExitTest, BreakKeyDuringTheTitleDelayEndsAtOnce) {
  auto pane = StartWrapped(GameBinary(), "");
  ASSERT_TRUE(pane->AwaitText(2, 6, kTitle)) << GridDump(pane->Grid());
  ExpectBreakEndsAtOnce(*pane);
}

TEST(TerminalExitTest, BreakKeyInAKeyAvailableLoopEndsAtOnce) {
  auto pane = StartWrapped(ProbeBinary(), "available");
  ASSERT_TRUE(pane->AwaitText(24, 1, "testing")) << GridDump(pane->Grid());
  ExpectBreakEndsAtOnce(*pane);
}

TEST(TerminalExitTest, SignalsGiveTheTerminalBack) {
  // Every signal whose default action ends the program: the exit signals, crashes, and
  // those that only come from outside (a timer, a processor time limit, another program).
  // The shell reports each as 128 + the signal.
  const int signals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS, SIGUSR1,
                         SIGUSR2, SIGALRM, SIGPROF, SIGVTALRM, SIGXCPU, SIGSYS, SIGTRAP,
                         SIGPIPE, SIGIO,   SIGPWR,  SIGRTMIN,  SIGRTMAX};
  for (const int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    for (const char* term : {"xterm-256color", "linux"}) {
      SCOPED_TRACE(term);
      auto pane = StartWrapped(GameBinary(), "", term);
      ASSERT_TRUE(pane->AwaitText(2, 6, kTitle)) << GridDump(pane->Grid());
      ASSERT_EQ(kill(pane->ChildPid(), signal_number), 0);
      EXPECT_EQ(pane->AwaitWrappedExit(), 128 + signal_number);
      EXPECT_EQ(pane->NotRestored(), "");
    }
  }
}

// The game run by no shell: the pane itself sees how it ended. Every signal but Ctrl-C ends
// it as that signal (SIGQUIT too, which may leave a core), not as an exit of 128 + the signal.
TEST(TerminalExitTest, ASignalEndsTheGameAsItself) {
  for (const int signal_number : {SIGTERM, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(strsignal(signal_number));
    TmuxPane pane("ulimit -c 0; exec " +
                  ProgramCommand(GameBinary(), "", "xterm-256color", "C.UTF-8"));
    ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << GridDump(pane.Grid());
    ASSERT_EQ(kill(pane.ChildPid(), signal_number), 0);
    // The pane may show dead before it knows how ("" and ":" until then); tmux built with
    // libutempter can miss the SIGCHLD of the pane's program, which it is then sent once.
    std::string ended;
    bool nudged = false;
    for (int tries = 0; tries < 400 && ended.size() < 2; ++tries) {
      ended = pane.Format("#{?pane_dead,#{pane_dead_signal}:#{pane_dead_status},}");
      if (ended == ":" && !nudged && tries >= 20) {
        kill(pane.ServerPid(), SIGCHLD);
        nudged = true;
      }
      if (ended.size() < 2) std::this_thread::sleep_for(Millis(5));
    }
    EXPECT_EQ(ended, std::to_string(signal_number) + ":");
  }
}

// With the hang-up signal lost (blocked here), the closed terminal still ends the program.
TEST(TerminalExitTest, TerminalGoneWithoutASignalEndsTheProgram) {
  auto pane = std::make_unique<TmuxPane>(
      "trap '' HUP; " + ProgramCommand(ProbeBinary(), "hangup", "xterm", "C.UTF-8") +
      "; echo $? > status");
  ASSERT_TRUE(pane->AwaitText(24, 1, "ready")) << GridDump(pane->Grid());
  pane->KillServer();
  EXPECT_EQ(pane->AwaitWrappedExit(Millis(2000)), 128 + SIGHUP);
}

// The message comes after the terminal is given back, so it stays readable in the shell.
TEST(TerminalExitTest, ExitWithAMessageRestoresFirst) {
  auto pane = StartWrapped(ProbeBinary(), "fail");
  ASSERT_TRUE(pane->AwaitText(24, 1, "ready")) << GridDump(pane->Grid());
  pane->SendKeys({"x"});
  EXPECT_EQ(pane->AwaitWrappedExit(), 7);
  EXPECT_EQ(pane->NotRestored(), "");
  EXPECT_TRUE(pane->AwaitText(1, 1, "terminal_probe: failed on purpose")) << GridDump(pane->Grid());
}

TEST(TerminalExitTest, UnknownTerminalTypeOneLineAndNonZero) {
  TmuxPane pane(Wrapped(ProgramCommand(GameBinary(), "", "no-such-terminal", "C.UTF-8")));
  EXPECT_EQ(pane.AwaitWrappedExit(), 1);
  EXPECT_EQ(pane.NotRestored(), "");
  const PaneGrid grid = pane.Grid();
  const std::string message = "triple-dalvo: cannot use the terminal type \"no-such-terminal\"";
  EXPECT_EQ(GridText(grid, 1, 1, 80), message + std::string(80 - message.size(), ' '))
      << GridDump(grid);
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(GridText(grid, row, 1, 80).find_first_not_of(' '), std::string::npos)
        << GridDump(grid);
  }
}

TEST(TerminalExitTest, WithoutATerminalOneLineAndNonZero) {
  // Neither standard input nor output a terminal.
  const ChildResult result = RunToEnd({GameBinary()}, InEnvironment(PaneEnvironment()));
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 1);
  EXPECT_EQ(result.output, "");
  ASSERT_FALSE(result.errors.empty());
  EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;

  // Input or output alone redirected: the terminal is left as it was.
  for (const char* redirection : {" > out.txt", " < /dev/null"}) {
    SCOPED_TRACE(redirection);
    TmuxPane pane(
        Wrapped(ProgramCommand(GameBinary(), "", "xterm-256color", "C.UTF-8") + redirection));
    EXPECT_EQ(pane.AwaitWrappedExit(), 1);
    EXPECT_EQ(pane.NotRestored(), "");
    EXPECT_EQ(GridText(pane.Grid(), 1, 1, 80).substr(0, result.errors.size() - 1),
              result.errors.substr(0, result.errors.size() - 1));
    EXPECT_EQ(ReadBytes(pane.directory() + "/out.txt"), "");
  }
}

}  // namespace
}  // namespace dalvo::testing
