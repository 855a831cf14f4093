#include "scorecard/scoring.h"

#include "scorecard/card_display.h"
#include "scorecard/roll_patterns.h"
#include "scorecard/totals.h"

namespace dalvo {

namespace {

inline constexpr Integer kFiveKindFirst = 50;
inline constexpr Integer kFiveKindExtra = 100;

enum class Effect {
  Enter,          // the points go in, the cell is used, no wildcard is pending any more
  Refuse,         // nothing changes but PlacementRejected
  RefuseQuietly,  // the same, and the card is neither recomputed nor redrawn
  Keep,           // nothing at all changes; a pending wildcard stays pending
  AddExtraFive,   // a further five of a kind grows the cell and raises the wildcard
};

struct Decision {
  Effect effect;
  Integer points = 0;  // the cell's new points for Enter and AddExtraFive
};

Decision Enter(int points) {
  return {Effect::Enter, static_cast<Integer>(points)};
}

// What one cell makes of the roll, by its row. The same rule answers whether a cell could
// take a pending wildcard, so the two can never disagree.
Decision Decide(int row, const Faces& d, bool used, Integer held, bool wildcard) {
  switch (row) {
    case ThreeOfAKind:
      if (used) return {Effect::Refuse};
      return Enter(ThreeKind(d) ? Sum(d) : 0);
    case FourOfAKind:
      if (used && !wildcard) return {Effect::Refuse};
      return Enter(FourKind(d) ? Sum(d) : 0);
    case FullHouse:
      if (used && !wildcard) return {Effect::Refuse};
      return Enter(FullPattern(d) || wildcard ? 25 : 0);
    case SmallStraight:
      if (used && !wildcard) return {Effect::Refuse};
      return Enter(SmallRun(d) || wildcard ? 30 : 0);
    case LargeStraight:
      if (used && !wildcard) return {Effect::Refuse};
      return Enter(LongRun(d) || wildcard ? 40 : 0);
    case FiveOfAKind:
      if (wildcard) return {Effect::Keep};
      if (!used) return Enter(FiveKind(d) ? kFiveKindFirst : 0);
      if (held != 0 && FiveKind(d)) {
        return {Effect::AddExtraFive, static_cast<Integer>(held + kFiveKindExtra)};
      }
      // A five-of-a-kind cell once entered with 0 takes nothing more.
      return {held == 0 ? Effect::RefuseQuietly : Effect::Refuse};
    case Chance:
      if (used) return {Effect::Refuse};
      return Enter(Sum(d));
    default:  // Ones .. Sixes
      if (used) return {Effect::Refuse};
      return Enter(row * Count(d, row));
  }
}

CellOffer OfferOf(const Decision& decision) {
  switch (decision.effect) {
    case Effect::Enter:
      return {CellOffer::Kind::kEnters, decision.points};
    case Effect::AddExtraFive:
      return {CellOffer::Kind::kAddsExtraFive, decision.points};
    case Effect::Keep:
      return {CellOffer::Kind::kKeeps};
    case Effect::Refuse:
    case Effect::RefuseQuietly:
      break;
  }
  return {CellOffer::Kind::kRefused};
}

// Whether the player could place a wildcard of these dice anywhere.
bool AnyCellTakesWildcard(const GameState& state, const Faces& d) {
  const int p = state.CurrentPlayer;
  for (int cell = 1; cell <= kCells; ++cell) {
    if (TakesWildcard(RowOfCell(cell), d, state.CellUsed[p][cell], state.ScoreGrid[p][cell])) {
      return true;
    }
  }
  return false;
}

}  // namespace

CellOffer OfferOfCell(const GameState& state, int cell) {
  const int p = state.CurrentPlayer;
  return OfferOfRow(RowOfCell(cell), CurrentFaces(state), state.CellUsed[p][cell],
                    state.ScoreGrid[p][cell], state.WildcardPending);
}

CellOffer OfferOfRow(int row, const Faces& d, bool used, Integer held, bool wildcard) {
  return OfferOf(Decide(row, d, used, held, wildcard));
}

bool TakesWildcard(int row, const Faces& d, bool used, Integer held) {
  // Cells holding points are never offered to the scoring while a wildcard is pending.
  return held <= 0 && Decide(row, d, used, held, true).effect == Effect::Enter;
}

void ScoreChosenCell(Game& game) {
  GameState& state = game.state;
  const int p = state.CurrentPlayer;
  const int cell = state.CursorCell;
  const Faces d = CurrentFaces(state);
  const Decision decision = Decide(RowOfCell(cell), d, state.CellUsed[p][cell],
                                   state.ScoreGrid[p][cell], state.WildcardPending);
  switch (decision.effect) {
    case Effect::Enter:
      state.ScoreGrid[p][cell] = decision.points;
      state.CellUsed[p][cell] = true;
      state.WildcardPending = false;
      break;
    case Effect::Refuse:
      state.PlacementRejected = true;
      break;
    case Effect::RefuseQuietly:
      state.PlacementRejected = true;
      return;
    case Effect::Keep:
      break;
    case Effect::AddExtraFive:
      state.ScoreGrid[p][cell] = decision.points;
      // With no cell left that could take it, a wildcard would never let the turn end:
      // the player keeps the 100 points and the turn ends as usual.
      state.WildcardPending = AnyCellTakesWildcard(state, d);
      break;
  }
  UpdateColumnTotals(game);
  DrawScoreCard(game);
}

}  // namespace dalvo
