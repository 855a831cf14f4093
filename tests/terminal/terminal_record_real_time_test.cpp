// Games recorded by the real program in a real terminal (tmux), in a window of 80 x 24 and
// in the spoken mode: the record replays with every turn matching, in a terminal with the
// replay's lines on the rows the playing screen leaves free (and said aloud), and without one
// (--check). A game ended by a hang-up keeps its record, in the player's state directory, up
// to its last key.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/fake_speech_server.h"
#include "terminal/game_pane.h"
#include "terminal/play_screens.h"
#include "terminal/terminal_looks.h"

namespace dalvo::testing {
namespace {

const Terminal kRecordTerminal{"tmux-256color", "C.UTF-8"};

// From the title to the first re-roll of a one-player game.
void ToFirstReRoll(GamePane& pane) {
  ASSERT_TRUE(pane.AwaitText(2, 6, kTitle)) << pane.Dump();
  pane.SendKeys({"2"});  // read by the menu behind the title
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many Players ", kTitleWait)) << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();
  pane.SendKeys({"Ann", "Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 8, kRollPrompt)) << pane.Dump();
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.AwaitText(16, 6, kReRollPrompt)) << pane.Dump();
}

// `triple-dalvo --replay record --check`: its exit status and what it printed.
std::pair<int, std::string> Check(const std::string& record) {
  const ChildResult result = RunToEnd({GameBinary(), "--replay", record, "--check"});
  return {WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1, result.output};
}

TEST(TerminalRecord, AGameInA24RowWindowReplaysWithAndWithoutATerminal) {
  GamePane pane(kRecordTerminal, Wrapped(QuickGameCommand(kRecordTerminal, "--record game.record")),
                80, 24);
  ToFirstReRoll(pane);
  pane.SendKeys({"1", "3", "Enter"});
  ASSERT_TRUE(pane.AwaitText(12, 32, "2")) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 1, "Use arrows to place score, ENTER when done")) << pane.Dump();
  pane.SendKeys({"Down", "Down", "Right", "Enter"});
  ASSERT_TRUE(pane.AwaitText(9, 32, "2")) << pane.Dump();  // turn 2
  ASSERT_TRUE(pane.AwaitText(16, 8, kRollPrompt)) << pane.Dump();
  pane.SendKeys({"x"});
  ASSERT_TRUE(pane.AwaitText(16, 6, kReRollPrompt)) << pane.Dump();
  pane.SendKeys({"Escape"});
  ASSERT_TRUE(pane.AwaitText(4, 10, "Enter the number of your choice:")) << pane.Dump();
  pane.SendKeys({"0"});
  ASSERT_EQ(pane.AwaitWrappedExit(), 0) << pane.Dump();
  const std::string record = pane.directory() + "/game.record";
  ASSERT_TRUE(std::filesystem::exists(record));

  const auto [status, output] = Check(record);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(output.starts_with(
      "End of the recorded game: abandoned with ESC, and all 1 turns matched the record.\n"))
      << output;

  // Watched in the same window: the replay's lines left of the card, then its verdict; Q
  // leaves, the terminal given back, and the replay recorded nowhere.
  std::string state = (std::filesystem::temp_directory_path() / "dalvo-state-XXXXXX").string();
  ASSERT_NE(mkdtemp(state.data()), nullptr);
  GamePane replay(kRecordTerminal,
                  Wrapped("env XDG_STATE_HOME=" + state + " " +
                          GameCommand(kRecordTerminal, "--replay " + record)),
                  80, 24);
  ASSERT_TRUE(replay.AwaitText(18, 1, "REPLAY  x1")) << replay.Dump();
  EXPECT_TRUE(replay.AwaitText(19, 1, "Space pause  N throw  T turn")) << replay.Dump();
  replay.SendKeys({"+", "+", "+", "+", "+", "+"});
  ASSERT_TRUE(replay.AwaitText(18, 1, "End of the recorded game:", kTitleWait)) << replay.Dump();
  EXPECT_TRUE(replay.AwaitText(16, 6, kReRollPrompt)) << replay.Dump();
  replay.SendKeys({"q"});
  EXPECT_EQ(replay.AwaitWrappedExit(), 0) << replay.Dump();
  EXPECT_EQ(replay.NotRestored(), "");
  EXPECT_TRUE(std::filesystem::is_empty(state));
  std::filesystem::remove_all(state);
}

// The speech keys are taken before the game sees them: the record holds none, and the
// replay, spoken, says its own words and the game's.
TEST(TerminalRecord, ASpokenGameReplaysSpoken) {
  FakeSpeechServer server;
  const std::string speech = "env SPEECHD_ADDRESS=" + server.Address() + " ";
  GamePane pane(
      kRecordTerminal,
      Wrapped(speech + QuickGameCommand(kRecordTerminal, "--speech --record game.record")));
  ToFirstReRoll(pane);
  pane.SendKeys({"C-t", "1", "C-r", "Enter"});
  ASSERT_TRUE(pane.AwaitText(12, 32, "2")) << pane.Dump();
  pane.SendKeys({"Escape"});
  ASSERT_TRUE(pane.AwaitText(4, 10, "Enter the number of your choice:")) << pane.Dump();
  pane.SendKeys({"0"});
  ASSERT_EQ(pane.AwaitWrappedExit(), 0) << pane.Dump();
  const std::string record = pane.directory() + "/game.record";
  const auto [status, output] = Check(record);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(output.starts_with(
      "End of the recorded game: abandoned with ESC, and all 0 turns matched the record.\n"))
      << output;

  GamePane replay(kRecordTerminal,
                  Wrapped(speech + GameCommand(kRecordTerminal, "--speech --replay " + record)));
  EXPECT_TRUE(server.AwaitSpoken("Replay of a recorded game. Space pauses", kStepWait));
  EXPECT_TRUE(server.AwaitSpoken("How many players", kStepWait));
  replay.SendKeys({"+"});
  EXPECT_TRUE(server.AwaitSpoken("2 times the recorded pace.", kStepWait));
  replay.SendKeys({"+", "+", "+", "+", "+"});
  EXPECT_TRUE(server.AwaitSpoken("End of the recorded game: abandoned with ESC", kTitleWait));
  replay.SendKeys({"q"});
  EXPECT_EQ(replay.AwaitWrappedExit(), 0) << replay.Dump();
}

TEST(TerminalRecord, AGameEndedByAHangUpKeepsItsRecordInTheStateDirectory) {
  std::string state = (std::filesystem::temp_directory_path() / "dalvo-state-XXXXXX").string();
  ASSERT_NE(mkdtemp(state.data()), nullptr);
  GamePane pane(kRecordTerminal,
                Wrapped("env XDG_STATE_HOME=" + state + " " + QuickGameCommand(kRecordTerminal)),
                80, 24);
  ToFirstReRoll(pane);
  pane.SendKeys({"2"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) {
    return DieLookProblems(grid, kRecordTerminal.term, 2, true, true).empty();
  })) << pane.Dump();
  // The terminal goes away; the record is on the disk up to the key shown.
  pane.KillServer();
  const auto [status, output] = Check(state + "/triple-dalvo/game-1.record");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(output.starts_with("The record stops here, at turn 1, player 1, roll 1: ")) << output;
  std::filesystem::remove_all(state);
}

}  // namespace
}  // namespace dalvo::testing
