// The placement highlight: prompts, moves and wraps, colours, and single cells redrawn.
#include "scorecard/placement_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;
using testing::TestGame;

constexpr std::uint8_t R = kScanRight, L = kScanLeft, U = kScanUp, D = kScanDown;

struct Cursor : ::testing::Test {
  Cursor() { t.state.BaseRow = 8; }
  // All keys are queued before ChooseCell runs, and the closing ENTER is what ends the placement,
  // so the arrows given must not include one.
  void Choose(const std::vector<std::uint8_t>& arrows) {
    for (std::uint8_t scan : arrows) t.device.PressExtended(scan);
    t.device.Type("\r");
    ChooseCell(t.game);
  }
  const ScreenCell& At(int column, int row) const { return t.screen().At(column, row); }
  TestGame t;
};

// Cells are numbered down each column: 1 to 13 in 1X, 14 to 26 in 2X, 27 to 39 in 3X. Left and
// right move by 13 and wrap within the same row, so right from 39 gives 13. Up and down move by 1
// through the whole card, so down from 13 enters the next column at 14, and 39 and 1 are
// neighbours.
TEST_F(Cursor, MovesAndWraps) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> arrows;
    int cell;
  };
  // The paths start at cell 1. For example U, R, R, R goes 1, 39, 13, 26, 39, which tests the step
  // from 26 as well as the wrap before it.
  const Case cases[] = {
      {"ENTER at once", {}, 1},
      {"right", {R}, 14},
      {"right from 14 to 27", {R, R}, 27},
      {"right from 26 to 39", {U, R, R, R}, 39},
      {"right from 27 to 1", {R, R, R}, 1},
      {"left from 1 to 27", {L}, 27},
      {"up from 1 to 39", {U}, 39},
      {"right from 39 to 13", {U, R}, 13},
      {"left from 13 to 39", {U, R, L}, 39},
      {"down from 13 to 14", {U, R, D}, 14},
      {"up from 14 to 13", {R, U}, 13},
      {"down from 39 to 1", {U, D}, 1},
      {"down twice", {D, D}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one game, so this also shows that a new placement begins at cell 1 wherever
    // the last one ended.
    Choose(c.arrows);
    EXPECT_EQ(t.state.CursorCell, c.cell);
  }
}

