// What the placement says of a cell before ENTER, and of what ENTER did: the words must
// agree with the scoring, for a player who only hears them.
#include "scorecard/placement_speech.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "scorecard/scoring.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::TestGame;

// One placement, described first and then scored. The fields used and held give the chosen cell
// beforehand. The rest of the card is empty, so the score announced comes from this cell alone,
// times its column: 40 points in column 2 are spoken as Score 80.
struct SpeechCase {
  const char* name;
  std::array<int, kDice> roll;
  int cell;
  bool used;
  int held;
  bool wildcard;
  std::string described;  // what the highlight says on the cell
  std::string result;     // what is said after ENTER
};

const SpeechCase kSpeechCases[] = {
    {"free upper cell",
     {3, 3, 3, 5, 6},
     CellIndex(1, Threes),
     false,
     0,
     false,
     "1X threes, free. Would score 9.",
     "Placed 9 points in 1X threes. Score 9."},
    {"used cell",
     {3, 3, 3, 5, 6},
     CellIndex(2, Threes),
     true,
     6,
     false,
     "2X threes, used, 6 points.",
     "Refused: 2X threes is used. Choose another cell."},
    {"roll that does not fit",
     {1, 2, 3, 5, 6},
     CellIndex(3, FullHouse),
     false,
     0,
     false,
     "3X full house, free. Would score 0.",
     "Placed 0 points in 3X full house. Score 0."},
    {"further five of a kind",
     {4, 4, 4, 4, 4},
     CellIndex(1, FiveOfAKind),
     true,
     50,
     false,
     "1X five of a kind, used, 50 points. This five of a kind would add 100 and a wildcard.",
     "Five of a kind again: 100 more in 1X five of a kind, now 150 points. A wildcard: place "
     "the same dice in another cell. Score 150."},
    {"wildcard on a fixed cell",
     {4, 4, 4, 4, 4},
     CellIndex(2, LargeStraight),
     false,
     0,
     true,
     "2X large straight, free. The wildcard would score 40.",
     "Wildcard placed: 40 points in 2X large straight, counts 80. Score 80."},
    {"wildcard on a used cell with 0",
     {4, 4, 4, 4, 4},
     CellIndex(1, FourOfAKind),
     true,
     0,
     true,
     "1X four of a kind, used, 0 points. The wildcard would score 20.",
     "Wildcard placed: 20 points in 1X four of a kind. Score 20."},
    {"wildcard on five of a kind",
     {4, 4, 4, 4, 4},
     CellIndex(2, FiveOfAKind),
     false,
     0,
     true,
     "2X five of a kind, free. A wildcard cannot go here.",
     "A wildcard cannot go on 2X five of a kind. Choose another cell."},
    {"wildcard on a cell with points",
     {4, 4, 4, 4, 4},
     CellIndex(1, Chance),
     true,
     20,
     true,
     "1X chance, used, 20 points. A wildcard needs a cell without points.",
     ""},
};

TEST(PlacementSpeech, TheWordsForACellAgreeWithWhatTheScoringDoes) {
  for (const SpeechCase& c : kSpeechCases) {
    SCOPED_TRACE(c.name);
    // A new game per case keeps the cells, totals and spoken lines of one case out of the next.
    TestGame t;
    t.device.EnableSpeech();
    GameState& state = t.state;
    state.PlayerCount = 1;
    state.CurrentPlayer = 1;
    // Dice are numbered from 1, the roll array from 0.
    for (int die = 1; die <= kDice; ++die) state.Die(die) = static_cast<Integer>(c.roll[die - 1]);
    state.CellUsed[1][c.cell] = c.used;
    state.ScoreGrid[1][c.cell] = static_cast<Integer>(c.held);
    state.WildcardPending = c.wildcard;
    state.CursorCell = static_cast<Integer>(c.cell);
    EXPECT_EQ(DescribeCursorCell(state), c.described);
    if (c.result.empty()) continue;  // the turn asks again before the scoring sees it
    // ScoreChosenCell changes the cell's points and the wildcard flag, so the note has to be taken
    // before it. SayPlacementResult then gets the earlier state from the note and the new one from
    // the game.
    const PlacementBefore before = NotePlacement(state);
    ScoreChosenCell(t.game);
    SayPlacementResult(t.game, before);
    t.console.Delay(1);
    // back() needs at least one spoken line. A failed ASSERT leaves the whole test, so the cases
    // after it would not run.
    ASSERT_FALSE(t.device.Spoken().empty());
    EXPECT_EQ(t.device.Spoken().back().text, c.result);
  }
}

// The score jumps by the bonus too when a top row brings its column over 62: the player hears
// both, each as what it adds to the score.
TEST(PlacementSpeech, TheBonusIsSaidWhenItComesAndEachAmountAsItCounts) {
  const struct {
    int sixes;  // the only other top cell of 3X; the fives add 20
    const char* result;
  } cases[] = {
      {42, "Placed 20 points in 3X fives, counts 60. Score 186."},
      {48, "Placed 20 points in 3X fives, counts 60. Bonus 35 in 3X, counts 105. Score 309."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sixes);
    TestGame t;
    t.device.EnableSpeech();
    GameState& state = t.state;
    state.PlayerCount = 1;
    state.CurrentPlayer = 1;
    for (int die = 1; die <= kDice; ++die) state.Die(die) = die == 5 ? 6 : 5;  // 5 5 5 5 6
    state.CellUsed[1][CellIndex(3, Sixes)] = true;
    state.ScoreGrid[1][CellIndex(3, Sixes)] = static_cast<Integer>(c.sixes);
    state.CursorCell = static_cast<Integer>(CellIndex(3, Fives));
    const PlacementBefore before = NotePlacement(state);
    ScoreChosenCell(t.game);
    SayPlacementResult(t.game, before);
    t.console.Delay(1);
    ASSERT_FALSE(t.device.Spoken().empty());
    EXPECT_EQ(t.device.Spoken().back().text, c.result);
  }
}

}  // namespace
}  // namespace dalvo
