#include "dice/reroll.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/keys.h"
#include "dice/dice_display.h"
#include "dice/dice_test_support.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

constexpr int kRerollBaseRow = 8;
constexpr int kRerollPlayer = 2;
constexpr int kSeed = 5;
const Faces kStart{5, 3, 6, 1, 2};

// Player 2 on the playing screen after the first throw, with RollNumber shown as 1.
class RerollTest : public ::testing::Test {
 protected:
  RerollTest() : t(kSeed), twin(kSeed) {
    t.state.BaseRow = kRerollBaseRow;
    t.state.CurrentPlayer = kRerollPlayer;
    t.state.RollNumber = 1;
    FillOtherPlayers(t.state, kRerollPlayer);
    SetDice(t.state, kRerollPlayer, kStart);
    DrawAllDice(t.game);
  }

  // Runs RerollDice up to the point where it waits for a key the script does not hold.
  void RerollUntilItWaits() { EXPECT_THROW(RerollDice(t.game), ScriptExhausted); }

  // The faces the marked dice get, and the clicks they take, from a generator with the
  // same seed: per marked die Random(10) + 4 throws, the last one counting.
  Faces PredictThrow(Faces faces, std::initializer_list<int> marked, int* clicks) {
    for (int die : marked) {
      const int throws = twin.Draw(10) + 4;
      *clicks += throws;
      for (int i = 0; i < throws; ++i) faces[die] = static_cast<Integer>(twin.Draw(6) + 1);
    }
    return faces;
  }

  // The fifteen border cells of die d other than the label's cell, in `foreground` on blue.
  void ExpectFrame(int die, int foreground) {
    const int left = DieColumnFor(die);
    for (int row = kRerollBaseRow; row <= kRerollBaseRow + 4; ++row) {
      for (int column = left; column <= left + 4; ++column) {
        const bool border = row == kRerollBaseRow || row == kRerollBaseRow + 4 || column == left ||
                            column == left + 4;
        if (!border || (row == kRerollBaseRow + 4 && column == left + 2)) continue;
        EXPECT_EQ(t.screen().At(column, row).foreground, foreground)
            << "die " << die << " column " << column << " row " << row;
        EXPECT_EQ(t.screen().At(column, row).background, 1);
      }
    }
  }

  void ExpectLabels(bool shown) {
    for (int die = 1; die <= kDice; ++die) {
      const ScreenCell& label = t.screen().At(6 * die - 3, kRerollBaseRow + 4);
      if (shown) {
        EXPECT_EQ(label, (ScreenCell{static_cast<std::uint8_t>('0' + die), 14, 1}))
            << "die " << die;
      } else {
        EXPECT_EQ(label, (ScreenCell{205, 15, 1})) << "die " << die;
      }
    }
  }

  void ExpectPrompt() {
    EXPECT_EQ(RowText(t.screen(), kRerollBaseRow + 8, 6, 22), "Select Dice to re-roll");
    EXPECT_EQ(t.screen().At(6, kRerollBaseRow + 8).foreground, 14);
    EXPECT_EQ(t.screen().At(6, kRerollBaseRow + 8).background, 7);
    EXPECT_EQ(t.screen().At(27, kRerollBaseRow + 8).background, 7);
  }

  TestGame t;
  RandomGenerator twin;
};

TEST_F(RerollTest, ShowsLabelsAndPromptAndTogglesMarksWithDigits) {
  // Arrows (0 then a scan code), letters and 0, 6 are ignored; 3 is pressed twice.
  t.device.PressExtended(kScanUp);
  t.device.Type("x0613");
  t.device.PressExtended(kScanDown);
  t.device.Type("43");
  RerollUntilItWaits();

  ExpectLabels(true);
  ExpectPrompt();
  for (int die = 1; die <= kDice; ++die) ExpectFrame(die, die == 1 || die == 4 ? 0 : 15);
  // The frames leave the pips, white, and the inner cells alone.
  for (int die = 1; die <= kDice; ++die) {
    const auto picture = DiePicture(kStart[die]);
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(RowText(t.screen(), kRerollBaseRow + r, DieColumnFor(die) + 1, 3),
                picture[static_cast<std::size_t>(r)].substr(1, 3));
    }
  }
  EXPECT_EQ(t.screen().At(DieColumnFor(1) + 1, kRerollBaseRow + 1), (ScreenCell{2, 15, 1}));
  EXPECT_EQ(DiceOf(t.state, kRerollPlayer), kStart);
}

