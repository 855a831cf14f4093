// A lock on the score file held by another program, in real time: a load waits for it in
// view of the player; a save waits a few seconds, then keeps the game's players for the next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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
  const std::string unsaved = "3dviscor.dat.unsaved-" + std::to_string(geteuid());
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
    EXPECT_EQ(ReadBytes(t.directory() + "/" + unsaved), FileText({{"Ann", 100}}));
    EXPECT_EQ(RowText(t.screen(), 25, 1, 79), "3dviscor.dat was in use; the scores wait in " +
                                                  unsaved + "." +
                                                  std::string(34 - unsaved.size(), ' '));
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
}

}  // namespace
}  // namespace dalvo::testing
