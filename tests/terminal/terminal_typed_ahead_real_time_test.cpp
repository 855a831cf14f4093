// Keys typed ahead in a real terminal (tmux), as players type them: ESC followed at once by
// other keys is ESC and then those keys, wherever the game reads them, and bytes that make
// no key leave a game in progress going.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/game_pane.h"
#include "terminal/play_screens.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {
namespace {

bool AnyDieThrown(const PaneGrid& grid, bool utf8) {
  for (int face : FacesShown(grid, utf8)) {
    if (face >= 1) return true;
  }
  return false;
}

// From the menu to the first re-roll of a one-player game of `name`.
void ToFirstReRoll(GamePane& pane, const std::string& name) {
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players ", kTitleWait)) << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();
  pane.SendKeys({name, "Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 8, kRollPrompt)) << pane.Dump();
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.AwaitText(16, 6, kReRollPrompt)) << pane.Dump();
}

bool DieMarked(GamePane& pane, int die) {
  return pane.Await([&](const PaneGrid& grid) {
    return DieLookProblems(grid, pane.terminal().term, die, true, true).empty();
  });
}

// A one-player game: its first turn played, its second abandoned with ESC during the throw;
// then a second game abandoned with ESC in its first re-roll. The key behind each ESC is 5,
// which would mark die 5 if the ESC were lost and which the menu ignores.
void PlayWithKeysTypedAhead(const Terminal& terminal) {
  GamePane pane(terminal);
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  pane.SendKeys({"2"});  // read by the menu behind the title
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players ", kTitleWait)) << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();

  // At the name prompt, ESC and letters in one write: the line is erased, the letters typed.
  pane.SendKeys({"Zed"});
  ASSERT_TRUE(pane.AwaitText(12, 38, "Zed")) << pane.Dump();
  pane.SendHex({"1b", "41", "6e", "6e"});
  EXPECT_TRUE(pane.Await([](const PaneGrid& grid) {
    return Trimmed(GridText(grid, 12, 38, 20)) == "Ann";
  })) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 8, kRollPrompt)) << pane.Dump();
  EXPECT_EQ(GridText(pane.last(), 6, 1, 4), "Ann ") << pane.Dump();

  // 300 bytes that make no key (a Latin-1 e acute, 0xFF, a lone continuation byte and a lone
  // lead byte, by turns) in the selection: the game goes on and the digit behind them marks
  // its die.
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.AwaitText(16, 6, kReRollPrompt)) << pane.Dump();
  std::vector<std::string> stray;
  for (int round = 0; round < 75; ++round) stray.insert(stray.end(), {"e9", "ff", "80", "c3"});
  pane.SendHex(stray);
  pane.SendKeys({"3"});
  ASSERT_TRUE(DieMarked(pane, 3)) << pane.Dump();

  // The arrows still move the highlight, an arrow behind an ESC too (ESC does nothing there).
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(12, 32, "2")) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 1, kPlacePrompt)) << pane.Dump();
  const std::string& term = terminal.term;
  pane.SendHex(ArrowBytes('A', false));
  EXPECT_TRUE(pane.Await([&](const PaneGrid& grid) {
    return GreyCells(grid, term) == CellPlace(39);
  })) << CellsText(GreyCells(pane.last(), term))
      << pane.Dump();
  std::vector<std::string> escape_then_down = {"1b"};
  for (const std::string& byte : ArrowBytes('B', true)) escape_then_down.push_back(byte);
  pane.SendHex(escape_then_down);
  EXPECT_TRUE(pane.Await([&](const PaneGrid& grid) {
    return GreyCells(grid, term) == CellPlace(1);
  })) << CellsText(GreyCells(pane.last(), term))
      << pane.Dump();

  // ESC and 5 pressed while the second turn's throw is still animating (it lasts 300 ms or
  // more): the game is abandoned once the throw ends. Should a loaded machine show the
  // selection first, the ESC is still typed ahead of the 5 and must still abandon it.
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) {
    return GridText(grid, 16, 8, 13) == kRollPrompt && Trimmed(GridText(grid, 9, 32, 3)) == "2";
  })) << pane.Dump();
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.Await([&](const PaneGrid& grid) { return AnyDieThrown(grid, pane.utf8()); }))
      << pane.Dump();
  pane.SendKeys({"Escape"});
  pane.SendKeys({"5"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) { return ShowsMenu(grid); })) << pane.Dump();

  // ESC and 5 in one write in the selection, after a die was marked: abandoned at once.
  pane.SendKeys({"2"});
  ToFirstReRoll(pane, "Eve");
  if (::testing::Test::HasFatalFailure()) return;
  pane.SendKeys({"3"});
  ASSERT_TRUE(DieMarked(pane, 3)) << pane.Dump();
  pane.SendHex({"1b", "35"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) { return ShowsMenu(grid); })) << pane.Dump();

  pane.SendKeys({"0"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 0) << pane.Dump();
  EXPECT_EQ(pane.NotRestored(), "");
}

TEST(TerminalTypedAheadTest, EscapeThenOtherKeysAndStrayBytesInAGame) {
  PlayAtOnce({{"xterm-256color", "C.UTF-8"}, {"xterm", "C"}}, PlayWithKeysTypedAhead);
}

}  // namespace
}  // namespace dalvo::testing
