// The harness's reading of captured cells: colours carry over line ends, UTF-8 is one cell.
#include "terminal/pane_capture.h"

#include <gtest/gtest.h>

namespace dalvo::testing {
namespace {

TEST(TerminalPaneTest, CaptureKeepsColoursAcrossLinesAndReadsUtf8) {
  const PaneGrid grid =
      ParseCapture("\033[30m\033[47mab\n\033[1m\xE2\x95\x94\033[0m \033[93;44mc\n");
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(GridText(grid, 1, 1, 2), "ab");
  EXPECT_EQ(grid[1][0].text, "\xE2\x95\x94");
  EXPECT_EQ(grid[1][0].foreground, 0);  // carried over the line end
  EXPECT_EQ(grid[1][0].background, 7);
  EXPECT_TRUE(grid[1][0].bold);
  EXPECT_EQ(grid[1][1].foreground, -1);
  EXPECT_EQ(grid[1][2].foreground, 11);
  EXPECT_EQ(grid[1][2].background, 4);
}

}  // namespace
}  // namespace dalvo::testing
