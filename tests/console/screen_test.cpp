// The screen model's placement, colour, write and scroll rules.
#include "console/screen.h"

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;

TEST(Screen, PlacementOutsideTheScreenLeavesTheCursorWhereItWas) {
  Screen screen;
  screen.PlaceCursor(10, 6);
  // The first four pairs each step just past one bound. Starting at 10, 6 tells an ignored call
  // from a clamped one, which for 81, 1 would leave 80, 1.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {8, 32}, {-1, -1}}) {
    screen.PlaceCursor(column, row);
    EXPECT_EQ(screen.TextCursorColumn(), 10) << column << "," << row;
    EXPECT_EQ(screen.TextCursorRow(), 6) << column << "," << row;
  }
  screen.PlaceCursor(80, 25);
  EXPECT_EQ(screen.TextCursorColumn(), 80);
  EXPECT_EQ(screen.TextCursorRow(), 25);
}

TEST(Screen, BackgroundKeepsItsLowThreeBitsAndColoursStaySet) {
  Screen screen;
  screen.SetForeground(14);
  // 15 is binary 1111, so its low three bits give 7; the foreground keeps its fourth bit, as 14
  // comes back whole below.
  screen.SetBackground(15);
  EXPECT_EQ(screen.Background(), 7);
  screen.PlaceCursor(3, 2);
  screen.Write("ab");
  screen.PlaceCursor(1, 3);
  screen.WriteChar('c');
  for (auto [column, row] : {std::pair{3, 2}, {4, 2}, {1, 3}}) {
    EXPECT_EQ(screen.At(column, row).foreground, 14);
    EXPECT_EQ(screen.At(column, row).background, 7);
  }
}

TEST(Screen, WritesLeaveTheCursorBehindTheTextAndWrapAtColumn80) {
  Screen screen;
  screen.PlaceCursor(78, 3);
  // Columns 78 to 80 take a, b and c; d wraps to column 1 of row 4, which leaves the cursor at
  // column 2, where the number then starts.
  screen.Write("abcd");
  EXPECT_EQ(RowText(screen, 3, 78), "abc");
  EXPECT_EQ(RowText(screen, 4, 1, 1), "d");
  EXPECT_EQ(screen.TextCursorColumn(), 2);
  EXPECT_EQ(screen.TextCursorRow(), 4);
  screen.WriteNumber(-35);
  EXPECT_EQ(RowText(screen, 4, 1, 4), "d-35");
  screen.WriteNumber(0);
  EXPECT_EQ(RowText(screen, 4, 1, 5), "d-350");
}

TEST(Screen, ClearFillsWithTheCurrentBackgroundAndHomesTheCursor) {
  Screen screen;
  screen.Write("junk");
  screen.PlaceCursor(40, 20);
  screen.SetForeground(0);
  screen.SetBackground(15);
  screen.Clear();
  EXPECT_EQ(screen.TextCursorColumn(), 1);
  EXPECT_EQ(screen.TextCursorRow(), 1);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The blanks take the current foreground too, here 0. The assertion ends the test at the
      // first wrong cell instead of reporting up to 2000.
      ASSERT_EQ(screen.At(column, row), (ScreenCell{' ', 0, 7})) << column << "," << row;
    }
  }
}

TEST(Screen, LineBreakOnTheLastRowScrollsTheScreenUp) {
  Screen screen;
  // The marker stands on row 2 because a scroll drops row 1; one line up, it must turn up on row
  // 1.
  screen.PlaceCursor(1, 2);
  screen.Write("second");
  screen.PlaceCursor(5, 25);
  screen.Write("last");
  screen.LineBreak();
  EXPECT_EQ(RowText(screen, 1, 1, 6), "second");
  EXPECT_EQ(RowText(screen, 24, 5, 4), "last");
  EXPECT_EQ(RowText(screen, 25), std::string(80, ' '));
  EXPECT_EQ(screen.TextCursorColumn(), 1);
  EXPECT_EQ(screen.TextCursorRow(), 25);
}

}  // namespace
}  // namespace dalvo