TEST_F(Cursor, PromptsAndFirstHighlightBlackOnGrey) {
  for (const bool wildcard : {false, true}) {
    t.state.WildcardPending = wildcard;
    t.device.Type("\r");
    ChooseCell(t.game);
    const std::string prompt = wildcard ? "Arrow to place wildcard, Enter when done"
                                        : "Use arrows to place score, ENTER when done";
    EXPECT_EQ(RowText(t.screen(), 16, 1, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(At(1, 16).foreground, 0);
    EXPECT_EQ(At(1, 16).background, 7);
    EXPECT_EQ(t.state.CursorCell, 1);
    // Cell 1 has a two-character field at columns 53 and 54 of row 4, and both must be highlighted
    // although the cell is empty.
    for (int column : {53, 54}) {
      EXPECT_EQ(At(column, 4).foreground, 0);
      EXPECT_EQ(At(column, 4).background, 7);
    }
    EXPECT_EQ(t.screen().Foreground(), 0);
    EXPECT_EQ(t.screen().Background(), 7);
  }
}

TEST_F(Cursor, LaterHighlightsYellowOnGreyAndTheCellLeftBehindRestored) {
  Choose({R, D});  // 14, then 15: column 2, row Twos
  // Columns 62 and 63 of row 5 are the field of cell 15. It is blank, so the highlight can only be
  // seen in the background.
  EXPECT_EQ(At(62, 5), (ScreenCell{' ', 14, 7}));
  EXPECT_EQ(At(63, 5), (ScreenCell{' ', 14, 7}));
  EXPECT_EQ(At(62, 4), (ScreenCell{' ', 14, 0}));
  EXPECT_EQ(At(53, 4), (ScreenCell{' ', 14, 0}));
}

TEST_F(Cursor, OtherKeysChangeNothingAndOtherExtendedKeysDropTheHighlight) {
  // These are queued ahead of the ENTER that Choose adds, so the placement reads them first and
  // must go on waiting.
  t.device.Type("a5\x1b");
  Choose({});
  EXPECT_EQ(t.state.CursorCell, 1);
  EXPECT_EQ(At(53, 4).background, 7) << "still highlighted";

  // The down arrow highlights cell 2, then F1 restores its colours without moving the cursor, so
  // ENTER still chooses cell 2.
  Choose({D, kScanF1});
  EXPECT_EQ(t.state.CursorCell, 2);
  EXPECT_EQ(At(53, 5).background, 0) << "the highlight is gone";

  // The next arrow moves on from the cell that stayed under the cursor.
  Choose({D, kScanDelete, D});
  EXPECT_EQ(t.state.CursorCell, 3);
  EXPECT_EQ(At(53, 6), (ScreenCell{' ', 14, 7}));
}

TEST_F(Cursor, DrawCellUsesTheFieldOfItsRow) {
  // DrawCell is called here without ChooseCell, so the cursor's screen position is set by hand to
  // that of cell 1.
  t.state.CursorColumn = 53;
  t.state.CursorRow = 4;
  struct Case {
    const char* name;
    int cell;
    bool used;
    int points;
    int column;  // first screen column of the field
    int row;
    std::string text;
  };
  // The columns of the card lie 9 apart. Two-character fields start at 53, 62 and 71; large
  // straight and five of a kind need three characters and start one column earlier, at 52, 61 and
  // 70, so that the last digits line up.
  const Case cases[] = {
      {"open number cell", CellIndex(1, Ones), false, 0, 53, 4, "  "},
      {"used number cell with 0", CellIndex(2, Sixes), true, 0, 62, 9, " 0"},
      {"three of a kind below the totals", CellIndex(3, ThreeOfAKind), true, 17, 71, 14, "17"},
      {"chance", CellIndex(1, Chance), true, 5, 53, 20, " 5"},
      {"open large straight, three wide", CellIndex(1, LargeStraight), false, 0, 52, 18, "   "},
      {"used large straight with 0", CellIndex(2, LargeStraight), true, 0, 61, 18, "  0"},
      {"five of a kind 50", CellIndex(3, FiveOfAKind), true, 50, 70, 19, " 50"},
      {"five of a kind 150", CellIndex(1, FiveOfAKind), true, 150, 52, 19, "150"},
      {"five of a kind 1050 runs one further", CellIndex(2, FiveOfAKind), true, 1050, 61, 19,
       "1050"},
  };
  // These colours are used nowhere else in the test, so the background check shows that DrawCell
  // writes in the current colours and does not choose its own.
  t.console.SetColours(2, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.state.CellUsed[1][c.cell] = c.used;
    t.state.ScoreGrid[1][c.cell] = static_cast<Integer>(c.points);
    // The field and one column on each side are filled with x first. A field drawn too narrow
    // leaves an x inside, and one drawn too wide or misplaced overwrites a neighbour.
    t.console.WriteAt(c.column - 1, c.row, std::string(c.text.size() + 2, 'x'));
    DrawCell(t.game, c.cell);
    EXPECT_EQ(RowText(t.screen(), c.row, c.column - 1, static_cast<int>(c.text.size()) + 2),
              "x" + c.text + "x");
    EXPECT_EQ(At(c.column, c.row).background, 5);
  }
}

TEST_F(Cursor, DrawCellOutsideTheCardDrawsNothing) {
  t.state.CursorColumn = 53;
  t.state.CursorRow = 4;
  const Screen before = t.screen();
  // Valid cells run from 1 to 39, so 0 and 40 are the nearest values outside on either side.
  DrawCell(t.game, 0);
  DrawCell(t.game, 40);
  EXPECT_EQ(t.screen(), before);
}

}  // namespace
}  // namespace dalvo
