// What a key costs the terminal: its update, the blank under the cursor settled in its own
// colours included, reaches the terminal in one write, counted by the kernel (/proc/PID/io).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

using Clock = std::chrono::steady_clock;

long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = 0;
  while (io >> name >> value) {
    if (name == "syscw:") return value;
  }
  return -1;
}

// The write calls once they have stayed the same for 300 ms: the game waits for a key.
long SettledWriteCalls(pid_t pid) {
  long last = WriteCalls(pid);
  auto steady_since = Clock::now();
  const auto end = steady_since + std::chrono::seconds(5);
  while (Clock::now() - steady_since < Millis(300) && Clock::now() < end) {
    std::this_thread::sleep_for(Millis(20));
    const long now = WriteCalls(pid);
    if (now != last) steady_since = Clock::now();
    last = now;
  }
  return last;
}

TEST(TerminalWritesTest, AKeysUpdateIsOneWrite) {
  // Silent and unrecorded: the terminal is all the game writes to.
  TmuxPane pane(Wrapped("DALVO_SOUND=off DALVO_RECORD=0 " +
                        ProgramCommand(GameBinary(), "", "xterm-256color", "C.UTF-8")));
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  pane.SendKeys({"2"});  // the title's key is the menu's: a game
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players ", kTitleWait)) << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();
  const pid_t game = pane.ChildPid();
  // Letters echoed with the cursor on the blank after them, and one taken back.
  const struct {
    const char* key;
    const char* shown;
  } steps[] = {{"A", "A  "}, {"n", "An "}, {"BSpace", "A  "}, {"b", "Ab "}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    const long before = SettledWriteCalls(game);
    pane.SendKeys({step.key});
    ASSERT_TRUE(pane.AwaitText(12, 38, step.shown)) << pane.Dump();
    EXPECT_EQ(SettledWriteCalls(game) - before, 1);
  }
}

}  // namespace
}  // namespace dalvo::testing
