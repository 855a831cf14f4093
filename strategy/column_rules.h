// The rules one column is solved under, and every way a roll can go into a column: this
// game's (scored by the scoring's own OfferOfRow and TakesWildcard) and, to check the solver
// against the figures published for the standard one-column game, the standard rules with
// either joker convention.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "strategy/dice_sets.h"

namespace dalvo::strategy {

enum class ColumnRules {
  kThisGame,
  // The standard game: a full house needs two different faces; a five of a kind rolled
  // while its cell holds 50 adds 100, and is a joker while that cell is used.
  kStandardFirstSolution,  // the joker goes anywhere; full house and straights score in
                           // full only where the face's top row is used
  kStandardForcedJoker,    // the face's top row if open, else any lower row in full,
                           // else any top row for 0
};

// What a lower row of a column holds, as far as the rest of the game can tell.
enum CellStatus : std::uint8_t {
  kOpen = 0,
  kScored = 1,  // used, and nothing can change it
  kZero = 2,    // used with 0, which a wildcard may still replace (or a five-of-a-kind cell
                // entered with 0, which takes nothing more)
};

inline constexpr int kTopRows = 6;
inline constexpr int kLowerRows = 7;  // ThreeOfAKind .. Chance
inline constexpr int kFirstLowerRow = 7;
inline constexpr int kFiveRow = 12 - kFirstLowerRow;  // FiveOfAKind among the lower rows
using LowerStatus = std::array<std::uint8_t, kLowerRows>;

// Where the distinction between kScored and kZero cannot matter any more, it is dropped, so
// that states that play alike are one state.
void Canonicalize(ColumnRules rules, LowerStatus& lower);

// One way to place a roll in a column.
struct ColumnMove {
  std::int16_t points = 0;      // all it adds now (an extra five's 100 included), bonus apart
  std::int8_t top_points = 0;   // what it adds to the top rows
  std::int8_t row = 0;          // the row it fills or changes; 0 for none
  std::uint8_t status = kOpen;  // a lower row's status after it
  // A move that fills no open cell (a wildcard replacing a 0, or one no cell could take)
  // still uses up a turn.
  bool fills_no_cell = false;
};

// The column after `move`: its top rows and lower rows (canonical).
void ApplyMove(ColumnRules rules, const ColumnMove& move, int& top_mask, LowerStatus& lower);

// The points every row would give every roll, worked out once.
class ColumnScores {
 public:
  explicit ColumnScores(ColumnRules rules);
  ColumnRules rules() const { return rules_; }
  // An open cell's points for roll r (no wildcard pending); -1 where the cell refuses.
  int OpenPoints(int row, int roll) const {
    return open_points_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(roll)];
  }
  bool IsFiveOfAKind(int roll) const { return five_face_[static_cast<std::size_t>(roll)] != 0; }
  // Every move for roll r (a DiceSets roll number) into the column with the given top rows
  // used and lower rows.
  void Moves(int top_mask, const LowerStatus& lower, int roll,
             std::vector<ColumnMove>& moves) const;

 private:
  void ThisGameMoves(int top_mask, const LowerStatus& lower, int roll,
                     std::vector<ColumnMove>& moves) const;
  void StandardMoves(int top_mask, const LowerStatus& lower, int roll,
                     std::vector<ColumnMove>& moves) const;

  ColumnRules rules_;
  // [row - 1][roll]: an open cell's points; -1 where the cell refuses.
  std::array<std::array<std::int16_t, kRolls>, 13> open_points_{};
  // [row - 1][roll]: a wildcard's points in an open cell and in a used one holding 0; -1
  // where the cell cannot take it.
  std::array<std::array<std::int16_t, kRolls>, 13> wildcard_open_{};
  std::array<std::array<std::int16_t, kRolls>, 13> wildcard_zero_{};
  // [roll]: what a further five of a kind adds to a five-of-a-kind cell holding points (0
  // where the roll is not one); the face of a five of a kind (0 where not).
  std::array<std::int16_t, kRolls> extra_five_{};
  std::array<std::int8_t, kRolls> five_face_{};
};

}  // namespace dalvo::strategy
