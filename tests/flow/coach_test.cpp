// The coach key: the advice under the dice while a person chooses dice or a cell, cleared
// once the choice is made, its words in the spoken mode, and a coached player's score kept
// out of the top twenty.
#include "flow/coach.h"

#include <gtest/gtest.h>

#include <regex>

#include "flow/program.h"
#include "flow/turns.h"
#include "highscores/file_support.h"
#include "scorecard/placement_speech.h"
#include "strategy/strategy.h"
#include "support/autoplayer.h"

namespace dalvo {
namespace {

using testing::Autoplayer;
using testing::AutoplayerOptions;
using testing::ReadBytes;
using testing::RowText;
using testing::ScreenDump;
using testing::TestGame;

// One person, Ann, playing from the first turn with the coach answering; `keys` typed.
struct CoachedTurn {
  explicit CoachedTurn(const std::string& keys) {
    t.game.coach = AnswerCoach;
    t.state.PlayerCount = 1;
    t.state.PlayerNames[1] = "Ann";
    t.device.Type(keys);
    EXPECT_THROW(PlayGame(t.game), ScriptExhausted);
  }
  std::string Row(int row) const { return RowText(t.screen(), row, 1, kCoachWidth); }
  double Expects(int row) const {
    std::smatch match;
    const std::string text = Row(row);
    EXPECT_TRUE(std::regex_search(text, match, std::regex("expects ([0-9]+\\.[0-9])"))) << text;
    return match.empty() ? 0 : std::stod(match[1]);
  }
  TestGame t{4};
};

TEST(Coach, WhileChoosingDiceItShowsTheBestChoiceAgainstTheMarkedOnes) {
  CoachedTurn before_marks("x?");
  const std::string advice = before_marks.Row(13);
  EXPECT_TRUE(std::regex_match(advice, std::regex("Coach: (keep all five dice|throw all five "
                                                  "again|throw (die|dice) [1-5].*again) *")))
      << ScreenDump(before_marks.t.screen());
  const double best = before_marks.Expects(14);
  EXPECT_GT(best, 0);
  EXPECT_LE(before_marks.Expects(15), best + 0.05);  // nothing marked yet
  EXPECT_EQ(before_marks.Row(17), "Coached: kept off the top twenty  ");
  EXPECT_TRUE(before_marks.t.state.KeptOffTable[1]);
  // The screen that asked keeps its cursor: the prompt is still where the next key goes.
  EXPECT_EQ(RowText(before_marks.t.screen(), 16, 6, 22), "Select Dice to re-roll");

  // Marking every die the coach did not name makes "yours" worse, unless no die is left.
  CoachedTurn all_marked("x12345?");
  EXPECT_EQ(all_marked.Row(13), advice);
  EXPECT_EQ(all_marked.Expects(14), best);
  if (advice != "Coach: throw all five again         ") {
    EXPECT_LT(all_marked.Expects(15), best);
  }
  CoachedTurn thrown("x?\r");  // ENTER throws: the advice is out of date and goes
  for (int row = 13; row <= 15; ++row) EXPECT_EQ(thrown.Row(row), std::string(34, ' ')) << row;
}

TEST(Coach, WhilePlacingItNamesTheBestCellAndWhatTheHighlightedOneExpects) {
  CoachedTurn first_cell("x\r\r?");
  const std::string advice = first_cell.Row(13);
  ASSERT_TRUE(advice.starts_with("Coach: ")) << ScreenDump(first_cell.t.screen());
  const double best = first_cell.Expects(14);
  const double ones = first_cell.Expects(15);
  EXPECT_LE(ones, best);
  EXPECT_EQ(RowText(first_cell.t.screen(), 16, 1, 42),
            "Use arrows to place score, ENTER when done");

  // The highlight one column right: 2X ones counts twice.
  std::string keys = "x\r\r";
  keys += std::string(1, static_cast<char>(kKeyExtended)) + static_cast<char>(kScanRight) + "?";
  CoachedTurn moved(keys);
  EXPECT_EQ(moved.Row(13), advice);
  EXPECT_EQ(moved.Expects(14), best);
  EXPECT_LE(moved.Expects(15), best);
  EXPECT_EQ(moved.t.state.CursorCell, 14);

  CoachedTurn placed("x\r\r?\r");  // cell 1 takes the roll; the next turn waits
  EXPECT_TRUE(placed.t.state.CellUsed[1][1]);
}

// With a screen reader the dice's and the cell's lines of text stand around the dice and
// under the prompt: the advice goes under the card's bottom total instead, and takes the
// focus.
TEST(Coach, WithAScreenReaderTheAdviceLeavesTheModesTextLinesAlone) {
  TestGame t(4);
  t.console.SetScreenReader(true);
  t.game.coach = AnswerCoach;
  t.state.PlayerCount = 1;
  t.state.PlayerNames[1] = "Ann";
  t.device.Type("x?");
  EXPECT_THROW(PlayGame(t.game), ScriptExhausted);
  const Screen& screen = t.device.LastShown();
  EXPECT_TRUE(RowText(screen, 7, 1, 7) == "Roll 1:") << ScreenDump(screen);
  EXPECT_EQ(RowText(screen, 21, 1, 7), "Coach: ") << ScreenDump(screen);
  EXPECT_EQ(RowText(screen, 22, 1, 20), "Best choice expects ");
  EXPECT_EQ(RowText(screen, 13, 1, 34), std::string(34, ' '));
  EXPECT_EQ(t.device.FocusRow(), 21);
}

TEST(Coach, TheAdviceIsSpoken) {
  TestGame t(4);
  t.device.EnableSpeech();
  t.game.coach = AnswerCoach;
  t.state.PlayerCount = 1;
  t.state.PlayerNames[1] = "Ann";
  t.device.Type("x?\r\r?");
  EXPECT_THROW(PlayGame(t.game), ScriptExhausted);
  std::string heard;
  for (const auto& utterance : t.device.Spoken()) heard += utterance.text + "\n";
  EXPECT_TRUE(std::regex_search(
      heard, std::regex("Coach: (keep|throw)[^\n]*\\. The best choice can expect [0-9.]+ in the "
                        "end; the dice you marked [0-9.]+\\. A coached score stays off the top "
                        "twenty\\.")))
      << heard;
  EXPECT_TRUE(std::regex_search(heard, std::regex("Coach: [123]X [a-z ]+\\. It can expect [0-9.]+ "
                                                  "in the end; 1X ones ([0-9.]+\\.|cannot take "
                                                  "this roll\\.)\n")))
      << heard;
  EXPECT_EQ(heard.find("stays off", heard.find("1X ones")), std::string::npos);  // said once
}

TEST(Coach, ACoachedPlayerIsLeftOutOfTheTopTwentyAndTheOthersEnter) {
  TestGame t(7);
  Autoplayer player(t, AutoplayerOptions{.players = 2, .seed = 3});
  bool asked = false;
  player.Observe([&](const Screen& screen) {
    // Ann asks once, in her first re-roll.
    if (!asked && RowText(screen, 16, 6, 22) == "Select Dice to re-roll" &&
        RowText(screen, 6, 1, 3) == "Ann") {
      asked = true;
      t.device.Type("?");
    }
  });
  EXPECT_EQ(RunProgram(t.game, 0), 0) << player.Confusion();
  ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
  EXPECT_TRUE(asked);
  const std::string table = ReadBytes(t.game.high_score_path);
  EXPECT_EQ(table.find("Ann"), std::string::npos) << table;
  EXPECT_NE(table.find("Bo"), std::string::npos) << table;
}

}  // namespace
}  // namespace dalvo
