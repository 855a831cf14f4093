/*
 * Draws the current player's card from the top down: headings, number rows, top total, bonus,
 * lower rows and the remaining totals. DrawScoreCard brings the section totals up to date first,
 * since the line writers only read them from the state. A line of scores is a label whose length
 * puts the cursor at the first field, then three fields written one after another, then the marks
 * over the gaps. The columns therefore line up only while label lengths, field widths and gaps
 * agree.
 */
#include "scorecard/card_display.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/colours.h"
#include "scorecard/card_layout.h"
#include "scorecard/number_field.h"
#include "scorecard/totals.h"

namespace dalvo {

namespace {

// The gaps of a line are blanks; these marks go over them once the line is written.
constexpr int kGapMarkColumns[] = {58, 67};
constexpr std::string_view kDashes = "     ---      ---      ---";

// `widths` holds the screen columns given to each field. The label must end right before the first
// one: six characters from column 47 for a field of two at 53, five for DV's field of three at 52.
struct CellLine {
  Row row;
  std::string_view label;
  std::array<int, kColumns> widths;
};

// The card's rows below the bonus.
constexpr CellLine kLowerLines[] = {
    {ThreeOfAKind, "3K -  ", {2, 2, 2}},  {FourOfAKind, "4K -  ", {2, 2, 2}},
    {FullHouse, "FH -  ", {2, 2, 2}},     {SmallStraight, "SS -  ", {2, 2, 2}},
    {LargeStraight, "LS -  ", {2, 2, 3}}, {FiveOfAKind, "DV - ", {3, 3, 3}},
    {Chance, "CH -  ", {2, 2, 2}},
};

void MarkGaps(Console& console, int row) {
  for (int column : kGapMarkColumns) console.WriteAt(column, row, "-");
}

// Three fields one after another with the gaps between them: 7 blanks before a field of
// width 2, 6 before one of width 3, so that values that fit end where CardFieldEnd says.
template <typename Field>
void WriteThreeFields(Console& console, const std::array<int, kColumns>& widths, Field field) {
  // Example for LS, widths 2, 2, 3: the label ends at column 52, so the fields cover 53-54, 62-63
  // and, after six blanks, 70-72. Card columns count from 1, the array from 0.
  for (int column = 1; column <= kColumns; ++column) {
    const int width = widths[static_cast<std::size_t>(column - 1)];
    if (column > 1) console.Write(width == 3 ? "      " : "       ");
    field(column, width);
  }
}

void WriteCellLine(Game& game, const CellLine& line) {
  Console& console = game.console;
  const GameState& state = game.state;
  const int p = state.CurrentPlayer;
  const int screen_row = CardCellRow(CardFirstCellRow(state.BaseRow), line.row);
  console.WriteAt(kCardLabelColumn, screen_row, line.label);
  WriteThreeFields(console, line.widths, [&](int column, int width) {
    const int cell = CellIndex(column, line.row);
    WriteNumberField(console, state.ScoreGrid[p][cell], width, !state.CellUsed[p][cell]);
  });
  MarkGaps(console, screen_row);
}

void WriteTotalLine(Game& game, int screen_row, int label_column, std::string_view label,
                    const std::array<int, kColumns>& widths, const PerColumn& totals) {
  Console& console = game.console;
  console.WriteAt(label_column, screen_row, label);
  WriteThreeFields(console, widths, [&](int column, int width) {
    // Totals are indexed by column, then player; the cells' arrays take the player first.
    WriteNumberField(console, totals[column][game.state.CurrentPlayer], width, true);
  });
  MarkGaps(console, screen_row);
}

void WriteBonusLine(Game& game, int screen_row) {
  Console& console = game.console;
  const GameState& state = game.state;
  console.WriteAt(40, screen_row, "Bonus  -     ");
  for (int column = 1; column <= kColumns; ++column) {
    const Integer bonus = state.TopBonus[column][state.CurrentPlayer];
    // Nine blanks stand for no bonus, so that the next column still starts at 62 or 71.
    if (bonus == 0) {
      console.Write("         ");
      continue;
    }
    // The bonus as the totals hold it, left in its 9 columns; the last field ends with it.
    std::string field = std::to_string(bonus);
    // The max keeps resize from cutting digits off a number longer than nine characters.
    if (column < kColumns) field.resize(std::max<std::size_t>(field.size(), 9), ' ');
    console.Write(field);
  }
  MarkGaps(console, screen_row);
}

}  // namespace

void DrawScoreCard(Game& game) {
  UpdateSectionTotals(game);
  Console& console = game.console;
  const GameState& state = game.state;
  const int base = state.BaseRow;

  console.SetColours(kBlack, kLightGrey);
  console.WriteAt(44, base - 7, "T r i p l e  D a l v o  S c o r e");
  // Holds for the rest of the card: the line writers set no colours themselves.
  console.SetColours(kYellow, kBlack);
  console.WriteAt(kCardFirstFieldColumn, base - 6, "1X       2X       3X");
  console.WriteAt(kCardFirstFieldColumn, base - 5, "--       --       --");

  static constexpr std::string_view kNumberLabels[] = {"1 -   ", "2 -   ", "3 -   ",
                                                       "4 -   ", "5 -   ", "6 -   "};
  for (int row = Ones; row <= Sixes; ++row) {
    const CellLine line{static_cast<Row>(row), kNumberLabels[row - 1], {2, 2, 2}};
    WriteCellLine(game, line);
  }
  console.WriteAt(kCardLabelColumn, base + 2, kDashes);
  WriteTotalLine(game, base + 3, 40, "Top Total.   ", {2, 3, 3}, state.TopTotal);
  console.WriteAt(43, base + 4, "         ---      ---      ---");
  WriteBonusLine(game, base + 5);
  // Card row 7 lands on base + 6, right below the bonus, and row 13 on base + 12, just above the
  // next dashes.
  for (const CellLine& line : kLowerLines) WriteCellLine(game, line);
  console.WriteAt(kCardLabelColumn, base + 13, kDashes);
  WriteTotalLine(game, base + 14, 38, "Bottom Total. ", {3, 3, 3}, state.BottomTotal);
  console.WriteAt(kCardLabelColumn, base + 15, kDashes);
  WriteTotalLine(game, base + 16, 35, "Combined Totals  ", {3, 3, 3}, state.CombinedTotal);
  console.WriteAt(38, base + 17, "Grand Total   ");
  const int grand_total = GrandTotal(state, state.CurrentPlayer);
  // At zero or below, the label stands alone.
  if (grand_total >= 1) console.WriteNumber(grand_total);
}

}  // namespace dalvo
