// Two copies of one player's game in one directory, one of them a process on a slow disk:
// the other cannot have the table's lock while that one saves, and keeps its player aside;
// the slow copy removes the players kept aside only under the same lock the other keeps them
// under, so the other's player waits for the next game and is never lost.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "highscores/file_support.h"
#include "reliability/save_loop.h"
#include "reliability/save_loop_process.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// Whether the directory holds a new copy of the table, which a save writes under its lock.
bool SaveUnderWay(const std::string& directory) {
  for (const std::string& name : Entries(directory)) {
    if (name.rfind(".3dviscor.dat.", 0) == 0) return true;
  }
  return false;
}

TEST(TwoProcessesWait, PlayersKeptAsideWhileAnotherCopySavesAreNeverRemoved) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  // An earlier game's player waits already (kept while a FIFO stood in the table's place),
  // so the slow copy holds the lock of the kept players throughout its save.
  WriteBytes(path, FileText({{"Old", 120}}));
  FinishGame(t.game, {{"Zed", 5}});
  unlink(path.c_str());
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  t.device.Type("\r\r");
  SaveHighScores(t.game);
  ASSERT_EQ(KeptAside(t.state_directory()), KeptAsideText(path, {{"Zed", 5}}));
  unlink(path.c_str());
  WriteBytes(path, FileText({{"Old", 120}}));
  FinishGame(t.game, {{"Bob", 12}});  // this copy's game, loaded before the other saves
  // Two flushes of 2 s each (the copy and its directory) outlast the other's 3 s of patience.
  setenv("DALVO_TEST_SLOW_FSYNC_MS", "2000", 1);
  SaveLoopProcess slow({"games", path, "Ann", "1", "1"});
  unsetenv("DALVO_TEST_SLOW_FSYNC_MS");
  slow.CloseInput();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!SaveUnderWay(t.directory()) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(SaveUnderWay(t.directory())) << "the slow copy never began its save";
  t.console.ClearScreen();
  t.device.Type("\r\r");
  SaveHighScores(t.game);
  EXPECT_EQ(BottomLine(t.screen()), "3dviscor.dat was in use; the scores wait for your next game.");
  const int status = slow.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadBytes(path), FileText({{"Old", 120}, {"Ann1", 11}, {"Zed", 5}}));
  EXPECT_EQ(KeptAside(t.state_directory()), KeptAsideText(path, {{"Bob", 12}}));
  // The next game enters him.
  FinishGame(t.game, {{"Cy", 13}});
  SaveFinishedGame(t.game);
  EXPECT_EQ(ReadBytes(path),
            FileText({{"Old", 120}, {"Cy", 13}, {"Bob", 12}, {"Ann1", 11}, {"Zed", 5}}));
  EXPECT_EQ(KeptAside(t.state_directory()), "");
}

}  // namespace
}  // namespace dalvo::testing
