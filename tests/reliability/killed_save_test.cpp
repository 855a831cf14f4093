// Saves killed at random moments: the high-score file always holds one whole table, the old
// one or the new one, and what a killed save leaves behind does not get in the way later.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <thread>

#include "highscores/file_copies.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "highscores/table_text.h"
#include "reliability/save_loop.h"
#include "reliability/save_loop_process.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

std::string AlternateTableText(int which) {
  GameState state;
  ResetGameState(state);
  FillAlternateTable(state, which);
  return TableText(state);
}

// Kills the save_loop helper, saving `path` over and over, at random moments `kills` times;
// after each kill the file must hold one of `allowed`, whose counts are returned.
std::vector<int> KillSavesAtRandom(const std::string& path, const std::vector<std::string>& allowed,
                                   int kills) {
  // Each kill lands somewhere in the first few saves after the helper's first one.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  std::vector<int> found(allowed.size(), 0);
  for (int kill = 1; kill <= kills && !::testing::Test::HasFailure(); ++kill) {
    SaveLoopProcess saver({"alternate", path});
    EXPECT_TRUE(saver.AwaitSave()) << "the helper ended before its first save";
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    saver.Kill();
    const int status = saver.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    const std::string bytes = ReadBytes(path);
    const auto which = std::find(allowed.begin(), allowed.end(), bytes);
    EXPECT_NE(which, allowed.end()) << "kill " << kill << " left " << bytes.size() << " bytes:\n"
                                    << bytes;
    if (which != allowed.end()) ++found[static_cast<std::size_t>(which - allowed.begin())];
  }
  return found;
}

TEST(KilledSave, FileAlwaysHoldsTheOldOrTheNewTable) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  const std::string tables[] = {AlternateTableText(0), AlternateTableText(1)};
  WriteBytes(path, tables[0]);
  const int kKills = 150;
  const std::vector<int> found = KillSavesAtRandom(path, {tables[0], tables[1]}, kKills);

  // A kill between the creation of the new copy and its rename leaves the copy behind.
  const std::regex copy_name(R"(\.3dviscor\.dat\.[A-Za-z0-9]{6})");
  int copies = 0;
  for (const std::string& name : Entries(t.directory())) {
    if (name == "3dviscor.dat") continue;
    EXPECT_TRUE(std::regex_match(name, copy_name)) << name;
    ++copies;
  }
  std::printf("%d kills: %d left the first table, %d the second, %d a copy behind\n", kKills,
              found[0], found[1], copies);

  // Those copies do not get in the way of the next load and save.
  ResetGameState(t.state);
  LoadHighScores(t.game);
  EXPECT_EQ(TableText(t.state), ReadBytes(path));
  SetTable(t.state, {{"After the kills", 77}});
  SaveHighScores(t.game);
  EXPECT_EQ(ReadBytes(path), FileText({{"After the kills", 77}}));

  // Nor do they pile up: a save clears them once they are old enough to be certainly stale.
  for (const std::string& name : Entries(t.directory())) {
    const std::string copy = t.directory() + "/" + name;
    const timespec then{time(nullptr) - kStaleCopySeconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  }
  SaveHighScores(t.game);
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
}

// With a second hard link the file is rewritten in place. The write of the whole table is
// one write within one page, done whole or not at all; a kill after it and before the
// truncation leaves the new table followed by the rest of the longer old one, which loads as
// the new table and goes at the next save.
TEST(KilledSave, FileRewrittenInPlaceAlwaysLoadsAsTheOldOrTheNewTable) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  const std::string other_name = t.directory() + "/other-name.dat";
  const std::string tables[] = {AlternateTableText(0), AlternateTableText(1)};
  ASSERT_LT(tables[0].size(), tables[1].size());
  const std::string shorter_over_longer = tables[0] + tables[1].substr(tables[0].size());
  WriteBytes(path, tables[0]);
  ASSERT_EQ(link(path.c_str(), other_name.c_str()), 0);
  const int kKills = 150;
  const std::vector<int> found =
      KillSavesAtRandom(path, {tables[0], tables[1], shorter_over_longer}, kKills);
  std::printf("%d kills: %d left the first table, %d the second, %d the first over the second\n",
              kKills, found[0], found[1], found[2]);
  EXPECT_EQ(ReadBytes(other_name), ReadBytes(path));
  EXPECT_EQ(Entries(t.directory()), (std::set<std::string>{"3dviscor.dat", "other-name.dat"}));

  WriteBytes(path, shorter_over_longer);  // as such a kill leaves it
  ResetGameState(t.state);
  LoadHighScores(t.game);
  EXPECT_EQ(TableText(t.state), tables[0]);
  SaveHighScores(t.game);
  EXPECT_EQ(ReadBytes(path), tables[0]);
}

}  // namespace
}  // namespace dalvo::testing
