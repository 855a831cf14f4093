// The rows' rules against rolls, the five-of-a-kind additions and the wildcard.
#include "scorecard/scoring.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::RowText;
using testing::TestGame;

using testing::SetDice;
using Roll = Faces;

// ScoreChosenCell takes its cell from CursorCell and reports a refusal through PlacementRejected.
// Clearing the flag first means that a true afterwards comes from this placement, even when a test
// places several times in one game. The dice and any pending wildcard must be set before the call.
void Place(Game& game, int cell) {
  game.state.CursorCell = static_cast<Integer>(cell);
  game.state.PlacementRejected = false;
  ScoreChosenCell(game);
}

// The chosen cell and the wildcard flag before a placement. The defaults describe an open cell
// with no wildcard pending, which is what {} means in the table; {true, 3} leaves the wildcard at
// false.
struct Before {
  bool used = false;
  int held = 0;
  bool wildcard = false;
};

// The points are what the cell holds afterwards, not what it gained: a second five of a kind
// expects 150, not 100. The flags rejected and used are separate because a wildcard tried on an
// open five-of-a-kind cell is neither refused nor scored.
struct After {
  bool rejected;
  int points;
  bool used;
  bool wildcard;
};

// An accepted placement that leaves no wildcard pending. Scored(0) still expects the cell to be
// used up.
constexpr After Scored(int points) {
  return {false, points, true, false};
}

