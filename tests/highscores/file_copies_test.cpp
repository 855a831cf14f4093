// The files a save makes beside the score file: it clears the new copies that killed saves
// left behind, and nothing else; a table damaged between this copy's load and its save is
// kept aside, the game's players are saved in the table this copy loaded, the player is told
// in one line below the top-twenty screen, and the program goes on.
#include "highscores/file_copies.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
#include "highscores/top_twenty.h"
#include "support/test_game.h"

namespace dalvo::testing {
namespace {

// Sets the time `path` was last changed to `seconds` ago, for a link the link's own.
void Age(const std::string& path, int seconds) {
  const timespec then{time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(StaleCopies, SaveRemovesOnlyOldCopiesOfThisUsersOwn) {
  TestGame t;
  ResetGameState(t.state);
  const std::string directory = t.directory() + "/";
  const std::set<std::string> stale = {".3dviscor.dat.Ab3dE9", ".3dviscor.dat.zzzzzz"};
  std::set<std::string> kept = {
      "3dviscor.dat",         ".3dviscor.dat.Ab3dE",  ".3dviscor.dat.Ab3dE9x",
      ".3dviscor.dat.Ab-dE9", "3dviscor.dat.Ab3dE9",  ".other.dat.Ab3dE9",
      ".3dviscor.dat.Fresh1", ".3dviscor.dat.Folder", ".3dviscor.dat.Linked"};
  for (const std::string& name : stale) WriteBytes(directory + name, "half a table\r\n");
  for (const std::string& name : kept) {
    if (name == ".3dviscor.dat.Folder") {
      ASSERT_EQ(mkdir((directory + name).c_str(), 0755), 0);
    } else if (name == ".3dviscor.dat.Linked") {
      ASSERT_EQ(symlink(".3dviscor.dat.Fresh1", (directory + name).c_str()), 0);
    } else {
      WriteBytes(directory + name, "");
    }
  }
  // Only root can leave a file of another user here.
  if (geteuid() == 0) {
    const std::string other = directory + ".3dviscor.dat.Other1";
    WriteBytes(other, "");
    ASSERT_EQ(chown(other.c_str(), 4242, 4242), 0);
    kept.insert(".3dviscor.dat.Other1");
  }
  for (const std::string& name : Entries(t.directory())) {
    if (name != ".3dviscor.dat.Fresh1") Age(directory + name, kStaleCopySeconds + 5);
  }
  Age(directory + ".3dviscor.dat.Fresh1", kStaleCopySeconds - 10);

  SetTable(t.state, {{"Saved", 10}});
  SaveHighScores(t.game);
  EXPECT_EQ(Entries(t.directory()), kept);
  EXPECT_EQ(ReadBytes(t.game.high_score_path), FileText({{"Saved", 10}}));
}

TEST(DamagedTable, IsKeptAsideAndTheLoadedTableIsSavedWithTheGame) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  WriteBytes(path, FileText({{"Old", 120}, {"Low", 5}}));
  const std::string merged = FileText({{"Bob", 150}, {"Old", 120}, {"Ann", 100}, {"Low", 5}});
  const std::string damage[] = {"Hand edited\r\nlots\r\n", "A\r\n1\r\nB\r\n99999\r\n"};
  const std::string kept[] = {"3dviscor.dat.damaged", "3dviscor.dat.damaged-2"};

  for (int save = 0; save < 2; ++save) {
    SCOPED_TRACE("save " + std::to_string(save + 1));
    FinishGame(t.game, {{"Ann", 100}, {"Bob", 150}});
    WriteBytes(path, damage[save]);
    // The key that left the top-twenty screen, then one typed once the line is shown.
    t.device.Type("\r");
    bool typed = false;
    t.device.WhenKeysRunOut([&] {
      if (!typed) t.device.Type("m");
      typed = true;
    });

    SaveHighScores(t.game);
    EXPECT_EQ(ReadBytes(path), merged);
    EXPECT_EQ(ReadBytes(t.directory() + "/" + kept[save]), damage[save]);
    EXPECT_EQ(RowText(t.device.LastShown(), 25), "3dviscor.dat was damaged: kept as " + kept[save] +
                                                     "; the scores are saved." +
                                                     std::string(80 - 57 - kept[save].size(), ' '));
    EXPECT_TRUE(typed);
    ASSERT_TRUE(t.console.KeyAvailable());
    EXPECT_EQ(t.console.ReadKey(), 'm');  // left for the menu
    t.device.WhenKeysRunOut(nullptr);
    WriteBytes(path, FileText({{"Old", 120}, {"Low", 5}}));
  }
  EXPECT_EQ(Entries(t.directory()), (std::set<std::string>{"3dviscor.dat", kept[0], kept[1]}));
}

// Found damaged by the save before the top twenty: the notice is on that screen, and the one
// key that leaves it goes on to the menu, with no second key asked for.
TEST(DamagedTable, FoundBeforeTheTopTwentyIsToldOnItAndOneKeyLeaves) {
  TestGame t;
  const std::string& path = t.game.high_score_path;
  WriteBytes(path, FileText({{"Old", 120}}));
  FinishGame(t.game, {{"Ann", 100}});
  WriteBytes(path, "Hand edited\r\nlots\r\n");
  SaveFinishedGame(t.game);
  t.device.Type("\r");
  ShowTopTwenty(t.game);
  const std::string notice =
      "3dviscor.dat was damaged: kept as 3dviscor.dat.damaged; the scores "
      "are saved.";
  EXPECT_EQ(RowText(t.device.LastShown(), 25), notice + std::string(80 - notice.size(), ' '));
  EXPECT_EQ(RowText(t.device.LastShown(), 4, 1, 3), "Old");

  SaveHighScores(t.game);  // the script holds no second key: one asked for throws
  EXPECT_EQ(ReadBytes(path), FileText({{"Old", 120}, {"Ann", 100}}));
  ASSERT_TRUE(t.console.KeyAvailable());
  EXPECT_EQ(t.console.ReadKey(), '\r');  // left for the menu, which drops it
}

}  // namespace
}  // namespace dalvo::testing
