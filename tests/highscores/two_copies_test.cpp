// Two copies of the game sharing one high-score file: a save enters its game's players into
// whatever table the file holds at that moment, so neither copy's scores are lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "highscores/locked_file.h"
#include "highscores/merge.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

class TwoCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(first.game.high_score_path, FileText({{"Old", 120}, {"Low", 5}}));
    second.game.high_score_path = first.game.high_score_path;
  }
  const std::string& path() const { return first.game.high_score_path; }
  TestGame first;
  TestGame second;
};

TEST_F(TwoCopiesTest, SecondSaveKeepsTheFirstCopysGame) {
  FinishGame(first.game, {{"Ann", 100}});
  FinishGame(second.game, {{"Bob", 150}, {"Cy", 50}});
  SaveHighScores(first.game);
  EXPECT_EQ(ReadBytes(path()), FileText({{"Old", 120}, {"Ann", 100}, {"Low", 5}}));

  SaveHighScores(second.game);
  const std::vector<Entry> both = {
      {"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Cy", 50}, {"Low", 5}};
  EXPECT_EQ(ReadBytes(path()), FileText(both));
  EXPECT_EQ(second.state.HighScoreNames[3].str(), "Ann");  // the copy's table follows the file

  // A game saved once already is not entered again by its later save.
  FinishGame(first.game, {{"Cy", 60}});
  SaveFinishedGame(first.game);
  FinishGame(second.game, {{"Di", 40}});
  SaveHighScores(second.game);
  SaveHighScores(first.game);
  EXPECT_EQ(ReadBytes(path()), FileText({{"Bob", 150},
                                         {"Old", 120},
                                         {"Ann", 100},
                                         {"Cy", 60},
                                         {"Cy", 50},
                                         {"Di", 40},
                                         {"Low", 5}}));

  // With the file as this copy left it, the next save writes the table in memory as is.
  SetTable(second.state, {{"Edited", 1}});
  SaveHighScores(second.game);
  EXPECT_EQ(ReadBytes(path()), FileText({{"Edited", 1}}));
}

// Whatever the file holds at the save, an entry of the table this copy loaded is dropped only
// where twenty better ones push it out.
TEST_F(TwoCopiesTest, ASaveLosesNoEntryTheCopyLoadedWhateverTheFileHoldsNow) {
  const std::vector<Entry> loaded = {{"Old", 120}, {"Mid", 60}, {"Low", 5}};
  const std::string loaded_text = FileText(loaded);
  const struct {
    const char* what;
    std::string on_disk;  // what the file holds when the save comes
    std::vector<Entry> saved;
  } cases[] = {
      {"emptied", "", {{"Old", 120}, {"Ann", 100}, {"Mid", 60}, {"Low", 5}}},
      {"cut in half",
       loaded_text.substr(0, loaded_text.size() / 2),
       {{"Old", 120}, {"Ann", 100}, {"Mid", 60}, {"Low", 5}}},
      // Its name without a score is an entry of 0, which the file now holds.
      {"cut within a name line's score",
       "Old\r\n120\r\nMid\r\n",
       {{"Old", 120}, {"Ann", 100}, {"Mid", 60}, {"Low", 5}, {"Mid", 0}}},
      {"replaced by another copy's save",
       FileText({{"Bob", 150}, {"Old", 120}, {"Cy", 90}, {"Mid", 60}}),
       {{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Cy", 90}, {"Mid", 60}, {"Low", 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path(), loaded_text);
    FinishGame(first.game, {{"Ann", 100}});
    WriteBytes(path(), c.on_disk);
    SaveHighScores(first.game);
    EXPECT_EQ(ReadBytes(path()), FileText(c.saved));
  }

  // Twenty better entries on the disk push the loaded ones out, and the player too.
  std::vector<Entry> better;
  for (int k = 1; k <= kTableEntries; ++k) better.push_back({"Top" + std::to_string(k), 200});
  WriteBytes(path(), loaded_text);
  FinishGame(first.game, {{"Ann", 100}});
  WriteBytes(path(), FileText(better));
  SaveHighScores(first.game);
  EXPECT_EQ(ReadBytes(path()), FileText(better));
}

// The other copy is a second process: its save waits while the first holds the lock and
// then merges into what the first wrote under it, whether that replaced the file (the other
// then finds the name leading to a new file) or rewrote it in place (a second hard link).
TEST_F(TwoCopiesTest, SaveOfAnotherProcessWaitsForTheLock) {
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "rewritten in place" : "replaced");
    const std::string other_name = path() + ".other";
    WriteBytes(path(), FileText({{"Old", 120}, {"Low", 5}}));
    unlink(other_name.c_str());
    if (in_place) {
      ASSERT_EQ(link(path().c_str(), other_name.c_str()), 0);
    }
    // Held open, so its number cannot come back for a new file.
    const int old_file = open(path().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat before {};
    ASSERT_EQ(fstat(old_file, &before), 0);
    FinishGame(first.game, {{"Ann", 100}});
    FinishGame(second.game, {{"Bob", 150}});
    int go[2];
    int done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      char byte = 0;
      int status = read(go[0], &byte, 1) == 1 ? 0 : 2;
      try {
        if (status == 0) SaveHighScores(second.game);
      } catch (...) {
        status = 3;
      }
      if (write(done[1], "x", 1) != 1) status = 4;
      _exit(status);
    }
    {
      GameState table;
      LockedHighScoreFile lock(first.game, LockedHighScoreFile::Use::kWrite, table);
      ASSERT_EQ(write(go[1], "x", 1), 1);
      pollfd finished{done[0], POLLIN, 0};
      EXPECT_EQ(poll(&finished, 1, 300), 0) << "the other save did not wait for the lock";
      lock.Write(FileText({{"Old", 120}, {"Ann", 100}, {"Low", 5}}));
      lock.Release();
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string both = FileText({{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Low", 5}});
    EXPECT_EQ(ReadBytes(path()), both);
    struct stat after {};
    ASSERT_EQ(stat(path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, in_place);
    if (in_place) {
      EXPECT_EQ(ReadBytes(other_name), both);
    }
    for (int fd : {go[0], go[1], done[0], done[1], old_file}) close(fd);
  }
}

}  // namespace
}  // namespace dalvo::testing
