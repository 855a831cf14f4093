// Computer players and the coach in a real terminal (tmux): a computer alone ends with the
// very score the scripted game gives for its seed; a person follows a computer's turn and
// asks the coach; and in the spoken mode the fake speech server hears every computer move
// and the coach's advice.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "flow/computers_alone.h"
#include "support/child_process.h"
#include "support/fake_speech_server.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

// Each test starts the built game as a child process, sends it keys or option words, and judges it
// by what comes out: the tmux grid, the exit status and output, or the utterances that reach a
// fake speech server. Keys and waits alternate, because a key is sent once the screen or sentence
// that asks for it has come; the exception is the menu's "2", sent while the title still runs.
// Grid positions are row first, then column, both counted from 1. The final "0" at the menu or the
// top twenty ends the game, which must exit with 0.
const Terminal kComputerTerminal{"tmux-256color", "C.UTF-8"};
// 39 turns of throws at the quick clock.
constexpr Millis kWholeGameWait(120000);

// Drops every space from the eight cells of the total's field, so a padded number compares equal
// to plain std::to_string output.
std::string GrandTotalShown(const PaneGrid& grid) {
  return std::regex_replace(GridText(grid, 25, 52, 8), std::regex(" "), "");
}

// Searches the whole of row 6, so the column at which the message starts does not matter.
bool EndMessageShown(const PaneGrid& grid) {
  return GridText(grid, 6, 1, 80).find("Press any key to continue.") != std::string::npos;
}

// A value the game does not take ends it with one line and the usage status before the
// terminal or the score file is touched (no terminal here at all); --help names the options.
TEST(TerminalComputerTest, BadOptionValuesAreToldBeforeTheTerminalAndHelpNamesTheOptions) {
  // mkdtemp replaces the X's in this very string, so from the next line on it names the directory
  // that was made. The lambda below captures it by reference and must run after that.
  std::string directory = (std::filesystem::temp_directory_path() / "dalvo-options-XXXXXX");
  ASSERT_NE(mkdtemp(directory.data()), nullptr);
  auto run = [&](const std::string& words) {
    // The words go in unquoted so that the shell splits them into separate arguments. The exec
    // puts the game in the shell's place, which makes the status the game's own, and the cd
    // decides where a score file with a relative name would land.
    return RunToEnd({"sh", "-c",
                     "cd " + ShellQuote(directory) + " && exec " + ShellQuote(GameBinary()) + " " +
                         words + " </dev/null"});
  };
  // One case for each way to be refused: a word that is no level, an option left without its
  // value, a number below the range given with "=", and a fourth computer although each level by
  // itself is valid.
  const struct {
    std::string words;
    std::string message;
  } cases[] = {
      {"--computer hard", "triple-dalvo: --computer takes easy, good or best, not \"hard\"\n"},
      {"sort --seed", "triple-dalvo: --seed needs a value (see --help)\n"},
      {"--computer-pace=-5 --speech",
       "triple-dalvo: --computer-pace takes milliseconds from 0 to 60000, not \"-5\"\n"},
      {"--computer easy --computer easy --computer easy --computer best",
       "triple-dalvo: --computer at most three times: four players at most, one seat for a "
       "person\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const ChildResult result = run(c.words);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a game
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 2) << result.status;
    // Compared whole, not searched, so that a second line or a usage text after the message would
    // fail.
    EXPECT_EQ(result.errors, c.message);
    EXPECT_EQ(result.output, "");
  }
  const ChildResult help = run("--help");
  for (const char* part : {"[--computer LEVEL]... [--seed N] [--computer-pace MS]",
                           "--computer LEVEL adds a computer player", "--seed N (0 to 4294967295)",
                           "  ?           the coach"}) {
    EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;
  }
  // Looked at after all the runs, --help included, and before the directory is removed: one file
  // left by any of them is enough to fail.
  EXPECT_TRUE(std::filesystem::is_empty(directory)) << "the score file was made";
  std::filesystem::remove_all(directory);
}