struct RowCase {
  std::string name;
  Roll roll;
  Row row;
  Before before;
  After after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

const Before kUsedZero{true, 0, false};
const Before kWildOpen{false, 0, true};
// With five sixes pending, a used cell holding 0 takes the wildcard in four of a kind, full house
// and both straights. Sixes, three of a kind and chance refuse it and leave it pending.
const Before kWildUsedZero{true, 0, true};
const Roll kFiveSixes{6, 6, 6, 6, 6};
const Roll kFiveFours{4, 4, 4, 4, 4};

// Three and four of a kind score the sum of all five dice, so 2 3 3 3 6 gives 17 and 2 5 5 5 5
// gives 22. Every roll here is listed in ascending order. The pairs before, inside and after a run
// are there because equal neighbours must not break a small straight: 1 2 2 3 4 still scores 30. A
// wildcard earns the fixed 30 or 40 of a straight although five equal dice form none.
const RowCase kRowCases[] = {
    // Open cells and their ordinary rules.
    {"OnesCountsOnes", {1, 1, 1, 3, 5}, Ones, {}, Scored(3)},
    {"SixesWithoutSixesIsUsedWithZero", {1, 1, 1, 3, 5}, Sixes, {}, Scored(0)},
    {"ThreeKindInTheMiddle", {2, 3, 3, 3, 6}, ThreeOfAKind, {}, Scored(17)},
    {"ThreeKindAtTheStart", {1, 1, 1, 2, 3}, ThreeOfAKind, {}, Scored(8)},
    {"ThreeKindAtTheEnd", {2, 4, 5, 5, 5}, ThreeOfAKind, {}, Scored(21)},
    {"TwoPairsAreNoThreeKind", {1, 2, 2, 4, 4}, ThreeOfAKind, {}, Scored(0)},
    {"FourKindAtTheStart", {3, 3, 3, 3, 5}, FourOfAKind, {}, Scored(17)},
    {"FourKindAtTheEnd", {2, 5, 5, 5, 5}, FourOfAKind, {}, Scored(22)},
    {"FullHouseIsNoFourKind", {2, 2, 2, 5, 5}, FourOfAKind, {}, Scored(0)},
    {"FourKindIsNoFullHouse", {3, 3, 3, 3, 5}, FullHouse, {}, Scored(0)},
    {"FullHousePairFirst", {2, 2, 5, 5, 5}, FullHouse, {}, Scored(25)},
    {"FullHouseTripleFirst", {2, 2, 2, 5, 5}, FullHouse, {}, Scored(25)},
    {"FiveKindIsAFullHouse", kFiveFours, FullHouse, {}, Scored(25)},
    {"TwoPairsAreNoFullHouse", {2, 2, 3, 5, 5}, FullHouse, {}, Scored(0)},
    {"SmallRunOnDiceTwoToFive", {1, 3, 4, 5, 6}, SmallStraight, {}, Scored(30)},
    {"SmallRunOnDiceOneToFour", {1, 2, 3, 4, 6}, SmallStraight, {}, Scored(30)},
    {"SmallRunAfterAPair", {3, 3, 4, 5, 6}, SmallStraight, {}, Scored(30)},
    {"SmallRunPairSecond", {1, 2, 2, 3, 4}, SmallStraight, {}, Scored(30)},
    {"SmallRunPairThird", {1, 2, 3, 3, 4}, SmallStraight, {}, Scored(30)},
    {"SmallRunBeforeAPair", {2, 3, 4, 5, 5}, SmallStraight, {}, Scored(30)},
    {"LongRunIsASmallRun", {2, 3, 4, 5, 6}, SmallStraight, {}, Scored(30)},
    {"GapBreaksTheSmallRun", {1, 2, 3, 5, 6}, SmallStraight, {}, Scored(0)},
    {"PairAndGapBreakTheSmallRun", {1, 1, 2, 3, 5}, SmallStraight, {}, Scored(0)},
    {"LongRunHigh", {2, 3, 4, 5, 6}, LargeStraight, {}, Scored(40)},
    {"LongRunLow", {1, 2, 3, 4, 5}, LargeStraight, {}, Scored(40)},
    {"SmallRunIsNoLongRun", {1, 2, 3, 4, 6}, LargeStraight, {}, Scored(0)},
    {"ChanceTakesTheSum", {1, 2, 3, 4, 6}, Chance, {}, Scored(16)},
    {"FirstFiveKind", {3, 3, 3, 3, 3}, FiveOfAKind, {}, Scored(50)},
    {"FourKindInFiveKindCellGivesZero", {1, 3, 3, 3, 3}, FiveOfAKind, {}, Scored(0)},
    {"FiveFoursAsFourKind", kFiveFours, FourOfAKind, {}, Scored(20)},
    {"FiveFoursAsFours", kFiveFours, Fours, {}, Scored(20)},
    {"FiveFoursAsOnes", kFiveFours, Ones, {}, Scored(0)},
    {"FiveFoursAsSmallStraight", kFiveFours, SmallStraight, {}, Scored(0)},

    // Used cells, no wildcard.
    {"UsedNumberCellRefuses", {1, 1, 1, 3, 5}, Ones, {true, 3}, {true, 3, true, false}},
    {"UsedChanceRefuses", {1, 2, 3, 4, 6}, Chance, {true, 20}, {true, 20, true, false}},
    {"UsedZeroFourKindRefuses", {3, 3, 3, 3, 5}, FourOfAKind, kUsedZero, {true, 0, true, false}},
    {"UsedZeroSmallStraightRefuses",
     {1, 2, 3, 4, 6},
     SmallStraight,
     kUsedZero,
     {true, 0, true, false}},
    {"SecondFiveKindAddsAndRaisesWildcard",
     kFiveSixes,
     FiveOfAKind,
     {true, 50},
     {false, 150, true, true}},
    {"ThirdFiveKindAddsAgain", {2, 2, 2, 2, 2}, FiveOfAKind, {true, 150}, {false, 250, true, true}},
    {"FiveKindCellWithPointsRefusesOthers",
     {1, 2, 3, 4, 6},
     FiveOfAKind,
     {true, 50},
     {true, 50, true, false}},
    {"FiveKindCellWithZeroRefusesFiveKind",
     kFiveSixes,
     FiveOfAKind,
     kUsedZero,
     {true, 0, true, false}},

    // A pending wildcard of five sixes.
    {"WildcardInItsNumberRow", kFiveSixes, Sixes, kWildOpen, Scored(30)},
    {"WildcardInAnotherNumberRow", kFiveSixes, Ones, kWildOpen, Scored(0)},
    {"WildcardInThreeKind", kFiveSixes, ThreeOfAKind, kWildOpen, Scored(30)},
    {"WildcardInFourKind", kFiveSixes, FourOfAKind, kWildOpen, Scored(30)},
    {"WildcardInUsedZeroFourKind", kFiveSixes, FourOfAKind, kWildUsedZero, Scored(30)},
    {"WildcardInFullHouse", kFiveSixes, FullHouse, kWildOpen, Scored(25)},
    {"WildcardInUsedZeroFullHouse", kFiveSixes, FullHouse, kWildUsedZero, Scored(25)},
    {"WildcardInUsedZeroSmallStraight", kFiveSixes, SmallStraight, kWildUsedZero, Scored(30)},
    {"WildcardInLargeStraight", kFiveSixes, LargeStraight, kWildOpen, Scored(40)},
    {"WildcardInUsedZeroLargeStraight", kFiveSixes, LargeStraight, kWildUsedZero, Scored(40)},
    {"WildcardInChance", kFiveSixes, Chance, kWildOpen, Scored(30)},
    {"WildcardRefusedByUsedZeroThreeKind",
     kFiveSixes,
     ThreeOfAKind,
     kWildUsedZero,
     {true, 0, true, true}},
    {"WildcardRefusedByUsedZeroNumberRow", kFiveSixes, Sixes, kWildUsedZero, {true, 0, true, true}},
    {"WildcardRefusedByUsedZeroChance", kFiveSixes, Chance, kWildUsedZero, {true, 0, true, true}},
    {"WildcardLeavesOpenFiveKindCell", kFiveSixes, FiveOfAKind, kWildOpen, {false, 0, false, true}},
    {"WildcardLeavesUsedZeroFiveKindCell",
     kFiveSixes,
     FiveOfAKind,
     kWildUsedZero,
     {false, 0, true, true}},
};

// Carries only the parameter; each entry of kRowCases becomes a test of its own.
class RowRules : public ::testing::TestWithParam<RowCase> {};

// Every column follows the same rules; only the chosen cell changes.
TEST_P(RowRules, SameOutcomeInEveryColumn) {
  const RowCase& c = GetParam();
  for (int column = 1; column <= kColumns; ++column) {
    SCOPED_TRACE("column " + std::to_string(column));
    // A new game per column is needed, because the check of the other cells would otherwise find
    // the score of the column before.
    TestGame t;
    t.state.BaseRow = 8;
    const int cell = CellIndex(column, c.row);
    // The dice go to CurrentPlayer while the cells are read at index 1, so the test relies on
    // player 1 being current in a new game.
    SetDice(t.state, t.state.CurrentPlayer, c.roll);
    t.state.CellUsed[1][cell] = c.before.used;
    t.state.ScoreGrid[1][cell] = static_cast<Integer>(c.before.held);
    t.state.WildcardPending = c.before.wildcard;
    Place(t.game, cell);
    EXPECT_EQ(t.state.PlacementRejected, c.after.rejected);
    EXPECT_EQ(t.state.ScoreGrid[1][cell], c.after.points);
    EXPECT_EQ(t.state.CellUsed[1][cell], c.after.used);
    EXPECT_EQ(t.state.WildcardPending, c.after.wildcard);
    // Whatever the outcome, even a refusal or a wildcard, the other 38 cells must stay open and at
    // 0.
    for (int other = 1; other <= kCells; ++other) {
      if (other == cell) continue;
      EXPECT_EQ(t.state.ScoreGrid[1][other], 0) << "cell " << other;
      EXPECT_FALSE(t.state.CellUsed[1][other]) << "cell " << other;
    }
  }
}

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RowRules, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return info.param.name; });

