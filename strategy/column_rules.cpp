/*
 * Tabulates once what each row pays for each roll, then turns a column's state and a roll into the
 * moves open to it. The constructor fills the tables, from the shared scoring for this game and
 * from StandardPoints for the standard rules, and Moves reads them back without looking at the
 * dice again. ApplyMove carries out one move and leaves the lower rows canonical, which matters
 * because the column tables index canonical states only.
 */
#include "strategy/column_rules.h"

#include "scorecard/roll_patterns.h"
#include "scorecard/scoring.h"

namespace dalvo::strategy {

namespace {

constexpr int kFirstFive = 50;   // what a five-of-a-kind cell holds after its first
constexpr int kExtraFive = 100;  // the standard game's addition for a further one
constexpr int kFullHousePoints = 25;
constexpr int kSmallStraightPoints = 30;
constexpr int kLargeStraightPoints = 40;

// Needs a row from 1 to 13: row 0, which a move that fills nothing carries, would wrap round to a
// huge index.
std::size_t RowIndex(int row) {
  return static_cast<std::size_t>(row - 1);
}

int LowerRowStatus(const LowerStatus& lower, int row) {
  return lower[static_cast<std::size_t>(row - kFirstLowerRow)];
}

// The standard game's points for a roll in an open cell, jokers apart.
int StandardPoints(int row, const Faces& d) {
  switch (row) {
    case ThreeOfAKind:
      return ThreeKind(d) ? Sum(d) : 0;
    case FourOfAKind:
      return FourKind(d) ? Sum(d) : 0;
    case FullHouse:
      return FullPattern(d) && !FiveKind(d) ? kFullHousePoints : 0;
    case SmallStraight:
      return SmallRun(d) ? kSmallStraightPoints : 0;
    case LargeStraight:
      return LongRun(d) ? kLargeStraightPoints : 0;
    case FiveOfAKind:
      return FiveKind(d) ? kFirstFive : 0;
    case Chance:
      return Sum(d);
    default:
      return row * Count(d, row);
  }
}

// A lower row's status once it holds `points`.
std::uint8_t StatusHolding(int points) {
  return points > 0 ? kScored : kZero;
}

// `points` in all; a top row's own points (all but an extra five's 100) go to the top total.
ColumnMove MakeMove(int points, int row, std::uint8_t status, bool fills_no_cell,
                    int top_points = 0) {
  return {static_cast<std::int16_t>(points), static_cast<std::int8_t>(top_points),
          static_cast<std::int8_t>(row), status, fills_no_cell};
}

}  // namespace

// The loop reads the five-of-a-kind status but never changes it, so the order of the rows does not
// matter. In this game a large straight at 0 stays kZero while that cell is open or scored, and
// becomes kScored once that cell holds 0.
void Canonicalize(ColumnRules rules, LowerStatus& lower) {
  for (int row = kFirstLowerRow; row <= Chance; ++row) {
    std::uint8_t& status = lower[static_cast<std::size_t>(row - kFirstLowerRow)];
    if (status != kZero || row == FiveOfAKind) continue;
    // A 0 matters only where a wildcard may replace it: in this game's four rows that take
    // one, while the five-of-a-kind cell can still raise a wildcard.
    const bool replaceable = rules == ColumnRules::kThisGame && row >= FourOfAKind &&
                             row <= LargeStraight && LowerRowStatus(lower, FiveOfAKind) != kZero;
    if (!replaceable) status = kScored;
  }
}

ColumnScores::ColumnScores(ColumnRules rules) : rules_(rules) {
  const DiceSets& sets = AllDiceSets();
  for (int roll = 0; roll < kRolls; ++roll) {
    const Faces& d = sets.RollFaces(roll);
    five_face_[static_cast<std::size_t>(roll)] = static_cast<std::int8_t>(FiveKind(d) ? d[1] : 0);
    for (int row = Ones; row <= Chance; ++row) {
      auto& open = open_points_[RowIndex(row)][static_cast<std::size_t>(roll)];
      auto& wild_open = wildcard_open_[RowIndex(row)][static_cast<std::size_t>(roll)];
      auto& wild_zero = wildcard_zero_[RowIndex(row)][static_cast<std::size_t>(roll)];
      if (rules != ColumnRules::kThisGame) {
        open = static_cast<std::int16_t>(StandardPoints(row, d));
        continue;
      }
      const CellOffer offer = OfferOfRow(row, d, false, 0, false);
      // A refusal must stay apart from an accepted 0: the 0 is a move that uses up the cell, while
      // -1 gives no move.
      open = static_cast<std::int16_t>(offer.kind == CellOffer::Kind::kEnters ? offer.points : -1);
      // Set ahead of the five-of-a-kind test, so that other rolls and cells that refuse the
      // wildcard read as refused, not as worth 0.
      wild_open = -1;
      wild_zero = -1;
      if (!FiveKind(d)) continue;
      if (TakesWildcard(row, d, false, 0)) {
        wild_open = OfferOfRow(row, d, false, 0, true).points;
      }
      if (TakesWildcard(row, d, true, 0)) {
        wild_zero = OfferOfRow(row, d, true, 0, true).points;
      }
    }
    if (rules == ColumnRules::kThisGame) {
      // The offer gives the cell's new total, so asking with 50 held and taking 50 off leaves the
      // addition alone: a total of 150 gives 100.
      const CellOffer extra = OfferOfRow(FiveOfAKind, d, true, kFirstFive, false);
      extra_five_[static_cast<std::size_t>(roll)] = static_cast<std::int16_t>(
          extra.kind == CellOffer::Kind::kAddsExtraFive ? extra.points - kFirstFive : 0);
    }
  }
}

void ColumnScores::Moves(int top_mask, const LowerStatus& lower, int roll,
                         std::vector<ColumnMove>& moves) const {
  moves.clear();
  if (rules_ == ColumnRules::kThisGame) {
    ThisGameMoves(top_mask, lower, roll, moves);
  } else {
    StandardMoves(top_mask, lower, roll, moves);
  }
}

void ApplyMove(ColumnRules rules, const ColumnMove& move, int& top_mask, LowerStatus& lower) {
  if (move.row >= Ones && move.row <= Sixes) {
    top_mask |= 1 << (move.row - 1);
  } else if (move.row >= kFirstLowerRow) {
    lower[static_cast<std::size_t>(move.row - kFirstLowerRow)] = move.status;
    // Settles the whole column, not just the changed row, because a 0 entered for five of a kind
    // also ends the kZero state of the other rows.
    Canonicalize(rules, lower);
  }
}

void ColumnScores::ThisGameMoves(int top_mask, const LowerStatus& lower, int roll,
                                 std::vector<ColumnMove>& moves) const {
  const auto r = static_cast<std::size_t>(roll);
  for (int row = Ones; row <= Sixes; ++row) {
    if ((top_mask >> (row - 1) & 1) != 0) continue;
    const int points = open_points_[RowIndex(row)][r];
    moves.push_back(MakeMove(points, row, kScored, false, points));
  }
  for (int row = kFirstLowerRow; row <= Chance; ++row) {
    if (LowerRowStatus(lower, row) != kOpen) continue;
    const int points = open_points_[RowIndex(row)][r];
    if (points >= 0) moves.push_back(MakeMove(points, row, StatusHolding(points), false));
  }
  // A five-of-a-kind cell that is open or entered with 0 raises no wildcard, so the roll has only
  // the ordinary moves above. Where the cell is scored, those moves remain as choices beside the
  // ones added below.
  if (LowerRowStatus(lower, FiveOfAKind) != kScored || extra_five_[r] == 0) return;
  // A further five of a kind: its 100, then the wildcard in any cell that takes it.
  const int extra = extra_five_[r];
  const std::size_t first_wildcard = moves.size();
  for (int row = Ones; row <= Sixes; ++row) {
    if ((top_mask >> (row - 1) & 1) != 0 || wildcard_open_[RowIndex(row)][r] < 0) continue;
    const int points = wildcard_open_[RowIndex(row)][r];
    moves.push_back(MakeMove(extra + points, row, kScored, false, points));
  }
  for (int row = kFirstLowerRow; row <= Chance; ++row) {
    const int status = LowerRowStatus(lower, row);
    const int points = status == kOpen   ? wildcard_open_[RowIndex(row)][r]
                       : status == kZero ? wildcard_zero_[RowIndex(row)][r]
                                         : -1;
    // A wildcard that replaces a 0 leaves the count of open cells as it was, so the move is
    // flagged and the column table counts one more short turn.
    if (points >= 0)
      moves.push_back(MakeMove(extra + points, row, StatusHolding(points), status == kZero));
  }
  // Added only if neither loop found a cell for the wildcard: the extra points still count and the
  // turn is spent, but row 0 leaves the column unchanged.
  if (moves.size() == first_wildcard) moves.push_back(MakeMove(extra, 0, kOpen, true));
}

void ColumnScores::StandardMoves(int top_mask, const LowerStatus& lower, int roll,
                                 std::vector<ColumnMove>& moves) const {
  const auto r = static_cast<std::size_t>(roll);
  const int face = five_face_[r];
  const int five_status = LowerRowStatus(lower, FiveOfAKind);
  // A 0 in the five-of-a-kind cell is enough for a joker, but the extra 100 needs the cell to be
  // scored. While the cell is open, the roll is placed like any other, with 50 there as one of its
  // moves.
  const bool joker = face != 0 && five_status != kOpen;
  const int bonus = face != 0 && five_status == kScored ? kExtraFive : 0;
  const auto add_top = [&](int row, int points) {
    moves.push_back(MakeMove(bonus + points, row, kScored, false, points));
  };
  const auto add_lower = [&](int row, int points) {
    // The status follows the cell's own points without the bonus, so a 0 entered along with an
    // extra 100 is still a 0.
    moves.push_back(MakeMove(bonus + points, row, StatusHolding(points), false));
  };
  const auto top_open = [&](int row) { return (top_mask >> (row - 1) & 1) == 0; };
  if (!joker) {
    for (int row = Ones; row <= Sixes; ++row) {
      if (top_open(row)) add_top(row, open_points_[RowIndex(row)][r]);
    }
    for (int row = kFirstLowerRow; row <= Chance; ++row) {
      if (LowerRowStatus(lower, row) == kOpen) add_lower(row, open_points_[RowIndex(row)][r]);
    }
    return;
  }
  const auto joker_points = [&](int row) {
    switch (row) {
      case FullHouse:
        return kFullHousePoints;
      case SmallStraight:
        return kSmallStraightPoints;
      case LargeStraight:
        return kLargeStraightPoints;
      default:
        return kDice * face;  // three or four of a kind, chance
    }
  };
  if (rules_ == ColumnRules::kStandardForcedJoker) {
    // With 50 already held, five fours and Fours open give a single move: 100 + 20 = 120 points,
    // of which 20 go to the top total.
    if (top_open(face)) {
      add_top(face, kDice * face);
      return;
    }
    for (int row = kFirstLowerRow; row <= Chance; ++row) {
      if (LowerRowStatus(lower, row) == kOpen) add_lower(row, joker_points(row));
    }
    // Top rows are offered only when no lower row is open; they take 0, though the extra 100 still
    // counts where it is earned.
    if (!moves.empty()) return;
    for (int row = Ones; row <= Sixes; ++row) {
      if (top_open(row)) add_top(row, 0);
    }
    return;
  }
  // The first solution's convention: anywhere, in full where the face's top row is used.
  for (int row = Ones; row <= Sixes; ++row) {
    if (top_open(row)) add_top(row, row == face ? kDice * face : 0);
  }
  // Five twos with Twos open score 0 as a large straight but 10 as chance; once Twos is used, the
  // large straight gives its 40. Any extra 100 comes on top.
  const bool in_full = !top_open(face);
  for (int row = kFirstLowerRow; row <= Chance; ++row) {
    if (LowerRowStatus(lower, row) != kOpen) continue;
    const bool fixed = row == FullHouse || row == SmallStraight || row == LargeStraight;
    add_lower(row, fixed && !in_full ? 0 : joker_points(row));
  }
}

}  // namespace dalvo::strategy
