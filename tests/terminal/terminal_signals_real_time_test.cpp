// Signals and a terminal that stops taking output or goes away, in a real terminal (tmux):
// an exit signal ends the game at once while its output is stopped (Ctrl-S), a file size
// limit fails a write instead of ending the program, and a game whose terminal has gone
// ends even where no hang-up signal reaches it, without spinning.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "support/process_cpu.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A process of the pane (no child of the test), watched through a pidfd from before the
// signal, so that its end is seen the moment it comes.
class Watched {
 public:
  explicit Watched(pid_t pid) : pid_(pid), fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  ~Watched() {
    if (fd_ >= 0) close(fd_);
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Processor time used so far, user and system; the last one seen once it has ended.
  Millis Cpu() {
    if (const auto ticks = ProcessCpuTicks(pid_)) {
      cpu_ = Millis(*ticks * 1000 / sysconf(_SC_CLK_TCK));
    }
    return cpu_;
  }
  // Waits for the end, noting the processor time on the way; false after `timeout`.
  bool AwaitEnd(Millis timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      Cpu();
      struct pollfd ended = {fd_, POLLIN, 0};
      if (poll(&ended, 1, 20) > 0) return true;
      if (Clock::now() > end) return false;
    }
  }
  void Kill() { syscall(SYS_pidfd_send_signal, fd_, SIGKILL, nullptr, 0); }

 private:
  pid_t pid_;
  int fd_;
  Millis cpu_{0};
};

// Sends `signal_number` to the pane's game and returns how long from then until it ended;
// none when it did not within `timeout` (then it is ended by SIGKILL).
std::optional<Millis> TimeToEndBySignal(TmuxPane& pane, int signal_number, Millis timeout) {
  const auto took = pane.TimeToEnd([&](pid_t game, pid_t) { kill(game, signal_number); }, timeout);
  if (!took) {
    kill(pane.ChildPid(), SIGKILL);
    return std::nullopt;
  }
  return std::chrono::duration_cast<Millis>(*took);
}

// The game, its clock quick: these tests look at how it ends, not at its delays.
std::string QuickGame() {
  return WithQuickClock(ProgramCommand(GameBinary(), "", "xterm-256color", "C.UTF-8"));
}

std::unique_ptr<TmuxPane> GameAtTheTitle() {
  auto pane = std::make_unique<TmuxPane>(Wrapped(QuickGame()));
  EXPECT_TRUE(pane->AwaitText(2, 6, kTitle)) << pane->Dump();
  return pane;
}

TEST(TerminalSignalsTest, ExitSignalsEndTheGameAtOnceWhileItsOutputIsStopped) {
  const int signals[] = {SIGTERM, SIGHUP, SIGQUIT};
  // For each signal a game whose output is stopped at the title, and one beside it whose
  // output flows, for the same way out measured now, on this machine as it is. Once the menu
  // shows beside it, the stopped game is in the write of its menu.
  std::vector<std::unique_ptr<TmuxPane>> stopped;
  std::vector<std::unique_ptr<TmuxPane>> flowing;
  for (std::size_t k = 0; k < std::size(signals); ++k) {
    stopped.push_back(GameAtTheTitle());
    stopped.back()->SendKeys({"C-s", "x"});  // the key asks for the menu
    flowing.push_back(GameAtTheTitle());
    flowing.back()->SendKeys({"x"});
  }
  for (auto& pane : flowing) {
    ASSERT_TRUE(pane->Await([](const PaneGrid& grid) { return ShowsMenu(grid); }, kTitleWait))
        << pane->Dump();
  }
  for (std::size_t k = 0; k < std::size(signals); ++k) {
    const int signal_number = signals[k];
    SCOPED_TRACE(strsignal(signal_number));
    EXPECT_EQ(GridText(stopped[k]->Grid(), 2, 6, static_cast<int>(kTitle.size())), kTitle)
        << "the output did not stop" << stopped[k]->Dump();
    const std::optional<Millis> reference =
        TimeToEndBySignal(*flowing[k], signal_number, Millis(5000));
    ASSERT_TRUE(reference.has_value());
    const std::optional<Millis> took = TimeToEndBySignal(*stopped[k], signal_number, Millis(3000));
    ASSERT_TRUE(took.has_value()) << "still running 3 s after the signal";
    std::printf("%s: ended in %lld ms with output stopped, %lld ms flowing\n",
                strsignal(signal_number), static_cast<long long>(took->count()),
                static_cast<long long>(reference->count()));
    EXPECT_LE(*took, 2 * *reference + kAtOnce)
        << took->count() << " ms against " << reference->count() << " ms with output flowing";
    EXPECT_EQ(stopped[k]->AwaitWrappedExit(), 128 + signal_number);
    EXPECT_EQ(stopped[k]->NotRestored(), "");
  }
}