// The full road of one cell: 50, then 150 with a wildcard placed elsewhere, then 250.
TEST(FiveOfAKind, GrowsByHundredAndTheWildcardGoesElsewhere) {
  TestGame t;
  t.state.BaseRow = 8;
  const int five_kind = CellIndex(2, FiveOfAKind);
  SetDice(t.state, t.state.CurrentPlayer, {3, 3, 3, 3, 3});
  // The first five of a kind in an open cell is worth a plain 50 and brings no wildcard.
  Place(t.game, five_kind);
  EXPECT_EQ(t.state.ScoreGrid[1][five_kind], 50);
  EXPECT_FALSE(t.state.WildcardPending);

  SetDice(t.state, t.state.CurrentPlayer, kFiveSixes);
  Place(t.game, five_kind);
  EXPECT_EQ(t.state.ScoreGrid[1][five_kind], 150);
  EXPECT_TRUE(t.state.WildcardPending);
  // Column 2 counts double and nothing else is on the card, so 2 times 150.
  EXPECT_EQ(t.state.CombinedTotal[2][1], 300) << "the totals follow the addition";
  // The dice are not set again: the wildcard is the same five sixes, and Sixes gets 5 times 6.
  // Placing it clears the flag, so the next roll is scored as an ordinary one.
  Place(t.game, CellIndex(1, Sixes));
  EXPECT_EQ(t.state.ScoreGrid[1][CellIndex(1, Sixes)], 30);
  EXPECT_FALSE(t.state.WildcardPending);

  SetDice(t.state, t.state.CurrentPlayer, {1, 1, 1, 1, 1});
  Place(t.game, five_kind);
  EXPECT_EQ(t.state.ScoreGrid[1][five_kind], 250);
}

