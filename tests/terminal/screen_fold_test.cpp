// Which row of the 80 x 25 screen a window of 24 rows leaves out, and the screen without it.
#include "terminal/screen_fold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace dalvo {
namespace {

// A screen in yellow on black with text on every row but `blank_rows`, and `extra` drawn
// over it; the cursor on row 1 unless `extra` moves it.
Screen Drawn(const std::vector<int>& blank_rows, const std::function<void(Screen&)>& extra = {}) {
  Screen screen;
  screen.SetForeground(14);
  screen.SetBackground(0);
  screen.Clear();
  for (int row = 1; row <= kScreenRows; ++row) {
    if (std::find(blank_rows.begin(), blank_rows.end(), row) != blank_rows.end()) continue;
    // Each filled row holds 10 or 11 characters besides its spaces ("textofrow7", "textofrow12"),
    // so a case that wants a row with fewer has to draw over one.
    screen.PlaceCursor(10, row);
    screen.Write("text of row " + std::to_string(row));
  }
  screen.PlaceCursor(1, 1);
  if (extra) extra(screen);
  return screen;
}

// Leaves the cursor behind the text and uses the colours set last, so a case that means neither
// must put them back.
void WriteAt(Screen& screen, int column, int row, const std::string& text) {
  screen.PlaceCursor(column, row);
  screen.Write(text);
}

TEST(ScreenFoldTest, LeavesOutARowThatLosesNothing) {
  const auto rule_rows = [](Screen& screen) {
    for (int row : {3, 21}) {
      // Spaces over the full width first, or the text from Drawn would still stand beside the
      // hyphens.
      WriteAt(screen, 1, row, std::string(80, ' '));
      WriteAt(screen, 53, row, "--       --       --");
    }
    WriteAt(screen, 1, 22, std::string(80, ' '));
    WriteAt(screen, 47, 22, "1 -    3   -");  // hyphens beside text: no rule row
    // Row 22 has 4 characters and the rule rows 6, and it is nearer the bottom. With the cursor
    // off it, only its digits can be why 21 is expected.
    screen.PlaceCursor(1, 1);
  };
  const struct {
    const char* what;
    Screen screen;
    // The row left out last time, 0 for none. With 5, row 3 is 2 away and row 20 is 15 away, so 3
    // wins; with 12, rows 10 and 14 are both 2 away.
    int previous;
    int expected;
  } cases[] = {
      {"the one blank row", Drawn({7}), 0, 7},
      {"at the start, the blank row nearest the bottom", Drawn({3, 20}), 0, 20},
      {"the blank row nearest the one left out before", Drawn({3, 20}), 5, 3},
      {"on a tie, the lower one", Drawn({10, 14}), 12, 14},
      {"the row left out before, while it is still blank", Drawn({3, 20}), 3, 3},
      {"without a blank row, a row of rules only", Drawn({}, rule_rows), 0, 21},
      {"a row of rules kept though a blank row came", Drawn({10}, rule_rows), 3, 3},
      {"a blank row beats a nearer row of rules", Drawn({10}, rule_rows), 22, 10},
      {"never the cursor's row", Drawn({24, 25}, [](Screen& screen) { screen.PlaceCursor(5, 25); }),
       0, 24},
      {"never a highlighted cell",
       Drawn({24, 25},
             [](Screen& screen) {
               screen.SetBackground(7);
               WriteAt(screen, 40, 25, " ");
               // Away from row 25, so that the highlight alone rules that row out, although it was
               // the one left out before.
               screen.PlaceCursor(1, 1);
             }),
       25, 24},
      {"on a light grey screen, its blank rows",
       [] {
         // Row 25 was left out before but now holds the prompt, so the nearest blank row, 24,
         // follows; a grey background everywhere is no highlight.
         Screen screen;
         screen.SetForeground(0);
         screen.SetBackground(7);
         screen.Clear();
         WriteAt(screen, 6, 2, "title");
         WriteAt(screen, 28, 25, "<prompt>");
         return screen;
       }(),
       25, 24},
      {"else the topmost of the rows with the fewest characters",
       Drawn({},
             [](Screen& screen) {
               // Three rows tie at two characters: the cursor rules out 12, and 5 lies above 9.
               for (int row : {5, 9, 12}) WriteAt(screen, 1, row, "ab" + std::string(78, ' '));
               screen.PlaceCursor(1, 12);
             }),
       0, 5},
      {"and there a row of text beats one with a highlight",
       Drawn({},
             [](Screen& screen) {
               // Row 5 ends with one character against two in row 9, so by count alone it would
               // win; its single highlighted cell makes it lose.
               WriteAt(screen, 1, 5, "a" + std::string(79, ' '));
               screen.SetBackground(3);
               WriteAt(screen, 1, 5, "a");
               screen.SetBackground(0);
               WriteAt(screen, 1, 9, "ab" + std::string(78, ' '));
               screen.PlaceCursor(1, 1);
             }),
       0, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldedRow(c.screen, c.previous), c.expected) << c.what;
  }
}

TEST(ScreenFoldTest, RowsBelowTheFoldMoveUpWithTheCursor) {
  Screen screen = Drawn({});
  screen.SetForeground(0);
  screen.SetBackground(3);
  WriteAt(screen, 1, 20, "Ann");  // the cursor behind it: column 4, row 20
  const Screen folded = WithRowFolded(screen, 7);
  for (int row = 1; row <= 24; ++row) {
    // With row 7 left out, row 6 comes from 6, row 7 from 8 and row 24 from 25.
    const int from = row < 7 ? row : row + 1;
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(folded.At(column, row), screen.At(column, from)) << column << "," << row;
    }
  }
  EXPECT_EQ(folded.TextCursorColumn(), 4);
  EXPECT_EQ(folded.TextCursorRow(), 19);
  EXPECT_EQ(WithRowFolded(screen, 22).TextCursorRow(), 20);  // above the fold it stays
  EXPECT_TRUE(folded.CursorShown());
  screen.ShowCursor(false);  // and hidden it stays hidden
  EXPECT_FALSE(WithRowFolded(screen, 7).CursorShown());
}

}  // namespace
}  // namespace dalvo
