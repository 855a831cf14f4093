// A save clears the new copies that killed saves left behind, and nothing else.
#include "highscores/stale_copies.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "highscores/file_support.h"
#include "highscores/high_score_file.h"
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

}  // namespace
}  // namespace dalvo::testing
