// The game binary in a real terminal (tmux): the title and the menu at their exact cells and
// colours under every common terminal type and locale, the screen centred in a larger window,
// the fold at 80 x 24, the pause below it, idle CPU, and the way out with the menu's 0.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/process_cpu.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

std::unique_ptr<TmuxPane> StartGame(const std::string& term, const std::string& locale,
                                    int width = 80, int height = 25) {
  return std::make_unique<TmuxPane>(Wrapped(ProgramCommand(GameBinary(), "", term, locale)), width,
                                    height);
}

// The game with a quick clock, for a test of what the title and the menu show.
std::unique_ptr<TmuxPane> StartQuickGame(const std::string& term, const std::string& locale) {
  return std::make_unique<TmuxPane>(
      Wrapped(WithQuickClock(ProgramCommand(GameBinary(), "", term, locale))));
}

// Every terminal type and locale shows the title and the menu legibly in the right colours;
// the menu's 0 ends the program with status 0 and gives the terminal back.
TEST(TerminalGameTest, TitleAndMenuAtTheirCellsInEveryTerminalAndLocale) {
  struct Run {
    std::string term;
    std::string locale;
    std::unique_ptr<TmuxPane> pane;
  };
  std::vector<Run> runs;
  for (const char* term :
       {"tmux-256color", "xterm-256color", "xterm", "screen", "linux", "vt100"}) {
    for (const char* locale : {"C.UTF-8", "C"})
      runs.push_back({term, locale, StartQuickGame(term, locale)});
  }
  for (Run& run : runs) {
    SCOPED_TRACE(run.term + " " + run.locale);
    TmuxPane& pane = *run.pane;
    ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << GridDump(pane.Grid());
    ASSERT_TRUE(pane.AwaitText(25, 28, kTitlePrompt, kTitleWait)) << GridDump(pane.Grid());
    PaneGrid grid = pane.Grid();
    EXPECT_EQ(GridText(grid, 10, 6, 52), "A dice game for one to four players at one keyboard.");
    // The title is black on light grey (background 15 shows as 7), every cell of it.
    EXPECT_EQ(LookMismatches(grid, 1, 1, 80, 25, ExpectedLook(run.term, 0, 15)), "")
        << pane.Capture();
    // The cursor is hidden where it means nothing (vt100 cannot hide it), and stays where
    // the screen leaves it.
    EXPECT_EQ(pane.Format("#{cursor_flag} #{cursor_x},#{cursor_y}"),
              run.term == "vt100" ? "1 51,24" : "0 51,24");
    const bool has_alternate_screen = run.term != "linux" && run.term != "vt100";
    EXPECT_EQ(pane.Format("#{alternate_on}"), has_alternate_screen ? "1" : "0");
  }
  for (Run& run : runs) run.pane->SendKeys({"x"});
  for (Run& run : runs) {
    SCOPED_TRACE(run.term + " " + run.locale);
    TmuxPane& pane = *run.pane;
    ASSERT_TRUE(pane.Await([](const PaneGrid& grid) { return ShowsMenu(grid); }))
        << GridDump(pane.Grid());
    EXPECT_EQ(LookMismatches(pane.Grid(), 1, 1, 80, 25, ExpectedLook(run.term, 14, 0)), "")
        << pane.Capture();
    EXPECT_EQ(pane.Format("#{cursor_x},#{cursor_y}"), "41,3");
    pane.SendKeys({"4"});
    EXPECT_TRUE(pane.AwaitText(12, 10, "4. Turn the sort dice function OFF (Currently ON)."))
        << GridDump(pane.Grid());
    pane.SendKeys({"0"});
    EXPECT_EQ(pane.AwaitWrappedExit(), 0);
    EXPECT_EQ(pane.NotRestored(), "");
  }
}

