#include "scorecard/placement_cursor.h"

#include <algorithm>
#include <string>

#include "console/colours.h"
#include "scorecard/card_layout.h"
#include "scorecard/cell_text.h"
#include "scorecard/number_field.h"
#include "scorecard/placement_speech.h"
#include "state/playing_screen.h"

namespace dalvo {

namespace {

constexpr int kPlacementPromptColumn = 1;

}  // namespace

int CellAfterArrow(int cell, std::uint8_t scan) {
  switch (scan) {
    case kScanRight:
      cell += kRows;
      return cell > kCells ? cell - kCells : cell;
    case kScanLeft:
      cell -= kRows;
      return cell < 1 ? cell + kCells : cell;
    case kScanDown:
      return cell + 1 > kCells ? 1 : cell + 1;
    case kScanUp:
      return cell - 1 < 1 ? kCells : cell - 1;
    default:
      return cell;
  }
}

namespace {

bool IsArrow(std::uint8_t scan) {
  return scan == kScanRight || scan == kScanLeft || scan == kScanDown || scan == kScanUp;
}

struct CellField {
  int column;
  int row;
  int width;
};

CellField FieldOf(const GameState& state, int cell) {
  const int row = RowOfCell(cell);
  // Every highlight ends where the card puts the cell's last digit.
  const int width = HighlightWidth(row);
  // Cell 24 is row 11 of column 2: its field ends at 63 and is three wide, so it starts at 61.
  return {CardFieldEnd(state.CursorColumn, ColumnOfCell(cell)) - width + 1,
          CardCellRow(state.CursorRow, row), width};
}

// With speech the cursor stands on the highlighted cell's number or, on a free cell, which
// shows none, on its row's label; with a screen reader, on the cell in words below the
// prompt.
void FocusCursorCell(Game& game) {
  Console& console = game.console;
  const GameState& state = game.state;
  if (console.ForScreenReaders()) {
    WriteCellAsText(game);
    console.Focus(kCellTextColumn, CellTextRow(state));
    return;
  }
  const CellField field = FieldOf(state, state.CursorCell);
  const int p = state.CurrentPlayer;
  if (!state.CellUsed[p][state.CursorCell]) {
    console.Focus(kCardLabelColumn, field.row);
    return;
  }
  const int digits = static_cast<int>(std::to_string(state.ScoreGrid[p][state.CursorCell]).size());
  console.Focus(field.column + field.width - std::min(digits, field.width), field.row);
}

void AskCoachAboutCell(Game& game, CoachRequest::Moment moment) {
  if (game.coach) game.coach(game, CoachRequest{.moment = moment, .cell = game.state.CursorCell});
}

}  // namespace

void StartCellChoice(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  console.PlaceCursor(kPlacementPromptColumn, PromptRow(state));
  console.SetColours(kBlack, kLightGrey);
  console.Write(state.WildcardPending ? "Arrow to place wildcard, Enter when done"
                                      : "Use arrows to place score, ENTER when done");
  state.CursorColumn = kCardFirstFieldColumn;
  state.CursorCell = 1;
  state.CursorRow = static_cast<Integer>(CardFirstCellRow(state.BaseRow));
  DrawCell(game, state.CursorCell);
  FocusCursorCell(game);
}

namespace {

// Takes the highlight off its cell and, unless `to` is 0, puts it on cell `to`.
void MoveHighlightTo(Game& game, int to) {
  Console& console = game.console;
  GameState& state = game.state;
  console.SetColours(kYellow, kBlack);
  DrawCell(game, state.CursorCell);
  console.SetBackground(kLightGrey);
  // Any other extended key leaves no highlight, but ENTER still takes CursorCell.
  if (to == 0) return;
  state.CursorCell = static_cast<Integer>(to);
  DrawCell(game, state.CursorCell);
  FocusCursorCell(game);
}

}  // namespace

void MoveHighlight(Game& game, std::uint8_t scan) {
  MoveHighlightTo(game, IsArrow(scan) ? CellAfterArrow(game.state.CursorCell, scan) : 0);
}

void ChooseCell(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  StartCellChoice(game);
  SayPlacementStart(game);
  for (;;) {
    console.SetColours(kBlack, kLightGrey);
    const std::uint8_t key = console.ReadKey();
    if (key == kKeyCoach) AskCoachAboutCell(game, CoachRequest::Moment::kPlacement);
    if (key == kKeyEnter) {
      AskCoachAboutCell(game, CoachRequest::Moment::kClosed);
      return;
    }
    // With a screen reader or speech, TAB finds the next free cell: late in a game most of
    // the card lies between the start and the free cells.
    const bool to_free_cell = key == kKeyNextFreeCell && console.StillScreens();
    if (key != kKeyExtended && !to_free_cell) continue;
    const std::uint8_t scan = to_free_cell ? 0 : console.ReadKey();
    if (to_free_cell) {
      MoveHighlightTo(game, NextFreeCell(state));
    } else {
      MoveHighlight(game, scan);
    }
    if ((to_free_cell || IsArrow(scan)) && console.Speaking()) {
      console.Say(DescribeCursorCell(state));
    }
  }
}

void DrawCell(Game& game, int cell) {
  // Keeps the two array reads below within the card's cells.
  if (cell < 1 || cell > kCells) return;
  const GameState& state = game.state;
  const CellField field = FieldOf(state, cell);
  game.console.PlaceCursor(field.column, field.row);
  const int p = state.CurrentPlayer;
  WriteNumberField(game.console, state.ScoreGrid[p][cell], field.width, !state.CellUsed[p][cell]);
}

}  // namespace dalvo
