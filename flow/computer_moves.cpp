#include "flow/computer_moves.h"

#include "scorecard/scoring.h"

namespace dalvo {

// Stand-in until the engine's interface lands: keeps every die and takes the first cell
// that accepts the roll.
RerollMarks ComputerRerollChoice(Game& /*game*/, ComputerLevel /*level*/) {
  return {};
}

int ComputerCellChoice(Game& game, ComputerLevel /*level*/) {
  for (int cell = 1; cell <= kCells; ++cell) {
    const CellOffer offer = OfferOfCell(game.state, cell);
    if (offer.kind == CellOffer::Kind::kEnters || offer.kind == CellOffer::Kind::kAddsExtraFive) {
      return cell;
    }
  }
  return 1;
}

}  // namespace dalvo
