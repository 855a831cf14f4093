/*
 * Checks that drawing or blanking dice changes the cells of their squares and no others in the
 * painted rows. Each test paints a backdrop, which also sets the base row and the current player
 * that the drawing relies on, then sets dice values, draws, and compares the screen cell by cell
 * with the expected pictures. Blanking is also checked in the game state, for the current player
 * and the others.
 */
#include "dice/dice_display.h"

#include <gtest/gtest.h>

#include "dice/dice_test_support.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

constexpr int kBaseRow = 8;
constexpr int kPlayer = 2;
// Its colours differ from the dice's 15 on 1, so a drawn cell shows even where its character is
// the same.
const ScreenCell kBackdrop{'#', 4, 2};

// Fills rows 1-20 with a backdrop in other colours, so that any cell written shows.
void PaintBackdrop(TestGame& t) {
  t.console.SetColours(kBackdrop.foreground, kBackdrop.background);
  for (int row = 1; row <= 20; ++row) {
    t.console.PlaceCursor(1, row);
    t.console.Write(std::string(kScreenColumns, static_cast<char>(kBackdrop.character)));
  }
  t.state.BaseRow = kBaseRow;
  t.state.CurrentPlayer = kPlayer;
}

bool InsideDie(int column, int row, int die) {
  return row >= kBaseRow && row <= kBaseRow + 4 && column >= DieColumnFor(die) &&
         column <= DieColumnFor(die) + 4;
}

// Every die's square holds its face in white on blue, and nothing else has changed; a face
// of -1 stands for a square that must keep the backdrop.
void ExpectDiceDrawn(const Screen& screen, const Faces& faces) {
  for (int row = 1; row <= 20; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ScreenCell expected = kBackdrop;
      for (int die = 1; die <= kDice; ++die) {
        // Faces counts from 1: in {-1, -1, face, -1, -1} the middle entry is die 3.
        const int face = faces[die];
        if (face < 0 || !InsideDie(column, row, die)) continue;
        const auto picture = DiePicture(face);
        expected = {static_cast<std::uint8_t>(picture[static_cast<std::size_t>(
                        row - kBaseRow)][static_cast<std::size_t>(column - DieColumnFor(die))]),
                    15, 1};
      }
      ASSERT_EQ(screen.At(column, row), expected) << "column " << column << ", row " << row;
    }
  }
}

class DrawDieFaceTest : public ::testing::TestWithParam<int> {};

TEST_P(DrawDieFaceTest, DrawsTheFacesPictureInWhiteOnBlueAndNothingAround) {
  TestGame t;
  PaintBackdrop(t);
  const int face = GetParam();
  t.state.Die(3) = static_cast<Integer>(face);

  DrawDie(t.game, 3);

  ExpectDiceDrawn(t.screen(), {-1, -1, face, -1, -1});
  EXPECT_EQ(t.state.DieColumn, DieColumnFor(3));
  EXPECT_EQ(t.screen().Foreground(), 15);
  EXPECT_EQ(t.screen().Background(), 1);
}

// The range leaves out its end, so faces 0 to 6 run, 0 being the empty box.
INSTANTIATE_TEST_SUITE_P(Faces, DrawDieFaceTest, ::testing::Range(0, 7));

TEST(DrawDieTest, AFaceOutsideZeroToSixWritesNothingButSetsTheColours) {
  for (const Integer face : {Integer{-1}, Integer{7}, Integer{9}, Integer{-32768}}) {
    TestGame t;
    PaintBackdrop(t);
    // A spot outside the dice rows 8 to 12, so a cursor moved to draw a die would be noticed.
    t.console.PlaceCursor(40, 3);
    t.state.Die(1) = face;

    DrawDie(t.game, 1);

    EXPECT_EQ(t.screen().TextCursorColumn(), 40);
    EXPECT_EQ(t.screen().Foreground(), 15);
    EXPECT_EQ(t.screen().Background(), 1);
    ExpectDiceDrawn(t.screen(), {-1, -1, -1, -1, -1});
    // A failed assertion in the helper returns from the helper alone; this stops the remaining
    // faces from running after it.
    if (HasFatalFailure()) return;
  }
}

TEST(DrawAllDiceTest, DrawsTheCurrentPlayersFiveDiceAndLeavesTheGapsAlone) {
  TestGame t;
  PaintBackdrop(t);
  FillOtherPlayers(t.state, kPlayer);
  SetDice(t.state, kPlayer, {6, 1, 0, 3, 2});

  DrawAllDice(t.game);

  ExpectDiceDrawn(t.screen(), {6, 1, 0, 3, 2});
  EXPECT_EQ(t.state.DieColumn, 25);
}

TEST(BlankDiceTest, BlanksOnlyTheCurrentPlayersDiceAndShowsFiveEmptyBoxes) {
  TestGame t;
  PaintBackdrop(t);
  FillOtherPlayers(t.state, kPlayer);
  // No die starts at 0, so each zero expected below must come from the blanking.
  SetDice(t.state, kPlayer, {6, 1, 4, 3, 2});

  BlankDice(t.game);

  EXPECT_EQ(DiceOf(t.state, kPlayer), (Faces{0, 0, 0, 0, 0}));
  ExpectOtherPlayersUntouched(t.state, kPlayer);
  ExpectDiceDrawn(t.screen(), {0, 0, 0, 0, 0});
}

}  // namespace
}  // namespace dalvo::testing
