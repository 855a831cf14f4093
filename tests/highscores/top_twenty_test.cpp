// The top-twenty screen: two columns of ten, entries of 0 and below skipped with their rows
// left blank, drawn in the current colours, the closing key left for the menu.
#include "highscores/top_twenty.h"

#include <gtest/gtest.h>

#include "highscores/file_support.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

const std::string kTitle = "T H E  T O P  T W E N T Y  S C O R E R S";
const std::string kRule(40, '-');
const std::string kPrompt = "Press the ENTER key to proceed";

std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

TEST(TopTwentyTest, ListsPositiveEntriesInTwoColumnsOfTen) {
  TestGame t;
  ResetGameState(t.state);
  std::vector<Entry> table(20);
  table[0] = {"Ann", 120};
  table[1] = {"", 90};                      // no name: twenty spaces
  table[2] = {"Bob", 0};                    // skipped
  table[3] = {"Neg", -5};                   // skipped
  table[4] = {"Exactly twenty chars", 70};  // " - " right behind it
  table[10] = {"  Cy", 60};                 // leading spaces kept
  table[12] = {"Dee", 7};
  table[19] = {"Last", 1};
  SetTable(t.state, table);
  t.console.WriteAt(30, 15, "left over");
  t.console.SetColours(3, 0);
  t.device.Type("3");
  ShowTopTwenty(t.game);

  std::vector<std::string> expected(25, Padded(""));
  expected[0] = Padded(kTitle);
  expected[1] = Padded(kRule);
  expected[3] =
      Padded("Ann                  - 120" + std::string(13, ' ') + "  Cy                 - 60");
  expected[5] = Padded("                     - 90");
  expected[7] = Padded(std::string(39, ' ') + "Dee                  - 7");
  expected[11] = Padded("Exactly twenty chars - 70");
  expected[21] = Padded(std::string(39, ' ') + "Last                 - 1");
  expected[23] = Padded(std::string(19, ' ') + kPrompt);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(t.screen(), row), expected[row - 1]) << "row " << row << "\n"
                                                           << ScreenDump(t.screen());
  }
  EXPECT_EQ(t.screen().At(80, 25).foreground, 3);  // cleared and written in cyan
  EXPECT_EQ(t.screen().At(1, 4).foreground, 3);
  EXPECT_EQ(t.console.ReadKey(), '3');  // the key is still waiting
}

TEST(TopTwentyTest, NewTableShowsOnlyTheHeadingAndThePrompt) {
  TestGame t;
  ResetGameState(t.state);
  t.device.Type("\r");
  ShowTopTwenty(t.game);
  for (int row = 3; row <= 25; ++row) {
    EXPECT_EQ(RowText(t.screen(), row), Padded(row == 24 ? std::string(19, ' ') + kPrompt : ""))
        << "row " << row;
  }
  EXPECT_EQ(RowText(t.screen(), 1), Padded(kTitle));
}

TEST(TopTwentyTest, PadNameFillsTwentyColumns) {
  TestGame t;
  t.console.PlaceCursor(1, 1);
  PadName(t.game, 17);
  EXPECT_EQ(t.screen().TextCursorColumn(), 4);
  PadName(t.game, 20);
  PadName(t.game, 25);
  EXPECT_EQ(t.screen().TextCursorColumn(), 4);
}

}  // namespace
}  // namespace dalvo::testing
