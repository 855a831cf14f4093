// The title with its 6000 ms wait and the pending key; the three instruction pages.
#include <gtest/gtest.h>

#include "screens/instructions.h"
#include "screens/title.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

TEST(TitleScreen, WaitsSixSecondsThenPromptsAndLeavesTheKeyPending) {
  TestGame t;
  t.device.TypeAt(milliseconds(1000), "2");  // pressed during the wait
  TitleScreen(t.game);
  // The key arrives 1000 ms into the wait and must not shorten it; it then answers the prompt at
  // once.
  EXPECT_EQ(t.device.Elapsed(), milliseconds(6000));
  EXPECT_EQ(RowText(t.screen(), 2, 6, 41), "P C - T R I P L E - D A L V O    rev 1.05");
  EXPECT_EQ(RowText(t.screen(), 25, 28, 24), "<Press any Key to Begin>");
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(RowText(t.screen(), row), std::string(80, ' '));
  // Blank cells count too, so the whole screen has to be filled with black on grey, not just the
  // text. ASSERT stops at the first wrong cell rather than reporting up to 2000.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(t.screen().At(column, row).background, 7) << column << "," << row;
      ASSERT_EQ(t.screen().At(column, row).foreground, 0) << column << "," << row;
    }
  }
  EXPECT_EQ(t.console.ReadKey(), '2');  // the title did not take it
}

TEST(TitleScreen, ThePromptWaitsForAKeyAfterTheDelay) {
  TestGame t;
  // No key is there when the 6000 ms end, so the prompt waits another 3000 ms for this one.
  t.device.TypeAt(milliseconds(9000), "x");
  TitleScreen(t.game);
  EXPECT_EQ(t.device.Elapsed(), milliseconds(9000));
  EXPECT_EQ(RowText(t.device.LastShown(), 25, 28, 24), "<Press any Key to Begin>");
}

TEST(InstructionsScreen, ThreePagesEachTakeOneKeyAndNothingIsLeftPending) {
  TestGame t;
  t.console.SetColours(14, 0);
  // ESC gives one code and the arrow two, exactly enough for three pages. One fewer would end in
  // ScriptExhausted, one more would leave KeyAvailable true.
  t.device.Type("\x1b");
  t.device.PressExtended(kScanDown);  // two codes: the second page and the third
  InstructionsScreen(t.game);
  EXPECT_FALSE(t.console.KeyAvailable());
}

TEST(InstructionsScreen, PagesStartAtTheTopAndEndAboveTheirPrompt) {
  struct PageExpectation {
    const char* first_line;
    int last_row;
    const char* prompt;
  };
  // A nullptr skips the check of the first line. The row after last_row must be blank.
  const PageExpectation pages[] = {
      {"PC-Triple Dalvo", 22, "Press ANY key for more instructions."},
      {nullptr, 19, "Press ANY key for more instructions."},
      {nullptr, 12, "Press ANY key to get the main menu."},
  };
  for (int page = 0; page < 3; ++page) {
    TestGame t;
    t.console.SetColours(14, 0);
    // Each key turns one page, so the script runs out at the prompt of the page wanted: no key
    // stops at the first, two keys at the third. The exception is what holds that page for
    // inspection.
    t.device.Type(std::string(static_cast<std::size_t>(page), 'k'));
    EXPECT_THROW(InstructionsScreen(t.game), ScriptExhausted);
    const Screen& shown = t.device.LastShown();
    const PageExpectation& expected = pages[page];
    SCOPED_TRACE(ScreenDump(shown));
    if (expected.first_line) {
      EXPECT_EQ(RowText(shown, 1, 1, 15), expected.first_line);
    }
    EXPECT_NE(RowText(shown, expected.last_row), std::string(80, ' '));
    EXPECT_EQ(RowText(shown, expected.last_row + 1), std::string(80, ' '));
    // The longer prompt has 36 characters and the other 35, so the text read is cut to the length
    // expected.
    EXPECT_EQ(RowText(shown, 24, 10, 36).substr(0, std::string(expected.prompt).size()),
              expected.prompt);
    EXPECT_EQ(shown.At(1, 1).foreground, 14);
    EXPECT_EQ(shown.At(1, 1).background, 0);
  }
  TestGame t;
  // Two keys stop at the third page again, whose closing line stands in its last row, 12.
  t.device.Type("kk");
  EXPECT_THROW(InstructionsScreen(t.game), ScriptExhausted);
  EXPECT_EQ(RowText(t.device.LastShown(), 12, 1, 24), "Now Play Triple Dalvo!!!");
}

}  // namespace
}  // namespace dalvo
