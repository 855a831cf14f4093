// How a whole program ends when the high-score file fails under it: a fault that strikes while
// the table of a finished game is on screen ends the program at the save, with the error's
// report and number, and the file keeps the table it held; without a fault the program runs
// on to the quit choice and ends with 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "flow/program.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "highscores/table_text.h"
#include "support/autoplayer.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

struct FaultCase {
  const char* what;
  // Damages the file or its directory, and may return a guard that undoes it at the end.
  std::function<std::shared_ptr<void>(const std::string& path, const std::string& directory)>
      strike;
  int status;           // 0: the program quits normally
  std::string report;   // after the path and ": "
  bool file_unchanged;  // the file is what the fault left; otherwise it holds the game
};

TEST(ExitPaths, FaultsDuringAFinishedGameEndTheProgramAndKeepTheFile) {
  const std::string bad_score = "Hand edited\r\nlots\r\n";
  const int denied = geteuid() == 0 ? EPERM : EACCES;
  const FaultCase cases[] = {
      {"directory turned read-only",
       [](const std::string&, const std::string& directory) -> std::shared_ptr<void> {
         return std::make_shared<ReadOnly>(directory);
       },
       denied,
       std::string("cannot create its new copy: ") + std::strerror(denied) + " (error " +
           std::to_string(denied) + ")",
       true},
      {"file damaged by hand",
       [&](const std::string& path, const std::string&) -> std::shared_ptr<void> {
         WriteBytes(path, bad_score);
         return nullptr;
       },
       kMalformedScoreError, "entry 1, line 2: the score is not a number (error 106)", true},
      {"file removed",
       [](const std::string& path, const std::string&) -> std::shared_ptr<void> {
         unlink(path.c_str());
         return nullptr;
       },
       0, "", false},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t(7);
    Autoplayer player(t, AutoplayerOptions{.players = 2, .seed = 3});
    std::shared_ptr<void> guard;
    bool struck = false;
    std::string left;  // the file as the fault left it
    player.Observe([&](const Screen& screen) {
      if (!struck && RowText(screen, 1, 1, 15) == "T H E  T O P  T") {
        guard = c.strike(t.game.high_score_path, t.directory());
        left = ReadBytes(t.game.high_score_path);
        struck = true;
      }
    });
    ProgramExit exit;
    try {
      exit.status = RunProgram(t.game, 0);
    } catch (const ProgramExit& e) {
      exit = e;
    }
    ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
    ASSERT_TRUE(struck) << "the top-twenty screen never showed";
    EXPECT_EQ(exit.status, c.status);
    EXPECT_EQ(exit.message, c.status == 0 ? "" : t.game.high_score_path + ": " + c.report);
    if (c.file_unchanged) {
      EXPECT_EQ(ReadBytes(t.game.high_score_path), left);
      EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
    } else {
      EXPECT_GT(t.state.HighScores[1], 0);  // loaded back after the game's save
      EXPECT_EQ(ReadBytes(t.game.high_score_path), TableText(t.state));
    }
  }
}

}  // namespace
}  // namespace dalvo::testing
