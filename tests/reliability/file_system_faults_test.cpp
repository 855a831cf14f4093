// The high-score file on a file system that is full or read-only from the start: the load
// ends the program with the system's error and a report the player can act on, and leaves
// the disk as it was. (A save onto a full disk rewrites the file in place: see
// save_keeps_set_up_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "reliability/small_file_system.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

class FileSystemFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.error().empty()) GTEST_SKIP() << disk.error();
    ResetGameState(t.state);
  }
  const std::string& path() const { return t.game.high_score_path; }

  TestGame t;
  SmallFileSystem disk{t.directory()};  // unmounted before the game's directory goes
};

TEST_F(FileSystemFaultsTest, FirstStartOnAFullDiskLeavesNoEmptyFile) {
  ASSERT_TRUE(disk.Fill());
  const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
  EXPECT_EQ(exit.status, ENOSPC);
  EXPECT_EQ(exit.message, "triple-dalvo: cannot create 3dviscor.dat in " + t.directory() +
                              ": no space left on device (error 28); free some space on that "
                              "disk, or start the game in another directory");
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"filler"});

  disk.Empty();
  LoadHighScores(t.game);
  EXPECT_EQ(ReadBytes(path()), FileText(std::vector<Entry>(kTableEntries, {kBlankHighScoreName})));
}

// A file that cannot be opened for writing ends the load with the file system's own error;
// a save keeps the game's players for the next game.
TEST_F(FileSystemFaultsTest, ReadOnlyFileSystemEndsLoadAndSaveAndKeepsTheTable) {
  LoadHighScores(t.game);
  SetTable(t.state, {{"Keep", 50}});
  SaveHighScores(t.game);
  const std::string old = ReadBytes(path());
  if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);
  const std::string message = "triple-dalvo: cannot open 3dviscor.dat in " + t.directory() +
                              " for writing: read-only file system (error 30); that disk is "
                              "read-only, so start the game in a directory you can write to";

  ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
  EXPECT_EQ(exit.status, EROFS);
  EXPECT_EQ(exit.message, message);
  SetTable(t.state, {{"New", 80}});
  t.device.Type("\r\r");
  SaveHighScores(t.game);
  EXPECT_EQ(BottomLine(t.screen()),
            "3dviscor.dat: read-only file system; the scores wait for your next game.");
  EXPECT_EQ(ReadBytes(path()), old);
  exit = ExitOf([&] { LoadHighScores(t.game); });  // before the next menu
  EXPECT_EQ(exit.message, message);
}

}  // namespace
}  // namespace dalvo::testing
