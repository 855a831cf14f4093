/*
 * Describes the cell under the cursor in three lines of text: its name, its status with what
 * placing there would bring, and the player's grand total. CellStatus builds the status from the
 * cell itself and the offer the scoring code makes for it.
 */
#include "scorecard/cell_text.h"

#include <string>

#include "console/colours.h"
#include "scorecard/placement_speech.h"
#include "scorecard/scoring.h"
#include "scorecard/totals.h"
#include "state/playing_screen.h"

namespace dalvo {

namespace {

// Short of the card, which starts at column 35.
constexpr std::size_t kCellTextWidth = 33;

std::string CellStatus(const GameState& state) {
  const int cell = state.CursorCell;
  const int p = state.CurrentPlayer;
  const Integer held = state.ScoreGrid[p][cell];
  std::string text = state.CellUsed[p][cell] ? "used, " + std::to_string(held) : "free";
  // Settled before the offer is asked for: with a wildcard pending, a used cell holding 25 reads
  // "used, 25, not for a wildcard".
  if (state.WildcardPending && held > 0) return text + ", not for a wildcard";
  const CellOffer offer = OfferOfCell(state, cell);
  switch (offer.kind) {
    case CellOffer::Kind::kEnters:
      return text + ", scores " + std::to_string(offer.points);
    case CellOffer::Kind::kAddsExtraFive:
      return text + ", +100 and a wildcard";
    case CellOffer::Kind::kKeeps:
      return text + ", not for a wildcard";
    case CellOffer::Kind::kRefused:
      break;
  }
  return text;
}

void WriteLine(Console& console, int row, std::string text) {
  // Blanks up to the full width wipe what a longer text left there; anything beyond it is cut off.
  text.resize(kCellTextWidth, ' ');
  console.SetColours(kYellow, kBlack);
  console.WriteAt(kCellTextColumn, row, text);
}

}  // namespace

int CellTextRow(const GameState& state) {
  return PromptRow(state) + 2;
}

void WriteCellAsText(Game& game) {
  const GameState& state = game.state;
  WriteLine(game.console, CellTextRow(state), CellName(state.CursorCell));
  WriteLine(game.console, CellTextRow(state) + 1, CellStatus(state));
  WriteLine(game.console, CellTextRow(state) + 2,
            "Score " + std::to_string(GrandTotal(state, state.CurrentPlayer)));
}

}  // namespace dalvo
