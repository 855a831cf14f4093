// The spoken mode's own keys in a game: Ctrl-T short (each column's free cells and what it
// counts, then the other players), Ctrl-D the dice and marks at any time, Ctrl-K the keys of
// the screen, TAB to the next free cell; and what the game says once a game only.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "flow/program.h"
#include "flow/turn_speech.h"
#include "scorecard/placement_cursor.h"
#include "scorecard/totals.h"
#include "support/test_game.h"

namespace dalvo {
namespace {

using testing::SetCell;
using testing::TestGame;

int WordsIn(const std::string& text) {
  std::istringstream words(text);
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

std::vector<std::string> SpokenTexts(const ScriptedDevice& device) {
  std::vector<std::string> texts;
  for (const auto& utterance : device.Spoken()) texts.push_back(utterance.text);
  return texts;
}

std::string KeyText(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

// Ann's card after four turns, Bo's after three; then late in the game.
TEST(SpokenKeys, CtrlTTellsEachColumnShortlyThenTheOtherPlayers) {
  TestGame t;
  GameState& state = t.state;
  state.PlayerCount = 2;
  state.PlayerNames[1] = "Ann";
  state.PlayerNames[2] = "Bo";
  SetCell(state, 1, 1, Threes, 9);
  SetCell(state, 1, 1, FullHouse, 25);
  SetCell(state, 1, 2, Chance, 22);
  SetCell(state, 1, 3, Sixes, 24);
  SetCell(state, 2, 3, LargeStraight, 40);
  for (state.CurrentPlayer = 1; state.CurrentPlayer <= 2; ++state.CurrentPlayer) {
    UpdateColumnTotals(t.game);
  }
  state.CurrentPlayer = 1;
  const std::string early = TellTotals(state);
  EXPECT_EQ(early,
            "Ann 150. 1X 11 free, counts 34. 2X 12 free, counts 44. 3X 12 free, counts 72. "
            "Bo 120.");
  EXPECT_LT(WordsIn(early), 30);
  // Late: a full column, one with two cells named, one untouched.
  for (int row = 1; row <= kRows; ++row) {
    SetCell(state, 1, 1, row, 1);
    if (row != Ones && row != Chance) SetCell(state, 1, 2, row, 2);
  }
  state.CellUsed[1][CellIndex(2, Chance)] = false;
  state.ScoreGrid[1][CellIndex(2, Chance)] = 0;
  state.CellUsed[1][CellIndex(3, Sixes)] = false;
  state.ScoreGrid[1][CellIndex(3, Sixes)] = 0;
  UpdateColumnTotals(t.game);
  EXPECT_EQ(TellTotals(state),
            "Ann 57. 1X full, counts 13. 2X ones and chance free, counts 44. 3X all free. Bo 120.");
}

// One player's first turn, the speech keys pressed between the game's own keys.
TEST(SpokenKeys, CtrlDSaysTheDiceAndMarksAtAnyTimeAndCtrlKTheKeys) {
  TestGame t(3);
  t.device.EnableSpeech();
  const std::string dice = KeyText(kKeyTellDice);
  const std::string keys = KeyText(kKeyTellKeys);
  // A key every ten seconds, each answered before the next comes.
  const std::string typed[] = {"2",  "1", "A", "n",  "n",  "\r", dice, " ",
                               dice, "2", "4", dice, keys, "\r", dice};
  for (std::size_t index = 0; index < std::size(typed); ++index) {
    t.device.TypeAt(std::chrono::seconds(10 * (index + 1)), typed[index]);
  }
  EXPECT_THROW(RunProgram(t.game, 0), ScriptExhausted);  // in the second re-roll
  std::vector<std::string> answers;
  for (const auto& said : t.device.Spoken()) {
    if (said.text.rfind("Not thrown", 0) == 0 || said.text.rfind("Roll ", 0) == 0 ||
        said.text.rfind("Select", 0) == 0) {
      answers.push_back(said.text);
      EXPECT_TRUE(said.manner.cut_short) << said.text;  // a key's answer is heard at once
    }
  }
  const auto faces = [&](const std::string& said) { return said.substr(0, said.find('.') + 1); };
  ASSERT_GE(answers.size(), 7u) << ::testing::PrintToString(SpokenTexts(t.device));
  EXPECT_EQ(answers[0], "Not thrown yet.");
  const std::string first = faces(answers[1]);     // the throw's own words, then the keys
  EXPECT_EQ(answers[2], first + " None marked.");  // the re-roll has begun
  EXPECT_EQ(answers[3], first + " Marked: 2 4.");
  EXPECT_EQ(answers[4],
            "Select dice to re-roll with 1 to 5, ENTER throws them; ESC or Ctrl-X leaves the "
            "game.");
  EXPECT_EQ(faces(answers[5]).substr(0, 7), "Roll 2:");
  EXPECT_EQ(answers[6], faces(answers[5]) + " None marked.");
}

// TAB goes to the next free cell in cell order, round past the last; without speech or a
// screen reader it is a key like any other and the highlight stays.
TEST(SpokenKeys, TabMovesTheHighlightToTheNextFreeCell) {
  const std::string tab = KeyText(kKeyNextFreeCell);
  const struct {
    bool speech;
    bool reader;
    int tabs;
    int cell;
  } cases[] = {
      {true, false, 1, 4},
      {true, false, 3, 1},
      {false, true, 2, 39},
      {false, false, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speech << c.reader << c.tabs);
    TestGame t;
    if (c.speech) t.device.EnableSpeech();
    t.console.SetScreenReader(c.reader);
    GameState& state = t.state;
    state.PlayerCount = 1;
    state.CurrentPlayer = 1;
    state.BaseRow = 8;
    for (int cell = 1; cell <= kCells; ++cell) {
      if (cell != 1 && cell != 4 && cell != 39) {
        SetCell(state, 1, ColumnOfCell(cell), RowOfCell(cell), 5);
      }
    }
    std::string typed;
    for (int n = 0; n < c.tabs; ++n) typed += tab;
    t.device.Type(typed + "\r");
    ChooseCell(t.game);
    t.console.Delay(1);  // what the last keys said is spoken at the next wait
    EXPECT_EQ(state.CursorCell, c.cell);
    if (!c.speech) continue;
    // Where the highlight starts is said first, and where each TAB took it.
    std::string said;
    for (const std::string& text : SpokenTexts(t.device)) said += text + " ";
    EXPECT_EQ(said.rfind("Place the score: highlight on 1X ones, free.", 0), 0u) << said;
    std::size_t at = said.find("ENTER places.");
    int tabs_left = c.tabs;
    for (const char* visited : {"1X fours, free.", "3X chance, free.", "1X ones, free."}) {
      if (tabs_left-- == 0) break;
      at = said.find(visited, at);
      EXPECT_NE(at, std::string::npos) << visited << " in " << said;
    }
  }
}

}  // namespace
}  // namespace dalvo