// A damaged table copied aside under a file size limit: the copy fails whole (no part of
// it is left), the program goes on and gives the terminal back at its end as always.
TEST(TerminalSignalsTest, AFileSizeLimitFailsTheCopyAsideWithoutEndingTheProgram) {
  TmuxPane pane(
      Wrapped("yes damaged | head -c 200000 > big.dat; ulimit -f 16; " +
              ProgramCommand(ProbeBinary(), "aside big.dat", "xterm-256color", "C.UTF-8")));
  ASSERT_TRUE(pane.AwaitText(24, 1, "copied")) << pane.Dump();
  EXPECT_EQ(GridText(pane.Grid(), 22, 1, 9), "not kept ") << pane.Dump();
  EXPECT_FALSE(std::filesystem::exists(pane.directory() + "/big.dat.damaged"));
  pane.SendKeys({"x"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 0);
  EXPECT_EQ(pane.NotRestored(), "");
}

// Expects `game` to end within `timeout` without spinning meanwhile.
void ExpectEndsWithoutSpinning(Watched& game, Millis timeout) {
  const Millis cpu_before = game.Cpu();
  const bool ended = game.AwaitEnd(timeout);
  const Millis used = game.Cpu() - cpu_before;
  if (!ended) game.Kill();
  EXPECT_TRUE(ended) << "still running " << timeout.count() << " ms on, " << used.count()
                     << " ms of processor time since";
  EXPECT_LT(used, Millis(250));
}

// In a session of its own the game gets no hang-up signal when its terminal goes away; it
// must end all the same, here from the question whose marker blinks between key tests.
TEST(TerminalSignalsTest, AGameWhoseTerminalHasGoneEndsWithoutSpinning) {
  TmuxPane pane("setsid -w " + QuickGame());
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  pane.SendKeys({"2"});
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players", kTitleWait)) << pane.Dump();
  Watched game(pane.ChildPid());
  ASSERT_TRUE(game.valid());
  pane.KillServer();
  ExpectEndsWithoutSpinning(game, Millis(3000));
}

// A game started in the background by a shell with job control, which then dies: the game's
// process group is orphaned, and the terminal, still there, refuses its reads (EIO) while
// the keys typed wait unread. It ends, as for a terminal that has gone.
TEST(TerminalSignalsTest, AGameLeftBehindByItsShellEndsWithoutSpinning) {
  TmuxPane pane("bash -c 'set -m; " + QuickGame() +
                " & echo $! > game.pid; "
                "until [ -e title.shown ]; do sleep 0.05; done; kill -9 $$'; "
                "echo gone > shell.gone; exec sleep 600");
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  std::ofstream(pane.directory() + "/title.shown") << "";  // the shell may die now
  const std::string gone = pane.directory() + "/shell.gone";
  ASSERT_TRUE(pane.Await([&](const PaneGrid&) { return std::filesystem::exists(gone); }));
  pid_t pid = 0;
  std::ifstream(pane.directory() + "/game.pid") >> pid;
  ASSERT_GT(pid, 0);
  Watched game(pid);
  ASSERT_TRUE(game.valid());
  pane.SendKeys({"x", "y"});
  ExpectEndsWithoutSpinning(game, kTitleWait);
}

}  // namespace
}  // namespace dalvo::testing