// A refusal recomputes and redraws the card, except that of a used five-of-a-kind cell
// holding 0, which leaves the totals and the screen exactly as they were.
TEST(Refusal, OnlyTheUsedZeroFiveKindCellSkipsTheRedraw) {
  for (const int held : {0, 50}) {
    SCOPED_TRACE("five-of-a-kind cell holding " + std::to_string(held));
    TestGame t;
    t.state.BaseRow = 8;
    const int cell = CellIndex(1, FiveOfAKind);
    t.state.CellUsed[1][cell] = true;
    t.state.ScoreGrid[1][cell] = static_cast<Integer>(held);
    // These points go straight into the grid, so they reach CombinedTotal only if the placement
    // recomputes it. A total of 0 shows that it did not; 50 + 20 = 70 shows that it did.
    t.state.CellUsed[1][CellIndex(1, Chance)] = true;
    t.state.ScoreGrid[1][CellIndex(1, Chance)] = 20;  // not yet in the totals
    // Each held value needs a roll that is refused. At 0 even five sixes are; at 50 they would be
    // accepted, so mixed dice are used.
    SetDice(t.state, t.state.CurrentPlayer, held == 0 ? kFiveSixes : Roll{1, 2, 3, 4, 6});
    Place(t.game, cell);
    EXPECT_TRUE(t.state.PlacementRejected);
    EXPECT_EQ(t.state.ScoreGrid[1][cell], held);
    // Five characters of the card's top row serve as the sign that it was drawn.
    const bool redrawn = RowText(t.screen(), 1, 44, 5) == "T r i";
    EXPECT_EQ(redrawn, held != 0);
    EXPECT_EQ(t.state.CombinedTotal[1][1], held == 0 ? 0 : held + 20);
  }
}

// A card whose only open cells are five-of-a-kind cells, and every other cell full or used
// with 0 in a row that refuses a wildcard.
void FillCardLeavingOnlyFiveKindCellsOpen(GameState& state) {
  for (int cell = 1; cell <= kCells; ++cell) {
    const int row = RowOfCell(cell);
    // Passing over this row keeps the cells of columns 2 and 3 open, although a wildcard cannot go
    // there.
    if (row == FiveOfAKind) continue;
    state.CellUsed[1][cell] = true;
    state.ScoreGrid[1][cell] = static_cast<Integer>(row == Ones || row == Chance ? 0 : 10);
  }
  // Holding 50 makes the next five of a kind a further one, worth 100 and a wildcard. Left open,
  // the cell would score a plain 50 and the wildcard would never arise.
  state.CellUsed[1][CellIndex(1, FiveOfAKind)] = true;
  state.ScoreGrid[1][CellIndex(1, FiveOfAKind)] = 50;
}

TEST(Wildcard, LapsesWhenNoCellCouldTakeIt) {
  TestGame t;
  t.state.BaseRow = 8;
  FillCardLeavingOnlyFiveKindCellsOpen(t.state);
  SetDice(t.state, t.state.CurrentPlayer, kFiveSixes);
  Place(t.game, CellIndex(1, FiveOfAKind));
  EXPECT_FALSE(t.state.PlacementRejected);
  // The 100 points stay even though the wildcard is dropped.
  EXPECT_EQ(t.state.ScoreGrid[1][CellIndex(1, FiveOfAKind)], 150);
  EXPECT_FALSE(t.state.WildcardPending) << "the turn must be able to end";
  // This cell is still open, so an open five-of-a-kind cell must not count as a place for the
  // wildcard.
  EXPECT_FALSE(t.state.CellUsed[1][CellIndex(2, FiveOfAKind)]);
}

TEST(Wildcard, StaysPendingWhileOneCellCouldTakeIt) {
  struct Opening {
    const char* name;
    int cell;
    bool used;
  };
  const Opening openings[] = {
      {"used small straight holding 0", CellIndex(3, SmallStraight), true},
      {"used four of a kind holding 0", CellIndex(2, FourOfAKind), true},
      {"open chance", CellIndex(3, Chance), false},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.name);
    TestGame t;
    t.state.BaseRow = 8;
    // Has to come before the opening is made, since it would overwrite that cell.
    FillCardLeavingOnlyFiveKindCellsOpen(t.state);
    // One cell of the filled card changes: the small straight or four of a kind drops from 10 to 0
    // but stays used, or chance goes from used to open. Either kind of opening alone must keep the
    // wildcard alive.
    t.state.CellUsed[1][opening.cell] = opening.used;
    t.state.ScoreGrid[1][opening.cell] = 0;
    SetDice(t.state, t.state.CurrentPlayer, kFiveSixes);
    Place(t.game, CellIndex(1, FiveOfAKind));
    EXPECT_TRUE(t.state.WildcardPending);
  }
}

}  // namespace
}  // namespace dalvo
