// A whole game in a real terminal (tmux), ended at its last two screens: the end message and
// the top twenty show the players' places only once the scores are in the file, so a
// hang-up, SIGTERM, Ctrl-C or a closed terminal there keeps them.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

constexpr Millis kWholeGame(180'000);

// The first entry of the score file in `directory`, as "name score".
std::string FirstEntry(const std::string& directory) {
  std::istringstream lines(ReadBytes(directory + "/3dviscor.dat"));
  std::string name;
  std::string score;
  std::getline(lines, name);
  std::getline(lines, score);
  if (!name.empty() && name.back() == '\r') name.pop_back();
  if (!score.empty() && score.back() == '\r') score.pop_back();
  return name + " " + score;
}

// One player, every turn's roll placed in the next cell: the highlight starts on cell 1 each
// turn, so the arrows reach cell `turn` whatever the dice. Typed ahead, as a player may.
void TypeAWholeGame(TmuxPane& pane) {
  pane.SendKeys({"2", "1", "Ann", "Enter"});
  for (int turn = 1; turn <= 39; ++turn) {
    std::vector<std::string> keys = {"x", "Enter", "Enter"};
    for (int right = 0; right < (turn - 1) / 13; ++right) keys.push_back("Right");
    for (int down = 0; down < (turn - 1) % 13; ++down) keys.push_back("Down");
    keys.push_back("Enter");
    pane.SendKeys(keys);
  }
}

bool ProcessGone(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}

struct Ending {
  const char* what;
  std::function<void(TmuxPane&)> send;
};

TEST(TerminalEndScreens, AGameEndedAtItsLastScreensKeepsItsScores) {
  const Ending endings[] = {
      {"hang-up", [](TmuxPane& pane) { kill(pane.ChildPid(), SIGHUP); }},
      {"SIGTERM", [](TmuxPane& pane) { kill(pane.ChildPid(), SIGTERM); }},
      {"Ctrl-C", [](TmuxPane& pane) { pane.SendKeys({"C-c"}); }},
      {"closed terminal", [](TmuxPane& pane) { pane.KillServer(); }},
  };
  struct Run {
    std::string what;
    const Ending* ending;
    bool at_top_twenty;
    std::unique_ptr<TmuxPane> pane;
  };
  std::vector<Run> runs;
  for (const Ending& ending : endings) {
    for (const bool at_top_twenty : {false, true}) {
      runs.push_back(
          {std::string(ending.what) +
               (at_top_twenty ? " at the top twenty" : " at the end message"),
           &ending, at_top_twenty,
           std::make_unique<TmuxPane>(Wrapped(QuickGameCommand({"xterm-256color", "C.UTF-8"})))});
    }
  }
  for (Run& run : runs) TypeAWholeGame(*run.pane);
  for (Run& run : runs) {
    SCOPED_TRACE(run.what);
    TmuxPane& pane = *run.pane;
    ASSERT_TRUE(pane.AwaitText(6, 4, "    Press any key to continue.", kWholeGame)) << pane.Dump();
    if (run.at_top_twenty) {
      pane.SendKeys({"x"});
      ASSERT_TRUE(pane.AwaitText(1, 1, "T H E  T O P  T W E N T Y")) << pane.Dump();
    }
    // Ann's place is on the screen, or about to be: her score is in the file already.
    const std::string saved = FirstEntry(pane.directory());
    EXPECT_EQ(saved.substr(0, 4), "Ann ") << saved;
    EXPECT_GT(std::atoi(saved.substr(4).c_str()), 0) << saved;
    const pid_t game = pane.ChildPid();
    run.ending->send(pane);
    for (int wait = 0; wait < 200 && !ProcessGone(game); ++wait) {
      std::this_thread::sleep_for(Millis(10));
    }
    // How the program ends is the exit tests' concern; this one leaves nothing running.
    if (!ProcessGone(game)) {
      std::printf("%s: the game had not ended after 2 s; killed\n", run.what.c_str());
      kill(game, SIGKILL);
    }
    EXPECT_EQ(FirstEntry(pane.directory()), saved);
  }
}

}  // namespace
}  // namespace dalvo::testing
