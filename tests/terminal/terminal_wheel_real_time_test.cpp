// The mouse wheel plays nothing. Terminals with alternate scroll (VTE, konsole, kitty,
// alacritty) turn the wheel into arrow keys in the alternate screen: the game turns the mode
// off while it has the terminal, and on again after, except in xterm, where it is off unless
// asked for. st's wheel sends Ctrl-Y and Ctrl-E, which make no keys.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

constexpr int kProbeKeysRow = 22;
constexpr int kProbeStatusRow = 24;

std::string ProbeKeys(const PaneGrid& grid) {
  std::string line = GridText(grid, kProbeKeysRow, 1, 80);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

TEST(TerminalWheelTest, StsWheelMakesNoKeys) {
  TmuxPane pane(ProgramCommand(ProbeBinary(), "keys", "xterm-256color", "C.UTF-8"));
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) { return ProbeKeys(grid) == "keys:"; }))
      << pane.Dump();
  // Three notches up and down, then Shift with the wheel (Shift+PgUp, Shift+PgDn).
  pane.SendKeys({"x"});
  pane.SendHex({"19", "19", "19", "05", "05", "05"});
  pane.SendHex({"1b", "5b", "35", "3b", "32", "7e", "1b", "5b", "36", "3b", "32", "7e"});
  pane.SendKeys({"y"});
  EXPECT_TRUE(pane.Await([](const PaneGrid& grid) { return ProbeKeys(grid) == "keys: 120 121"; }))
      << ProbeKeys(pane.last());
}

// What the game writes to the terminal, as script(1) logs it: alternate scroll off right
// after the alternate screen is taken, and on again after it is left.
TEST(TerminalWheelTest, AlternateScrollIsOffWhileTheGameHasTheTerminal) {
  const std::string off = "\x1b[?1007l";
  const std::string on = "\x1b[?1007h";
  const struct {
    const char* term;
    const char* environment;
    bool turned_off;
  } cases[] = {
      {"xterm-256color", "", true},
      {"tmux-256color", "", true},
      {"xterm-256color", "XTERM_VERSION='XTerm(379)' ", false},  // off unless asked for
      {"linux", "", false},                                      // no alternate screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.environment);
    const std::string probe = "env " + std::string(c.environment) +
                              ProgramCommand(ProbeBinary(), "fail", c.term, "C.UTF-8");
    TmuxPane pane(Wrapped("script -q -f -e -c " + ShellQuote(probe) + " raw.log"));
    ASSERT_TRUE(pane.AwaitText(kProbeStatusRow, 1, "ready")) << pane.Dump();
    const std::string during = ReadBytes(pane.directory() + "/raw.log");
    pane.SendKeys({"a"});
    ASSERT_EQ(pane.AwaitWrappedExit(), 7) << pane.Dump();
    const std::string output = ReadBytes(pane.directory() + "/raw.log");
    const std::size_t taken = output.find("\x1b[?1049h");
    const std::size_t left = output.rfind("\x1b[?1049l");
    if (!c.turned_off) {
      EXPECT_EQ(output.find("\x1b[?1007"), std::string::npos);
      continue;
    }
    ASSERT_NE(taken, std::string::npos);
    ASSERT_NE(left, std::string::npos);
    const std::size_t turned_off = output.find(off);
    ASSERT_NE(turned_off, std::string::npos);
    EXPECT_GT(turned_off, taken);
    EXPECT_LT(turned_off, taken + 20) << "right after the alternate screen";
    EXPECT_EQ(during.find(on), std::string::npos) << "on again before the end";
    EXPECT_NE(output.find(on, left), std::string::npos) << "on again at the end";
  }
}

}  // namespace
}  // namespace dalvo::testing