TEST_F(RerollTest, EscapeAbandonsAtOnceAndLeavesEverythingStanding) {
  t.state.RollNumber = 2;  // the second re-roll: not even the scoring sort may run
  t.device.Type("24\x1b");

  RerollDice(t.game);

  EXPECT_TRUE(t.state.AbortToMenu);
  EXPECT_EQ(t.state.RollNumber, 2);
  EXPECT_EQ(DiceOf(t.state, kRerollPlayer), kStart);
  EXPECT_EQ(t.device.ClicksSounded(), 0);
  ExpectLabels(true);
  ExpectPrompt();
  for (int die = 1; die <= kDice; ++die) ExpectFrame(die, die == 2 || die == 4 ? 0 : 15);
  ExpectOtherPlayersUntouched(t.state, kRerollPlayer);
}

TEST_F(RerollTest, EnterWithNothingMarkedStillCountsTheRoll) {
  t.device.Type("33\r");

  RerollDice(t.game);

  EXPECT_FALSE(t.state.AbortToMenu);
  EXPECT_EQ(t.device.ClicksSounded(), 0);
  EXPECT_EQ(DiceOf(t.state, kRerollPlayer), kStart);
  EXPECT_EQ(t.state.RollNumber, 2);
  EXPECT_EQ(t.screen().At(32, kRerollBaseRow + 4), (ScreenCell{'2', 14, 0}));
  EXPECT_EQ(t.screen().At(33, kRerollBaseRow + 4).character, ' ');
  ExpectLabels(false);
  for (int die = 1; die <= kDice; ++die) ExpectFrame(die, 15);
}

TEST_F(RerollTest, ThrowsTheMarkedDiceInDieOrderEachWithItsOwnClicks) {
  t.device.Type("5x2\r");

  RerollDice(t.game);

  int clicks = 0;
  const Faces expected = PredictThrow(kStart, {2, 5}, &clicks);
  EXPECT_EQ(DiceOf(t.state, kRerollPlayer), expected);
  EXPECT_EQ(FacesShown(t.screen(), kRerollBaseRow), expected);
  EXPECT_EQ(t.device.ClicksSounded(), clicks);
  EXPECT_EQ(t.device.Elapsed().count(), 52 * clicks);
  ExpectLabels(false);
  for (int die = 1; die <= kDice; ++die) ExpectFrame(die, 15);
  ExpectOtherPlayersUntouched(t.state, kRerollPlayer);

  // Marks do not carry over: the next re-roll starts with every box white.
  RerollUntilItWaits();
  ExpectLabels(true);
  for (int die = 1; die <= kDice; ++die) ExpectFrame(die, 15);
}

TEST_F(RerollTest, KeysTypedWhileTheDiceRollWaitForTheNextRead) {
  t.device.Type("1\r");
  // Die 1 takes at least 4 clicks of 52 ms; this ENTER arrives during them.
  t.device.TypeAt(std::chrono::milliseconds(100), "\r");

  RerollDice(t.game);
  const int first_clicks = t.device.ClicksSounded();
  EXPECT_EQ(t.state.RollNumber, 2);

  RerollDice(t.game);  // ends at once on the early ENTER, with nothing marked

  EXPECT_EQ(t.state.RollNumber, 3);
  EXPECT_EQ(t.device.ClicksSounded(), first_clicks);
  EXPECT_EQ(t.device.PendingKeys(), 0u);
}

struct SortRule {
  Integer option;
  Integer roll_before;
  bool dice_sorted;
  bool screen_sorted;
};

void PrintTo(const SortRule& rule, std::ostream* os) {
  *os << "option " << rule.option << ", roll " << rule.roll_before;
}

class RerollSortTest : public RerollTest, public ::testing::WithParamInterface<SortRule> {};

TEST_P(RerollSortTest, SortsForTheScreenWhenOnAndForTheScoringAfterTheSecondReroll) {
  const SortRule rule = GetParam();
  t.state.SortDiceOption = rule.option;
  t.state.RollNumber = rule.roll_before;
  t.device.Type("12345\r");

  RerollDice(t.game);

  int clicks = 0;
  const Faces thrown = PredictThrow(kStart, {1, 2, 3, 4, 5}, &clicks);
  ASSERT_FALSE(std::is_sorted(thrown.begin(), thrown.end())) << "the seed must throw unsorted";
  Faces sorted = thrown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(DiceOf(t.state, kRerollPlayer), rule.dice_sorted ? sorted : thrown);
  EXPECT_EQ(FacesShown(t.screen(), kRerollBaseRow), rule.screen_sorted ? sorted : thrown);
  EXPECT_EQ(t.state.RollNumber, rule.roll_before + 1);
  EXPECT_EQ(t.screen().At(32, kRerollBaseRow + 4).character, '0' + rule.roll_before + 1);
}

INSTANTIATE_TEST_SUITE_P(Rules, RerollSortTest,
                         ::testing::Values(SortRule{0, 1, false, false},
                                           SortRule{0, 2, true, false},
                                           SortRule{-1, 2, true, false}, SortRule{1, 1, true, true},
                                           SortRule{3, 2, true, true}));

}  // namespace
}  // namespace dalvo::testing
