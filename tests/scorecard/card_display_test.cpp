// The score card drawn character by character: labels, fields, blanks, hyphens, overflow.
#include "scorecard/card_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scorecard/totals.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::SetCell;
using testing::TestGame;

// Screen rows 1-25, columns 31-80 with trailing blanks dropped.
std::vector<std::string> CardLines(const Screen& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line = RowText(screen, row, 31, 50);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased and an empty string is kept.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  // The result holds one entry per screen row, blank ones included, so index 0 is row 1 and a
  // missing line in a comparison means a missing row.
  return lines;
}

// Call this after the last SetCell: the tests set only single cells, so the column totals have to
// be brought up to date before the card is drawn from them.
void Draw(TestGame& t) {
  t.state.BaseRow = 8;
  UpdateColumnTotals(t.game);
  DrawScoreCard(t.game);
}

// Each string begins at screen column 31, so its leading blanks are part of the layout: 13 blanks
// put the title's T at column 44. The sums can be checked by hand. 1X has 3 + 0 + 24 = 27 on top
// and 25 + 50 = 75 below, together 102. 2X has 8 + 23 = 31, which counts double as 62. 3X has 40 +
// 150 = 190, which counts three times as 570. The grand total is 102 + 62 + 570 = 734.
const std::vector<std::string> kExampleCard = {
    "             T r i p l e  D a l v o  S c o r e",
    "                      1X       2X       3X",
    "                      --       --       --",
    "                1 -    3   -        -",
    "                2 -    0   -    8   -",
    "                3 -        -        -",
    "                4 -        -        -",
    "                5 -        -        -",
    "                6 -   24   -        -",
    "                     ---      ---      ---",
    "         Top Total.   27   -    8   -",
    "                     ---      ---      ---",
    "         Bonus  -          -        -",
    "                3K -       -        -",
    "                4K -       -        -",
    "                FH -  25   -        -",
    "                SS -       -        -",
    "                LS -       -        -   40",
    "                DV -  50   -        -  150",
    "                CH -       -   23   -",
    "                     ---      ---      ---",
    "       Bottom Total.  75   -   23   -  190",
    "                     ---      ---      ---",
    "    Combined Totals  102   -   62   -  570",
    "       Grand Total   734",
};

TEST(ScoreCard, DrawsTheExampleCardExactly) {
  TestGame t;
  SetCell(t.state, 1, 1, Ones, 3);
  // A used cell with 0 points has to show its 0, while the open cells around it stay blank.
  SetCell(t.state, 1, 1, Twos, 0);
  SetCell(t.state, 1, 1, Sixes, 24);
  SetCell(t.state, 1, 1, FullHouse, 25);
  SetCell(t.state, 1, 1, FiveOfAKind, 50);
  SetCell(t.state, 1, 2, Twos, 8);
  SetCell(t.state, 1, 2, Chance, 23);
  SetCell(t.state, 1, 3, LargeStraight, 40);
  SetCell(t.state, 1, 3, FiveOfAKind, 150);
  Draw(t);
  // The vectors are compared whole, so an extra character anywhere from column 31 to 80 fails too;
  // the dump shows the screen when it does.
  EXPECT_EQ(CardLines(t.screen()), kExampleCard) << ScreenDump(t.screen());
  EXPECT_EQ(GrandTotal(t.state, 1), 734);

  // Colours: the title black on light grey, the rest yellow on black, nothing outside the
  // card's area touched.
  const Screen& screen = t.screen();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      // The longest label, Combined Totals, starts at column 35, four columns into the compared
      // strings. Everything left of it, and column 80, must still equal a default cell in both
      // character and colours.
      if (column < 35 || column > 79) {
        EXPECT_EQ(cell, ScreenCell{}) << column << "," << row;
      } else if (row == 1 && column >= 44 && column <= 76) {
        // The title spans columns 44 to 76, and the blanks between its letters are checked as
        // well, since the grey bar must have no gaps.
        EXPECT_EQ(cell.foreground, 0) << column;
        EXPECT_EQ(cell.background, 7) << column;
      } else if (cell.character != ' ') {
        // Only visible characters are checked here, so the test does not demand that each blank
        // between the fields was written.
        EXPECT_EQ(cell.foreground, 14) << column << "," << row;
        EXPECT_EQ(cell.background, 0) << column << "," << row;
      }
    }
  }
  // Drawing must end in the card's colours, not the title's, because these are what the next text
  // written to the screen would take.
  EXPECT_EQ(screen.Foreground(), 14);
  EXPECT_EQ(screen.Background(), 0);
}