TEST(TerminalComputerTest, AComputerAloneEndsWithTheScoreTheScriptedGameGives) {
  // The level stands here twice, as the option's word and as the enum for the scripted game. The
  // two must agree, or the scores compared below come from different players.
  const struct {
    const char* level;
    PlayLevel computer;
    std::uint32_t seed;
  } games[] = {
      {"easy", PlayLevel::kEasy, 1},
      {"best", PlayLevel::kBest, 2},
      {"good", PlayLevel::kGood, 3},
  };
  const auto engine = std::make_shared<Strategy>();
  // All the games are started before the first is waited for, so they play side by side and the
  // long waits overlap. Pane i belongs to games[i] in both loops below.
  std::vector<std::unique_ptr<TmuxPane>> panes;
  for (const auto& game : games) {
    panes.push_back(std::make_unique<TmuxPane>(Wrapped(QuickGameCommand(
        kComputerTerminal, std::string("--computer ") + game.level + " --seed " +
                               std::to_string(game.seed) + " --computer-pace 0"))));
    panes.back()->SendKeys({"2"});  // read by the menu once the title is over
  }
  for (std::size_t index = 0; index < panes.size(); ++index) {
    TmuxPane& pane = *panes[index];
    SCOPED_TRACE(games[index].level);
    ASSERT_TRUE(pane.AwaitText(10, 10, "How many people play (0 to 3)? ", kTitleWait))
        << pane.Dump();
    // 31 cells hold the sentence exactly: 13 for "Playing too: ", 17 for "Computer 1 (easy)" and 1
    // for the full stop. Each level word here has four letters; a longer one would need a wider
    // read.
    EXPECT_EQ(GridText(pane.last(), 6, 10, 31),
              std::string("Playing too: Computer 1 (") + games[index].level + ").");
    pane.SendKeys({"0"});
  }
  for (std::size_t index = 0; index < panes.size(); ++index) {
    TmuxPane& pane = *panes[index];
    SCOPED_TRACE(games[index].level);
    ASSERT_TRUE(pane.Await(EndMessageShown, kWholeGameWait)) << pane.Dump();
    // Plays the same level and seed without a terminal. It gets a score file name of its own in
    // the pane's directory, and its only player's score is entry 0.
    const std::vector<int> scripted = PlayComputersAlone(
        {games[index].computer}, games[index].seed,
        (std::filesystem::path(pane.directory()) / "scripted.dat").string(), engine);
    EXPECT_EQ(GrandTotalShown(pane.last()), std::to_string(scripted.at(0))) << pane.Dump();
    EXPECT_EQ(GridText(pane.last(), 6, 1, 17),
              "Computer 1 (" + std::string(games[index].level) + ")");
    pane.SendKeys({"Enter"});  // the top twenty: no computer there
    ASSERT_TRUE(pane.AwaitText(1, 1, "T H E  T O P  T W E N T Y  S C O R E R S")) << pane.Dump();
    // The title has been seen, so the list's screen is up; every row is searched over its full
    // width because a computer's entry could stand at any rank.
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(GridText(pane.last(), row, 1, 80).find("Computer"), std::string::npos)
          << pane.Dump();
    }
    pane.SendKeys({"0"});
    EXPECT_EQ(pane.AwaitWrappedExit(), 0);
  }
}

