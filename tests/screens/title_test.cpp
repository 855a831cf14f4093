// The title with its 6000 ms wait and the pending key.
#include "screens/title.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace dalvo {
namespace {

using std::chrono::milliseconds;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

// The key arrives at 1000 ms, yet the elapsed time must still be 6000, so early typing doesn't
// shorten the wait. That same key then satisfies the prompt, which only looks for a key and
// doesn't read it.
TEST(TitleScreen, WaitsSixSecondsThenPromptsAndLeavesTheKeyPending) {
  TestGame t;
  t.device.TypeAt(milliseconds(1000), "2");  // pressed during the wait
  TitleScreen(t.game);
  EXPECT_EQ(t.device.Elapsed(), milliseconds(6000));
  EXPECT_EQ(RowText(t.screen(), 2, 6, 41), "P C - T R I P L E - D A L V O    rev 1.05");
  EXPECT_EQ(RowText(t.screen(), 25, 28, 24), "<Press any Key to Begin>");
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(RowText(t.screen(), row), std::string(80, ' '));
  for (int row = 1; row <= 25; ++row) {
    // ASSERT stops at the first wrong cell, where EXPECT could report up to 2000 of them. At takes
    // the column first, unlike RowText.
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(t.screen().At(column, row).background, 7) << column << "," << row;
      ASSERT_EQ(t.screen().At(column, row).foreground, 0) << column << "," << row;
    }
  }
  EXPECT_EQ(t.console.ReadKey(), '2');  // the title did not take it
}

// The key comes 3000 ms after the fixed wait ends, so returning at 9000 shows that the prompt
// itself blocks until a key is there.
TEST(TitleScreen, ThePromptWaitsForAKeyAfterTheDelay) {
  TestGame t;
  t.device.TypeAt(milliseconds(9000), "x");
  TitleScreen(t.game);
  EXPECT_EQ(t.device.Elapsed(), milliseconds(9000));
  EXPECT_EQ(RowText(t.device.LastShown(), 25, 28, 24), "<Press any Key to Begin>");
}

}  // namespace
}  // namespace dalvo
