// The real game in a real terminal (tmux) with score files that are no small table: what
// cannot hold one (a FIFO, a device, a file far longer than a table, sparse or not) is
// refused at once with a message and its status; a file another program holds locked never
// keeps Ctrl-C, SIGTERM or SIGHUP from ending the game within a tenth of a second, with the
// terminal given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "highscores/file_error.h"
#include "highscores/file_support.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

// The game started in a pane of its own once `make` has put the score file in place. Its
// clock is quick: the load and the lock wait keep real time, the title's delay passes soon.
std::unique_ptr<TmuxPane> StartWithScoreFile(const std::function<void(const std::string&)>& make,
                                             Witness witness = Witness::kIdle) {
  auto pane = std::make_unique<TmuxPane>(Wrapped(
      "read _; " + WithQuickClock(ProgramCommand(GameBinary(), "", "xterm-256color", "C.UTF-8")),
      witness));
  make(pane->directory() + "/3dviscor.dat");
  pane->SendKeys({"Enter"});
  return pane;
}

// The pane's rows as one text, as a long message wraps over them.
std::string PaneText(TmuxPane& pane) {
  const PaneGrid grid = pane.Grid();
  std::string text;
  for (int row = 1; row <= 25; ++row) text += GridText(grid, row, 1, 80);
  return text;
}

void Sparse(const std::string& path, off_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

const std::string kTooLong =
    ": entry 1, line 1: the file goes on far longer than a table (error 106); ";

TEST(TerminalScoreFileTest, FilesThatCannotHoldTheTableAreRefusedAtOnce) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string refusal;  // after "3dviscor.dat in DIRECTORY"
    int status = kNotAFileError;
    std::string tried = "use";
  } cases[] = {
      {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
       ": it is a FIFO (named pipe), not a regular file (error 107); "},
      {"link to /dev/zero",
       [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
       " (a link to /dev/zero): it is a character device, not a regular file (error 107); "},
      // Read no further than the most a table may hold, however large.
      {"64 GiB sparse file", [](const std::string& path) { Sparse(path, off_t{64} << 30); },
       kTooLong, kMalformedScoreError, "read"},
      {"name line of 100 MiB",
       [](const std::string& path) { WriteBytes(path, std::string(100 << 20, 'A') + "\r\n5\r\n"); },
       kTooLong, kMalformedScoreError, "read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto pane = StartWithScoreFile(c.make);
    EXPECT_EQ(pane->AwaitWrappedExit(Millis(1000)), c.status);
    EXPECT_EQ(pane->NotRestored(), "");
    const std::string message =
        "triple-dalvo: cannot " + c.tried + " 3dviscor.dat in " + pane->directory() + c.refusal;
    EXPECT_NE(PaneText(*pane).find(message), std::string::npos) << GridDump(pane->Grid());
  }
}

struct InterruptedEnding {
  const char* what;
  std::function<void(TmuxPane&, pid_t game, pid_t witness)> send;
  int status;
};

const InterruptedEnding kInterruptedEndings[] = {
    {"Ctrl-C", [](TmuxPane& pane, pid_t, pid_t) { pane.SendKeys({"C-c"}); }, 255},
    {"SIGTERM",
     [](TmuxPane&, pid_t game, pid_t witness) { kill(witness, SIGTERM), kill(game, SIGTERM); },
     128 + SIGTERM},
    {"SIGHUP",
     [](TmuxPane&, pid_t game, pid_t witness) { kill(witness, SIGHUP), kill(game, SIGHUP); },
     128 + SIGHUP},
};

struct LoadCase {
  const char* what;
  std::function<void(const std::string&)> make;
  bool still_loading;  // after half a second: the title has not appeared yet
};

// Each ending in a game of its own, one game at a time so that a busy game shares the
// processors with its witness alone of this test's: half a second after the start, the
// ending is timed from the moment it reaches the game, the end of a busy witness beside it
// that the same ending ends, so that the time a loaded machine takes to give a busy program
// the processor is not counted.
void ExpectEndingsAtOnce(const LoadCase& c) {
  SCOPED_TRACE(c.what);
  for (const InterruptedEnding& ending : kInterruptedEndings) {
    SCOPED_TRACE(ending.what);
    const std::unique_ptr<TmuxPane> started = StartWithScoreFile(c.make, Witness::kBusy);
    TmuxPane& pane = *started;
    std::this_thread::sleep_for(Millis(500));
    if (c.still_loading) {
      EXPECT_EQ(PaneText(pane).find("T R I P L E"), std::string::npos) << GridDump(pane.Grid());
    }
    const auto took =
        pane.TimeToEnd([&](pid_t game, pid_t witness) { ending.send(pane, game, witness); });
    ASSERT_TRUE(took.has_value()) << "still running" << pane.Dump();
    std::printf("%s, %s: ended in %.1f ms\n", c.what, ending.what, took->count() / 1000.0);
    EXPECT_EQ(pane.AwaitWrappedExit(), ending.status);
    EXPECT_LT(*took, kAtOnce) << took->count() << " us";
    EXPECT_EQ(pane.NotRestored(), "");
  }
}

// Another program holds the file locked (as a save of another copy would, for ever): the
// load waits for it, and the endings still end the wait.
TEST(TerminalScoreFileTest, AFileLockedByAnotherProgramLetsTheGameEndAtOnce) {
  std::vector<int> locks;
  ExpectEndingsAtOnce({"locked file",
                       [&](const std::string& path) {
                         WriteBytes(path, "Ann\r\n5\r\n");
                         const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                         ASSERT_EQ(flock(fd, LOCK_EX), 0);
                         locks.push_back(fd);
                       },
                       true});
  for (const int fd : locks) close(fd);
}

// Half a second into the wait the bottom row says why nothing happens and how to leave; the
// game goes on once the lock is given up.
TEST(TerminalScoreFileTest, ALockHeldAtStartUpIsToldOnTheScreen) {
  int lock = -1;
  auto pane = StartWithScoreFile([&](const std::string& path) {
    WriteBytes(path, "Ann\r\n5\r\n");
    lock = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
  });
  const std::string notice =
      "3dviscor.dat is in use by another program: waiting (Ctrl-C ends the game).";
  EXPECT_TRUE(pane->AwaitText(25, 1, notice, Millis(3000))) << GridDump(pane->Grid());
  close(lock);
  EXPECT_TRUE(pane->AwaitText(2, 6, kTitle)) << GridDump(pane->Grid());
  EXPECT_EQ(PaneText(*pane).find(notice), std::string::npos) << GridDump(pane->Grid());
  pane->SendKeys({"0"});  // the menu's quit choice, once the title is over
  EXPECT_EQ(pane->AwaitWrappedExit(kTitleWait), 0);
}

}  // namespace
}  // namespace dalvo::testing
