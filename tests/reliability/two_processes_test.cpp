// Two copies of the game in one directory, as two processes finishing games at the same time:
// every player of both ends up in the table, whether the saves replace the file or rewrite it
// in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "highscores/file_support.h"
#include "reliability/save_loop.h"
#include "reliability/save_loop_process.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

TEST(TwoProcesses, BothCopiesFinishingGamesAtOnceKeepEveryPlayer) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  constexpr int kGames = 10;  // two copies of ten games fill the twenty entries exactly
  struct Copy {
    std::string prefix;
    int base;
  };
  const Copy copies[] = {{"Ann", 1}, {"Bob", 2}};
  std::vector<Entry> expected;
  for (const Copy& copy : copies) {
    for (int game = 1; game <= kGames; ++game) {
      expected.push_back({GamePlayerName(copy.prefix, game), GamePlayerScore(copy.base, game)});
    }
  }
  std::sort(expected.begin(), expected.end(),
            [](const Entry& a, const Entry& b) { return a.score > b.score; });

  // Odd rounds start without a file, so the two copies also race to create it; even rounds
  // with an empty table that has a second hard link, so every save rewrites it in place.
  const std::string other_name = t.directory() + "/other-name.dat";
  for (int round = 1; round <= 8 && !HasFailure(); ++round) {
    const bool in_place = round % 2 == 0;
    SCOPED_TRACE("round " + std::to_string(round) + (in_place ? ", in place" : ""));
    unlink(path.c_str());
    unlink(other_name.c_str());
    if (in_place) {
      WriteBytes(path, FileText(std::vector<Entry>(kTableEntries, {kBlankHighScoreName})));
      ASSERT_EQ(link(path.c_str(), other_name.c_str()), 0);
    }
    std::vector<std::unique_ptr<SaveLoopProcess>> running;
    for (const Copy& copy : copies) {
      running.push_back(std::make_unique<SaveLoopProcess>(std::vector<std::string>{
          "games", path, copy.prefix, std::to_string(copy.base), std::to_string(kGames)}));
    }
    for (auto& process : running) process->CloseInput();  // both start now
    for (auto& process : running) {
      const int status = process->Wait();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(ReadBytes(path), FileText(expected));
    if (in_place) {
      EXPECT_EQ(ReadBytes(other_name), FileText(expected));
      EXPECT_EQ(Entries(t.directory()), (std::set<std::string>{"3dviscor.dat", "other-name.dat"}));
    } else {
      EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
    }
  }
}

}  // namespace
}  // namespace dalvo::testing