TEST(ScoreCard, EmptyCardShowsOnlyItsFrame) {
  TestGame t;
  Draw(t);
  // With no cell used, neither the totals nor the grand total show a 0; their fields are blank,
  // and trimming leaves the last line ending at its label.
  const std::vector<std::string> expected = {
      "             T r i p l e  D a l v o  S c o r e",
      "                      1X       2X       3X",
      "                      --       --       --",
      "                1 -        -        -",
      "                2 -        -        -",
      "                3 -        -        -",
      "                4 -        -        -",
      "                5 -        -        -",
      "                6 -        -        -",
      "                     ---      ---      ---",
      "         Top Total.        -        -",
      "                     ---      ---      ---",
      "         Bonus  -          -        -",
      "                3K -       -        -",
      "                4K -       -        -",
      "                FH -       -        -",
      "                SS -       -        -",
      "                LS -       -        -",
      "                DV -       -        -",
      "                CH -       -        -",
      "                     ---      ---      ---",
      "       Bottom Total.       -        -",
      "                     ---      ---      ---",
      "    Combined Totals        -        -",
      "       Grand Total",
  };
  EXPECT_EQ(CardLines(t.screen()), expected) << ScreenDump(t.screen());
  // The blank fields are written too, in the card's colours, up to column 79 on the bonus line.
  EXPECT_EQ(t.screen().At(79, 13).background, 0);
  EXPECT_EQ(t.screen().At(79, 13).foreground, 14);
}

// Used cells holding 0 show "0" at the field's end; the totals of such a column stay blank.
TEST(ScoreCard, UsedZeroCellsShowZeroButZeroTotalsStayBlank) {
  TestGame t;
  for (int row = Ones; row <= Chance; ++row) SetCell(t.state, 1, 3, row, 0);
  Draw(t);
  for (int row = Ones; row <= Chance; ++row) {
    // Ones to Sixes are rows 1 to 6 and land on screen rows 4 to 9. The lower section skips the
    // four lines of rules, top total and bonus, so row 7 lands on 14 and Chance, row 13, on 20.
    const int screen_row = row <= Sixes ? 3 + row : 7 + row;
    // The four characters from column 70 cover the widest field of 3X, columns 70 to 72, and the
    // blank after it, so the 0 must stand in column 72 for two-digit and three-digit fields alike.
    EXPECT_EQ(RowText(t.screen(), screen_row, 70, 4), "  0 ") << "row " << row;
  }
  // These are the lines of the top total, the bottom total and the combined totals. The twelve
  // columns from 68 take in everything after the last hyphen.
  for (int screen_row : {11, 22, 24}) {
    EXPECT_EQ(RowText(t.screen(), screen_row, 68, 12), std::string(12, ' ')) << screen_row;
  }
  // The label takes columns 38 to 48 and the 32 blanks reach column 80, so a grand total of 0 is
  // not printed even though a whole column is used.
  EXPECT_EQ(RowText(t.screen(), 25, 38), "Grand Total" + std::string(32, ' '));
}

// A value wider than its field pushes the rest of its line right; the hyphens stay put.
TEST(ScoreCard, WideValuesPushTheirLineRight) {
  TestGame t;
  const int column_one[] = {5, 10, 15, 20, 25, 30};  // 105, with the bonus
  // The array counts from 0 and the rows from 1, hence row - 1: Ones gets 5 and Sixes gets 30.
  for (int row = Ones; row <= Sixes; ++row) SetCell(t.state, 1, 1, row, column_one[row - 1]);
  SetCell(t.state, 1, 2, Ones, 3);
  SetCell(t.state, 1, 3, Fours, 20);
  SetCell(t.state, 1, 3, Fives, 25);
  SetCell(t.state, 1, 3, Sixes, 30);  // 75, with the bonus
  // Three digits still fit this row's field, so its line below is not pushed; the value is there
  // to make the combined total of 3X four digits long.
  SetCell(t.state, 1, 3, FiveOfAKind, 350);
  Draw(t);
  // Combined: 105 + 35 = 140; 2 x 3 = 6; 3 x (75 + 35 + 350) = 1380; together 1526.
  EXPECT_EQ(RowText(t.screen(), 11, 40, 35), "Top Total.   105  -     3  -    75 ");
  // Both bonuses have two digits and fit, so this line keeps its places: the 35 of 3X stands in
  // columns 71 and 72, while the 75 of the top total was pushed to 72 and 73. 2X has only 3 points
  // on top and gets no bonus.
  EXPECT_EQ(RowText(t.screen(), 13, 40, 40), "Bonus  -     35   -        -   35       ");
  EXPECT_EQ(RowText(t.screen(), 19, 47, 27), "DV -       -        -  350 ");
  // The combined fields are three wide, so 140 moves nothing; 1380 starts in the usual column 70
  // and runs one further, to 73.
  EXPECT_EQ(RowText(t.screen(), 24, 35, 40), "Combined Totals  140   -    6   -  1380 ");
  EXPECT_EQ(RowText(t.screen(), 25, 38, 19), "Grand Total   1526 ");
}

}  // namespace
}  // namespace dalvo
