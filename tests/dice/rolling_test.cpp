/*
 * Tests throwing and sorting the dice, from a single die up to a full throw with its display.
 * Random results are checked in two ways: by counting many throws for evenness, and by a second
 * generator with the same seed that is drawn from in step with the game. Tones and delays are read
 * back from the test device and its clock. Tests that change dice first give the other players
 * known values and compare them afterwards, so a write to the wrong player fails.
 */
#include "dice/rolling.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dice/dice_test_support.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kRollingPlayer = 3;

struct SortCase {
  Faces input;
  Faces sorted;
};

// GoogleTest finds this by the argument's type and shows a failing case by its input digits, such
// as 65432.
void PrintTo(const SortCase& c, std::ostream* os) {
  for (int face : c.input) *os << face;
}

class SortDiceTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortDiceTest, SortsAscendingAndLeavesTheBufferEqualToTheDice) {
  TestGame t;
  t.state.CurrentPlayer = kRollingPlayer;
  FillOtherPlayers(t.state, kRollingPlayer);
  SetDice(t.state, kRollingPlayer, GetParam().input);

  SortDice(t.game);

  EXPECT_EQ(DiceOf(t.state, kRollingPlayer), GetParam().sorted);
  // The buffer must end in the same order as the dice, at the same places counted from 1.
  for (int i = 1; i <= kDice; ++i) EXPECT_EQ(t.state.SortBuffer[i], t.state.Die(i)) << i;
  ExpectOtherPlayersUntouched(t.state, kRollingPlayer);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortDiceTest,
                         ::testing::Values(SortCase{{6, 5, 4, 3, 2}, {2, 3, 4, 5, 6}},
                                           SortCase{{3, 1, 3, 1, 2}, {1, 1, 2, 3, 3}},
                                           SortCase{{2, 6, 1, 6, 2}, {1, 2, 2, 6, 6}},
                                           SortCase{{4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}},
                                           SortCase{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
                                           SortCase{{5, 5, 5, 5, 1}, {1, 5, 5, 5, 5}},
                                           // Blanks (0) come first.
                                           SortCase{{3, 0, 6, 0, 1}, {0, 0, 1, 3, 6}},
                                           SortCase{{6, 6, 6, 6, 0}, {0, 6, 6, 6, 6}},
                                           SortCase{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
                                           // Values up to 8 still sort below the marker 9.
                                           SortCase{{8, 0, 7, 8, 2}, {0, 2, 7, 8, 8}}));

TEST(RollDieTest, GivesOnlyFacesOneToSixEvenlyAndOnlyToTheCurrentPlayer) {
  TestGame t(7);
  t.state.CurrentPlayer = kRollingPlayer;
  FillOtherPlayers(t.state, kRollingPlayer);
  constexpr int kDraws = 60000;
  std::array<int, 8> counts{};
  for (int i = 0; i < kDraws; ++i) {
    // Cycles through dice 1 to 5, so each gets 12000 of the 60000 draws.
    const int die = i % kDice + 1;
    RollDie(t.game, die);
    const int face = t.state.Die(die);
    // The range is asserted before the face becomes an index, since counts has room for 0 to 7
    // only.
    ASSERT_GE(face, 1);
    ASSERT_LE(face, 6);
    ++counts[static_cast<std::size_t>(face)];
  }
  // Chi-square over six faces (5 degrees of freedom); 20.5 is the 0.1 % level.
  double chi_square = 0;
  const double expected = kDraws / 6.0;
  for (int face = 1; face <= 6; ++face) {
    // With 10000 expected per face, a count of 10100 adds 100 * 100 / 10000 = 1 to the sum.
    const double diff = counts[static_cast<std::size_t>(face)] - expected;
    chi_square += diff * diff / expected;
  }
  EXPECT_LT(chi_square, 20.5);
  ExpectOtherPlayersUntouched(t.state, kRollingPlayer);
  EXPECT_EQ(t.device.ClicksSounded(), 0);
}

TEST(DiceClickTest, Sounds400HertzFor2MillisecondsThenWaits50) {
  TestGame t;
  DiceClick(t.game);
  ASSERT_EQ(t.device.Tones().size(), 2u);
  EXPECT_EQ(t.device.Tones()[0].hertz, 400);
  EXPECT_EQ(t.device.Tones()[0].at, TimePoint{});
  // A tone of 0 hertz marks the sound going off, 2 ms after it began; the 50 ms wait then brings
  // the clock to 52.
  EXPECT_EQ(t.device.Tones()[1].hertz, 0);
  EXPECT_EQ(t.device.Tones()[1].at, TimePoint{} + milliseconds(2));
  EXPECT_EQ(t.device.Elapsed().count(), 52);
}

// Every frame is drawn before its click, so the screen shown at the click's delay is that
// frame's; the last frame stays on the screen.
TEST(RollAllDiceTest, KeepsTheThrownOrderWithSortingOffAndShowsItSortedWithSortingOn) {
  for (const Integer option : {Integer{-1}, Integer{0}, Integer{1}, Integer{5}}) {
    SCOPED_TRACE(::testing::Message() << "SortDiceOption " << option);
    TestGame t(11);
    RandomGenerator twin(11);
    t.state.BaseRow = 8;
    t.state.CurrentPlayer = kRollingPlayer;
    t.state.SortDiceOption = option;
    FillOtherPlayers(t.state, kRollingPlayer);
    bool some_frame_unsorted = false;
    for (int frame = 0; frame < 8; ++frame) {
      RollAllDice(t.game);
      Faces thrown;
      // One draw per die, in die order, keeps the twin in step with the game; an extra or missing
      // draw in RollAllDice would shift the faces expected from then on.
      for (Integer& face : thrown) face = static_cast<Integer>(twin.Draw(6) + 1);
      Faces expected = thrown;
      // Only a positive option sorts, so -1 and 0 both expect the thrown order. A copy is sorted
      // because the thrown order is still needed for the check below.
      if (option > 0) std::sort(expected.begin(), expected.end());
      some_frame_unsorted |= !std::is_sorted(thrown.begin(), thrown.end());
      EXPECT_EQ(DiceOf(t.state, kRollingPlayer), expected);
      EXPECT_EQ(FacesShown(t.device.LastShown(), 8), expected);
    }
    EXPECT_TRUE(some_frame_unsorted);  // the seed must give the sort something to do
    ExpectOtherPlayersUntouched(t.state, kRollingPlayer);
  }
}

}  // namespace
}  // namespace dalvo::testing