// A larger window shows the screen centred with black around it; 80 x 24 shows it with a
// blank row left out; below that a message says what is needed and what there is, the game
// waits with the keys typed meanwhile, and goes on when the window is large enough again. A
// resize is never a key for the game.
TEST(TerminalGameTest, ResizeCentresPausesBelowTheScreenAndKeepsKeys) {
  auto pane = StartGame("tmux-256color", "C.UTF-8", 100, 30);
  // Columns 11-90, rows 3-27 of 100 x 30.
  ASSERT_TRUE(pane->AwaitText(2 + 2, 10 + 6, kTitle)) << GridDump(pane->Grid());
  PaneGrid grid = pane->Grid();
  EXPECT_EQ(LookMismatches(grid, 11, 3, 80, 25, ExpectedLook("tmux-256color", 0, 15)), "")
      << pane->Capture();
  const Look black = ExpectedLook("tmux-256color", 7, 0);
  EXPECT_EQ(LookMismatches(grid, 1, 1, 100, 2, black), "");
  EXPECT_EQ(LookMismatches(grid, 1, 28, 100, 3, black), "");
  EXPECT_EQ(LookMismatches(grid, 1, 3, 10, 25, black), "");
  EXPECT_EQ(LookMismatches(grid, 91, 3, 10, 25, black), "");
  EXPECT_EQ(GridText(grid, 1, 1, 100), std::string(100, ' '));
  // The cursor stands behind the title's last line (column 54, row 18), moved with the screen.
  EXPECT_EQ(pane->Format("#{cursor_flag} #{cursor_x},#{cursor_y}"), "0 63,19");

  // A resize during the title's delay repaints the screen at once, centred anew.
  pane->Resize(120, 40);
  EXPECT_TRUE(pane->AwaitText(2 + 7, 20 + 6, kTitle)) << GridDump(pane->Grid());
  EXPECT_EQ(pane->Format("#{cursor_x},#{cursor_y}"), "73,24");
  pane->Resize(100, 30);

  ASSERT_TRUE(pane->AwaitText(27, 38, kTitlePrompt, kTitleWait)) << GridDump(pane->Grid());
  pane->SendKeys({"1"});  // the title's key reaches the menu
  ASSERT_TRUE(pane->AwaitText(24 + 2, 10 + 10, "Press ANY key for more instructions."))
      << GridDump(pane->Grid());
  const std::string first_page = GridText(pane->Grid(), 1 + 2, 11, 80);

  // One row short, the page goes on without its blank row 25.
  pane->Resize(80, 24);
  EXPECT_TRUE(pane->Await([&](const PaneGrid& g) {
    return g.size() == 24 && GridText(g, 1, 1, 80) == first_page &&
           GridText(g, 24, 10, 36) == "Press ANY key for more instructions.";
  })) << GridDump(pane->Grid());
  // Below that, a message, with a word on tmux's status line (the pane runs in tmux).
  pane->Resize(80, 23);
  EXPECT_TRUE(pane->Await([](const PaneGrid& g) {
    return GridText(g, 10, 21, 39) == "Please make the window at least 80 x 24" &&
           GridText(g, 11, 33, 15) == "(it is 80 x 23)" &&
           GridText(g, 13, 23, 36) == "In tmux the status line takes a row:" &&
           GridText(g, 14, 22, 38) == "set -g status off, or a larger window.";
  })) << GridDump(pane->Grid());
  // With tmux's status line off, the word on it is left out.
  const std::string tmux = "tmux -S " + pane->Format("#{socket_path}");
  ASSERT_EQ(std::system((tmux + " set-option -g status off").c_str()), 0);
  pane->Resize(80, 22);
  EXPECT_TRUE(pane->Await([](const PaneGrid& g) {
    bool hint = false;
    for (int row = 1; row <= 22; ++row)
      hint = hint || GridText(g, row, 1, 80).find("tmux") != std::string::npos;
    return GridText(g, 12, 33, 15) == "(it is 80 x 22)" && !hint;
  })) << GridDump(pane->Grid());
  ASSERT_EQ(std::system((tmux + " set-option -g status on").c_str()), 0);
  pane->SendKeys({"x"});  // turns the page once the game goes on
  pane->Resize(60, 10);
  EXPECT_TRUE(pane->Await([](const PaneGrid& g) {
    return GridText(g, 3, 11, 39) == "Please make the window at least 80 x 24" &&
           GridText(g, 4, 23, 15) == "(it is 60 x 10)";
  })) << GridDump(pane->Grid());

  pane->Resize(80, 25);
  // Page 2, as the resizes never reached the game and the typed key was kept.
  EXPECT_TRUE(pane->Await([&](const PaneGrid& g) {
    return GridText(g, 1, 1, 80) != first_page &&
           GridText(g, 1, 1, 69) ==
               "Triple Dalvo plays much like the dice game you may know from the box.";
  })) << GridDump(pane->Grid());
  EXPECT_EQ(pane->Format("#{cursor_flag}"), "0");  // hidden, as before the message
  pane->SendKeys({"x"});
  pane->SendKeys({"x"});  // page 3, then the menu
  ASSERT_TRUE(pane->Await([](const PaneGrid& g) { return ShowsMenu(g); }))
      << GridDump(pane->Grid());
  EXPECT_EQ(LookMismatches(pane->Grid(), 1, 1, 80, 25, ExpectedLook("tmux-256color", 14, 0)), "");
}

// Waiting for a key or sleeping, the program takes no noticeable CPU time; the break key at
// the menu's key wait ends it at once with 255.
TEST(TerminalGameTest, IdleInTheTitleDelayAndAtTheMenuThenTheBreakKey) {
  auto pane = StartGame("tmux-256color", "C.UTF-8");
  ASSERT_TRUE(pane->AwaitText(2, 6, kTitle)) << GridDump(pane->Grid());
  const pid_t pid = pane->ChildPid();
  const long at_title = ProcessCpuTicks(pid).value();
  std::this_thread::sleep_for(Millis(2000));  // measuring a span of time, not waiting
  const long after_title = ProcessCpuTicks(pid).value();
  ASSERT_TRUE(pane->AwaitText(25, 28, kTitlePrompt, kTitleWait));
  pane->SendKeys({"x"});
  ASSERT_TRUE(pane->Await([](const PaneGrid& g) { return ShowsMenu(g); }));
  const long at_menu = ProcessCpuTicks(pid).value();
  std::this_thread::sleep_for(Millis(2000));
  const long after_menu = ProcessCpuTicks(pid).value();
  // Clock ticks of 10 ms: 2 ticks in 2 s is 1 % of a core.
  EXPECT_LE(after_title - at_title, 2);
  EXPECT_LE(after_menu - at_menu, 2);

  // The break key at a key wait ends the program at once.
  const auto took = pane->TimeToEnd([&](pid_t, pid_t) { pane->SendKeys({"C-c"}); });
  ASSERT_TRUE(took.has_value()) << "still running" << pane->Dump();
  EXPECT_EQ(pane->AwaitWrappedExit(), 255);
  EXPECT_LT(*took, kAtOnce) << took->count() << " us";
  EXPECT_EQ(pane->NotRestored(), "");
}

}  // namespace
}  // namespace dalvo::testing
