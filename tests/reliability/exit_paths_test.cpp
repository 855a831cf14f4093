// How a whole program fares when the high-score file changes under it while the table of a
// finished game is on screen: a directory turned read-only, a file damaged by hand or
// removed, all leave the program saving the game and running on to the quit choice (status
// 0); a file that may no longer be written ends it at the save, with the error's report and
// number, and the file keeps the table it held.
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
  int status;                     // 0: the program quits normally, the game saved
  std::string report;             // its start, when the program ends with an error
  std::set<std::string> entries;  // what the directory holds at the end
  std::string notice;             // the line below the top-twenty screen, if any
};

TEST(ExitPaths, FaultsDuringAFinishedGameKeepTheGameOrTheFile) {
  const std::string bad_score = "Hand edited\r\nlots\r\n";
  const bool root = geteuid() == 0;
  const std::set<std::string> only_the_file = {"3dviscor.dat"};
  const FaultCase cases[] = {
      {"directory turned read-only",
       [](const std::string&, const std::string& directory) -> std::shared_ptr<void> {
         return std::make_shared<ReadOnly>(directory);
       },
       0, "", only_the_file, ""},
      {"file damaged by hand",
       [&](const std::string& path, const std::string&) -> std::shared_ptr<void> {
         WriteBytes(path, bad_score);
         return nullptr;
       },
       0,
       "",
       {"3dviscor.dat", "3dviscor.dat.damaged"},
       "3dviscor.dat was damaged: kept as 3dviscor.dat.damaged; the scores are saved."},
      {"file removed",
       [](const std::string& path, const std::string&) -> std::shared_ptr<void> {
         unlink(path.c_str());
         return nullptr;
       },
       0, "", only_the_file, ""},
      {"file turned read-only",
       [](const std::string& path, const std::string&) -> std::shared_ptr<void> {
         return std::make_shared<ReadOnly>(path);
       },
       root ? EPERM : EACCES,
       ReportStart("cannot open 3dviscor.dat in {dir} for writing",
                   root ? "operation not permitted" : "permission denied", root ? EPERM : EACCES),
       only_the_file, ""},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame t(7);
    Autoplayer player(t, AutoplayerOptions{.players = 2, .seed = 3});
    std::shared_ptr<void> guard;
    bool struck = false;
    std::string left;  // the file as the fault left it
    std::string notice;
    player.Observe([&](const Screen& screen) {
      if (RowText(screen, 1, 1, 15) != "T H E  T O P  T") return;
      if (!struck) {
        guard = c.strike(t.game.high_score_path, t.directory());
        left = ReadBytes(t.game.high_score_path);
        struck = true;
      } else if (notice.empty()) {
        notice = RowText(screen, 25, 1, static_cast<int>(c.notice.size()));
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
    EXPECT_EQ(notice, c.notice);
    if (c.status != 0) {
      std::string report = c.report;
      report.replace(report.find("{dir}"), 5, t.directory());
      EXPECT_TRUE(StartsWith(exit.message, report));
      EXPECT_EQ(ReadBytes(t.game.high_score_path), left);
    } else {
      EXPECT_EQ(exit.message, "");
      EXPECT_GT(t.state.HighScores[1], 0);  // loaded back after the game's save
      EXPECT_EQ(ReadBytes(t.game.high_score_path), TableText(t.state));
    }
    if (c.notice.find("damaged") != std::string::npos) {
      EXPECT_EQ(ReadBytes(t.directory() + "/3dviscor.dat.damaged"), bad_score);
    }
    guard.reset();
    EXPECT_EQ(Entries(t.directory()), c.entries);
  }
}

}  // namespace
}  // namespace dalvo::testing