// The first of Ann's turns: the throw, the coach in both re-rolls' place and the placement.
void PlayCoachedTurn(TmuxPane& pane) {
  pane.SendKeys({"Space"});
  ASSERT_TRUE(pane.AwaitText(16, 6, "Select Dice to re-roll")) << pane.Dump();
  pane.SendKeys({"?"});
  // One predicate checks all four rows, so they must stand on the screen together. Only the fixed
  // beginnings are compared, since the advice and its numbers depend on the dice.
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) {
    return GridText(grid, 13, 1, 7) == "Coach: " &&
           GridText(grid, 14, 1, 20) == "Best choice expects " &&
           GridText(grid, 15, 1, 20) == "Your choice expects " &&
           GridText(grid, 17, 1, 32) == "Coached: kept off the top twenty";
  })) << pane.Dump();
  pane.SendKeys({"Enter"});
  // 34 blanks show that the advice has been wiped from its row.
  ASSERT_TRUE(pane.AwaitText(13, 1, std::string(34, ' '))) << pane.Dump();
  // The re-roll prompt reads the same after the second throw, so the throw's number is what tells
  // that the Enter has been taken. Without this wait the next Enter could come too early.
  ASSERT_TRUE(pane.AwaitText(12, 32, "2")) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 1, "Use arrows to place score, ENTER when done")) << pane.Dump();
  pane.SendKeys({"?"});
  ASSERT_TRUE(pane.Await([](const PaneGrid& grid) {
    // regex_match must cover all 34 cells, so the pattern's class includes the space: "Coach: 1X
    // ones" fills 14 and the other 20 are padding.
    return std::regex_match(GridText(grid, 13, 1, 34), std::regex("Coach: [123]X [a-z ]+")) &&
           GridText(grid, 14, 1, 20) == "Best choice expects ";
  })) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 1, "Press ENTER for the next player.")) << pane.Dump();
}

TEST(TerminalComputerTest, APersonAsksTheCoachThenFollowsTheComputerAndLeavesWithEscape) {
  // The pace keeps each of the computer's steps on the screen long enough for the waits below to
  // see it; the whole games above use 0 because only their end counts.
  TmuxPane pane(Wrapped(
      QuickGameCommand(kComputerTerminal, "--computer easy --seed 11 --computer-pace 3000")));
  pane.SendKeys({"2"});
  ASSERT_TRUE(pane.AwaitText(10, 10, "How many people play (0 to 3)? ", kTitleWait)) << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(pane.AwaitText(12, 10, "Enter the name of player #1 ")) << pane.Dump();
  pane.SendKeys({"Ann", "Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 8, "Roll the Dice")) << pane.Dump();
  PlayCoachedTurn(pane);
  pane.SendKeys({"Enter"});
  // The computer's turn: its name highlighted, "Roll the Dice" standing for a step (300 ms
  // at the quick clock), then its throw, its re-roll prompts and the highlight, untouched.
  ASSERT_TRUE(pane.AwaitText(6, 1, "Computer 1 (easy)")) << pane.Dump();
  ASSERT_TRUE(pane.AwaitText(16, 6, "Select Dice to re-roll")) << pane.Dump();
  ASSERT_TRUE(pane.AwaitText(16, 1, "Use arrows to place score, ENTER when done", kStepWait * 2))
      << pane.Dump();
  ASSERT_TRUE(pane.AwaitText(16, 1, "Press ENTER for the next player.", kStepWait * 2))
      << pane.Dump();
  // Its hand-over passes by itself, to Ann's turn 2; then ESC in the computer's turn 2.
  ASSERT_TRUE(pane.AwaitText(16, 8, "Roll the Dice", kStepWait * 2)) << pane.Dump();
  // "Roll the Dice" also stands in the computer's turn, so the name and the turn number prove that
  // this is Ann's turn 2.
  EXPECT_EQ(GridText(pane.last(), 6, 1, 3), "Ann");
  EXPECT_EQ(GridText(pane.last(), 9, 32, 1), "2");
  pane.SendKeys({"Space"});
  ASSERT_TRUE(pane.AwaitText(16, 6, "Select Dice to re-roll")) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(12, 32, "2")) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 1, "Use arrows to place score, ENTER when done")) << pane.Dump();
  // Ann's first turn filled the cell where the highlight starts, so Down moves to a free one
  // before Enter places.
  pane.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(pane.AwaitText(16, 1, "Press ENTER for the next player.")) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(pane.AwaitText(6, 1, "Computer 1 (easy)")) << pane.Dump();
  pane.SendKeys({"Escape"});
  ASSERT_TRUE(pane.AwaitText(4, 10, "Enter the number of your choice:")) << pane.Dump();
  pane.SendKeys({"0"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 0);
}

