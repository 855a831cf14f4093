// The menu's texts, choices and pending keys, and the program's start and quit.
#include "flow/main_menu.h"

#include <gtest/gtest.h>

#include "flow/program.h"
#include "highscores/file_support.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

// Drives the menu, and the whole program around it, with scripted keys and reads the results off
// the screen, the game state and the score file. When the code wants a key and the script has run
// dry, ScriptExhausted is thrown, so a test that ends at a waiting screen expects that exception
// and then examines the screen last shown. The keys have to be typed before the call, since
// control comes back only by a return or a throw.
const char* const kSortOn = "4. Turn the sort dice function OFF (Currently ON).";
const char* const kSortOff = "4. Turn the sort dice function ON (Currently OFF).";

void ExpectMenu(const Screen& screen, const char* sort_line) {
  SCOPED_TRACE(ScreenDump(screen));
  EXPECT_EQ(RowText(screen, 4, 10, 32), "Enter the number of your choice:");
  EXPECT_EQ(RowText(screen, 6, 10, 16), "1. Instructions.");
  EXPECT_EQ(RowText(screen, 8, 10, 20), "2. Play Triple Dalvo");
  EXPECT_EQ(RowText(screen, 10, 10, 30), "3. Display Top Twenty Scorers.");
  // Both sort lines are 50 characters long, so one width compares either of them in full.
  EXPECT_EQ(RowText(screen, 12, 10, 50), sort_line);
  EXPECT_EQ(RowText(screen, 14, 10, 17), "0. Ends the Game.");
  // The prompt fills columns 10 to 41 (10 + 32 - 1), so the cursor waits in column 42, right
  // behind it.
  EXPECT_EQ(screen.TextCursorColumn(), 42);
  EXPECT_EQ(screen.TextCursorRow(), 4);
  EXPECT_EQ(screen.At(10, 4).foreground, 14);
  EXPECT_EQ(screen.At(10, 4).background, 0);
}

TEST(MainMenu, OtherKeysChangeNothing) {
  TestGame t;
  // The literal is split because a hex escape takes in every hex digit after it: joined, \x1b9
  // would be one escape, not ESC and then 9.
  t.device.Type(
      "a\r\x1b"
      "9");
  t.device.PressExtended(kScanUp);
  EXPECT_THROW(MainMenu(t.game), ScriptExhausted);
  ExpectMenu(t.device.LastShown(), kSortOff);
}

TEST(MainMenu, FourTogglesTheSortSwitch) {
  struct Case {
    Integer start, after_one, after_two;
  };
  // A value above 0 counts as on and turns to 0; 0 or less counts as off and turns to 1. So 3 goes
  // to 0, then 1, and -2 goes to 1, then 0.
  for (Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{3, 0, 1}, Case{-2, 1, 0}}) {
    TestGame t;
    t.state.SortDiceOption = c.start;
    t.device.Type("4");
    EXPECT_THROW(MainMenu(t.game), ScriptExhausted);
    EXPECT_EQ(t.state.SortDiceOption, c.after_one);
    ExpectMenu(t.device.LastShown(), c.after_one > 0 ? kSortOn : kSortOff);
    t.device.Type("4");
    EXPECT_THROW(MainMenu(t.game), ScriptExhausted);
    EXPECT_EQ(t.state.SortDiceOption, c.after_two);
  }
}

TEST(MainMenu, PlayAndQuitReturnWithTheScreenCleared) {
  for (char choice : {'2', '0'}) {
    TestGame t;
    t.device.Type(std::string(1, choice));
    MainMenu(t.game);
    EXPECT_EQ(t.state.QuitRequested, choice == '0');
    EXPECT_EQ(RowText(t.screen(), 4), std::string(80, ' '));
    EXPECT_FALSE(t.console.KeyAvailable());
  }
}

TEST(MainMenu, InstructionsTakeTheirOwnKeysThenTheMenuReturns) {
  TestGame t;
  t.device.Type("1abc");
  EXPECT_THROW(MainMenu(t.game), ScriptExhausted);
  ExpectMenu(t.device.LastShown(), kSortOff);
}

TEST(Program, AnyCommandLineWordTurnsSortingOn) {
  for (int words : {0, 1, 2}) {
    TestGame t;
    t.device.Type("x");  // ends the title, then is dropped by the menu
    EXPECT_THROW(RunProgram(t.game, words), ScriptExhausted);
    ExpectMenu(t.device.LastShown(), words > 0 ? kSortOn : kSortOff);
  }
}

TEST(Program, TheKeyThatEndsTheTitleIsTheMenusFirstChoice) {
  TestGame t;
  // One key does both jobs: if the title used it up, the menu would find none and RunProgram would
  // throw instead of returning 0.
  t.device.Type("0");
  EXPECT_EQ(RunProgram(t.game, 0), 0);
  EXPECT_EQ(t.device.Elapsed(), std::chrono::milliseconds(6000));
  EXPECT_EQ(RowText(t.screen(), 4), std::string(80, ' '));
  EXPECT_EQ(t.screen().At(1, 1).background, 0);
}

TEST(Program, TheTableFileIsCreatedBeforeTheTitleShows) {
  TestGame t;
  EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);  // stopped at the title
  EXPECT_EQ(RowText(t.device.LastShown(), 25, 28, 24), "<Press any Key to Begin>");
  std::string expected;
  for (int entry = 1; entry <= 20; ++entry) expected += std::string(20, ' ') + "\r\n0\r\n";
  EXPECT_EQ(testing::ReadBytes(t.game.high_score_path), expected);
}

TEST(Program, TheKeyClosingTheTopTwentyIsTheMenusNextChoice) {
  TestGame t;
  // The first 3 ends the title and opens the table, and ENTER closes it.
  t.device.Type("3\r3");  // ENTER is dropped by the menu; 3 shows the table again
  EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);
  EXPECT_EQ(RowText(t.device.LastShown(), 1, 1, 40), "T H E  T O P  T W E N T Y  S C O R E R S");

  TestGame u;
  u.device.Type("3\r32");  // 2 closes the table and starts player entry at once
  EXPECT_THROW(RunProgram(u.game, 0), ScriptExhausted);
  EXPECT_EQ(RowText(u.device.LastShown(), 10, 10, 17), "How many Players ");
}

}  // namespace
}  // namespace dalvo
