// The high-score file on a file system that runs full or turns read-only: a failed load or
// save ends the program with the system's error, and the table on disk stays whole.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// A 64 KiB tmpfs mounted over the test game's directory while it lives. Mounting needs root
// and a container that allows it; where it is refused, `error()` says why.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::string directory) : directory_(std::move(directory)) {
    if (mount("tmpfs", directory_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      error_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (error_.empty()) umount2(directory_.c_str(), MNT_DETACH);
  }
  const std::string& error() const { return error_; }

  // Writes a file until no space is left; false when something else fails first.
  bool Fill() {
    const std::string filler = directory_ + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
  }
  void Empty() { unlink((directory_ + "/filler").c_str()); }
  bool MakeReadOnly() {
    return mount("tmpfs", directory_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }

 private:
  std::string directory_;
  std::string error_;
};

class FileSystemFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.error().empty()) GTEST_SKIP() << disk.error();
    ResetGameState(t.state);
  }
  const std::string& path() const { return t.game.high_score_path; }
  // Saves `entries` as the table on disk, which the faults must leave alone.
  std::string SaveOldTable(const std::vector<Entry>& entries) {
    LoadHighScores(t.game);
    SetTable(t.state, entries);
    SaveHighScores(t.game);
    return ReadBytes(path());
  }

  TestGame t;
  SmallFileSystem disk{t.directory()};  // unmounted before the game's directory goes
};

TEST_F(FileSystemFaultsTest, SaveOnAFullDiskKeepsTheOldTableUntilThereIsRoom) {
  const std::string old = SaveOldTable({{"Keep", 50}});
  ASSERT_TRUE(disk.Fill());

  ResetGameState(t.state);
  LoadHighScores(t.game);  // reading needs no room
  EXPECT_EQ(t.state.HighScoreNames[1].str(), "Keep");
  SetTable(t.state, {{"New", 80}, {"Keep", 50}});
  const ProgramExit exit = ExitOf([&] { SaveHighScores(t.game); });
  EXPECT_EQ(exit.status, ENOSPC);
  EXPECT_EQ(exit.message, SystemErrorMessage(path(), "cannot write", ENOSPC));
  EXPECT_EQ(ReadBytes(path()), old);
  EXPECT_EQ(Entries(t.directory()), (std::set<std::string>{"3dviscor.dat", "filler"}));

  disk.Empty();
  SaveHighScores(t.game);
  EXPECT_EQ(ReadBytes(path()), FileText({{"New", 80}, {"Keep", 50}}));
}

TEST_F(FileSystemFaultsTest, FirstStartOnAFullDiskLeavesNoEmptyFile) {
  ASSERT_TRUE(disk.Fill());
  const ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
  EXPECT_EQ(exit.status, ENOSPC);
  EXPECT_EQ(exit.message, SystemErrorMessage(path(), "cannot write", ENOSPC));
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"filler"});

  disk.Empty();
  LoadHighScores(t.game);
  EXPECT_EQ(ReadBytes(path()), FileText(std::vector<Entry>(kTableEntries, {kBlankHighScoreName})));
}

// A file that cannot be opened for writing counts as missing, so even the load ends the
// program, with the file system's own error.
TEST_F(FileSystemFaultsTest, ReadOnlyFileSystemEndsLoadAndSaveAndKeepsTheTable) {
  const std::string old = SaveOldTable({{"Keep", 50}});
  if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);
  const std::string message = SystemErrorMessage(path(), "cannot open for writing", EROFS);

  ProgramExit exit = ExitOf([&] { LoadHighScores(t.game); });
  EXPECT_EQ(exit.status, EROFS);
  EXPECT_EQ(exit.message, message);
  SetTable(t.state, {{"New", 80}});
  exit = ExitOf([&] { SaveHighScores(t.game); });
  EXPECT_EQ(exit.status, EROFS);
  EXPECT_EQ(exit.message, message);
  EXPECT_EQ(ReadBytes(path()), old);
}

}  // namespace
}  // namespace dalvo::testing