// Puts one utterance on each line. The patterns searched in it contain no newline, so a match
// cannot run from one utterance into the next.
std::string Heard(const FakeSpeechServer& server) {
  std::string heard;
  for (const std::string& utterance : server.Spoken()) heard += utterance + "\n";
  return heard;
}

TEST(TerminalComputerTest, TheSpeechServerHearsTheCoachAndEveryComputerMove) {
  // Declared before the pane: its address goes into the game's command line, and being destroyed
  // last it outlives the game that speaks to it.
  FakeSpeechServer server;
  TmuxPane pane(
      Wrapped("env SPEECHD_ADDRESS=" + ShellQuote(server.Address()) + " " +
              QuickGameCommand(kComputerTerminal,
                               "--speech --computer best --seed 5 --computer-pace 5000")));
  pane.SendKeys({"2"});
  ASSERT_TRUE(server.AwaitSpoken("Playing too: Computer 1 (best). How many people play? 0 to 3.",
                                 kTitleWait))
      << pane.Dump();
  pane.SendKeys({"1"});
  ASSERT_TRUE(server.AwaitSpoken("Enter the name of player 1", kStepWait));
  pane.SendKeys({"Ann", "Enter"});
  ASSERT_TRUE(server.AwaitSpoken("Ann, turn 1 of 39.", kStepWait));
  pane.SendKeys({"Space"});
  ASSERT_TRUE(server.AwaitSpoken("Select dice to re-roll", kStepWait));
  pane.SendKeys({"?"});
  // Only the fixed middle of the sentence is awaited, as the expected scores around it vary with
  // the dice.
  ASSERT_TRUE(server.AwaitSpoken(" in the end; the dice you marked ", kStepWait))
      << Heard(server) << pane.Dump();
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(server.AwaitSpoken("Roll 2: ", kStepWait));
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(server.AwaitSpoken("1X ones, free.", kStepWait));
  pane.SendKeys({"?"});
  // The coach compares its choice with the highlighted cell, still the first one, 1X ones, because
  // no arrow was pressed.
  ASSERT_TRUE(server.AwaitSpoken(" in the end; 1X ones", kStepWait));
  pane.SendKeys({"Enter"});
  ASSERT_TRUE(server.AwaitSpoken("Computer 1 (best) is next: press ENTER.", kStepWait));
  pane.SendKeys({"Enter"});
  // A step of 500 ms (at the quick clock) lets each move reach the voice, which keeps only
  // the newest utterance when the game says more than it can pass on.
  for (const char* move : {"Computer 1 (best), turn 1 of 39.", "Roll 1: ", "Computer 1 (best) ",
                           "Roll 3: ", "Computer 1 (best) places the ",
                           "Computer 1 (best) is done; Ann is next.", "Ann, turn 2 of 39."}) {
    ASSERT_TRUE(server.AwaitSpoken(move, kStepWait * 2)) << move << Heard(server) << pane.Dump();
  }
  const std::string heard = Heard(server);
  // Either wording will do: whether the computer keeps dice or throws all of them depends on its
  // roll.
  EXPECT_TRUE(std::regex_search(heard, std::regex("Computer 1 \\(best\\) (keeps|throws all)")))
      << heard;
  EXPECT_TRUE(std::regex_search(heard, std::regex("Placed [0-9]+ points? in [123]X"))) << heard;
  pane.SendKeys({"Space"});
  ASSERT_TRUE(server.AwaitSpoken("Select dice to re-roll", kStepWait));
  pane.SendKeys({"Escape"});
  ASSERT_TRUE(pane.AwaitText(4, 10, "Enter the number of your choice:")) << pane.Dump();
  pane.SendKeys({"0"});
  EXPECT_EQ(pane.AwaitWrappedExit(), 0);
}

}  // namespace
}  // namespace dalvo::testing
