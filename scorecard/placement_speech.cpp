/*
 * Puts the highlighted cell, the roll's offer for it and the outcome of scoring into spoken
 * sentences, without changing the game state. Offers come from OfferOfCell, which applies the same
 * rule as the scoring. The outcome is found by comparison, so NotePlacement has to run before
 * ScoreChosenCell overwrites the cell, and SayPlacementResult after it, while CurrentPlayer is
 * still the one who placed.
 */
#include "scorecard/placement_speech.h"

#include "scorecard/scoring.h"
#include "scorecard/totals.h"

namespace dalvo {

namespace {

constexpr const char* kRowWords[kRows] = {
    "ones",       "twos",           "threes",          "fours",
    "fives",      "sixes",          "three of a kind", "four of a kind",
    "full house", "small straight", "large straight",  "five of a kind",
    "chance",
};

std::string Points(int points) {
  return std::to_string(points) + (points == 1 ? " point" : " points");
}

// ", counts 60": what points in `column` add to the score, where the multiplier changes them.
std::string Counts(int points, int column) {
  // 20 points in column 3 give ", counts 60"; in column 1, or with 0 points, the multiplier
  // changes nothing and no words are added.
  return column == 1 || points == 0 ? "" : ", counts " + std::to_string(points * column);
}

}  // namespace

std::string RowName(int row) {
  // Rows count from 1, so row 7 reads entry 6, "three of a kind"; a row outside 1..13 would read
  // beyond the array.
  return kRowWords[row - 1];
}

std::string CellName(int cell) {
  return std::to_string(ColumnOfCell(cell)) + "X " + RowName(RowOfCell(cell));
}

std::string DescribeCursorCell(const GameState& state) {
  const int cell = state.CursorCell;
  const int p = state.CurrentPlayer;
  const Integer held = state.ScoreGrid[p][cell];
  const bool used = state.CellUsed[p][cell];
  std::string text = CellName(cell) + (used ? ", used, " + Points(held) : ", free");
  // Has to come before the offer: with a wildcard pending, the scoring rule also enters points
  // into a used full house or straight, so a filled cell would be announced as one that scores.
  if (state.WildcardPending && held > 0) return text + ". A wildcard needs a cell without points.";
  const CellOffer offer = OfferOfCell(state, cell);
  switch (offer.kind) {
    case CellOffer::Kind::kEnters:
      return text + (state.WildcardPending ? ". The wildcard would score " : ". Would score ") +
             std::to_string(offer.points) + ".";
    case CellOffer::Kind::kAddsExtraFive:
      return text + ". This five of a kind would add 100 and a wildcard.";
    case CellOffer::Kind::kKeeps:
      return text + ". A wildcard cannot go here.";
    case CellOffer::Kind::kRefused:
      break;
  }
  return text + ".";
}

void SayPlacementStart(Game& game) {
  Console& console = game.console;
  if (!console.Speaking()) return;
  console.Say(std::string(game.state.WildcardPending ? "Place the wildcard" : "Place the score") +
              ": highlight on " + DescribeCursorCell(game.state));
  console.Hint("Arrows move the highlight, TAB to the next free cell, ENTER places.");
}

int NextFreeCell(const GameState& state) {
  const int p = state.CurrentPlayer;
  for (int step = 1; step < kCells; ++step) {
    // Wraps within 1..39: from cell 39, step 1 gives (38 + 1) % 39 + 1 = 1. The loop ends before
    // step 39, which would land on CursorCell again.
    const int cell = (state.CursorCell - 1 + step) % kCells + 1;
    if (!state.CellUsed[p][cell]) return cell;
  }
  return state.CursorCell;
}

PlacementBefore NotePlacement(const GameState& state) {
  const int p = state.CurrentPlayer;
  const int cell = state.CursorCell;
  return {cell, state.ScoreGrid[p][cell], static_cast<bool>(state.CellUsed[p][cell]),
          static_cast<bool>(state.WildcardPending), state.TopBonus[ColumnOfCell(cell)][p]};
}

void SayPlacementResult(Game& game, const PlacementBefore& before) {
  Console& console = game.console;
  const GameState& state = game.state;
  if (!console.Speaking()) return;
  const int p = state.CurrentPlayer;
  const std::string name = CellName(before.cell);
  const int column = ColumnOfCell(before.cell);
  const Integer now = state.ScoreGrid[p][before.cell];
  if (state.PlacementRejected) {
    console.Say("Refused: " + name + " is used. Choose another cell.");
    return;
  }
  // Only a further five of a kind raises a used cell without a wildcard, say from 50 to 150. A
  // wildcard can also raise a used cell that held 0, hence the last test.
  if (before.used && now > before.points && !before.wildcard) {
    console.Say("Five of a kind again: 100 more in " + name + Counts(100, column) + ", now " +
                Points(now) + ".");
    console.Say(state.WildcardPending ? "A wildcard: place the same dice in another cell."
                                      : "No cell can take a wildcard.");
  } else if (before.wildcard && state.WildcardPending) {
    // Entering points clears WildcardPending, so a wildcard still pending here means the cell did
    // not take it.
    console.Say("A wildcard cannot go on " + name + ". Choose another cell.");
    return;
  } else {
    console.Say(std::string(before.wildcard ? "Wildcard placed: " : "Placed ") + Points(now) +
                " in " + name + Counts(now, column) + ".");
  }
  const Integer bonus = state.TopBonus[column][p];
  // True only for the placement that earns the bonus, as when a 3 lifts the top rows from 60 to
  // 63.
  if (bonus > before.bonus) {
    console.Say("Bonus " + std::to_string(bonus) + " in " + std::to_string(column) + "X" +
                Counts(bonus, column) + ".");
  }
  console.Say("Score " + std::to_string(GrandTotal(state, p)) + ".");
}

void SayWildcardNeedsEmptyCell(Game& game) {
  game.console.Say("Refused: " + CellName(game.state.CursorCell) +
                   " holds points; a wildcard needs a cell without points.");
}

}  // namespace dalvo
