// A lock on the score file held by another program, in real time: a load waits for it in
// view of the player; a save waits a few seconds, then keeps the game's players for the next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "highscores/as_player.h"
#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "highscores/locked_file.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// Holds the file's lock, as another program would, from another open file.
class HeldLock {
 public:
  HeldLock(const std::string& path, int operation) : fd_(open(path.c_str(), O_RDONLY)) {
    EXPECT_EQ(flock(fd_, operation), 0);
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

const std::string kInUse =
    "3dviscor.dat is in use by another program: waiting (Ctrl-C ends the game).";

TEST(LockedFileWait, ALoadWaitsForALockedFileAndSaysWhy) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  WriteBytes(path, FileText({{"Old", 120}}));
  t.console.WriteAt(1, 25, "the bottom row as it was");
  HeldLock lock(path, LOCK_EX);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));  // well past the notice
    lock.Release();
  });
  ResetGameState(t.state);
  LoadHighScores(t.game);
  release.join();
  EXPECT_EQ(t.state.HighScoreNames[1].str(), "Old");
  EXPECT_EQ(RowText(t.device.LastShown(), 25, 1, static_cast<int>(kInUse.size())), kInUse);
  EXPECT_EQ(RowText(t.screen(), 25, 1, 24), "the bottom row as it was");
}

// Even a reader's shared lock, held for ever, keeps a save from writing the table: after a
// few seconds the game's players go to a file of the player's own beside it, the player is
// told, and the next game that can write the table enters them.
TEST(LockedFileWait, ASaveThatCannotHaveTheLockKeepsThePlayersForTheNextGame) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  const std::string old_table = FileText({{"Old", 120}, {"Low", 5}});
  WriteBytes(path, old_table);
  {
    HeldLock reader(path, LOCK_SH);
    // Gives up the lock after a while, so that a save that waits for it for ever fails the
    // test instead of hanging it.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> hold(mutex);
      if (!done.wait_for(hold, std::chrono::seconds(10), [&] { return finished; })) {
        reader.Release();
      }
    });
    FinishGame(t.game, {{"Ann", 100}});
    SaveFinishedGame(t.game);
    t.device.Type("\rm");  // the key that left the top-twenty screen, then one for the menu
    SaveHighScores(t.game);
    EXPECT_EQ(ReadBytes(path), old_table);
    EXPECT_EQ(KeptAside(t.state_directory()), KeptAsideText(path, {{"Ann", 100}}));
    EXPECT_EQ(BottomLine(t.screen()),
              "3dviscor.dat was in use; the scores wait for your next game.");
    EXPECT_EQ(t.console.ReadKey(), 'm');
    {
      const std::lock_guard<std::mutex> hold(mutex);
      finished = true;
    }
    done.notify_one();
    watchdog.join();
  }
  FinishGame(t.game, {{"Bob", 150}});
  SaveHighScores(t.game);
  EXPECT_EQ(ReadBytes(path), FileText({{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Low", 5}}));
  EXPECT_EQ(Entries(t.directory()), std::set<std::string>{"3dviscor.dat"});
  EXPECT_EQ(KeptAside(t.state_directory()), "");
}

const std::string kVictimBytes = "alias ls='ls --color'\n";

// A directory the players share, owned by root and their group, holding the player's table.
std::string SharedDirectory(const std::string& path, mode_t mode) {
  EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(chown(path.c_str(), 0, kHousehold), 0);
  EXPECT_EQ(chmod(path.c_str(), mode), 0);
  const std::string table = path + "/3dviscor.dat";
  WriteBytes(table, FileText({{"Old", 120}}));
  EXPECT_EQ(chown(table.c_str(), kPlayerId, kHousehold), 0);
  EXPECT_EQ(chmod(table.c_str(), 0664), 0);
  return table;
}

// What a directory holds, with each entry's owner and size.
std::string Listing(const std::string& directory) {
  std::string listing;
  for (const std::string& name : Entries(directory)) {
    struct stat info {};
    lstat((directory + "/" + name).c_str(), &info);
    listing += name + " uid " + std::to_string(info.st_uid) + " size " +
               std::to_string(info.st_size) + "\n";
  }
  return listing;
}

// Whatever another user puts in the shared directory (a sticky one here), a file where the
// players a save keeps aside were once kept and a reader's lock held on the table for ever:
// the player's scores wait in the player's own state directory, which nobody else may
// enter, and nothing the other user made is touched.
TEST(LockedFileWait, NothingAnotherUserPutsInTheDirectoryCostsThePlayersKeptAside) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to act as two users";
  TestGame t;
  ASSERT_EQ(chmod(t.directory().c_str(), 0755), 0);
  const std::string victim = t.directory() + "/victim";
  WriteBytes(victim, kVictimBytes);
  ASSERT_EQ(chown(victim.c_str(), kPlayerId, kPlayerId), 0);
  const std::string shared = t.directory() + "/shared";
  const std::string path = SharedDirectory(shared, 03775);
  t.game.high_score_path = path;
  FinishGame(t.game, {{"Ann", 100}});
  const std::string own_name = shared + "/3dviscor.dat.unsaved-" + std::to_string(kPlayerId);
  WriteBytes(own_name, "");
  ASSERT_EQ(chown(own_name.c_str(), kOtherId, kOtherId), 0);
  const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(reader, LOCK_SH), 0);
  const std::string before = Listing(shared);

  const PlayerResult result = AsPlayer([&] {
    umask(002);  // as the shared directory's players set it
    t.device.Type("\r\r");
    SaveHighScores(t.game);
    return BottomLine(t.screen());
  });
  close(reader);
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.output, "3dviscor.dat was in use; the scores wait for your next game.");
  EXPECT_EQ(KeptAside(t.state_directory()), KeptAsideText(path, {{"Ann", 100}}));
  struct stat state {};
  ASSERT_EQ(stat(t.state_directory().c_str(), &state), 0);
  EXPECT_EQ(state.st_uid, kPlayerId);
  EXPECT_EQ(state.st_mode & 07777, 0700u);
  // Nobody else may read, write or link it, whatever the umask.
  for (const std::string& name : Entries(t.state_directory())) {
    struct stat kept {};
    ASSERT_EQ(lstat((t.state_directory() + "/" + name).c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0600u) << name;
    EXPECT_EQ(kept.st_uid, kPlayerId) << name;
  }
  EXPECT_EQ(ReadBytes(victim), kVictimBytes);
  EXPECT_EQ(Listing(shared), before);
}

}  // namespace
}  // namespace dalvo::testing
