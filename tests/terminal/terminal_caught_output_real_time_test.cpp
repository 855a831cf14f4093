// While the game owns the terminal, what a library writes to standard error never reaches
// the screen: it is shown once the terminal is given back, its control characters written
// out and its length bounded.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/real_time.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

TEST(TerminalCaughtOutputTest, ALibrarysMessageWaitsForTheTerminalToBeGivenBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer builds leave standard error alone for their reports";
#endif
  TmuxPane pane(Wrapped("env LD_PRELOAD=" + ShellQuote(DALVO_NOISY_LIBRARY) + " " +
                        GameCommand({"xterm-256color", "C.UTF-8"})));
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the library has written
  const std::string during = pane.Capture();
  EXPECT_EQ(during.find("noisy"), std::string::npos) << during;
  EXPECT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();  // not scrolled, not cleared
  pane.SendKeys({"C-c"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 255);
  const std::string after = pane.Capture();
  const auto report = after.find("triple-dalvo: while the game ran, a library wrote:");
  ASSERT_NE(report, std::string::npos) << after;
  EXPECT_NE(after.find("  noisy library: truncate() failed: File too large", report),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("  noisy library: \\x1b[2J\\x1b[31mcleared", report), std::string::npos)
      << after;
  // Of the 100,000 bytes, a line's worth at most, then how many more there were.
  EXPECT_NE(after.find(" bytes more)", report), std::string::npos) << after;
  EXPECT_LT(after.size() - report, 4000u) << after;
}

}  // namespace
}  // namespace dalvo::testing
